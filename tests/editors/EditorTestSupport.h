#pragma once

// What the entry-editor tests share: a main window that answers the editors' requests, message
// boxes that are recorded instead of shown, and the registration of each test class with the
// executable's main.

#include "environment/TInnoPreferences.h"
#include "model/TInnoScript.h"
#include "widgets/TMainRequests.h"
#include "widgets/TUserDialogs.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace KestrinTest {

class TTestMain : public Kestrin::TMainRequests
{
public:
    Kestrin::TInnoScript &Script() override { return FScript; }
    Kestrin::TInnoPreferences &Preferences() override { return FPreferences; }
    void SetSetupProgram(const QStringList &) override {}
    void GotoScriptPosition(int, int) override {}
    void FillCheckFunctions(QStringList &AList) override { AList = {QStringLiteral("IsAdmin")}; }
    void FillProcedures(QStringList &AList) override { AList.clear(); }

private:
    Kestrin::TInnoScript FScript;
    Kestrin::TInnoPreferences FPreferences;
};

// Records the plain messages instead of showing them.
class TRecordingDialogs : public Kestrin::TUserDialogs
{
public:
    void Message(QWidget *, const QString &AText) override { Messages.append(AText); }
    QStringList Messages;
};

inline QStringList Lines(Kestrin::TInnoScript &AScript)
{
    QStringList lines;
    for (qsizetype i = 0; i < AScript.Script().Count(); ++i)
        lines.append(AScript.Script().Line(i));
    return lines;
}

// AText split into lines, with the line after AHeader + AIndex replaced for each change.
inline QStringList ExpectedLines(const QString &AText, const QString &AHeader,
                                 const QList<std::pair<int, QString>> &AChanges)
{
    QStringList lines = AText.split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast();
    const qsizetype first = lines.indexOf(AHeader) + 1;
    for (const auto &[index, text] : AChanges)
        lines[first + index] = text;
    return lines;
}

using TTestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<TTestFactory> &EditorTests();

template <typename TTest> struct TRegisterEditorTest
{
    TRegisterEditorTest()
    {
        EditorTests().push_back([] { return std::make_unique<TTest>(); });
    }
};

} // namespace KestrinTest
