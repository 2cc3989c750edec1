/*
 * Builds the dialog that edits one or more [Registry] entries on a base dialog that supplies the
 * other pages and the record list, here a TInnoScriptRegistryEntries created by the constructor.
 * The constructor lays out a details page with root, subkey, permissions and value fields, plus a
 * grid of flag check boxes taken from a fixed table. LoadEntries and SaveEntries each call the
 * base first and then move this page's own fields to and from the records. Roots are displayed in
 * their long form and, once edited, stored in their short form through one shared table of pairs.
 */
#include "editors/TfrmRegistryEdit.h"

#include "widgets/TQvLookupCombo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// One flag check box: Name becomes the box's object name, Caption its label, and Flag the word
// tied to it under the Flags parameter.
struct TRegistryFlagRow
{
    const char *Name;
    QString Caption;
    QString Flag;
};

// In the order the flags are written.
const QList<TRegistryFlagRow> &RegistryFlagRows()
{
    static const QList<TRegistryFlagRow> rows = {
        {"cbCreateValueOnlyIfDoesntExist", u"不存在则创建值"_s, u"CreateValueIfDoesntExist"_s},
        {"cbClearValueOnUninstall", u"卸载时清除值"_s, u"UninsClearValue"_s},
        {"cbDeleteKeyOnUninstall", u"卸载时删除键"_s, u"UninsDeleteKey"_s},
        {"cbDeleteKeyIfEmptyOnUninstall", u"卸载时为空则删除键"_s, u"UninsDeleteKeyIfEmpty"_s},
        {"cbDeleteValueOnUninstall", u"卸载时删除值"_s, u"UninsDeleteValue"_s},
        {"cbPreserveStringType", u"保留字符串类型"_s, u"PreserveStringType"_s},
        {"cbDeleteKeyOnInstall", u"安装时尝试删除键"_s, u"DeleteKey"_s},
        {"cbDeleteValueOnInstall", u"安装时尝试删除值"_s, u"DeleteValue"_s},
        {"cbNoError", u"不显示错误消息"_s, u"NoError"_s},
        {"cbDontCreateKey", u"安装时不创建键"_s, u"DontCreateKey"_s},
    };
    return rows;
}

// Long form, short form.
const QList<std::pair<QString, QString>> &Roots()
{
    // Each pair maps a long root to its short form. Only the long forms fill the root list, and
    // both LongRoot and ShortRoot search this table.
    static const QList<std::pair<QString, QString>> roots = {
        {u"HKEY_CLASSES_ROOT"_s, u"HKCR"_s},   {u"HKEY_CURRENT_USER"_s, u"HKCU"_s},
        {u"HKEY_LOCAL_MACHINE"_s, u"HKLM"_s},  {u"HKEY_USERS"_s, u"HKU"_s},
        {u"HKEY_CURRENT_CONFIG"_s, u"HKCC"_s},
    };
    return roots;
}

} // namespace

TfrmRegistryEdit::TfrmRegistryEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCommLangCompTask(std::make_unique<TInnoScriptRegistryEntries>(nullptr, false), AList,
                               AParent)
{
    setWindowTitle(u"注册表"_s);
    MainTitle()->setText(u"注册表条目"_s);
    SubTitle()->setText(u"添加/编辑 注册表详情"_s);

    QWidget *details = AddOwnPage(u"详情"_s);
    auto *group = new QGroupBox(u"注册表详情"_s, details);
    auto *form = new QFormLayout(group);
    FRoot = new TQvLookupCombo(group);
    FRoot->setObjectName(u"edtRoot"_s);
    // Typing is allowed, so a root outside the list can be entered; ShortRoot then passes it
    // through unchanged.
    FRoot->SetAllowInput(true);
    FRoot->setMinimumWidth(380);
    QStringList roots;
    for (const auto &[longForm, shortForm] : Roots())
        roots.append(longForm);
    FRoot->SetItems(roots);
    form->addRow(u"根键："_s, FRoot);
    FSubkey = new TQvLookupCombo(group);
    FSubkey->setObjectName(u"edtSubkey"_s);
    FSubkey->SetAllowInput(true);
    FSubkey->SetItems({u"{app}"_s, u"{src}"_s});
    AttachEditMenu(FSubkey);
    form->addRow(u"子键："_s, FSubkey);
    FPermissions = new QLineEdit(group);
    FPermissions->setObjectName(u"edtPermissions"_s);
    form->addRow(u"权限："_s, FPermissions);
    FValueType = new TQvLookupCombo(group);
    FValueType->setObjectName(u"edtValueType"_s);
    FValueType->SetAllowInput(true);
    FValueType->SetItems(
        {u"none"_s, u"string"_s, u"expandsz"_s, u"multisz"_s, u"dword"_s, u"binary"_s, u"qword"_s});
    form->addRow(u"值类型："_s, FValueType);
    FValueName = new QLineEdit(group);
    FValueName->setObjectName(u"edtValueName"_s);
    AttachEditMenu(FValueName);
    form->addRow(u"值名称："_s, FValueName);
    FValueData = new QLineEdit(group);
    FValueData->setObjectName(u"edtValueData"_s);
    AttachEditMenu(FValueData);
    form->addRow(u"值数据："_s, FValueData);

    auto *flagGroup = new QGroupBox(u"标志"_s, details);
    auto *grid = new QGridLayout(flagGroup);
    // Each box is paired with the Flags parameter and its word in table order, so FFlags keeps the
    // order of RegistryFlagRows.
    for (const TRegistryFlagRow &row : RegistryFlagRows()) {
        QCheckBox *box = AddFlagBox(grid, row.Name, row.Caption);
        FFlags.append({box, u"Flags"_s, row.Flag});
    }

    auto *layout = new QVBoxLayout(details);
    layout->addWidget(group);
    layout->addWidget(flagGroup);
    layout->addStretch(1);
}

TfrmRegistryEdit::~TfrmRegistryEdit() = default;

// The cast holds because the record list handed to the base in the constructor is a
// TInnoScriptRegistryEntries.
TInnoScriptRegistryEntries &TfrmRegistryEdit::RegEntries() const
{
    return static_cast<TInnoScriptRegistryEntries &>(Records());
}

// Matches short forms only, ignoring case: "hkcu" gives "HKEY_CURRENT_USER", while a long form or
// an unknown root finds no match and comes back unchanged.
QString TfrmRegistryEdit::LongRoot(const QString &ARoot)
{
    for (const auto &[longForm, shortForm] : Roots()) {
        if (ARoot.compare(shortForm, Qt::CaseInsensitive) == 0)
            return longForm;
    }
    return ARoot;
}

// The reverse search runs over long forms, also ignoring case: "hkey_users" gives "HKU". A root
// that is already short, such as "HKCU", comes back as it came.
QString TfrmRegistryEdit::ShortRoot(const QString &ARoot)
{
    for (const auto &[longForm, shortForm] : Roots()) {
        if (ARoot.compare(longForm, Qt::CaseInsensitive) == 0)
            return shortForm;
    }
    return ARoot;
}

void TfrmRegistryEdit::ValidateEntries(QStringList &AMessages)
{
    // The base's messages come first, then one for a missing root and one for a missing subkey.
    TfrmBaseCommLangCompTask::ValidateEntries(AMessages);
    if (RequiredFieldMissing(FRoot, u"Root"))
        AMessages.append(u"Please select a registry \"Root\" value"_s);
    if (RequiredFieldMissing(FSubkey, u"SubKey"))
        AMessages.append(u"Please enter a \"Subkey\" value"_s);
}

void TfrmRegistryEdit::LoadEntries()
{
    TfrmBaseCommLangCompTask::LoadEntries();
    // The stored root is shown in long form, and RememberText records that shown text so
    // SaveEntries can tell whether the user changed it.
    FRoot->SetText(LongRoot(Records().GetCommonValue(u"Root")));
    RememberText(FRoot);
    LoadTexts({{FSubkey, u"SubKey"_s},
               {FPermissions, u"Permissions"_s},
               {FValueType, u"ValueType"_s},
               {FValueName, u"ValueName"_s},
               {FValueData, u"ValueData"_s}});
    LoadFlags(FFlags);
}

void TfrmRegistryEdit::SaveEntries()
{
    // The base's values are saved first. An edited root is then written short: choosing
    // HKEY_LOCAL_MACHINE stores HKLM, and a typed HKLM is stored as typed.
    TfrmBaseCommLangCompTask::SaveEntries();
    // A root the user left alone keeps its form, long, short or unknown.
    if (!TextUnchanged(FRoot))
        Records().SetCommonValue(u"Root", ShortRoot(FRoot->Text()));
    SaveText(FSubkey, u"SubKey"_s);
    SaveText(FPermissions, u"Permissions"_s);
    SaveText(FValueType, u"ValueType"_s);
    SaveText(FValueName, u"ValueName"_s);
    SaveText(FValueData, u"ValueData"_s);
    SaveFlags(FFlags);
}

// Runs the dialog on the stack and returns Execute's result; the dialog and its record list are
// destroyed on return.
int EditRegistryEntries(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmRegistryEdit editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
