/*
 * Exercises the [Files] entry editor and the [Dirs] entry editor against one fixed script. Each
 * test resets the shared script to Fixture, takes section entries linked to their lines, opens an
 * editor on them, changes widgets, presses OK or Cancel, then compares the script's lines or the
 * entry's text. TTestMain supplies the script and the check functions, and TRecordingDialogs
 * records validation messages. Both are installed for the whole class in initTestCase and removed
 * in cleanupTestCase. Modal entry points are driven by zero-delay timers that act on the active
 * modal widget.
 */
#include "editors/TfrmFileEdit.h"
#include "editors/EditorTestSupport.h"
#include "editors/FilesDestinations.h"
#include "editors/TfrmDirectoryEdit.h"

#include "environment/TInnoPreferences.h"
#include "model/SectionLists.h"
#include "model/TInnoScript.h"
#include "widgets/TMainRequests.h"
#include "widgets/TQvLookupCombo.h"
#include "widgets/TUserDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Files entries 1 and 2 share Source b.dll but differ in DestDir, flags and languages, which the
// several-entries rows rely on. The text ends in '\n', so splitting it leaves a final empty
// string.
const QString Fixture = uR"([Setup]
AppName=Test

[Languages]
Name: en; MessagesFile: compiler:Default.isl
Name: de; MessagesFile: compiler:Languages\German.isl

[Components]
Name: main; Description: Main
Name: help; Description: Help

[Tasks]
Name: desktop; Description: Icon

[Dirs]
Name: {app}\data; Flags: deleteafterinstall
Name: {app}\logs; Flags: unsetntfscompression; Permissions: users-modify

[Files]
Source: a.exe; DestDir: {app}; Flags: ignoreversion; Languages: en
Source: b.dll; DestDir: {sys}; Languages: en de; MinVersion: 4.1
Source: b.dll; DestDir: {app}\bin; Flags: ignoreversion restartreplace; Languages: en
)"_s;

} // namespace

class TfrmFileEditTest : public QObject
{
    Q_OBJECT

private:
    // Kept as members because they are installed as the global requests and dialogs for the whole
    // class. FMain owns the script that every test edits.
    TTestMain FMain;
    TRecordingDialogs FDialogs;

    TInnoScript &Script() { return FMain.Script(); }

    // The fixture's [Files] entries with the given indexes, linked to their lines.
    QList<TInnoSectionListItem *> Files(std::initializer_list<int> AIndexes)
    {
        // Refresh rebuilds the list from the current lines, since init and some tests replace the
        // text. ItemAt counts [Files] entries, not lines.
        Script().ScriptFiles().Refresh();
        QList<TInnoSectionListItem *> list;
        for (int index : AIndexes)
            list.append(Script().ScriptFiles().ItemAt(index));
        return list;
    }

    // Same as Files, for the [Dirs] section.
    QList<TInnoSectionListItem *> Dirs(std::initializer_list<int> AIndexes)
    {
        Script().ScriptDirs().Refresh();
        QList<TInnoSectionListItem *> list;
        for (int index : AIndexes)
            list.append(Script().ScriptDirs().ItemAt(index));
        return list;
    }

    // The document's lines with the line of each [Files] entry replaced as given.
    QStringList Expected(const QList<std::pair<int, QString>> &AFiles)
    {
        // removeLast drops the empty string after the final '\n'. Index 0 then maps to the line
        // right after "[Files]".
        QStringList lines = Fixture.split(u'\n');
        lines.removeLast();
        const qsizetype first = lines.indexOf(u"[Files]"_s) + 1;
        for (const auto &[index, text] : AFiles)
            lines[first + index] = text;
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Editors reach the script, check functions and message boxes through these globals, so
        // they must be set before any editor is built.
        SetMainRequests(&FMain);
        SetUserDialogs(&FDialogs);
    }

    void cleanupTestCase()
    {
        SetUserDialogs(nullptr);
        SetMainRequests(nullptr);
    }

    // Each test starts from the fixture with the changed flag and the messages cleared, so
    // Changed() and Messages reflect only that test.
    void init()
    {
        Script().New();
        Script().Script().SetText(Fixture);
        Script().SetChanged(false);
        FDialogs.Messages.clear();
    }

    // Entry 1 stores MinVersion 4.1. Its Windows part shows 4.1 and its NT part is empty, so
    // typing 5.0 saves "4.1,5.0". The rewritten line keeps its order and ends with "; ".
    void oneEntryShowsItsValuesAndAnEmptiedFieldRemovesItsParameter()
    {
        QList<TInnoSectionListItem *> list = Files({1});
        TfrmFileEdit editor(list);
        editor.show();
        QCOMPARE(editor.SourceField()->text(), u"b.dll"_s);
        QCOMPARE(editor.DestDirField()->Text(), u"{sys}"_s);
        QCOMPARE(editor.MinWindows()->text(), u"4.1"_s);
        QCOMPARE(editor.MinWindowsNT()->text(), QString());
        // Items come from TTestMain::CheckFunctions.
        QCOMPARE(editor.CheckField()->Items(), QStringList{u"IsAdmin"_s});
        QCOMPARE(editor.PageControl()->tabText(0), u"文件详情"_s);
        editor.DestDirField()->SetText(u"{win}"_s);
        editor.MinWindowsNT()->setText(u"5.0"_s);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(
            Lines(Script()),
            Expected(
                {{1,
                  u"Source: b.dll; DestDir: {win}; Languages: en de; MinVersion: 4.1,5.0; "_s}}));
        QVERIFY(Script().Changed());
    }

    // Several entries: what they share is shown, what differs is empty or mixed, and only
    // what the user changes reaches the lines.
    void severalEntries_data()
    {
        // Each row carries a lambda that applies one change before OK. Expected({}) means the
        // lines must stay as they were.
        QTest::addColumn<std::function<void(TfrmFileEdit &)>>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing changed")
            << std::function<void(TfrmFileEdit &)>([](TfrmFileEdit &) {}) << Expected({});
        QTest::newRow("DestDir for all")
            << std::function<void(TfrmFileEdit &)>(
                   [](TfrmFileEdit &AEditor) { AEditor.DestDirField()->SetText(u"{tmp}"_s); })
            << Expected(
                   {{1, u"Source: b.dll; DestDir: {tmp}; Languages: en de; MinVersion: 4.1; "_s},
                    {2,
                     u"Source: b.dll; DestDir: {tmp}; Flags: ignoreversion restartreplace; Languages: en; "_s}});
        // The mixed box becomes checked for both entries. Entry 1 gains "Flags: IgnoreVersion" at
        // its end, and entry 2, which already had the flag, is left as is.
        QTest::newRow("mixed flag checked")
            << std::function<void(TfrmFileEdit &)>(
                   [](TfrmFileEdit &AEditor) { AEditor.Box(u"cbIgnoreVersion"_s)->click(); })
            << Expected(
                   {{1,
                     u"Source: b.dll; DestDir: {sys}; Languages: en de; MinVersion: 4.1; Flags: IgnoreVersion; "_s}});
        // Two clicks leave the box unchecked, which removes the flag only from entry 2, where it
        // was set.
        QTest::newRow("mixed flag unchecked")
            << std::function<void(TfrmFileEdit &)>([](TfrmFileEdit &AEditor) {
                   AEditor.Box(u"cbIgnoreVersion"_s)->click();
                   AEditor.Box(u"cbIgnoreVersion"_s)->click();
               })
            << Expected(
                   {{2,
                     u"Source: b.dll; DestDir: {app}\\bin; Flags: restartreplace; Languages: en; "_s}});
        // A differing field that is typed into and then emptied is back to "no change", so each
        // entry keeps its own DestDir.
        QTest::newRow("emptied differing field keeps each value")
            << std::function<void(TfrmFileEdit &)>([](TfrmFileEdit &AEditor) {
                   AEditor.DestDirField()->SetText(u"x"_s);
                   AEditor.DestDirField()->SetText(QString());
               })
            << Expected({});
        // Source was common to both, so clearing it removes the parameter from both lines.
        QTest::newRow("emptied common field removes it")
            << std::function<void(TfrmFileEdit &)>(
                   [](TfrmFileEdit &AEditor) { AEditor.SourceField()->clear(); })
            << Expected(
                   {{1, u"DestDir: {sys}; Languages: en de; MinVersion: 4.1; "_s},
                    {2,
                     u"DestDir: {app}\\bin; Flags: ignoreversion restartreplace; Languages: en; "_s}});
        // German goes from mixed to checked and is added only to entry 2, which lacked it.
        QTest::newRow("mixed language checked")
            << std::function<void(TfrmFileEdit &)>(
                   [](TfrmFileEdit &AEditor) { AEditor.LanguageBoxes()[1]->click(); })
            << Expected(
                   {{2,
                     u"Source: b.dll; DestDir: {app}\\bin; Flags: ignoreversion restartreplace; Languages: en de; "_s}});
    }

    void severalEntries()
    {
        QFETCH(std::function<void(TfrmFileEdit &)>, change);
        QFETCH(QStringList, expected);
        QList<TInnoSectionListItem *> list = Files({1, 2});
        TfrmFileEdit editor(list);
        editor.show();
        // Shared values are shown and differing ones are empty. Differing flags and languages
        // start partially checked.
        QCOMPARE(editor.SourceField()->text(), u"b.dll"_s);
        QCOMPARE(editor.DestDirField()->Text(), QString());
        QCOMPARE(editor.Box(u"cbIgnoreVersion"_s)->checkState(), Qt::PartiallyChecked);
        QCOMPARE(editor.Box(u"cbReplaceOnRestart"_s)->checkState(), Qt::PartiallyChecked);
        QCOMPARE(editor.LanguageBoxes()[0]->checkState(), Qt::Checked);
        QCOMPARE(editor.LanguageBoxes()[1]->checkState(), Qt::PartiallyChecked);
        change(editor);
        editor.OkButton()->click();
        QCOMPARE(Lines(Script()), expected);
    }

    // A fixed flag box leaves the mixed state for good and then alternates checked and unchecked.
    // The flag summary is empty when the box is unchecked.
    void mixedFlagBoxNeverComesBackToMixed()
    {
        QList<TInnoSectionListItem *> list = Files({1, 2});
        TfrmFileEdit editor(list);
        editor.show();
        QCheckBox *box = editor.Box(u"cbIgnoreVersion"_s);
        QList<Qt::CheckState> states;
        for (int i = 0; i < 4; ++i) {
            box->click();
            states.append(box->checkState());
        }
        QCOMPARE(states,
                 (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
        QCOMPARE(editor.SelectedFlags()->text(), QString());
        box->click();
        QCOMPARE(editor.SelectedFlags()->text(), u"IgnoreVersion"_s);
        // Generated boxes may come back to mixed.
        QCheckBox *german = editor.LanguageBoxes()[1];
        // Three clicks on a generated language box bring it back to partial.
        for (int i = 0; i < 3; ++i)
            german->click();
        QCOMPARE(german->checkState(), Qt::PartiallyChecked);
    }

    // stored is "windows,nt". A "0" part shows as empty, and an empty NT part is saved as "0" when
    // Windows is set. Blanks are trimmed, and an untouched value keeps its one-part form.
    void windowsVersions_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("nt");
        QTest::addColumn<QString>("typedWindows");
        QTest::addColumn<QString>("typedNT");
        QTest::addColumn<QString>("saved");
        QTest::newRow("both") << u"4.0,5.0"_s << u"4.0"_s << u"5.0"_s << u"4.0"_s << u"5.0"_s
                              << u"4.0,5.0"_s;
        QTest::newRow("zero is empty")
            << u"0,5.0"_s << QString() << u"5.0"_s << QString() << u"5.0"_s << u"0,5.0"_s;
        QTest::newRow("both emptied")
            << u"4.0,5.0"_s << u"4.0"_s << u"5.0"_s << QString() << QString() << QString();
        QTest::newRow("NT left empty")
            << QString() << QString() << QString() << u"4.1"_s << QString() << u"4.1,0"_s;
        QTest::newRow("blanks trimmed")
            << QString() << QString() << QString() << u" 4.1 "_s << u" "_s << u"4.1,0"_s;
        QTest::newRow("untouched keeps its form")
            << u"4.1"_s << u"4.1"_s << QString() << u"4.1"_s << QString() << u"4.1"_s;
    }

    void windowsVersions()
    {
        QFETCH(QString, stored);
        QFETCH(QString, windows);
        QFETCH(QString, nt);
        QFETCH(QString, typedWindows);
        QFETCH(QString, typedNT);
        QFETCH(QString, saved);
        QList<TInnoSectionListItem *> list = Files({0});
        // Set before the editor opens, so the editor reads it when loading.
        list[0]->SetValue(u"MinVersion", stored);
        TfrmFileEdit editor(list);
        editor.show();
        QCOMPARE(editor.MinWindows()->text(), windows);
        QCOMPARE(editor.MinWindowsNT()->text(), nt);
        // Set only when different, so the "untouched" row leaves both fields exactly as loaded.
        if (editor.MinWindows()->text() != typedWindows)
            editor.MinWindows()->setText(typedWindows);
        if (editor.MinWindowsNT()->text() != typedNT)
            editor.MinWindowsNT()->setText(typedNT);
        editor.OkButton()->click();
        QCOMPARE(list[0]->GetValue(u"MinVersion"), saved);
    }

    // The menu opened from the OnlyBelowWindowsNT button must fill that field. The first action of
    // the Windows XP submenu gives 5.1.2600 there, and MinWindowsNT stays empty.
    void versionMenuFillsTheFieldOfItsButton()
    {
        QList<TInnoSectionListItem *> list = Files({0});
        TfrmFileEdit editor(list);
        editor.show();
        auto *button = editor.findChild<QToolButton *>(u"cbOnlyBelowWindowsNTButton"_s);
        QVERIFY(button);
        button->click();
        QMenu *xp = nullptr;
        for (QAction *action : editor.WindowsNTVersionMenu()->actions()) {
            if (action->menu() && action->text() == u"Windows XP")
                xp = action->menu();
        }
        QVERIFY(xp);
        // Hidden before triggering, so no popup is left open while the rest of the test runs.
        editor.WindowsNTVersionMenu()->hide();
        xp->actions().constFirst()->trigger();
        QCOMPARE(editor.OnlyBelowWindowsNT()->text(), u"5.1.2600"_s);
        QCOMPARE(editor.MinWindowsNT()->text(), QString());
    }

    // A new entry: its line holds only what was filled, in the order the editor writes.
    void addingWritesParametersInOrder()
    {
        // An empty list means a new entry. The written parameters follow the editor's order, not
        // the click order, and the Source is quoted because it has spaces.
        QList<TInnoSectionListItem *> list;
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmFileEdit *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            editor->LanguageBoxes()[1]->click();
            editor->SourceField()->setText(u"C:\\My Files\\x.txt"_s);
            editor->DestDirField()->SetText(u"{app}"_s);
            editor->Box(u"cbSortByExtension"_s)->click();
            editor->Box(u"cbIgnoreVersion"_s)->click();
            editor->TasksField()->setText(u"desktop"_s);
            editor->OkButton()->click();
        });
        // EditFileEntries returns 1 here and adds the new entry to the list without writing it
        // into the script. The script stays unchanged and unflagged.
        QCOMPARE(EditFileEntries(list), 1);
        QCOMPARE(list.size(), 1);
        // The test owns the new entry, so it is deleted when the test ends.
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        QCOMPARE(
            entry->AsText(),
            u"Source: \"C:\\My Files\\x.txt\"; DestDir: {app}; Flags: IgnoreVersion sortfilesbyextension; Tasks: desktop; Languages: de; "_s);
        QCOMPARE(Lines(Script()), Expected({}));
        QVERIFY(!Script().Changed());
    }

    // For one new entry, OK with an empty Source shows a message and keeps the dialog open.
    // Blank-only DestDir fails the same way, and the entry stays empty. With several entries
    // nothing is required.
    void validationKeepsTheDialogOpen()
    {
        QList<TInnoSectionListItem *> list;
        TfrmFileEdit editor(list);
        // Building the editor with an empty list appends a new entry, which the test takes
        // ownership of.
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        editor.show();
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages, QStringList{u"Please enter a \"source\" value"_s});
        QVERIFY(editor.isVisible());
        editor.SourceField()->setText(u"  a  "_s);
        editor.DestDirField()->SetText(u"   "_s);
        editor.OkButton()->click();
        QCOMPARE(FDialogs.Messages.constLast(), u"Please enter a \"Dest Dir\" value"_s);
        QVERIFY(entry->AsText().isEmpty());
        // Several entries need nothing.
        QList<TInnoSectionListItem *> several = Files({0, 1});
        TfrmFileEdit many(several);
        many.show();
        many.SourceField()->clear();
        many.OkButton()->click();
        QCOMPARE(many.result(), int(QDialog::Accepted));
    }

    void cancelChangesNothingAndKeepsTheChangedFlag_data()
    {
        QTest::addColumn<bool>("changedBefore");
        QTest::newRow("unchanged") << false;
        QTest::newRow("changed") << true;
    }

    // Cancel after changes leaves every line as it was and restores whatever Changed() was before.
    // EditFileEntries returns 2 in this case.
    void cancelChangesNothingAndKeepsTheChangedFlag()
    {
        QFETCH(bool, changedBefore);
        QList<TInnoSectionListItem *> list = Files({0, 1, 2});
        Script().SetChanged(changedBefore);
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmFileEdit *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            editor->DestDirField()->SetText(u"{tmp}"_s);
            editor->Box(u"cbTouch"_s)->click();
            editor->CancelButton()->click();
        });
        QCOMPARE(EditFileEntries(list), 2);
        QCOMPARE(Lines(Script()), Expected({}));
        QCOMPARE(Script().Changed(), changedBefore);
    }

    // cbFontIsntTrueType is enabled only while the font field holds something other than blanks.
    // The Everyone submenu has three actions, and the second one writes everyone-modify.
    void fontAndPermissionFields()
    {
        QList<TInnoSectionListItem *> list = Files({0});
        list[0]->SetValue(u"Permissions", u"admins-full"_s);
        TfrmFileEdit editor(list);
        editor.show();
        QCheckBox *trueType = editor.Box(u"cbFontIsntTrueType"_s);
        QVERIFY(!trueType->isEnabled());
        editor.FontInstallField()->setText(u"My Font"_s);
        QVERIFY(trueType->isEnabled());
        editor.FontInstallField()->setText(u"  "_s);
        QVERIFY(!trueType->isEnabled());
        QCOMPARE(editor.PermissionsField()->Text(), u"admins-full"_s);
        QMenu *everyone = nullptr;
        for (QAction *action : editor.PermissionsMenu()->actions()) {
            if (action->menu() && action->text() == u"Everyone 用户组")
                everyone = action->menu();
        }
        QVERIFY(everyone);
        QCOMPARE(everyone->actions().size(), 3);
        everyone->actions()[1]->trigger();
        QCOMPARE(editor.PermissionsField()->Text(), u"everyone-modify"_s);
    }

    void directoryConstantGoesIntoTheFieldThatOpenedTheMenu()
    {
        QList<TInnoSectionListItem *> list = Files({0});
        TfrmFileEdit editor(list);
        editor.show();
        // DropDown opens DirsMenu. The second action of its first submenu puts {win} into the
        // field that opened it.
        editor.DestDirField()->DropDown();
        QVERIFY(editor.DirsMenu()->isVisible());
        QMenu *dirs = editor.DirsMenu()->actions().constFirst()->menu();
        editor.DirsMenu()->hide();
        QVERIFY(dirs);
        dirs->actions()[1]->trigger(); // {win}
        QCOMPARE(editor.DestDirField()->Text(), u"{win}"_s);
    }

    // Lines the editor did not understand keep every byte it did not touch.
    void oddEntriesKeepWhatTheEditorDidNotTouch_data()
    {
        // Lines the editor parses oddly. An unknown parameter keeps its place. Broken quoting gets
        // a new DestDir appended. A duplicate DestDir collapses to one. A 3000-flag list is kept
        // whole.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("changed");
        QTest::newRow("unknown parameter")
            << u"Source: a; Frobnicate: yes please; DestDir: {app}"_s
            << u"Source: a; Frobnicate: yes please; DestDir: {tmp}; "_s;
        QTest::newRow("broken quoting") << u"Source: \"a; b; DestDir: {app}"_s
                                        << u"Source: \"a; b; DestDir: {app}; DestDir: {tmp}; "_s;
        QTest::newRow("duplicate parameter")
            << u"Source: a; DestDir: {app}; DestDir: {sys}"_s << u"Source: a; DestDir: {tmp}; "_s;
        QString flags;
        // Builds "flag0 flag1 ... flag2999". chop removes the trailing space.
        for (int i = 0; i < 3000; ++i)
            flags += u"flag%1 "_s.arg(i);
        flags.chop(1);
        QTest::newRow("thousands of flags")
            << u"Source: a; DestDir: {app}; Flags: "_s + flags
            << u"Source: a; DestDir: {tmp}; Flags: "_s + flags + u"; "_s;
    }

    void oddEntriesKeepWhatTheEditorDidNotTouch()
    {
        QFETCH(QString, line);
        QFETCH(QString, changed);
        // The script holds only the header and this line, so Line(1) is the entry.
        Script().Script().SetText(QString(u"[Files]\n"_s + line + u"\n"_s));
        // The first pass presses OK without changes and expects the line and the entry text byte
        // for byte. The second pass changes DestDir.
        for (const bool change : {false, true}) {
            QList<TInnoSectionListItem *> list = Files({0});
            const QString before = list[0]->AsText();
            TfrmFileEdit editor(list);
            editor.show();
            if (change)
                editor.DestDirField()->SetText(u"{tmp}"_s);
            editor.OkButton()->click();
            QCOMPARE(Script().Script().Line(1), change ? changed : line);
            QCOMPARE(list[0]->AsText(), change ? changed : before);
        }
    }

    // The text page replaced the lines while the editor was open: the entries' links are
    // gone and nothing is written through them.
    void entryWhoseLineWasReplacedIsNotWrittenBack()
    {
        QList<TInnoSectionListItem *> list = Files({0});
        TfrmFileEdit editor(list);
        editor.show();
        const QString text = u"[Files]\nSource: other; DestDir: {sys}\n"_s;
        // Replacing the text drops the link between the entry and its line, so OK afterwards must
        // leave the new lines untouched.
        Script().Script().SetText(text);
        editor.DestDirField()->SetText(u"{tmp}"_s);
        editor.OkButton()->click();
        QCOMPARE(Lines(Script()), (QStringList{u"[Files]"_s, u"Source: other; DestDir: {sys}"_s}));
    }

    void filesDestinationsLeaveTheDocumentsEntriesAlone()
    {
        QList<TInnoSectionListItem *> list = Files({0});
        // DestName replaces the file name in the computed destination: "{app}\run.exe" instead of
        // a.exe.
        list[0]->SetValue(u"DestName", u"run.exe"_s);
        QStringList destinations;
        for (const TFilesDestination &file : FilesDestinations(Script()))
            destinations.append(file.Destination + u" <- "_s + file.Source);
        QCOMPARE(destinations,
                 (QStringList{u"{app}\\run.exe <- a.exe"_s, u"{sys}\\b.dll <- b.dll"_s,
                              u"{app}\\bin\\b.dll <- b.dll"_s}));
        // The entry an editor holds is still the one linked to its line.
        QCOMPARE(Script().Script().IndexOfLink(list[0]),
                 Fixture.split(u'\n').indexOf(u"[Files]"_s) + 1);
    }

    void directoryEditor_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("line");
        // The summary shows DeleteAfterInstall while the untouched line keeps
        // "deleteafterinstall".
        QTest::newRow("flag in its own spelling kept")
            << 0 << QStringList() << u"DeleteAfterInstall"_s
            << u"Name: {app}\\data; Flags: deleteafterinstall"_s;
        // A lower-case flag is shown in that spelling in the summary, and the line keeps
        // Permissions as is.
        QTest::newRow("lower-case flag kept alone")
            << 1 << QStringList() << u"unsetntfscompression"_s
            << u"Name: {app}\\logs; Flags: unsetntfscompression; Permissions: users-modify"_s;
        // Checking Always after Never unchecks Never. The line gains "UninsAlwaysUninstall" after
        // the existing flag.
        QTest::newRow("always and never exclude each other")
            << 0 << QStringList{u"cbNeverUninstall"_s, u"cbAlwaysUninstall"_s}
            << u"DeleteAfterInstall, UninsAlwaysUninstall"_s
            << u"Name: {app}\\data; Flags: deleteafterinstall UninsAlwaysUninstall; "_s;
        QTest::newRow("attribute")
            << 1 << QStringList{u"cbHidden"_s} << u"unsetntfscompression"_s
            << u"Name: {app}\\logs; Flags: unsetntfscompression; Permissions: users-modify; Attribs: Hidden; "_s;
    }

    void directoryEditor()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, clicks);
        QFETCH(QString, summary);
        QFETCH(QString, line);
        QList<TInnoSectionListItem *> list = Dirs({entry});
        TfrmDirectoryEdit editor(list);
        editor.show();
        for (const QString &name : clicks)
            editor.Box(name)->click();
        QCOMPARE(editor.SelectedFlags()->text(), summary);
        editor.OkButton()->click();
        // The line is found through the entry's link, not by a fixed index.
        QCOMPARE(Script().Script().Line(Script().Script().IndexOfLink(list[0])), line);
    }

    // A new directory entry may be accepted empty. A second editor on the same entry writes
    // Components first. Component index 1 is "help".
    void newDirectoryPutsTheCommonParametersFirst()
    {
        QList<TInnoSectionListItem *> list;
        TfrmDirectoryEdit editor(list);
        std::unique_ptr<TInnoSectionListItem> entry(list[0]);
        editor.show();
        QCOMPARE(editor.PageControl()->tabText(0), u"详情"_s);
        QCOMPARE(editor.PageControl()->tabText(1), u"公用"_s);
        editor.OkButton()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QVERIFY(entry->AsText().isEmpty());
        QList<TInnoSectionListItem *> again{entry.get()};
        TfrmDirectoryEdit second(again);
        second.show();
        second.NameField()->setText(u"{app}\\x"_s);
        second.ComponentBoxes()[1]->click();
        second.Box(u"cbSystem"_s)->click();
        second.OkButton()->click();
        QCOMPARE(second.ComponentField()->text(), u"help"_s);
        QCOMPARE(entry->AsText(), u"Components: help; Name: {app}\\x; Attribs: System; "_s);
    }
};

// Adds this class to EditorTests before main runs.
static const TRegisterEditorTest<TfrmFileEditTest> RegisterTfrmFileEditTest;
#include "TfrmFileEditTest.moc"
