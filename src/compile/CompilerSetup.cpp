/*
 * Finds the bridge program and the bundled compiler, and checks before any Wine process starts
 * that the compiler can run on this machine. It also builds the environment Wine runs in, creates
 * the Wine prefix, and turns Wine's output into a message for the user. CheckCompilerSetup checks
 * the emulation route, then wine on PATH, then the compiler library, then the bridge program, and
 * returns at the first problem. EnsureWinePrefix runs wineboot under WineEnvironment only while
 * holding a lock file beside the prefix, and then writes a marker that WinePrefixReady accepts.
 * Its failures are worded by DescribeBridgeStartFailure, the same as a bridge that fails to start.
 */
#include "compile/CompilerSetup.h"

#include "platform/PeFile.h"
#include "platform/WineRoute.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

namespace Kestrin {

namespace {

// Creating a prefix takes 10-20 s natively and under emulation; far more means Wine is stuck.
constexpr int PrefixMsecs = 300'000;

// Appended to each message about a missing or unusable compiler library, telling the user to
// choose the compiler's folder in the preferences or reinstall it.
const QString ReinstallCompiler =
    QStringLiteral("请在偏好设置中选择 Inno Setup 的安装文件夹，或重新安装 Inno Setup。");

// The detail is trimmed first, so detail that is only whitespace leaves the message unchanged;
// otherwise the detail follows on a new line.
QString WithDetail(const QString &AMessage, const QString &ADetail)
{
    const QString detail = ADetail.trimmed();
    return detail.isEmpty() ? AMessage : AMessage + u'\n' + detail;
}

} // namespace

// The environment variable wins whenever it is set and non-empty, even if no such file exists. The
// fallback name is returned without a check, and CheckCompilerSetup later reports it as missing.
QString BridgeExe()
{
    const QString configured = qEnvironmentVariable("KESTRIN_ISBRIDGE");
    if (!configured.isEmpty())
        return configured;
    const QDir dir(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {dir.filePath(QStringLiteral("kestrin-isbridge.exe")),
          dir.filePath(QStringLiteral("../share/kestrin/kestrin-isbridge.exe")),
          dir.filePath(QStringLiteral("../tools/isbridge/kestrin-isbridge.exe"))}) {
        // A found candidate is cleaned, so the paths with ".." come back as plain absolute paths.
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return dir.filePath(QStringLiteral("kestrin-isbridge.exe"));
}

QString BundledCompilerDir()
{
    const QDir dir(QCoreApplication::applicationDirPath());
    // A folder counts only when ISCmplr.dll is in it. The trailing separator lets callers append a
    // file name directly.
    for (const QString &candidate : {dir.filePath(QStringLiteral("../share/kestrin/innosetup")),
                                     dir.filePath(QStringLiteral("../innosetup/bin"))}) {
        if (QFileInfo::exists(candidate + QStringLiteral("/ISCmplr.dll")))
            return QDir::cleanPath(candidate) + QLatin1Char('/');
    }
    return {};
}

QProcessEnvironment WineEnvironment(const QString &APrefix)
{
    // Starts from the system environment, so the rest of the user's variables reach Wine
    // unchanged.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), APrefix);
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // Without this a fresh prefix asks to install Mono and Gecko, and waits for an answer.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    // Under LANG=C non-ASCII file names fail in Wine.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // LC_ALL would override LANG, so it is removed for the UTF-8 locale to take effect.
    environment.remove(QStringLiteral("LC_ALL"));
    // The compiler shows no window; with a display Wine would also start its desktop process,
    // and hang on one that does not answer.
    environment.remove(QStringLiteral("DISPLAY"));
    // The Wayland counterpart of DISPLAY is removed for the same reason.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

// The checks run from the machine up to the files, because a route that cannot run 32-bit code
// makes every later check pointless. Only the first failure is returned.
TResult CheckCompilerSetup(const QString &ACompilerDir, const QString &ABridgeExe,
                           const TWineRoute &ARoute)
{
    // Native and emulated routes go on to the file checks. The other two kinds stop here with the
    // emulator version found, or the route's detail, and the minimum emulator major version.
    switch (ARoute.Kind) {
    case TWineRouteKind::Native:
    case TWineRouteKind::Emulated:
        break;
    case TWineRouteKind::OldEmulator:
        return TResult::Fail(
            QStringLiteral("这台计算机用 qemu-i386 %1 模拟运行 32 位程序，这个版本太旧：在它之下"
                           "每个 Wine 进程都要花将近一分钟才能启动。请安装 qemu-user %2 "
                           "或更新版本（Debian 12 在 bookworm-backports 中提供）。")
                .arg(ARoute.EmulatorVersion)
                .arg(MinimumEmulatorMajor));
    case TWineRouteKind::None:
        return TResult::Fail(WithDetail(
            QStringLiteral("这台计算机不能直接运行 32 位程序，而 Inno Setup 编译器是 32 位 Windows "
                           "程序。请安装 qemu-user %1 或更新版本，并在 binfmt_misc 中为 i386 "
                           "程序注册 qemu-i386（Kestrin 的 ./run.sh 会自动完成）。")
                .arg(MinimumEmulatorMajor),
            ARoute.Detail));
    }

    // This checks only that wine is on PATH. Whether its 32-bit part works shows up when the
    // bridge starts, through DescribeBridgeStartFailure.
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty())
        return TResult::Fail(QStringLiteral("未找到 Wine，Inno Setup 编译器需要它才能运行：请安装 "
                                            "wine、wine64 和 wine32:i386 软件包（先执行 "
                                            "dpkg --add-architecture i386）。"));

    if (ACompilerDir.isEmpty())
        return TResult::Fail(QStringLiteral("未找到 Inno Setup 编译器。") + ReinstallCompiler);
    const QString library = QDir(ACompilerDir).filePath(QStringLiteral("ISCmplr.dll"));
    if (!QFileInfo(library).isFile())
        return TResult::Fail(QStringLiteral("编译器文件夹 %1 中没有 ISCmplr.dll。")
                                 .arg(QDir::toNativeSeparators(ACompilerDir)) +
                             ReinstallCompiler);
    // A read error (a failed result) is told apart from a readable file that has no valid header
    // (an empty optional), and each gets its own message.
    std::optional<TPeFileHeader> header;
    const TResult read = ReadPeFileHeader(library, header);
    if (!read)
        return TResult::Fail(
            WithDetail(QStringLiteral("无法读取编译器库 %1。").arg(library), read.ErrorText()));
    if (!header)
        return TResult::Fail(
            QStringLiteral("%1 不是 Windows 程序库，文件可能已损坏。").arg(library) +
            ReinstallCompiler);
    // The library must be an i386 image with the DLL flag set. For example, a 64-bit library or an
    // executable with this name fails here.
    if (header->Machine != TPeFileHeader::MachineI386 ||
        !(header->Characteristics & TPeFileHeader::CharacteristicDll))
        return TResult::Fail(QStringLiteral("%1 不是 32 位的 Windows 程序库，而 Kestrin 只能使用 "
                                            "32 位的 ISCmplr.dll。")
                                 .arg(library) +
                             ReinstallCompiler);

    if (!QFileInfo(ABridgeExe).isFile())
        return TResult::Fail(
            QStringLiteral(
                "未找到编译器桥接程序 %1：构建 Kestrin 时没有生成它（需要 mingw-w64 的 "
                "i686-w64-mingw32-g++）。请安装 g++-mingw-w64-i686 后重新构建，或重新安装 "
                "Kestrin。")
                .arg(ABridgeExe));
    return TResult::Ok();
}

QString DescribeBridgeStartFailure(const QString &AWineOutput, bool ATimedOut)
{
    const QString &out = AWineOutput;
    QString message;
    // The phrases are tested in order and the first match picks the message; a timeout wins over
    // any text. The broad "prefix" test comes after the more specific ones, so output that
    // mentions both a missing wine32 and the prefix gets the wine32 message. EnsureWinePrefix
    // passes in its own "is not a directory" text so that it gets the broken-prefix message.
    if (ATimedOut)
        message = QStringLiteral("Wine 没有在限定时间内启动 Inno Setup 编译器，Kestrin 已结束它。"
                                 "请再试一次；如果仍然如此，请检查 Wine 环境（WINEPREFIX）。");
    else if (out.contains(QLatin1StringView("wine32 is missing")) ||
             out.contains(QLatin1StringView("wine32 package")))
        message = QStringLiteral("缺少 32 位的 Wine：请执行 dpkg --add-architecture i386，再安装 "
                                 "wine32:i386 软件包。");
    else if (out.contains(QLatin1StringView("Exec format error")) ||
             out.contains(QLatin1StringView("cannot execute binary file")))
        message = QStringLiteral("Wine 的 32 位部分无法在这台计算机上运行：请安装 qemu-user %1 "
                                 "或更新版本，并在 binfmt_misc 中为 i386 程序注册 qemu-i386。")
                      .arg(MinimumEmulatorMajor);
    else if (out.contains(QLatin1StringView("c0000135")))
        message =
            QStringLiteral("Wine 无法打开编译器桥接程序：它不存在、不完整或无法读取。请重新构建"
                           "或重新安装 Kestrin。");
    else if (out.contains(QLatin1StringView("not a directory")) ||
             out.contains(QLatin1StringView("not owned by you")) ||
             out.contains(QLatin1StringView("could not load kernel32")) ||
             out.contains(QLatin1StringView("could not find the Wine server")) ||
             out.contains(QLatin1StringView("chdir to")) ||
             out.contains(QLatin1StringView("prefix")))
        message = QStringLiteral("Wine 环境（WINEPREFIX）已损坏或无法使用：删除或修复它之后再编译，"
                                 "Kestrin 会重新创建它。");
    else if (out.contains(QLatin1StringView("cannot load")) ||
             out.contains(QLatin1StringView("not a compiler library")))
        message =
            QStringLiteral("Wine 无法加载 Inno Setup 编译器库 ISCmplr.dll。") + ReinstallCompiler;
    else
        message = QStringLiteral("Inno Setup 编译器无法在 Wine 下启动。");
    // Wine's whole output follows as detail. A timeout with no output gives the message alone.
    return WithDetail(message, out);
}

// Either file is enough. A prefix that has neither counts as not yet created, even if its folder
// exists.
bool WinePrefixReady(const QString &APrefix)
{
    // The server writes system.reg when it saves the registry, which may be well after
    // wineboot has returned: the marker covers that time.
    return QFileInfo::exists(APrefix + QStringLiteral("/system.reg")) ||
           QFileInfo::exists(APrefix + QStringLiteral("/.kestrin-ready"));
}

// Checks readiness, takes the lock, then checks again. This way the common case of an existing
// prefix needs no lock, and two programs never run wineboot on the same prefix.
TResult EnsureWinePrefix(const QString &APrefix,
                         const std::function<void(const QString &)> &AReport)
{
    if (WinePrefixReady(APrefix))
        return TResult::Ok();
    const QFileInfo info(APrefix);
    // A file in place of the prefix cannot become one, and it fails before any lock is taken.
    if (info.exists() && !info.isDir())
        return TResult::Fail(
            DescribeBridgeStartFailure(APrefix + QStringLiteral(" is not a directory"), false));
    // The parent folder must exist for the lock file, which sits beside the prefix rather than
    // inside it.
    QDir().mkpath(info.absolutePath());
    // Two programs starting at once create it once.
    QLockFile lock(APrefix + QStringLiteral(".lock"));
    // A lock older than the time limit counts as stale, so a program that died while creating the
    // prefix does not block others for good. tryLock waits at most that long.
    lock.setStaleLockTime(PrefixMsecs);
    if (!lock.tryLock(PrefixMsecs))
        return TResult::Fail(
            QStringLiteral("另一个程序正在创建 Wine 环境 %1，等待超时。").arg(APrefix));
    // Checked again under the lock, because another program may have finished the prefix while
    // this one waited.
    if (WinePrefixReady(APrefix))
        return TResult::Ok();
    if (AReport)
        AReport(QStringLiteral("正在创建 Wine 环境 %1（只在第一次需要，可能要一两分钟）...")
                    .arg(APrefix));
    QProcess boot;
    boot.setProcessEnvironment(WineEnvironment(APrefix));
    boot.setProcessChannelMode(QProcess::MergedChannels);
    boot.start(QStringLiteral("wine"), {QStringLiteral("wineboot"), QStringLiteral("-i")});
    // waitForFinished returns false both on a timeout and when wine could not start at all; only a
    // process still running counts as a timeout. It is killed and briefly waited for so that its
    // output can be read.
    if (!boot.waitForFinished(PrefixMsecs)) {
        const bool timedOut = boot.state() != QProcess::NotRunning;
        boot.kill();
        boot.waitForFinished(5000);
        return TResult::Fail(DescribeBridgeStartFailure(
            QString::fromLocal8Bit(boot.readAll()) + boot.errorString(), timedOut));
    }
    // A crash, or a nonzero exit code from wineboot, leaves no marker, so the next call tries
    // again.
    if (boot.exitStatus() != QProcess::NormalExit || boot.exitCode() != 0)
        return TResult::Fail(
            DescribeBridgeStartFailure(QString::fromLocal8Bit(boot.readAll()), false));
    // The empty marker makes WinePrefixReady true at once, even before Wine has saved system.reg.
    QFile marker(APrefix + QStringLiteral("/.kestrin-ready"));
    if (!marker.open(QIODevice::WriteOnly))
        return TResult::Fail(APrefix + QStringLiteral(": ") + marker.errorString());
    return TResult::Ok();
}

} // namespace Kestrin
