#pragma once

#include "editors/TfrmBaseMessageEdit.h"

#include <QStringList>

namespace Kestrin {

class TInnoScriptMessage;

// The dialog of one [Messages] entry: the message ID is chosen from those of the compiler's
// Default.isl, whose text is shown beside the script's own.
class TfrmMessageDetails : public TfrmBaseMessageEdit
{
    Q_OBJECT

public:
    explicit TfrmMessageDetails(QWidget *AParent = nullptr);
    ~TfrmMessageDetails() override;

    // Default.isl in the compiler folder of the preferences (else the bundled compiler's);
    // empty when there is no compiler folder at all.
    QString MessagesFile() const;
    QComboBox *MessageIDField() const { return FMessageID; }
    QPlainTextEdit *DefaultMessageField() const { return FDefaultMessage; }

protected:
    void LoadMessage() override;
    bool ValidateMessage() override;
    void SaveMessage() override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void FillMessageIDs();
    void ShowDefaultMessage();
    void MessageIDChosen();

    QComboBox *FMessageID = nullptr;
    QPlainTextEdit *FDefaultMessage = nullptr;
    QString FMessagesFile;
};

// Edits the standard message AItem; it is changed only on OK. The caller adds a new entry to
// the document, or rewrites an existing one's line, with the document's AddItem or UpdateItem.
// 1 for OK, 2 for Cancel.
int EditStandardMessage(TInnoScriptMessage *AItem, QWidget *AParent = nullptr);

} // namespace Kestrin
