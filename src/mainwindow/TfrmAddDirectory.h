/*
 * Declares the add-directory dialog. Its accessors return the live controls, not copies of their
 * values, so callers read and change the check boxes, wildcard and OK button directly.
 */
#pragma once

#include "widgets/TfrmInnoBase.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace Kestrin {

// "添加目录": what importing a dropped folder adds.
class TfrmAddDirectory : public QDialog, public TfrmInnoBase
{
    Q_OBJECT
public:
    explicit TfrmAddDirectory(QWidget *AParent = nullptr);

    QCheckBox *AddDirs() const { return FAddDirs; }
    QCheckBox *AddSubDirs() const { return FAddSubDirs; }
    QCheckBox *AddFiles() const { return FAddFiles; }
    QLineEdit *Wildcard() const { return FWildcard; }
    QPushButton *OkButton() const { return FOk; }

private:
    QCheckBox *FAddDirs;
    QCheckBox *FAddSubDirs;
    QCheckBox *FAddFiles;
    QLineEdit *FWildcard;
    QPushButton *FOk;
};

} // namespace Kestrin
