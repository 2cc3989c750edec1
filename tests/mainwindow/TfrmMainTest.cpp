/*
 * Drives the main window end to end: startup from arguments and settings, typing into the script
 * editor, saving and closing, include-file tabs, batch compiles through a fake bridge, zoom,
 * window placement and code pages. TScriptedDialogs is installed for the whole run through
 * SetUserDialogs; it returns queued answers and file names in order and records the questions,
 * messages and save dialogs. init deletes the config folder, so settings.ini and forms.ini exist
 * only when a test writes them before the window starts. Started builds the window from an
 * argument list, shows it and waits for startup, while the batch tests call Start on a window that
 * is never shown.
 */
#include "mainwindow/TfrmMain.h"

#include "environment/TInnoPreferences.h"
#include "mainwindow/ApplicationSetup.h"
#include "mainwindow/TEditorLineSync.h"
#include "mainwindow/TInnoIncludeFile.h"
#include "model/TInnoScript.h"
#include "platform/IniFile.h"
#include "widgets/Icons.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Kestrin;

namespace {

// Answers the windows' questions from a script and records what was asked.
class TScriptedDialogs : public TUserDialogs
{
public:
    // Each question is recorded; the next queued answer is returned, or Cancel when none is left.
    TAnswer Ask(QWidget *, const QString &AText, bool) override
    {
        Questions.append(AText);
        return Answers.isEmpty() ? TAnswer::Cancel : Answers.takeFirst();
    }
    // Information, warnings and errors all land in one list, so tests count them together whatever
    // their kind.
    void Inform(QWidget *, const QString &AText) override { Messages.append(AText); }
    void Warn(QWidget *, const QString &AText) override { Messages.append(AText); }
    void Error(QWidget *, const QString &AText) override { Messages.append(AText); }
    // With no queued name the result is empty, as a cancelled dialog would give.
    QString OpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return FileNames.isEmpty() ? QString() : FileNames.takeFirst();
    }
    QString SaveFileName(QWidget *, const QString &, const QString &, const QString &,
                         const QString &) override
    {
        // Counts every save dialog, even one that returns no name.
        SaveDialogs++;
        return FileNames.isEmpty() ? QString() : FileNames.takeFirst();
    }

    // FileNames is one queue shared by the open and save dialogs, consumed in order.
    QList<TAnswer> Answers;
    QStringList FileNames;
    QStringList Questions;
    QStringList Messages;
    int SaveDialogs = 0;
};

} // namespace

// Each test starts its own window on scripts written into FDir and checks what the document, the
// editor and the window show.
class TfrmMainTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    TScriptedDialogs FDialogs;

    QString Path(const QString &AName) const { return FDir.filePath(AName); }
    // The Kestrin folder under XDG_CONFIG_HOME, where settings.ini and forms.ini live.
    QString ConfigDir() const { return Path(QStringLiteral("config/Kestrin/")); }

    void Write(const QString &AName, const QByteArray &AText)
    {
        QFile file(Path(AName));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText);
    }
    // Writes settings.ini before a window is started, so startup reads it.
    void WriteSettings(const QByteArray &AText)
    {
        QDir().mkpath(ConfigDir());
        QFile file(ConfigDir() + QStringLiteral("settings.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText);
    }
    std::unique_ptr<TfrmMain> Started(const QStringList &AArguments)
    {
        auto window = std::make_unique<TfrmMain>(AArguments);
        window->show();
        if (!QTest::qWaitFor([&] { return window->StartupDone(); }, 5000))
            return nullptr;
        QCoreApplication::processEvents();
        return window;
    }
    // The title as the window manager shows it: Qt puts the changed mark at "[*]".
    static QString ShownTitle(const QWidget &AWindow)
    {
        // A title ending in main.iss[*] reads main.iss* while the window is marked modified and
        // main.iss otherwise.
        QString title = AWindow.windowTitle();
        return title.replace(QStringLiteral("[*]"),
                             AWindow.isWindowModified() ? QStringLiteral("*") : QString());
    }
    static int StyleAt(QsciScintilla *AEditor, int ALine, int AColumn)
    {
        // Line and column are zero-based; SCI_GETSTYLEAT returns the style number at that
        // position.
        const long position = AEditor->positionFromLineIndex(ALine, AColumn);
        return int(AEditor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position));
    }
    static void Type(QsciScintilla *AEditor, const QString &AText)
    {
        AEditor->setFocus();
        QTest::keyClicks(AEditor, AText);
    }
    TBridgeCommand FakeBridge(const QByteArray &ATranscript)
    {
        // Each call gets its own transcript file; the QFile closes when the function returns, so
        // the file is complete before a compile reads it.
        static int count = 0;
        const QString transcript = Path(QStringLiteral("transcript%1.txt").arg(++count));
        QFile file(transcript);
        file.open(QIODevice::WriteOnly);
        file.write(ATranscript);
        TBridgeCommand bridge;
        bridge.Program = QStringLiteral(KESTRIN_FAKE_BRIDGE);
        bridge.Arguments = {transcript};
        return bridge;
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitIcons();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data"))));
        SetUserDialogs(&FDialogs);
    }

    void init()
    {
        FDialogs = TScriptedDialogs();
        // Removing the config folder makes each test start without settings or saved placement
        // unless it writes its own.
        QDir(ConfigDir()).removeRecursively();
    }

    void cleanupTestCase() { SetUserDialogs(nullptr); }

    void startsUntitledWithoutArguments()
    {
        auto window = Started({});
        QVERIFY(window);
        QVERIFY(ShownTitle(*window).endsWith(QStringLiteral(" - untitled.iss")));
        QVERIFY(ShownTitle(*window).startsWith(QStringLiteral("Kestrin ")));
        QCOMPARE(window->ShownPage(), TPageTag::Script);
        // Status field 0 shows line and column, one-based, separated by a colon and three spaces.
        QCOMPARE(window->StatusText(0), QStringLiteral("1:   1"));
        QCOMPARE(window->StatusText(1), QString());
        QCOMPARE(window->Tabs()->tabText(0), QStringLiteral("untitled.iss"));
        QVERIFY(!window->Action(QStringLiteral("actRunSetup"))->isEnabled());
    }

    // A section name that matches a page's caption opens that page; an empty name, or the English
    // word Files that matches none, falls back to the script page.
    void startsOnTheStartupSection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<TPageTag>("page");
        QTest::newRow("files") << QStringLiteral("文件和目录") << TPageTag::Files;
        QTest::newRow("empty") << QString() << TPageTag::Script;
        QTest::newRow("no such panel") << QStringLiteral("Files") << TPageTag::Script;
    }
    void startsOnTheStartupSection()
    {
        QFETCH(QString, section);
        QFETCH(TPageTag, page);
        WriteSettings("[Settings]\r\nstartup_section=" + section.toUtf8() + "\r\n");
        Write(QStringLiteral("start.iss"), "[Setup]\r\nAppName=x\r\n");
        auto window = Started({Path(QStringLiteral("start.iss"))});
        QVERIFY(window);
        QTRY_COMPARE(window->ShownPage(), page);
        QCOMPARE(window->Navigator()->Selected()->Info().Tag, page);
        // Line(1) is the second line of the document, zero-based.
        QCOMPARE(window->SelectedScript().Script().Line(1), QStringLiteral("AppName=x"));
        QVERIFY(!window->SelectedScript().Changed());
        // The title carries the full path of the script, not only its file name.
        QVERIFY(ShownTitle(*window).endsWith(Path(QStringLiteral("start.iss"))));
    }

    // The settings file has broken bytes, a section header without its bracket and a font size
    // that is no number; the script named does not exist and a stray argument follows. The window
    // must still start on the script page, without a file name and with a positive font size.
    void garbageSettingsGiveDefaults()
    {
        WriteSettings(QByteArrayLiteral("\xff\xfe\x00[\x01\x02=\n\n[Settings\nFontSize=abc\n"));
        auto window = Started({Path(QStringLiteral("missing.iss")), QStringLiteral("x")});
        QVERIFY(window);
        QCOMPARE(window->ShownPage(), TPageTag::Script);
        QVERIFY(window->SelectedScript().Filename().isEmpty());
        QVERIFY(window->Preferences().FontSize > 0);
    }

    // The mode switch is recognised in either case. Rows: success ends with status 0, a compile
    // error with 1, and a bridge that dies without a result with 3.
    void batchCompileEndsWithTheCompileStatus_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("transcript");
        QTest::addColumn<int>("status");
        QTest::newRow("/COMPILE, success")
            << QStringLiteral("/COMPILE")
            << QByteArray("VERSION\tInno Setup\t6.4.1\nCOMPILE\nSUCCESS\t\nRESULT\t0\n") << 0;
        QTest::newRow("/compile, error")
            << QStringLiteral("/compile")
            << QByteArray("VERSION\tInno Setup\t6.4.1\nCOMPILE\nERROR\t1\tbad\t\t3\nRESULT\t2\n")
            << 1;
        QTest::newRow("/compile, the bridge dies")
            << QStringLiteral("/compile")
            << QByteArray("VERSION\tInno Setup\t6.4.1\nCOMPILE\nDIE\n") << 3;
    }
    void batchCompileEndsWithTheCompileStatus()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, transcript);
        QFETCH(int, status);
        Write(QStringLiteral("batch.iss"), "[Setup]\r\nAppName=x\r\n");
        // Built on the stack and not shown: a batch run is driven by Start, not by show.
        TfrmMain window({Path(QStringLiteral("batch.iss")), mode});
        window.SetBridgeCommand(FakeBridge(transcript));
        // BatchFinished carries the final status as its first argument.
        QSignalSpy finished(&window, &TfrmMain::BatchFinished);
        // As the program does for a batch compile: the main window is never shown.
        QVERIFY(window.StartsHidden());
        window.Start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.at(0).at(0).toInt(), status);
        QVERIFY(!window.isVisible());
        // A window that was never shown has not been laid out and keeps a size of 0 x 0.
        QCOMPARE(window.size(), QSize(0, 0));
        QVERIFY(FDialogs.Questions.isEmpty());
        TIniFile forms;
        // forms.ini must load but hold no frmMain section: a hidden window's placement is not
        // stored.
        QVERIFY(forms.LoadIfPresent(ConfigDir() + QStringLiteral("forms.ini")));
        QVERIFY(!forms.HasSection(u"frmMain"));
    }

    // /compiletest compiles and then runs the setup named in SUCCESS; here that file does not
    // exist.
    void compileTestRunsTheReportedSetup()
    {
        Write(QStringLiteral("batch.iss"), "[Setup]\r\nAppName=x\r\n");
        TfrmMain window({Path(QStringLiteral("batch.iss")), QStringLiteral("/compiletest")});
        const QString missing = Path(QStringLiteral("Output/setup.exe"));
        window.SetBridgeCommand(FakeBridge("VERSION\tInno Setup\t6.4.1\nCOMPILE\nSUCCESS\t" +
                                           missing.toUtf8() + "\nRESULT\t0\n"));
        QSignalSpy finished(&window, &TfrmMain::BatchFinished);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        // The output name is taken from the SUCCESS record.
        QCOMPARE(window.OutputExeFilename(), missing);
        // No setup file there: the run setup command says so.
        QCOMPARE(FDialogs.Messages.size(), 1);
        QVERIFY(FDialogs.Messages[0].contains(missing));
        QVERIFY(FDialogs.Messages[0].startsWith(QStringLiteral("找不到下列安装文件...")));
    }

    // Types a section header, a line break and an entry, then checks the document, the status bar
    // and the editor against each other.
    void typingKeepsTheDocumentInStep()
    {
        auto window = Started({});
        QsciScintilla *editor = window->ScriptEditor();
        Type(editor, QStringLiteral("[Icons]"));
        QTest::keyClick(editor, Qt::Key_Return);
        const QString entry = QStringLiteral("Name: \"{group}\\x\"; Filename: \"{app}\\x.exe\"");
        Type(editor, entry);
        const TInnoScript &script = window->SelectedScript();
        QVERIFY(script.Changed());
        QCOMPARE(script.Script().Count(), 2);
        QCOMPARE(script.Script()[0], QStringLiteral("[Icons]"));
        QCOMPARE(window->StatusText(1), QStringLiteral("已修改"));
        // The entry is 42 characters long, so the caret after it stands in column 43: "2:   43".
        // QTRY waits in case the status bar updates later.
        QTRY_COMPARE(window->StatusText(0), QStringLiteral("2:   %1").arg(entry.size() + 1));
        QVERIFY(window->Action(QStringLiteral("actSave"))->isEnabled());
        // Switching pages keeps the text and the change mark.
        window->SelectPage(TPageTag::Icons);
        // The Icons page shows the document, not the editor, and the typed text and change mark
        // survive the switch.
        QCOMPARE(script.Script()[1], entry);
        QVERIFY(script.Changed());
        window->SelectPage(TPageTag::Script);
        QCOMPARE(editor->text(1), script.Script()[1]); // the last line: no line end
        // Undo is an edit like any other.
        editor->undo();
        // Undo goes through the same synchronisation as typing, so editor and document must still
        // agree line for line.
        QVERIFY(script.Script().Count() < 2);
        QVERIFY(TEditorLineSync::InStep(*editor, script.Script()));
    }

    void closingAnUntitledScriptAsksToSave()
    {
        // Untitled, so saving needs a file name from the save dialog.
        auto window = Started({});
        Type(window->ScriptEditor(), QStringLiteral("; note"));
        // Yes, then the save dialog is cancelled: nothing is replaced.
        FDialogs.Answers = {TUserDialogs::TAnswer::Yes};
        // No file name is queued, so the save dialog comes back empty: the close stops and the
        // typed text stays.
        window->Action(QStringLiteral("actCloseCurrent"))->trigger();
        QCOMPARE(FDialogs.Questions.size(), 1);
        QCOMPARE(FDialogs.Questions[0],
                 QStringLiteral("当前的脚本文件已被更改...\r\n\r\n\r\r您需要先保存此脚本吗？\r\n"));
        QCOMPARE(FDialogs.SaveDialogs, 1);
        QCOMPARE(window->SelectedScript().Script()[0], QStringLiteral("; note"));

        // Yes with a name chosen: saved there, then emptied.
        FDialogs.Answers = {TUserDialogs::TAnswer::Yes};
        // This time the save dialog returns saved.iss; the file gets the text with a final CRLF,
        // and the window is left with an empty, untitled script.
        FDialogs.FileNames = {Path(QStringLiteral("saved.iss"))};
        window->Action(QStringLiteral("actCloseCurrent"))->trigger();
        QFile saved(Path(QStringLiteral("saved.iss")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("; note\r\n"));
        QCOMPARE(window->SelectedScript().Script().Count(), 0);
        QVERIFY(window->SelectedScript().Filename().isEmpty());
    }

    // Two No answers are queued: closing the tab asks the same question twice, both naming
    // tab.iss, before the script is emptied to untitled.iss.
    void closingTheScriptTabAsksTwiceWhenAnsweredNo()
    {
        Write(QStringLiteral("tab.iss"), "[Setup]\r\n");
        auto window = Started({Path(QStringLiteral("tab.iss"))});
        Type(window->ScriptEditor(), QStringLiteral(";"));
        FDialogs.Answers = {TUserDialogs::TAnswer::No, TUserDialogs::TAnswer::No};
        // Emitted as the tab bar does for its close button.
        Q_EMIT window->Tabs()->tabCloseRequested(0);
        QTRY_COMPARE(FDialogs.Questions.size(), 2);
        QCOMPARE(FDialogs.Questions[0], FDialogs.Questions[1]);
        QVERIFY(FDialogs.Questions[0].contains(QStringLiteral("tab.iss")));
        QCOMPARE(window->SelectedScript().Script().Count(), 0);
        QCOMPARE(window->Tabs()->tabText(0), QStringLiteral("untitled.iss"));
        QVERIFY(window->ScriptEditor()->text().isEmpty());
    }

    // Save As onto other.iss, answering No to the overwrite question: the script keeps its own
    // name and other.iss its content.
    void saveAsOntoAnExistingFileAnsweredNo()
    {
        Write(QStringLiteral("mine.iss"), "[Setup]\r\n");
        Write(QStringLiteral("other.iss"), "other\r\n");
        auto window = Started({Path(QStringLiteral("mine.iss"))});
        FDialogs.FileNames = {Path(QStringLiteral("other.iss"))};
        FDialogs.Answers = {TUserDialogs::TAnswer::No};
        window->Action(QStringLiteral("actSaveAs"))->trigger();
        QVERIFY(FDialogs.Questions.value(0).startsWith(QStringLiteral("选定的文件名已存在...")));
        QCOMPARE(window->SelectedScript().Filename(), Path(QStringLiteral("mine.iss")));
        QFile other(Path(QStringLiteral("other.iss")));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("other\r\n"));
    }

    // keep.iss is a file, so nothing can be created under keep.iss/; the save fails with one
    // message and the name, the change mark and the Save command stay as they were.
    void aFailedSaveKeepsEverything()
    {
        Write(QStringLiteral("keep.iss"), "[Setup]\r\n");
        auto window = Started({Path(QStringLiteral("keep.iss"))});
        Type(window->ScriptEditor(), QStringLiteral(";x"));
        // A folder that is a file: no user, not even root, can write under it.
        FDialogs.FileNames = {Path(QStringLiteral("keep.iss/inside.iss"))};
        window->Action(QStringLiteral("actSaveAs"))->trigger();
        QCOMPARE(FDialogs.Messages.size(), 1);
        QCOMPARE(window->SelectedScript().Filename(), Path(QStringLiteral("keep.iss")));
        QVERIFY(window->SelectedScript().Changed());
        QVERIFY(window->Action(QStringLiteral("actSave"))->isEnabled());
    }

    // The cursor stands on the #include line, which actOpenIncludeFile opens in a second tab that
    // becomes current.
    void includeFilesOpenOnceAndAskBeforeClosing()
    {
        Write(QStringLiteral("inc.iss"), "; included\r\n");
        Write(QStringLiteral("main.iss"), "#include \"inc.iss\"\r\n[Setup]\r\n");
        auto window = Started({Path(QStringLiteral("main.iss"))});
        window->ScriptEditor()->setCursorPosition(0, 0);
        window->Action(QStringLiteral("actOpenIncludeFile"))->trigger();
        QCOMPARE(window->Tabs()->count(), 2);
        QCOMPARE(window->Tabs()->tabText(1), QStringLiteral("inc.iss"));
        QCOMPARE(window->Tabs()->currentIndex(), 1);
        QsciScintilla *include = window->ActiveSynEdit();
        QVERIFY(include != window->ScriptEditor());
        // It looks like the script's editor.
        QCOMPARE(include->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK),
                 window->ScriptEditor()->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK));
        // QScintilla's text(0) includes the line end.
        QCOMPARE(include->text(0), QStringLiteral("; included\r\n"));
        window->OpenIncludeFile(QLatin1Char('"') + Path(QStringLiteral("inc.iss")) +
                                QLatin1Char('"'));
        // The same file named by its absolute path is recognised as already open: no third tab.
        QCOMPARE(window->Tabs()->count(), 2);

        Type(include, QStringLiteral("x"));
        QTRY_VERIFY(window->Action(QStringLiteral("actSave"))->isEnabled());
        // Cancel then Yes are queued. The first close asks and Cancel keeps the tab; the second
        // close takes Yes, saves with the typed x in front and closes.
        FDialogs.Answers = {TUserDialogs::TAnswer::Cancel, TUserDialogs::TAnswer::Yes};
        Q_EMIT window->Tabs()->tabCloseRequested(1);
        QTRY_COMPARE(FDialogs.Questions.size(), 1);
        QCOMPARE(FDialogs.Questions[0],
                 QStringLiteral("您已经更改了 “") + Path(QStringLiteral("inc.iss")) +
                     QStringLiteral("” 文件...\r\n\r\n您需要保存这些更改吗？"));
        QCOMPARE(window->Tabs()->count(), 2);
        Q_EMIT window->Tabs()->tabCloseRequested(1);
        QTRY_COMPARE(window->Tabs()->count(), 1);
        QFile saved(Path(QStringLiteral("inc.iss")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("x; included\r\n"));

        // An include that cannot be found opens no tab and gives one message.
        window->OpenIncludeFile(QStringLiteral("\"nowhere.iss\""));
        QCOMPARE(window->Tabs()->count(), 1);
        QVERIFY(
            FDialogs.Messages.value(0).startsWith(QStringLiteral("无法打开 #includes 文件...")));
    }

    void anIncludeFileKeepsBytesOfNoCharacter()
    {
        // A byte that is no UTF-8 after a UTF-8 byte-order mark: it must come back as it was.
        Write(QStringLiteral("odd.iss"), "\xEF\xBB\xBF; a\xFF"
                                         "b\r\n; second\r\n");
        TInnoIncludeFile file;
        // SetFilename loads the file and reports success.
        QVERIFY(file.SetFilename(Path(QStringLiteral("odd.iss"))));
        file.SynEdit()->setCursorPosition(1, 0);
        file.SynEdit()->insert(QStringLiteral("x"));
        QVERIFY(file.Changed());
        QVERIFY(file.Save());
        QFile saved(Path(QStringLiteral("odd.iss")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The literal is split after \xFF because a hex escape takes every hex digit that follows
        // it, and b is one: "\xFFb" would be a single out-of-range escape.
        QCOMPARE(saved.readAll(), QByteArray("\xEF\xBB\xBF; a\xFF"
                                             "b\r\nx; second\r\n"));
    }

    // Two includes, the second through {#sourcepath} to a file that does not exist. The menu is
    // filled on aboutToShow: the script's own name, a separator, then one item per include, the
    // missing one disabled.
    void includeMenuListsTheIncludes()
    {
        Write(QStringLiteral("inc.iss"), "; included\r\n");
        Write(QStringLiteral("menu.iss"),
              "#include \"inc.iss\"\r\n#include \"{#sourcepath}\\gone.iss\"\r\n");
        auto window = Started({Path(QStringLiteral("menu.iss"))});
        Q_EMIT window->IncludeMenu()->aboutToShow();
        const QList<QAction *> items = window->IncludeMenu()->actions();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0]->text(), QStringLiteral("menu.iss"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QStringLiteral("inc.iss"));
        QVERIFY(items[2]->isEnabled());
        QVERIFY(!items[3]->isEnabled());
        // Triggering an include item opens it in a tab.
        items[2]->trigger();
        QCOMPARE(window->Tabs()->count(), 2);
    }

    // The include is opened, then rewritten behind the window's back.
    void outsideChangesAreOfferedForReload()
    {
        Write(QStringLiteral("inc.iss"), "; old\r\n");
        Write(QStringLiteral("outer.iss"), "#include \"inc.iss\"\r\n");
        auto window = Started({Path(QStringLiteral("outer.iss"))});
        window->OpenIncludeFile(QLatin1Char('"') + Path(QStringLiteral("inc.iss")) +
                                QLatin1Char('"'));
        QThread::msleep(20);
        Write(QStringLiteral("inc.iss"), "; new\r\n");
        // The modification time is moved 5 s ahead so it differs from the one seen at open, even
        // where file times are coarse.
        QFile(Path(QStringLiteral("inc.iss")))
            .setFileTime(QDateTime::currentDateTime().addSecs(5),
                         QFileDevice::FileModificationTime);
        FDialogs.Answers = {TUserDialogs::TAnswer::Yes};
        // The check finds the change and asks once; Yes reloads the include's editor with the new
        // text.
        window->CheckOutsideChanges();
        QCOMPARE(FDialogs.Questions.size(), 1);
        QCOMPARE(FDialogs.Questions[0],
                 QStringLiteral("“") + Path(QStringLiteral("inc.iss")) +
                     QStringLiteral("” 已被 Kestrin 之外的程序修改...\r\n\r\n"
                                    "您需要重新加载该文件吗？"));
        QCOMPARE(window->Includes()[0]->SynEdit()->text(0), QStringLiteral("; new\r\n"));
        // Answered: no second question until the file changes again.
        window->CheckOutsideChanges();
        // After the answer, a second check finds nothing new to ask about.
        QCOMPARE(FDialogs.Questions.size(), 1);
    }

    // Rows: LogFile is copied and LogFileAppend=0 becomes LogFileOverwrite=true; LogFileAppend=abc
    // alone gives LogFileOverwrite=false; a script that already has [Kestrin_Settings] is not
    // touched.
    void legacySettingsAreImportedOnce_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("settings");
        QTest::newRow("append 0")
            << QByteArray("[Setup]\r\n[_LegacyEditor]\r\nLogFile=build.log\r\nLogFileAppend=0\r\n")
            << QStringList{QStringLiteral("LogFile=build.log"),
                           QStringLiteral("LogFileOverwrite=true")};
        QTest::newRow("no values") << QByteArray("[_LegacyEditor]\r\nLogFileAppend=abc\r\n")
                                   << QStringList{QStringLiteral("LogFileOverwrite=false")};
        QTest::newRow("already there")
            << QByteArray("[_LegacyEditor]\r\nLogFile=a\r\n[Kestrin_Settings]\r\nLogFile=b\r\n")
            << QStringList();
    }
    void legacySettingsAreImportedOnce()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, settings);
        Write(QStringLiteral("legacy.iss"), script);
        auto window = Started({Path(QStringLiteral("legacy.iss"))});
        TInnoScript &document = window->SelectedScript();
        // An empty expectation means no import: no message and an unchanged document.
        if (settings.isEmpty()) {
            QVERIFY(FDialogs.Messages.isEmpty());
            QVERIFY(!document.Changed());
            return;
        }
        TNumberedLines lines;
        document.SectionStrings(u"[Kestrin_Settings]", lines);
        QStringList texts;
        for (const TNumberedLine &line : lines) {
            if (!line.Text.isEmpty())
                texts.append(line.Text);
        }
        QCOMPARE(texts, settings);
        QCOMPARE(
            FDialogs.Messages,
            QStringList{QStringLiteral("导入 [_LegacyEditor] 设置到 [Kestrin_Settings] 脚本区段")});
        // The import is an edit: the document is marked changed and the editor shows the new keys.
        QVERIFY(document.Changed());
        QVERIFY(window->ScriptEditor()->text().contains(QStringLiteral("LogFileOverwrite")));
    }

    // open_last_project is on but the last script is gone, so the window starts untitled while the
    // recent menu still lists it.
    void recentScriptThatIsGone()
    {
        WriteSettings("[Settings]\r\nopen_last_project=1\r\nrecent_files=\"" +
                      Path(QStringLiteral("gone.iss")).toUtf8() + "\"\r\n");
        auto window = Started({});
        QVERIFY(window->SelectedScript().Filename().isEmpty());
        QCOMPARE(window->RecentMenu()->actions().size(), 1);
        window->RecentMenu()->actions().constFirst()->trigger();
        QCOMPARE(FDialogs.Messages.size(), 1);
        QCOMPARE(FDialogs.Messages[0], QStringLiteral("无法加载项目...\r\n\r\n") +
                                           Path(QStringLiteral("gone.iss")) +
                                           QStringLiteral("\r\n\r\n文件未找到。"));
        // Triggering the entry reports the missing file, and the entry stays in the recent list.
        QCOMPARE(window->Preferences().RecentFiles.size(), 1);
    }

    // A wheel delta of 120 is one notch and moves the size by one point. Rows: 20 is the top and
    // stays 20 going up, 6 is the bottom and stays 6 going down, 10 moves to 11 or 9.
    void ctrlWheelZoomStaysInRange_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        QTest::newRow("up at 20") << 20 << 120 << 20;
        QTest::newRow("down at 6") << 6 << -120 << 6;
        QTest::newRow("up at 10") << 10 << 120 << 11;
        QTest::newRow("down at 10") << 10 << -120 << 9;
    }
    void ctrlWheelZoomStaysInRange()
    {
        QFETCH(int, size);
        QFETCH(int, delta);
        QFETCH(int, expected);
        WriteSettings("[Settings]\r\nfont_size=" + QByteArray::number(size) + "\r\n");
        auto window = Started({});
        QWidget *viewport = window->ScriptEditor()->viewport();
        // A vertical wheel turn of delta with Ctrl held, over the editor's viewport.
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &wheel);
        // The new size is written to settings.ini at once, not only kept in memory.
        QCOMPARE(window->Preferences().FontSize, expected);
        TIniFile settings;
        QVERIFY(settings.Load(ConfigDir() + QStringLiteral("settings.ini")));
        QCOMPARE(settings.ReadInteger(u"Settings", u"font_size", 0), expected);
    }

    // forms.ini places the window far off screen and far larger than any screen, with an oversized
    // navigator width.
    void absurdPlacementIsPulledOntoTheScreen()
    {
        QDir().mkpath(ConfigDir());
        QFile forms(ConfigDir() + QStringLiteral("forms.ini"));
        QVERIFY(forms.open(QIODevice::WriteOnly));
        forms.write("[frmMain]\r\nLeft=-90000\r\nTop=70000\r\nWidth=100000\r\nHeight=90000\r\n"
                    "NavigatorWidth=999999\r\n");
        forms.close();
        auto window = Started({});
        const QRect screen = window->screen()->availableGeometry();
        QVERIFY(screen.contains(window->geometry().topLeft()));
        // No larger than the screen, unless the window cannot be made that small.
        QVERIFY(window->width() <= std::max(screen.width(), window->minimumSizeHint().width()));
        // The window's top-left must lie on the available screen area, and its size must fit that
        // area unless its minimum size is larger.
        QVERIFY(window->height() <= std::max(screen.height(), window->minimumSizeHint().height()));
    }

    // 400 lines, with the registry page shown before the jump.
    void gotoScriptPositionShowsTheLine()
    {
        QByteArray text;
        for (int i = 1; i <= 400; ++i)
            text += "; line " + QByteArray::number(i) + "\r\n";
        Write(QStringLiteral("long.iss"), text);
        auto window = Started({Path(QStringLiteral("long.iss"))});
        window->SelectPage(TPageTag::Registry);
        window->GotoScriptPosition(30, 4);
        QCOMPARE(window->ShownPage(), TPageTag::Script);
        int line = 0;
        int column = 0;
        window->ScriptEditor()->getCursorPosition(&line, &column);
        QCOMPARE(line, 29);
        QCOMPARE(column, 3);
        QCOMPARE(window->ScriptEditor()->firstVisibleLine(), 24);
    }

    // A script opened after another starts at its own top, whatever the last one showed.
    void anOpenedScriptShowsItsTop()
    {
        QByteArray longText;
        for (int i = 1; i <= 2000; ++i)
            longText += "; line " + QByteArray::number(i) + "\r\n";
        Write(QStringLiteral("long.iss"), longText);
        Write(QStringLiteral("short.iss"), "[Setup]\r\nAppName=short\r\n");
        auto window = Started({Path(QStringLiteral("long.iss"))});
        window->GotoScriptPosition(1500, 3);
        QVERIFY(window->ScriptEditor()->firstVisibleLine() > 1000);
        window->OpenRecentScript(Path(QStringLiteral("short.iss")));
        int line = -1;
        int column = -1;
        window->ScriptEditor()->getCursorPosition(&line, &column);
        QCOMPARE(line, 0);
        QCOMPARE(column, 0);
        QCOMPARE(window->ScriptEditor()->firstVisibleLine(), 0);
        // Caret, scroll and status all start over at the top of the new script.
        QCOMPARE(window->StatusText(0), QStringLiteral("1:   1"));
    }

    // Every editor is coloured by a lexer of its own: an include file's editor must not take
    // the script's.
    void everyEditorKeepsItsColours()
    {
        // The include editor stays open while the main script is replaced by other.iss, and both
        // editors are then coloured.
        Write(QStringLiteral("x.iss"), "[Files]\r\nSource: \"a.txt\"; DestDir: \"{app}\"\r\n");
        Write(QStringLiteral("main.iss"), "[Setup]\r\nAppName=main\r\n#include \"x.iss\"\r\n");
        Write(QStringLiteral("other.iss"), "[Setup]\r\nAppName=other\r\n");
        auto window = Started({Path(QStringLiteral("main.iss"))});
        window->OpenIncludeFile(QStringLiteral("\"x.iss\""));
        QCOMPARE(window->Tabs()->count(), 2);
        QsciScintilla *include = window->Includes()[0]->SynEdit();
        window->OpenScript(Path(QStringLiteral("other.iss")));
        QsciScintilla *script = window->ScriptEditor();
        // SCI_COLOURISE with 0, -1 styles the whole text now, so the style checks below do not
        // depend on what was painted.
        script->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        include->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        // The section header and the key are styled, and not alike.
        QVERIFY(StyleAt(script, 0, 1) != 0);
        QVERIFY(StyleAt(script, 1, 1) != 0);
        QVERIFY(StyleAt(script, 0, 1) != StyleAt(script, 1, 1));
        QVERIFY(StyleAt(include, 0, 1) != 0);
        // The include's [Files] header gets the same header style as the script's [Setup].
        QCOMPARE(StyleAt(include, 0, 1), StyleAt(script, 0, 1));
    }

    // Changed means different from what is on disk, shown where users look, and saving writes
    // what changed and nothing else.
    void changedIsTrueAndShown()
    {
        // Typing marks the script changed in the status bar, the title and the tab; undoing
        // everything clears all three.
        Write(QStringLiteral("x.iss"), "; include\r\n");
        Write(QStringLiteral("main.iss"), "[Setup]\r\n#include \"x.iss\"\r\n");
        auto window = Started({Path(QStringLiteral("main.iss"))});
        QsciScintilla *editor = window->ScriptEditor();
        QVERIFY(ShownTitle(*window).endsWith(QStringLiteral("main.iss")));
        editor->setCursorPosition(0, 0);
        Type(editor, QStringLiteral("; typed"));
        QVERIFY(window->SelectedScript().Changed());
        QCOMPARE(window->StatusText(1), QStringLiteral("已修改"));
        QVERIFY(ShownTitle(*window).endsWith(QStringLiteral("main.iss*")));
        QCOMPARE(window->Tabs()->tabText(0), QStringLiteral("main.iss*"));
        while (editor->isUndoAvailable())
            editor->undo();
        QVERIFY(!window->SelectedScript().Changed());
        QCOMPARE(window->StatusText(1), QString());
        QVERIFY(ShownTitle(*window).endsWith(QStringLiteral("main.iss")));
        QCOMPARE(window->Tabs()->tabText(0), QStringLiteral("main.iss"));
        // With nothing changed, CheckSaveChanges goes on without asking.
        QVERIFY(window->CheckSaveChanges());
        QVERIFY2(FDialogs.Questions.isEmpty(), "nothing to save, nothing asked");

        // An include file saved as its tab closes: only it is written, and only once.
        window->OpenIncludeFile(QStringLiteral("\"x.iss\""));
        QsciScintilla *include = window->Includes()[0]->SynEdit();
        include->setCursorPosition(1, 0);
        Type(include, QStringLiteral("; more"));
        QCOMPARE(window->Tabs()->tabText(1), QStringLiteral("x.iss*"));
        // Typing into the include marks only its tab; the script stays unchanged.
        QVERIFY2(!window->SelectedScript().Changed(), "typed into the include file only");
        FDialogs.Answers = {TUserDialogs::TAnswer::Yes};
        emit window->Tabs()->tabCloseRequested(1);
        QTRY_COMPARE(window->Tabs()->count(), 1);
        QVERIFY(!window->SelectedScript().Changed());
        QFile saved(Path(QStringLiteral("x.iss")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("; include\r\n; more\r\n"));
        // The time written by the save on close, kept to compare with after the next save.
        const QDateTime written = QFileInfo(Path(QStringLiteral("x.iss"))).lastModified();

        // A save of the script leaves an include file that did not change as it is.
        window->OpenIncludeFile(QStringLiteral("\"x.iss\""));
        // The pause makes a rewrite of x.iss give a different modification time.
        QThread::msleep(20);
        Type(editor, QStringLiteral(";"));
        window->Save();
        // Saving the script does not rewrite the unchanged include.
        QCOMPARE(QFileInfo(Path(QStringLiteral("x.iss"))).lastModified(), written);
        QVERIFY(!window->SelectedScript().Changed());
        editor->undo();
        // Undoing after the save makes the script differ from the file, so the saved text held the
        // typed character.
        QVERIFY2(window->SelectedScript().Changed(), "the saved text had the typed character");
    }

    // A script named on the command line that does not exist is reported once, and the window
    // carries on untitled.
    void aMissingScriptOnTheCommandLineIsSaid()
    {
        const QString missing = Path(QStringLiteral("no-such.iss"));
        auto window = Started({missing});
        QTRY_COMPARE(FDialogs.Messages.size(), 1);
        QCOMPARE(FDialogs.Messages[0], QStringLiteral("无法加载项目...\r\n\r\n") + missing +
                                           QStringLiteral("\r\n\r\n文件未找到。"));
        QVERIFY(window->SelectedScript().Filename().isEmpty());
        QVERIFY(ShownTitle(*window).endsWith(QStringLiteral(" - untitled.iss")));
        // The program name appears once in the title.
        QCOMPARE(ShownTitle(*window).count(QStringLiteral("Kestrin")), 1);
    }

    // A Ctrl key types nothing: a command of ours runs (Ctrl+0 resets the zoom), or nothing does.
    void ctrlKeysTypeNothing_data()
    {
        // Rows start from size 11: Ctrl+1 and Ctrl+9 leave it, Ctrl+Shift+= gives 12, Ctrl+- gives
        // 10 and Ctrl+0 resets to 9.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("fontSize");
        QTest::newRow("Ctrl+0 resets the zoom") << int(Qt::Key_0) << int(Qt::ControlModifier) << 9;
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << 11;
        QTest::newRow("Ctrl+9") << int(Qt::Key_9) << int(Qt::ControlModifier) << 11;
        QTest::newRow("Ctrl+Shift+= zooms in")
            << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::ShiftModifier) << 12;
        QTest::newRow("Ctrl+- zooms out") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << 10;
    }
    void ctrlKeysTypeNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, fontSize);
        auto window = Started({});
        // Shortcuts reach only an active window.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // These three calls leave the font at 11, the size each row starts from.
        window->Zoom(0);
        window->Zoom(1);
        window->Zoom(1);
        QsciScintilla *editor = window->ScriptEditor();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // No row types a character or changes the document.
        QCOMPARE(editor->text(), QString());
        QVERIFY(!window->SelectedScript().Changed());
        QCOMPARE(window->Preferences().FontSize, fontSize);
    }

    // The Edit menu is found by its caption; each of the three search actions must be in it and
    // have a shortcut.
    void editMenuHoldsTheSearchCommands()
    {
        auto window = Started({});
        QMenu *edit = nullptr;
        for (QAction *menu : window->menuBar()->actions()) {
            if (menu->text() == QStringLiteral("编辑(&E)"))
                edit = menu->menu();
        }
        QVERIFY(edit);
        for (const char *name : {"actScriptFind", "actScriptReplace", "actScriptFindNext"}) {
            QAction *action = window->Action(QLatin1StringView(name));
            QVERIFY(edit->actions().contains(action));
            QVERIFY(!action->shortcut().isEmpty());
        }
    }

    // What the user left is what the next start shows, however often it starts.
    void splittersComeBackAsTheyWereLeft()
    {
        // Three starts in a row. The first sets the splitter's first pane to 157; each later start
        // must bring back what the one before left, read from the splitter's actual sizes.
        int height = 157;
        for (int start = 0; start < 3; ++start) {
            auto window = Started({});
            QTRY_VERIFY(window->SectionList()->height() > 0);
            // The section list sits directly in the splitter whose sizes are stored.
            auto *sides = qobject_cast<QSplitter *>(window->SectionList()->parentWidget());
            QVERIFY(sides);
            if (start == 0)
                sides->setSizes({height, sides->height() - height});
            else
                QTRY_COMPARE(sides->sizes().value(0), height);
            height = sides->sizes().value(0);
            // Each window is closed before the next one starts.
            window->close();
        }
    }

    // Qt's own buttons speak the interface's language.
    void qtsOwnTextsAreChinese()
    {
        // After SetUpApplication, Qt's standard message box buttons carry Chinese texts.
        SetUpApplication();
        QMessageBox box(QMessageBox::Question, QStringLiteral("Kestrin"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    }

    // A script in another code page than the default reads right once the user names it, the
    // status bar says which, and saving keeps it byte for byte.
    void reopenInAnotherCodePage_data()
    {
        // The same three lines in two code pages, with the word each should read as.
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("word");
        QTest::newRow("GBK") << QStringLiteral("GBK")
                             << QByteArray(
                                    "; \xD6\xD0\xCE\xC4\r\n[Setup]\r\nAppName=\xD6\xD0\xCE\xC4\r\n")
                             << QStringLiteral("中文");
        QTest::newRow("windows-1251")
            << QStringLiteral("windows-1251")
            << QByteArray(
                   "; \xCF\xF0\xE8\xE2\xE5\xF2\r\n[Setup]\r\nAppName=\xCF\xF0\xE8\xE2\xE5\xF2\r\n")
            << QStringLiteral("Привет");
    }
    void reopenInAnotherCodePage()
    {
        QFETCH(QString, codec);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, word);
        Write(QStringLiteral("coded.iss"), bytes);
        auto window = Started({Path(QStringLiteral("coded.iss"))});
        // Read by the default rule, the first line does not show the word.
        QVERIFY(!window->SelectedScript().Script()[0].contains(word));
        const QMenu *reopen = nullptr;
        // The reopen submenu sits in the first menu of the menu bar and is found by its caption;
        // the codec item inside it by its name.
        for (QAction *menu : window->menuBar()->actions().first()->menu()->actions()) {
            if (menu->text() == QStringLiteral("以其他编码重新打开"))
                reopen = menu->menu();
        }
        QVERIFY(reopen);
        QAction *choice = nullptr;
        for (QAction *item : reopen->actions()) {
            if (item->text() == codec)
                choice = item;
        }
        QVERIFY(choice);
        choice->trigger();
        QCOMPARE(window->SelectedScript().Script()[0], QStringLiteral("; ") + word);
        QVERIFY(window->ScriptEditor()->text().contains(word));
        // Status field 3 names the code page in use.
        QCOMPARE(window->StatusText(3), codec);
        QVERIFY(!window->SelectedScript().Changed());

        // Saving writes the text back in the chosen code page, identical to the original bytes.
        window->Save();
        QFile saved(Path(QStringLiteral("coded.iss")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), bytes);
        // Another script is read by the default rule again.
        Write(QStringLiteral("plain.iss"), "[Setup]\r\n");
        window->OpenScript(Path(QStringLiteral("plain.iss")));
        // Opening another script drops the chosen code page.
        QVERIFY(!window->SelectedScript().CodePageChosen());
    }

    // Saving writes a line break after every line, the last one too, as the README says.
    void savingEndsEveryLineWithCrLf()
    {
        // LF line ends and no end after the last line; the ; is typed at the caret's start
        // position.
        Write(QStringLiteral("lf.iss"), "[Setup]\nAppName=x");
        auto window = Started({Path(QStringLiteral("lf.iss"))});
        Type(window->ScriptEditor(), QStringLiteral(";"));
        window->Save();
        QFile saved(Path(QStringLiteral("lf.iss")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Each line, the last one too, comes back with CRLF.
        QCOMPARE(saved.readAll(), QByteArray(";[Setup]\r\nAppName=x\r\n"));
    }
};

// QTEST_MAIN builds the application object and runs the private slots in order; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TfrmMainTest)
#include "TfrmMainTest.moc"
