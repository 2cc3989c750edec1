#pragma once

#include "widgets/TfrmInnoBase.h"

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Kestrin {

class TInnoScriptMessage;

// The frame of the two message dialogs, each editing one message entry: title band, the page
// "详情" with the message text and the language, OK and Cancel. The entry is written only on
// OK, and only what the user changed.
class TfrmBaseMessageEdit : public QDialog, public TfrmInnoBase
{
    Q_OBJECT

public:
    ~TfrmBaseMessageEdit() override;

    TInnoScriptMessage *MessageObj() const { return FMessageObj; }
    // Set before the dialog is shown; it loads the entry at its first show.
    void SetMessageObj(TInnoScriptMessage *AValue) { FMessageObj = AValue; }

    QLabel *MainTitle() const { return FMainTitle; }
    QLabel *SubTitle() const { return FSubTitle; }
    QTabWidget *PageControl() const { return FPageControl; }
    QPlainTextEdit *CustomMessageField() const { return FCustomMessage; }
    QComboBox *LanguagesField() const { return FLanguages; }
    QPushButton *OkButton() const { return FOkButton; }
    QPushButton *CancelButton() const { return FCancelButton; }

    // Shows the dialog modally: 1 for OK, 2 for Cancel.
    int Execute();
    void accept() override;

    // A message as the line stores it, "%n" for each line break, and the text shown for it.
    static QString MessageToText(const QString &AMessage);
    static QString TextToMessage(const QString &AText);

protected:
    explicit TfrmBaseMessageEdit(QWidget *AParent);

    // The form of the page "详情"; a dialog puts its own rows in front of the message text.
    QFormLayout *DetailsForm() const { return FDetailsForm; }
    // Fills the lists and the fields from the entry, at the first show.
    virtual void LoadMessage();
    // Shows the first missing value and answers false, which keeps the dialog open.
    virtual bool ValidateMessage() = 0;
    virtual void SaveMessage();

    void showEvent(QShowEvent *AEvent) override;

private:
    TInnoScriptMessage *FMessageObj = nullptr;
    QLabel *FMainTitle = nullptr;
    QLabel *FSubTitle = nullptr;
    QTabWidget *FPageControl = nullptr;
    QFormLayout *FDetailsForm = nullptr;
    QPlainTextEdit *FCustomMessage = nullptr;
    QComboBox *FLanguages = nullptr;
    QPushButton *FOkButton = nullptr;
    QPushButton *FCancelButton = nullptr;
    QString FLoadedText;
    int FLoadedLanguage = -1;
    bool FLoaded = false;
    bool FSaved = false;
};

} // namespace Kestrin
