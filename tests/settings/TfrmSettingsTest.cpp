/*
 * Drives the settings form the way a user would, through its named controls, and checks the lines
 * it writes back for the [Setup] section and for the second section held in KestrinSettings. Each
 * test builds a shown form from two newline-joined texts with Shown, acts on it with Type, Click
 * or Choose, which also send the signals a user's action sends, then accepts it and compares
 * CurrentSettings and KestrinSettings. TSettingsDialogs stands in for the user dialogs for the
 * whole run: it is installed in initTestCase and removed in cleanupTestCase. Before each test,
 * init resets its answers and empties the main script, so [Files] lines from one test never reach
 * another. Further tests cover enabling rules, duplicate detection, page keys and the modal
 * EditSetupSettings entry point.
 */
#include "settings/TfrmSettings.h"
#include "editors/EditorTestSupport.h"
#include "settings/SetupDirectives.h"
#include "settings/TColourChooser.h"
#include "settings/TNumberField.h"
#include "widgets/TUserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Scripts the user's replies: questions are recorded and answered with a fixed TAnswer, and colour
// picks return a set colour. The other recordings, such as Informs, come from the base class.
class TSettingsDialogs : public TRecordingDialogs
{
public:
    TAnswer Ask(QWidget *, const QString &AText, bool) override
    {
        // Each question text is kept so a test can check whether a question was asked. With the
        // default answer No, a prompt changes nothing unless a test sets Yes.
        Questions.append(AText);
        return Answer;
    }
    // The starting colour is ignored. okWritesWhatChanged sets Colour to red 0x12, green 0x34,
    // blue 0x56, and the custom-colour row expects $00563412, with the bytes in blue, green, red
    // order.
    QColor ChooseColour(QWidget *, const QColor &) override { return Colour; }

    QStringList Questions;
    TAnswer Answer = TAnswer::No;
    QColor Colour;
};

using TChange = std::function<void(TfrmSettings &)>;

template <typename T> T *Get(TfrmSettings &ADialog, const char *AName)
{
    // The control is looked up by object name and cast to T. A missing name, or a control of
    // another type, aborts the whole run through qFatal instead of failing a single test.
    auto *control = qobject_cast<T *>(ADialog.Control(QString::fromLatin1(AName)));
    if (!control)
        qFatal("no control %s", AName);
    return control;
}

// What a user does, with the signals a user's action sends.
void Type(TfrmSettings &ADialog, const char *AName, const QString &AText)
{
    QLineEdit *edit = Get<QLineEdit>(ADialog, AName);
    // Selecting everything first makes the typed text replace the old contents. An empty text
    // becomes a Delete key press, which clears the selection and still sends the edit signals.
    edit->selectAll();
    if (AText.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, AText);
}
void Click(TfrmSettings &ADialog, const char *AName)
{
    // click() toggles a checkable button and emits clicked and toggled, as a mouse click does.
    Get<QAbstractButton>(ADialog, AName)->click();
}
void Choose(TfrmSettings &ADialog, const char *AName, const QString &AItem)
{
    QComboBox *combo = Get<QComboBox>(ADialog, AName);
    const int index = combo->findText(AItem);
    // A failed QVERIFY2 inside this helper marks the test failed but returns only from the helper.
    QVERIFY2(index >= 0, qPrintable(AItem));
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, the signal a user's pick sends, so it is emitted by
    // hand.
    emit combo->activated(index);
}

QList<QString> Lines(const QString &AText)
{
    // An empty text gives an empty list rather than a list holding one empty line, so an empty
    // section stays empty. "a\nb" gives two lines.
    return AText.isEmpty() ? QList<QString>() : AText.split(u'\n');
}

} // namespace

class TfrmSettingsTest : public QObject
{
    Q_OBJECT

    TTestMain FMain;
    // This object is installed as the user dialogs for the run. init overwrites it with a fresh
    // one, so questions, answers and colours do not leak between tests.
    TSettingsDialogs FDialogs;

    // A shown form on the lines of the two sections.
    std::unique_ptr<TfrmSettings> Shown(const QString &ASetup, const QString &AKestrin = {})
    {
        auto dialog = std::make_unique<TfrmSettings>();
        // Both lists are filled through the reference accessors before the form is shown. The
        // returned pointer owns the form, so the form is destroyed when the test's variable goes
        // out of scope.
        dialog->CurrentSettings() = Lines(ASetup);
        dialog->KestrinSettings() = Lines(AKestrin);
        dialog->show();
        return dialog;
    }

private slots:
    void initTestCase()
    {
        // FMain provides the script whose [Files] section uninstallIcon fills in.
        SetMainRequests(&FMain);
        SetUserDialogs(&FDialogs);
    }
    void cleanupTestCase()
    {
        // The dialogs are removed in reverse order of installation, before the test object and its
        // members are destroyed.
        SetUserDialogs(nullptr);
        SetMainRequests(nullptr);
    }
    void init()
    {
        // Assigning a default-constructed object clears Questions and the base recordings, resets
        // Answer to No and leaves Colour invalid.
        FDialogs = TSettingsDialogs();
        // The script is emptied so that only uninstallIcon sees a [Files] section.
        FMain.Script().Script().SetText(QString());
    }

    // Every directive present with its default value comes back as it stood, and an empty
    // section stays empty: the untouched form writes exactly the defaults, and only where
    // they stood.
    void untouchedFormWritesItsDefaultsOnlyWhereTheyStood()
    {
        QStringList setup;
        QStringList kestrin;
        // One line is built per catalogue row that has a default, in catalogue order, and placed
        // in the section chosen by KestrinSettings. Rows with an empty default are left out.
        for (const TSetupDirective &row : SetupDirectives()) {
            if (!row.Default.isEmpty())
                (row.KestrinSettings ? kestrin : setup).append(row.Name + u'=' + row.Default);
        }
        // These spot checks confirm that the defaults are written in their stored forms, including
        // a MinVersion made of two empty parts and a hexadecimal colour.
        QVERIFY(setup.contains(u"Compression=lzma/Max"_s));
        QVERIFY(setup.contains(u"MinVersion=,"_s));
        QVERIFY(setup.contains(u"WizardImageBackColor=$00400000"_s));
        auto present = Shown(setup.join(u'\n'), kestrin.join(u'\n'));
        // A full set of default lines holds no duplicates, so no control may be disabled.
        QVERIFY(present->DisabledControls().isEmpty());
        present->accept();
        QCOMPARE(present->CurrentSettings(), setup);
        QCOMPARE(present->KestrinSettings(), kestrin);

        // An empty section must not gain the defaults on accept.
        auto empty = Shown({});
        empty->accept();
        QCOMPARE(empty->CurrentSettings(), QList<QString>());
        QCOMPARE(empty->KestrinSettings(), QList<QString>());
    }

    void okWritesWhatChanged_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("kestrin");
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QString>("expectedSetup");
        QTest::addColumn<QString>("expectedKestrin");
        // none leaves the form untouched, so the rows that use it test only reading and writing
        // back.
        const TChange none = [](TfrmSettings &) {};
        // Lines the form does not own, such as comments, preprocessor lines, unknown keys and
        // blanks, come back unchanged and in place.
        QTest::newRow("other lines pass through")
            << u"; comment\n#define X 1\nFoo=bar\n\nAppName=A"_s << u"Other=1"_s << none
            << u"; comment\n#define X 1\nFoo=bar\n\nAppName=A"_s << u"Other=1"_s;
        // Known directives are rewritten in normal form: the name's case is corrected, yes becomes
        // true, a missing compression level becomes Max, 16711680 (0xFF0000, blue in this byte
        // order) becomes clBlue, and choice values are lower-cased.
        QTest::newRow("present directives in normal form")
            << u"appid={{X}\nUninstallable=yes\nCompression=lzma\nBackColor=16711680\n"
               "BackColorDirection=LeftToRight\nPrivilegesRequired=ADMIN"_s
            << QString() << none
            << u"AppID={{X}\nUninstallable=true\nCompression=lzma/Max\nBackColor=clBlue\n"
               "BackColorDirection=lefttoright\nPrivilegesRequired=admin"_s
            << QString();
        // "AppName " with a trailing blank does not match AppName. It is kept as it stands, and
        // the typed value is appended as a new line.
        QTest::newRow("a name with a blank is another name")
            << u"AppName =Spaced"_s << QString()
            << TChange([](TfrmSettings &A) { Type(A, "edtAppDetailsAppName", u"Typed"_s); })
            << u"AppName =Spaced\nAppName=Typed"_s << QString();
        QTest::newRow("emptied field removes the line")
            << u"AppName=A\nAppVersion=1"_s << QString()
            << TChange([](TfrmSettings &A) { Type(A, "edtAppDetailsAppName", QString()); })
            << u"AppVersion=1"_s << QString();
        // The changed AppVersion keeps its place, while the new AppName goes after the last line,
        // even after the trailing comment.
        QTest::newRow("changed value replaced in place, new one appended")
            << u"AppVersion=1\n; end"_s << QString() << TChange([](TfrmSettings &A) {
                   Type(A, "edtUninsVersion", u"2"_s);
                   Type(A, "edtAppDetailsAppName", u"New"_s);
               })
            << u"AppVersion=2\n; end\nAppName=New"_s << QString();
        // Unchecking a box whose default is checked writes the non-default value.
        QTest::newRow("a default unchecked is written")
            << QString() << QString()
            << TChange([](TfrmSettings &A) { Click(A, "cbAppearenceStretchImage"); })
            << u"WizardImageStretch=false"_s << QString();
        // Returning to the default writes nothing when the directive was absent from the start.
        QTest::newRow("a default checked again is not")
            << QString() << QString() << TChange([](TfrmSettings &A) {
                   Click(A, "cbAppearenceStretchImage");
                   Click(A, "cbAppearenceStretchImage");
               })
            << QString() << QString();
        // When the directive was present, the default value is written in place instead of the
        // line being removed.
        QTest::newRow("a default chosen where the directive stood")
            << u"WizardImageStretch=false"_s << QString()
            << TChange([](TfrmSettings &A) { Click(A, "cbAppearenceStretchImage"); })
            << u"WizardImageStretch=true"_s << QString();
        // Switching from lzma to zip writes zip's starting level of 7.
        QTest::newRow("compression zip starts at 7")
            << u"Compression=lzma"_s << QString()
            << TChange([](TfrmSettings &A) { Choose(A, "edtCompressionMethod", u"zip"_s); })
            << u"Compression=zip/7"_s << QString();
        QTest::newRow("compression none has no level")
            << u"Compression=bzip/3"_s << QString()
            << TChange([](TfrmSettings &A) { Choose(A, "edtCompressionMethod", u"none"_s); })
            << u"Compression=none"_s << QString();
        // AppName appears twice, once inside #if, and both lines come back as they stood.
        QTest::newRow("duplicates left alone")
            << u"AppName=A\n#if DEMO\nAppName=B\n#endif\nAppVersion=1"_s << QString() << none
            << u"AppName=A\n#if DEMO\nAppName=B\n#endif\nAppVersion=1"_s << QString();
        // Values the controls cannot show stay as they stand until the user changes them.
        QTest::newRow("values of the wrong kind kept")
            << u"PrivilegesRequired=lowest\nCompression=lzma/Extreme\nBackColor=notacolour\n"
               "ExtraDiskSpaceRequired=lots\nWindowVisible=maybe\nMinVersion=6.1sp1\n"
               "BackColorDirection=diagonal\nDisableDirPage=\ngarbage without equals\n=x"_s
            << u"LogFileOverwrite=sometimes"_s << none
            << u"PrivilegesRequired=lowest\nCompression=lzma/Extreme\nBackColor=notacolour\n"
               "ExtraDiskSpaceRequired=lots\nWindowVisible=maybe\nMinVersion=6.1sp1\n"
               "BackColorDirection=diagonal\nDisableDirPage=\ngarbage without equals\n=x"_s
            << u"LogFileOverwrite=sometimes"_s;
        // Once the user changes a kept value, the control's value replaces it. Typing 0 into the
        // Windows version field while 6.1sp1 is kept yields "0,6.1sp1", so a single kept version
        // counts as the NT part.
        QTest::newRow("a kept value the user changes is written")
            << u"PrivilegesRequired=lowest\nWindowVisible=maybe\nMinVersion=6.1sp1"_s << QString()
            << TChange([](TfrmSettings &A) {
                   Choose(A, "edtAppDetailsPrivileges", u"none"_s);
                   Click(A, "cbAppearenceWindowVisible");
                   Type(A, "cbMinWindows", u"0"_s);
               })
            << u"PrivilegesRequired=none\nWindowVisible=true\nMinVersion=0,6.1sp1"_s << QString();
        // The log-file controls write only to the second list. Checking cbLogAppend writes
        // LogFileOverwrite=false.
        QTest::newRow("log file keys")
            << u"AppName=A"_s << QString() << TChange([](TfrmSettings &A) {
                   Type(A, "edtLogFileName", u"build.log"_s);
                   Click(A, "cbLogAppend");
               })
            << u"AppName=A"_s << u"LogFile=build.log\nLogFileOverwrite=false"_s;
        // A LogFile line in the setup section is just another line and is kept. The second section
        // is read case-insensitively, and "no" is written back as false.
        QTest::newRow("log keys read from their own section")
            << u"LogFile=wrong.log"_s << u"logfile=a.log\nLogFileOverwrite=no"_s << none
            << u"LogFile=wrong.log"_s << u"LogFile=a.log\nLogFileOverwrite=false"_s;
        QTest::newRow("presets set the slices, not spanning")
            << QString() << QString() << TChange([](TfrmSettings &A) {
                   // The first preset fills DiskSliceSize and SlicesPerDisk but leaves the
                   // spanning directive unwritten.
                   QMenu *menu = Get<QPushButton>(A, "btnSpanningPresets")->menu();
                   menu->actions().at(0)->trigger();
               })
            << u"DiskSliceSize=1566000000\nSlicesPerDisk=3"_s << QString();
        QTest::newRow("a colour of its own")
            << QString() << QString() << TChange([](TfrmSettings &A) {
                   auto *colour = Get<TColourChooser>(A, "edtColor2");
                   // The custom-colour item is last in the chooser. Picking it asks the user
                   // dialogs for a colour and writes that colour as $00 followed by blue, green
                   // and red.
                   const int custom = colour->count() - 1;
                   colour->setCurrentIndex(custom);
                   emit colour->activated(custom);
               })
            << u"BackColor2=$00563412"_s << QString();
    }
    void okWritesWhatChanged()
    {
        QFETCH(QString, setup);
        QFETCH(QString, kestrin);
        QFETCH(TChange, change);
        QFETCH(QString, expectedSetup);
        QFETCH(QString, expectedKestrin);
        // The colour is set before the form is shown, so the custom-colour row gets a known value.
        FDialogs.Colour = QColor(0x12, 0x34, 0x56);
        auto dialog = Shown(setup, kestrin);
        change(*dialog);
        // The OK button is clicked instead of calling accept, so the button's own handling runs.
        // That handling must end with Accepted.
        dialog->OkButton()->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->CurrentSettings(), Lines(expectedSetup));
        QCOMPARE(dialog->KestrinSettings(), Lines(expectedKestrin));
    }

    // Each menu button fills the field beside it.
    void versionMenus()
    {
        auto dialog = Shown(QString());
        // The bool picks the menu: false opens the Windows version menu and true opens the NT
        // menu. Buttons 2 and 5 fill MinVersion, and buttons 3 and 4 fill OnlyBelowVersion.
        const std::pair<const char *, bool> buttons[] = {{"JvSpeedButton2", false},
                                                         {"JvSpeedButton5", true},
                                                         {"JvSpeedButton3", false},
                                                         {"JvSpeedButton4", true}};
        QStringList tips;
        for (const auto &[name, nt] : buttons) {
            Click(*dialog, name);
            QMenu *menu = nt ? dialog->WindowsNTVersionMenu() : dialog->WindowsVersionMenu();
            // QTRY_VERIFY polls until the menu is shown, in case opening it takes a turn of the
            // event loop.
            QTRY_VERIFY(menu->isVisible());
            // The entry used is the last action of the last submenu. Its status tip is the text
            // that ends up in the directive.
            QAction *entry = menu->actions().constLast()->menu()->actions().constLast();
            QVERIFY(entry);
            tips.append(entry->statusTip());
            entry->trigger();
            menu->close();
        }
        dialog->accept();
        // Each directive is written as the Windows part, a comma, then the NT part, from the two
        // tips chosen for it.
        QCOMPARE(dialog->CurrentSettings(),
                 (QList<QString>{u"MinVersion="_s + tips[0] + u',' + tips[1],
                                 u"OnlyBelowVersion="_s + tips[2] + u',' + tips[3]}));

        // A kept single version is replaced by what the NT menu chose.
        auto kept = Shown(u"MinVersion=6.1sp1"_s);
        Click(*kept, "JvSpeedButton5");
        // Only the NT part is chosen here. The Windows part stays empty, so the result is a
        // leading comma followed by the NT tip.
        kept->WindowsNTVersionMenu()
            ->actions()
            .constLast()
            ->menu()
            ->actions()
            .constLast()
            ->trigger();
        kept->WindowsNTVersionMenu()->close();
        kept->accept();
        QCOMPARE(kept->CurrentSettings(), QList<QString>{u"MinVersion=,"_s + tips[1]});
    }

    void duplicatesAreDisabledWithTheirExplanation()
    {
        // AppName occurs twice, once inside #if, and Compression occurs in two spellings. Both
        // count as duplicates, while AppVersion occurs once.
        auto dialog = Shown(u"AppName=A\n#if DEMO\nAppName=B\n#endif\nCompression=zip\n"
                            "compression=lzma\nAppVersion=1"_s);
        // Disabled directives are reported by lower-cased name, in order of their first
        // appearance.
        QCOMPARE(dialog->DisabledControls(), (QStringList{u"appname"_s, u"compression"_s}));
        auto *name = Get<QLineEdit>(*dialog, "edtAppDetailsAppName");
        QVERIFY(!name->isEnabled());
        // A disabled field shows neither of the two values.
        QCOMPARE(name->text(), QString());
        QVERIFY(!dialog->Label(u"AppName"_s)->isEnabled());
        for (const char *control :
             {"edtCompressionMethod", "edtCompressionLevelStr", "edtCompressionLevelInt"})
            QVERIFY2(!dialog->Control(QString::fromLatin1(control))->isEnabled(), control);
        // No compression method is selected, so none of the duplicate values is shown.
        QCOMPARE(Get<QComboBox>(*dialog, "edtCompressionMethod")->currentIndex(), -1);
        QVERIFY(Get<QLineEdit>(*dialog, "edtUninsVersion")->isEnabled());
        QVERIFY(dialog->DisabledLink()->isVisible());
        // Activating the link shows the explanation through exactly one Inform call. The
        // explanation includes an example script snippet.
        emit dialog->DisabledLink()->linkActivated(u"#"_s);
        QCOMPARE(FDialogs.Informs.size(), 1);
        QVERIFY(FDialogs.Informs[0].startsWith(u"Some of the settings are disabled because"_s));
        QVERIFY(FDialogs.Informs[0].contains(u"#if DEMO_VERSION\nAppName={#MyAppName} Demo\n"_s));
        // No rule brings a duplicate back.
        auto again = Shown(u"BackColor=clRed\nBackColor=clBlue"_s);
        // Making the window visible enables the direction control, but the duplicated BackColor
        // control stays disabled.
        Click(*again, "cbAppearenceWindowVisible");
        QVERIFY(Get<QWidget>(*again, "edtAppearenceDirection")->isEnabled());
        QVERIFY(!Get<QWidget>(*again, "edtColor1")->isEnabled());

        auto clean = Shown(u"AppName=A"_s);
        // Without duplicates the explanation link is hidden.
        QVERIFY(!clean->DisabledLink()->isVisible());
    }

    void dependencyRules_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QString>("controlled");
        // before is the controlled widget's enabled state right after opening with the given
        // setup. The change must flip it.
        QTest::addColumn<bool>("before");
        // The lambda captures the name pointer by value. String literals last for the whole
        // program, so the pointer is still valid when a row runs later.
        const auto click = [](const char *AName) {
            return TChange([AName](TfrmSettings &A) { Click(A, AName); });
        };
        QTest::newRow("window visible")
            << QString() << click("cbAppearenceWindowVisible") << u"edtColor1"_s << false;
        QTest::newRow("create app dir")
            << QString() << click("cbAppDirCreateDir") << u"edtAppDirDirectoryName"_s << true;
        QTest::newRow("compression none") << QString() << TChange([](TfrmSettings &A) {
            Choose(A, "edtCompressionMethod", u"none"_s);
        }) << u"cbCompressionSolid"_s << true;
        QTest::newRow("disk spanning")
            << QString() << click("cbSpanning") << u"btnSpanningPresets"_s << false;
        QTest::newRow("ready page") << QString() << click("cbPagesDisableReadyPage")
                                    << u"cbPagesDisableReadyMemo"_s << true;
        QTest::newRow("ready memo") << QString() << click("cbPagesDisableReadyMemo")
                                    << u"cbPagesShowGroupOnReady"_s << true;
        QTest::newRow("group page")
            << QString()
            << TChange([](TfrmSettings &A) { Choose(A, "cbGroupDisableGroup", u"yes"_s); })
            << u"edtGroupDefaultName"_s << true;
        QTest::newRow("uninstallable")
            << QString() << click("cbUninsEnabled") << u"edtUninsPublisherURL"_s << true;
        QTest::newRow("user info page")
            << QString() << click("cbUserInfoPage") << u"edtUserDefaultSerial"_s << false;
        // With WindowVisible=yes read from the script, the direction control starts enabled and
        // the click disables it.
        QTest::newRow("read from the script")
            << u"WindowVisible=yes"_s << click("cbAppearenceWindowVisible")
            << u"edtAppearenceDirection"_s << true;
    }
    void dependencyRules()
    {
        QFETCH(QString, setup);
        QFETCH(TChange, change);
        QFETCH(QString, controlled);
        QFETCH(bool, before);
        auto dialog = Shown(setup);
        QWidget *control = dialog->Control(controlled);
        QVERIFY(control);
        QCOMPARE(control->isEnabled(), before);
        change(*dialog);
        QCOMPARE(control->isEnabled(), !before);
        // Labels follow their controls.
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->buddy() == control)
                QCOMPARE(label->isEnabled(), !before);
        }
    }

    void compressionLevelControls()
    {
        // The value is read case-insensitively and split at the slash. The method shows as lzma2
        // and the level as Ultra64.
        auto dialog = Shown(u"Compression=LZMA2/ultra64"_s);
        auto *method = Get<QComboBox>(*dialog, "edtCompressionMethod");
        auto *level = Get<QComboBox>(*dialog, "edtCompressionLevelStr");
        auto *number = Get<TNumberField>(*dialog, "edtCompressionLevelInt");
        QCOMPARE(method->currentText(), u"lzma2"_s);
        QCOMPARE(level->currentText(), u"Ultra64"_s);
        // A named level shows in the combo box while the numeric field is hidden. bzip swaps the
        // two and starts the numeric field at 9.
        QVERIFY(!level->isHidden() && number->isHidden());
        Choose(*dialog, "edtCompressionMethod", u"bzip"_s);
        QCOMPARE(number->text(), u"9"_s);
        QVERIFY(level->isHidden() && !number->isHidden());
        // Five steps up from 9 stop at 10.
        number->stepBy(5);
        QCOMPARE(number->text(), u"10"_s); // the top of the range
        Choose(*dialog, "edtCompressionMethod", u"none"_s);
        QVERIFY(level->isHidden() && number->isHidden());
        dialog->accept();
        // The none method hides both level controls and writes no level.
        QCOMPARE(dialog->CurrentSettings(), QList<QString>{u"Compression=none"_s});
    }

    void selectTabAndPageKeys_data()
    {
        // A tab caption must match exactly. Captions with a trailing blank, in other case, or
        // empty all fall back to page 0. Pages run from 0 to 12.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("page");
        QTest::newRow("matching") << u"压缩"_s << 4;
        QTest::newRow("last") << u"版本信息"_s << 12;
        QTest::newRow("other spelling") << u"压缩 "_s << 0;
        QTest::newRow("latin letters in other case") << u"COMPRESSION"_s << 0;
        QTest::newRow("empty") << QString() << 0;
    }
    void selectTabAndPageKeys()
    {
        QFETCH(QString, tab);
        QFETCH(int, page);
        TfrmSettings dialog;
        // The tab is chosen before the form is shown, and both the current page and the page
        // list's row follow it.
        dialog.SelectTab(tab);
        QCOMPARE(dialog.CurrentPage(), page);
        QCOMPARE(dialog.PageList()->currentRow(), page);
        dialog.show();
        // Key clicks need the window to be active, so the test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The keys turn the page from inside a field too, and stop at either end.
        QWidget *field = dialog.Pages()->currentWidget()->findChild<QLineEdit *>();
        // The first line edit on the page, if there is one, takes focus so the page keys are tried
        // from inside a field. Otherwise the keys go to the form itself.
        if (field)
            field->setFocus();
        QWidget *focus = field ? field : static_cast<QWidget *>(&dialog);
        QTest::keyClick(focus, Qt::Key_PageDown);
        QCOMPARE(dialog.CurrentPage(), std::min(page + 1, 12));
        QTest::keyClick(focus, Qt::Key_PageUp);
        QTest::keyClick(focus, Qt::Key_PageUp);
        // From page 4 the steps go 5, then 3. From page 12, PageDown stays at 12 and the two
        // PageUps give 10. From page 0 the steps go 1, then 0, clamped at the lower end.
        QCOMPARE(dialog.CurrentPage(), std::max(std::min(page + 1, 12) - 2, 0));
    }

    // The uninstall icon offers the [Files] destinations and the icons of the chosen file.
    void uninstallIcon()
    {
        // The system library is looked for in the 32-bit system folder of the prefix named by
        // WINEPREFIX first, then in system32.
        QString library =
            qEnvironmentVariable("WINEPREFIX") + u"/drive_c/windows/syswow64/user32.dll"_s;
        if (!QFileInfo::exists(library))
            library =
                qEnvironmentVariable("WINEPREFIX") + u"/drive_c/windows/system32/user32.dll"_s;
        QVERIFY2(QFileInfo::exists(library), "the Wine prefix is missing: run ./test.sh");
        // There are two [Files] entries: the real library installed as {app}\MyProg.exe, and
        // missing.exe under {app}\bin. Both destinations fill the file combo box.
        FMain.Script().Script().SetText(
            u"[Files]\nSource: \"%1\"; DestDir: \"{app}\"; DestName: \"MyProg.exe\"\n"
            "Source: \"missing.exe\"; DestDir: \"{app}\\bin\"\n"_s.arg(library));
        auto dialog = Shown(u"UninstallDisplayIcon={app}\\MyProg.exe,2"_s);
        auto *file = Get<QComboBox>(*dialog, "edtUninsIcon");
        auto *index = Get<QComboBox>(*dialog, "edtUninsIconIndex");
        QCOMPARE(file->count(), 2);
        QCOMPARE(file->currentText(), u"{app}\\MyProg.exe"_s);
        // At least three icons are read from the library, and index 2, labelled "Icon: 2", is
        // selected with a pixmap of its own.
        QVERIFY(index->count() >= 3);
        QCOMPARE(index->currentIndex(), 2);
        QCOMPARE(index->currentText(), u"Icon: 2"_s);
        QVERIFY(!index->itemIcon(2).pixmap(32).isNull());
        // Choosing icon 0 writes the file path without an index suffix.
        index->setCurrentIndex(0);
        emit index->activated(0);
        dialog->accept();
        QCOMPARE(dialog->CurrentSettings(),
                 QList<QString>{u"UninstallDisplayIcon={app}\\MyProg.exe"_s});

        // A file whose icons cannot be read here keeps its index; so does one that is no
        // destination.
        for (const QString &value : {u"{app}\\bin\\missing.exe,3"_s, u"{sys}\\shell32.dll,5"_s}) {
            // A missing file's icons cannot be read, and a {sys} path is not a destination. Either
            // way the value is kept exactly and shown in the tooltip.
            auto kept = Shown(u"UninstallDisplayIcon="_s + value);
            QVERIFY(kept->Control(u"edtUninsIcon"_s)->toolTip().contains(value));
            kept->accept();
            QCOMPARE(kept->CurrentSettings(), QList<QString>{u"UninstallDisplayIcon="_s + value});
        }
        // Without uninstalling there is no icon to choose.
        auto off = Shown(u"Uninstallable=no"_s);
        // Uninstallable=no disables both icon controls.
        QVERIFY(!off->Control(u"edtUninsIcon"_s)->isEnabled());
        QVERIFY(!off->Control(u"edtUninsIconIndex"_s)->isEnabled());
    }

    void applicationId()
    {
        auto dialog = Shown(QString());
        // While the field is empty, generating an ID asks nothing. The ID is upper-case
        // hexadecimal groups of 8-4-4-4-12, wrapped in two opening braces and one closing brace.
        Click(*dialog, "btnCompilerGenerateAppID");
        QVERIFY(FDialogs.Questions.isEmpty());
        const QString id = Get<QLineEdit>(*dialog, "edtCompilerAppID")->text();
        QVERIFY2(QRegularExpression(u"^\\{\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"_s)
                     .match(id)
                     .hasMatch(),
                 qPrintable(id));
        // Once an ID exists, generating asks first. No keeps the old ID and Yes replaces it.
        FDialogs.Answer = TUserDialogs::TAnswer::No;
        Click(*dialog, "btnCompilerGenerateAppID");
        QCOMPARE(FDialogs.Questions,
                 QStringList{u"An Application ID already exists... \n\nAre you sure you wish to "
                             "generate a new ID?"_s});
        QCOMPARE(Get<QLineEdit>(*dialog, "edtCompilerAppID")->text(), id);
        FDialogs.Answer = TUserDialogs::TAnswer::Yes;
        Click(*dialog, "btnCompilerGenerateAppID");
        QVERIFY(Get<QLineEdit>(*dialog, "edtCompilerAppID")->text() != id);
    }

    // What the compiler the set-up installs ignores is marked where the user sees it.
    void directivesTheCompilerIgnoresAreMarked()
    {
        TfrmSettings dialog;
        for (const TSetupDirective &row : SetupDirectives()) {
            // The caption is the label named after the directive or, if there is none, the first
            // control named in Controls. Its tooltip names the directive exactly when Support is
            // not Accepted, and it is struck out only when Support is Obsolete.
            QLabel *label = dialog.Label(QString(row.Name));
            QWidget *caption = label ? static_cast<QWidget *>(label)
                                     : dialog.Control(QString(row.Controls).section(u' ', 0, 0));
            QVERIFY(caption);
            const bool marked = caption->toolTip().contains(QString(row.Name));
            QCOMPARE(marked, row.Support != TCompilerSupport::Accepted);
            QCOMPARE(caption->font().strikeOut(), row.Support == TCompilerSupport::Obsolete);
        }
    }

    void cancelChangesNothing()
    {
        QList<QString> setup{u"AppName=A"_s, u"Uninstallable=yes"_s};
        QList<QString> kestrin{u"LogFile=a.log"_s};
        // EditSetupSettings runs the form modally. This zero-delay timer fires inside the modal
        // loop and acts on the active modal widget.
        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<TfrmSettings *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The tab name passed below opens the form on page 7.
            QCOMPARE(dialog->CurrentPage(), 7);
            Type(*dialog, "edtAppDetailsAppName", u"B"_s);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // Escape cancels the form. The call returns 0 and both lists are left exactly as they
        // were, despite the typed text.
        QCOMPARE(EditSetupSettings(setup, kestrin, u"日志文件"_s), 0);
        QCOMPARE(setup, (QList<QString>{u"AppName=A"_s, u"Uninstallable=yes"_s}));
        QCOMPARE(kestrin, QList<QString>{u"LogFile=a.log"_s});

        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<TfrmSettings *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            Type(*dialog, "edtAppDetailsAppName", u"B"_s);
            dialog->OkButton()->click();
        });
        // OK returns 1 and writes the lists back. Uninstallable=yes comes back in normal form as
        // true.
        QCOMPARE(EditSetupSettings(setup, kestrin, QString()), 1);
        QCOMPARE(setup, (QList<QString>{u"AppName=B"_s, u"Uninstallable=true"_s}));
    }
};

int main(int argc, char **argv)
{
    // The QApplication is created before the test object because the tests build widgets. qExec
    // then runs the private slots in declaration order, with init before each one.
    QApplication app(argc, argv);
    TfrmSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TfrmSettingsTest.moc"
