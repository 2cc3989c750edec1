/*
 * Adds a message ID field above the shared message text and language rows, and checks, loads and
 * saves it around the base dialog's steps. Unlike the text and the language, the ID is written
 * back on every OK.
 */
#include "editors/TfrmCustomMessageDetails.h"

#include "model/SectionEntries.h"
#include "widgets/TUserDialogs.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmCustomMessageDetails::TfrmCustomMessageDetails(QWidget *AParent)
    : TfrmBaseMessageEdit(AParent)
{
    FMessageID = new QLineEdit(DetailsForm()->parentWidget());
    FMessageID->setObjectName(u"edtMessageID"_s);
    AttachEditMenu(FMessageID);
    // Row 0 puts the ID above the message text and the language.
    DetailsForm()->insertRow(0, u"消息 ID："_s, FMessageID);
}

TfrmCustomMessageDetails::~TfrmCustomMessageDetails() = default;

void TfrmCustomMessageDetails::showEvent(QShowEvent *AEvent)
{
    TfrmBaseMessageEdit::showEvent(AEvent);
    // The base call loads the entry on the first show; focus then goes to the ID on each show.
    FMessageID->setFocus();
}

void TfrmCustomMessageDetails::LoadMessage()
{
    TfrmBaseMessageEdit::LoadMessage();
    if (MessageObj())
        FMessageID->setText(MessageObj()->MessageID());
}

bool TfrmCustomMessageDetails::ValidateMessage()
{
    QStringList messages;
    if (FMessageID->text().trimmed().isEmpty())
        messages.append(u"Please enter a \"Message ID\""_s);
    if (CustomMessageField()->toPlainText().trimmed().isEmpty())
        messages.append(u"Please enter a \"Mesage\" value"_s);
    if (messages.isEmpty())
        return true;
    // Only the first message is shown, so a missing ID hides a missing text until the next OK.
    UserDialogs().Inform(this, messages.constFirst());
    return false;
}

void TfrmCustomMessageDetails::SaveMessage()
{
    MessageObj()->SetMessageID(FMessageID->text());
    TfrmBaseMessageEdit::SaveMessage();
}

int EditCustomMessage(TInnoScriptMessage *AItem, QWidget *AParent)
{
    // With no entry, nothing is shown and the answer is Cancel.
    if (!AItem)
        return 2;
    TfrmCustomMessageDetails dialog(AParent);
    dialog.SetMessageObj(AItem);
    return dialog.Execute();
}

} // namespace Kestrin
