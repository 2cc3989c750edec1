/*
 * Builds the Internet-shortcut dialog: a title band, then a group with a file-name edit and an
 * address edit, then the dialog buttons. The file name starts as "{app}\Kestrin.url" and the
 * address starts as the program's web site. The edits and the OK button are kept in members for
 * the caller to read after the dialog closes.
 */
#include "mainwindow/TfrmInternetShortcut.h"

#include "widgets/TDialogFrame.h"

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
    QWidget *band = TDialogFrame::TitleBand(*this, u"Internet 快捷方式"_s,
                                            u"创建 Internet 快捷方式"_s, u"指定方案安装选项"_s);

    auto *group = new QGroupBox(u"详情"_s, this);
    FFileName = new QLineEdit(u"{app}\\Kestrin.url"_s, group);
    FFileName->setObjectName(u"Edit1"_s);
    FAddress = new QLineEdit(QStringLiteral(KESTRIN_WEBSITE), group);
    FAddress->setObjectName(u"Edit2"_s);
    // Both edits get the same minimum width of 320 pixels and the edit menu from TfrmInnoBase.
    for (QLineEdit *edit : {FFileName, FAddress}) {
        edit->setMinimumWidth(320);
        AttachEditMenu(edit);
    }
    auto *form = new QFormLayout(group);
    form->addRow(u"文件名："_s, FFileName);
    form->addRow(u"网址："_s, FAddress);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    body->addWidget(group);
    layout->addLayout(body);
    // AddButtons returns the OK button, kept in FOk for the caller.
    FOk = TDialogFrame::AddButtons(*this, *layout);
    // Fixes the dialog at its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Focus is set after every control exists, so typing starts in the file name when the dialog
    // opens.
    FFileName->setFocus();
}

} // namespace Kestrin
