/*
 * Runs a child program on three pipes with posix_spawnp, with no event loop. Start spawns the
 * child in its own process group and makes the parent's ends non-blocking. Write queues input,
 * Pump polls and moves bytes into Output and Errors, and Stop closes the input, waits, then kills.
 * FPid and the three descriptors use -1 for none, so Stop and CloseAll can run at any time,
 * including twice.
 */
#include "platform/PipeProcess.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace Kestrin {

namespace {

void SetNonBlocking(int AFd)
{
    fcntl(AFd, F_SETFL, fcntl(AFd, F_GETFL) | O_NONBLOCK);
}

} // namespace

TPipeProcess::~TPipeProcess()
{
    Stop(2000);
}

TResult TPipeProcess::Start(const QString &AProgram, const QStringList &AArguments,
                            const QProcessEnvironment &AEnvironment)
{
    // A child left from an earlier Start is killed at once, and its unread output is dropped.
    Stop(0);
    // A child that dies while we write to it must not take this process with it.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    // The parent's ends close on exec, so the child holds only the copies dup2 places at 0, 1 and
    // 2; otherwise the child would keep its own input's write end open and never see that input
    // end.
    if (pipe2(in, O_CLOEXEC) != 0)
        return TResult::Fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        const int error = errno;
        close(in[0]);
        close(in[1]);
        return TResult::Fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // A group of its own: Ctrl+C in a terminal reaches this process, which decides what the
    // child is told, and a child that must be killed takes the processes it started along.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group id 0 makes the child's group id equal to its own pid, which Stop's kill(-FPid) relies
    // on.
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(AProgram));
    for (const QString &argument : AArguments)
        storage.push_back(argument.toLocal8Bit());
    // Arguments fill storage first and environment entries after them; this index splits the two,
    // and the pointers are taken only once storage stops growing.
    const qsizetype argumentCount = qsizetype(storage.size());
    for (const QString &entry : AEnvironment.toStringList())
        storage.push_back(entry.toLocal8Bit());
    std::vector<char *> argv, envp;
    for (qsizetype i = 0; i < qsizetype(storage.size()); ++i)
        (i < argumentCount ? argv : envp).push_back(storage[size_t(i)].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    const int spawned =
        posix_spawnp(&FPid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child's ends are closed whether or not the spawn worked, so reads see end of file once
    // the child and anything that inherited them close theirs.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    FIn = in[1];
    FOut = out[0];
    FErr = err[0];
    if (spawned != 0) {
        FPid = -1;
        CloseAll();
        return TResult::Fail(AProgram + QStringLiteral(": ") +
                             QString::fromLocal8Bit(std::strerror(spawned)));
    }
    // Non-blocking, so a read or write after poll never stalls Pump past its time.
    SetNonBlocking(FIn);
    SetNonBlocking(FOut);
    SetNonBlocking(FErr);
    return TResult::Ok();
}

bool TPipeProcess::IsRunning()
{
    if (FPid <= 0)
        return false;
    int status = 0;
    // Reaps a child that has ended; setting FPid to -1 then stops Stop from waiting on or killing
    // a pid that is gone.
    if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FPid = -1;
        return false;
    }
    return true;
}

bool TPipeProcess::Pump(int AMsecs)
{
    QElapsedTimer timer;
    timer.start();
    bool readSomething = false;
    for (;;) {
        pollfd fds[3];
        nfds_t count = 0;
        const auto add = [&](int AFd, short AEvents) {
            if (AFd >= 0)
                fds[count++] = pollfd{AFd, AEvents, 0};
        };
        add(FOut, POLLIN);
        add(FErr, POLLIN);
        // Input is polled only while bytes are queued; an always-writable pipe would otherwise
        // wake poll at once.
        if (!FToWrite.isEmpty())
            add(FIn, POLLOUT);
        if (count == 0)
            return false;
        const int remaining = int(qMax<qint64>(0, AMsecs - timer.elapsed()));
        const int ready = poll(fds, count, readSomething ? 0 : remaining);
        if (ready < 0 && errno == EINTR)
            continue;
        // A timeout or a poll error answers true while either output pipe is still open.
        if (ready <= 0)
            return FOut >= 0 || FErr >= 0;
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == FIn) {
                const ssize_t written = write(FIn, FToWrite.constData(), size_t(FToWrite.size()));
                // A partial write removes only the bytes the pipe took; the rest waits for the
                // next POLLOUT. With SIGPIPE ignored, a child that stopped reading shows up as an
                // error here.
                if (written > 0)
                    FToWrite.remove(0, written);
                else if (written < 0 && errno != EAGAIN) {
                    FToWrite.clear(); // the child no longer reads
                    close(FIn);
                    FIn = -1;
                }
                continue;
            }
            char buffer[65536];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (fds[i].fd == FOut ? FOutput : FErrors).append(buffer, got);
                readSomething = true;
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                close(fds[i].fd);
                (fds[i].fd == FOut ? FOut : FErr) = -1;
            }
        }
        // Returns after the first round that read anything, so the caller can handle that output
        // before waiting again.
        if (readSomething)
            return true;
    }
}

void TPipeProcess::Stop(int AMsecs)
{
    // Closing input first lets a child that reads until end of input exit by itself within AMsecs.
    if (FIn >= 0) {
        close(FIn);
        FIn = -1;
    }
    if (FPid > 0) {
        QElapsedTimer timer;
        timer.start();
        int status = 0;
        while (waitpid(FPid, &status, WNOHANG) == 0) {
            if (timer.elapsed() >= AMsecs) {
                // The whole group created by Start is killed first, then the child by pid; the
                // blocking waitpid reaps it so no zombie remains.
                kill(-FPid, SIGKILL);
                kill(FPid, SIGKILL);
                waitpid(FPid, &status, 0);
                break;
            }
            usleep(10'000);
        }
        FPid = -1;
    }
    CloseAll();
    FToWrite.clear();
    FOutput.clear();
    FErrors.clear();
}

void TPipeProcess::CloseAll()
{
    for (int *fd : {&FIn, &FOut, &FErr}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

} // namespace Kestrin
