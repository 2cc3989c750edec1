#include "model/TScriptLoad.h"

#include "model/TInnoScript.h"

namespace Kestrin {

TScriptLoad::TScriptLoad(const QString &AFileName)
    : FFileName(AFileName),
      FScript(std::make_unique<TInnoScript>()),
      FReadResult(FRead.get_future().share())
{
    FThread = std::thread([this] {
        const TResult read = FScript->ReadFile(FFileName);
        FRead.set_value(read);
        TLinesWork work;
        {
            const std::lock_guard lock(FAfterReadLock);
            FPastRead = true;
            work = std::move(FAfterRead);
        }
        if (!read)
            return;
        if (work)
            work(FScript->Script(), FScript->LoadedUtf8CrLf());
        FScript->LinkEntries();
    });
}

TScriptLoad::~TScriptLoad()
{
    if (FThread.joinable())
        FThread.join();
}

TResult TScriptLoad::WaitForLines()
{
    return FReadResult.get();
}

const TLineList &TScriptLoad::Lines() const
{
    return FScript->Script();
}

const QByteArray &TScriptLoad::Utf8CrLf() const
{
    return FScript->LoadedUtf8CrLf();
}

bool TScriptLoad::RunAfterRead(TLinesWork AWork)
{
    const std::lock_guard lock(FAfterReadLock);
    if (FPastRead)
        return false;
    FAfterRead = std::move(AWork);
    return true;
}

void TScriptLoad::HelpLinking()
{
    FScript->LinkEntries();
}

std::unique_ptr<TInnoScript> TScriptLoad::TakeScript()
{
    FThread.join();
    return std::move(FScript);
}

} // namespace Kestrin
