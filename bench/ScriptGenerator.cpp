/*
 * Produces synthetic scripts of a chosen length for the benchmark programs and runs their
 * benchmarks. GenerateScript appends CR LF lines through one counting lambda and sizes each
 * section from the requested count; GeneratedScriptFile writes that text once to a
 * temporary-folder file keyed by the count and returns the same path on later calls; RunBenchmarks
 * is the common tail of each benchmark main after its own Qt set-up.
 */
#include "ScriptGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <benchmark/benchmark.h>

namespace KestrinBench {

QByteArray GenerateScript(int ALines)
{
    QByteArray out;
    // Reserving 90 bytes a line up front spares most reallocations as the text grows.
    out.reserve(qsizetype(ALines) * 90);
    int written = 0;
    const auto line = [&](const QByteArray &AText) {
        out += AText;
        out += "\r\n";
        ++written;
    };

    line("; Generated for benchmarks");
    line("[Setup]");
    line("AppName=Benchmark Application");
    line("AppVersion=1.2.3");
    line("DefaultDirName={autopf}\\Benchmark");
    line("DefaultGroupName=Benchmark");
    line("OutputBaseFilename=setup");
    line("Compression=lzma2");
    line("SolidCompression=yes");
    line("");

    // For 100000 lines: code is 4000, rest is 100000 - 10 written - 4000 - 12 = 95978, giving
    // files 76782, icons 3839, registry 11517 and run 3840, the remainder, so the four sum to
    // rest.
    const int code = qMin(4000, ALines / 25);
    const int rest = ALines - written - code - 12;
    const int files = rest * 80 / 100;
    const int icons = rest * 4 / 100;
    const int registry = rest * 12 / 100;
    const int run = rest - files - icons - registry;

    line("[Files]");
    for (int i = 0; i < files; ++i) {
        line("Source: \"bin\\sub dir\\file" + QByteArray::number(i) +
             ".dll\"; DestDir: \"{app}\\lib\"; Flags: ignoreversion recursesubdirs; Components: "
             "main");
    }
    line("");
    line("[Icons]");
    for (int i = 0; i < icons; ++i) {
        line("Name: \"{group}\\Tool " + QByteArray::number(i) + "\"; Filename: \"{app}\\tool" +
             QByteArray::number(i) + ".exe\"; WorkingDir: \"{app}\"");
    }
    line("");
    line("[Registry]");
    for (int i = 0; i < registry; ++i) {
        line("Root: HKCU; Subkey: \"Software\\Benchmark\\Key" + QByteArray::number(i) +
             "\"; ValueType: string; ValueName: \"Path\"; ValueData: \"{app}\"; Flags: "
             "uninsdeletekey");
    }
    line("");
    line("[Run]");
    for (int i = 0; i < run; ++i) {
        line("Filename: \"{app}\\post" + QByteArray::number(i) +
             ".exe\"; Parameters: \"/quiet\"; Flags: nowait postinstall skipifsilent");
    }
    line("");
    line("[Code]");
    // Stops on the written count, not on i, so [Code] fills every line left up to ALines in a
    // five-line cycle: header, begin, body, end, blank.
    for (int i = 0; written < ALines; ++i) {
        switch (i % 5) {
        case 0:
            line("function Check" + QByteArray::number(i) + "(const Value: String): Boolean;");
            break;
        case 1:
            line("begin");
            break;
        case 2:
            line("  Result := (Length(Value) > " + QByteArray::number(i) +
                 ") and FileExists(Value);");
            break;
        case 3:
            line("end;");
            break;
        default:
            line("");
            break;
        }
    }
    return out;
}

QString GeneratedScriptFile(int ALines)
{
    // Named by the count alone, so an existing file of that name is returned as it is, without
    // checking its content.
    const QString path = QDir::temp().filePath(QStringLiteral("kestrin-bench-%1.iss").arg(ALines));
    if (QFileInfo::exists(path))
        return path;
    // QSaveFile writes to a temporary file and renames it on commit, so a reader never sees a
    // half-written script; if opening fails, the path is still returned without a file.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(GenerateScript(ALines));
        file.commit();
    }
    return path;
}

int RunBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Unrecognised arguments end the program with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace KestrinBench
