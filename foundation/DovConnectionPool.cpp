/*
 * Hands each thread its database connection and counts how often that thread holds it. Acquire
 * answers the main connection on the starting thread; elsewhere it finds the caller's entry by
 * thread id or clones the main connection. Release takes one hold off and drops the entry, which
 * closes the copy, at the last one. FLock guards the list of entries, while CurrentConnection is
 * per thread and follows the life of that thread's copy. Code that wants an exception instead of a
 * null connection goes through AcquirePooledConnection.
 */
#include "foundation/DovConnectionPool.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovLog.h"
#include "foundation/DovMetrics.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Every record asks the pool for its connection, so the thread id is read
// many times a row: it is asked of the kernel once per thread. A forked
// child's only thread has a new id, so the child forgets the one it
// inherited.
constinit thread_local uint32_t KnownThreadId = 0;

void forgetThreadIdInChild() { KnownThreadId = 0; }

// Registered during static initialisation, so it is in place before main runs. The handler runs in
// the child on the thread that forked, which is the one whose inherited id has to go.
[[maybe_unused]] const bool ForgetsInChild = [] { return ::pthread_atfork(nullptr, nullptr, &forgetThreadIdInChild) == 0; }();

}  // namespace

uint32_t CurrentThreadId() {
    // Zero stands for "not asked yet", both in a new thread and after a fork.
    if (KnownThreadId == 0) {
        KnownThreadId = uint32_t(::syscall(SYS_gettid));
    }
    return KnownThreadId;
}

namespace {

// Module start runs on the thread that starts the program.
const uint32_t StartThreadId = CurrentThreadId();

}  // namespace

// The start id isn't renewed by a fork: the child's thread has another id, so IsMainThread answers
// false there and Acquire gives it a copy instead of the parent's main connection.
uint32_t MainThreadId() { return StartThreadId; }
bool IsMainThread() { return CurrentThreadId() == StartThreadId; }

TThreadConnectionPool* ConnectionPool = nullptr;
constinit thread_local TSQLConnection* CurrentConnection = nullptr;

namespace {

// The cause of a failed copy, for the log: the password never in it.
std::string withoutPassword(std::string text, const std::string& password) {
    // Without a password there is nothing to mask, and the replacement isn't given an empty search
    // text.
    if (!password.empty()) {
        text = SysUtils::StringReplace(text, password, "***");
    }
    return text;
}

}  // namespace

TConnectionThreadInfo::TConnectionThreadInfo(uint32_t threadId, std::unique_ptr<TSQLConnection> connection)
    : ThreadId(threadId), Connection(std::move(connection)) {}

TConnectionThreadInfo::~TConnectionThreadInfo() {
    if (Connection) {
        // An exception leaving a destructor would end the program, so a failed Close stops here;
        // the connection object is still freed afterwards.
        try {
            Connection->Close();
        } catch (...) {
            // Closing a copy that the server already dropped has nothing left to tell.
        }
    }
}

TThreadConnectionPool::TThreadConnectionPool(TSQLConnection* mainConnection) : FMainConnection(mainConnection) {}

TThreadConnectionPool::~TThreadConnectionPool() {
    std::lock_guard guard(FLock);
    FEntries.clear();
}

TSQLConnection* TThreadConnectionPool::Acquire() {
    // The main connection has no entry and no count, so this path needs no lock, and Release
    // ignores that connection in turn.
    if (IsMainThread()) {
        return FMainConnection;
    }
    uint32_t self = CurrentThreadId();
    TSQLConnection* made = nullptr;
    {
        std::lock_guard guard(FLock);
        for (auto& entry : FEntries) {
            if (entry->ThreadId == self) {
                // A new entry starts with RefCount 1 for the Acquire that made it; each later one
                // on the same thread adds 1 and needs its own Release.
                ++entry->RefCount;
                return entry->Connection.get();
            }
        }
        std::unique_ptr<TSQLConnection> copy;
        std::string cause;
        try {
            // The clone is made with FLock held, so copies are made one at a time and other
            // workers wait meanwhile, even for an entry they already have.
            copy = CloneConnection(FMainConnection);
            copy->SQLHourGlass = false;
        } catch (const std::exception& e) {
            cause = e.what();
        } catch (...) {
            cause = "erro desconhecido";
        }
        if (!copy) {
            // The answer stays "no connection"; the reason is kept in the log.
            std::string password = FMainConnection ? FMainConnection->Params().Value("Password") : std::string();
            // The cause comes from the exception's text, which could quote connection settings, so
            // the finished message is masked before it is logged.
            TLogManager::GetLogger(LoggerName)
                ->Error(withoutPassword("TThreadConnectionPool.Acquire: thread " + std::to_string(self) +
                                            " sem conexão: " + cause,
                                        password));
            // No entry was added, so the thread's next Acquire tries to clone again.
            return nullptr;
        }
        // The raw pointer is taken before copy gives up its ownership to the entry.
        made = copy.get();
        FEntries.push_back(std::make_unique<TConnectionThreadInfo>(self, std::move(copy)));
        CurrentConnection = made;
    }
    // Called after FLock is released: the mutex isn't recursive, so a handler that used the pool
    // under it would deadlock.
    if (OnNewConnection) {
        OnNewConnection(made);
    }
    return made;
}

// Takes no lock itself; Release calls it with FLock held, and info is valid only while the entry
// stays in the list.
bool TThreadConnectionPool::FindInfo(TSQLConnection* connection, TConnectionThreadInfo*& info) {
    for (auto& entry : FEntries) {
        if (entry->Connection.get() == connection) {
            info = entry.get();
            return true;
        }
    }
    info = nullptr;
    return false;
}

void TThreadConnectionPool::Release(TSQLConnection* connection) {
    if (connection == nullptr || connection == FMainConnection) {
        return;
    }
    uint32_t self = CurrentThreadId();
    bool refused = false;
    uint32_t owner = 0;
    int refCount = 0;
    {
        std::lock_guard guard(FLock);
        TConnectionThreadInfo* info = nullptr;
        if (!FindInfo(connection, info)) {
            return;
        }
        if (info->ThreadId == self) {
            // After two Acquires the count is 2: the first Release leaves 1 and keeps the copy
            // open, the second reaches 0 and erases the entry.
            if (--info->RefCount <= 0) {
                for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
                    if (it->get() == info) {
                        FEntries.erase(it);
                        break;
                    }
                }
                // The caller is the owner here, so this clears the thread-local pointer that
                // Acquire set for the copy just freed.
                CurrentConnection = nullptr;
            }
        } else {
            // The numbers are copied out under the lock because the owner may free the entry once
            // it is released; the report then runs without holding up other threads.
            refused = true;
            owner = info->ThreadId;
            refCount = info->RefCount;
        }
    }
    if (refused) {
        ReportCrossThreadRelease("Dispose", self, owner, refCount);
    }
}

void TThreadConnectionPool::ReportCrossThreadRelease(const std::string& operation, uint32_t callingThread,
                                                     uint32_t ownerThread, int refCount) {
    std::string text = SysUtils::Format(
        "TThreadConnectionPool.%s bloqueado: thread %d tentou liberar conexao pertencente a thread %d "
        "(RefCount atual=%d). Operacao ignorada para evitar fechar/liberar uma conexao em uso por outra thread.",
        {operation, int64_t(callingThread), int64_t(ownerThread), refCount});
    TLogManager::GetLogger(LoggerName)->Warn(text);
    // Event and counter have separate try blocks, so a failed event doesn't keep the counter from
    // rising.
    try {
        if (MetricsEventsClient) {
            SendMetricEvent(*MetricsEventsClient, "TThreadConnectionPool.CrossThreadDispose", text, operation);
        }
    } catch (...) {
    }
    try {
        if (MetricsCountersClient) {
            IncrementMetricCounter(*MetricsCountersClient, "threadconnectionpool.cross_thread_dispose_blocked");
        }
    } catch (...) {
    }
}

TSQLConnection* AcquirePooledConnection() {
    if (!ConnectionPool) {
        throw DovException("Pool de conexões não foi criado");
    }
    TSQLConnection* connection = ConnectionPool->Acquire();
    if (!connection) {
        throw DovException("Não foi possível obter uma conexão com o banco de dados para esta thread");
    }
    return connection;
}

void ReleasePooledConnection(TSQLConnection* connection) {
    // Tolerates a missing pool, so a holder destroyed after the pool is gone does nothing.
    if (ConnectionPool && connection) {
        ConnectionPool->Release(connection);
    }
}
