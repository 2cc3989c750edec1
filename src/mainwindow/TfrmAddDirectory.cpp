/*
 * Builds the add-directory dialog: three check boxes and a wildcard edit in a form under a title
 * band, then the dialog buttons. The check boxes start checked and the wildcard starts as "*.*".
 * The controls and the OK button are kept in members, so the caller can set and read them through
 * the header's accessors before and after showing the dialog.
 */
#include "mainwindow/TfrmAddDirectory.h"

#include "widgets/TDialogFrame.h"

#include <QCheckBox>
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
    QWidget *band = TDialogFrame::TitleBand(*this, u"添加目录"_s, u"目录选项"_s, u"添加目录选项"_s);

    // Every check box is made the same way: parented to the dialog, named from AName and checked.
    // AName goes through QLatin1StringView, so names passed here must be Latin-1.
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
    // The wildcard edit gets the edit menu that TfrmInnoBase provides; the constructor passed this
    // dialog to that base.
    AttachEditMenu(FWildcard);
    auto *form = new QFormLayout;
    form->setContentsMargins(16, 10, 16, 4);
    form->addRow(u"添加目录："_s, FAddDirs);
    form->addRow(u"添加子目录："_s, FAddSubDirs);
    form->addRow(u"添加文件："_s, FAddFiles);
    form->addRow(u"通配符："_s, FWildcard);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    layout->addLayout(form);
    // AddButtons returns the OK button, which is stored so OkButton() can hand it out.
    FOk = TDialogFrame::AddButtons(*this, *layout);
    // Fixes the dialog at its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace Kestrin
