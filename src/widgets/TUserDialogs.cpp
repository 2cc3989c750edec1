/*
 * Implements the real dialogs behind TUserDialogs: each is a thin wrapper over a Qt message box,
 * input, file or colour dialog, with message boxes captioned with one shared title. Callers reach
 * them through UserDialogs(), which returns the instance installed by SetUserDialogs when there is
 * one and the built-in instance otherwise.
 */
#include "widgets/TUserDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace Kestrin {

namespace {

// Not owned here: whoever installs an instance must keep it alive until null is set again.
TUserDialogs *GDialogs = nullptr;

const QString Title = QStringLiteral("Kestrin");

} // namespace

TUserDialogs::TAnswer TUserDialogs::Ask(QWidget *AParent, const QString &AText, bool AWithCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (AWithCancel)
        buttons |= QMessageBox::Cancel;
    // Any result other than Yes or No, Cancel included, maps to TAnswer::Cancel.
    switch (QMessageBox::question(AParent, Title, AText, buttons)) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    default:
        return TAnswer::Cancel;
    }
}

void TUserDialogs::Inform(QWidget *AParent, const QString &AText)
{
    QMessageBox::information(AParent, Title, AText);
}

void TUserDialogs::Warn(QWidget *AParent, const QString &AText)
{
    QMessageBox::warning(AParent, Title, AText);
}

void TUserDialogs::Error(QWidget *AParent, const QString &AText)
{
    QMessageBox::critical(AParent, Title, AText);
}

void TUserDialogs::Message(QWidget *AParent, const QString &AText)
{
    QMessageBox box(QMessageBox::NoIcon, Title, AText, QMessageBox::Ok, AParent);
    box.exec();
}

bool TUserDialogs::InputText(QWidget *AParent, const QString &ATitle, const QString &APrompt,
                             QString &AValue)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(AParent, ATitle, APrompt, QLineEdit::Normal, AValue, &ok);
    // On cancel AValue keeps the proposal unchanged.
    if (ok)
        AValue = answer;
    return ok;
}

QString TUserDialogs::OpenFileName(QWidget *AParent, const QString &ATitle, const QString &ADir,
                                   const QString &AFilter)
{
    return QFileDialog::getOpenFileName(AParent, ATitle, ADir, AFilter);
}

QStringList TUserDialogs::OpenFileNames(QWidget *AParent, const QString &ATitle,
                                        const QString &ADir, const QString &AFilter)
{
    return QFileDialog::getOpenFileNames(AParent, ATitle, ADir, AFilter);
}

QString TUserDialogs::ExistingDirectory(QWidget *AParent, const QString &ATitle,
                                        const QString &ADir)
{
    return QFileDialog::getExistingDirectory(AParent, ATitle, ADir);
}

QColor TUserDialogs::ChooseColour(QWidget *AParent, const QColor &AInitial)
{
    return QColorDialog::getColor(AInitial, AParent);
}

QString TUserDialogs::SaveFileName(QWidget *AParent, const QString &ATitle, const QString &ADir,
                                   const QString &AFilter, const QString &ADefaultSuffix)
{
    QFileDialog dialog(AParent, ATitle, ADir, AFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Overwrite confirmation is left to the caller, and the default suffix is added only when the
    // chosen name has none.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(ADefaultSuffix);
    // A rejected dialog or an empty selection yields an empty string, the same cancel result as
    // the other file dialogs.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

TUserDialogs &UserDialogs()
{
    // Created on first use and kept for the life of the program, so the reference stays valid
    // after a test instance is removed.
    static TUserDialogs real;
    return GDialogs ? *GDialogs : real;
}

void SetUserDialogs(TUserDialogs *ADialogs)
{
    GDialogs = ADialogs;
}

} // namespace Kestrin
