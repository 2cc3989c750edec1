#include "model/TScriptLoad.h"

#include "model/TInnoScript.h"

#include <QFileInfo>

namespace Kestrin {

TScriptLoad::TScriptLoad(const QString &AFileName)
    : FFileName(AFileName),
      FScript(std::make_unique<TInnoScript>()),
      FReadResult(FRead.get_future().share())
{
    // The room for the bytes is made on the owner's thread, whose memory a window before has
    // used: a new thread's large buffer comes as fresh pages, each a fault on first touch.
    QByteArray room;
    room.reserve(QFileInfo(AFileName).size());
    FThread = std::thread([this, room = std::move(room)]() mutable {
        const TResult read = FScript->ReadFile(FFileName, std::move(room));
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
