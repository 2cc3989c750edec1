#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace Kestrin {

class TInnoScript;
class TLineList;

// A script read, and its entries linked, on a thread of its own from the moment it is made:
// the main window starts one for the script on its command line before it builds itself.
// The script is read as TInnoScript::LoadFromFile reads it by default (the system code page
// unless the file says otherwise), and nobody hears of it until the owner takes it.
class TScriptLoad
{
public:
    explicit TScriptLoad(const QString &AFileName);
    // Waits for the thread.
    ~TScriptLoad();
    TScriptLoad(const TScriptLoad &) = delete;
    TScriptLoad &operator=(const TScriptLoad &) = delete;

    const QString &FileName() const { return FFileName; }
    // Waits until the file is read. On success the lines may be read, and only read, while
    // the entries are being linked.
    TResult WaitForLines();
    const TLineList &Lines() const;
    // The file's bytes when they are exactly the lines in UTF-8, each ended by CR LF.
    const QByteArray &Utf8CrLf() const;
    // Work to share with the linking once the file is read: the window fills its editor so.
    // APrepare runs once on the load's thread, before anyone else sees the lines, and may only
    // read them and Utf8CrLf. Then the load's thread and the helper call APiece, one call at a
    // time, in between linking entry lists, until it returns false: whichever thread is free
    // takes the next piece. False when the thread is already past that point: the caller does
    // the work itself. When the read fails, the work is dropped unrun.
    using TLinesWork = std::function<void(const TLineList &, const QByteArray &)>;
    using TPieceWork = std::function<bool()>;
    bool ShareAfterRead(TLinesWork APrepare, TPieceWork APiece);
    // Links entries, and does pieces of the shared work, alongside the load's own thread
    // until none are left. Only after WaitForLines succeeded.
    void HelpLinking();
    // Waits until the entries are linked and hands the script over, to be finished by
    // TInnoScript::FinishLoad on the taker's thread. Only after WaitForLines succeeded.
    std::unique_ptr<TInnoScript> TakeScript();

private:
    QString FFileName;
    std::unique_ptr<TInnoScript> FScript;
    std::promise<TResult> FRead;
    std::shared_future<TResult> FReadResult;
    void Share();
    // Ends the offers of ShareAfterRead; the preparation to run when the file was read.
    TLinesWork TakeWorkAfterRead(bool ARead);
    // With FPieceLock held.
    void NextPiece();

    std::mutex FAfterReadLock;
    TLinesWork FPrepare;
    TPieceWork FPiece;
    bool FPastRead = false;
    // Only the thread that holds it calls FPiece.
    std::mutex FPieceLock;
    std::atomic<bool> FPiecesDone = true;
    // The lines are read before the lists are ready to link.
    std::atomic<bool> FListsReady = false;
    std::thread FThread;
};

} // namespace Kestrin
