#include "platform/WineRegistryWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace Kestrin {

namespace {

const QByteArray RegistryHeader = QByteArrayLiteral("WINE REGISTRY Version 2");

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The escapes of Wine's registry files as every Wine reads them back: a backslash before "\"
// and before each character of AQuoted, C escapes for tab and line breaks, and \x with four
// digits for any other control or non-ASCII character (four, so that a hexadecimal digit after
// it is never read as part of the number).
QByteArray EscapeRegistryText(QStringView AText, QByteArrayView AQuoted)
{
    QByteArray out;
    out.reserve(AText.size());
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u == u'\\' || (u < 0x80 && u != 0 && AQuoted.contains(char(u)))) {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\t";
        } else if (u == u'\n') {
            out += "\\n";
        } else if (u == u'\r') {
            out += "\\r";
        } else if (u < 0x20 || u > 0x7E) {
            out += "\\x" + QByteArray::number(uint(u), 16).rightJustified(4, '0');
        } else {
            out += char(u);
        }
    }
    return out;
}

// The key's name as a section header writes it, up to the "]" that ends it; null for a line
// that is no header.
std::optional<QByteArrayView> HeaderName(QByteArrayView ALine)
{
    if (!ALine.startsWith('['))
        return std::nullopt;
    for (qsizetype i = 1; i < ALine.size(); ++i) {
        if (ALine[i] == '\\')
            ++i;
        else if (ALine[i] == ']')
            return ALine.sliced(1, i - 1);
    }
    return std::nullopt;
}

// user.reg with AKey and its subkeys removed and, unless AValues is empty, AKey written anew;
// null when the file's text holds no such key and nothing is to be written.
std::optional<QByteArray> EditedUserReg(const QByteArray &AText, const QString &AKey,
                                        const QList<TRegistryString> &AValues)
{
    QList<QByteArray> lines = AText.split('\n');
    const bool finalBreak = !lines.isEmpty() && lines.constLast().isEmpty();
    if (finalBreak)
        lines.removeLast();

    // Every key of this program is plain ASCII, so comparing the written names is exact.
    const QByteArray key = EscapeRegistryText(AKey, "[]");
    const QByteArray below = key + "\\\\";
    const auto isOurs = [&](QByteArrayView AName) {
        return AName.compare(key, Qt::CaseInsensitive) == 0 ||
               (AName.size() > below.size() &&
                AName.first(below.size()).compare(below, Qt::CaseInsensitive) == 0);
    };

    QList<QByteArray> kept;
    kept.reserve(lines.size() + AValues.size() + 3);
    qsizetype insertAt = -1;
    for (qsizetype i = 0; i < lines.size();) {
        const std::optional<QByteArrayView> name = HeaderName(lines[i]);
        if (!name || !isOurs(*name)) {
            kept.append(lines[i++]);
            continue;
        }
        // A key is the empty line Wine writes before its header, the header and the lines up
        // to the next key's empty line.
        if (!kept.isEmpty() && kept.constLast().isEmpty())
            kept.removeLast();
        if (insertAt < 0)
            insertAt = kept.size();
        ++i;
        while (i < lines.size() && !HeaderName(lines[i]))
            ++i;
        if (i < lines.size())
            kept.append(QByteArray());
    }
    if (insertAt < 0 && AValues.isEmpty())
        return std::nullopt;

    if (!AValues.isEmpty()) {
        if (insertAt < 0) {
            // Where Wine itself would save it: among the keys in the order of their names.
            insertAt = kept.size();
            for (qsizetype i = 0; i < kept.size(); ++i) {
                const std::optional<QByteArrayView> name = HeaderName(kept[i]);
                if (name && name->compare(key, Qt::CaseInsensitive) > 0) {
                    insertAt = i > 0 && kept[i - 1].isEmpty() ? i - 1 : i;
                    break;
                }
            }
        }
        const qint64 seconds = QDateTime::currentSecsSinceEpoch();
        // Windows file time: 100 ns ticks since 1601.
        const quint64 ticks = quint64(seconds) * 10'000'000ull + 116'444'736'000'000'000ull;
        QList<QByteArray> block{QByteArray(), '[' + key + "] " + QByteArray::number(seconds),
                                "#time=" + QByteArray::number(ticks, 16)};
        for (const TRegistryString &value : AValues)
            block.append('"' + EscapeRegistryText(value.Name, "\"") + "\"=\"" +
                         EscapeRegistryText(value.Value, "\"") + '"');
        for (qsizetype i = 0; i < block.size(); ++i)
            kept.insert(insertAt + i, block[i]);
    }
    QByteArray out = kept.join('\n');
    if (finalBreak)
        out += '\n';
    return out;
}

// Puts ANew in the place of ATarget, unless ATarget is no longer the file AReadInode that the
// new text was made from: a wineserver has saved meanwhile, and what it saved already holds
// the change (it was written through it first). The exchange makes that check and the
// replacement one step; a file system without it gets the check just before the rename.
TResult ReplaceIfUnchanged(const QByteArray &ANew, const QByteArray &ATarget, ino_t AReadInode)
{
    if (renameat2(AT_FDCWD, ANew.constData(), AT_FDCWD, ATarget.constData(), RENAME_EXCHANGE) ==
        0) {
        struct stat previous = {};
        if (::stat(ANew.constData(), &previous) == 0 && previous.st_ino != AReadInode)
            renameat2(AT_FDCWD, ANew.constData(), AT_FDCWD, ATarget.constData(), RENAME_EXCHANGE);
        ::unlink(ANew.constData());
        return TResult::Ok();
    }
    if (errno != EINVAL && errno != ENOSYS) {
        const QString error = ErrnoText();
        ::unlink(ANew.constData());
        return TResult::Fail(error);
    }
    struct stat current = {};
    if (::stat(ATarget.constData(), &current) == 0 && current.st_ino != AReadInode) {
        ::unlink(ANew.constData());
        return TResult::Ok();
    }
    if (::rename(ANew.constData(), ATarget.constData()) != 0) {
        const QString error = ErrnoText();
        ::unlink(ANew.constData());
        return TResult::Fail(error);
    }
    return TResult::Ok();
}

// Reads user.reg, applies the change and puts the result in its place through a file beside
// it, so that a reader sees either the old or the new file, never half of one.
TResult PatchUserReg(const QString &APrefix, const QString &AKey,
                     const QList<TRegistryString> &AValues)
{
    const QByteArray path = QFile::encodeName(APrefix + QStringLiteral("/user.reg"));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return TResult::Fail(QString::fromLocal8Bit(path) + QStringLiteral(": ") + ErrnoText());
    struct stat status = {};
    QFile file;
    if (::fstat(fd, &status) != 0 || !file.open(fd, QIODevice::ReadOnly)) {
        ::close(fd);
        return TResult::Fail(QString::fromLocal8Bit(path) + QStringLiteral(": ") + ErrnoText());
    }
    const QByteArray text = file.readAll();
    file.close();
    ::close(fd);
    if (!text.startsWith(RegistryHeader))
        return TResult::Fail(QString::fromLocal8Bit(path) +
                             QStringLiteral(" 不是 Wine 的注册表文件。"));
    const std::optional<QByteArray> edited = EditedUserReg(text, AKey, AValues);
    if (!edited)
        return TResult::Ok();

    QByteArray temporary = path + ".kestrin-XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0)
        return TResult::Fail(QString::fromLocal8Bit(path) + QStringLiteral(": ") + ErrnoText());
    ::fchmod(out, status.st_mode & 07777);
    qsizetype done = 0;
    while (done < edited->size()) {
        const ssize_t written =
            ::write(out, edited->constData() + done, size_t(edited->size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += written;
    }
    const bool complete = done == edited->size() && ::fsync(out) == 0;
    const QString error = ErrnoText();
    ::close(out);
    if (!complete) {
        ::unlink(temporary.constData());
        return TResult::Fail(QString::fromLocal8Bit(path) + QStringLiteral(": ") + error);
    }
    return ReplaceIfUnchanged(temporary, path, status.st_ino);
}

// Debian's Wine keeps its server folder under $TMPDIR with a random name that it records in
// the prefix. When the record is missing or unusable the next server makes a new folder; it is
// made here the same way, so that its lock can be taken before any server exists.
QString DebianServerRoot(const QString &APrefix)
{
    QByteArray root = qgetenv("TMPDIR");
    if (root.isEmpty())
        root = "/tmp";
    const QByteArray record = QFile::encodeName(APrefix + QStringLiteral("/wineserver"));
    struct stat status = {};
    if (::stat(record.constData(), &status) == 0 && (status.st_mode & 0777) != S_IRUSR)
        ::unlink(record.constData());
    QFile file(QString::fromLocal8Bit(record));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray name = file.readLine().trimmed();
        if (!name.isEmpty() && !name.contains('/'))
            return QString::fromLocal8Bit(root + '/' + name);
        return {};
    }
    QByteArray folder = root + "/wine-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return {};
    const int fd = ::creat(record.constData(), S_IRUSR);
    if (fd < 0)
        return {};
    const QByteArray name = folder.mid(root.size() + 1);
    const bool written = ::write(fd, name.constData(), size_t(name.size())) == name.size();
    ::close(fd);
    return written ? QString::fromLocal8Bit(folder) : QString();
}

// The server folders' locks, held while a lock of each is held by this process.
class TServerLocks
{
public:
    enum class TState { Free, Busy };

    ~TServerLocks() { Release(); }

    // Takes every lock without waiting; Busy when any is held by a server, or cannot be
    // taken at all (then Wine is left to sort it out).
    TState Acquire(const QString &APrefix)
    {
        const QStringList files = WineServerLockFiles(APrefix);
        if (files.isEmpty())
            return TState::Busy;
        for (const QString &file : files) {
            const QByteArray path = QFile::encodeName(file);
            // Wine makes its folders for the user alone and refuses others.
            for (const QByteArray &folder :
                 {path.left(path.lastIndexOf('/', path.lastIndexOf('/') - 1)),
                  path.left(path.lastIndexOf('/'))}) {
                if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
                    return Busy();
            }
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                return Busy();
            FFiles.push_back(fd);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 0;
            lock.l_len = 1;
            if (::fcntl(fd, F_SETLK, &lock) != 0)
                return Busy();
        }
        return TState::Free;
    }

    void Release()
    {
        for (const int fd : FFiles)
            ::close(fd);
        FFiles.clear();
    }

private:
    TState Busy()
    {
        Release();
        return TState::Busy;
    }

    std::vector<int> FFiles;
};

// The change as a registry file for `reg import`: UTF-16 with its byte-order mark, so that
// every character arrives, and escapes for the characters that would end a string or a line.
QByteArray ImportFile(const QString &AKey, const QList<TRegistryString> &AValues)
{
    const auto quoted = [](const QString &AText) -> QString {
        QString out = AText;
        out.replace(u'\\', QStringLiteral("\\\\"));
        out.replace(u'"', QStringLiteral("\\\""));
        out.replace(u'\r', QStringLiteral("\\r"));
        out.replace(u'\n', QStringLiteral("\\n"));
        return u'"' + out + u'"';
    };
    const QString path = QStringLiteral("HKEY_CURRENT_USER\\") + AKey;
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[-") + path +
                   QStringLiteral("]\r\n");
    if (!AValues.isEmpty()) {
        text += QStringLiteral("\r\n[") + path + QStringLiteral("]\r\n");
        for (const TRegistryString &value : AValues)
            text += quoted(value.Name) + u'=' + quoted(value.Value) + QStringLiteral("\r\n");
    }
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

TResult WriteThroughServer(const QString &AKey, const QList<TRegistryString> &AValues,
                           const TRegistryWriteOptions &AOptions)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kestrin-XXXXXX.reg"));
    if (!file.open() || file.write(ImportFile(AKey, AValues)) < 0 || !file.flush())
        return TResult::Fail(file.errorString());
    file.close();

    QProcess wine;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), AOptions.Prefix);
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    // reg is a console program: no window, and no desktop started for it.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    wine.setProcessEnvironment(environment);
    wine.setProcessChannelMode(QProcess::MergedChannels);
    wine.setStandardInputFile(QProcess::nullDevice());
    wine.start(AOptions.Wine, {QStringLiteral("reg"), QStringLiteral("import"),
                               HostToDosPath(file.fileName(), AOptions.Prefix)});
    if (!wine.waitForStarted(AOptions.WineMsecs))
        return TResult::Fail(AOptions.Wine + QStringLiteral(": ") + wine.errorString());
    if (!wine.waitForFinished(AOptions.WineMsecs)) {
        wine.kill();
        wine.waitForFinished(5000);
        return TResult::Fail(
            QStringLiteral("Wine 在 %1 秒内没有完成注册表的写入。").arg(AOptions.WineMsecs / 1000));
    }
    const QString output = QString::fromUtf8(wine.readAll()).trimmed();
    if (wine.exitStatus() != QProcess::NormalExit || wine.exitCode() != 0)
        return TResult::Fail(
            QStringLiteral("Wine 未能写入注册表（退出代码 %1）").arg(wine.exitCode()) +
            (output.isEmpty() ? QString() : QStringLiteral("：") + output));
    return PatchUserReg(AOptions.Prefix, AKey, AValues);
}

} // namespace

QStringList WineServerLockFiles(const QString &APrefix)
{
    struct stat prefix = {};
    if (::stat(QFile::encodeName(APrefix).constData(), &prefix) != 0)
        return {};
    const QString server = QStringLiteral("/server-%1-%2/lock")
                               .arg(qulonglong(prefix.st_dev), 0, 16)
                               .arg(qulonglong(prefix.st_ino), 0, 16);
    const QString user = QString::number(::getuid());
    QStringList files;
    const QString run = QStringLiteral("/run/user/") + user;
    if (QFileInfo(run).isDir()) {
        files.append(run + QStringLiteral("/wine") + server);
    } else {
        const QString root = DebianServerRoot(APrefix);
        if (!root.isEmpty())
            files.append(root + server);
    }
    files.append(QStringLiteral("/tmp/.wine-") + user + server);
    return files;
}

TResult ReplaceUserKey(const QString &AKey, const QList<TRegistryString> &AValues,
                       const TRegistryWriteOptions &AOptions)
{
    for (const TRegistryString &value : AValues) {
        if (value.Name.contains(QChar(u'\0')) || value.Value.contains(QChar(u'\0')))
            return TResult::Fail(QStringLiteral("注册表值不能包含空字符。"));
    }
    if (!QFileInfo(AOptions.Prefix + QStringLiteral("/user.reg")).isFile())
        return TResult::Fail(QStringLiteral("Wine 前缀中没有注册表文件：") + AOptions.Prefix +
                             QStringLiteral("/user.reg"));
    TServerLocks locks;
    if (locks.Acquire(AOptions.Prefix) == TServerLocks::TState::Free)
        return PatchUserReg(AOptions.Prefix, AKey, AValues);
    locks.Release();
    return WriteThroughServer(AKey, AValues, AOptions);
}

} // namespace Kestrin
