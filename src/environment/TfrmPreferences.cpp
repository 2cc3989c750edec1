/*
 * Builds and runs the preferences dialog: a page list on the left switches a stacked widget of six
 * pages, and the pages edit a copy of the program's preferences, two highlighters of the dialog's
 * own, and the list of code signing tools. The constructor sets the starting colours and records
 * them, builds the widgets, then loads the highlighter files and repairs any bad values against
 * the recorded colours. Each show that the program makes copies Preferences() into the controls
 * through Refresh, with the Reading flag keeping change signals from writing back. OK copies the
 * controls into Preferences() and saves both highlighter files. Sign tools differ: each add, edit,
 * delete or import writes to the store at once, and the list is read back from there.
 */
#include "environment/TfrmPreferences.h"

#include "environment/SignToolStore.h"
#include "environment/TInnoPreferences.h"
#include "environment/TfrmSignToolDetails.h"
#include "highlight/HighlighterFiles.h"
#include "highlight/TScriptHighlighter.h"
#include "mainwindow/TScriptLexerAdapter.h"
#include "platform/CommaText.h"
#include "platform/IniFile.h"
#include "platform/WineRegistryWriter.h"
#include "settings/TColourChooser.h"
#include "widgets/Icons.h"
#include "widgets/TDialogFrame.h"
#include "widgets/TUserDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// Entry i stands for row i of the page list and page i of the stack, so SelectTab can use its
// index into PageEntries as a row number.
struct TPageEntry
{
    // Shown in the page list, and matched exactly by SelectTab.
    const char16_t *Caption;
    const char *Icon;
    // The page's name in the main window's commands.
    const char16_t *Alias;
};
// Must stay in the order Build adds the pages: general, editor, script highlighting, Pascal
// highlighting, internet, signing.
const TPageEntry PageEntries[] = {
    {u"常规设置", "preferences", nullptr},
    {u"编辑器选项", "edit", nullptr},
    {u"Inno Setup 高亮", "nav-script", u"Inno Setup Highlighting"},
    {u"Pascal 高亮", "nav-code", u"Pascal Highlighting"},
    {u"Internet 更新", "web", nullptr},
    {u"代码签名", "sign-tool", u"Code Signing"},
};

// The startup section choices, in list order; the trailing empty string is a real item whose text
// is empty, and accept stores whichever text is current.
const char16_t *const StartupSections[] = {
    u"Inno 脚本",  u"文件和目录",  u"图标",       u"Ini 文件",   u"注册表", u"消息",
    u"自定义消息", u"类型",        u"组件",       u"任务",       u"语言",   u"安装操作",
    u"卸载操作",   u"Pascal 脚本", u"预编译操作", u"编译后操作", u"",
};

// The tab position list maps by place: the first item stands for any stored value but this one.
const QString AboveScript = u"above script"_s;
// Written back for list index 0. Example: a stored "below script" or "" shows as index 0, and OK
// then writes "Below Script".
const QString BelowScript = u"Below Script"_s;

// Shared by the import and the export file dialogs.
const QString FileFilter = u"Kestrin 设置 (*.ini)"_s;
// In an exported file the code highlighter's attributes have sections of their own: several of
// its storage names are also the script highlighter's.
const QString PascalSectionPrefix = u"Pascal."_s;

// What an attribute starts with, to fall back to for a value that is no colour at all.
struct TAttributeState
{
    TColor Foreground;
    TColor Background;
    TFontStyles Style;
};

// One state per attribute, in the order given; Repair pairs the states with attributes by index,
// so both lists must come from the same GetAttributes order.
QList<TAttributeState> States(const QList<THighlightAttribute *> &AAttributes)
{
    QList<TAttributeState> states;
    for (const THighlightAttribute *attribute : AAttributes)
        states.append(
            {attribute->GetForeground(), attribute->GetBackground(), attribute->GetStyle()});
    return states;
}

// An RGB colour, a system colour, or one of "no colour" and "default colour".
bool IsColour(TColor AColor)
{
    // Four accepted forms. Example: 0x00FF0000 passes the first test; 0xFF000005 passes the second
    // (index 5, at most 30); 0xFF00001F fails it (index 31); 0x12345678 matches none and is
    // rejected.
    return (AColor & 0xFF000000u) == 0 ||
           ((AColor & 0xFFFFFF00u) == 0xFF000000u && (AColor & 0xFF) <= 30) || AColor == clNone ||
           AColor == 0x20000000u;
}

// A hand-edited or foreign file can hold numbers that are no colour or style: those take the
// starting value again, the rest of the file stays applied.
void Repair(const QList<THighlightAttribute *> &AAttributes, const QList<TAttributeState> &AStart)
{
    // AStart must be at least as long as AAttributes; States builds it from the same list.
    for (qsizetype i = 0; i < AAttributes.size(); ++i) {
        THighlightAttribute &attribute = *AAttributes[i];
        if (!IsColour(attribute.GetForeground()))
            attribute.SetForeground(AStart[i].Foreground);
        if (!IsColour(attribute.GetBackground()))
            attribute.SetBackground(AStart[i].Background);
        // Runs for every attribute, good colours or not: any style bit beyond these four is
        // dropped.
        attribute.SetStyle(attribute.GetStyle() & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
    }
}

// Copies of AAttributes whose sections carry APrefix.
std::vector<std::unique_ptr<THighlightAttribute>>
PrefixedCopies(const QList<THighlightAttribute *> &AAttributes, const QString &APrefix)
{
    // The copies own nothing of the originals; a change to a copy reaches the highlighter only if
    // it is copied back, as ReadPascalAttributes does.
    std::vector<std::unique_ptr<THighlightAttribute>> copies;
    for (const THighlightAttribute *attribute : AAttributes) {
        // Storage name N becomes APrefix + N; the display name is kept so the copy is otherwise
        // the same attribute.
        auto copy = std::make_unique<THighlightAttribute>(APrefix + attribute->GetStorageName(),
                                                          attribute->GetDisplayName());
        copy->SetForeground(attribute->GetForeground());
        copy->SetBackground(attribute->GetBackground());
        copy->SetStyle(attribute->GetStyle());
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The pointers do not own anything and are valid only while A lives, so callers keep the vector
// alive across the call that uses them.
QList<THighlightAttribute *> Pointers(const std::vector<std::unique_ptr<THighlightAttribute>> &A)
{
    QList<THighlightAttribute *> list;
    for (const auto &attribute : A)
        list.append(attribute.get());
    return list;
}

// The installed fixed-pitch fonts with Latin letters, sorted.
QStringList FixedPitchFonts()
{
    QStringList fonts;
    // Only families with Latin letters are offered; private families are left out as well.
    for (const QString &family : QFontDatabase::families(QFontDatabase::Latin)) {
        if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family))
            fonts.append(family);
    }
    fonts.removeDuplicates();
    // Sorted without regard to case, so the font list reads alphabetically.
    fonts.sort(Qt::CaseInsensitive);
    return fonts;
}

// A 16 by 16 white square with a black edge and a red diagonal stroke, for the "no colour" item.
QIcon NoColourIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // A 15 by 15 rectangle drawn with a one-pixel pen covers pixels 0 to 15, so the edge fills the
    // whole pixmap.
    painter.drawRect(0, 0, 15, 15);
    painter.setPen(QPen(Qt::red, 1.5));
    painter.drawLine(2, 13, 13, 2);
    return QIcon(pixmap);
}

// A number field as wide as its numbers need, not as the row.
QSpinBox *NumberField(const char *AName, int AMinimum, int AMaximum)
{
    auto *field = new QSpinBox;
    field->setObjectName(QLatin1StringView(AName));
    field->setRange(AMinimum, AMaximum);
    // Seven digits' width plus 40 pixels of room, whatever the range, so the fields line up.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(u"0000000"_s) + 40);
    return field;
}

// The labels of several groups of a page in one column.
void AlignLabels(std::initializer_list<QFormLayout *> AForms)
{
    // Two passes: the first finds the widest label hint over all forms, the second gives every
    // label widget that width as its minimum. Example: labels of 60, 90 and 75 pixels all become
    // at least 90 wide.
    int widest = 0;
    for (QFormLayout *form : AForms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole))
                widest = std::max(widest, label->sizeHint().width());
        }
    }
    for (QFormLayout *form : AForms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            if (label && label->widget())
                label->widget()->setMinimumWidth(widest);
        }
    }
}

// One fixed width for the combo boxes and colour choosers, so their right edges line up across
// groups.
constexpr int ChoiceWidth = 260;

// Entries are "name=command" strings; only the name part is compared, case-insensitively, and the
// first match wins. Example: {"Sign=a", "Other=b"} with "SIGN" gives 0.
qsizetype IndexOfTool(const QList<QString> &ATools, const QString &AName)
{
    for (qsizetype i = 0; i < ATools.size(); ++i) {
        if (SignToolName(ATools[i]).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// One highlighter page: the element list, the colour and style controls, the sample.
struct TElementsPage
{
    QListWidget *List = nullptr;
    TColourChooser *Colour = nullptr;
    QCheckBox *Bold = nullptr;
    QCheckBox *Italic = nullptr;
    QCheckBox *Underline = nullptr;
    QsciScintilla *Sample = nullptr;
    TScriptLexerAdapter *Lexer = nullptr;
    // The attributes the list offers, in list order once filled.
    QList<THighlightAttribute *> Elements;

    // Null when no row is current (after a clear the row is -1) or the row lies beyond Elements.
    THighlightAttribute *Current() const
    {
        const int row = List->currentRow();
        return row >= 0 && row < Elements.size() ? Elements[row] : nullptr;
    }
};

// Holds every control and the dialog's working state; the public methods reach it through F.
struct TfrmPreferences::TPrivate
{
    explicit TPrivate(TfrmPreferences *AForm)
        : Q(AForm)
    {
    }

    TfrmPreferences *Q;
    // Where sign tools are written; its Prefix is also the place they are read back from.
    TRegistryWriteOptions StoreOptions;
    // "name=command" strings in store order; FillTools adds tree rows in this order, which
    // SelectedTool relies on to map a row to an entry.
    QList<QString> SignTools;
    // The sample of the script page shows script text only, that of the code page only Pascal:
    // each uses its own half of a highlighter of its own.
    TScriptHighlighter InnoHighlighter;
    // A second, separate highlighter, so changes on one page never show on the other.
    TScriptHighlighter PascalHighlighter;
    // Attribute values right after StartingColours, before any file is loaded: Repair falls back
    // to these.
    QList<TAttributeState> InnoStart;
    QList<TAttributeState> PascalStart;
    // True while code fills the controls; the change handlers check it so that filling neither
    // writes into attributes nor redraws the samples once per control.
    bool Reading = false;

    QListWidget *PageList = nullptr;
    QStackedWidget *Pages = nullptr;
    QPushButton *Ok = nullptr;
    QPushButton *Cancel = nullptr;
    QToolButton *ImportExport = nullptr;

    QLineEdit *CompilerDir = nullptr;
    QRadioButton *OpenLast = nullptr;
    QRadioButton *OpenBlank = nullptr;
    QComboBox *StartupSection = nullptr;
    QSpinBox *ListViewFontSize = nullptr;

    TColourChooser *InnoBackground = nullptr;
    TColourChooser *InnoActive = nullptr;
    QComboBox *TabPosition = nullptr;
    TColourChooser *PascalBackground = nullptr;
    TColourChooser *PascalActive = nullptr;
    QComboBox *FontName = nullptr;
    QSpinBox *FontSize = nullptr;
    QSpinBox *TabIndent = nullptr;
    QCheckBox *TabsToSpaces = nullptr;

    // The page lambdas capture these by reference; they live as long as TPrivate and so as long as
    // the dialog.
    TElementsPage Inno;
    TElementsPage Pascal;

    QCheckBox *BasicAuth = nullptr;
    QLineEdit *ProxyServer = nullptr;
    QSpinBox *ProxyPort = nullptr;
    QLineEdit *Username = nullptr;
    QLineEdit *Password = nullptr;

    QTreeWidget *Tools = nullptr;
    QPushButton *AddTool = nullptr;
    QPushButton *EditTool = nullptr;
    QPushButton *DeleteTool = nullptr;

    // Every attribute of the highlighter in GetAttributes order, which is not the sorted order of
    // Inno.Elements.
    QList<THighlightAttribute *> InnoAttributes()
    {
        return InnoHighlighter.Script().GetAttributes();
    }
    QList<THighlightAttribute *> PascalAttributes()
    {
        return PascalHighlighter.Code().GetAttributes();
    }

    void Build();
    QWidget *BuildGeneralPage();
    QWidget *BuildEditorPage();
    QWidget *BuildElementsPage(TElementsPage &APage, const char *AColourName,
                               std::initializer_list<const char *> AStyleNames,
                               const QString &ASample, TScriptHighlighter &AHighlighter,
                               bool APascalOnly);
    QWidget *BuildInternetPage();
    QWidget *BuildSigningPage();
    QLabel *DefaultsLink(TColourChooser *ABackground, TColourChooser *AActive);
    TColourChooser *NewColourChooser(const char *AName);

    void StartingColours();
    void LoadHighlighterFiles();
    void Refresh();
    void FillElements(TElementsPage &APage);
    void ShowElement(TElementsPage &APage);
    void ElementColourChosen(TElementsPage &APage);
    void ElementStyleToggled(TElementsPage &APage, TFontStyles AFlag, bool AOn);
    void ApplySamples();
    QFont SampleFont() const;
    void SelectFont(const QString &AName);
    void FillTools();
    void UpdateToolButtons();
    void StoreTools(const QList<QString> &ATools);
    // The selected row's index in SignTools, or -1.
    qsizetype SelectedTool() const;
    void ReadPascalAttributes(const TIniFile &AIni);
    void WritePascalAttributes(TIniFile &AIni);
};

TColourChooser *TfrmPreferences::TPrivate::NewColourChooser(const char *AName)
{
    auto *chooser = new TColourChooser;
    chooser->setObjectName(QLatin1StringView(AName));
    return chooser;
}

void TfrmPreferences::TPrivate::Build()
{
    // The title band heads the dialog's layout, above the page list and pages.
    QWidget *band =
        TDialogFrame::TitleBand(*Q, u"偏好设置"_s, u"安装设置选项"_s, u"指定方案安装选项"_s);

    PageList = new QListWidget(Q);
    PageList->setObjectName(u"lstPages"_s);
    PageList->setIconSize(QSize(24, 24));
    PageList->setSpacing(1);
    Pages = new QStackedWidget(Q);
    Pages->setObjectName(u"PageControl1"_s);
    // Loads the icons before AppIcon is asked for the page icons.
    InitIcons();
    int widest = 0;
    for (const TPageEntry &entry : PageEntries) {
        const QString caption = QString::fromUtf16(entry.Caption);
        auto *item = new QListWidgetItem(AppIcon(entry.Icon), caption, PageList);
        item->setSizeHint(QSize(0, 30));
        widest = std::max(widest, PageList->fontMetrics().horizontalAdvance(caption));
    }
    // Wide enough for the longest caption plus the 24-pixel icon and 40 pixels of room. Example: a
    // widest caption of 96 pixels gives 160.
    PageList->setFixedWidth(widest + PageList->iconSize().width() + 40);
    Pages->addWidget(BuildGeneralPage());
    Pages->addWidget(BuildEditorPage());
    // Each highlighter page gets its own names for the colour chooser and the three style boxes.
    Pages->addWidget(BuildElementsPage(Inno, "JvColorComboBox1",
                                       {"cbBold", "cbItalic", "cbUnderline"},
                                       TSynInnoSyn::GetSampleSource(), InnoHighlighter, false));
    Pages->addWidget(BuildElementsPage(Pascal, "JvColorComboBox2",
                                       {"CheckBox1", "CheckBox2", "CheckBox3"},
                                       TSynISXCodeSyn::GetSampleSource(), PascalHighlighter, true));
    Pages->addWidget(BuildInternetPage());
    Pages->addWidget(BuildSigningPage());
    // Row i shows page i; this is the only link between the list and the stack.
    QObject::connect(PageList, &QListWidget::currentRowChanged, Pages,
                     &QStackedWidget::setCurrentIndex);

    ImportExport = new QToolButton(Q);
    ImportExport->setObjectName(u"btnImportExport"_s);
    ImportExport->setText(u"导入/导出"_s);
    // A click opens the import/export menu at once, with no separate arrow.
    ImportExport->setPopupMode(QToolButton::InstantPopup);
    ImportExport->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(ImportExport);
    QAction *import = menu->addAction(u"导入偏好设置"_s);
    import->setObjectName(u"actImportPreferences"_s);
    QAction *export_ = menu->addAction(u"导出偏好设置"_s);
    export_->setObjectName(u"actExportPreferences"_s);
    QObject::connect(import, &QAction::triggered, Q, [this] { Q->ImportPreferences(); });
    QObject::connect(export_, &QAction::triggered, Q, [this] { Q->ExportPreferences(); });
    ImportExport->setMenu(menu);

    Ok = new QPushButton(u"确定(&O)"_s, Q);
    Ok->setObjectName(u"Button2"_s);
    // OK is the default button and Cancel never takes that role, so Enter always means OK.
    Ok->setDefault(true);
    Cancel = new QPushButton(u"取消(&C)"_s, Q);
    Cancel->setObjectName(u"Button1"_s);
    Cancel->setAutoDefault(false);
    QObject::connect(Ok, &QPushButton::clicked, Q, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, Q, &QDialog::reject);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(10, 8, 10, 0);
    body->addWidget(PageList);
    body->addWidget(Pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->addWidget(ImportExport);
    buttons->addStretch(1);
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto *layout = new QVBoxLayout(Q);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The keys turn the pages wherever the focus is, as the dialog's own keys.
    const auto turn = [this](int AStep) {
        // Clamped to the list, so PageUp on the first page and PageDown on the last do nothing.
        // Example: row 5 plus 1 gives 6, clamped to 5.
        PageList->setCurrentRow(
            std::clamp(PageList->currentRow() + AStep, 0, PageList->count() - 1));
    };
    auto *previous = new QShortcut(QKeySequence(Qt::Key_PageUp), Q);
    QObject::connect(previous, &QShortcut::activated, Q, [turn] { turn(-1); });
    auto *next = new QShortcut(QKeySequence(Qt::Key_PageDown), Q);
    QObject::connect(next, &QShortcut::activated, Q, [turn] { turn(1); });
    // Set after the connection above, so the first page is also shown through it.
    PageList->setCurrentRow(0);
}

QWidget *TfrmPreferences::TPrivate::BuildGeneralPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 0, 0, 0);
    auto *box = new QGroupBox(u"常规设置"_s, page);
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    CompilerDir = new QLineEdit;
    CompilerDir->setObjectName(u"edtCompilerDir"_s);
    auto *browse = new QToolButton;
    browse->setObjectName(u"edtCompilerDirBrowse"_s);
    browse->setText(u"..."_s);
    QObject::connect(browse, &QToolButton::clicked, Q, [this] {
        // A cancelled dialog returns an empty string and leaves the text unchanged; a chosen
        // folder is shown with native separators and a trailing '/'.
        const QString chosen =
            UserDialogs().ExistingDirectory(Q, u"编译器目录"_s, CompilerDir->text());
        if (!chosen.isEmpty())
            CompilerDir->setText(QDir::toNativeSeparators(chosen) + u'/');
    });
    auto *folder = new QHBoxLayout;
    folder->setSpacing(2);
    folder->addWidget(CompilerDir, 1);
    folder->addWidget(browse);
    form->addRow(u"编译器目录："_s, folder);

    // Both buttons end up in the same group box, so they are mutually exclusive; Refresh still
    // sets both explicitly.
    OpenLast = new QRadioButton(u"启动时打开上次方案"_s);
    OpenLast->setObjectName(u"RadioButton1"_s);
    OpenBlank = new QRadioButton(u"启动时开启空白方案"_s);
    OpenBlank->setObjectName(u"RadioButton2"_s);
    auto *options = new QVBoxLayout;
    options->addWidget(OpenLast);
    options->addWidget(OpenBlank);
    form->addRow(u"启动选项："_s, options);

    StartupSection = new QComboBox;
    StartupSection->setObjectName(u"edtScriptSection"_s);
    for (const char16_t *section : StartupSections)
        StartupSection->addItem(QString::fromUtf16(section));
    // All seventeen sections fit in the open list without scrolling.
    StartupSection->setMaxVisibleItems(int(std::size(StartupSections)));
    StartupSection->setFixedWidth(ChoiceWidth);
    form->addRow(u"启动区段："_s, StartupSection);

    // A stored value out of range is clamped when Refresh sets it. Example: a stored 0 shows as 1,
    // and OK then saves 1. The same holds for the other number fields.
    ListViewFontSize = NumberField("edtListViewFontSize", 1, 200);
    form->addRow(u"列表视图字体大小："_s, ListViewFontSize);

    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

QLabel *TfrmPreferences::TPrivate::DefaultsLink(TColourChooser *ABackground,
                                                TColourChooser *AActive)
{
    // The target "#" is never followed; activating the link only runs the handler below.
    auto *link = new QLabel(u"<a href=\"#\">[设为默认]</a>"_s);
    link->setObjectName(ABackground->objectName() + u"Defaults"_s);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(link, &QLabel::linkActivated, Q, [this, ABackground, AActive] {
        // Only an explicit Yes resets anything; any other answer leaves both choosers as they
        // were.
        if (UserDialogs().Ask(Q, u"是否重置到原始颜色值？"_s, false) != TUserDialogs::TAnswer::Yes)
            return;
        // Only the two choosers and the samples change here; Preferences() takes the colours on
        // OK.
        ABackground->SetColour(TScriptColour(WindowBackgroundColor));
        AActive->SetColour(TScriptColour(DefaultActiveLineColor));
        ApplySamples();
    });
    return link;
}

QWidget *TfrmPreferences::TPrivate::BuildEditorPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 0, 0, 0);

    // Creates both choosers through the reference parameters and returns the group and its form,
    // so the caller can add more rows and align labels across groups.
    const auto editorGroup = [this](const QString &ATitle, TColourChooser *&ABackground,
                                    const char *ABackgroundName, TColourChooser *&AActive,
                                    const char *AActiveName) {
        auto *box = new QGroupBox(ATitle);
        auto *form = new QFormLayout(box);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        ABackground = NewColourChooser(ABackgroundName);
        AActive = NewColourChooser(AActiveName);
        ABackground->setFixedWidth(ChoiceWidth);
        AActive->setFixedWidth(ChoiceWidth);
        for (TColourChooser *chooser : {ABackground, AActive})
            QObject::connect(chooser, &TColourChooser::ColourChosen, Q, [this] { ApplySamples(); });
        form->addRow(u"背景："_s, ABackground);
        auto *active = new QHBoxLayout;
        active->addWidget(AActive);
        active->addWidget(DefaultsLink(ABackground, AActive));
        active->addStretch(1);
        form->addRow(u"活动行："_s, active);
        return std::pair{box, form};
    };

    auto [inno, innoForm] = editorGroup(u"Inno 脚本编辑器"_s, InnoBackground, "edtInnoBackground",
                                        InnoActive, "edtInnoActive");
    TabPosition = new QComboBox;
    TabPosition->setObjectName(u"cbTabPosition"_s);
    // Index 0 is below the script and index 1 above it; Refresh and accept both rely on this
    // order.
    TabPosition->addItems({u"下面脚本"_s, u"上面脚本"_s});
    TabPosition->setFixedWidth(ChoiceWidth);
    innoForm->addRow(u"制表符位置："_s, TabPosition);
    layout->addWidget(inno);

    auto [pascal, pascalForm] = editorGroup(u"Pascal 脚本编辑器"_s, PascalBackground,
                                            "edtPascalBackground", PascalActive, "edtPascalActive");
    layout->addWidget(pascal);

    auto *fonts = new QGroupBox(u"字体及制表符"_s);
    auto *form = new QFormLayout(fonts);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    FontName = new QComboBox;
    FontName->setObjectName(u"edtFontName"_s);
    for (const QString &family : FixedPitchFonts()) {
        FontName->addItem(family);
        // Each family is shown in its own face in the list.
        FontName->setItemData(FontName->count() - 1, QFont(family), Qt::FontRole);
    }
    FontName->setFixedWidth(ChoiceWidth);
    form->addRow(u"编辑器字体："_s, FontName);
    FontSize = NumberField("edtFontSize", 1, 200);
    form->addRow(u"字体大小："_s, FontSize);
    TabIndent = NumberField("edtTab", 1, 64);
    form->addRow(u"制表符缩进："_s, TabIndent);
    TabsToSpaces = new QCheckBox(u"转换制表符为空格"_s);
    TabsToSpaces->setObjectName(u"cbTabsToSpaces"_s);
    form->addRow(QString(), TabsToSpaces);
    // Refresh sets the font and size while Reading is on and redraws the samples once at its end.
    QObject::connect(FontName, &QComboBox::currentIndexChanged, Q, [this] {
        if (!Reading)
            ApplySamples();
    });
    QObject::connect(FontSize, &QSpinBox::valueChanged, Q, [this] {
        if (!Reading)
            ApplySamples();
    });
    layout->addWidget(fonts);
    // The labels of all three groups share one column.
    AlignLabels({innoForm, pascalForm, form});
    layout->addStretch(1);
    return page;
}

QWidget *TfrmPreferences::TPrivate::BuildElementsPage(
    TElementsPage &APage, const char *AColourName, std::initializer_list<const char *> AStyleNames,
    const QString &ASample, TScriptHighlighter &AHighlighter, bool APascalOnly)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 0, 0, 0);

    auto *elements = new QGroupBox(u"元素"_s);
    auto *row = new QHBoxLayout(elements);
    APage.List = new QListWidget;
    APage.List->setObjectName(APascalOnly ? u"lbPascalElements"_s : u"lbInnoElements"_s);
    APage.List->setMinimumWidth(170);
    row->addWidget(APage.List, 1);

    auto *controls = new QVBoxLayout;
    controls->addWidget(new QLabel(u"字体颜色："_s));
    APage.Colour = NewColourChooser(AColourName);
    // "No colour" lets the editor's own colour show; it heads the list.
    APage.Colour->insertItem(0, NoColourIcon(), u"clNone"_s,
                             QVariant::fromValue(TScriptColour(clNone)));
    controls->addWidget(APage.Colour);
    controls->addSpacing(8);
    controls->addWidget(new QLabel(u"字体样式："_s));
    // Three arrays read by the position of each name in AStyleNames, so AStyleNames must hold at
    // most three names; both callers pass exactly three.
    const QString captions[] = {u"粗体"_s, u"斜体"_s, u"下划线"_s};
    const TFontStyles flags[] = {fsBold, fsItalic, fsUnderline};
    QCheckBox **boxes[] = {&APage.Bold, &APage.Italic, &APage.Underline};
    int index = 0;
    for (const char *name : AStyleNames) {
        auto *box = new QCheckBox(captions[index]);
        box->setObjectName(QLatin1StringView(name));
        const TFontStyles flag = flags[index];
        QObject::connect(box, &QCheckBox::toggled, Q,
                         [this, &APage, flag](bool AOn) { ElementStyleToggled(APage, flag, AOn); });
        *boxes[index] = box;
        controls->addWidget(box);
        ++index;
    }
    controls->addStretch(1);
    row->addLayout(controls, 1);
    layout->addWidget(elements);

    // Choosing an element copies its colour and styles into the controls.
    QObject::connect(APage.List, &QListWidget::currentRowChanged, Q,
                     [this, &APage] { ShowElement(APage); });
    QObject::connect(APage.Colour, &TColourChooser::ColourChosen, Q,
                     [this, &APage] { ElementColourChosen(APage); });

    auto *sampleBox = new QGroupBox(u"示例"_s);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    APage.Sample = new QsciScintilla;
    APage.Sample->setObjectName(APascalOnly ? u"PascalSample"_s : u"InnoSample"_s);
    APage.Sample->setUtf8(true);
    APage.Sample->setMarginWidth(0, 0);
    APage.Sample->setMarginWidth(1, 0);
    APage.Sample->setCaretLineVisible(true);
    // Keeps the caret line coloured when the sample does not have focus, so the active-line colour
    // shows at all times.
    APage.Sample->SendScintilla(QsciScintillaBase::SCI_SETCARETLINEVISIBLEALWAYS, true);
    APage.Sample->setMinimumSize(420, 190);
    // The Pascal page's lexer colours with the code half of its highlighter, the script page's
    // with the script half.
    APage.Lexer = new TScriptLexerAdapter(AHighlighter, APage.Sample, APascalOnly);
    APage.Sample->setLexer(APage.Lexer);
    APage.Sample->setText(ASample);
    // The text is placed first, then the sample is locked against editing.
    APage.Sample->setReadOnly(true);
    // The caret line shows its colour on a line of the sample's middle.
    APage.Sample->setCursorPosition(APascalOnly ? 2 : 6, 0);
    sampleLayout->addWidget(APage.Sample);
    layout->addWidget(sampleBox, 1);
    return page;
}

QWidget *TfrmPreferences::TPrivate::BuildInternetPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 0, 0, 0);
    auto *box = new QGroupBox(u"代理服务器详情"_s);
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    BasicAuth = new QCheckBox;
    BasicAuth->setObjectName(u"cbBasicAuth"_s);
    form->addRow(u"基本身份验证："_s, BasicAuth);
    ProxyServer = new QLineEdit;
    ProxyServer->setObjectName(u"edtProxyServer"_s);
    form->addRow(u"服务器："_s, ProxyServer);
    // The full TCP port range; 0 is allowed.
    ProxyPort = NumberField("edtProxyPort", 0, 65535);
    form->addRow(u"端口："_s, ProxyPort);
    Username = new QLineEdit;
    Username->setObjectName(u"edtUsername"_s);
    form->addRow(u"用户名："_s, Username);
    Password = new QLineEdit;
    Password->setObjectName(u"edtPassword"_s);
    Password->setEchoMode(QLineEdit::Password);
    // Echo character 42 is the asterisk.
    Password->setStyleSheet(u"lineedit-password-character: 42;"_s);
    form->addRow(u"密码："_s, Password);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

QWidget *TfrmPreferences::TPrivate::BuildSigningPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 0, 0, 0);
    auto *box = new QGroupBox(u"代码签名命令配置"_s);
    auto *row = new QHBoxLayout(box);
    Tools = new QTreeWidget;
    Tools->setObjectName(u"ListView1"_s);
    Tools->setRootIsDecorated(false);
    Tools->setUniformRowHeights(true);
    Tools->setAllColumnsShowFocus(true);
    Tools->setSelectionMode(QAbstractItemView::SingleSelection);
    // Column 0 carries only the icon, at a fixed 28 pixels; the command column stretches.
    Tools->setHeaderLabels({QString(), u"名称"_s, u"命令"_s});
    Tools->header()->setStretchLastSection(true);
    Tools->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    Tools->setColumnWidth(0, 28);
    Tools->setColumnWidth(1, 120);
    row->addWidget(Tools, 1);

    auto *buttons = new QVBoxLayout;
    AddTool = new QPushButton(u"添加"_s);
    AddTool->setObjectName(u"btnAddSignTool"_s);
    EditTool = new QPushButton(u"编辑"_s);
    EditTool->setObjectName(u"btnEditSignTool"_s);
    DeleteTool = new QPushButton(u"删除"_s);
    DeleteTool->setObjectName(u"btnDeleteSignTool"_s);
    for (QPushButton *button : {AddTool, EditTool, DeleteTool}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    layout->addWidget(box, 1);

    QObject::connect(AddTool, &QPushButton::clicked, Q, [this] { Q->AddSignTool(); });
    QObject::connect(EditTool, &QPushButton::clicked, Q, [this] { Q->EditSelectedSignTool(); });
    QObject::connect(DeleteTool, &QPushButton::clicked, Q, [this] { Q->DeleteSelectedSignTool(); });
    QObject::connect(Tools, &QTreeWidget::itemSelectionChanged, Q, [this] { UpdateToolButtons(); });
    QObject::connect(Tools, &QTreeWidget::itemDoubleClicked, Q, [this](QTreeWidgetItem *AItem) {
        // Only a selected row is edited, so a double click on nothing does no harm.
        if (AItem && AItem->isSelected())
            Q->EditSelectedSignTool();
    });
    return page;
}

void TfrmPreferences::TPrivate::StartingColours()
{
    TSynInnoSyn &inno = InnoHighlighter.Script();
    // These values are set before States records them, so they are what Repair falls back to.
    inno.FConstantAttri.Set(clRed, 0);
    inno.FCommentAttri.SetForeground(clGreen);
    inno.FKeyAttri.Set(clBlue, 0);
    inno.FNumberAttri.SetForeground(clBlack);
    inno.FParameterAttri.Set(clMaroon, 0);
    inno.FSectionAttri.SetForeground(clBlack);
    inno.FStringAttri.SetForeground(clBlack);
    // The code highlighter's starting colours are the main window's.
    PascalHighlighter.Code().ApplyMainWindowDefaults();
    // Must run before LoadHighlighterFiles, or the snapshot would record file values instead of
    // starting ones.
    InnoStart = States(InnoAttributes());
    PascalStart = States(PascalAttributes());

    // Ten script elements and, below, eight code elements drawn from both the code highlighter and
    // its Pascal tokenizer: the lists offer these only, not every attribute.
    Inno.Elements = {&inno.FConstantAttri, &inno.FIdentifierAttri,        &inno.FSectionAttri,
                     &inno.FStringAttri,   &inno.FCommentAttri,           &inno.FKeyAttri,
                     &inno.FISPPAttri,     &inno.FCompilerDirectiveAttri, &inno.FParameterAttri,
                     &inno.FNumberAttri};
    TSynISXCodeSyn &code = PascalHighlighter.Code();
    TPascalTokenizer &pascal = code.Pascal();
    Pascal.Elements = {&pascal.FCommentAttri,      &code.FConstantAttri,    &code.FDirectiveAttri,
                       &pascal.FReservedWordAttri, &pascal.FNumberAttri,    &pascal.FStringAttri,
                       &pascal.FSymbolAttri,       &pascal.FIdentifierAttri};
    for (TElementsPage *page : {&Inno, &Pascal}) {
        // The lists read alphabetically by display name, case ignored; equal names keep the order
        // given above.
        std::stable_sort(page->Elements.begin(), page->Elements.end(),
                         [](const THighlightAttribute *A, const THighlightAttribute *B) {
                             return A->GetDisplayName().compare(B->GetDisplayName(),
                                                                Qt::CaseInsensitive) < 0;
                         });
    }
}

void TfrmPreferences::TPrivate::LoadHighlighterFiles()
{
    // A file that cannot be read leaves the starting colours, as a missing one does.
    if (QFileInfo::exists(Q->HighlightInnoFile()))
        (void)LoadAttributes(Q->HighlightInnoFile(), InnoAttributes());
    if (QFileInfo::exists(Q->HighlightPasFile()))
        (void)LoadAttributes(Q->HighlightPasFile(), PascalAttributes());
    // Runs whether or not a file was loaded, so hand-edited values never reach the samples.
    Repair(InnoAttributes(), InnoStart);
    Repair(PascalAttributes(), PascalStart);
}

void TfrmPreferences::TPrivate::Refresh()
{
    // Every control below fires its change signal; Reading stops those from redrawing the samples
    // or touching attributes.
    Reading = true;
    const TInnoPreferences &preferences = Q->Preferences();
    CompilerDir->setText(preferences.CompilerDir);
    OpenLast->setChecked(preferences.OpenLastProject);
    OpenBlank->setChecked(!preferences.OpenLastProject);
    TfrmInnoBase::SelectComboText(StartupSection, preferences.StartupSection);
    ListViewFontSize->setValue(preferences.ListViewFontSize);

    InnoBackground->SetColour(TScriptColour(preferences.InnoColorBackground));
    InnoActive->SetColour(TScriptColour(preferences.InnoColorActive));
    PascalBackground->SetColour(TScriptColour(preferences.PascalColorBackground));
    PascalActive->SetColour(TScriptColour(preferences.PascalColorActive));
    // Case-insensitive: "ABOVE SCRIPT" also selects index 1.
    TabPosition->setCurrentIndex(
        preferences.TabPosition.compare(AboveScript, Qt::CaseInsensitive) == 0 ? 1 : 0);
    SelectFont(preferences.FontName);
    FontSize->setValue(preferences.FontSize);
    TabIndent->setValue(preferences.TabIndent);
    TabsToSpaces->setChecked(preferences.TabsToSpaces);

    BasicAuth->setChecked(preferences.ProxyBasicAuth);
    ProxyServer->setText(preferences.ProxyServer);
    ProxyPort->setValue(preferences.ProxyPort);
    Username->setText(preferences.ProxyUsername);
    Password->setText(preferences.ProxyPassword);
    // Cleared before FillElements and ApplySamples, which must run their effects.
    Reading = false;

    FillElements(Inno);
    FillElements(Pascal);
    ApplySamples();
    FillTools();
}

void TfrmPreferences::TPrivate::SelectFont(const QString &AName)
{
    // MatchFixedString compares without case, so a stored "consolas" selects an installed
    // "Consolas".
    int index = FontName->findText(AName, Qt::MatchFixedString);
    // A font that is not installed (the default names a Windows one) stays the choice until
    // the user makes another; it is never replaced behind the user's back.
    if (index < 0 && !AName.isEmpty()) {
        // Put at the top; a later Refresh with the same name finds this item and adds no second
        // one. An empty name finds nothing, so no item is current and OK saves an empty name.
        FontName->insertItem(0, AName);
        index = 0;
    }
    FontName->setCurrentIndex(index);
}

void TfrmPreferences::TPrivate::FillElements(TElementsPage &APage)
{
    // Saved and restored rather than reset, so a caller that already set Reading keeps it.
    const bool wasReading = Reading;
    Reading = true;
    // While the rows are being added, List->count() is below Elements.size(), so any ShowElement
    // fired meanwhile returns at its guard.
    APage.List->clear();
    for (const THighlightAttribute *attribute : std::as_const(APage.Elements))
        APage.List->addItem(attribute->GetDisplayName());
    Reading = wasReading;
    APage.List->setCurrentRow(0);
    // Called directly as well, so the controls match row 0 even if no change signal arrives.
    ShowElement(APage);
    // The lexer reads the attributes again, which may have changed through a file load or an
    // import.
    APage.Lexer->RefreshStyles();
}

void TfrmPreferences::TPrivate::ShowElement(TElementsPage &APage)
{
    const THighlightAttribute *attribute = APage.Current();
    // Skips the calls made while the list is cleared or half filled.
    if (!attribute || APage.List->count() != APage.Elements.size())
        return;
    const bool wasReading = Reading;
    // The setters below fire toggled and colour signals; Reading keeps those handlers from writing
    // the values straight back.
    Reading = true;
    APage.Colour->SetColour(attribute->GetForeground());
    APage.Bold->setChecked(attribute->IsBold());
    APage.Italic->setChecked(attribute->IsItalic());
    APage.Underline->setChecked(attribute->IsUnderline());
    Reading = wasReading;
}

void TfrmPreferences::TPrivate::ElementColourChosen(TElementsPage &APage)
{
    THighlightAttribute *attribute = APage.Current();
    const std::optional<TScriptColour> colour = APage.Colour->Colour();
    // A chooser with no colour leaves the attribute's foreground as it was.
    if (Reading || !attribute || !colour)
        return;
    attribute->SetForeground(*colour);
    APage.Lexer->RefreshStyles();
}

void TfrmPreferences::TPrivate::ElementStyleToggled(TElementsPage &APage, TFontStyles AFlag,
                                                    bool AOn)
{
    THighlightAttribute *attribute = APage.Current();
    if (Reading || !attribute)
        return;
    // Strike-out and the other bits are kept as they are.
    attribute->SetStyle(AOn ? attribute->GetStyle() | AFlag : attribute->GetStyle() & ~AFlag);
    APage.Lexer->RefreshStyles();
}

QFont TfrmPreferences::TPrivate::SampleFont() const
{
    QFont font(FontName->currentText());
    // A point size must be positive, so 0 or less becomes 1.
    font.setPointSize(std::max(FontSize->value(), 1));
    font.setStyleHint(QFont::Monospace);
    return font;
}

void TfrmPreferences::TPrivate::ApplySamples()
{
    // The palette's base colour is handed to BgrColor with each stored value; a chooser with no
    // colour is passed as clNone.
    const QColor window = Q->palette().color(QPalette::Base);
    const QFont font = SampleFont();
    const auto apply = [&](TElementsPage &APage, TColourChooser *ABackground,
                           TColourChooser *AActive) {
        // The colours as the main window's editors will show them.
        const QColor paper = BgrColor(ABackground->Colour().value_or(clNone), window);
        const QColor active = BgrColor(AActive->Colour().value_or(clNone), window);
        APage.Sample->setPaper(paper);
        APage.Sample->setCaretLineBackgroundColor(active);
        // The lexer takes the paper colour and font as its base for every style.
        APage.Lexer->SetBase(paper, font);
    };
    apply(Inno, InnoBackground, InnoActive);
    apply(Pascal, PascalBackground, PascalActive);
}

void TfrmPreferences::TPrivate::FillTools()
{
    // Rebuilt from SignTools in order, so row i is entry i.
    Tools->clear();
    const QIcon icon = AppIcon("sign-tool");
    for (const QString &tool : std::as_const(SignTools)) {
        auto *item = new QTreeWidgetItem(Tools);
        item->setIcon(0, icon);
        item->setText(1, SignToolName(tool));
        item->setText(2, SignToolCommand(tool));
        item->setToolTip(2, SignToolCommand(tool));
    }
    // The rebuilt tree has no selection, so Edit and Delete start disabled.
    UpdateToolButtons();
}

void TfrmPreferences::TPrivate::UpdateToolButtons()
{
    const bool selected = !Tools->selectedItems().isEmpty();
    EditTool->setEnabled(selected);
    DeleteTool->setEnabled(selected);
}

void TfrmPreferences::TPrivate::StoreTools(const QList<QString> &ATools)
{
    // The wait cursor is restored before any error box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TResult written = WriteSignTools(ATools, StoreOptions);
    QApplication::restoreOverrideCursor();
    if (!written)
        UserDialogs().Error(Q, u"无法保存代码签名工具，列表保持原样。\n\n"_s + written.ErrorText());
    // The list shows what the store holds, which the next compile reads.
    SignTools = ReadSignTools(StoreOptions.Prefix);
    FillTools();
}

void TfrmPreferences::TPrivate::WritePascalAttributes(TIniFile &AIni)
{
    // The copies must outlive the write, which reads them through plain pointers.
    const auto copies = PrefixedCopies(PascalAttributes(), PascalSectionPrefix);
    WriteAttributes(AIni, Pointers(copies));
}

void TfrmPreferences::TPrivate::ReadPascalAttributes(const TIniFile &AIni)
{
    const QList<THighlightAttribute *> attributes = PascalAttributes();
    const auto copies = PrefixedCopies(attributes, PascalSectionPrefix);
    // One prefixed section is enough to treat the file as keeping the code highlighter apart.
    const bool own = std::any_of(copies.cbegin(), copies.cend(), [&AIni](const auto &A) {
        return AIni.HasSection(A->GetStorageName());
    });
    // A file that keeps both highlighters under the plain names is read as it stands.
    if (!own) {
        ReadAttributes(AIni, attributes);
        return;
    }
    ReadAttributes(AIni, Pointers(copies));
    // The copies were made from this same list, so index i names the same attribute in both.
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        attributes[i]->SetForeground(copies[size_t(i)]->GetForeground());
        attributes[i]->SetBackground(copies[size_t(i)]->GetBackground());
        attributes[i]->SetStyle(copies[size_t(i)]->GetStyle());
    }
}

// The order matters: starting colours are recorded before any file loads, the widgets exist before
// the tools fill the tree, and the other controls are filled only when the dialog is shown.
TfrmPreferences::TfrmPreferences(QWidget *AParent)
    : QDialog(AParent),
      TfrmInnoBase(this),
      F(std::make_unique<TPrivate>(this))
{
    setObjectName(u"frmPreferences"_s);
    F->StartingColours();
    F->Build();
    F->LoadHighlighterFiles();
    // Read with the default store options; SetStoreOptions reads again from the new place.
    F->SignTools = ReadSignTools(F->StoreOptions.Prefix);
    F->FillTools();
}

TfrmPreferences::~TfrmPreferences()
{
    // The lexers colour with the highlighters, which go before the editors do.
    F->Inno.Sample->setLexer(nullptr);
    F->Pascal.Sample->setLexer(nullptr);
}

// An empty name shows the first page; otherwise the caption or alias must match exactly, case
// included, and an unknown name leaves the current page. Example: "Code Signing" selects row 5.
void TfrmPreferences::SelectTab(const QString &ATab)
{
    if (ATab.isEmpty()) {
        F->PageList->setCurrentRow(0);
        return;
    }
    for (int i = 0; i < int(std::size(PageEntries)); ++i) {
        const TPageEntry &entry = PageEntries[i];
        if (ATab == QString::fromUtf16(entry.Caption) ||
            (entry.Alias && ATab == QString::fromUtf16(entry.Alias))) {
            F->PageList->setCurrentRow(i);
            return;
        }
    }
}

int TfrmPreferences::CurrentPage() const
{
    // The stacked widget's index, which equals the page list row.
    return F->Pages->currentIndex();
}

// AName and ACommand change only when the details dialog is accepted.
int TfrmPreferences::EditSignTool(QString &AName, QString &ACommand)
{
    TfrmSignToolDetails details(this);
    details.SetTool(AName, ACommand);
    const int result = details.exec();
    if (result == QDialog::Accepted) {
        AName = details.Name();
        ACommand = details.Command();
    }
    return result;
}

const QList<QString> &TfrmPreferences::SignTools() const
{
    return F->SignTools;
}

void TfrmPreferences::SetStoreOptions(const TRegistryWriteOptions &AOptions)
{
    F->StoreOptions = AOptions;
    F->SignTools = ReadSignTools(AOptions.Prefix);
    F->FillTools();
}

// A name already used, compared without case, is refused with a message; an empty command stores
// nothing. The new entry is sorted in by its whole text. Example: "beta=x" added to {"Alpha=a",
// "Gamma=g"} gives Alpha, beta, Gamma.
void TfrmPreferences::AddSignTool()
{
    QString name;
    QString command;
    if (EditSignTool(name, command) != QDialog::Accepted)
        return;
    if (IndexOfTool(F->SignTools, name) >= 0) {
        UserDialogs().Inform(this, u"已存在同名的签名工具。"_s);
        return;
    }
    if (command.isEmpty())
        return;
    QList<QString> tools = F->SignTools;
    tools.append(name + u'=' + command);
    std::stable_sort(tools.begin(), tools.end(), [](const QString &A, const QString &B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    F->StoreTools(tools);
}

qsizetype TfrmPreferences::TPrivate::SelectedTool() const
{
    const QList<QTreeWidgetItem *> selected = Tools->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int index = Tools->indexOfTopLevelItem(selected.constFirst());
    // A row beyond SignTools counts as no selection.
    return index < SignTools.size() ? index : -1;
}

void TfrmPreferences::EditSelectedSignTool()
{
    const qsizetype index = F->SelectedTool();
    if (index < 0)
        return;
    // The details dialog starts from the entry's current name and command.
    QString name = SignToolName(F->SignTools[index]);
    QString command = SignToolCommand(F->SignTools[index]);
    if (EditSignTool(name, command) != QDialog::Accepted)
        return;
    // Renaming a tool onto another's name would leave two tools the compiler cannot tell apart.
    const qsizetype same = IndexOfTool(F->SignTools, name);
    // A match on the entry itself is allowed, so "sign" can be renamed to "Sign".
    if (same >= 0 && same != index) {
        UserDialogs().Inform(this, u"已存在同名的签名工具。"_s);
        return;
    }
    QList<QString> tools = F->SignTools;
    // The edited entry keeps its place; the list is not sorted again.
    tools[index] = name + u'=' + command;
    F->StoreTools(tools);
}

void TfrmPreferences::DeleteSelectedSignTool()
{
    const qsizetype index = F->SelectedTool();
    if (index < 0)
        return;
    QList<QString> tools = F->SignTools;
    tools.removeAt(index);
    F->StoreTools(tools);
}

void TfrmPreferences::ImportPreferences()
{
    const QString file =
        UserDialogs().OpenFileName(this, u"导入偏好设置"_s, QDir::homePath(), FileFilter);
    if (file.isEmpty())
        return;
    TIniFile ini;
    // A file that cannot be read changes nothing.
    const TResult loaded = ini.Load(file);
    if (!loaded) {
        UserDialogs().Error(this, u"无法读取偏好设置文件：\n"_s + loaded.ErrorText());
        return;
    }
    // Reading takes every missing value as its default: a file that is not an export would
    // wipe the user's preferences.
    static const char *const Keys[] = {
        "compiler_dir", "font_name",       "font_size",  "list_view_font_size", "open_last_project",
        "recent_files", "startup_section", "tab_indent", "tabs_to_spaces",      "tab_position"};
    // One of these keys under "settings" is enough. Example: a file with only highlighter sections
    // is refused.
    const bool ours = std::any_of(std::begin(Keys), std::end(Keys), [&ini](const char *AKey) {
        return ini.ValueExists(u"settings", QString::fromLatin1(AKey));
    });
    if (!ours) {
        UserDialogs().Error(this, u"“"_s + QFileInfo(file).fileName() +
                                      u"”不是 Kestrin 导出的偏好设置文件，未导入任何设置。"_s);
        return;
    }

    // The imported values go into Preferences() at once, before OK; the attributes are then read,
    // repaired against the starting colours, and shown by Refresh.
    Preferences().LoadFromIni(ini);
    ReadAttributes(ini, F->InnoAttributes());
    F->ReadPascalAttributes(ini);
    Repair(F->InnoAttributes(), F->InnoStart);
    Repair(F->PascalAttributes(), F->PascalStart);
    F->Refresh();

    // A file without the list leaves the tools as they are; one with it replaces them, in the
    // store at once, so that the list shown is the list the compiler gets.
    if (ini.ValueExists(u"SignTool", u"settings")) {
        QList<QString> tools;
        for (const QString &tool : FromCommaText(ini.ReadString(u"SignTool", u"settings"))) {
            // An entry is kept only with a non-empty name before '=', no NUL, and a name not
            // already taken, case ignored. Example: "=cmd" is dropped, and of "A=x" and "a=y" only
            // "A=x" stays.
            if (tool.indexOf(u'=') > 0 && !tool.contains(QChar(u'\0')) &&
                IndexOfTool(tools, SignToolName(tool)) < 0)
                tools.append(tool);
        }
        // An empty result, once filtered, clears every tool from the store.
        F->StoreTools(tools);
    }
}

void TfrmPreferences::ExportPreferences()
{
    const QString file =
        UserDialogs().SaveFileName(this, u"导出偏好设置"_s, QDir::homePath(), FileFilter, u"ini"_s);
    if (file.isEmpty())
        return;
    TIniFile ini;
    // An existing file is loaded first, so its other sections and keys stay; a missing one starts
    // empty.
    TResult result = ini.LoadIfPresent(file);
    if (result) {
        Preferences().SaveToIni(ini);
        ini.WriteString(u"SignTool", u"settings", ToCommaText(F->SignTools));
        WriteAttributes(ini, F->InnoAttributes());
        // Written under prefixed sections, so the script highlighter's attributes written above
        // keep their own.
        F->WritePascalAttributes(ini);
        result = ini.Save(file);
    }
    if (!result)
        UserDialogs().Error(this, u"无法导出偏好设置：\n"_s + result.ErrorText());
}

TSynInnoSyn &TfrmPreferences::InnoHighlighter()
{
    // The dialog's own highlighter, not the main window's.
    return F->InnoHighlighter.Script();
}

TSynISXCodeSyn &TfrmPreferences::PascalHighlighter()
{
    return F->PascalHighlighter.Code();
}

QListWidget *TfrmPreferences::PageList() const
{
    return F->PageList;
}

QStackedWidget *TfrmPreferences::Pages() const
{
    return F->Pages;
}

QPushButton *TfrmPreferences::OkButton() const
{
    return F->Ok;
}

QPushButton *TfrmPreferences::CancelButton() const
{
    return F->Cancel;
}

QToolButton *TfrmPreferences::ImportExportButton() const
{
    return F->ImportExport;
}

QsciScintilla *TfrmPreferences::InnoSample() const
{
    // Sample editors, reachable from outside the dialog.
    return F->Inno.Sample;
}

QsciScintilla *TfrmPreferences::PascalSample() const
{
    return F->Pascal.Sample;
}

void TfrmPreferences::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // A spontaneous show comes from the window system, such as a restore from minimized:
    // refreshing then would throw away unsaved edits.
    if (!AEvent->spontaneous())
        F->Refresh();
}

// Copies every control into Preferences(), then saves the two highlighter files.
void TfrmPreferences::accept()
{
    TInnoPreferences &preferences = Preferences();
    preferences.CompilerDir = F->CompilerDir->text();
    preferences.OpenLastProject = F->OpenLast->isChecked();
    preferences.StartupSection = F->StartupSection->currentText();
    preferences.ListViewFontSize = F->ListViewFontSize->value();
    // A chooser with no colour keeps the stored value.
    const auto colour = [](const TColourChooser *AChooser, qint32 &ATarget) {
        if (const std::optional<TScriptColour> chosen = AChooser->Colour())
            ATarget = qint32(*chosen);
    };
    colour(F->InnoBackground, preferences.InnoColorBackground);
    colour(F->InnoActive, preferences.InnoColorActive);
    colour(F->PascalBackground, preferences.PascalColorBackground);
    colour(F->PascalActive, preferences.PascalColorActive);
    preferences.TabPosition = F->TabPosition->currentIndex() == 1 ? AboveScript : BelowScript;
    preferences.FontName = F->FontName->currentText();
    preferences.FontSize = F->FontSize->value();
    preferences.TabIndent = F->TabIndent->value();
    preferences.TabsToSpaces = F->TabsToSpaces->isChecked();
    preferences.ProxyBasicAuth = F->BasicAuth->isChecked();
    preferences.ProxyServer = F->ProxyServer->text();
    preferences.ProxyPort = F->ProxyPort->value();
    preferences.ProxyUsername = F->Username->text();
    preferences.ProxyPassword = F->Password->text();

    // The Pascal file is saved only if the script file was; a failure is reported, yet the dialog
    // still closes with OK and the preferences keep their new values.
    TResult saved = SaveAttributes(HighlightInnoFile(), F->InnoAttributes());
    if (saved)
        saved = SaveAttributes(HighlightPasFile(), F->PascalAttributes());
    if (!saved)
        UserDialogs().Error(this, u"无法保存语法高亮设置：\n"_s + saved.ErrorText());
    QDialog::accept();
}

int ShowPreferences(const QString &ATab, QWidget *AParent)
{
    // The tab is chosen before exec; the controls are filled when exec shows the dialog.
    TfrmPreferences dialog(AParent);
    dialog.SelectTab(ATab);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

} // namespace Kestrin
