#include "editors/TfrmBaseMessageEdit.h"

#include "widgets/TDialogFrame.h"

#include "model/ScriptHelpers.h"
#include "model/SectionLists.h"
#include "model/TInnoScript.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Kestrin {

using namespace Qt::Literals::StringLiterals;

TfrmBaseMessageEdit::TfrmBaseMessageEdit(QWidget *AParent)
    : QDialog(AParent),
      TfrmInnoBase(this)
{
    const TDialogFrame frame = TDialogFrame::Build(*this, u"PageControl1"_s);
    FMainTitle = frame.MainTitle;
    FSubTitle = frame.SubTitle;
    FPageControl = frame.PageControl;
    FOkButton = frame.OkButton;
    FCancelButton = frame.CancelButton;
    setWindowTitle(u"消息"_s);
    FMainTitle->setText(u"Inno Setup 消息"_s);
    FSubTitle->setText(u"设置消息详情..."_s);

    auto *page = new QWidget(FPageControl);
    page->setObjectName(u"tabDetails"_s);
    FPageControl->addTab(page, u"详情"_s);
    FDetailsForm = new QFormLayout(page);
    FCustomMessage = new QPlainTextEdit(page);
    FCustomMessage->setObjectName(u"edtCustomMessage"_s);
    FCustomMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FCustomMessage->setTabChangesFocus(true);
    FCustomMessage->setMinimumWidth(420);
    FCustomMessage->setFixedHeight(120);
    FDetailsForm->addRow(u"自定义消息："_s, FCustomMessage);
    FLanguages = new QComboBox(page);
    FLanguages->setObjectName(u"cbLanguages"_s);
    FLanguages->setMinimumWidth(160);
    FDetailsForm->addRow(u"语言改写："_s, FLanguages);
    FDetailsForm->setAlignment(FLanguages, Qt::AlignLeft);
}

TfrmBaseMessageEdit::~TfrmBaseMessageEdit() = default;

QString TfrmBaseMessageEdit::MessageToText(const QString &AMessage)
{
    QString text = AMessage;
    return text.replace(u"%n"_s, u"\n"_s);
}

QString TfrmBaseMessageEdit::TextToMessage(const QString &AText)
{
    QString message = AText;
    message.replace(u"\r\n"_s, u"%n"_s);
    message.replace(u'\r', u"%n"_s);
    message.replace(u'\n', u"%n"_s);
    return message;
}

int TfrmBaseMessageEdit::Execute()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TfrmBaseMessageEdit::showEvent(QShowEvent *AEvent)
{
    if (!FLoaded) {
        FLoaded = true;
        LoadMessage();
        adjustSize();
        if (const QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(AEvent);
}

void TfrmBaseMessageEdit::LoadMessage()
{
    // A scratch list over the current lines: the document's own list holds entries that the
    // main window's rows may point to.
    TInnoScriptLanguages languages(nullptr);
    TNumberedLines body;
    Script().SectionStrings(languages.GetSection(), body);
    languages.Populate(body);
    FLanguages->clear();
    FLanguages->addItem(QString());
    for (const TInnoSectionListItem *item : languages.Items())
        FLanguages->addItem(item->GetValue(u"Name"));
    if (!FMessageObj)
        return;
    const QString language = FMessageObj->Language();
    SelectComboText(FLanguages, language);
    if (FLanguages->currentIndex() < 0) {
        // A language the script does not define is still the message's: it is offered, so
        // that confirming the dialog does not drop it.
        FLanguages->addItem(language);
        FLanguages->setCurrentIndex(FLanguages->count() - 1);
    }
    FLoadedLanguage = FLanguages->currentIndex();
    FCustomMessage->setPlainText(MessageToText(FMessageObj->MessageText()));
    FLoadedText = FCustomMessage->toPlainText();
}

void TfrmBaseMessageEdit::SaveMessage()
{
    // What the user left alone stays exactly as the line had it: a loaded text would lose
    // its outer blanks and line breaks to the trimming, a language its letter case.
    const QString text = FCustomMessage->toPlainText();
    if (text != FLoadedText)
        FMessageObj->SetMessageText(TextToMessage(text.trimmed()));
    if (FLanguages->currentIndex() != FLoadedLanguage)
        FMessageObj->SetLanguage(FLanguages->currentText());
}

void TfrmBaseMessageEdit::accept()
{
    if (FSaved)
        return;
    if (!ValidateMessage())
        return;
    FSaved = true;
    if (FMessageObj)
        SaveMessage();
    QDialog::accept();
}

} // namespace Kestrin
