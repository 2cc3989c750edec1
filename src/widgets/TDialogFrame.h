#pragma once

class QBoxLayout;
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
    // The same with its lines; no subtitle line when ASubTitle is empty. It also sets the
    // window's caption and drops the context help button.
    static QWidget *TitleBand(QDialog &ADialog, const QString &ACaption, const QString &ATitle,
                              const QString &ASubTitle);
    // "确定(&O)" (the default button) and, when AWithCancel, "取消(&C)" at the bottom right,
    // wired to the dialog's accept and reject; returns the OK button.
    static QPushButton *AddButtons(QDialog &ADialog, QBoxLayout &ALayout, bool AWithCancel = true);
};

} // namespace Kestrin
