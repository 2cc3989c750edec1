#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Kestrin {

// One code-signing tool: its name and the command the compiler runs for it. OK takes the texts
// as typed, untrimmed; a name the tool list could not keep apart from its command (empty, or
// holding "=") is refused with a message and the dialog stays open.
class TfrmSignToolDetails : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSignToolDetails(QWidget *AParent = nullptr);

    QString Name() const;
    QString Command() const;
    void SetTool(const QString &AName, const QString &ACommand);

    QLineEdit *NameEdit() const { return FName; }
    QLineEdit *CommandEdit() const { return FCommand; }
    QPushButton *OkButton() const { return FOk; }

    void accept() override;

private:
    QLineEdit *FName;
    QLineEdit *FCommand;
    QPushButton *FOk;
};

} // namespace Kestrin
