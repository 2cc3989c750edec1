#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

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
    // Work for the load's own thread once the file is read and before it links entries: the
    // window fills its editor there. The work gets the lines and Utf8CrLf, and may only read
    // them. False when the thread is already past that point: the caller does the work itself.
    // When the read fails, the work is dropped unrun.
    using TLinesWork = std::function<void(const TLineList &, const QByteArray &)>;
    bool RunAfterRead(TLinesWork AWork);
    // Links entries alongside the load's own thread until none are left. Only after
    // WaitForLines succeeded.
    void HelpLinking();
    // Waits until the entries are linked and hands the script over, to be finished by
    // TInnoScript::FinishLoad on the taker's thread. Only after WaitForLines succeeded.
    std::unique_ptr<TInnoScript> TakeScript();

private:
    QString FFileName;
    std::unique_ptr<TInnoScript> FScript;
    std::promise<TResult> FRead;
    std::shared_future<TResult> FReadResult;
    std::mutex FAfterReadLock;
    TLinesWork FAfterRead;
    bool FPastRead = false;
    std::thread FThread;
};

} // namespace Kestrin
