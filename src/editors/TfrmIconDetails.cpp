/*
 * Provides the dialog that edits [Icons] entries: shortcut name, target file, parameters, working
 * directory, icon file and index, comment, hot key and flags. LoadEntries fills the Filename list
 * from the script's [Files] destinations, loads the common values and turns the stored hot-key
 * text into a key sequence. SaveEntries writes them back. Picking a Filename item sets
 * FFilenameItem, and ReloadIcons then reads the icons of that item's source file into the icon
 * list. Typing a name clears the pick. HotKeyToText and TextToHotKey convert between a single key
 * combination and the "Shift+Ctrl+Alt+Key" text stored in an entry.
 */
#include "editors/TfrmIconDetails.h"

#include "model/TInnoScript.h"
#include "platform/WinePaths.h"
#include "widgets/FileIcons.h"
#include "widgets/TQvLookupCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// One standard flag box: Name and Caption go to AddFlagBox, and Flag is the word the box stands
// for in the entries' Flags value.
struct TIconFlagRow
{
    const char *Name;
    QString Caption;
    QString Flag;
};

// In the order the flags are written.
const QList<TIconFlagRow> &IconFlagRows()
{
    static const QList<TIconFlagRow> rows = {
        {"cbCreateIfExists", u"如果文件存在时则创建"_s, u"CreateOnlyIfFileExists"_s},
        {"cbRunMinimized", u"最小化运行"_s, u"RunMinimized"_s},
        {"cbNeverUninstall", u"从不卸载"_s, u"UninsNeverUninstall"_s},
        {"cbUseAppPaths", u"使用应用程序路径"_s, u"UseAppPaths"_s},
        {"cbCloseOnExit", u"退出时关闭"_s, u"CloseOnExit"_s},
        {"cbDontCloseOnExit", u"退出时不关闭"_s, u"DontCloseOnExit"_s},
        {"cbRunMaximized", u"最大化运行"_s, u"RunMaximized"_s},
        {"cbFolderShortcut", u"文件夹快捷方式"_s, u"FolderShortcut"_s},
    };
    return rows;
}

// The names the setup compiler reads for keys that are not a letter, a digit or F1 to F24.
struct TKeyName
{
    Qt::Key Key;
    QString Name;
};

// Return and Enter both write "Enter". Reading "Enter" matches Key_Return first, so a keypad Enter
// comes back as Return.
const QList<TKeyName> &KeyNames()
{
    static const QList<TKeyName> names = {
        {Qt::Key_Backspace, u"BkSp"_s}, {Qt::Key_Tab, u"Tab"_s},       {Qt::Key_Escape, u"Esc"_s},
        {Qt::Key_Return, u"Enter"_s},   {Qt::Key_Enter, u"Enter"_s},   {Qt::Key_Space, u"Space"_s},
        {Qt::Key_PageUp, u"PgUp"_s},    {Qt::Key_PageDown, u"PgDn"_s}, {Qt::Key_End, u"End"_s},
        {Qt::Key_Home, u"Home"_s},      {Qt::Key_Left, u"Left"_s},     {Qt::Key_Up, u"Up"_s},
        {Qt::Key_Right, u"Right"_s},    {Qt::Key_Down, u"Down"_s},     {Qt::Key_Insert, u"Ins"_s},
        {Qt::Key_Delete, u"Del"_s},
    };
    return names;
}

// The list order fixes the written order. Ctrl and Shift with K always give "Shift+Ctrl+K",
// whatever order the keys were pressed in.
const QList<std::pair<QString, Qt::KeyboardModifier>> &ModifierPrefixes()
{
    static const QList<std::pair<QString, Qt::KeyboardModifier>> prefixes = {
        {u"Shift+"_s, Qt::ShiftModifier},
        {u"Ctrl+"_s, Qt::ControlModifier},
        {u"Alt+"_s, Qt::AltModifier},
    };
    return prefixes;
}

// The icon items are tall enough for a full-size icon.
class TIconItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Rows are 36 pixels high for 32-pixel icons, which leaves a small margin around each one.
    QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
        size.setHeight(36);
        return size;
    }
};

constexpr int IconItemSize = 32;

} // namespace

// Builds one page: a form of detail fields, then a flag group with two tabs. FFlags gets the eight
// standard boxes first, then the Windows 7 box.
TfrmIconDetails::TfrmIconDetails(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCommLangCompTask(std::make_unique<TInnoScriptIcons>(nullptr, false), AList, AParent)
{
    setWindowTitle(u"图标"_s);
    MainTitle()->setText(u"图标详情"_s);
    SubTitle()->setText(u"添加/编辑 图标详情"_s);

    QWidget *details = AddOwnPage(u"详情"_s);
    auto *detailsGroup = new QGroupBox(u"详情"_s, details);
    auto *form = new QFormLayout(detailsGroup);
    FName = new QLineEdit(detailsGroup);
    FName->setObjectName(u"edtName"_s);
    AttachEditMenu(FName);
    form->addRow(u"名称："_s, FName);
    FFilename = new QComboBox(detailsGroup);
    FFilename->setObjectName(u"edtFilename"_s);
    FFilename->setEditable(true);
    FFilename->setInsertPolicy(QComboBox::NoInsert);
    FFilename->setMinimumWidth(380);
    AttachEditMenu(FFilename);
    // activated is emitted only when the user picks an item, not on setCurrentIndex. So
    // FFilenameItem changes only on a real choice.
    connect(FFilename, &QComboBox::activated, this, &TfrmIconDetails::FilenameSelected);
    // A typed name is no longer the chosen destination, whose icons the list shows.
    connect(FFilename->lineEdit(), &QLineEdit::textEdited, this, [this] {
        FFilenameItem = -1;
        ReloadIcons();
    });
    form->addRow(u"文件名："_s, FFilename);
    FParameters = new QLineEdit(detailsGroup);
    FParameters->setObjectName(u"edtParameters"_s);
    AttachEditMenu(FParameters);
    form->addRow(u"参数："_s, FParameters);
    FWorkingDir = new TQvLookupCombo(detailsGroup);
    FWorkingDir->setObjectName(u"edtWorkingDir"_s);
    FWorkingDir->SetAllowInput(true);
    FWorkingDir->SetCustomMenu(DirsMenu());
    AttachEditMenu(FWorkingDir);
    form->addRow(u"工作目录："_s, FWorkingDir);
    FIconFilename = new TQvLookupCombo(detailsGroup);
    FIconFilename->setObjectName(u"edtIconFilename"_s);
    FIconFilename->SetAllowInput(true);
    AttachEditMenu(FIconFilename);
    connect(FIconFilename, &TQvLookupCombo::DropDownRequested, this, [this] {
        // The list is rebuilt each time it drops down, so it follows the current [Files] entries
        // rather than those present at load.
        FIconFilename->ClearItems();
        for (const TFilesDestination &file : FilesDestinations(Script()))
            FIconFilename->AddItem(file.Destination);
    });
    FIcons = new QComboBox(detailsGroup);
    FIcons->setObjectName(u"cbIcons"_s);
    FIcons->setIconSize(QSize(IconItemSize, IconItemSize));
    FIcons->setItemDelegate(new TIconItemDelegate(FIcons));
    FIcons->setMinimumWidth(120);
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(FIconFilename, 1);
    iconRow->addWidget(FIcons);
    form->addRow(u"图标文件名："_s, iconRow);
    FComment = new QLineEdit(detailsGroup);
    FComment->setObjectName(u"edtComment"_s);
    form->addRow(u"注释："_s, FComment);
    FHotKey = new QKeySequenceEdit(detailsGroup);
    FHotKey->setObjectName(u"edtHotKey"_s);
    FHotKey->setClearButtonEnabled(true);
    connect(FHotKey, &QKeySequenceEdit::keySequenceChanged, this, &TfrmIconDetails::HotKeyChanged);
    form->addRow(u"快捷键："_s, FHotKey);

    auto *flagGroup = new QGroupBox(u"标志"_s, details);
    auto *flagPages = new QTabWidget(flagGroup);
    auto *standard = new QWidget(flagPages);
    auto *grid = new QGridLayout(standard);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (const TIconFlagRow &row : IconFlagRows()) {
        QCheckBox *box = AddFlagBox(grid, row.Name, row.Caption);
        // Every box writes into the same "Flags" value, each contributing its own flag word.
        FFlags.append({box, u"Flags"_s, row.Flag});
    }
    flagPages->addTab(standard, u"标准"_s);
    auto *windows7 = new QWidget(flagPages);
    auto *exclude = new QCheckBox(u"不显示新安装程序"_s, windows7);
    exclude->setObjectName(u"cbExcludeFromShowInNewInstall"_s);
    // Written after the standard flags, so a new entry's flags keep the standard ones first.
    FFlags.append({exclude, u"Flags"_s, u"ExcludeFromShowInNewInstall"_s});
    auto *windows7Layout = new QVBoxLayout(windows7);
    windows7Layout->addWidget(exclude);
    windows7Layout->addStretch(1);
    flagPages->addTab(windows7, u"Windows 7 (或之后)"_s);
    (new QVBoxLayout(flagGroup))->addWidget(flagPages);

    auto *layout = new QVBoxLayout(details);
    layout->addWidget(detailsGroup);
    layout->addWidget(flagGroup, 1);
}

TfrmIconDetails::~TfrmIconDetails() = default;

// The constructor hands the base a TInnoScriptIcons, and this cast depends on that.
TInnoScriptIcons &TfrmIconDetails::IconRecords() const
{
    return static_cast<TInnoScriptIcons &>(Records());
}

QString TfrmIconDetails::HotKeyToText(const QKeySequence &AKey)
{
    // An empty sequence gives empty text, which SaveEntries writes when the user clears a loaded
    // hot key.
    if (AKey.isEmpty())
        return {};
    // Only the first key combination is written, with its Shift, Ctrl and Alt modifiers. Any other
    // modifier is dropped.
    const QKeyCombination combination = AKey[0];
    QString text;
    for (const auto &[prefix, modifier] : ModifierPrefixes()) {
        if (combination.keyboardModifiers() & modifier)
            text += prefix;
    }
    const Qt::Key key = combination.key();
    for (const TKeyName &name : KeyNames()) {
        if (name.Key == key)
            return text + name.Name;
    }
    // Keys without a table name use Qt's portable name. For example, F5 with Alt gives "Alt+F5".
    return text + QKeySequence(key).toString(QKeySequence::PortableText);
}

QKeySequence TfrmIconDetails::TextToHotKey(const QString &AText)
{
    // Modifier prefixes are stripped repeatedly, case-insensitively and in any order.
    // "alt+SHIFT+Del" leaves Alt|Shift and "Del", which the table maps to Key_Delete.
    QStringView rest = QStringView(AText).trimmed();
    Qt::KeyboardModifiers modifiers;
    for (bool found = true; found;) {
        found = false;
        for (const auto &[prefix, modifier] : ModifierPrefixes()) {
            if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
                modifiers |= modifier;
                rest = rest.sliced(prefix.size());
                found = true;
            }
        }
    }
    // Text made only of prefixes, such as "Ctrl+", names no key and gives an empty sequence.
    if (rest.isEmpty())
        return {};
    for (const TKeyName &name : KeyNames()) {
        if (rest.compare(name.Name, Qt::CaseInsensitive) == 0)
            return QKeySequence(QKeyCombination(modifiers, name.Key));
    }
    // Letters, digits, function keys and the names Qt writes itself.
    const QKeySequence key = QKeySequence::fromString(rest.toString(), QKeySequence::PortableText);
    // The rest must parse to exactly one bare, known key. "K,L", an extra modifier such as
    // "Meta+K" left after stripping, or a name Qt does not know all give an empty sequence.
    if (key.count() != 1 || key[0].keyboardModifiers() != Qt::NoModifier ||
        key[0].key() == Qt::Key_unknown)
        return {};
    return QKeySequence(QKeyCombination(modifiers, key[0].key()));
}

void TfrmIconDetails::HotKeyChanged()
{
    // An entry has one hot key: a further key pressed while recording replaces it.
    const QKeySequence keys = FHotKey->keySequence();
    // With three recorded combinations only the third is kept. The reset emits keySequenceChanged
    // again, but a count of 1 ends it there.
    if (keys.count() > 1)
        FHotKey->setKeySequence(QKeySequence(keys[keys.count() - 1]));
}

void TfrmIconDetails::FillDestinations()
{
    // The destinations are copied into FDestinations so that FFilenameItem can index them.
    FDestinations = FilesDestinations(Script());
    FFilenameItem = -1;
    // Saved before clear, which empties the editable field's text as well as its items.
    const QString text = FFilename->currentText();
    FFilename->clear();
    FIconFilename->ClearItems();
    for (const TFilesDestination &file : std::as_const(FDestinations)) {
        FFilename->addItem(file.Destination);
        FIconFilename->AddItem(file.Destination);
    }
    // Adding items selects the first; the field shows the entries' value, not a choice.
    FFilename->setCurrentIndex(-1);
    FFilename->setEditText(text);
}

void TfrmIconDetails::FilenameSelected(int AIndex)
{
    // An index outside FDestinations counts as typed text, and the icon list is then emptied.
    FFilenameItem = AIndex >= 0 && AIndex < FDestinations.size() ? AIndex : -1;
    ReloadIcons();
}

void TfrmIconDetails::ReloadIcons()
{
    QString source;
    // Only a chosen item has a known source file. Its script path is converted to a host path
    // relative to the script's source directory.
    if (FFilenameItem >= 0) {
        const QString scriptDir = Script().SourceDir();
        source = ScriptPathToHost(FDestinations[FFilenameItem].Source, scriptDir);
    }
    // The same file gives the same icons: the user's pick among them stays.
    if (source == FIconSource)
        return;
    FIconSource = source;
    FIcons->clear();
    // An empty source leaves the icon list empty and FIconSource empty, so the next empty source
    // returns early without clearing again.
    if (source.isEmpty())
        return;
    const QList<QIcon> icons = LoadIconsFromFile(source);
    for (qsizetype i = 0; i < icons.size(); ++i)
        FIcons->addItem(icons[i], u"Icon: "_s + QString::number(i));
    if (!icons.isEmpty())
        FIcons->setCurrentIndex(0);
}

void TfrmIconDetails::ValidateEntries(QStringList &AMessages)
{
    TfrmBaseCommLangCompTask::ValidateEntries(AMessages);
    // Beyond the base checks, only the Filename is required.
    if (RequiredFieldMissing(FFilename, u"Filename"))
        AMessages.append(u"Please enter a \"Filename\" value"_s);
}

void TfrmIconDetails::LoadEntries()
{
    TfrmBaseCommLangCompTask::LoadEntries();
    // FillDestinations resets FFilenameItem to -1, so this ReloadIcons empties an icon list read
    // for an earlier target.
    FillDestinations();
    ReloadIcons();
    LoadTexts({{FName, u"Name"_s},
               {FFilename, u"Filename"_s},
               {FParameters, u"Parameters"_s},
               {FWorkingDir, u"WorkingDir"_s},
               {FIconFilename, u"IconFilename"_s},
               {FComment, u"Comment"_s}});
    ReloadIcons();
    // An IconIndex that is not a number, or that lies outside the loaded list, selects nothing.
    // SaveEntries then leaves each entry's IconIndex as it is.
    bool number = false;
    const int index = Records().GetCommonValue(u"IconIndex").toInt(&number);
    FIcons->setCurrentIndex(number && index >= 0 && index < FIcons->count() ? index : -1);
    // Kept so that SaveEntries can tell whether the user changed the hot key. Text that does not
    // parse loads as empty.
    FLoadedHotKey = TextToHotKey(Records().GetCommonValue(u"HotKey"));
    FHotKey->setKeySequence(FLoadedHotKey);
    LoadFlags(FFlags, true);
}

void TfrmIconDetails::SaveEntries()
{
    SaveText(FName, u"Name"_s);
    SaveText(FFilename, u"Filename"_s);
    SaveText(FParameters, u"Parameters"_s);
    SaveText(FWorkingDir, u"WorkingDir"_s);
    SaveText(FIconFilename, u"IconFilename"_s);
    // Without a chosen icon (the target's icons could not be read) each entry keeps its own.
    if (FIcons->currentIndex() >= 0)
        Records().SetCommonValue(u"IconIndex", QString::number(FIcons->currentIndex()));
    SaveText(FComment, u"Comment"_s);
    // A hot key the user did not change is kept as written, also one that did not load.
    if (FHotKey->keySequence() != FLoadedHotKey)
        Records().SetCommonValue(u"HotKey", HotKeyToText(FHotKey->keySequence()));
    SaveFlags(FFlags);
    // The base values are saved after this editor's own.
    TfrmBaseCommLangCompTask::SaveEntries();
}

int EditIconEntries(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmIconDetails editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
