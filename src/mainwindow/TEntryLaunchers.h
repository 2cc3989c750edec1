#pragma once

#include "mainwindow/TNavigator.h"

#include <QList>

class QWidget;

namespace Kestrin {

class TInnoSectionListItem;

// The entry dialogs the New and Edit commands of the lists open, one per entry kind.
enum class TEntryDialog {
    Files,
    Dirs,
    Icons,
    Ini,
    Registry,
    InstallRun,
    InstallDelete,
    UninstallRun,
    UninstallDelete,
    Messages,
    CustomMessages,
    Types,
    Components,
    Tasks,
    Languages,
    PreCompile,
    PostCompile,
};
constexpr int EntryDialogCount = int(TEntryDialog::PostCompile) + 1;

// Opens an entry dialog modally on AList and returns its result (1: OK). AList holds the
// entries to edit, or is empty to add: the dialog then appends the new entry, which the
// caller owns. The message dialogs always get one entry, a new one when adding.
using TEntryLauncher = int (*)(QList<TInnoSectionListItem *> &AList, QWidget *AParent);

// The dialog of each entry kind; null where there is none yet.
TEntryLauncher DefaultEntryLauncher(TEntryDialog ADialog);

// Opens the [Setup] settings editor modally at the page captioned ATab (empty: the first) on
// the body lines of [Setup] and [Kestrin_Settings], which it replaces on OK, and returns its
// result (1: OK).
using TSettingsLauncher = int (*)(QList<QString> &ASetupLines, QList<QString> &AKestrinLines,
                                  const QString &ATab, QWidget *AParent);
TSettingsLauncher DefaultSettingsLauncher();

// The New and Edit commands of a list page, by action name. An Edit with nothing selected
// runs the first New command.
struct TNewCommand
{
    const char *Name;
    const char16_t *Caption;
    TEntryDialog Dialog;
};
struct TPageCommands
{
    TPageTag Page;
    QList<TNewCommand> New;
    const char *Edit;
    const char16_t *EditCaption;
};
const QList<TPageCommands> &EntryPageCommands();
// Null for the script and [Code] pages.
const TPageCommands *PageCommands(TPageTag APage);

} // namespace Kestrin
