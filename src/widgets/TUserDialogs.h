#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

namespace Kestrin {

// Every question, message and file dialog of the windows goes through here, so that tests can
// answer them without a person.
class TUserDialogs
{
public:
    enum class TAnswer { Yes, No, Cancel, Ok };

    virtual ~TUserDialogs() = default;
    // Yes and No, and Cancel when AWithCancel.
    virtual TAnswer Ask(QWidget *AParent, const QString &AText, bool AWithCancel);
    virtual void Inform(QWidget *AParent, const QString &AText);
    virtual void Warn(QWidget *AParent, const QString &AText);
    virtual void Error(QWidget *AParent, const QString &AText);
    // A message without an icon and with an OK button.
    virtual void Message(QWidget *AParent, const QString &AText);
    // A line of text; false when cancelled. AValue holds the proposal and receives the answer.
    virtual bool InputText(QWidget *AParent, const QString &ATitle, const QString &APrompt,
                           QString &AValue);
    // AFilter in Qt's form ("Name (*.ext);;..."); an empty result when cancelled.
    virtual QString OpenFileName(QWidget *AParent, const QString &ATitle, const QString &ADir,
                                 const QString &AFilter);
    // Several files at once; empty when cancelled.
    virtual QStringList OpenFileNames(QWidget *AParent, const QString &ATitle, const QString &ADir,
                                      const QString &AFilter);
    // An empty result when cancelled.
    virtual QString ExistingDirectory(QWidget *AParent, const QString &ATitle, const QString &ADir);
    // Does not ask before overwriting: the caller asks in its own words.
    virtual QString SaveFileName(QWidget *AParent, const QString &ATitle, const QString &ADir,
                                 const QString &AFilter, const QString &ADefaultSuffix);
    // An invalid colour when cancelled.
    virtual QColor ChooseColour(QWidget *AParent, const QColor &AInitial);
};

// The dialogs in use: the real ones unless a test has put its own in place (null restores).
TUserDialogs &UserDialogs();
void SetUserDialogs(TUserDialogs *ADialogs);

} // namespace Kestrin
