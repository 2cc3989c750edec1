#pragma once

#include "widgets/TfrmInnoBase.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace Kestrin {

// Writes a MsgBox call for the [Code] section from a message, an icon type, the buttons and how
// the call is embedded (plain, if, if not, case over the result). Lines of the code end with a
// single CR.
class TfrmExpertMsgBox : public QDialog, public TfrmInnoBase
{
    Q_OBJECT

public:
    explicit TfrmExpertMsgBox(QWidget *AParent = nullptr);
    ~TfrmExpertMsgBox() override;

    // The caret column of the code editor when the expert was opened; kept for the caller.
    int CursorPos() const { return FCursorPos; }
    void SetCursorPos(int APos) { FCursorPos = APos; }

    // The code to insert; AOffsetCursor receives where the caret goes afterwards, relative to
    // where it was (X columns, Y lines).
    QString GetCode(QPoint &AOffsetCursor) const;

    QPushButton *TestButton() const { return FTestButton; }
    QPushButton *OkButton() const { return FOkButton; }
    QPushButton *CancelButton() const { return FCancelButton; }

private:
    void rbOkClick();
    void cbResultOkClick(QCheckBox *ABox);
    void Button1Click();

    bool IsCaseEmbedding() const;
    bool IsMessageOnly() const;
    // The index of the checked radio of AChoices.
    static int Chosen(const QList<QRadioButton *> &AChoices, int AInitial);
    QString MessageArgument() const;
    QStringList ResultList() const;

    bool FUpdating = false;
    int FCursorPos = 0;

    QPlainTextEdit *FMemo = nullptr;
    QCheckBox *FQuote = nullptr;
    // In the order of the code tables of the implementation.
    QList<QRadioButton *> FTypes;
    QList<QRadioButton *> FButtons;
    QList<QCheckBox *> FResults;
    QListWidget *FEmbed = nullptr;
    QPushButton *FTestButton = nullptr;
    QPushButton *FOkButton = nullptr;
    QPushButton *FCancelButton = nullptr;
};

struct TMessageBoxCode
{
    QString Code;
    QPoint Offset;
};

// Shows the expert modally for a caret at column ACursorPos; the code and caret offset on OK,
// nothing on Cancel.
std::optional<TMessageBoxCode> ShowMessageBoxExpert(int ACursorPos, QWidget *AParent = nullptr);

} // namespace Kestrin
