#pragma once

#include "widgets/TfrmInnoBase.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace Kestrin {

struct TSetupDirective;

// "方案设置": the [Setup] section, and the log keys of the script's own [Kestrin_Settings]
// section, edited as a form. It works on the two sections' lines as the caller hands them over
// and writes only what the user changed: an untouched directive is never added, a directive
// that stands in the section more than once is shown disabled and left alone, and lines it does
// not know pass through unchanged.
class TfrmSettings : public QDialog, public TfrmInnoBase
{
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget *AParent = nullptr);
    ~TfrmSettings() override;

    // The lines of each section, "name=value" and any others; changed in place on OK.
    QList<QString> &CurrentSettings();
    QList<QString> &KestrinSettings();

    // Shows the page whose caption is exactly ATab; the first page when there is none.
    void SelectTab(const QString &ATab);
    int CurrentPage() const;

    QListWidget *PageList() const;
    QStackedWidget *Pages() const;
    QLabel *DisabledLink() const;
    QPushButton *OkButton() const;
    QPushButton *CancelButton() const;
    // The control of a directive by its object name (see SetupDirectives.h), or a button of the
    // form: btnCompilerGenerateAppID, btnSpanningPresets, JvSpeedButton2 to 5.
    QWidget *Control(const QString &AName) const;
    // The label beside a directive's control; null for a check box that carries its own.
    QLabel *Label(const QString &ADirective) const;
    // The directives that stand more than once in [Setup], lower-cased.
    const QStringList &DisabledControls() const;

    void accept() override;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void WindowsVersionSelected(QAction *AEntry, QToolButton *AButton) override;
    void WindowsNTVersionSelected(QAction *AEntry, QToolButton *AButton) override;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> F;
};

// Opens the form modally at the page captioned ATab on the two sections' lines, which are
// replaced by the edited ones when the user presses OK; returns 1 for OK.
int EditSetupSettings(QList<QString> &ASetupLines, QList<QString> &AKestrinLines,
                      const QString &ATab, QWidget *AParent = nullptr);

} // namespace Kestrin
