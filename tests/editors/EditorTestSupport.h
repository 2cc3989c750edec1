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
    void FillCheckFunctions(QStringList &AList) override { AList = CheckFunctions; }
    void FillProcedures(QStringList &AList) override { AList = Procedures; }

    // What the [Code] section would offer.
    QStringList CheckFunctions{QStringLiteral("IsAdmin")};
    QStringList Procedures;

private:
    Kestrin::TInnoScript FScript;
    Kestrin::TInnoPreferences FPreferences;
};

// Records the messages instead of showing them; the file dialog answers OpenFile.
class TRecordingDialogs : public Kestrin::TUserDialogs
{
public:
    void Message(QWidget *, const QString &AText) override { Messages.append(AText); }
    void Inform(QWidget *, const QString &AText) override { Informs.append(AText); }
    QString OpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return OpenFile;
    }
    QStringList Messages;
    QStringList Informs;
    QString OpenFile;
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
