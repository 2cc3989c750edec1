#pragma once

#include "widgets/TfrmInnoBase.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QListWidget;
class QPushButton;
class QShowEvent;
class QStackedWidget;
class QToolButton;
class QsciScintilla;

namespace Kestrin {

class TSynISXCodeSyn;
class TSynInnoSyn;
struct TRegistryWriteOptions;

// "偏好设置": the preferences of the whole program, the colours and font styles of the two
// syntax highlighters, and the code-signing tools the compiler may call. It works on the main
// window's preferences object, which it changes on OK and on import; the highlighter files are
// written on OK; the sign tools are written to their store at once, whatever button closes it.
// Every control carries the object name the design gives it.
class TfrmPreferences : public QDialog, public TfrmInnoBase
{
    Q_OBJECT
public:
    explicit TfrmPreferences(QWidget *AParent = nullptr);
    ~TfrmPreferences() override;

    // An empty ATab selects the first page; otherwise the page whose list text is ATab, or the
    // page "Inno Setup Highlighting", "Pascal Highlighting" or "Code Signing" names.
    void SelectTab(const QString &ATab);
    int CurrentPage() const;

    // The sign-tool dialog on the two texts; on OK both take the texts typed. Returns the
    // dialog's result.
    int EditSignTool(QString &AName, QString &ACommand);
    // The tools as the store holds them, "name=command" each.
    const QList<QString> &SignTools() const;
    // Where the sign tools are written; the user's Wine prefix unless set.
    void SetStoreOptions(const TRegistryWriteOptions &AOptions);

    void AddSignTool();
    void EditSelectedSignTool();
    void DeleteSelectedSignTool();
    void ImportPreferences();
    void ExportPreferences();

    // The dialog's own highlighters, which colour its two samples.
    TSynInnoSyn &InnoHighlighter();
    TSynISXCodeSyn &PascalHighlighter();

    QListWidget *PageList() const;
    QStackedWidget *Pages() const;
    QPushButton *OkButton() const;
    QPushButton *CancelButton() const;
    QToolButton *ImportExportButton() const;
    QsciScintilla *InnoSample() const;
    QsciScintilla *PascalSample() const;

    void accept() override;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> F;
};

// Opens the dialog modally at ATab (see SelectTab); 1 when it was closed with OK, else 0.
int ShowPreferences(const QString &ATab, QWidget *AParent = nullptr);

} // namespace Kestrin
