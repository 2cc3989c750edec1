/*
 * Works out how this machine runs 32-bit programs by starting a small hand-written i386 program
 * with QEMU_VERSION set and reading what it prints, and caches that answer. WineRoute builds a key
 * from the boot id and the i386 binfmt_misc entry. When the cache file's first line equals that
 * key, it returns the cached Native or Emulated route. Otherwise it calls ProbeWineRoute on the
 * cache folder and stores only routes that can run. ProbeWineRoute rewrites the program only when
 * it differs, runs it, and passes its output to RouteFromProbeOutput, which sorts the result by
 * MinimumEmulatorMajor. Token gives the form that is cached and read back.
 */
#include "platform/WineRoute.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace Kestrin {

namespace {

// The smallest i386 program: one loadable segment whose code is exit(0) through int 0x80.
// Written by hand so that no 32-bit tool chain is needed to build or install Kestrin.
constexpr unsigned char ProbeProgram[] = {
    // ELF header: 32-bit, little endian, executable, i386, entry 0x08048054
    0x7F, 'E', 'L', 'F', 0x01, 0x01, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,    //
    0x02, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x54, 0x80, 0x04, 0x08, //
    0x34, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    0x34, 0x00, 0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    // program header: PT_LOAD of the whole file at 0x08048000, read and execute
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x04, 0x08, //
    0x00, 0x80, 0x04, 0x08, 0x5B, 0x00, 0x00, 0x00, 0x5B, 0x00, 0x00, 0x00, //
    0x05, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00,                         //
    // xor ebx, ebx; xor eax, eax; inc eax; int 0x80
    0x31, 0xDB, 0x31, 0xC0, 0x40, 0xCD, 0x80};
static_assert(sizeof(ProbeProgram) == 0x5B);

// How long the probe may run before it counts as failed and is killed.
constexpr int ProbeMsecs = 10'000;

// Reads at most the first 4096 bytes as UTF-8, trimmed; a missing or unreadable file gives an
// empty string.
QString ReadSmallFile(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(4096)).trimmed();
}

// Changes whenever the i386 entry of binfmt_misc is added, removed, enabled or pointed at
// another emulator.
QString BinfmtState()
{
    const QString entry = ReadSmallFile(QStringLiteral("/proc/sys/fs/binfmt_misc/qemu-i386"));
    // Only the first two lines count, joined by a space so that the cache key stays on the cache
    // file's single first line; a missing entry gives "-" so that its later appearance still
    // changes the key.
    return entry.isEmpty() ? QStringLiteral("-") : entry.split(u'\n').mid(0, 2).join(u' ');
}

// Holds both the cached answer and the probe program itself.
QString CacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/kestrin");
}

} // namespace

QString TWineRoute::Description() const
{
    switch (Kind) {
    case TWineRouteKind::Native:
        return QStringLiteral("Wine：32 位程序由本机直接运行");
    case TWineRouteKind::Emulated:
        return QStringLiteral("Wine：32 位程序由 qemu-i386 %1 模拟运行").arg(EmulatorVersion);
    case TWineRouteKind::OldEmulator:
        return QStringLiteral("Wine：qemu-i386 %1 太旧，需要 %2 或更新版本")
            .arg(EmulatorVersion)
            .arg(MinimumEmulatorMajor);
    case TWineRouteKind::None:
        break;
    }
    // None and any value outside the switch fall through to the message that nothing runs 32-bit
    // code.
    return QStringLiteral("Wine：这台计算机不能运行 32 位程序");
}

QString TWineRoute::Token() const
{
    switch (Kind) {
    case TWineRouteKind::Native:
        return QStringLiteral("native");
    case TWineRouteKind::Emulated:
        // WineRoute reads this back split on spaces and needs exactly two words, so the version
        // must contain no space.
        return QStringLiteral("emulated ") + EmulatorVersion;
    case TWineRouteKind::OldEmulator:
        return QStringLiteral("old-emulator ") + EmulatorVersion;
    case TWineRouteKind::None:
        break;
    }
    return QStringLiteral("none");
}

TWineRoute RouteFromProbeOutput(const QString &AOutput)
{
    TWineRoute route;
    // Nothing answered QEMU_VERSION, so the kernel ran the program itself and it exited silently.
    if (AOutput.trimmed().isEmpty()) {
        route.Kind = TWineRouteKind::Native;
        return route;
    }
    // For "qemu-i386 version 10.0.2" the captures are "10", "0" and ".2", giving EmulatorVersion
    // "10.0.2" and Emulated; "version 8.2" gives "8.2" and OldEmulator.
    static const QRegularExpression version(QStringLiteral("version (\\d+)\\.(\\d+)(\\.\\d+)?"));
    const QRegularExpressionMatch match = version.match(AOutput);
    if (!match.hasMatch()) {
        // Output without a version leaves Kind at None and keeps the text for the error message.
        route.Detail = AOutput.trimmed();
        return route;
    }
    route.EmulatorVersion = match.captured(1) + u'.' + match.captured(2) + match.captured(3);
    route.Kind = match.captured(1).toInt() >= MinimumEmulatorMajor ? TWineRouteKind::Emulated
                                                                   : TWineRouteKind::OldEmulator;
    return route;
}

TWineRoute ProbeWineRoute(const QString &AProbeDir)
{
    TWineRoute failed;
    const QString path = AProbeDir + QStringLiteral("/ia32-probe");
    const QByteArray program(reinterpret_cast<const char *>(ProbeProgram), sizeof ProbeProgram);
    QFile existing(path);
    // The program is written only when it is missing or differs. QSaveFile writes a temporary file
    // and renames it on commit, so a half-written probe is never started.
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != program) {
        existing.close();
        QDir().mkpath(AProbeDir);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(program) != program.size() ||
            !file.commit()) {
            failed.Detail = path + QStringLiteral(": ") + file.errorString();
            return failed;
        }
    }
    // Applied on every call, so a file left without the execute bit is still runnable.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // qemu-user prints its version and exits when it finds this; the kernel ignores it.
    environment.insert(QStringLiteral("QEMU_VERSION"), QStringLiteral("1"));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(path, {});
    // A process that never started also lands here, because waitForFinished then returns false;
    // errorString carries the reason.
    if (!probe.waitForFinished(ProbeMsecs)) {
        // "Exec format error" when neither the kernel nor an emulator takes i386 programs.
        failed.Detail = probe.errorString();
        // Kill and reap so that a hung probe leaves no process behind.
        probe.kill();
        probe.waitForFinished(1000);
        return failed;
    }
    const QString output = QString::fromLocal8Bit(probe.readAll());
    // A crash or nonzero exit means no route: Detail takes the printed output, or Qt's error text
    // when nothing was printed.
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        failed.Detail = output.trimmed().isEmpty() ? probe.errorString() : output.trimmed();
        return failed;
    }
    return RouteFromProbeOutput(output);
}

TWineRoute WineRoute()
{
    const QString cacheFile = CacheDir() + QStringLiteral("/wine-route");
    // A reboot or any change to the i386 entry makes this key differ from the cached one and
    // forces a new probe.
    const QString key =
        ReadSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")) + u'|' + BinfmtState();
    const QStringList cached = ReadSmallFile(cacheFile).split(u'\n');
    // Only "native" and a two-word "emulated" entry are taken from the cache; any other content
    // leaves Kind at None, so CanRun fails and the probe runs again.
    if (cached.size() == 2 && cached[0] == key) {
        const QStringList words = cached[1].split(u' ');
        TWineRoute route;
        if (words.value(0) == QLatin1StringView("native"))
            route.Kind = TWineRouteKind::Native;
        else if (words.value(0) == QLatin1StringView("emulated") && words.size() == 2) {
            route.Kind = TWineRouteKind::Emulated;
            route.EmulatorVersion = words[1];
        }
        if (route.CanRun())
            return route;
    }
    const TWineRoute route = ProbeWineRoute(CacheDir());
    // Failed routes are not stored, and a failed write is ignored; either way the only cost is a
    // probe on the next call.
    if (route.CanRun()) {
        QSaveFile file(cacheFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.write((key + u'\n' + route.Token()).toUtf8());
            file.commit();
        }
    }
    return route;
}

} // namespace Kestrin
