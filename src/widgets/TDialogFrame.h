#pragma once

class QDialog;
class QLabel;
class QPushButton;
class QString;
class QTabWidget;
class QWidget;

namespace Kestrin {

// What every entry dialog looks like around its pages: a white title band with a bold title
// and a subtitle, the page control, and OK (the default button) and Cancel at the bottom
// right, wired to the dialog's accept and reject. The dialog takes the size its pages need.
struct TDialogFrame
{
    QLabel *MainTitle;
    QLabel *SubTitle;
    QTabWidget *PageControl;
    QPushButton *OkButton;
    QPushButton *CancelButton;

    // Builds the frame as ADialog's layout; APageControlName is the page control's object name.
    static TDialogFrame Build(QDialog &ADialog, const QString &APageControlName);
    // The title band alone, for a dialog that lays out the rest itself.
    static QWidget *TitleBand(QDialog &ADialog, QLabel *&ATitle, QLabel *&ASubTitle);
};

} // namespace Kestrin
