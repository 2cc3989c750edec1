// The entry lists of the main window on generated scripts under the offscreen platform: showing
// the Files page of the 100,000-line script against a bare table view holding the same texts,
// and selecting and deleting every entry of the Files page.

#include "ScriptGenerator.h"

#include "mainwindow/TEntryListView.h"
#include "mainwindow/TfrmMain.h"
#include "model/TInnoScript.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>

#include <chrono>

#include <benchmark/benchmark.h>

using namespace Kestrin;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point AStart)
{
    return std::chrono::duration<double>(Clock::now() - AStart).count();
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

std::unique_ptr<TfrmMain> StartedWindow(const QString &AScript)
{
    auto window = std::make_unique<TfrmMain>(QStringList{AScript});
    window->show();
    while (!window->StartupDone())
        QCoreApplication::processEvents();
    Settle();
    return window;
}

// The least any table view costs: the texts made beforehand, handed out by row and column.
class TTextTable : public QAbstractTableModel
{
public:
    explicit TTextTable(const QList<QStringList> &ARows)
        : FRows(ARows)
    {
    }
    int rowCount(const QModelIndex &AParent) const override
    {
        return AParent.isValid() ? 0 : int(FRows.size());
    }
    int columnCount(const QModelIndex &AParent) const override
    {
        return AParent.isValid() || FRows.isEmpty() ? 0 : int(FRows[0].size());
    }
    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        if (ARole != Qt::DisplayRole)
            return {};
        return FRows[AIndex.row()][AIndex.column()];
    }

private:
    QList<QStringList> FRows;
};

QList<QStringList> Texts(const QAbstractItemModel &AModel)
{
    QList<QStringList> rows;
    rows.reserve(AModel.rowCount());
    for (int row = 0; row < AModel.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < AModel.columnCount(); ++column)
            texts.append(AModel.index(row, column).data().toString());
        rows.append(texts);
    }
    return rows;
}

// The Files page shown, from the script page: the rows set up and the first screen of them
// painted, and when the text was edited on the script page first, the lists read again from
// the lines; in turns with a bare table view of the same size over the same texts made
// beforehand, set up and painted.
void FilesPageAgainstBareTable(benchmark::State &state, bool AEdited)
{
    const auto started = StartedWindow(KestrinBench::GeneratedScriptFile(100'000));
    TfrmMain &window = *started;
    window.SelectPage(TPageTag::Files);
    Settle();
    TEntryListView &list = *window.ListView(TPageTag::Files);
    const QList<QStringList> texts = Texts(*list.model());
    const QSize size = list.size();
    window.SelectPage(TPageTag::Script);
    Settle();
    QsciScintilla &editor = *window.ScriptEditor();

    double bare = 0;
    double page = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            TTextTable table(texts);
            QTableView view;
            view.verticalHeader()->hide();
            view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            view.setModel(&table);
            for (int column = 0; column < table.columnCount({}); ++column)
                view.setColumnWidth(column, list.columnWidth(column));
            view.resize(size);
            view.show();
            benchmark::DoNotOptimize(view.grab());
            bare += Seconds(start);
            state.PauseTiming();
        }
        if (AEdited) {
            // A character typed at the top and taken back: the same text, edited.
            editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
            editor.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1L, ";");
            editor.SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
        }
        state.ResumeTiming();
        start = Clock::now();
        window.SelectPage(TPageTag::Files);
        benchmark::DoNotOptimize(list.grab());
        page += Seconds(start);
        state.PauseTiming();
        Settle();
        window.SelectPage(TPageTag::Script);
        Settle();
        state.ResumeTiming();
    }
    if (list.RowCount() != texts.size() || texts.size() < 50'000)
        state.SkipWithError("the Files page lost rows");
    const double n = double(state.iterations());
    state.counters["rows"] = double(texts.size());
    state.counters["bare_ms"] = bare / n * 1000;
    state.counters["page_ms"] = page / n * 1000;
    state.counters["ratio"] = page / bare;
}

void BM_FilesPageAgainstBareTable(benchmark::State &state)
{
    FilesPageAgainstBareTable(state, false);
}

void BM_FilesPageAfterEditAgainstBareTable(benchmark::State &state)
{
    FilesPageAgainstBareTable(state, true);
}

class TAlwaysYes : public TUserDialogs
{
public:
    TAnswer Ask(QWidget *, const QString &, bool) override { return TAnswer::Yes; }
};

QString FilesScript(int AEntries)
{
    const QString path =
        QDir::temp().filePath(QStringLiteral("kestrin-bench-files-%1.iss").arg(AEntries));
    if (QFile::exists(path))
        return path;
    QByteArray text = "[Setup]\r\nAppName=Bench\r\n\r\n[Dirs]\r\n";
    for (int i = 0; i < AEntries / 10; ++i)
        text += "Name: \"{app}\\dir" + QByteArray::number(i) + "\"\r\n";
    text += "\r\n[Files]\r\n";
    const char *extensions[] = {".dll", ".txt", ".exe", ".png"};
    for (int i = 0; i < AEntries - AEntries / 10; ++i)
        text += "Source: \"bin\\sub dir\\file" + QByteArray::number(i) + extensions[i % 4] +
                "\"; DestDir: \"{app}\\lib\"; Flags: ignoreversion\r\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// Select all, then delete (the question answered Yes) on a Files page of AEntries rows,
// a tenth of them directories: the document, the lists and the view each once over the rows.
void BM_DeleteAllFiles(benchmark::State &state)
{
    TAlwaysYes yes;
    SetUserDialogs(&yes);
    const QString script = FilesScript(int(state.range(0)));
    const auto started = StartedWindow(script);
    TfrmMain &window = *started;
    for (auto _ : state) {
        state.PauseTiming();
        window.OpenScript(script);
        window.SelectPage(TPageTag::Files);
        Settle();
        state.ResumeTiming();
        window.Action(QStringLiteral("actSelectAll"))->trigger();
        window.Action(QStringLiteral("actDeleteItem"))->trigger();
        Settle();
    }
    if (window.ListView(TPageTag::Files)->RowCount() != 0)
        state.SkipWithError("entries were left");
    SetUserDialogs(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FilesPageAgainstBareTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilesPageAfterEditAgainstBareTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteAllFiles)
    ->Arg(10'000)
    ->Arg(50'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
