#pragma once

#include <QByteArray>
#include <QString>

namespace KestrinBench {

// A realistic script of about ALines lines, CR LF line breaks: [Setup], then mostly [Files]
// entries, some [Icons], [Registry] and [Run] entries, and a few thousand [Code] lines.
QByteArray GenerateScript(int ALines);

// The generated script as a file in the temporary folder, written once per size.
QString GeneratedScriptFile(int ALines);

// What a benchmark program's main does once its own set-up is done: the benchmarks named on
// the command line, reported as Google Benchmark does.
int RunBenchmarks(int argc, char **argv);

} // namespace KestrinBench
