#pragma once
// One connection per thread to the target database. The main thread uses
// the program's main connection; every other thread gets its own copy of
// it, made on its first Acquire and shared by everything that thread makes,
// closed when the last holder on that thread releases it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TSQLConnection;

// Operating-system id of the calling thread.
uint32_t CurrentThreadId();
// Id of the thread that started the program (the one that loaded this unit).
uint32_t MainThreadId();
bool IsMainThread();

// One thread's copy of the main connection.
struct TConnectionThreadInfo {
    uint32_t ThreadId = 0;
    int RefCount = 1;
    std::unique_ptr<TSQLConnection> Connection;

    TConnectionThreadInfo(uint32_t threadId, std::unique_ptr<TSQLConnection> connection);
    ~TConnectionThreadInfo();
};

class TThreadConnectionPool {
public:
    // mainConnection stays owned by the caller.
    explicit TThreadConnectionPool(TSQLConnection* mainConnection);
    ~TThreadConnectionPool();  // closes and frees every copy left
    TThreadConnectionPool(const TThreadConnectionPool&) = delete;
    TThreadConnectionPool& operator=(const TThreadConnectionPool&) = delete;

    // The calling thread's connection: the main connection on the main
    // thread; elsewhere the thread's copy (made and opened on first demand;
    // nullptr when that fails, the cause logged as an ERROR line of the
    // logger "TThreadConnectionPool", the password masked).
    TSQLConnection* Acquire();
    // Gives a connection back; every Acquire is paired with one Release on
    // the same thread. A release from a thread that does not own the copy is
    // refused and reported.
    void Release(TSQLConnection* connection);
    bool FindInfo(TSQLConnection* connection, TConnectionThreadInfo*& info);
    // A WARN line on the pool's logger; the metrics event
    // "TThreadConnectionPool.CrossThreadDispose" (the text as data, the
    // operation as tag) and the counter
    // "threadconnectionpool.cross_thread_dispose_blocked" where their
    // clients exist (their failures are swallowed).
    void ReportCrossThreadRelease(const std::string& operation, uint32_t callingThread, uint32_t ownerThread,
                                  int refCount);

    TSQLConnection* MainConnection() const { return FMainConnection; }
    // Called with each new copy; nothing in this program sets it.
    std::function<void(TSQLConnection*)> OnNewConnection;

    // The name of the pool's logger.
    static constexpr const char* LoggerName = "TThreadConnectionPool";

private:
    TSQLConnection* FMainConnection;
    std::mutex FLock;
    std::vector<std::unique_ptr<TConnectionThreadInfo>> FEntries;
};

// The process-wide pool, made by the start-up code over the target
// connection and freed by it (nullptr before and after).
extern TThreadConnectionPool* ConnectionPool;

// The calling thread's connection (empty at thread start). The start-up code
// sets the main thread's; a worker's is its copy from its first Acquire to
// its last Release.
extern thread_local TSQLConnection* CurrentConnection;

// Acquire from ConnectionPool; raises DovException when there is no pool or
// no connection could be had.
TSQLConnection* AcquirePooledConnection();
// Release to ConnectionPool (nothing when there is no pool or connection).
void ReleasePooledConnection(TSQLConnection* connection);

// Acquires on construction, releases on destruction.
class TPooledConnection {
public:
    TPooledConnection() : FConnection(AcquirePooledConnection()) {}
    ~TPooledConnection() { ReleasePooledConnection(FConnection); }
    TPooledConnection(const TPooledConnection&) = delete;
    TPooledConnection& operator=(const TPooledConnection&) = delete;
    TSQLConnection& operator*() const { return *FConnection; }
    TSQLConnection* operator->() const { return FConnection; }
    TSQLConnection* Get() const { return FConnection; }

private:
    TSQLConnection* FConnection;
};
