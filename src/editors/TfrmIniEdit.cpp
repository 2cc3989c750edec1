/*
 * Provides the dialog that edits [INI] entries: the INI file, section, key, value and four flags.
 * Load and save go through the base editor's helpers, keyed by the entries' value names. The file
 * and section fields have drop-down lists. Each time they open, these lists are rebuilt from the
 * script's current [INI] lines, which are parsed into a temporary list of their own.
 */
#include "editors/TfrmIniEdit.h"

#include "model/SectionLists.h"
#include "model/TInnoScript.h"
#include "widgets/TQvLookupCombo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// One flag box: Name and Caption go to AddFlagBox, and Flag is the word it stands for in the Flags
// value.
struct TIniFlagRow
{
    const char *Name;
    QString Caption;
    QString Flag;
};

// In the order the flags are written.
const QList<TIniFlagRow> &IniFlagRows()
{
    static const QList<TIniFlagRow> rows = {
        {"cbCreateKeyIfDoesntExist", u"不存在时创建键"_s, u"CreateKeyIfDoesntExist"_s},
        {"cbDeleteEntryOnUninstall", u"卸载时删除条目"_s, u"UninsDeleteEntry"_s},
        {"cbDeleteSectionOnUninstall", u"卸载时删除区段"_s, u"UninsDeleteSection"_s},
        {"cbDeleteSectionIfEmpty", u"卸载时为空时删除区段"_s, u"UninsDeleteSectionIfEmpty"_s},
    };
    return rows;
}

// The [INI] entries as the script's lines stand now, in a list of their own: the document's
// list holds entries that the main window's rows and this editor may still use.
struct TScriptIniEntries
{
    // Parses the script's current [INI] section lines into a new list. Each call re-reads the
    // script, so drop-downs reflect edits made since the dialog opened.
    explicit TScriptIniEntries(const TInnoScript &AScript)
    {
        TNumberedLines body;
        AScript.SectionStrings(TInnoScriptIniEntry::SectionHeader(), body);
        Entries.Populate(body);
    }
    TInnoScriptIniEntries Entries{nullptr};
};

} // namespace

TfrmIniEdit::TfrmIniEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCommLangCompTask(std::make_unique<TInnoScriptIniEntries>(nullptr, false), AList,
                               AParent)
{
    setWindowTitle(u"Ini 文件"_s);
    MainTitle()->setText(u"Ini 文件条目"_s);
    SubTitle()->setText(u"添加/编辑 Ini 文件条目详情"_s);

    QWidget *details = AddOwnPage(u"详情"_s);
    auto *group = new QGroupBox(u"详情"_s, details);
    auto *form = new QFormLayout(group);
    FIniFile = new TQvLookupCombo(group);
    FIniFile->setObjectName(u"edtIniFile"_s);
    FIniFile->SetAllowInput(true);
    FIniFile->setMinimumWidth(380);
    AttachEditMenu(FIniFile);
    connect(FIniFile, &TQvLookupCombo::DropDownRequested, this, &TfrmIniEdit::FillIniFiles);
    form->addRow(u"Ini 文件："_s, FIniFile);
    FSection = new TQvLookupCombo(group);
    FSection->setObjectName(u"edtSection"_s);
    FSection->SetAllowInput(true);
    AttachEditMenu(FSection);
    connect(FSection, &TQvLookupCombo::DropDownRequested, this, &TfrmIniEdit::FillSections);
    form->addRow(u"区段："_s, FSection);
    FKey = new QLineEdit(group);
    FKey->setObjectName(u"edtKey"_s);
    AttachEditMenu(FKey);
    form->addRow(u"键："_s, FKey);
    FValue = new QLineEdit(group);
    FValue->setObjectName(u"edtValue"_s);
    AttachEditMenu(FValue);
    form->addRow(u"值："_s, FValue);
    auto *grid = new QGridLayout;
    for (const TIniFlagRow &row : IniFlagRows()) {
        QCheckBox *box = AddFlagBox(grid, row.Name, row.Caption);
        FFlags.append({box, u"Flags"_s, row.Flag});
    }
    form->addRow(u"标志："_s, grid);

    auto *layout = new QVBoxLayout(details);
    layout->addWidget(group);
    layout->addStretch(1);
}

TfrmIniEdit::~TfrmIniEdit() = default;

TInnoScriptIniEntries &TfrmIniEdit::IniRecords() const
{
    return static_cast<TInnoScriptIniEntries &>(Records());
}

void TfrmIniEdit::FillIniFiles()
{
    QList<QString> files;
    // Filenames come from the parsed entries. Empty names are removed so the list offers no blank
    // item.
    TScriptIniEntries(Script()).Entries.PopulateFilenames(files);
    files.removeAll(QString());
    FIniFile->SetItems(files);
}

void TfrmIniEdit::FillSections()
{
    const TScriptIniEntries script(Script());
    QStringList sections;
    QSet<QString> seen;
    for (qsizetype i = 0; i < script.Entries.Count(); ++i) {
        const QString section = script.Entries[i]->Section();
        // Sections are compared in lower case, and the first spelling met is kept. For "Setup"
        // followed by "SETUP", only "Setup" is listed.
        if (!section.isEmpty() && !seen.contains(section.toLower())) {
            seen.insert(section.toLower());
            sections.append(section);
        }
    }
    FSection->SetItems(sections);
}

void TfrmIniEdit::ValidateEntries(QStringList &AMessages)
{
    TfrmBaseCommLangCompTask::ValidateEntries(AMessages);
    // Both the file and the section are required, and each missing one adds its own message.
    if (RequiredFieldMissing(FIniFile, u"Filename"))
        AMessages.append(u"Please enter a \"Filename\" value"_s);
    if (RequiredFieldMissing(FSection, u"Section"))
        AMessages.append(u"Please enter a \"Section\" value"_s);
}

void TfrmIniEdit::LoadEntries()
{
    TfrmBaseCommLangCompTask::LoadEntries();
    // The lookup lists are filled before the texts are loaded into the fields.
    FillIniFiles();
    FillSections();
    LoadTexts({{FIniFile, u"Filename"_s},
               {FSection, u"Section"_s},
               {FKey, u"Key"_s},
               {FValue, u"String"_s}});
    LoadFlags(FFlags);
}

void TfrmIniEdit::SaveEntries()
{
    // Unlike LoadEntries, the base values are saved first here.
    TfrmBaseCommLangCompTask::SaveEntries();
    // Written in lower case: a changed value also takes that spelling of its name.
    SaveText(FIniFile, u"filename"_s);
    SaveText(FSection, u"section"_s);
    SaveText(FKey, u"key"_s);
    SaveText(FValue, u"string"_s);
    SaveFlags(FFlags);
}

int EditIniEntries(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmIniEdit editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
