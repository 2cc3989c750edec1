// The preferences dialog on the offscreen platform: what OK writes, export and import, the
// sign-tool list over a Wine prefix of the test's own, and the main window's commands.

#include "environment/TfrmPreferences.h"

#include "WinePrefixFixture.h"
#include "environment/SignToolStore.h"
#include "environment/TInnoPreferences.h"
#include "environment/TfrmSignToolDetails.h"
#include "highlight/HighlighterFiles.h"
#include "highlight/TSynISXCodeSyn.h"
#include "highlight/TSynInnoSyn.h"
#include "mainwindow/TScriptLexerAdapter.h"
#include "mainwindow/TScriptedDialogs.h"
#include "mainwindow/TfrmMain.h"
#include "model/TInnoScript.h"
#include "platform/IniFile.h"
#include "platform/WineRegistry.h"
#include "settings/TColourChooser.h"
#include "widgets/Icons.h"
#include "widgets/TStandInMain.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

using namespace Kestrin;
using namespace KestrinTest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Adds save-file answers to the scripted dialogs: each call takes the next name queued in
// FileNames, and returns an empty string once the queue is empty.
class TDialogs : public TScriptedDialogs
{
public:
    QString SaveFileName(QWidget *, const QString &, const QString &, const QString &,
                         const QString &) override
    {
        return FileNames.isEmpty() ? QString() : FileNames.takeFirst();
    }
};

using TStandIn = KestrinTest::TStandInMain;

// Looks a control up by object name; a missing one stops the whole run through qFatal, so a
// renamed control shows up by its name instead of as a null dereference.
template <typename T> T *Find(QWidget &AParent, const char *AName)
{
    auto *child = AParent.findChild<T *>(QLatin1StringView(AName));
    if (!child)
        qFatal("no control %s", AName);
    return child;
}

// Once a modal window of kind T is up, AAct works on it; the call that opens it returns after.
template <typename T> void WhenModal(std::function<void(T &)> AAct)
{
    // The timer has no parent and deletes itself after acting; until then it polls every 10 ms.
    // Polling is needed because the call that opens the modal window returns only after it closes,
    // so the action has to come from a timer firing meanwhile.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, AAct] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before AAct runs, so the action happens only once even if AAct spins the
            // event loop.
            timer->stop();
            timer->deleteLater();
            AAct(*window);
        }
    });
    timer->start();
}

// Picks a colour by its display name. setCurrentIndex alone doesn't emit activated, which Qt keeps
// for user choices, so the signal is emitted by hand to make the dialog react as it would to a
// click.
void Choose(TColourChooser *AChooser, const QString &AName)
{
    const int index = AChooser->findText(AName);
    QVERIFY2(index >= 0, qPrintable(AName));
    AChooser->setCurrentIndex(index);
    emit AChooser->activated(index);
}

void SelectElement(QListWidget *AList, const QString &AName)
{
    // Requires exactly one item with this exact text, so a missing or duplicated name fails
    // instead of selecting the wrong element.
    const QList<QListWidgetItem *> found = AList->findItems(AName, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(AName));
    AList->setCurrentItem(found.constFirst());
}

// The preferences as written, the protected password left out: it is written differently
// every time.
QStringList Written(const TInnoPreferences &APreferences)
{
    // Works on a copy so the caller's password stays set; SaveToIni into an empty TIniFile gives
    // the lines as the settings file would hold them.
    TInnoPreferences copy = APreferences;
    copy.ProxyPassword.clear();
    TIniFile ini;
    copy.SaveToIni(ini);
    return ini.Lines();
}

// The defaulted == lets QCOMPARE check whole lists of attribute snapshots at once.
struct TAttributeValues
{
    TColor Foreground;
    TColor Background;
    TFontStyles Style;
    bool operator==(const TAttributeValues &) const = default;
};

// Snapshot of each attribute's colours and style, in the order GetAttributes returns them.
QList<TAttributeValues> Values(const QList<THighlightAttribute *> &AAttributes)
{
    QList<TAttributeValues> values;
    for (const THighlightAttribute *attribute : AAttributes)
        values.append(
            {attribute->GetForeground(), attribute->GetBackground(), attribute->GetStyle()});
    return values;
}

// The settings.ini each test starts from. Its values differ from the defaults (font_size 10,
// tab_indent 3, custom editor colours), so a control that wrongly writes a default is noticed; it
// has no password key.
const QByteArray Settings = "[settings]\r\ncompiler_dir=C:\\Inno\\\r\nfont_name=Courier New\r\n"
                            "font_size=10\r\nlist_view_font_size=9\r\nopen_last_project=1\r\n"
                            "startup_section=图标\r\ntab_indent=3\r\ntabs_to_spaces=1\r\n"
                            "tab_position=Below Script\r\n\r\n"
                            "[inno_editor]\r\nbackground=16777215\r\nactive_line=255\r\n\r\n"
                            "[pascal_editor]\r\nbackground=65280\r\nactive_line=16711680\r\n\r\n"
                            "[proxy]\r\nbasic_auth=0\r\nserver=\r\nport=0\r\nusername=\r\n";

} // namespace

class TfrmPreferencesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    TDialogs FDialogs;
    TStandIn FMain;
    // The Wine prefix folder that holds user.reg, where the sign tools are stored.
    QString FPrefix;

    QString Path(const QString &AName) const { return FDir.filePath(AName); }
    QString ConfigDir() const { return Path(u"config/Kestrin/"_s); }
    QString UserReg() const { return FPrefix + u"/user.reg"_s; }

    // The dialog is shown, not executed, so the test keeps control and works its controls
    // directly. SelectTab runs before show, and an empty name leaves the first page.
    std::unique_ptr<TfrmPreferences> Shown(const QString &ATab = {})
    {
        auto dialog = std::make_unique<TfrmPreferences>();
        dialog->SelectTab(ATab);
        dialog->show();
        return dialog;
    }
    // The details handler has to be queued before the click, because the click opens the details
    // window and returns only after it closes.
    static void AddTool(TfrmPreferences &ADialog, const QString &AName, const QString &ACommand)
    {
        WhenModal<TfrmSignToolDetails>([=](TfrmSignToolDetails &ADetails) {
            ADetails.NameEdit()->setText(AName);
            ADetails.CommandEdit()->setText(ACommand);
            ADetails.OkButton()->click();
        });
        Find<QPushButton>(ADialog, "btnAddSignTool")->click();
    }
    static void SelectTool(TfrmPreferences &ADialog, int ARow)
    {
        auto *list = Find<QTreeWidget>(ADialog, "ListView1");
        list->setCurrentItem(list->topLevelItem(ARow));
    }
    QString StoredValue(int AIndex) const
    {
        return ReadRegistryString(TRegistryRoot::CurrentUser, QString::fromLatin1(SignToolsKey),
                                  u"SignTool%1"_s.arg(AIndex), FPrefix)
            .value_or(u"<none>"_s);
    }

private slots:
    void initTestCase()
    {
        InitIcons();
        // XDG_CONFIG_HOME, XDG_DATA_HOME and WINEPREFIX all point into FDir, so the settings, the
        // password key and the registry are the test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path(u"data"_s)));
        FPrefix = Path(u"prefix"_s);
        QVERIFY(QDir().mkpath(FPrefix));
        qputenv("WINEPREFIX", QFile::encodeName(FPrefix));
        SetUserDialogs(&FDialogs);
    }
    void cleanupTestCase()
    {
        SetUserDialogs(nullptr);
        SetMainRequests(nullptr);
        RemoveServerFolders(FPrefix);
    }
    void init()
    {
        // Runs before each test, and again per row of okWritesEveryControl. The config folder is
        // rebuilt from Settings, FMain reloads it and user.reg is reset to SmallUserReg; questions
        // no script answers get Yes.
        FDialogs = TDialogs();
        FDialogs.Unanswered = TUserDialogs::TAnswer::Yes;
        SetMainRequests(&FMain);
        QDir(ConfigDir()).removeRecursively();
        QVERIFY(QDir().mkpath(ConfigDir()));
        QVERIFY(WriteFile(ConfigDir() + u"settings.ini"_s, Settings));
        QVERIFY(FMain.FPreferences.LoadPreferences(ConfigDir() + u"settings.ini"_s));
        QVERIFY(WriteFile(UserReg(), SmallUserReg));
    }

    // Each control reaches its key of settings.ini, or its highlighter file, through OK and the
    // save the main window makes after it.
    void okWritesEveryControl()
    {
        // Each row has a name reported on failure, the control change, and the file, section/key
        // and value expected afterwards. Untouched values from Settings are listed too, to show
        // that a change doesn't spill into a neighbouring key.
        struct TCase
        {
            const char *What;
            std::function<void(TfrmPreferences &)> Change;
            QList<std::tuple<QString, QString, QString>> Expected; // file, section/key, value
        };
        const QString settings = u"settings.ini"_s;
        const auto edit = [](const char *AName, const QString &AText) {
            return
                [=](TfrmPreferences &ADialog) { Find<QLineEdit>(ADialog, AName)->setText(AText); };
        };
        const auto spin = [](const char *AName, int AValue) {
            return
                [=](TfrmPreferences &ADialog) { Find<QSpinBox>(ADialog, AName)->setValue(AValue); };
        };
        const auto colour = [](const char *AName, const QString &AColour) {
            return [=](TfrmPreferences &ADialog) {
                Choose(Find<TColourChooser>(ADialog, AName), AColour);
            };
        };
        // In the colour rows, clYellow is stored as 65535 and clSilver as 12632256, while the
        // other key of the same editor keeps its value from Settings, 255 or 65280.
        const QList<TCase> cases = {
            {"compiler folder",
             edit("edtCompilerDir", u"Z:\\opt\\is6\\"_s),
             {{settings, u"settings/compiler_dir"_s, u"Z:\\opt\\is6\\"_s}}},
            {"blank script at start",
             [](TfrmPreferences &ADialog) { Find<QRadioButton>(ADialog, "RadioButton2")->click(); },
             {{settings, u"settings/open_last_project"_s, u"0"_s}}},
            {"start-up section",
             [](TfrmPreferences &ADialog) {
                 Find<QComboBox>(ADialog, "edtScriptSection")->setCurrentText(u"文件和目录"_s);
             },
             {{settings, u"settings/startup_section"_s, u"文件和目录"_s}}},
            {"no start-up section",
             [](TfrmPreferences &ADialog) {
                 auto *sections = Find<QComboBox>(ADialog, "edtScriptSection");
                 // The last entry of the section list is written as an empty startup_section.
                 sections->setCurrentIndex(sections->count() - 1);
             },
             {{settings, u"settings/startup_section"_s, QString()}}},
            {"list font",
             spin("edtListViewFontSize", 12),
             {{settings, u"settings/list_view_font_size"_s, u"12"_s}}},
            {"script background",
             colour("edtInnoBackground", u"clYellow"_s),
             {{settings, u"inno_editor/background"_s, u"65535"_s},
              {settings, u"inno_editor/active_line"_s, u"255"_s}}},
            {"code caret line",
             colour("edtPascalActive", u"clSilver"_s),
             {{settings, u"pascal_editor/active_line"_s, u"12632256"_s},
              {settings, u"pascal_editor/background"_s, u"65280"_s}}},
            {"script colours reset",
             [](TfrmPreferences &ADialog) {
                 // Activating the reset link restores the script editor's two colours to -16777211
                 // and 16049113 and leaves the code editor's 65280 alone.
                 emit Find<QLabel>(ADialog, "edtInnoBackgroundDefaults")->linkActivated(u"#"_s);
             },
             {{settings, u"inno_editor/background"_s, u"-16777211"_s},
              {settings, u"inno_editor/active_line"_s, u"16049113"_s},
              {settings, u"pascal_editor/background"_s, u"65280"_s}}},
            {"tabs above",
             [](TfrmPreferences &ADialog) {
                 // Index 1 is written as "above script", in lower case, while Settings holds
                 // "Below Script".
                 Find<QComboBox>(ADialog, "cbTabPosition")->setCurrentIndex(1);
             },
             {{settings, u"settings/tab_position"_s, u"above script"_s}}},
            {"an uninstalled font stays",
             [](TfrmPreferences &) {},
             {{settings, u"settings/font_name"_s, u"Courier New"_s}}},
            {"font, size and tabs",
             [](TfrmPreferences &ADialog) {
                 // This row asserts only the size and tab keys; the font chosen at the last index
                 // isn't checked.
                 auto *fonts = Find<QComboBox>(ADialog, "edtFontName");
                 fonts->setCurrentIndex(fonts->count() - 1);
                 Find<QSpinBox>(ADialog, "edtFontSize")->setValue(14);
                 Find<QSpinBox>(ADialog, "edtTab")->setValue(4);
                 Find<QCheckBox>(ADialog, "cbTabsToSpaces")->setChecked(false);
             },
             {{settings, u"settings/font_size"_s, u"14"_s},
              {settings, u"settings/tab_indent"_s, u"4"_s},
              {settings, u"settings/tabs_to_spaces"_s, u"0"_s}}},
            {"proxy",
             [](TfrmPreferences &ADialog) {
                 Find<QCheckBox>(ADialog, "cbBasicAuth")->setChecked(true);
                 Find<QLineEdit>(ADialog, "edtProxyServer")->setText(u"proxy.example"_s);
                 Find<QSpinBox>(ADialog, "edtProxyPort")->setValue(8080);
                 Find<QLineEdit>(ADialog, "edtUsername")->setText(u"用户"_s);
             },
             {{settings, u"proxy/basic_auth"_s, u"1"_s},
              {settings, u"proxy/server"_s, u"proxy.example"_s},
              {settings, u"proxy/port"_s, u"8080"_s},
              {settings, u"proxy/username"_s, u"用户"_s}}},
            {"script comment red and bold",
             [](TfrmPreferences &ADialog) {
                 // Section/Foreground staying 0 shows that only the chosen element changed, even
                 // though the file is written for every element.
                 SelectElement(Find<QListWidget>(ADialog, "lbInnoElements"), u"注释"_s);
                 Choose(Find<TColourChooser>(ADialog, "JvColorComboBox1"), u"clRed"_s);
                 Find<QCheckBox>(ADialog, "cbBold")->setChecked(true);
             },
             {{u"highlight_inno.ini"_s, u"Comment/Foreground"_s, u"255"_s},
              {u"highlight_inno.ini"_s, u"Comment/Style"_s, u"3"_s},
              {u"highlight_inno.ini"_s, u"Section/Foreground"_s, u"0"_s}}},
            {"code reserved words underlined, not bold",
             [](TfrmPreferences &ADialog) {
                 // The code highlighter writes its own file, highlight_pas.ini; clearing CheckBox1
                 // and setting CheckBox3 gives Style 4.
                 SelectElement(Find<QListWidget>(ADialog, "lbPascalElements"), u"保留字"_s);
                 Find<QCheckBox>(ADialog, "CheckBox1")->setChecked(false);
                 Find<QCheckBox>(ADialog, "CheckBox3")->setChecked(true);
             },
             {{u"highlight_pas.ini"_s, u"ReservedWord/Style"_s, u"4"_s},
              {u"highlight_pas.ini"_s, u"ReservedWord/Foreground"_s, u"255"_s}}},
        };
        for (const TCase &row : cases) {
            init();
            // The highlighter files are removed, so ValueExists proves this row's OK wrote them;
            // the save after OK is done here by hand, as the main window would do it.
            QFile::remove(ConfigDir() + u"highlight_inno.ini"_s);
            QFile::remove(ConfigDir() + u"highlight_pas.ini"_s);
            auto dialog = Shown();
            row.Change(*dialog);
            dialog->accept();
            QVERIFY(FMain.FPreferences.SavePreferences(ConfigDir() + settings));
            for (const auto &[file, entry, value] : row.Expected) {
                TIniFile ini;
                QVERIFY(ini.Load(ConfigDir() + file));
                const QString section = entry.section(u'/', 0, 0);
                const QString key = entry.section(u'/', 1);
                // A missing key fails with the row's name instead of comparing against an empty
                // default.
                QVERIFY2(ini.ValueExists(section, key), row.What);
                QCOMPARE(ini.ReadString(section, key), value);
            }
        }
    }

    void thePasswordIsNeverWrittenInClear()
    {
        auto dialog = Shown();
        // The password goes in through the dialog's field; after OK and a save the clear text is
        // absent, and a fresh load still gets it back.
        Find<QLineEdit>(*dialog, "edtPassword")->setText(u"s3cret"_s);
        dialog->accept();
        QVERIFY(FMain.FPreferences.SavePreferences(ConfigDir() + u"settings.ini"_s));
        QVERIFY(!ReadFile(ConfigDir() + u"settings.ini"_s).contains("s3cret"));
        TInnoPreferences again;
        QVERIFY(again.LoadPreferences(ConfigDir() + u"settings.ini"_s));
        QCOMPARE(again.ProxyPassword, u"s3cret"_s);
    }

    void cancelKeepsEverything()
    {
        // The snapshot is taken before the dialog opens. Changes on three pages and a highlighter
        // colour are then made and abandoned.
        const QStringList before = Written(FMain.FPreferences);
        auto dialog = Shown();
        Find<QLineEdit>(*dialog, "edtCompilerDir")->setText(u"elsewhere"_s);
        Find<QComboBox>(*dialog, "cbTabPosition")->setCurrentIndex(1);
        SelectElement(Find<QListWidget>(*dialog, "lbInnoElements"), u"区段"_s);
        Choose(Find<TColourChooser>(*dialog, "JvColorComboBox1"), u"clLime"_s);
        // Key clicks reach only the active window, so the test waits for it first; Escape must
        // close the dialog with Rejected.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(Written(FMain.FPreferences), before);
        // Cancelling writes no highlighter file.
        QVERIFY(!QFileInfo::exists(ConfigDir() + u"highlight_inno.ini"_s));
    }

    // The samples follow every change at once, through the dialog's own highlighters.
    void theSamplesShowEachChange()
    {
        auto dialog = Shown();
        // The sample's lexer is the dialog's adapter over InnoHighlighter, so its style colours
        // and fonts reflect the attribute as it is at each moment.
        auto *lexer = qobject_cast<TScriptLexerAdapter *>(dialog->InnoSample()->lexer());
        QVERIFY(lexer);
        THighlightAttribute *section = &dialog->InnoHighlighter().FSectionAttri;
        SelectElement(Find<QListWidget>(*dialog, "lbInnoElements"), u"区段"_s);
        Choose(Find<TColourChooser>(*dialog, "JvColorComboBox1"), u"clBlue"_s);
        QCOMPARE(lexer->color(lexer->StyleOf(section)), QColor(Qt::blue));
        // Strike-out has no check box; it stays as it was.
        section->SetStyle(section->GetStyle() | fsStrikeOut);
        // Checking italic adds italic to the existing bold and strike-out rather than replacing
        // the style.
        Find<QCheckBox>(*dialog, "cbItalic")->setChecked(true);
        QVERIFY(lexer->font(lexer->StyleOf(section)).italic());
        QCOMPARE(section->GetStyle(), TFontStyles(fsBold | fsItalic | fsStrikeOut));

        Choose(Find<TColourChooser>(*dialog, "edtPascalBackground"), u"clAqua"_s);
        // Scintilla answers colours as 0x00BBGGRR.
        const auto back = [](QsciScintilla *AEditor, int AMessage, int AStyle = 0) {
            return AEditor->SendScintilla(AMessage, AStyle);
        };
        // clAqua comes back as 0xFFFF00 and clYellow as 0x00FFFF, the byte order reversed from RGB
        // notation.
        QCOMPARE(back(dialog->PascalSample(), QsciScintillaBase::SCI_STYLEGETBACK,
                      QsciScintillaBase::STYLE_DEFAULT),
                 0xFFFF00);
        Choose(Find<TColourChooser>(*dialog, "edtInnoActive"), u"clYellow"_s);
        QCOMPARE(back(dialog->InnoSample(), QsciScintillaBase::SCI_GETCARETLINEBACK), 0x00FFFF);
        // Choosing an element shows its colour and styles.
        SelectElement(Find<QListWidget>(*dialog, "lbInnoElements"), u"保留字"_s);
        // The controls reload from the newly selected element: reserved words show their own
        // clBlue and no bold.
        QCOMPARE(Find<TColourChooser>(*dialog, "JvColorComboBox1")->currentText(), u"clBlue"_s);
        QVERIFY(!Find<QCheckBox>(*dialog, "cbBold")->isChecked());
        SelectElement(Find<QListWidget>(*dialog, "lbPascalElements"), u"Inno Setup 预处理器"_s);
        // A colour without a name in the chooser appears as its number in text.
        QCOMPARE(Find<TColourChooser>(*dialog, "JvColorComboBox2")->currentText(), u"$00FF8000"_s);
    }

    void selectTabAndPageKeys()
    {
        // Tab names match in either language; an empty or unknown name opens the first page.
        const QList<std::pair<QString, int>> tabs = {
            {QString(), 0},
            {u"编辑器选项"_s, 1},
            {u"Inno Setup Highlighting"_s, 2},
            {u"Pascal Highlighting"_s, 3},
            {u"Internet 更新"_s, 4},
            {u"Code Signing"_s, 5},
            {u"代码签名"_s, 5},
            {u"no such page"_s, 0},
        };
        for (const auto &[tab, page] : tabs) {
            auto dialog = Shown(tab);
            QCOMPARE(dialog->CurrentPage(), page);
        }
        auto dialog = Shown();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // PageUp on the first page stays there; eight PageDown presses stop at the last page,
        // index 5, without wrapping.
        QTest::keyClick(dialog.get(), Qt::Key_PageUp);
        QCOMPARE(dialog->CurrentPage(), 0);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(dialog.get(), Qt::Key_PageDown);
        QCOMPARE(dialog->CurrentPage(), 5);
        QTest::keyClick(dialog.get(), Qt::Key_PageUp);
        QCOMPARE(dialog->CurrentPage(), 4);
    }

    void theElementListsAreSortedDisplayNames()
    {
        auto dialog = Shown();
        const auto texts = [](QListWidget *AList) {
            QStringList items;
            for (int i = 0; i < AList->count(); ++i)
                items.append(AList->item(i)->text());
            return items;
        };
        QStringList inno = texts(Find<QListWidget>(*dialog, "lbInnoElements"));
        // Ten script elements, sorted case-insensitively, with the first selected; the code list
        // of eight is compared in full for its exact order.
        QCOMPARE(inno.size(), 10);
        QStringList sorted = inno;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(inno, sorted);
        QCOMPARE(Find<QListWidget>(*dialog, "lbInnoElements")->currentRow(), 0);
        QCOMPARE(texts(Find<QListWidget>(*dialog, "lbPascalElements")),
                 (QStringList{u"Constant"_s, u"Inno Setup 预处理器"_s, u"保留字"_s, u"字符串"_s,
                              u"标识符"_s, u"注释"_s, u"符号"_s, u"编号"_s}));
    }

    void exportThenImportGivesTheSamePreferences()
    {
        // Two sign tools, one with quotes and spaces in its command, so the export has to carry
        // them verbatim.
        QVERIFY(WriteSignTools({u"a=sign $f"_s, u"b=\"C:\\x y\\s.exe\" /q $f"_s}));
        FMain.FPreferences.ProxyServer = u"proxy.example"_s;
        FMain.FPreferences.RecentFiles = {u"/home/u/a b.iss"_s, u"/home/u/c.iss"_s};
        auto dialog = Shown();
        // The two highlighters share storage names; the export keeps them apart.
        dialog->InnoHighlighter().FCommentAttri.Set(clRed, fsBold);
        dialog->PascalHighlighter().Pascal().FCommentAttri.Set(clBlue, fsUnderline);
        // Snapshots of everything the export should carry, taken after the comment changes.
        const QStringList preferences = Written(FMain.FPreferences);
        const auto inno = Values(dialog->InnoHighlighter().GetAttributes());
        const auto pascal = Values(dialog->PascalHighlighter().GetAttributes());
        const QList<QString> tools = dialog->SignTools();

        const QString file = Path(u"exported.ini"_s);
        // The queued name answers the save-file question that the export action asks.
        FDialogs.FileNames = {file};
        Find<QAction>(*dialog, "actExportPreferences")->trigger();
        TIniFile exported;
        QVERIFY(exported.Load(file));
        QStringList sections = exported.Sections();
        // Each of the five preference sections must appear exactly once, and removeAll drops them.
        // What remains must be exactly one section per highlighter attribute, the code ones
        // prefixed "Pascal.".
        for (const char *expected :
             {"settings", "inno_editor", "pascal_editor", "proxy", "SignTool"})
            QVERIFY2(sections.removeAll(QString::fromLatin1(expected)) == 1, expected);
        QStringList attributes;
        for (const THighlightAttribute *attribute : dialog->InnoHighlighter().GetAttributes())
            attributes.append(attribute->GetStorageName());
        for (const THighlightAttribute *attribute : dialog->PascalHighlighter().GetAttributes())
            attributes.append(u"Pascal."_s + attribute->GetStorageName());
        sections.sort();
        attributes.sort();
        QCOMPARE(sections, attributes);

        // Everything elsewhere, then the file twice.
        FMain.FPreferences.LoadFromIni(TIniFile());
        // Both comments get the same colour that neither had, so an import that mixed up the two
        // highlighters would show.
        dialog->InnoHighlighter().FCommentAttri.Set(0x00FF00, 0);
        dialog->PascalHighlighter().Pascal().FCommentAttri.Set(0x00FF00, 0);
        QVERIFY(WriteSignTools({u"other=x"_s}));
        // Importing twice checks that a repeated import duplicates no tools, list items or
        // elements.
        for (int i = 0; i < 2; ++i) {
            FDialogs.FileNames = {file};
            Find<QAction>(*dialog, "actImportPreferences")->trigger();
        }
        // Preferences, both highlighters, the tools in the dialog and in the registry, the list
        // counts and the proxy field all come back, and no message is shown.
        QCOMPARE(Written(FMain.FPreferences), preferences);
        QCOMPARE(Values(dialog->InnoHighlighter().GetAttributes()), inno);
        QCOMPARE(Values(dialog->PascalHighlighter().GetAttributes()), pascal);
        QCOMPARE(dialog->SignTools(), tools);
        QCOMPARE(ReadSignTools(), tools);
        QCOMPARE(Find<QListWidget>(*dialog, "lbInnoElements")->count(), 10);
        QCOMPARE(Find<QListWidget>(*dialog, "lbPascalElements")->count(), 8);
        QCOMPARE(Find<QTreeWidget>(*dialog, "ListView1")->topLevelItemCount(), 2);
        QCOMPARE(Find<QLineEdit>(*dialog, "edtProxyServer")->text(), u"proxy.example"_s);
        QVERIFY(FDialogs.Messages.isEmpty());
    }

    // A file that is no export of this program leaves every setting as it was.
    void aForeignFileImportsNothing()
    {
        // Binary junk, an INI from another program with a font_size under [General], and an empty
        // file.
        const QList<std::pair<const char *, QByteArray>> files = {
            {"garbage", QByteArray("\x00\x01\xFF\xFE[\x80garbage\n\x00=\x01", 16)},
            {"another program's", "[General]\r\nName=1\r\nfont_size=3\r\n[Window]\r\nx=1\r\n"},
            {"empty", QByteArray()},
        };
        QVERIFY(WriteSignTools({u"mine=x"_s}));
        auto dialog = Shown();
        const QStringList preferences = Written(FMain.FPreferences);
        const auto inno = Values(dialog->InnoHighlighter().GetAttributes());
        for (const auto &[what, bytes] : files) {
            FDialogs.Messages.clear();
            QVERIFY(WriteFile(Path(u"foreign.ini"_s), bytes));
            FDialogs.FileNames = {Path(u"foreign.ini"_s)};
            Find<QAction>(*dialog, "actImportPreferences")->trigger();
            // Each import shows exactly one error and changes neither preferences nor highlighter
            // nor tools.
            QVERIFY2(FDialogs.Messages.size() == 1 && FDialogs.Messages[0].startsWith(u"e:"_s),
                     what);
            QCOMPARE(Written(FMain.FPreferences), preferences);
            QCOMPARE(Values(dialog->InnoHighlighter().GetAttributes()), inno);
            QCOMPARE(ReadSignTools(), QList<QString>{u"mine=x"_s});
        }
        // An export without the tool list keeps the tools.
        QVERIFY(WriteFile(Path(u"older.ini"_s), "[settings]\r\nfont_size=15\r\n"));
        FDialogs.FileNames = {Path(u"older.ini"_s)};
        Find<QAction>(*dialog, "actImportPreferences")->trigger();
        // A file with only [settings] is accepted: its font_size is taken, and the absent tool
        // list leaves the registry as it was.
        QCOMPARE(FMain.FPreferences.FontSize, 15);
        QCOMPARE(ReadSignTools(), QList<QString>{u"mine=x"_s});
    }

    // Numbers that are no colour take the starting colour; the rest of the file still counts.
    void impossibleColoursInAHighlighterFile()
    {
        // A foreground too large to be a colour, a negative background, every style bit set, a
        // valid green, and a non-numeric value.
        QVERIFY(WriteFile(ConfigDir() + u"highlight_inno.ini"_s,
                          "[Comment]\r\nForeground=305419896\r\nBackground=-5\r\nStyle=255\r\n"
                          "[Section]\r\nForeground=65280\r\n[Number]\r\nForeground=abc\r\n"));
        auto dialog = Shown();
        const TSynInnoSyn &inno = dialog->InnoHighlighter();
        // Rejected numbers fall back to each attribute's starting colour: clGreen for the comment,
        // clNone for its background, clBlack for numbers. Style 255 comes back as 15, and the
        // valid Section colour is taken.
        QCOMPARE(inno.FCommentAttri.GetForeground(), clGreen);
        QCOMPARE(inno.FCommentAttri.GetBackground(), clNone);
        QCOMPARE(inno.FCommentAttri.GetStyle(), TFontStyles(15));
        QCOMPARE(inno.FSectionAttri.GetForeground(), TColor(0x00FF00));
        QCOMPARE(inno.FNumberAttri.GetForeground(), clBlack);
        // OK rewrites the file with the corrected values, so the impossible number doesn't
        // survive.
        dialog->accept();
        TIniFile written;
        QVERIFY(written.Load(ConfigDir() + u"highlight_inno.ini"_s));
        QCOMPARE(written.ReadInteger(u"Comment", u"Foreground", 0), int(clGreen));
        QCOMPARE(written.ReadInteger(u"Section", u"Foreground", 0), 0x00FF00);
    }

    void signToolsAreSortedAndStoredAtOnce()
    {
        auto dialog = Shown(u"Code Signing"_s);
        // Added as b and then a. They are stored at once, without OK, under SignTool0 and
        // SignTool1 sorted by name, with no third slot.
        AddTool(*dialog, u"b"_s, u"sign-b $f"_s);
        AddTool(*dialog, u"a"_s, u"签名 \"$f\""_s);
        QCOMPARE(StoredValue(0), u"a=签名 \"$f\""_s);
        QCOMPARE(StoredValue(1), u"b=sign-b $f"_s);
        QCOMPARE(StoredValue(2), u"<none>"_s);
        auto *list = Find<QTreeWidget>(*dialog, "ListView1");
        // Column 1 holds the name and column 2 the command.
        QCOMPARE(list->topLevelItem(0)->text(1), u"a"_s);
        QCOMPARE(list->topLevelItem(0)->text(2), u"签名 \"$f\""_s);

        // Edit and delete need a selected row.
        QVERIFY(!Find<QPushButton>(*dialog, "btnEditSignTool")->isEnabled());
        QVERIFY(!Find<QPushButton>(*dialog, "btnDeleteSignTool")->isEnabled());
        // Row 1 is "b" after sorting.
        SelectTool(*dialog, 1);
        QVERIFY(Find<QPushButton>(*dialog, "btnEditSignTool")->isEnabled());
        WhenModal<TfrmSignToolDetails>([](TfrmSignToolDetails &ADetails) {
            QCOMPARE(ADetails.Name(), u"b"_s);
            QCOMPARE(ADetails.Command(), u"sign-b $f"_s);
            // The spaces typed around the name and command are kept, giving "b2 = other $f" in the
            // same slot.
            ADetails.NameEdit()->setText(u"b2 "_s);
            ADetails.CommandEdit()->setText(u" other $f"_s);
            ADetails.OkButton()->click();
        });
        Find<QPushButton>(*dialog, "btnEditSignTool")->click();
        // Untrimmed, in place.
        QCOMPARE(StoredValue(1), u"b2 = other $f"_s);
        QCOMPARE(dialog->SignTools().size(), 2);

        // Cancel changes nothing; the store is written however the dialog closes.
        dialog->reject();
        // Both tools are still stored, because adds and edits went to the registry at once.
        QCOMPARE(ReadSignTools().size(), 2);
    }

    void aSecondToolOfTheSameNameIsRefused()
    {
        QVERIFY(WriteSignTools({u"mysign=old $f"_s}));
        auto dialog = Shown(u"Code Signing"_s);
        // Names clash regardless of case: MySign against mysign is refused with an information
        // message, and the store keeps the old command.
        AddTool(*dialog, u"MySign"_s, u"new $f"_s);
        QCOMPARE(FDialogs.Messages, QStringList{u"i:已存在同名的签名工具。"_s});
        QCOMPARE(ReadSignTools(), QList<QString>{u"mysign=old $f"_s});
        // Nor may a tool be renamed onto another.
        AddTool(*dialog, u"other"_s, u"x"_s);
        // Row 1 is "other", sorted after mysign; renaming it to MYSIGN is refused, and both
        // entries stay as they were.
        SelectTool(*dialog, 1);
        WhenModal<TfrmSignToolDetails>([](TfrmSignToolDetails &ADetails) {
            ADetails.NameEdit()->setText(u"MYSIGN"_s);
            ADetails.OkButton()->click();
        });
        Find<QPushButton>(*dialog, "btnEditSignTool")->click();
        QCOMPARE(ReadSignTools(), (QList<QString>{u"mysign=old $f"_s, u"other=x"_s}));
        // A tool without a command is not added.
        AddTool(*dialog, u"empty"_s, QString());
        // The tool without a command leaves the store at two entries.
        QCOMPARE(ReadSignTools().size(), 2);
    }

    void aNameWithAnEqualsSignIsRefused()
    {
        auto dialog = Shown(u"Code Signing"_s);
        bool stillOpen = false;
        WhenModal<TfrmSignToolDetails>([&](TfrmSignToolDetails &ADetails) {
            ADetails.NameEdit()->setText(u"a=b"_s);
            ADetails.CommandEdit()->setText(u"sign $f"_s);
            ADetails.OkButton()->click();
            // Read right after OK: the details window must still be open because the name was
            // refused; the test then closes it itself.
            stillOpen = ADetails.isVisible();
            ADetails.reject();
        });
        Find<QPushButton>(*dialog, "btnAddSignTool")->click();
        QVERIFY(stillOpen);
        QCOMPARE(FDialogs.Messages.size(), 1);
        // One warning that quotes the = sign; nothing is stored, and no SignTools key is written
        // to user.reg.
        QVERIFY(FDialogs.Messages[0].startsWith(u"w:"_s));
        QVERIFY(FDialogs.Messages[0].contains(u'='));
        QVERIFY(ReadSignTools().isEmpty());
        QVERIFY(!ReadFile(UserReg()).contains("SignTools"));
    }

    void deletingTheOnlyToolLeavesNoKey()
    {
        QVERIFY(WriteSignTools({u"only=sign $f"_s}));
        QVERIFY(ReadFile(UserReg()).contains("SignTools"));
        auto dialog = Shown(u"Code Signing"_s);
        SelectTool(*dialog, 0);
        Find<QPushButton>(*dialog, "btnDeleteSignTool")->click();
        // Removing the last tool deletes the whole SignTools key from user.reg instead of leaving
        // it empty, and Delete is disabled again with no row left.
        QVERIFY(!ReadFile(UserReg()).contains("SignTools"));
        QVERIFY(ReadSignTools().isEmpty());
        QCOMPARE(Find<QTreeWidget>(*dialog, "ListView1")->topLevelItemCount(), 0);
        QVERIFY(!Find<QPushButton>(*dialog, "btnDeleteSignTool")->isEnabled());
    }

    // While a wineserver runs the store goes through Wine; when that fails the user is told and
    // the list shows the tools the store still holds.
    void aFailedWriteIsReportedAndLosesNothing()
    {
        QVERIFY(WriteSignTools({u"kept=sign $f"_s}));
        const QByteArray before = ReadFile(UserReg());
        // Holds the prefix's server lock as a running wineserver would, so the store writes
        // through the Wine command instead of editing user.reg.
        TForeignServerLock server(FPrefix);
        QVERIFY(server.Held());
        auto dialog = Shown(u"Code Signing"_s);
        TRegistryWriteOptions failing;
        failing.Prefix = FPrefix;
        // A script that prints a Wine-style error and exits with 1; the message shown must carry
        // that output.
        failing.Wine = WriteScript(Path(u"wine-fails"_s), "echo 'wine: could not load'; exit 1");
        dialog->SetStoreOptions(failing);
        AddTool(*dialog, u"new"_s, u"x $f"_s);
        QCOMPARE(FDialogs.Messages.size(), 1);
        QVERIFY(FDialogs.Messages[0].startsWith(u"e:"_s));
        QVERIFY(FDialogs.Messages[0].contains(u"could not load"_s));
        // The list is rebuilt from the store, which still holds only "kept", and user.reg is
        // unchanged byte for byte.
        QCOMPARE(dialog->SignTools(), QList<QString>{u"kept=sign $f"_s});
        QCOMPARE(Find<QTreeWidget>(*dialog, "ListView1")->topLevelItemCount(), 1);
        QCOMPARE(ReadFile(UserReg()), before);
    }

    // The main window's commands open the dialog at their pages and apply it after OK.
    void theMainWindowCommands()
    {
        auto window = std::make_unique<TfrmMain>(QStringList());
        window->show();
        // The real main window, given up to ten seconds to finish start-up before any command is
        // triggered.
        QVERIFY(QTest::qWaitFor([&] { return window->StartupDone(); }, 10000));
        const QList<std::pair<const char *, int>> commands = {
            {"actPreferences", 0},
            {"actEditorOptions", 1},
            {"actScriptSyntaxHighlighting", 2},
            {"actCodeSyntaxHighlighting", 3},
            {"actConfigureCodeSigningTools", 5},
        };
        // Each command's dialog is caught while modal, its page is noted, and it is rejected; no
        // command here opens page 4.
        for (const auto &[command, page] : commands) {
            int shown = -1;
            WhenModal<TfrmPreferences>([&shown](TfrmPreferences &ADialog) {
                shown = ADialog.CurrentPage();
                ADialog.reject();
            });
            window->Action(QString::fromLatin1(command))->trigger();
            QCOMPARE(shown, page);
        }
        QMenu *tools = nullptr;
        // The Tools menu is found by its displayed text; its last four entries must be a
        // separator, code signing, another separator and Preferences.
        for (QAction *menu : window->menuBar()->actions()) {
            if (menu->text() == u"工具(&T)"_s)
                tools = menu->menu();
        }
        QVERIFY(tools);
        const QList<QAction *> items = tools->actions();
        QVERIFY(items.size() >= 4);
        QVERIFY(items[items.size() - 4]->isSeparator());
        QCOMPARE(items[items.size() - 3]->objectName(), u"actConfigureCodeSigningTools"_s);
        QVERIFY(items[items.size() - 2]->isSeparator());
        QCOMPARE(items[items.size() - 1]->objectName(), u"actPreferences"_s);

        // Tabs above the script: stored, and the window moves its tab bar there.
        QCOMPARE(window->Tabs()->shape(), QTabBar::RoundedSouth);
        // OK with tabs above and font size 13 must store the position, move the tab bar to the top
        // of its layout with the North shape, and set the editor's style 0 size to 13.
        WhenModal<TfrmPreferences>([](TfrmPreferences &ADialog) {
            Find<QComboBox>(ADialog, "cbTabPosition")->setCurrentIndex(1);
            Find<QSpinBox>(ADialog, "edtFontSize")->setValue(13);
            ADialog.OkButton()->click();
        });
        window->Action(u"actPreferences"_s)->trigger();
        TIniFile settings;
        QVERIFY(settings.Load(ConfigDir() + u"settings.ini"_s));
        QCOMPARE(settings.ReadString(u"settings", u"tab_position"), u"above script"_s);
        QCOMPARE(window->Tabs()->shape(), QTabBar::RoundedNorth);
        auto *layout = qobject_cast<QVBoxLayout *>(window->Tabs()->parentWidget()->layout());
        QVERIFY(layout);
        QCOMPARE(layout->indexOf(window->Tabs()), 0);
        QCOMPARE(window->ScriptEditor()->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 0), 13);
        // The window is destroyed inside the test, and the main requests are pointed back at FMain
        // for the tests after this one.
        window.reset();
        SetMainRequests(&FMain);
    }
};

QTEST_MAIN(TfrmPreferencesTest)
#include "TfrmPreferencesTest.moc"
