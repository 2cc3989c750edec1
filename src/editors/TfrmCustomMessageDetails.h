#pragma once

#include "editors/TfrmBaseMessageEdit.h"

class QLineEdit;

namespace Kestrin {

class TInnoScriptMessage;

// The dialog of one [CustomMessages] entry: the script names its own messages.
class TfrmCustomMessageDetails : public TfrmBaseMessageEdit
{
    Q_OBJECT

public:
    explicit TfrmCustomMessageDetails(QWidget *AParent = nullptr);
    ~TfrmCustomMessageDetails() override;

    QLineEdit *MessageIDField() const { return FMessageID; }

protected:
    void LoadMessage() override;
    bool ValidateMessage() override;
    void SaveMessage() override;
    void showEvent(QShowEvent *AEvent) override;

private:
    QLineEdit *FMessageID = nullptr;
};

// Edits the custom message AItem; it is changed only on OK. The caller adds a new entry to the
// document, or rewrites an existing one's line, with the document's AddItem or UpdateItem.
// 1 for OK, 2 for Cancel.
int EditCustomMessage(TInnoScriptMessage *AItem, QWidget *AParent = nullptr);

} // namespace Kestrin
