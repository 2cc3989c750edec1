// The workspace tools of the main window: drops of .reg files, files, folders and scripts,
// the entries they make, and the commands that check and convert [Files] sources.

#include "mainwindow/TEntryListView.h"
#include "mainwindow/TScriptedDialogs.h"
#include "mainwindow/TfrmAbout.h"
#include "mainwindow/TfrmAddDirectory.h"
#include "mainwindow/TfrmInternetShortcut.h"
#include "mainwindow/TfrmMain.h"
#include "model/ScriptHelpers.h"
#include "model/TInnoScript.h"
#include "platform/WinePaths.h"
#include "widgets/Icons.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Kestrin;
using KestrinTest::TScriptedDialogs;
using KestrinTest::WhenShown;

namespace {

// The lines of a section as the document holds them now, without quotes and a final
// semicolon: what is compared is the parameters and their values.
QStringList Section(const TInnoScript &AScript, const QString &AHeader)
{
    // SectionStrings fills lines with the section's numbered lines; each text is then trimmed,
    // stripped of every double quote, relieved of one trailing semicolon and kept only when
    // something is left. Example: Source: "a.txt"; DestDir: "{app}"; becomes Source: a.txt;
    // DestDir: {app}.
    TNumberedLines lines;
    AScript.SectionStrings(AHeader, lines);
    QStringList texts;
    for (const TNumberedLine &line : lines) {
        QString text = line.Text.trimmed();
        // Every quote goes, not just the outer pair, so a value holding escaped quotes loses those
        // as well.
        text.remove(u'"');
        if (text.endsWith(u';'))
            text.chop(1);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

} // namespace

// Each test opens a new main window on tools.iss inside FDir and works it through drops, actions
// and the scripted dialogs, then reads the document back through Section.
class TWorkspaceToolsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    // Installed as the user dialogs for the whole run; init replaces it with a new recorder before
    // each test, so messages and queued answers do not carry from one test to the next.
    TScriptedDialogs FDialogs;

    QString Path(const QString &AName) const { return FDir.filePath(AName); }
    void Write(const QString &AName, const QByteArray &AText)
    {
        // Creating the parent folder first lets names such as tree/sub/b.txt be written; without
        // it the open fails and so does the test.
        QDir().mkpath(QFileInfo(Path(AName)).absolutePath());
        QFile file(Path(AName));
        // Truncate makes a second Write of the same name replace the old content instead of
        // overwriting only its start.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText);
    }
    std::unique_ptr<TfrmMain> Opened(const QByteArray &AScript)
    {
        // The script is stored with CRLF line ends: "[Setup]\nAppName=x\n" is written as
        // "[Setup]\r\nAppName=x\r\n".
        Write(QStringLiteral("tools.iss"), QByteArray(AScript).replace("\n", "\r\n"));
        auto window = std::make_unique<TfrmMain>(QStringList{Path(QStringLiteral("tools.iss"))});
        window->show();
        // Up to 5 s for startup; on timeout the helper returns nullptr, which each caller checks
        // with QVERIFY(window).
        if (!QTest::qWaitFor([&] { return window->StartupDone(); }, 5000))
            return nullptr;
        // One more pass runs what startup left queued before the test acts.
        QCoreApplication::processEvents();
        return window;
    }
    // Drops the URLs on AWidget of the window, as a file manager would.
    static void Drop(TfrmMain &AWindow, QWidget *AWidget, const QList<QUrl> &AUrls)
    {
        // The mime data lives on the heap until both events and the event passes after them are
        // done, then is deleted here.
        auto *data = new QMimeData;
        data->setUrls(AUrls);
        // By default the events go to the window itself, at AWidget's centre expressed in window
        // coordinates.
        QObject *receiver = &AWindow;
        QPoint point = AWidget->mapTo(&AWindow, AWidget->rect().center());
        // The script editor takes drops on its viewport, so there the events go to the viewport,
        // at its centre in its own coordinates.
        if (AWidget == AWindow.ScriptEditor()) {
            receiver = AWindow.ScriptEditor()->viewport();
            point = AWindow.ScriptEditor()->viewport()->rect().center();
        }
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &enter);
        // A refused drag enter would keep a real drag from ever dropping; the test fails here
        // instead.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &drop);
        QVERIFY(drop.isAccepted());
        // The import runs after the drop has ended.
        QCoreApplication::processEvents();
        // A second pass catches work queued during the first.
        QCoreApplication::processEvents();
        delete data;
    }
    // Selects the page, lets it build, and returns that page's list view, which may be null for a
    // page without one.
    static TEntryListView *Show(TfrmMain &AWindow, TPageTag APage)
    {
        AWindow.SelectPage(APage);
        QCoreApplication::processEvents();
        return AWindow.ListView(APage);
    }

private Q_SLOTS:
    // The XDG variables send settings and data into FDir rather than the user's home;
    // SetUserDialogs routes every question, message and file dialog to FDialogs.
    void initTestCase()
    {
        InitIcons();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data"))));
        SetUserDialogs(&FDialogs);
    }
    // Detached before FDialogs is destroyed with the test object.
    void cleanupTestCase() { SetUserDialogs(nullptr); }
    void init()
    {
        FDialogs = TScriptedDialogs();
        FDialogs.Unanswered = TUserDialogs::TAnswer::No;
    }

    // .reg files dropped on the registry list or the script editor become [Registry] entries;
    // other files there are left alone.
    void registryFilesDropped()
    {
        // Four values under one HKCU key: a string with escaped quotes, a dword, a hex(2) value
        // continued on the next line by a trailing backslash and expected as ValueData: %A, and a
        // hex(b) value expected as qword.
        Write(QStringLiteral("test.reg"),
              "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Test]\r\n"
              "\"Name\"=\"say \\\"hi\\\"\"\r\n\"Count\"=dword:0000002a\r\n"
              "\"Path\"=hex(2):25,00,41,00,\\\r\n  "
              "00,00\r\n\"Odd\"=hex(b):01,00,00,00,00,00,00,00\r\n");
        // The length 11 is given because the literal holds a NUL byte, where the char* constructor
        // would stop.
        Write(QStringLiteral("broken.reg"), QByteArray("\x01\x02garbage\x00\xff", 11));
        auto window = Opened("[Setup]\nAppName=x\n");
        QVERIFY(window);
        TEntryListView *list = Show(*window, TPageTag::Registry);
        // tools.iss goes along with the export; it is no .reg file, so it adds no entry and the
        // count stays at four.
        Drop(*window, list,
             {QUrl::fromLocalFile(Path(QStringLiteral("test.reg"))),
              QUrl::fromLocalFile(Path(QStringLiteral("tools.iss")))});
        const QStringList lines = Section(window->SelectedScript(), QStringLiteral("[Registry]"));
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith(
                     QStringLiteral("Root: HKCU; Subkey: Software\\Test; ValueName: Name; ")),
                 qPrintable(lines[0]));
        // Numbers in the compiler's hexadecimal form, encoded strings decoded.
        QVERIFY2(lines[1].contains(QStringLiteral("$0000002a")) &&
                     lines[1].contains(QStringLiteral("dword")),
                 qPrintable(lines[1]));
        QVERIFY2(lines[2].contains(QStringLiteral("expandsz")) &&
                     lines[2].contains(QStringLiteral("ValueData: %A;")),
                 qPrintable(lines[2]));
        QVERIFY2(lines[3].contains(QStringLiteral("qword")), qPrintable(lines[3]));
        // The list view shows one row per [Registry] entry, matching the document.
        QCOMPARE(list->RowCount(), 4);
        // A good export plus a file that is not a .reg file produce no message at all.
        QVERIFY(FDialogs.Messages.isEmpty());

        // On the script editor; a file that is no export is reported and adds nothing.
        window->SelectPage(TPageTag::Script);
        // The script page must be shown so the editor's viewport can take the drop.
        QCoreApplication::processEvents();
        Drop(*window, window->ScriptEditor(),
             {QUrl::fromLocalFile(Path(QStringLiteral("broken.reg")))});
        // The file that is no export gives exactly one report, of the kind marked e:, and the
        // section keeps its four entries.
        QCOMPARE(FDialogs.Messages.size(), 1);
        QVERIFY(FDialogs.Messages[0].startsWith(u"e:"));
        QCOMPARE(Section(window->SelectedScript(), QStringLiteral("[Registry]")).size(), 4);
        Drop(*window, window->ScriptEditor(),
             {QUrl::fromLocalFile(Path(QStringLiteral("test.reg")))});
        // Dropping the same export again appends its four entries once more, 8 in all: equal
        // entries are not merged.
        QCOMPARE(Section(window->SelectedScript(), QStringLiteral("[Registry]")).size(), 8);
    }

    // Files and folders dropped on the files list; a folder through its dialog.
    void filesAndFoldersDropped_data()
    {
        // addDirs decides whether the dropped folder itself gets a [Dirs] line, addSubDirs whether
        // subfolders are added. Rows: both on give tree and tree\sub in [Dirs]; with the folder
        // itself off only tree\sub remains; with subfolders off sub.txt's folder is left out of
        // both sections.
        QTest::addColumn<bool>("addDirs");
        QTest::addColumn<bool>("addSubDirs");
        QTest::addColumn<QStringList>("dirs");
        QTest::addColumn<QStringList>("destinations");
        QTest::newRow("all") << true << true << QStringList{"{app}\\tree", "{app}\\tree\\sub"}
                             << QStringList{"{app}\\tree\\", "{app}\\tree\\sub\\"};
        QTest::newRow("folder itself off") << false << true << QStringList{"{app}\\tree\\sub"}
                                           << QStringList{"{app}\\tree\\", "{app}\\tree\\sub\\"};
        QTest::newRow("subfolders off")
            << true << false << QStringList{"{app}\\tree"} << QStringList{"{app}\\tree\\"};
    }
    // single.dll comes first in the drop and becomes the first [Files] entry; the folder follows
    // through the add-directory dialog.
    void filesAndFoldersDropped()
    {
        QFETCH(bool, addDirs);
        QFETCH(bool, addSubDirs);
        QFETCH(QStringList, dirs);
        QFETCH(QStringList, destinations);
        Write(QStringLiteral("tree/a.txt"), "a");
        Write(QStringLiteral("tree/sub/b.txt"), "b");
        Write(QStringLiteral("single.dll"), "c");
        auto window = Opened("[Setup]\nAppName=x\n");
        QVERIFY(window);
        TEntryListView *list = Show(*window, TPageTag::Files);
        // The handler is registered before the drop because the dialog opens while the drop is
        // being processed; it checks the default wildcard, sets both boxes and confirms.
        WhenShown<TfrmAddDirectory>(this, [addDirs, addSubDirs](TfrmAddDirectory &ADialog) {
            QCOMPARE(ADialog.Wildcard()->text(), QStringLiteral("*.*"));
            ADialog.AddDirs()->setChecked(addDirs);
            ADialog.AddSubDirs()->setChecked(addSubDirs);
            ADialog.OkButton()->click();
        });
        Drop(*window, list,
             {QUrl::fromLocalFile(Path(QStringLiteral("single.dll"))),
              QUrl::fromLocalFile(Path(QStringLiteral("tree")))});
        // Keeps the Name value: the text after "Name: " up to the first semicolon, so "Name:
        // {app}\tree; ..." gives {app}\tree.
        QStringList dirLines;
        for (const QString &line : Section(window->SelectedScript(), QStringLiteral("[Dirs]")))
            dirLines.append(
                line.section(QStringLiteral("Name: "), 1).section(u';', 0, 0).remove(u'"'));
        QCOMPARE(dirLines, dirs);
        const QStringList files = Section(window->SelectedScript(), QStringLiteral("[Files]"));
        // One [Files] line for single.dll plus one per folder holding files, each ending in its
        // DestDir.
        QCOMPARE(files.size(), destinations.size() + 1);
        // The single file goes to {app} itself, with no trailing backslash, while folder entries
        // end in one.
        QVERIFY2(files[0].contains(QStringLiteral("single.dll")) &&
                     files[0].endsWith(QStringLiteral("DestDir: {app}")),
                 qPrintable(files[0]));
        for (qsizetype i = 0; i < destinations.size(); ++i) {
            QVERIFY2(files[i + 1].endsWith(QStringLiteral("DestDir: ") + destinations[i]),
                     qPrintable(files[i + 1]));
        }
        // The files page lists the [Dirs] and [Files] entries together.
        QCOMPARE(list->RowCount(), int(dirs.size() + files.size()));
    }

    // A script dropped on the window opens, after the question about unsaved changes; what is
    // no local file is named in a message.
    void scriptDroppedOnTheWindow()
    {
        // other.iss is the script to drop; the open one is edited first so there are unsaved
        // changes.
        Write(QStringLiteral("other.iss"), "[Setup]\r\nAppName=Other\r\n");
        auto window = Opened("[Setup]\nAppName=x\n");
        QVERIFY(window);
        window->ScriptEditor()->setFocus();
        QTest::keyClicks(window->ScriptEditor(), QStringLiteral("; edit"));
        QVERIFY(window->SelectedScript().Changed());
        // The single queued No answers the unsaved-changes question, and the open still goes
        // ahead.
        FDialogs.Answers = {TUserDialogs::TAnswer::No};
        // Dropped over the files list when that page has one, else over the central widget.
        Drop(*window,
             window->ListView(TPageTag::Files) ? window->ListView(TPageTag::Files)
                                               : window->centralWidget(),
             {QUrl::fromLocalFile(Path(QStringLiteral("other.iss"))),
              QUrl(QStringLiteral("https://example.org/x.iss"))});
        // Two URLs were dropped but only one question was asked: the web address never reaches the
        // open.
        QCOMPARE(FDialogs.Questions.size(), 1);
        QCOMPARE(window->SelectedScript().Filename(), Path(QStringLiteral("other.iss")));
        QCOMPARE(window->SelectedScript().ScriptValue(u"AppName"), QStringLiteral("Other"));
        // The address that is no local file is named in a single message.
        QCOMPARE(FDialogs.Messages.size(), 1);
        QVERIFY(FDialogs.Messages[0].contains(QStringLiteral("https://example.org/x.iss")));
    }

    void entriesMadeByCommands()
    {
        Write(QStringLiteral("app.ini"), "[Main]\r\nPath=C:\\x\r\nMode=1\r\n");
        auto window = Opened("[Setup]\nAppName=My App\n[Files]\nSource: present.txt; DestDir: "
                             "{app}\nSource: missing.txt; DestDir: {app}\n");
        QVERIFY(window);
        // present.txt is written after the window opened, and actVerifyFiles still does not list
        // it: existence is checked when the command runs.
        Write(QStringLiteral("present.txt"), "p");
        TInnoScript &script = window->SelectedScript();

        // The uninstall icon is built from AppName=My App.
        window->Action(QStringLiteral("actCreateUninstallIcon"))->trigger();
        const QStringList icons = Section(script, QStringLiteral("[Icons]"));
        QCOMPARE(icons.size(), 1);
        QCOMPARE(icons[0], QStringLiteral("Name: {group}\\{cm:UninstallProgram, My App}; "
                                          "Filename: {uninstallexe}"));
        // takeFirst consumes each checked message, so the later checks look only at what came
        // after.
        QCOMPARE(FDialogs.Messages.takeFirst(), QStringLiteral("i:卸载图标创建成功。"));

        // The shortcut dialog proposes {app}\Kestrin.url as the file name.
        WhenShown<TfrmInternetShortcut>(this, [](TfrmInternetShortcut &ADialog) {
            QCOMPARE(ADialog.FileName()->text(), QStringLiteral("{app}\\Kestrin.url"));
            ADialog.Address()->setText(QStringLiteral("https://example.org/"));
            ADialog.OkButton()->click();
        });
        window->Action(QStringLiteral("actCreateInternetShortcut"))->trigger();
        // The shortcut becomes an [INI] entry writing the URL key into the .url file, together
        // with an [UninstallDelete] entry for that file.
        QCOMPARE(Section(script, QStringLiteral("[INI]")),
                 QStringList{"Filename: {app}\\Kestrin.url; Section: InternetShortcut; Key: URL; "
                             "String: https://example.org/"});
        QCOMPARE(Section(script, QStringLiteral("[UninstallDelete]")),
                 QStringList{"Type: files; Name: {app}\\Kestrin.url"});

        // The file dialog returns app.ini; its [Main] section holds Path and Mode, so [INI] grows
        // from 1 to 3 entries.
        FDialogs.FileNames = {Path(QStringLiteral("app.ini"))};
        window->Action(QStringLiteral("actImportIniFromFile"))->trigger();
        QCOMPARE(FDialogs.Titles, QStringList{"导入配置文件"});
        QCOMPARE(Section(script, QStringLiteral("[INI]")).size(), 3);

        // Only missing.txt is listed; present.txt lies next to the script, where the relative
        // source points.
        window->Action(QStringLiteral("actVerifyFiles"))->trigger();
        QCOMPARE(FDialogs.Messages.takeFirst(),
                 QStringLiteral("w:以下文件似乎不存在...\r\rmissing.txt"));

        // Without AppName there is no uninstall icon.
        script.Script().SetText(QStringLiteral("[Setup]\r\nAppVersion=1\r\n"));
        // SetText replaced the whole script with one that has no AppName, so the command warns and
        // [Icons] stays empty.
        window->Action(QStringLiteral("actCreateUninstallIcon"))->trigger();
        QCOMPARE(
            FDialogs.Messages.takeFirst(),
            QStringLiteral("w:无法创建卸载图标...\r\n\r\n请在脚本的“设置”区段指定“AppName”值。"));
        QCOMPARE(Section(script, QStringLiteral("[Icons]")), QStringList());
    }

    // The selected [Files] sources towards relative and back, after a question.
    void convertSelectedSources()
    {
        // The source is relative to the script's folder: sub\a.txt.
        auto window = Opened("[Files]\nSource: sub\\a.txt; DestDir: {app}\n");
        QVERIFY(window);
        TEntryListView *list = Show(*window, TPageTag::Files);
        // The conversions act on the selected rows, so row 0 is selected before each command.
        list->SelectRows({0});
        FDialogs.Answers = {TUserDialogs::TAnswer::Yes};
        window->Action(QStringLiteral("actConvertToAbsolute"))->trigger();
        QCOMPARE(FDialogs.Questions,
                 QStringList{"即将使用绝对路径转换选定文件...\r\n\r\n您确定吗？"});
        const QString absolute = Section(window->SelectedScript(), QStringLiteral("[Files]"))[0];
        // The absolute source may be in DOS form, as HostToDosPath gives it, or in the host form.
        QVERIFY2(absolute.contains(HostToDosPath(Path(QStringLiteral("sub")))) ||
                     absolute.contains(Path(QStringLiteral("sub"))),
                 qPrintable(absolute));
        list->SelectRows({0});
        // Answering No to the question leaves the line exactly in its absolute form.
        FDialogs.Answers = {TUserDialogs::TAnswer::No};
        window->Action(QStringLiteral("actConvertToRelative"))->trigger();
        QCOMPARE(Section(window->SelectedScript(), QStringLiteral("[Files]"))[0], absolute);
        list->SelectRows({0});
        FDialogs.Answers = {TUserDialogs::TAnswer::Yes};
        // Converting back with Yes restores the original text character for character.
        window->Action(QStringLiteral("actConvertToRelative"))->trigger();
        QCOMPARE(Section(window->SelectedScript(), QStringLiteral("[Files]"))[0],
                 QStringLiteral("Source: sub\\a.txt; DestDir: {app}"));
    }

    // The about box's title and its version label, which is "Kestrin v" followed by
    // GetAppVersionText().
    void aboutShowsTheVersion()
    {
        TfrmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("关于"));
        QCOMPARE(about.VersionLabel()->text(), QStringLiteral("Kestrin v") + GetAppVersionText());
    }
};

// QTEST_MAIN builds the application object and runs the private slots in declaration order; the
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TWorkspaceToolsTest)
#include "TWorkspaceToolsTest.moc"
