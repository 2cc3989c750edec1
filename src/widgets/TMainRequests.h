#pragma once

#include <QStringList>

namespace Kestrin {

class TInnoPreferences;
class TInnoScript;

// What other windows ask of the main window, without including it: the numbered requests
// between windows as plain (send) and queued (post) calls.
class TMainRequests
{
public:
    virtual ~TMainRequests() = default;
    // 2025: the current script document.
    virtual TInnoScript &Script() = 0;
    // 2029: the preferences.
    virtual TInnoPreferences &Preferences() = 0;
    // 3028: the setup program a compile made; its first line is the file name.
    virtual void SetSetupProgram(const QStringList &AFiles) = 0;
    // 3025: show the script at a 1-based line and a column (0: none).
    virtual void GotoScriptPosition(int ALine, int AColumn) = 0;
    // 2027: the [Code] functions an entry's Check can name (no parameters, Boolean result).
    // 2028: the [Code] procedures. Both replace AList's contents.
    virtual void FillCheckFunctions(QStringList &AList) = 0;
    virtual void FillProcedures(QStringList &AList) = 0;
};

// The main window of this run, registered by it while it lives; null before and after.
TMainRequests *MainRequests();
void SetMainRequests(TMainRequests *AMain);

} // namespace Kestrin
