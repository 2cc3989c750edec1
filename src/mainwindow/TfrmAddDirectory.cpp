#include "mainwindow/TfrmAddDirectory.h"

#include "widgets/TDialogFrame.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmAddDirectory::TfrmAddDirectory(QWidget *AParent)
    : QDialog(AParent),
      TfrmInnoBase(this)
{
    setObjectName(u"frmAddDirectory"_s);
    setWindowTitle(u"添加目录"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QLabel *title = nullptr;
    QLabel *subTitle = nullptr;
    QWidget *band = TDialogFrame::TitleBand(*this, title, subTitle);
    title->setText(u"目录选项"_s);
    subTitle->setText(u"添加目录选项"_s);

    const auto box = [this](const char *AName) {
        auto *check = new QCheckBox(this);
        check->setObjectName(QLatin1StringView(AName));
        check->setChecked(true);
        return check;
    };
    FAddDirs = box("cbAddDirs");
    FAddSubDirs = box("cbAddSubDirs");
    FAddFiles = box("cbAddFiles");
    FWildcard = new QLineEdit(u"*.*"_s, this);
    FWildcard->setObjectName(u"edtWildcard"_s);
    AttachEditMenu(FWildcard);
    auto *form = new QFormLayout;
    form->setContentsMargins(16, 10, 16, 4);
    form->addRow(u"添加目录："_s, FAddDirs);
    form->addRow(u"添加子目录："_s, FAddSubDirs);
    form->addRow(u"添加文件："_s, FAddFiles);
    form->addRow(u"通配符："_s, FWildcard);

    auto *buttons = new QDialogButtonBox(this);
    FOk = buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    FOk->setDefault(true);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    layout->addLayout(form);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->addWidget(buttons);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace Kestrin
