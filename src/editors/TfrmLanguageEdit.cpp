/*
 * Provides the dialog that edits [Languages] entries: a language name and four file fields on the
 * base editor's flags page. Each file field has a trailing browse action that opens a file dialog
 * with a filter for its kind of file. The chosen host path is converted to a DOS-style path before
 * it goes into the field. Loading, saving and validation map the fields to the Name, MessagesFile,
 * LicenseFile, InfoBeforeFile and InfoAfterFile values.
 */
#include "editors/TfrmLanguageEdit.h"

#include "editors/EditorRules.h"
#include "platform/WinePaths.h"
#include "widgets/Icons.h"
#include "widgets/TUserDialogs.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// The messages field offers .isl files, and the other three file fields offer .txt and .rtf. Both
// filters also allow all files.
const QString MessagesFilter = u"消息文件 (*.isl);;所有文件 (*)"_s;
const QString TextFilter = u"文本文件 (*.txt *.rtf);;所有文件 (*)"_s;

} // namespace

TfrmLanguageEdit::TfrmLanguageEdit(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseEdit(std::make_unique<TInnoScriptLanguages>(nullptr, false), AList, AParent)
{
    setWindowTitle(u"语言"_s);
    MainTitle()->setText(u"语言详情"_s);
    SubTitle()->setText(u"添加/编辑 指定语言详情"_s);

    // All fields sit on the base editor's flags page.
    auto *form = new QFormLayout(FlagsPage());
    FLanguageName = new QLineEdit(FlagsPage());
    FLanguageName->setObjectName(u"edtLanguageName"_s);
    AttachEditMenu(FLanguageName);
    form->addRow(u"语言名称："_s, FLanguageName);
    FMessagesFile = AddFileField(u"edtMessagesFile"_s, MessagesFilter);
    FMessagesFile->setMinimumWidth(340);
    form->addRow(u"消息文件： "_s, FMessagesFile);
    FLicenseFile = AddFileField(u"edtLicenseFile"_s, TextFilter);
    form->addRow(u"许可文件："_s, FLicenseFile);
    FInfoBeforeFile = AddFileField(u"edtInnoBeforeFile"_s, TextFilter);
    form->addRow(u"之前信息文件："_s, FInfoBeforeFile);
    FInfoAfterFile = AddFileField(u"edtInnoAfterFile"_s, TextFilter);
    form->addRow(u"之后信息文件："_s, FInfoAfterFile);
}

TfrmLanguageEdit::~TfrmLanguageEdit() = default;

TInnoScriptLanguages &TfrmLanguageEdit::LanguageList() const
{
    return static_cast<TInnoScriptLanguages &>(Records());
}

// The action's name is built from the field name minus its first three characters, so
// "edtMessagesFile" gets "actBrowseMessagesFile". The lambda captures the filter by value, which
// keeps the filter alive after this call returns.
QLineEdit *TfrmLanguageEdit::AddFileField(const QString &AName, const QString &AFilter)
{
    auto *edit = new QLineEdit(FlagsPage());
    edit->setObjectName(AName);
    QAction *browse = edit->addAction(AppIcon("folder-open"), QLineEdit::TrailingPosition);
    browse->setObjectName(u"actBrowse"_s + AName.mid(3));
    connect(browse, &QAction::triggered, this,
            [this, edit, AFilter] { BrowseFile(edit, AFilter); });
    AttachEditMenu(edit);
    return edit;
}

void TfrmLanguageEdit::BrowseFile(QLineEdit *AField, const QString &AFilter)
{
    // The field holds the bare path; the entry codec quotes the value where the line needs it.
    const QString file = UserDialogs().OpenFileName(this, QString(), QString(), AFilter);
    // A cancelled dialog returns an empty name and leaves the field as it was.
    if (!file.isEmpty())
        AField->setText(HostToDosPath(file));
}

void TfrmLanguageEdit::ValidateEntries(QStringList &AMessages)
{
    TfrmBaseEdit::ValidateEntries(AMessages);
    // The name and the messages file are both required, and each missing one adds its own message.
    if (RequiredFieldMissing(FLanguageName, u"Name"))
        AMessages.append(u"You must enter a language name"_s);
    if (RequiredFieldMissing(FMessagesFile, u"MessagesFile"))
        AMessages.append(u"You must enter a messages file"_s);
}

void TfrmLanguageEdit::LoadEntries()
{
    LoadTexts({{FLanguageName, u"Name"_s},
               {FMessagesFile, u"MessagesFile"_s},
               {FLicenseFile, u"LicenseFile"_s},
               {FInfoBeforeFile, u"InfoBeforeFile"_s},
               {FInfoAfterFile, u"InfoAfterFile"_s}});
}

void TfrmLanguageEdit::SaveEntries()
{
    SaveText(FLanguageName, u"Name"_s);
    SaveText(FMessagesFile, u"MessagesFile"_s);
    SaveText(FLicenseFile, u"LicenseFile"_s);
    SaveText(FInfoBeforeFile, u"InfoBeforeFile"_s);
    SaveText(FInfoAfterFile, u"InfoAfterFile"_s);
}

int EditLanguages(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmLanguageEdit editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
