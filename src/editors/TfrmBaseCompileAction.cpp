/*
 * Edits commands run before or after compiling: a file name, its parameters and three flag boxes,
 * all on the framework's details page. The pre and post variants differ only in the list class and
 * the captions. Text fields and flags go through the base class's load and save helpers, so only
 * what the user changed is written.
 */
#include "editors/TfrmBaseCompileAction.h"

#include "model/SectionLists.h"
#include "platform/WinePaths.h"
#include "widgets/Icons.h"
#include "widgets/TUserDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmBaseCompileAction::TfrmBaseCompileAction(std::unique_ptr<TInnoSectionList> ARecords,
                                             QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseEdit(std::move(ARecords), AList, AParent)
{
    setWindowTitle(u"编译操作"_s);
    // The fields share the details tab the base frame already created instead of adding a page.
    QWidget *details = FlagsPage();
    auto *form = new QFormLayout;
    FFilename = new QLineEdit(details);
    FFilename->setObjectName(u"edtFilename"_s);
    FFilename->setMinimumWidth(380);
    // A browse button inside the field, at its trailing end.
    QAction *browse = FFilename->addAction(AppIcon("folder-open"), QLineEdit::TrailingPosition);
    browse->setObjectName(u"actBrowseFilename"_s);
    connect(browse, &QAction::triggered, this, &TfrmBaseCompileAction::BrowseFilename);
    AttachEditMenu(FFilename);
    form->addRow(u"文件名："_s, FFilename);
    FParameters = new QLineEdit(details);
    FParameters->setObjectName(u"edtParameters"_s);
    form->addRow(u"参数："_s, FParameters);

    auto *layout = new QVBoxLayout(details);
    layout->addLayout(form);
    // In the order the flags are written.
    const auto flagBox = [&](const char *AName, const QString &ACaption, const QString &AFlag) {
        auto *box = new QCheckBox(ACaption, details);
        box->setObjectName(QLatin1StringView(AName));
        layout->addWidget(box);
        FFlags.append({box, u"Flags"_s, AFlag});
    };
    flagBox("cbRunMinimized", u"最小化运行"_s, u"RunMinimized"_s);
    flagBox("cbAbortOnError", u"错误时终止"_s, u"AbortOnError"_s);
    flagBox("cbCommandPrompt", u"在命令提示符中运行"_s, u"CmdPrompt"_s);
    layout->addStretch(1);
}

TfrmBaseCompileAction::~TfrmBaseCompileAction() = default;

TInnoCommonSectionList &TfrmBaseCompileAction::CompileActions() const
{
    return static_cast<TInnoCommonSectionList &>(Records());
}

void TfrmBaseCompileAction::SetCaptions(const QString &ATitle, const QString &ASubTitle)
{
    MainTitle()->setText(ATitle);
    SubTitle()->setText(ASubTitle);
}

void TfrmBaseCompileAction::BrowseFilename()
{
    // An empty result, as from a cancelled dialog, leaves the field as it was.
    const QString file = UserDialogs().OpenFileName(this, QString(), QString(), QString());
    if (!file.isEmpty())
        FFilename->setText(HostToDosPath(file));
}

void TfrmBaseCompileAction::ValidateEntries(QStringList &AMessages)
{
    TfrmBaseEdit::ValidateEntries(AMessages);
    // Blank is allowed only when several entries have different names and the field was left
    // untouched.
    if (RequiredFieldMissing(FFilename, u"Name"))
        AMessages.append(u"请输入“文件名”值"_s);
}

void TfrmBaseCompileAction::LoadEntries()
{
    // Reads both parameters from the entries in a single pass.
    LoadTexts({{FFilename, u"Name"_s}, {FParameters, u"Parameters"_s}});
    // Without ACycle, a box that loads mixed loses its third state once the user moves it.
    LoadFlags(FFlags);
}

void TfrmBaseCompileAction::SaveEntries()
{
    // Each field is written only if its text differs from what was loaded.
    SaveText(FFilename, u"Name"_s);
    SaveText(FParameters, u"Parameters"_s);
    SaveFlags(FFlags);
}

TfrmPreCompileAction::TfrmPreCompileAction(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCompileAction(std::make_unique<TInnoScriptPreCompileActions>(nullptr, false), AList,
                            AParent)
{
    SetCaptions(u"预编译操作"_s, u"编辑预编译操作详情..."_s);
}

TfrmPostCompileAction::TfrmPostCompileAction(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
    : TfrmBaseCompileAction(std::make_unique<TInnoScriptPostCompileActions>(nullptr, false), AList,
                            AParent)
{
    SetCaptions(u"编译后操作"_s, u"编辑编译后操作详情"_s);
}

int EditPreCompileActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmPreCompileAction editor(AList, AParent);
    // The editor lives on the stack, and its result is 1 for OK and 2 for Cancel.
    return editor.Execute();
}

int EditPostCompileActions(QList<TInnoSectionListItem *> &AList, QWidget *AParent)
{
    TfrmPostCompileAction editor(AList, AParent);
    return editor.Execute();
}

} // namespace Kestrin
