#pragma once

#include "widgets/TfrmInnoBase.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Kestrin {

// "Internet 快捷方式": the file name and the address of an Internet shortcut the setup creates.
class TfrmInternetShortcut : public QDialog, public TfrmInnoBase
{
    Q_OBJECT
public:
    explicit TfrmInternetShortcut(QWidget *AParent = nullptr);

    QLineEdit *FileName() const { return FFileName; }
    QLineEdit *Address() const { return FAddress; }
    QPushButton *OkButton() const { return FOk; }

private:
    QLineEdit *FFileName;
    QLineEdit *FAddress;
    QPushButton *FOk;
};

} // namespace Kestrin
