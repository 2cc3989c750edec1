#pragma once

#include <QStringList>

namespace Kestrin {

// What other windows ask of the main window, without including it: the numbered requests
// between windows as plain (send) and queued (post) calls.
class TMainRequests
{
public:
    virtual ~TMainRequests() = default;
    // 3028: the setup program a compile made; its first line is the file name.
    virtual void SetSetupProgram(const QStringList &AFiles) = 0;
    // 3025: show the script at a 1-based line and a column (0: none).
    virtual void GotoScriptPosition(int ALine, int AColumn) = 0;
};

} // namespace Kestrin
