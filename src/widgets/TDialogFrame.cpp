/*
 * Builds the common parts of the entry dialogs on a given QDialog: the title band, the OK and
 * Cancel buttons, and with Build the whole layout around a tab widget. The created widgets are
 * parented to the dialog, which owns them; Build returns their pointers in a TDialogFrame for the
 * caller to fill.
 */
#include "widgets/TDialogFrame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

QWidget *TDialogFrame::TitleBand(QDialog &ADialog, QLabel *&ATitle, QLabel *&ASubTitle)
{
    auto *band = new QWidget(&ADialog);
    band->setObjectName(u"TitleBand"_s);
    band->setAutoFillBackground(true);
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    band->setPalette(palette);
    ATitle = new QLabel(band);
    ATitle->setObjectName(u"lblMainTitle"_s);
    QFont bold = ATitle->font();
    bold.setBold(true);
    ATitle->setFont(bold);
    ASubTitle = new QLabel(band);
    ASubTitle->setObjectName(u"lblSubTitle"_s);
    auto *bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(16, 8, 16, 8);
    bandLayout->setSpacing(2);
    bandLayout->addWidget(ATitle);
    bandLayout->addWidget(ASubTitle);
    return band;
}

QWidget *TDialogFrame::TitleBand(QDialog &ADialog, const QString &ACaption, const QString &ATitle,
                                 const QString &ASubTitle)
{
    ADialog.setWindowTitle(ACaption);
    // Dialogs built here show no "?" button in their title bar.
    ADialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QLabel *title = nullptr;
    QLabel *subTitle = nullptr;
    QWidget *band = TitleBand(ADialog, title, subTitle);
    title->setText(ATitle);
    subTitle->setText(ASubTitle);
    // A hidden subtitle takes no line, so the band keeps only the title's height.
    subTitle->setVisible(!ASubTitle.isEmpty());
    return band;
}

QPushButton *TDialogFrame::AddButtons(QDialog &ADialog, QBoxLayout &ALayout, bool AWithCancel)
{
    auto *ok = new QPushButton(u"确定(&O)"_s, &ADialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &ADialog, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->addStretch(1);
    row->addWidget(ok);
    if (AWithCancel) {
        auto *cancel = new QPushButton(u"取消(&C)"_s, &ADialog);
        // Not an auto-default button, so Enter still goes to OK while Cancel has focus.
        cancel->setAutoDefault(false);
        QObject::connect(cancel, &QPushButton::clicked, &ADialog, &QDialog::reject);
        row->addWidget(cancel);
    }
    ALayout.addLayout(row);
    return ok;
}

TDialogFrame TDialogFrame::Build(QDialog &ADialog, const QString &APageControlName)
{
    // Value-initialised, so every pointer is null until it is set below.
    TDialogFrame frame{};
    ADialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    QWidget *band = TitleBand(ADialog, frame.MainTitle, frame.SubTitle);

    frame.PageControl = new QTabWidget(&ADialog);
    frame.PageControl->setObjectName(APageControlName);

    frame.OkButton = new QPushButton(u"确定(&O)"_s, &ADialog);
    // These object names are how the buttons can be found with findChild.
    frame.OkButton->setObjectName(u"Button2"_s);
    frame.OkButton->setDefault(true);
    frame.OkButton->setAutoDefault(true);
    frame.CancelButton = new QPushButton(u"取消(&C)"_s, &ADialog);
    frame.CancelButton->setObjectName(u"Button1"_s);
    frame.CancelButton->setAutoDefault(false);
    QObject::connect(frame.OkButton, &QPushButton::clicked, &ADialog, &QDialog::accept);
    QObject::connect(frame.CancelButton, &QPushButton::clicked, &ADialog, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(frame.OkButton);
    buttons->addWidget(frame.CancelButton);

    auto *layout = new QVBoxLayout(&ADialog);
    // No side margins here, so the white band spans the full width; the body layout below supplies
    // the side margins.
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(band);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->addWidget(frame.PageControl, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    // The dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return frame;
}

} // namespace Kestrin
