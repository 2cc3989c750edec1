/*
 * A settings dialog built entirely from the directive catalogue. Build makes one TSettingField per
 * row with controls suited to its kind, lays the fields out on the pages and sets each to its
 * row's default; the constructor then records what that untouched form would write as Defaults.
 * The caller fills CurrentSettings and KestrinSettings with "name=value" lines before showing.
 * showEvent loads the [Files] destinations, reads the lines into the controls while keeping any
 * value a control cannot show, and disables directives that occur twice. accept writes each field
 * back and merges the result into the two line lists, while ApplyRules enables the fields that
 * depend on others.
 */
#include "settings/TfrmSettings.h"

#include "editors/FilesDestinations.h"
#include "model/TInnoScript.h"
#include "platform/WinePaths.h"
#include "settings/SetupDirectives.h"
#include "settings/TColourChooser.h"
#include "settings/TNumberField.h"
#include "widgets/FileIcons.h"
#include "widgets/Icons.h"
#include "widgets/TDialogFrame.h"
#include "widgets/TUserDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <climits>
#include <optional>
#include <vector>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// Icon names for the page list, indexed by page number, so they follow the order of the page
// table.
const char *const PageIcons[] = {
    "settings-appearance",   "settings-app-details", "settings-app-dir",
    "settings-compiler",     "settings-compression", "settings-spanning",
    "settings-wizard-pages", "settings-log-file",    "settings-program-group",
    "settings-requirements", "settings-uninstall",   "settings-user-info",
    "settings-version-info",
};

const QString DisabledExplanation =
    u"Some of the settings are disabled because they appear more than once in your [Setup] "
    "section.\r\n\r\nThis is likely due to the use of conditional defines. For "
    "example...\r\n\r\n[Setup]\r\n#if DEMO_VERSION\r\nAppName={#MyAppName} "
    "Demo\r\n#else\r\nAppName={#MyAppName}\r\n#endif\r\n\r\nKestrin is unable to parse the "
    "conditional defines before compilation and therefore it thinks you have two values for the "
    "AppName setting.\r\n\r\nFor this reason, Kestrin will disable the controls on the Settings "
    "screen and not alter these values."_s;

struct TSpanningPreset
{
    const char16_t *Caption;
    const char *SliceSize;
    const char *SlicesPerDisk;
};
// Each preset sets DiskSliceSize and SlicesPerDisk to these texts when it is chosen from the menu
// of the DiskSpanning button.
const TSpanningPreset SpanningPresets[] = {
    {u"DVD - 4.7 GB", "1566000000", "3"},
    {u"DVD - 8.5 GB (双层)", "1708200000", "5"},
    {u"CD - 700 MB (80分钟)", "736000000", "1"},
    {u"软盘 - 1.44 MB", "1457664", "1"},
};

// The compression methods whose level is a choice, and those whose level is a number with the
// level a fresh choice of the method starts at.
bool HasLevelChoice(QStringView AMethod)
{
    return AMethod == u"lzma" || AMethod == u"lzma2";
}
// Zero means the method has no level number; zip starts at 7 and bzip at 9.
int NumberLevelDefault(QStringView AMethod)
{
    return AMethod == u"zip" ? 7 : AMethod == u"bzip" ? 9 : 0;
}

// Splits a "|"-separated list into its items, in order, so an item's index is also its index in a
// combo filled from the list.
QStringList Items(QStringView AChoices)
{
    QStringList items;
    for (const QStringView item : AChoices.tokenize(u'|'))
        items.append(item.toString());
    return items;
}

// The name of a "name=value" line is the text before its first equals sign, not trimmed.
std::optional<QStringView> LineName(const QString &ALine)
{
    const qsizetype equals = ALine.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return QStringView(ALine).first(equals);
}

// Index of the first line whose name matches ignoring case, or -1; lines without an equals sign
// never match.
qsizetype IndexOfName(const QList<QString> &ALines, QStringView AName)
{
    for (qsizetype i = 0; i < ALines.size(); ++i) {
        const std::optional<QStringView> name = LineName(ALines[i]);
        if (name && name->compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Reads a script boolean after trimming it and ignoring case, so " Yes" gives true. Anything other
// than true, false, yes or no, such as "1", gives no value.
std::optional<bool> BooleanValue(QStringView AValue)
{
    const QString value = AValue.trimmed().toString().toLower();
    if (value == u"true" || value == u"yes")
        return true;
    if (value == u"false" || value == u"no")
        return false;
    return std::nullopt;
}

// Compares whole item texts without case, so "max" finds "Max". The result is -1 when nothing
// matches, and that index leaves the combo showing nothing.
int FindItem(const QComboBox *ACombo, QStringView AText)
{
    for (int i = 0; i < ACombo->count(); ++i) {
        if (ACombo->itemText(i).compare(AText, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The controls whose labels and fields follow another control's state.
struct TRule
{
    // Must be a CheckBox row, since ApplyRules reads its check state.
    const char *Controlling;
    std::initializer_list<const char *> Controlled;
};

} // namespace

// One directive on the form.
struct TSettingField
{
    // Points into the static catalogue, so it stays valid for the dialog's life.
    const TSetupDirective *Row = nullptr;
    QLabel *Label = nullptr;
    // A second label: the compression level, the icon index.
    QLabel *Label2 = nullptr;
    // Every control of the directive, its buttons included.
    QList<QWidget *> Widgets;
    // Only the pointers that the row's kind uses are set; the rest stay null, which many methods
    // test before use.
    QCheckBox *Check = nullptr;
    QLineEdit *Edit = nullptr;
    QLineEdit *Edit2 = nullptr;
    TNumberField *Number = nullptr;
    QComboBox *Combo = nullptr;
    QComboBox *Combo2 = nullptr;
    TColourChooser *Colour = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    // The AppID generate button or the DiskSpanning presets button; null for every other row.
    QWidget *Button = nullptr;
    // A value from the script the controls cannot show. It is written back as it stands until
    // the user changes the directive's controls.
    std::optional<QString> Kept;
};

// The dialog's state behind its pointer F; Q points back to the dialog, which parents the widgets
// and dialogs and gives access to the script.
struct TfrmSettings::TPrivate
{
    explicit TPrivate(TfrmSettings *AForm)
        : Q(AForm)
    {
    }

    TfrmSettings *Q;
    // The [Setup] lines as "name=value" strings, read on show and merged into on accept.
    QList<QString> CurrentSettings;
    // The [Kestrin_Settings] lines, read and merged the same way.
    QList<QString> KestrinSettings;
    // Lines the untouched form would write. A line equal to one of them, ignoring case, is not
    // added to a list that lacks its directive.
    QList<QString> Defaults;
    // Scratch list that Produce appends to and Merge reads; it is cleared around each use.
    QList<QString> Settings;
    // Lower-case names of the [Setup] directives found twice or more. Their controls stay disabled
    // and their lines stay untouched.
    QStringList DisabledControls;

    // Sized once in Build and never resized. Lambdas hold references to its elements and ByName
    // holds indices, so any later resize would break both.
    std::vector<TSettingField> Fields;
    // Lower-case directive name to index in Fields.
    QHash<QString, std::size_t> ByName;
    // Object name from a row's control list to its widget, for Control.
    QHash<QString, QWidget *> Controls;
    // Each version menu button to the line edit that its chosen entry fills.
    QHash<QToolButton *, QLineEdit *> VersionFields;
    QListWidget *PageList = nullptr;
    QStackedWidget *Pages = nullptr;
    QLabel *Link = nullptr;
    QPushButton *Ok = nullptr;
    QPushButton *Cancel = nullptr;
    // The [Files] entries offered as uninstall icons, in the order of the icon file combo.
    QList<TFilesDestination> Destinations;
    // The host path whose icons fill the index list, so choosing the same file again does not
    // reload them.
    QString IconSource;
    // True while values are loaded into controls. Signal handlers then skip ApplyRules, which runs
    // once at the end.
    bool Reading = false;

    TSettingField *Find(QStringView AName);
    // Takes names the code itself spells, so it assumes the row exists and dereferences without a
    // check.
    TSettingField &Field(const char *AName) { return *Find(QString::fromLatin1(AName)); }

    void Build();
    QWidget *BuildPage(int APage);
    void BuildField(TSettingField &AField);
    void AddToForm(TSettingField &AField, QFormLayout &AForm);
    void BuildVersions(QGroupBox &AGroup, const QList<TSettingField *> &AFields);
    QWidget *WithButton(QWidget *AField, QToolButton *AButton);
    QToolButton *BrowseButton(TSettingField &AField);
    void MarkSupport(const TSettingField &AField);
    void SetInitial(TSettingField &AField);

    void Read();
    void ReadValue(TSettingField &AField, const QString &AValue);
    void ReadCompression(TSettingField &AField, const QString &AValue);
    void ReadUninstallIcon(TSettingField &AField, const QString &AValue);
    void Keep(TSettingField &AField, const QString &AValue);
    void Unkeep(TSettingField &AField);
    void UpdateToolTips(const TSettingField &AField);
    void DisableDuplicates();

    void ApplyRules();
    void SetFieldEnabled(TSettingField &AField, bool AEnabled);
    void SetWidgetEnabled(TSettingField &AField, QWidget *AWidget, bool AEnabled);
    void ShowLevelControl();
    void MethodChosen();
    void FillDestinations();
    void IconFileChosen();
    void GenerateAppID();

    QString Written(const TSettingField &AField) const;
    void Produce(bool AKestrin);
    void Merge(QList<QString> &ATarget);
};

TSettingField *TfrmSettings::TPrivate::Find(QStringView AName)
{
    // The name is lower-cased for the hash, so the lookup ignores case like FindSetupDirective;
    // the result is null when there is no such row.
    const auto found = ByName.constFind(AName.toString().toLower());
    return found == ByName.cend() ? nullptr : &Fields[*found];
}

void TfrmSettings::TPrivate::Build()
{
    const std::span<const TSetupDirective> rows = SetupDirectives();
    // Fields must exist before the pages, since BuildPage collects them by page and group.
    Fields.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Fields[i].Row = &rows[i];
        // The key is lower-cased once here, and an index is stored rather than a pointer.
        ByName.insert(QString(rows[i].Name).toLower(), i);
        BuildField(Fields[i]);
    }

    QWidget *band =
        TDialogFrame::TitleBand(*Q, u"方案设置"_s, u"安装设置选项"_s, u"指定方案安装选项"_s);

    PageList = new QListWidget(Q);
    PageList->setObjectName(u"lstPages"_s);
    PageList->setIconSize(QSize(24, 24));
    PageList->setSpacing(1);
    Pages = new QStackedWidget(Q);
    Pages->setObjectName(u"PageControl1"_s);
    // Room for paths and URLs in the two-column pages.
    Pages->setMinimumWidth(620);
    InitIcons();
    const std::span<const TSettingsPage> pages = SettingsPages();
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const QString caption = pages[page].Caption.toString();
        // PageIcons, the list and the stack share one index, so item i shows page i and selects
        // stack widget i.
        auto *item = new QListWidgetItem(AppIcon(PageIcons[page]), caption, PageList);
        item->setSizeHint(QSize(0, 30));
        Pages->addWidget(BuildPage(int(page)));
    }
    int widest = 0;
    for (const TSettingsPage &page : pages)
        widest =
            std::max(widest, PageList->fontMetrics().horizontalAdvance(page.Caption.toString()));
    // A fixed width from the widest caption plus the icon and 40 pixels of margin, so no caption
    // is cut.
    PageList->setFixedWidth(widest + PageList->iconSize().width() + 40);
    QObject::connect(PageList, &QListWidget::currentRowChanged, Pages,
                     &QStackedWidget::setCurrentIndex);

    Link = new QLabel(Q);
    Link->setObjectName(u"lblDisabledSettings"_s);
    Link->setText(u"<a href=\"#\">[请单击这里以了解为何某些设置被禁用]</a>"_s);
    Link->setVisible(false);
    // The explanation is stored with CR LF breaks and shown with plain LF.
    QObject::connect(Link, &QLabel::linkActivated, Q, [this] {
        UserDialogs().Inform(Q, QString(DisabledExplanation).replace(u"\r\n"_s, u"\n"_s));
    });

    Ok = new QPushButton(u"确定(&O)"_s, Q);
    Ok->setObjectName(u"Button2"_s);
    Ok->setDefault(true);
    Cancel = new QPushButton(u"取消(&C)"_s, Q);
    Cancel->setObjectName(u"Button1"_s);
    Cancel->setAutoDefault(false);
    QObject::connect(Ok, &QPushButton::clicked, Q, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, Q, &QDialog::reject);

    auto *pagesColumn = new QVBoxLayout;
    pagesColumn->addWidget(Pages, 1);
    pagesColumn->addWidget(Link);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(10, 8, 10, 0);
    body->addWidget(PageList);
    body->addLayout(pagesColumn, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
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
        // Clamped, so PageUp on the first page and PageDown on the last leave the page unchanged.
        const int row = std::clamp(PageList->currentRow() + AStep, 0, PageList->count() - 1);
        PageList->setCurrentRow(row);
    };
    auto *previous = new QShortcut(QKeySequence(Qt::Key_PageUp), Q);
    QObject::connect(previous, &QShortcut::activated, Q, [turn] { turn(-1); });
    auto *next = new QShortcut(QKeySequence(Qt::Key_PageDown), Q);
    QObject::connect(next, &QShortcut::activated, Q, [turn] { turn(1); });

    // Defaults are set only once the pages exist, since MarkSupport styles the labels that
    // AddToForm made.
    for (TSettingField &field : Fields) {
        SetInitial(field);
        MarkSupport(field);
    }
    // The controls the rules depend on; reading applies the rules once at its end.
    for (const char *name : {"WindowVisible", "CreateAppDir", "DiskSpanning", "DisableReadyPage",
                             "DisableReadyMemo", "Uninstallable", "UserInfoPage"}) {
        // Field returns the row's Check, so each name in this list must be a CheckBox row.
        QObject::connect(Field(name).Check, &QCheckBox::toggled, Q, [this] {
            if (!Reading)
                ApplyRules();
        });
    }
    // The program group page list is the one rule input that is not a check box.
    QObject::connect(Field("DisableProgramGroupPage").Combo, &QComboBox::currentIndexChanged, Q,
                     [this] {
                         if (!Reading)
                             ApplyRules();
                     });
    // Runs once for the default state; later runs come from Read and from the handlers above.
    ApplyRules();
    PageList->setCurrentRow(0);
}

QWidget *TfrmSettings::TPrivate::BuildPage(int APage)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 0, 0, 0);
    // Groups are numbered from 0 to size−1, and each must have at least one member, since the
    // first member's kind decides the layout.
    const TSettingsPage &info = SettingsPages()[std::size_t(APage)];
    for (int group = 0; group < int(info.Groups.size()); ++group) {
        // Members keep table order, which sets their order in the form.
        QList<TSettingField *> members;
        for (TSettingField &field : Fields) {
            if (field.Row->Page == APage && field.Row->Group == group)
                members.append(&field);
        }
        auto *box = new QGroupBox(info.Groups[std::size_t(group)].toString(), page);
        if (members.constFirst()->Row->Kind == TSettingKind::WindowsVersions) {
            BuildVersions(*box, members);
        } else {
            // A long group fills two columns, so that no page needs scrolling.
            const qsizetype columns = members.size() > 9 ? 2 : 1;
            // Ceiling division: 10 members give two columns of 5, and 11 give columns of 6 and 5.
            const qsizetype perColumn = (members.size() + columns - 1) / columns;
            auto *row = new QHBoxLayout(box);
            for (qsizetype column = 0; column < columns; ++column) {
                if (column > 0)
                    row->addSpacing(24);
                auto *form = new QFormLayout;
                form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
                form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                for (qsizetype i = column * perColumn;
                     i < std::min(members.size(), (column + 1) * perColumn); ++i)
                    AddToForm(*members[i], *form);
                row->addLayout(form, 1);
            }
        }
        layout->addWidget(box);
    }
    // The presets button goes below every group box of the spanning page, because AddToForm lays
    // out check boxes without their button.
    if (TSettingField &spanning = Field("DiskSpanning"); spanning.Row->Page == APage) {
        auto *presets = new QHBoxLayout;
        presets->addStretch(1);
        presets->addWidget(spanning.Button);
        layout->addLayout(presets);
    }
    layout->addStretch(1);
    return page;
}

QWidget *TfrmSettings::TPrivate::WithButton(QWidget *AField, QToolButton *AButton)
{
    // Puts a field and its button in one row, with the field taking the spare width, so both fit
    // in one form cell.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(AField, 1);
    row->addWidget(AButton);
    return holder;
}

QToolButton *TfrmSettings::TPrivate::BrowseButton(TSettingField &AField)
{
    // Not part of the row's control list, so its object name is derived from the edit's name.
    auto *button = new QToolButton;
    button->setText(u"..."_s);
    button->setObjectName(AField.Edit->objectName() + u"Browse"_s);
    const bool folder = AField.Row->Kind == TSettingKind::Folder;
    // The manifest and the log are written, so their names may be new.
    const bool output = AField.Row->Name == QLatin1StringView("OutputManifestFile") ||
                        AField.Row->Name == QLatin1StringView("LogFile");
    // The lambda holds AField by reference, which relies on Fields never moving.
    QObject::connect(button, &QToolButton::clicked, Q, [this, &AField, folder, output] {
        // The dialog title is the caption without its full-width colon.
        const QString caption = AField.Row->Caption.toString().remove(u'：');
        QString chosen;
        if (folder)
            chosen = UserDialogs().ExistingDirectory(Q, caption, QString());
        else if (output)
            chosen = UserDialogs().SaveFileName(Q, caption, QString(), QString(), QString());
        else
            chosen = UserDialogs().OpenFileName(Q, caption, QString(), QString());
        // An empty result is a cancel, and the field and any kept value stay as they were.
        if (chosen.isEmpty())
            return;
        // Host paths pass through HostToDosPath before they enter the script field, and a chosen
        // file ends any kept value.
        AField.Edit->setText(HostToDosPath(chosen));
        Unkeep(AField);
    });
    return button;
}

void TfrmSettings::TPrivate::BuildField(TSettingField &AField)
{
    const TSetupDirective &row = *AField.Row;
    // Widgets in the order of the row's control list; each receives the matching object name
    // below.
    QList<QWidget *> named;
    // Any text the user types ends a kept value; setText from code sends no textEdited, so reading
    // does not end one.
    const auto lineEdit = [this, &AField] {
        auto *edit = new QLineEdit;
        QObject::connect(edit, &QLineEdit::textEdited, Q, [this, &AField] { Unkeep(AField); });
        return edit;
    };
    const auto combo = [this, &AField](QStringView AChoices) {
        auto *box = new QComboBox;
        box->addItems(Items(AChoices));
        // activated is sent only for user choices, unlike currentIndexChanged, so setting an index
        // while reading leaves a kept value in place.
        QObject::connect(box, &QComboBox::activated, Q, [this, &AField] { Unkeep(AField); });
        return box;
    };
    switch (row.Kind) {
    case TSettingKind::CheckBox:
        AField.Check = new QCheckBox;
        // A user click leaves the partial state that an unreadable value put the box in, and ends
        // the kept value.
        QObject::connect(AField.Check, &QCheckBox::clicked, Q, [this, &AField] {
            AField.Check->setTristate(false);
            Unkeep(AField);
        });
        named = {AField.Check};
        break;
    case TSettingKind::Text:
    case TSettingKind::File:
    case TSettingKind::Folder:
        AField.Edit = lineEdit();
        named = {AField.Edit};
        break;
    case TSettingKind::Number:
        // The range applies only to stepping; any run of typed digits is accepted.
        AField.Number = new TNumberField(0, INT_MAX);
        QObject::connect(AField.Number, &TNumberField::Edited, Q,
                         [this, &AField] { Unkeep(AField); });
        named = {AField.Number};
        break;
    case TSettingKind::Choice:
    case TSettingKind::Direction:
        AField.Combo = combo(row.Choices);
        named = {AField.Combo};
        break;
    case TSettingKind::Colour:
        AField.Colour = new TColourChooser;
        QObject::connect(AField.Colour, &TColourChooser::ColourChosen, Q,
                         [this, &AField] { Unkeep(AField); });
        named = {AField.Colour};
        break;
    case TSettingKind::Compression:
        AField.Combo = combo(row.Choices);
        AField.Combo2 = combo(CompressionLevels);
        // The level number for zip and bzip, from 1 to 10.
        AField.Number = new TNumberField(1, 10);
        QObject::connect(AField.Number, &TNumberField::Edited, Q,
                         [this, &AField] { Unkeep(AField); });
        // A second handler on the same list. Slots run in connection order, so after the Unkeep
        // from combo, MethodChosen resets the level and reruns the rules.
        QObject::connect(AField.Combo, &QComboBox::activated, Q, [this] { MethodChosen(); });
        named = {AField.Combo, AField.Combo2, AField.Number};
        break;
    case TSettingKind::WindowsVersions: {
        AField.Edit = lineEdit();
        AField.Edit2 = lineEdit();
        // The two version fields come first, then the Windows and Windows NT menu buttons,
        // matching the four names in the row's control list.
        auto *windows = new QToolButton;
        auto *nt = new QToolButton;
        for (QToolButton *button : {windows, nt})
            button->setArrowType(Qt::DownArrow);
        Q->AttachVersionMenu(windows, false);
        Q->AttachVersionMenu(nt, true);
        VersionFields.insert(windows, AField.Edit);
        VersionFields.insert(nt, AField.Edit2);
        named = {AField.Edit, AField.Edit2, windows, nt};
        break;
    }
    case TSettingKind::UninstallIcon:
        // Both lists start empty: FillDestinations fills the file list on show, and IconFileChosen
        // fills the index list.
        AField.Combo = combo({});
        AField.Combo2 = combo({});
        AField.Combo2->setIconSize(QSize(32, 32));
        QObject::connect(AField.Combo, &QComboBox::activated, Q, [this] { IconFileChosen(); });
        named = {AField.Combo, AField.Combo2};
        break;
    case TSettingKind::LogMode: {
        // Choices give the two button captions; the written values sit in Values and are read by
        // position.
        const QStringList options = Items(row.Choices);
        AField.Option1 = new QRadioButton(options.value(0));
        AField.Option2 = new QRadioButton(options.value(1));
        for (QRadioButton *option : {AField.Option1, AField.Option2})
            QObject::connect(option, &QRadioButton::clicked, Q,
                             [this, &AField] { Unkeep(AField); });
        named = {AField.Option1, AField.Option2};
        break;
    }
    }
    // The buttons that belong to a directive.
    if (row.Name == QLatin1StringView("AppID")) {
        auto *generate = new QPushButton(u"生成"_s);
        QObject::connect(generate, &QPushButton::clicked, Q, [this] { GenerateAppID(); });
        AField.Button = generate;
        named.append(generate);
    } else if (row.Name == QLatin1StringView("DiskSpanning")) {
        auto *presets = new QPushButton(u"预置..."_s);
        auto *menu = new QMenu(presets);
        for (const TSpanningPreset &preset : SpanningPresets) {
            QObject::connect(menu->addAction(QString::fromUtf16(preset.Caption)),
                             &QAction::triggered, Q, [this, preset] {
                                 for (const auto &[name, value] :
                                      {std::pair{"DiskSliceSize", preset.SliceSize},
                                       std::pair{"SlicesPerDisk", preset.SlicesPerDisk}}) {
                                     TSettingField &field = Field(name);
                                     // Writing both fields counts as a user change, so a kept
                                     // value in either one ends.
                                     field.Number->SetText(QLatin1StringView(value));
                                     Unkeep(field);
                                 }
                             });
        }
        presets->setMenu(menu);
        AField.Button = presets;
        named.append(presets);
    }
    // The control list must give one name per widget in named. The assertion catches a mismatch in
    // debug builds; otherwise the loop stops at the shorter list.
    const QStringList objectNames = QString(row.Controls).split(u' ', Qt::SkipEmptyParts);
    Q_ASSERT(objectNames.size() == named.size());
    for (qsizetype i = 0; i < named.size() && i < objectNames.size(); ++i) {
        named[i]->setObjectName(objectNames[i]);
        Controls.insert(objectNames[i], named[i]);
    }
    AField.Widgets = named;
    // The browse button is appended after the named widgets, so it is the last entry of Widgets,
    // and AddToForm relies on that.
    if (AField.Edit && (row.Kind == TSettingKind::File || row.Kind == TSettingKind::Folder))
        AField.Widgets.append(BrowseButton(AField));
    // DefaultDirName gets the constants menu instead of the usual edit menu.
    if (AField.Edit && row.Name == QLatin1StringView("DefaultDirName")) {
        QLineEdit *edit = AField.Edit;
        QMenu *constants = Q->CreateConstantsMenu([edit] { return edit; });
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(edit, &QLineEdit::customContextMenuRequested, Q,
                         [this, edit, constants, &AField](const QPoint &APoint) {
                             constants->exec(edit->mapToGlobal(APoint));
                             // Unkeep runs even when the menu closes without a choice.
                             Unkeep(AField);
                         });
    } else {
        for (QLineEdit *edit : {AField.Edit, AField.Edit2}) {
            if (edit)
                Q->AttachEditMenu(edit);
        }
    }
    if (row.Name == QLatin1StringView("Password")) {
        // The script holds it in the clear; the form shows it only while it is being edited.
        AField.Edit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    }
}

void TfrmSettings::TPrivate::AddToForm(TSettingField &AField, QFormLayout &AForm)
{
    const QString caption = AField.Row->Caption.toString();
    // The first label made for a field becomes Label, and a second one becomes Label2.
    const auto label = [&AField](const QString &AText, QWidget *ABuddy) {
        auto *result = new QLabel(AText);
        result->setBuddy(ABuddy);
        if (!AField.Label)
            AField.Label = result;
        else
            AField.Label2 = result;
        return result;
    };
    switch (AField.Row->Kind) {
    case TSettingKind::CheckBox:
        // A caption that ends in a colon labels the box from the left; any other is its own.
        if (caption.endsWith(u'：')) {
            AForm.addRow(label(caption, AField.Check), AField.Check);
        } else {
            AField.Check->setText(caption);
            AForm.addRow(AField.Check);
        }
        return;
    case TSettingKind::File:
    case TSettingKind::Folder:
        AForm.addRow(
            label(caption, AField.Edit),
            WithButton(AField.Edit, static_cast<QToolButton *>(AField.Widgets.constLast())));
        return;
    case TSettingKind::Compression: {
        AForm.addRow(label(caption, AField.Combo), AField.Combo);
        auto *levels = new QWidget;
        auto *row = new QHBoxLayout(levels);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(AField.Combo2, 1);
        row->addWidget(AField.Number, 1);
        // Label2 sits on the level row, with the level list as its buddy.
        AForm.addRow(label(u"压缩级别："_s, AField.Combo2), levels);
        return;
    }
    case TSettingKind::UninstallIcon:
        AForm.addRow(label(caption, AField.Combo), AField.Combo);
        AForm.addRow(label(u"显示图标索引："_s, AField.Combo2), AField.Combo2);
        return;
    case TSettingKind::LogMode: {
        auto *options = new QWidget;
        auto *row = new QHBoxLayout(options);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(AField.Option1);
        row->addWidget(AField.Option2);
        row->addStretch(1);
        AForm.addRow(label(caption, AField.Option1), options);
        return;
    }
    default:
        break;
    }
    // The plain single-control kinds; a button, as for AppID, shares the field's row.
    QWidget *field = AField.Widgets.constFirst();
    if (!AField.Button) {
        AForm.addRow(label(caption, field), field);
        return;
    }
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    row->addWidget(AField.Button);
    AForm.addRow(label(caption, field), holder);
}

void TfrmSettings::TPrivate::BuildVersions(QGroupBox &AGroup, const QList<TSettingField *> &AFields)
{
    // Each WindowsVersions field takes two grid columns, with a bold heading over its Windows and
    // Windows NT rows. With two fields, columns 1 and 3 hold the edits and take the stretch.
    auto *grid = new QGridLayout(&AGroup);
    grid->setHorizontalSpacing(12);
    for (qsizetype column = 0; column < AFields.size(); ++column) {
        TSettingField &field = *AFields[column];
        auto *heading = new QLabel(field.Row->Caption.toString());
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        field.Label = heading;
        grid->addWidget(heading, 0, int(column) * 2, 1, 2);
        const std::pair<const char16_t *, QLineEdit *> rows[] = {{u"Windows：", field.Edit},
                                                                 {u"Windows NT：", field.Edit2}};
        for (int i = 0; i < 2; ++i) {
            auto *caption = new QLabel(QString::fromUtf16(rows[i].first));
            caption->setBuddy(rows[i].second);
            grid->addWidget(caption, i + 1, int(column) * 2);
            // Widgets[2] and [3] are the menu buttons, which follow the two edits in BuildField's
            // order.
            grid->addWidget(
                WithButton(rows[i].second, static_cast<QToolButton *>(field.Widgets[2 + i])), i + 1,
                int(column) * 2 + 1);
        }
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void TfrmSettings::TPrivate::MarkSupport(const TSettingField &AField)
{
    // Obsolete rows get a struck-through caption and rejected rows red text. A check box without a
    // label is styled itself.
    if (AField.Row->Support == TCompilerSupport::Accepted)
        return;
    QWidget *caption =
        AField.Label ? static_cast<QWidget *>(AField.Label) : static_cast<QWidget *>(AField.Check);
    if (!caption)
        return;
    QFont font = caption->font();
    QPalette palette = caption->palette();
    if (AField.Row->Support == TCompilerSupport::Obsolete) {
        font.setStrikeOut(true);
    } else {
        palette.setColor(QPalette::WindowText, QColor(0xB0, 0x20, 0x20));
        palette.setColor(QPalette::ButtonText, QColor(0xB0, 0x20, 0x20));
    }
    caption->setFont(font);
    caption->setPalette(palette);
    UpdateToolTips(AField);
}

void TfrmSettings::TPrivate::UpdateToolTips(const TSettingField &AField)
{
    // Rebuilds the tip from the row's support and any kept value, then sets it on every widget and
    // label of the field; an empty tip clears an earlier one.
    QStringList tips;
    switch (AField.Row->Support) {
    case TCompilerSupport::Accepted:
        break;
    case TCompilerSupport::Obsolete:
        tips.append(
            u"随附的 Inno Setup 编译器已不再使用 %1：编译时只给出警告，此设置不起作用。"_s.arg(
                AField.Row->Name));
        break;
    case TCompilerSupport::Rejected:
        tips.append(u"随附的 Inno Setup 编译器不接受 %1：编译会失败。"_s.arg(AField.Row->Name));
        break;
    }
    if (AField.Kept)
        tips.append(
            u"脚本中的值“%1”无法在此显示；只要不更改此项，它就原样保留。"_s.arg(*AField.Kept));
    const QString tip = tips.join(u'\n');
    for (QWidget *widget : AField.Widgets)
        widget->setToolTip(tip);
    for (QLabel *label : {AField.Label, AField.Label2}) {
        if (label)
            label->setToolTip(tip);
    }
}

void TfrmSettings::TPrivate::SetInitial(TSettingField &AField)
{
    // Simple kinds set the control straight from the default. The kinds made of parts reuse
    // ReadValue under Reading, so no rules run mid-build. A Colour default that does not parse
    // falls back to colour value 0.
    const QString value = AField.Row->Default.toString();
    switch (AField.Row->Kind) {
    case TSettingKind::CheckBox:
        AField.Check->setChecked(value == u"true");
        break;
    case TSettingKind::Text:
    case TSettingKind::File:
    case TSettingKind::Folder:
        AField.Edit->setText(value);
        break;
    case TSettingKind::Number:
        AField.Number->SetText(value);
        break;
    case TSettingKind::Choice:
        // A default that is missing from the list gives index -1, an empty combo.
        AField.Combo->setCurrentIndex(FindItem(AField.Combo, value));
        break;
    case TSettingKind::Direction:
        AField.Combo->setCurrentIndex(int(Items(AField.Row->Values).indexOf(value)));
        break;
    case TSettingKind::Colour:
        AField.Colour->SetColour(ColourFromText(value).value_or(0));
        break;
    case TSettingKind::Compression:
    case TSettingKind::WindowsVersions:
    case TSettingKind::UninstallIcon:
    case TSettingKind::LogMode:
        Reading = true;
        ReadValue(AField, value);
        Reading = false;
        break;
    }
}

void TfrmSettings::TPrivate::Read()
{
    Reading = true;
    // Values kept from an earlier read or from the defaults are dropped first, so only this
    // script's unshowable values end up kept.
    for (TSettingField &field : Fields) {
        if (field.Kept)
            Unkeep(field);
    }
    const auto readLines = [this](const QList<QString> &ALines, bool AKestrin) {
        for (const QString &line : ALines) {
            const std::optional<QStringView> name = LineName(line);
            if (!name)
                continue;
            TSettingField *field = Find(*name);
            // Unknown names and rows of the other section are skipped, so a [Kestrin_Settings]
            // name found among the [Setup] lines is ignored.
            if (!field || field->Row->KestrinSettings != AKestrin)
                continue;
            ShowLevelControl();
            // The value is everything after the first equals sign, untrimmed, so "AppName=My=App"
            // gives "My=App". When a name repeats, the last line read wins.
            ReadValue(*field, line.mid(name->size() + 1));
        }
    };
    readLines(CurrentSettings, false);
    readLines(KestrinSettings, true);
    Reading = false;
    // The rules run once, on the final states.
    ApplyRules();
}

void TfrmSettings::TPrivate::ReadValue(TSettingField &AField, const QString &AValue)
{
    switch (AField.Row->Kind) {
    case TSettingKind::CheckBox:
        // A readable boolean sets the box. Anything else shows the box partially checked and keeps
        // the text.
        if (const std::optional<bool> set = BooleanValue(AValue)) {
            AField.Check->setTristate(false);
            AField.Check->setChecked(*set);
        } else {
            AField.Check->setTristate(true);
            AField.Check->setCheckState(Qt::PartiallyChecked);
            Keep(AField, AValue);
        }
        return;
    case TSettingKind::Text:
    case TSettingKind::File:
    case TSettingKind::Folder:
        // Text, file, folder and number fields show any text as it stands, so they never keep a
        // value.
        AField.Edit->setText(AValue);
        return;
    case TSettingKind::Number:
        AField.Number->SetText(AValue);
        return;
    case TSettingKind::Choice: {
        // A value not in the list leaves the combo empty and is kept, and Keep shows it as the
        // combo's placeholder.
        const int index = FindItem(AField.Combo, AValue);
        AField.Combo->setCurrentIndex(index);
        if (index < 0)
            Keep(AField, AValue);
        return;
    }
    case TSettingKind::Direction: {
        // Compared against the written values in lower case, so "LeftToRight" selects index 1. An
        // unknown value leaves the previous item selected and is kept.
        const int index = int(Items(AField.Row->Values).indexOf(AValue.toLower()));
        if (index >= 0)
            AField.Combo->setCurrentIndex(index);
        else
            Keep(AField, AValue);
        return;
    }
    case TSettingKind::Colour:
        // An unparsable colour clears the list so the kept text can show as its placeholder.
        if (const std::optional<TScriptColour> colour = ColourFromText(AValue)) {
            AField.Colour->SetColour(*colour);
        } else {
            AField.Colour->Clear();
            Keep(AField, AValue);
        }
        return;
    case TSettingKind::Compression:
        ReadCompression(AField, AValue);
        return;
    case TSettingKind::WindowsVersions: {
        // "4.1,6.1" splits into "4.1" and "6.1"; only the first comma divides.
        const qsizetype comma = AValue.indexOf(u',');
        if (comma >= 0) {
            AField.Edit->setText(AValue.left(comma));
            AField.Edit2->setText(AValue.mid(comma + 1));
        } else {
            // A single version is what current compilers take for Windows NT; written back
            // as two fields it would become a Windows 9x version, which they refuse.
            AField.Edit->clear();
            AField.Edit2->setText(AValue);
            Keep(AField, AValue);
        }
        return;
    }
    case TSettingKind::UninstallIcon:
        ReadUninstallIcon(AField, AValue);
        return;
    case TSettingKind::LogMode: {
        // true or yes selects the first option. false, no or any unreadable value selects the
        // second, and an unreadable value is also kept.
        const std::optional<bool> set = BooleanValue(AValue);
        (set.value_or(false) ? AField.Option1 : AField.Option2)->setChecked(true);
        if (!set)
            Keep(AField, AValue);
        return;
    }
    }
}

void TfrmSettings::TPrivate::ReadCompression(TSettingField &AField, const QString &AValue)
{
    const qsizetype slash = AValue.indexOf(u'/');
    // Method and level split at the first slash; the method is lower-cased for lookup and the
    // level is kept as written.
    const QString method = (slash < 0 ? AValue : AValue.left(slash)).toLower();
    const std::optional<QString> level =
        slash < 0 ? std::nullopt : std::optional<QString>(AValue.mid(slash + 1));
    const int methodIndex = FindItem(AField.Combo, method);
    AField.Combo->setCurrentIndex(methodIndex);
    bool shown = methodIndex >= 0;
    // For lzma and lzma2 the level must be in the list, so "lzma2/ultra64" selects Ultra64. A
    // missing level shows Max without keeping anything, while an unknown level also shows Max but
    // keeps the value.
    if (HasLevelChoice(method)) {
        const int levelIndex = level ? FindItem(AField.Combo2, *level) : -1;
        shown = shown && (!level || levelIndex >= 0);
        AField.Combo2->setCurrentIndex(levelIndex >= 0 ? levelIndex
                                                       : FindItem(AField.Combo2, u"Max"));
    } else if (const int start = NumberLevelDefault(method)) {
        bool number = false;
        const int value = level ? level->toInt(&number) : start;
        const bool valid = !level || (number && value >= 1 && value <= 10);
        shown = shown && valid;
        AField.Number->SetText(QString::number(valid ? value : start));
    } else {
        shown = shown && !level;
    }
    if (!shown)
        Keep(AField, AValue);
    ShowLevelControl();
}

void TfrmSettings::TPrivate::ReadUninstallIcon(TSettingField &AField, const QString &AValue)
{
    const qsizetype comma = AValue.indexOf(u',');
    const QString file = comma < 0 ? AValue : AValue.left(comma);
    const int fileIndex = FindItem(AField.Combo, file);
    AField.Combo->setCurrentIndex(fileIndex);
    // Loads the chosen file's icons, so the index can be checked against their count.
    IconFileChosen();
    bool number = true;
    // No comma means index 0, and "{app}\tool.exe,2" gives 2; a text that is no number fails the
    // check.
    const int index = comma < 0 ? 0 : AValue.mid(comma + 1).trimmed().toInt(&number);
    // Index 0 counts as shown even when no icons load here, since Written then gives the bare file
    // name.
    const bool indexShown = number && index >= 0 && (index < AField.Combo2->count() || index == 0);
    if (indexShown && index < AField.Combo2->count())
        AField.Combo2->setCurrentIndex(index);
    // A file that is no [Files] destination, or an icon its file does not hold here (the
    // source may live on another machine), would be lost on writing.
    if (fileIndex < 0 || !indexShown)
        Keep(AField, AValue);
}

void TfrmSettings::TPrivate::Keep(TSettingField &AField, const QString &AValue)
{
    AField.Kept = AValue;
    for (QComboBox *combo : {AField.Combo, static_cast<QComboBox *>(AField.Colour)}) {
        if (combo && combo->currentIndex() < 0)
            combo->setPlaceholderText(AValue);
    }
    for (QLabel *label : {AField.Label, AField.Label2}) {
        if (!label)
            continue;
        QFont font = label->font();
        font.setItalic(true);
        label->setFont(font);
    }
    UpdateToolTips(AField);
}

void TfrmSettings::TPrivate::Unkeep(TSettingField &AField)
{
    // Undoes Keep, and does nothing when no value is kept, so the many change handlers can call it
    // freely.
    if (!AField.Kept)
        return;
    AField.Kept.reset();
    for (QComboBox *combo : {AField.Combo, static_cast<QComboBox *>(AField.Colour)}) {
        if (combo)
            combo->setPlaceholderText(QString());
    }
    for (QLabel *label : {AField.Label, AField.Label2}) {
        if (!label)
            continue;
        QFont font = label->font();
        font.setItalic(false);
        label->setFont(font);
    }
    UpdateToolTips(AField);
}

void TfrmSettings::TPrivate::DisableDuplicates()
{
    DisabledControls.clear();
    // Names are counted in lower case and untrimmed, as LineName gives them, from the [Setup]
    // lines only.
    QHash<QString, int> counts;
    for (const QString &line : std::as_const(CurrentSettings)) {
        if (const std::optional<QStringView> name = LineName(line))
            ++counts[name->toString().toLower()];
    }
    for (TSettingField &field : Fields) {
        if (field.Row->KestrinSettings)
            continue;
        const QString name = QString(field.Row->Name).toLower();
        if (counts.value(name) < 2)
            continue;
        DisabledControls.append(name);
        // No value is kept for the field, since Produce already skips disabled rows by name.
        Unkeep(field);
        for (QWidget *widget : std::as_const(field.Widgets)) {
            widget->setEnabled(false);
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Window));
            widget->setPalette(palette);
        }
        // The controls are emptied, so none of the duplicate values shows.
        if (field.Check) {
            field.Check->setTristate(false);
            field.Check->setChecked(false);
        }
        for (QLineEdit *edit : {field.Edit, field.Edit2}) {
            if (edit)
                edit->clear();
        }
        if (field.Number)
            field.Number->SetText(QString());
        for (QComboBox *combo : {field.Combo, field.Combo2}) {
            if (combo)
                combo->setCurrentIndex(-1);
        }
        if (field.Colour)
            field.Colour->Clear();
        for (QLabel *label : {field.Label, field.Label2}) {
            if (label)
                label->setEnabled(false);
        }
    }
    // The explanation link appears only while some directive is disabled.
    Link->setVisible(!DisabledControls.isEmpty());
}

void TfrmSettings::TPrivate::SetWidgetEnabled(TSettingField &AField, QWidget *AWidget,
                                              bool AEnabled)
{
    // Disabled duplicates are left alone, so no rule can enable them again.
    if (DisabledControls.contains(QString(AField.Row->Name).toLower()))
        return;
    AWidget->setEnabled(AEnabled);
}

void TfrmSettings::TPrivate::SetFieldEnabled(TSettingField &AField, bool AEnabled)
{
    // Same guard as SetWidgetEnabled, applied to every widget of the field.
    if (DisabledControls.contains(QString(AField.Row->Name).toLower()))
        return;
    for (QWidget *widget : std::as_const(AField.Widgets))
        widget->setEnabled(AEnabled);
}

void TfrmSettings::TPrivate::ApplyRules()
{
    const auto checked = [this](const char *AName) {
        // Only a fully checked box counts; the partial state from an unreadable value counts as
        // off.
        return Field(AName).Check->checkState() == Qt::Checked;
    };
    // Each controlling check box enables or disables every field listed after it.
    static const TRule rules[] = {
        {"WindowVisible",
         {"WindowShowCaption", "WindowStartMaximized", "WindowResizable", "BackColor", "BackColor2",
          "BackColorDirection"}},
        {"CreateAppDir",
         {"DefaultDirName", "UsePreviousAppDir", "DisableDirPage", "AllowRootDirectory",
          "AllowUNCPath", "EnableDirDoesntExistWarning", "DirExistsWarning",
          "AppendDefaultDirName"}},
        {"DiskSpanning", {"DiskClusterSize", "ReserveBytes", "DiskSliceSize", "SlicesPerDisk"}},
        {"Uninstallable",
         {"UninstallLogMode", "UninstallFilesDir", "UninstallDisplayName", "AppVersion",
          "AppPublisher", "AppModifyPath", "AppComments", "AppContact", "AppReadmeFile",
          "AppSupportPhone", "UpdateUninstallLogAppName", "UninstallRestartComputer",
          "CreateUninstallRegKey", "AppPublisherURL", "AppSupportURL", "AppUpdatesURL"}},
        {"UserInfoPage",
         {"UsePreviousUserInfo", "DefaultUserInfoName", "DefaultUserInfoOrg",
          "DefaultUserInfoSerial"}},
    };
    for (const TRule &rule : rules) {
        const bool enabled = checked(rule.Controlling);
        for (const char *name : rule.Controlled)
            SetFieldEnabled(Field(name), enabled);
    }
    TSettingField &spanning = Field("DiskSpanning");
    // The presets button follows the DiskSpanning box as well, since the rule above covers only
    // the number fields.
    SetWidgetEnabled(spanning, spanning.Button, checked("DiskSpanning"));

    TSettingField &compression = Field("Compression");
    // Choosing none disables the settings that matter only with compression, and the level
    // controls too.
    const bool compressed = compression.Combo->currentText() != u"none";
    for (const char *name : {"SolidCompression", "InternalCompressLevel", "CompressionThreads"})
        SetFieldEnabled(Field(name), compressed);
    for (QWidget *level :
         {static_cast<QWidget *>(compression.Combo2), static_cast<QWidget *>(compression.Number)})
        SetWidgetEnabled(compression, level, compressed);
    ShowLevelControl();

    // The memo can be disabled only while the ready page shows, and the directory and group lines
    // need both the page and the memo.
    SetFieldEnabled(Field("DisableReadyMemo"), !checked("DisableReadyPage"));
    const bool readyMemo = !checked("DisableReadyPage") && !checked("DisableReadyMemo");
    for (const char *name : {"AlwaysShowDirOnReadyPage", "AlwaysShowGroupOnReadyPage"})
        SetFieldEnabled(Field(name), readyMemo);

    // Any list state other than yes, including no item, leaves the program group fields enabled.
    const bool groupPage = Field("DisableProgramGroupPage").Combo->currentText() != u"yes";
    for (const char *name :
         {"AllowNoIcons", "AlwaysUsePersonalGroup", "DefaultGroupName", "AppendDefaultGroupName"})
        SetFieldEnabled(Field(name), groupPage);

    TSettingField &icon = Field("UninstallDisplayIcon");
    const bool uninstallable = checked("Uninstallable");
    SetWidgetEnabled(icon, icon.Combo, uninstallable);
    // The index list stays disabled until an icon file is chosen.
    SetWidgetEnabled(icon, icon.Combo2, uninstallable && icon.Combo->currentIndex() >= 0);

    // Every label takes its control's state; a control disabled as a duplicate keeps its
    // greyed label.
    for (TSettingField &field : Fields) {
        // Label follows the first widget and Label2 the second, which is the level list or the
        // index list.
        if (field.Label)
            field.Label->setEnabled(field.Widgets.constFirst()->isEnabled());
        if (field.Label2)
            field.Label2->setEnabled(field.Widgets.value(1)->isEnabled());
    }
}

void TfrmSettings::TPrivate::ShowLevelControl()
{
    // Shows the level list for lzma and lzma2, the number for zip and bzip, and neither for any
    // other method or when no method is chosen.
    TSettingField &compression = Field("Compression");
    const QString method = compression.Combo->currentText();
    compression.Combo2->setVisible(HasLevelChoice(method));
    compression.Number->setVisible(NumberLevelDefault(method) != 0);
}

void TfrmSettings::TPrivate::MethodChosen()
{
    // A user's method choice starts its level afresh: Max for lzma and lzma2, 7 for zip and 9 for
    // bzip.
    TSettingField &compression = Field("Compression");
    const QString method = compression.Combo->currentText();
    if (HasLevelChoice(method))
        compression.Combo2->setCurrentIndex(FindItem(compression.Combo2, u"Max"));
    else if (const int start = NumberLevelDefault(method))
        compression.Number->SetText(QString::number(start));
    ApplyRules();
}

void TfrmSettings::TPrivate::FillDestinations()
{
    // Reloads the [Files] destinations from the script on each show. Clearing IconSource makes
    // IconFileChosen reload the icons for whatever file is chosen next.
    TSettingField &icon = Field("UninstallDisplayIcon");
    Destinations = FilesDestinations(Q->Script());
    icon.Combo->clear();
    for (const TFilesDestination &destination : std::as_const(Destinations))
        icon.Combo->addItem(destination.Destination);
    icon.Combo->setCurrentIndex(-1);
    IconSource.clear();
    icon.Combo2->clear();
}

void TfrmSettings::TPrivate::IconFileChosen()
{
    TSettingField &icon = Field("UninstallDisplayIcon");
    const int file = icon.Combo->currentIndex();
    QString source;
    if (file >= 0 && file < Destinations.size()) {
        const QString scriptDir = Q->Script().SourceDir();
        // The source path in the script is resolved against the script's own directory into a host
        // path.
        source = ScriptPathToHost(Destinations[file].Source, scriptDir);
    }
    // Icons load only when the source path changes.
    if (source != IconSource) {
        IconSource = source;
        icon.Combo2->clear();
        if (!source.isEmpty()) {
            const QList<QIcon> icons = LoadIconsFromFile(source);
            for (qsizetype i = 0; i < icons.size(); ++i) {
                // Each item is named by its index, which is the number written after the comma.
                icon.Combo2->addItem(icons[i], u"Icon: "_s + QString::number(i));
                icon.Combo2->setItemData(int(i), QSize(0, 36), Qt::SizeHintRole);
            }
        }
    }
    // When no index is chosen yet, the first icon is picked.
    if (icon.Combo2->currentIndex() < 0 && icon.Combo2->count() > 0)
        icon.Combo2->setCurrentIndex(0);
    if (!Reading)
        ApplyRules();
}

void TfrmSettings::TPrivate::GenerateAppID()
{
    TSettingField &id = Field("AppID");
    // An existing ID is replaced only after the user answers yes.
    if (!id.Edit->text().trimmed().isEmpty() &&
        UserDialogs().Ask(Q,
                          u"An Application ID already exists... \r\n\r\nAre you sure you wish to "
                          "generate a new ID?"_s.replace(u"\r\n"_s, u"\n"_s),
                          false) != TUserDialogs::TAnswer::Yes)
        return;
    // The compiler takes a literal brace doubled.
    id.Edit->setText(u'{' + QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    // The edit now holds a doubled opening brace, the upper-case UUID and one closing brace.
    // setText sends no textEdited, so any kept value is ended here.
    Unkeep(id);
}

QString TfrmSettings::TPrivate::Written(const TSettingField &AField) const
{
    // The exact text accept writes for a field; an empty result makes Merge delete the directive's
    // line.
    switch (AField.Row->Kind) {
    case TSettingKind::CheckBox:
        // A partially checked box is written as false.
        return AField.Check->checkState() == Qt::Checked ? u"true"_s : u"false"_s;
    case TSettingKind::Text:
    case TSettingKind::File:
    case TSettingKind::Folder:
        return AField.Edit->text();
    case TSettingKind::Number:
        return AField.Number->text();
    case TSettingKind::Choice:
        // No selection writes an empty value.
        return AField.Combo->currentIndex() >= 0 ? AField.Combo->currentText() : QString();
    case TSettingKind::Direction:
        // Writes the value at the chosen item's position; no item gives an empty string.
        return Items(AField.Row->Values).value(AField.Combo->currentIndex());
    case TSettingKind::Colour: {
        const std::optional<TScriptColour> colour = AField.Colour->Colour();
        return colour ? ColourToText(*colour) : QString();
    }
    case TSettingKind::Compression: {
        if (AField.Combo->currentIndex() < 0)
            return {};
        const QString method = AField.Combo->currentText();
        if (HasLevelChoice(method))
            return method + u'/' + AField.Combo2->currentText();
        if (NumberLevelDefault(method))
            return method + u'/' + AField.Number->text();
        return method;
    }
    case TSettingKind::WindowsVersions:
        // Two empty fields give ",", the row's default, which Merge does not add to a script that
        // lacks the directive.
        return AField.Edit->text() + u',' + AField.Edit2->text();
    case TSettingKind::UninstallIcon: {
        if (AField.Combo->currentIndex() < 0)
            return {};
        const int index = AField.Combo2->currentIndex();
        // Index 0 writes the bare file name; index 2 writes the name, a comma and 2.
        return index >= 1 ? AField.Combo->currentText() + u',' + QString::number(index)
                          : AField.Combo->currentText();
    }
    case TSettingKind::LogMode:
        // Option1 writes the first value, "true"; Option2 writes "false".
        return Items(AField.Row->Values).value(AField.Option1->isChecked() ? 0 : 1);
    }
    return {};
}

void TfrmSettings::TPrivate::Produce(bool AKestrin)
{
    // Appends "Name=value" for each field of one section, with the name spelled as in the
    // catalogue.
    for (const TSettingField &field : Fields) {
        if (field.Row->KestrinSettings != AKestrin)
            continue;
        // A duplicated directive, or a value the form could not show, stays as it stands.
        if (field.Kept || DisabledControls.contains(QString(field.Row->Name).toLower()))
            continue;
        Settings.append(field.Row->Name + u'=' + Written(field));
    }
}

void TfrmSettings::TPrivate::Merge(QList<QString> &ATarget)
{
    for (const QString &line : std::as_const(Settings)) {
        // Every line that Produce makes holds an equals sign, so equals is never -1 here.
        const qsizetype equals = line.indexOf(u'=');
        const QStringView name = QStringView(line).first(equals);
        const QStringView value = QStringView(line).mid(equals + 1);
        // The first existing line with that name, ignoring case.
        const qsizetype present = IndexOfName(ATarget, name);
        // A default value is not added to a script that lacks the directive: with Encryption left
        // off, "Encryption=false" matches Defaults and the script stays without it. A line that is
        // present is still updated.
        if (present < 0 && Defaults.contains(line, Qt::CaseInsensitive))
            continue;
        // An empty value deletes an existing line, so clearing a field removes its directive.
        if (value.isEmpty()) {
            if (present >= 0)
                ATarget.removeAt(present);
        } else if (present >= 0) {
            ATarget[present] = line;
        } else {
            ATarget.append(line);
        }
    }
}

TfrmSettings::TfrmSettings(QWidget *AParent)
    : QDialog(AParent),
      TfrmInnoBase(this),
      F(std::make_unique<TPrivate>(this))
{
    setObjectName(u"frmSettings"_s);
    F->Build();
    // The controls' first state is what an untouched form would write.
    F->Produce(false);
    F->Produce(true);
    // Settings is moved into Defaults and cleared, so accept starts from an empty scratch list.
    F->Defaults = std::move(F->Settings);
    F->Settings.clear();
}

TfrmSettings::~TfrmSettings() = default;

QList<QString> &TfrmSettings::CurrentSettings()
{
    // Returned by reference, so the caller can fill the lines before showing and read them after
    // accept.
    return F->CurrentSettings;
}

QList<QString> &TfrmSettings::KestrinSettings()
{
    return F->KestrinSettings;
}

void TfrmSettings::SelectTab(const QString &ATab)
{
    // Matches a page caption exactly; an empty or unknown name leaves the first page, which Build
    // selected.
    const std::span<const TSettingsPage> pages = SettingsPages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!ATab.isEmpty() && pages[i].Caption == ATab) {
            F->PageList->setCurrentRow(int(i));
            return;
        }
    }
}

int TfrmSettings::CurrentPage() const
{
    return F->Pages->currentIndex();
}

QListWidget *TfrmSettings::PageList() const
{
    return F->PageList;
}

QStackedWidget *TfrmSettings::Pages() const
{
    return F->Pages;
}

QLabel *TfrmSettings::DisabledLink() const
{
    return F->Link;
}

QPushButton *TfrmSettings::OkButton() const
{
    return F->Ok;
}

QPushButton *TfrmSettings::CancelButton() const
{
    return F->Cancel;
}

QWidget *TfrmSettings::Control(const QString &AName) const
{
    // Finds a widget by the object name in its row's control list. Browse buttons are not in the
    // map, and an unknown name gives null.
    return F->Controls.value(AName);
}

QLabel *TfrmSettings::Label(const QString &ADirective) const
{
    // The directive's first label; null for unknown names and for check boxes captioned by their
    // own text.
    const TSettingField *field = F->Find(ADirective);
    return field ? field->Label : nullptr;
}

const QStringList &TfrmSettings::DisabledControls() const
{
    return F->DisabledControls;
}

void TfrmSettings::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // Spontaneous shows, such as restoring a minimised window, come from the system and do not
    // reload, so edits survive them.
    if (AEvent->spontaneous())
        return;
    // Destinations come first, since reading an icon value looks up its file among them.
    // Duplicates come last, since disabling empties the controls that reading filled.
    F->FillDestinations();
    F->Read();
    F->DisableDuplicates();
}

void TfrmSettings::accept()
{
    // Each section is produced and merged in turn: [Setup] into CurrentSettings, then
    // [Kestrin_Settings] into KestrinSettings.
    F->Settings.clear();
    F->Produce(false);
    F->Merge(F->CurrentSettings);
    F->Settings.clear();
    F->Produce(true);
    F->Merge(F->KestrinSettings);
    F->Settings.clear();
    QDialog::accept();
}

void TfrmSettings::WindowsVersionSelected(QAction *AEntry, QToolButton *AButton)
{
    // Fills the field tied to the menu button with the entry's status tip text, then ends any kept
    // value of the version row that owns the field; an unknown button is ignored.
    QLineEdit *field = F->VersionFields.value(AButton);
    if (!field)
        return;
    field->setText(AEntry->statusTip());
    TSettingField &minimum = F->Field("MinVersion");
    F->Unkeep(field == minimum.Edit || field == minimum.Edit2 ? minimum
                                                              : F->Field("OnlyBelowVersion"));
}

void TfrmSettings::WindowsNTVersionSelected(QAction *AEntry, QToolButton *AButton)
{
    // Both menus fill fields the same way; the button decides which field.
    WindowsVersionSelected(AEntry, AButton);
}

int EditSetupSettings(QList<QString> &ASetupLines, QList<QString> &AKestrinLines,
                      const QString &ATab, QWidget *AParent)
{
    // Runs the dialog on copies of the two line lists and copies them back only on accept; returns
    // 1 then and 0 on cancel.
    TfrmSettings dialog(AParent);
    dialog.CurrentSettings() = ASetupLines;
    dialog.KestrinSettings() = AKestrinLines;
    dialog.SelectTab(ATab);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    ASetupLines = dialog.CurrentSettings();
    AKestrinLines = dialog.KestrinSettings();
    return 1;
}

} // namespace Kestrin
