#include "mainwindow/TfrmInternetShortcut.h"

#include "widgets/TDialogFrame.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmInternetShortcut::TfrmInternetShortcut(QWidget *AParent)
    : QDialog(AParent),
      TfrmInnoBase(this)
{
    setObjectName(u"frmInternetShortcut"_s);
    setWindowTitle(u"Internet 快捷方式"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QLabel *title = nullptr;
    QLabel *subTitle = nullptr;
    QWidget *band = TDialogFrame::TitleBand(*this, title, subTitle);
    title->setText(u"创建 Internet 快捷方式"_s);
    subTitle->setText(u"指定方案安装选项"_s);

    auto *group = new QGroupBox(u"详情"_s, this);
    FFileName = new QLineEdit(u"{app}\\Kestrin.url"_s, group);
    FFileName->setObjectName(u"Edit1"_s);
    FAddress = new QLineEdit(QStringLiteral(KESTRIN_WEBSITE), group);
    FAddress->setObjectName(u"Edit2"_s);
    for (QLineEdit *edit : {FFileName, FAddress}) {
        edit->setMinimumWidth(320);
        AttachEditMenu(edit);
    }
    auto *form = new QFormLayout(group);
    form->addRow(u"文件名："_s, FFileName);
    form->addRow(u"网址："_s, FAddress);

    auto *buttons = new QDialogButtonBox(this);
    FOk = buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    FOk->setDefault(true);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    body->addWidget(group);
    body->addWidget(buttons);
    layout->addLayout(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FFileName->setFocus();
}

} // namespace Kestrin
