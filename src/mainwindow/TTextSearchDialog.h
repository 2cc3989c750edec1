#pragma once

#include "widgets/TfrmInnoBase.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QRadioButton;

namespace Kestrin {

// The modal dialog of Find: the search text with its history and the search options. Each
// property reads or writes its control. Created for one use; the caller fills it from the search
// state and reads it back after OK.
//
// Histories are texts of lines joined with CR LF, most recent first. Reading one gives at most
// the first ten entries. On OK a non-empty text becomes the first entry of its list: an entry
// equal to it apart from letter case is taken out first, so the text as typed stands at the top.
class TTextSearchDialog : public QDialog, public TfrmInnoBase
{
    Q_OBJECT

public:
    explicit TTextSearchDialog(QWidget *AParent = nullptr);
    ~TTextSearchDialog() override;

    bool SearchBackwards() const;
    void SetSearchBackwards(bool AValue);
    bool SearchCaseSensitive() const;
    void SetSearchCaseSensitive(bool AValue);
    bool SearchFromCursor() const;
    void SetSearchFromCursor(bool AValue);
    bool SearchInSelectionOnly() const;
    void SetSearchInSelectionOnly(bool AValue);
    bool SearchRegularExpression() const;
    void SetSearchRegularExpression(bool AValue);
    bool SearchWholeWords() const;
    void SetSearchWholeWords(bool AValue);
    QString SearchText() const;
    void SetSearchText(const QString &AValue);
    QString SearchTextHistory() const;
    void SetSearchTextHistory(const QString &AValue);

    void done(int AResult) override;

protected:
    // For the replace dialog: a caption and title panel of its own, and a row under the search
    // text.
    TTextSearchDialog(QWidget *AParent, const QString &ACaption, const QString &ATitle,
                      const QString &ASubtitle);
    QGridLayout *FieldsLayout() const { return FFields; }
    // Called on OK before the dialog closes.
    virtual void FormCloseQuery();

    // Shared by both drop-downs of the replace dialog.
    static QString History(const QComboBox *ACombo);
    static void SetHistory(QComboBox *ACombo, const QString &AValue);
    static void SetComboText(QComboBox *ACombo, const QString &AValue);
    static void MoveTextToTop(QComboBox *ACombo);
    static QComboBox *NewHistoryCombo(QWidget *AParent, const QString &AName);

private:
    QGridLayout *FFields;
    QComboBox *FSearchText;
    QCheckBox *FCaseSensitive;
    QCheckBox *FWholeWords;
    QCheckBox *FFromCursor;
    QCheckBox *FSelectedOnly;
    QCheckBox *FRegularExpression;
    QRadioButton *FForward;
    QRadioButton *FBackward;
};

// The modal dialog of Replace: the search dialog with the replacement and its history.
class TTextReplaceDialog : public TTextSearchDialog
{
    Q_OBJECT

public:
    explicit TTextReplaceDialog(QWidget *AParent = nullptr);

    QString ReplaceText() const;
    void SetReplaceText(const QString &AValue);
    QString ReplaceTextHistory() const;
    void SetReplaceTextHistory(const QString &AValue);

protected:
    void FormCloseQuery() override;

private:
    QComboBox *FReplaceText;
};

} // namespace Kestrin
