// The [Code] page on a script whose [Code] body has up to 100,000 lines: the routine list
// rebuilt from the editor, and a round trip from the page to a list page and back after an
// edit, against what it cannot do without (writing the body into the document once and
// loading it into an editor once).

#include "mainwindow/TEditorLineSync.h"
#include "mainwindow/TfrmMain.h"
#include "model/TInnoScript.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Kestrin;

namespace {

constexpr int BodyLines = 100'000;

// A routine every ten lines, comments and strings among the statements.
QByteArray CodeBody(int ALines)
{
    QByteArray body;
    body.reserve(qsizetype(ALines) * 28);
    for (int line = 0; line < ALines; ++line) {
        switch (line % 10) {
        case 0:
            body += (line % 20 ? "function F" : "procedure P") + QByteArray::number(line) +
                    (line % 20 ? ": Boolean;\r\n" : ";\r\n");
            break;
        case 1:
            body += "begin\r\n";
            break;
        case 9:
            body += "end;\r\n";
            break;
        case 4:
            body += "  { a comment with procedure in it }\r\n";
            break;
        default:
            body += "  Log('line " + QByteArray::number(line) + "');\r\n";
            break;
        }
    }
    return body;
}

QString ScriptFile(int ALines)
{
    const QString path =
        QDir::temp().filePath(QStringLiteral("kestrin-bench-code-%1.iss").arg(ALines));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("[Setup]\r\nAppName=Bench\r\n[Files]\r\nSource: a.txt; DestDir: {app}\r\n"
                       "[Code]\r\n" +
                       CodeBody(ALines));
    }
    return path;
}

std::unique_ptr<TfrmMain> OnCodePage(int ALines)
{
    auto window = std::make_unique<TfrmMain>(QStringList{ScriptFile(ALines)});
    window->show();
    while (!window->StartupDone())
        QCoreApplication::processEvents();
    window->SelectPage(TPageTag::Code);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return window;
}

// One refresh of the routine list, as the polling timer does it after an edit. Each edit is
// the worst kind: a line added or removed at the top moves every routine; every other one adds
// a routine, so the list is rebuilt.
void BM_CodeRoutineList(benchmark::State &AState)
{
    const auto window = OnCodePage(int(AState.range(0)));
    QsciScintilla &editor = *window->CodeEditor();
    int count = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        editor.setCursorPosition(0, 0);
        if (++count % 2)
            editor.insert(QStringLiteral("procedure Added;\r\n"));
        else
            editor.SendScintilla(QsciScintillaBase::SCI_LINEDELETE);
        AState.ResumeTiming();
        window->RebuildFunctionList(editor, *window->CodeRoutineList());
    }
    if (count % 2)
        editor.SendScintilla(QsciScintillaBase::SCI_LINEDELETE);
    window->RebuildFunctionList(editor, *window->CodeRoutineList());
    if (window->CodeRoutineList()->count() != AState.range(0) / 10)
        AState.SkipWithError("the routines were not all found");
    AState.SetComplexityN(AState.range(0));
}

// An edit on the [Code] page, then a list page and back: the body goes to the document once
// and the page compares it on return. The baseline in the same iteration: ReplaceSection of the
// same body, and the body loaded into an editor. The ratio counter is the figure to quote.
void BM_CodePageRoundTripAgainstReplaceAndLoad(benchmark::State &AState)
{
    const auto window = OnCodePage(BodyLines);
    QsciScintilla &editor = *window->CodeEditor();
    TInnoScript &script = window->SelectedScript();
    QsciScintilla bare;
    bare.setUtf8(true);
    double roundTrip = 0;
    double baseline = 0;
    int count = 0;
    for (auto _ : AState) {
        // Each round a different edit, so that the document really changes.
        editor.setCursorPosition(5, 0);
        editor.insert((++count % 2) ? QStringLiteral("x") : QStringLiteral("y"));
        auto start = std::chrono::steady_clock::now();
        window->SelectPage(TPageTag::Files);
        window->SelectPage(TPageTag::Code);
        roundTrip +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        const QString text = TEditorLineSync::EditorText(editor);
        QList<QString> lines = text.split(QStringLiteral("\r\n"));
        start = std::chrono::steady_clock::now();
        script.ReplaceSection(QStringLiteral("[code]"), lines);
        bare.selectAll();
        bare.replaceSelectedText(text);
        baseline += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    AState.counters["ratio"] = baseline > 0 ? roundTrip / baseline : 0;
}

BENCHMARK(BM_CodeRoutineList)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(BodyLines)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_CodePageRoundTripAgainstReplaceAndLoad)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

} // namespace
