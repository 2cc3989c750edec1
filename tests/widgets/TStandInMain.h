#pragma once

// The main window as the other windows see it, for tests and benchmarks that show a window
// without one: its own script and preferences, and the requests recorded.

#include "environment/TInnoPreferences.h"
#include "model/TInnoScript.h"
#include "widgets/TMainRequests.h"

#include <QStringList>

namespace KestrinTest {

class TStandInMain : public Kestrin::TMainRequests
{
public:
    Kestrin::TInnoScript &Script() override { return FScript; }
    Kestrin::TInnoPreferences &Preferences() override { return FPreferences; }
    void SetSetupProgram(const QStringList &AFiles) override { SetupProgram = AFiles.value(0); }
    void GotoScriptPosition(int ALine, int AColumn) override
    {
        Line = ALine;
        Column = AColumn;
    }
    void FillCheckFunctions(QStringList &AList) override { AList = CheckFunctions; }
    void FillProcedures(QStringList &AList) override { AList = Procedures; }

    Kestrin::TInnoScript FScript;
    Kestrin::TInnoPreferences FPreferences;
    // What the window was told, and what its [Code] section would offer.
    QString SetupProgram;
    int Line = 0;
    int Column = 0;
    QStringList CheckFunctions;
    QStringList Procedures;
};

} // namespace KestrinTest
