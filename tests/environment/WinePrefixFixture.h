#pragma once

// A Wine prefix of nothing but a small user.reg, and a process that holds the prefix's
// wineserver locks as a running server does: the sign-tool store then takes its way through
// Wine, which the tests replace by a script.

#include "platform/WineRegistryWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace KestrinTest {

inline const QByteArray SmallUserReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Jordan Russell\\\\Inno Setup] 1797371880\n"
    "#time=1dd8cdf59c7fe80\n"
    "\n"
    "[Software\\\\Wine] 1797371122\n"
    "#time=1dd8cdd966410d8\n"
    "\"Version\"=\"win10\"\n";

inline bool WriteFile(const QString &APath, const QByteArray &ABytes)
{
    QFile file(APath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(ABytes) == ABytes.size();
}

inline QByteArray ReadFile(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An executable shell script standing in for Wine.
inline QString WriteScript(const QString &APath, const QByteArray &ABody)
{
    WriteFile(APath, "#!/bin/sh\n" + ABody + '\n');
    QFile::setPermissions(APath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return APath;
}

// A prefix of its own in AFolder over the prepared one at AFrom: copies of the registry files,
// links to its drive. Wine runs in it with a server of its own, so that a test can start and
// end that server and change the registry without touching what other tests run.
inline QString LinkedPrefix(const QString &AFrom, const QString &AFolder)
{
    if (!QDir().mkpath(AFolder + QStringLiteral("/dosdevices")))
        return {};
    for (const char *file : {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"}) {
        const QString name = QString::fromLatin1(file);
        if (!QFile::copy(AFrom + u'/' + name, AFolder + u'/' + name))
            return {};
    }
    if (!QFile::link(AFrom + QStringLiteral("/drive_c"), AFolder + QStringLiteral("/drive_c")) ||
        !QFile::link(QStringLiteral("../drive_c"), AFolder + QStringLiteral("/dosdevices/c:")) ||
        !QFile::link(QStringLiteral("/"), AFolder + QStringLiteral("/dosdevices/z:")))
        return {};
    return AFolder;
}

// The server folders the store made for a prefix of the tests; Wine's shared base folders stay.
inline void RemoveServerFolders(const QString &APrefix)
{
    for (const QString &lock : Kestrin::WineServerLockFiles(APrefix)) {
        QFile::remove(lock);
        QDir().rmdir(QFileInfo(lock).path());
    }
    const QByteArray record = ReadFile(APrefix + QStringLiteral("/wineserver")).trimmed();
    if (!record.isEmpty()) {
        const QByteArray root = qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR");
        QDir().rmdir(QString::fromLocal8Bit(root + '/' + record));
    }
}

// Holds every lock a wineserver of the prefix would hold, from a process of its own (locks are
// per process: this one's would not stop the store).
class TForeignServerLock
{
public:
    explicit TForeignServerLock(const QString &APrefix)
    {
        const QStringList files = Kestrin::WineServerLockFiles(APrefix);
        int ready[2];
        if (files.isEmpty() || pipe(ready) != 0)
            return;
        // Everything the child needs is made here: after a fork only plain system calls are safe.
        std::vector<QByteArray> folders;
        std::vector<QByteArray> paths;
        for (const QString &file : files) {
            const QByteArray path = QFile::encodeName(file);
            folders.push_back(path.left(path.lastIndexOf('/', path.lastIndexOf('/') - 1)));
            folders.push_back(path.left(path.lastIndexOf('/')));
            paths.push_back(path);
        }
        FPid = fork();
        if (FPid == 0) {
            for (const QByteArray &folder : folders)
                mkdir(folder.constData(), 0700);
            for (const QByteArray &path : paths) {
                const int fd = open(path.constData(), O_WRONLY | O_CREAT, 0600);
                struct flock lock = {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                lock.l_len = 1;
                if (fd < 0 || fcntl(fd, F_SETLK, &lock) != 0)
                    _exit(1);
            }
            const char done = 1;
            (void)!write(ready[1], &done, 1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char done = 0;
        FHeld = read(ready[0], &done, 1) == 1;
        close(ready[0]);
    }
    ~TForeignServerLock()
    {
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
    }
    TForeignServerLock(const TForeignServerLock &) = delete;
    TForeignServerLock &operator=(const TForeignServerLock &) = delete;

    bool Held() const { return FHeld; }

private:
    pid_t FPid = -1;
    bool FHeld = false;
};

// Whether a wineserver of APrefix runs: it holds the lock of one of its lock files.
inline bool WineServerRuns(const QString &APrefix)
{
    for (const QString &file : Kestrin::WineServerLockFiles(APrefix)) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_len = 1;
        const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        if (fd >= 0)
            ::close(fd);
        if (held)
            return true;
    }
    return false;
}

} // namespace KestrinTest
