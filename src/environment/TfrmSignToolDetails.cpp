/*
 * Builds the dialog for one code-signing tool: a title band, the name and command edits, a greyed
 * hint on the command's placeholders, then the shared frame's buttons. SetTool fills both edits
 * before the dialog is shown, and Name and Command read them back, untrimmed, after OK. accept
 * checks only the name and keeps the dialog open when it is refused.
 */
#include "environment/TfrmSignToolDetails.h"

#include "widgets/TDialogFrame.h"
#include "widgets/TUserDialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmSignToolDetails::TfrmSignToolDetails(QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(u"frmSignToolDetails"_s);
    QWidget *band = TDialogFrame::TitleBand(*this, u"签名工具"_s, u"代码签名工具"_s,
                                            u"编译程序用这个命令为安装程序和卸载程序签名"_s);
    FName = new QLineEdit(this);
    FName->setObjectName(u"edtName"_s);
    FCommand = new QLineEdit(this);
    FCommand->setObjectName(u"edtCommand"_s);
    FCommand->setMinimumWidth(420);
    auto *hint = new QLabel(u"$f 代表要签名的文件（带引号），$p 代表签名参数，$q 代表一个双引号，"
                            "$$ 代表 $ 本身。"_s,
                            this);
    hint->setWordWrap(true);
    // The hint is drawn in the palette's placeholder colour, so it reads as help rather than as a
    // field.
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    hint->setPalette(palette);

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 12, 16, 8);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(u"名称："_s, FName);
    form->addRow(u"命令："_s, FCommand);
    form->addRow(QString(), hint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    layout->addLayout(form);
    layout->addStretch(1);
    // FOk keeps the OK button that AddButtons returns, so OkButton can hand it out.
    FOk = TDialogFrame::AddButtons(*this, *layout);
    FName->setFocus();
}

QString TfrmSignToolDetails::Name() const
{
    return FName->text();
}

QString TfrmSignToolDetails::Command() const
{
    return FCommand->text();
}

void TfrmSignToolDetails::SetTool(const QString &AName, const QString &ACommand)
{
    FName->setText(AName);
    FCommand->setText(ACommand);
    // A long command shows from its program on.
    FCommand->setCursorPosition(0);
}

void TfrmSignToolDetails::accept()
{
    // The list keeps each tool as "name=command": the first "=" ends the name.
    QString problem;
    // A name of only spaces counts as empty. A name like "a=b" is refused by the second test,
    // because the stored entry "a=b=cmd" would split at the first "=" into name "a".
    if (FName->text().trimmed().isEmpty())
        problem = u"请输入签名工具的名称。"_s;
    else if (FName->text().contains(u'='))
        problem = u"签名工具的名称不能包含等号（=）。"_s;
    // Both refusals share this path: the warning is shown, focus goes back to the name, and
    // returning before QDialog::accept leaves the dialog open.
    if (!problem.isEmpty()) {
        UserDialogs().Warn(this, problem);
        FName->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace Kestrin
