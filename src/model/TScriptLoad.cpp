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
        TInnoScript &script = *FScript;
        // The shared work starts as soon as the lines are there: the helper may take pieces
        // while this thread makes the lists ready to link.
        const TResult read = script.ReadFile(FFileName, std::move(room), [this, &script] {
            const TLinesWork prepare = TakeWorkAfterRead(true);
            if (prepare) {
                prepare(script.Script(), script.LoadedUtf8CrLf());
                FPiecesDone = false;
            }
            FRead.set_value(TResult::Ok());
        });
        if (!read) {
            TakeWorkAfterRead(false);
            FRead.set_value(read);
            return;
        }
        FListsReady = true;
        FListsReady.notify_all();
        Share();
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

bool TScriptLoad::ShareAfterRead(TLinesWork APrepare, TPieceWork APiece)
{
    const std::lock_guard lock(FAfterReadLock);
    if (FPastRead)
        return false;
    FPrepare = std::move(APrepare);
    FPiece = std::move(APiece);
    return true;
}

TScriptLoad::TLinesWork TScriptLoad::TakeWorkAfterRead(bool ARead)
{
    const std::lock_guard lock(FAfterReadLock);
    FPastRead = true;
    TLinesWork prepare = std::move(FPrepare);
    if (!ARead || !prepare)
        FPiece = nullptr;
    return ARead ? prepare : nullptr;
}

void TScriptLoad::HelpLinking()
{
    Share();
}

void TScriptLoad::Share()
{
    // A piece when nobody is doing one, else a list once the load's thread has made them
    // ready; once the lists are out, the pieces that are left, one after another.
    for (;;) {
        if (!FPiecesDone) {
            std::unique_lock lock(FPieceLock, std::try_to_lock);
            if (lock.owns_lock()) {
                NextPiece();
                continue;
            }
        }
        if (FListsReady && FScript->LinkNextList())
            continue;
        if (FPiecesDone) {
            if (FListsReady)
                return;
            FListsReady.wait(false);
            continue;
        }
        const std::lock_guard lock(FPieceLock);
        NextPiece();
    }
}

void TScriptLoad::NextPiece()
{
    if (!FPiecesDone && !FPiece())
        FPiecesDone = true;
}

std::unique_ptr<TInnoScript> TScriptLoad::TakeScript()
{
    FThread.join();
    return std::move(FScript);
}

} // namespace Kestrin
