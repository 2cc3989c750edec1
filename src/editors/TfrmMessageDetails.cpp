/*
 * Provides the dialog that edits one [Messages] entry. It adds a message-ID list and a read-only
 * view of the default text to the base message editor's form. The IDs are the keys of the
 * [Messages] section in the compiler's Default.isl. The compiler directory comes from the
 * preferences, or the bundled compiler directory when none is set. LoadMessage first refills the
 * ID list, then selects the entry's own ID. Choosing an ID shows that ID's default text.
 * SaveMessage stores the chosen ID before the base saves the rest.
 */
#include "editors/TfrmMessageDetails.h"

#include "compile/CompilerSetup.h"
#include "environment/TInnoPreferences.h"
#include "model/ScriptHelpers.h"
#include "model/SectionEntries.h"
#include "platform/IniFile.h"
#include "widgets/Icons.h"
#include "widgets/TUserDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>

#include <algorithm>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

namespace {

// The ID list's rows are 30 pixels high.
class TMessageIDDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
        size.setHeight(30);
        return size;
    }
};

} // namespace

TfrmMessageDetails::TfrmMessageDetails(QWidget *AParent)
    : TfrmBaseMessageEdit(AParent)
{
    // The new rows go on the page that holds the base form, above its own rows at positions 0 and
    // 1.
    QWidget *page = DetailsForm()->parentWidget();
    FMessageID = new QComboBox(page);
    FMessageID->setObjectName(u"cbMessageID"_s);
    FMessageID->setItemDelegate(new TMessageIDDelegate(FMessageID));
    FMessageID->setMaxVisibleItems(20);
    // Styles that open the list over the whole screen ignore the visible-item count.
    FMessageID->setStyleSheet(u"QComboBox { combobox-popup: 0; }"_s);
    FMessageID->setMinimumWidth(260);
    DetailsForm()->insertRow(0, u"消息 ID："_s, FMessageID);
    DetailsForm()->setAlignment(FMessageID, Qt::AlignLeft);
    FDefaultMessage = new QPlainTextEdit(page);
    FDefaultMessage->setObjectName(u"edtDefaultMessage"_s);
    FDefaultMessage->setReadOnly(true);
    FDefaultMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FDefaultMessage->setTabChangesFocus(true);
    FDefaultMessage->setMinimumWidth(420);
    FDefaultMessage->setFixedHeight(120);
    DetailsForm()->insertRow(1, u"默认消息："_s, FDefaultMessage);
    connect(FMessageID, &QComboBox::currentIndexChanged, this,
            &TfrmMessageDetails::ShowDefaultMessage);
    connect(FMessageID, &QComboBox::activated, this, &TfrmMessageDetails::MessageIDChosen);
}

TfrmMessageDetails::~TfrmMessageDetails() = default;

QString TfrmMessageDetails::MessagesFile() const
{
    // A directory without a trailing separator gets "/". "C:\Inno" gives "C:\Inno/Default.isl",
    // while "C:\Inno\" gives "C:\Inno\Default.isl".
    QString dir = Preferences().CompilerDir;
    if (dir.isEmpty())
        dir = BundledCompilerDir();
    if (dir.isEmpty())
        return {};
    if (!dir.endsWith(u'/') && !dir.endsWith(u'\\'))
        dir += u'/';
    return dir + u"Default.isl"_s;
}

void TfrmMessageDetails::showEvent(QShowEvent *AEvent)
{
    TfrmBaseMessageEdit::showEvent(AEvent);
    FMessageID->setFocus();
}

void TfrmMessageDetails::FillMessageIDs()
{
    FMessageID->clear();
    FDefaultMessage->setPlaceholderText(QString());
    // Kept for ShowDefaultMessage, which reads each default text from this same file.
    FMessagesFile = MessagesFile();
    TIniFile messages;
    if (FMessagesFile.isEmpty() || !messages.Load(FMessagesFile)) {
        FDefaultMessage->setPlaceholderText(u"无法读取消息文件：%1"_s.arg(FMessagesFile));
        return;
    }
    QStringList ids;
    for (const TIniFile::TKeyValue &pair : messages.SectionValues(u"Messages"))
        ids.append(pair.Key);
    // The stable sort keeps file order among keys that differ only in case, so unique keeps the
    // one given first.
    std::stable_sort(ids.begin(), ids.end(), [](const QString &A, const QString &B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    // The file is read like an INI file, where a key given twice is one message.
    ids.erase(std::unique(ids.begin(), ids.end(),
                          [](const QString &A, const QString &B) {
                              return A.compare(B, Qt::CaseInsensitive) == 0;
                          }),
              ids.end());
    if (ids.isEmpty()) {
        FDefaultMessage->setPlaceholderText(u"消息文件中没有任何消息：%1"_s.arg(FMessagesFile));
        return;
    }
    const QIcon icon = AppIcon("row-message");
    for (const QString &id : std::as_const(ids))
        FMessageID->addItem(icon, id);
}

void TfrmMessageDetails::LoadMessage()
{
    FillMessageIDs();
    TfrmBaseMessageEdit::LoadMessage();
    if (!MessageObj())
        return;
    const QString id = MessageObj()->MessageID();
    int index = FMessageID->findText(id, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An ID missing from a list that did load is not added. The list then shows no choice, and
    // ValidateMessage refuses to save.
    if (index < 0 && FMessageID->count() == 0 && !id.trimmed().isEmpty()) {
        // Without a readable messages file no ID could be chosen, and the message could not
        // be edited at all: its own ID is offered, so that it is kept.
        FMessageID->addItem(AppIcon("row-message"), id);
        index = 0;
    }
    FMessageID->setCurrentIndex(index);
    ShowDefaultMessage();
}

void TfrmMessageDetails::ShowDefaultMessage()
{
    const QString id = FMessageID->currentText();
    // Windows line ends are shown as single line breaks. No ID or no file shows an empty view.
    FDefaultMessage->setPlainText(
        id.isEmpty() || FMessagesFile.isEmpty()
            ? QString()
            : ReadLanguageMessage(id, FMessagesFile).replace(u"\r\n"_s, u"\n"_s));
}

// activated comes only from the user, so only a real choice moves focus to the custom text.
// Loading changes the index without doing that.
void TfrmMessageDetails::MessageIDChosen()
{
    ShowDefaultMessage();
    CustomMessageField()->setFocus();
}

bool TfrmMessageDetails::ValidateMessage()
{
    if (FMessageID->currentText().trimmed().isEmpty()) {
        UserDialogs().Message(this, u"请选择 “Message ID”"_s);
        return false;
    }
    return true;
}

void TfrmMessageDetails::SaveMessage()
{
    MessageObj()->SetMessageID(FMessageID->currentText());
    TfrmBaseMessageEdit::SaveMessage();
}

int EditStandardMessage(TInnoScriptMessage *AItem, QWidget *AParent)
{
    // A null item opens no dialog and returns 2.
    if (!AItem)
        return 2;
    TfrmMessageDetails dialog(AParent);
    dialog.SetMessageObj(AItem);
    return dialog.Execute();
}

} // namespace Kestrin
