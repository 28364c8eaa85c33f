/*
 * Tests a pool that gives the main thread the main connection and each worker thread a copy of its
 * own, counted by Acquire and Release. Work is run on real threads, while an appender on the
 * pool's logger collects its messages for comparison. The tests cover nested use, transactions of
 * a worker, a release from the wrong thread, a copy that cannot connect and the metrics sent on a
 * refusal. The last test leaves the pool aside and checks thread ids across threads and a fork.
 */
#include "foundation/DovConnectionPool.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovLog.h"
#include "foundation/DovMetrics.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// The calling thread's connection as a value: the checks compare copies, not
// references to the thread-local variable, which the undefined-behaviour
// checks of this compiler misjudge on worker threads (a thread-local at the
// start of the thread's block is taken for a null address).
TSQLConnection* current() { return CurrentConnection; }

// Runs a function on a new thread and waits for it.
void onWorker(const std::function<void()>& work) {
    // An exception that escapes a thread's function ends the program, so it is kept here and
    // raised again on the calling thread. The join comes before the read, so no lock is needed.
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The lines of the pool's logger, as "LEVEL logger: message".
class TPoolLines : public TLogAppender {
public:
    // Only references are stored, so the mutex and the list must outlive the appender.
    TPoolLines(std::mutex& lock, std::vector<std::string>& lines)
        : TLogAppender("TPoolLines"), FLock(lock), FLines(lines) {}

protected:
    void DoAppend(const TLogEvent& event) override {
        // Messages may come from different threads, and the vector cannot take concurrent writes.
        std::lock_guard guard(FLock);
        FLines.push_back(std::string(LogLevelName(event.Level)) + " " + event.LoggerName + ": " + event.Message);
    }

private:
    std::mutex& FLock;
    std::vector<std::string>& FLines;
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        TLogManager::GetLogger("TThreadConnectionPool")->AddAppender(std::make_unique<TPoolLines>(WarningLock, Warnings));
    }
    void TearDown() override {
        // The appender refers to members of this fixture, and the logger is found by name and may
        // outlive it, so it has to be taken off before they are destroyed.
        TLogManager::GetLogger("TThreadConnectionPool")->RemoveAppender("TPoolLines");
        // The metrics clients are global; dropping them keeps one test's settings out of the next.
        MetricsEventsClient.reset();
        MetricsCountersClient.reset();
    }

    TestSupport::TargetDatabase Db;
    // Declared before Warnings and guards it while threads run. The tests read the list after
    // joining their threads.
    std::mutex WarningLock;
    std::vector<std::string> Warnings;
};

TEST_F(PoolTest, TheMainThreadAlwaysGetsTheMainConnection) {
    ASSERT_TRUE(IsMainThread());
    TSQLConnection* main = &Db.Connection();
    EXPECT_EQ(ConnectionPool->Acquire(), main);
    EXPECT_EQ(ConnectionPool->Acquire(), main);
    ConnectionPool->Release(main);
    ConnectionPool->Release(main);
    // One release more than there were acquires: the main connection is not closed by counting
    // down.
    ConnectionPool->Release(main);
    EXPECT_TRUE(main->Connected());
    EXPECT_EQ(current(), main);
}

TEST_F(PoolTest, AWorkerSharesOneCopyUntilItsLastRelease) {
    int made = 0;
    // Counts the copies made, which separates a reused connection from a new one.
    ConnectionPool->OnNewConnection = [&](TSQLConnection*) { ++made; };
    onWorker([&] {
        EXPECT_FALSE(IsMainThread());
        EXPECT_EQ(current(), nullptr);
        TSQLConnection* first = ConnectionPool->Acquire();
        // Inside a lambda ASSERT leaves just the lambda, so the checks after onWorker still run.
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, &Db.Connection());
        EXPECT_TRUE(first->Connected());
        EXPECT_EQ(current(), first);
        EXPECT_EQ(ConnectionPool->Acquire(), first);
        TConnectionThreadInfo* info = nullptr;
        ASSERT_TRUE(ConnectionPool->FindInfo(first, info));
        EXPECT_EQ(info->RefCount, 2);
        EXPECT_EQ(info->ThreadId, CurrentThreadId());
        // The count falls from 2 to 1 and the connection stays current. The second release takes
        // it to 0, and the pool then no longer knows it.
        ConnectionPool->Release(first);
        EXPECT_EQ(current(), first);
        ConnectionPool->Release(first);
        EXPECT_EQ(current(), nullptr);
        EXPECT_FALSE(ConnectionPool->FindInfo(first, info));
        TSQLConnection* again = ConnectionPool->Acquire();
        ASSERT_NE(again, nullptr);
        ConnectionPool->Release(again);
    });
    // One copy served the two nested acquires and another was made after the last release. The
    // pointers are not compared, since a new object may reuse the old address.
    EXPECT_EQ(made, 2);
}

TEST_F(PoolTest, WorkersQueryThroughTheirOwnConnection) {
    ExecSQL("INSERT INTO TGerUsuario (IdUsuario, Nome) VALUES (1, 'ANA')");
    onWorker([&] {
        // The query takes the worker's connection by itself, with no Acquire in the test.
        IQueryPtr q = Query("SELECT Nome FROM TGerUsuario");
        EXPECT_NE(&q->Query(), nullptr);
        EXPECT_EQ(q->Fields(0).AsString(), "ANA");
        EXPECT_NE(current(), nullptr);
        EXPECT_NE(current(), &Db.Connection());
        // Transactions of the worker are its own.
        StartThreadTransaction();
        ExecSQL("INSERT INTO TGerUsuario (IdUsuario, Nome) VALUES (2, 'BETO')");
        RollbackThreadTransaction();
        // The query holds the worker's connection, so it must go before the check that none is
        // current.
        q.reset();
        EXPECT_EQ(current(), nullptr);
    });
    // Counted on the main connection: ANA is there, and BETO went with the worker's rollback.
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TGerUsuario").AsInteger(), 1);
}

TEST_F(PoolTest, AReleaseFromAnotherThreadIsRefused) {
    std::mutex lock;
    std::condition_variable changed;
    TSQLConnection* owned = nullptr;
    bool released = false;
    // The owner thread keeps its connection while another thread tries to release it. The two
    // condition waits fix the order: acquire, foreign release, then further use by the owner.
    std::thread owner([&] {
        TSQLConnection* c = ConnectionPool->Acquire();
        {
            std::lock_guard guard(lock);
            owned = c;
        }
        changed.notify_all();
        std::unique_lock wait(lock);
        // The predicate covers a notification sent before this wait begins as well as a spurious
        // wake-up.
        changed.wait(wait, [&] { return released; });
        wait.unlock();
        // Still usable by its owner.
        IQueryPtr q = NewQuery(c);
        q->OpenSQL("SELECT 1 FROM RDB$DATABASE");
        EXPECT_EQ(q->Fields(0).AsInteger(), 1);
        ConnectionPool->Release(c);
    });
    {
        std::unique_lock wait(lock);
        changed.wait(wait, [&] { return owned != nullptr; });
    }
    // Runs on a third thread, neither the owner nor the main one.
    onWorker([&] { ConnectionPool->Release(owned); });
    {
        std::lock_guard guard(lock);
        released = true;
    }
    changed.notify_all();
    owner.join();
    ASSERT_EQ(Warnings.size(), 1u);
    // The thread numbers change from run to run, so only the fixed parts of the message are
    // compared.
    EXPECT_NE(Warnings[0].find("WARN TThreadConnectionPool: TThreadConnectionPool.Dispose bloqueado: thread "),
              std::string::npos)
        << Warnings[0];
    // A count still at 1 shows that the refused release did not lower it.
    EXPECT_NE(Warnings[0].find("(RefCount atual=1). Operacao ignorada para evitar fechar/liberar uma conexao em "
                               "uso por outra thread."),
              std::string::npos)
        << Warnings[0];
}

TEST_F(PoolTest, AFailedCopyGivesNoConnectionAndLogsWhy) {
    TSQLConnection broken;
    broken.Params().SetValue("DataBase", Db.Path() + ".missing");
    broken.Params().SetValue("User_Name", "SYSDBA");
    broken.Params().SetValue("Password", "segredo-do-banco");
    // A separate pool around the broken connection leaves the shared ConnectionPool untouched.
    TThreadConnectionPool pool(&broken);
    onWorker([&] {
        EXPECT_EQ(pool.Acquire(), nullptr);
        EXPECT_EQ(current(), nullptr);
        TConnectionThreadInfo* info = nullptr;
        EXPECT_FALSE(pool.FindInfo(nullptr, info));
    });
    ASSERT_EQ(Warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(Warnings[0].rfind("ERROR TThreadConnectionPool: TThreadConnectionPool.Acquire: thread ", 0), 0u)
        << Warnings[0];
    EXPECT_NE(Warnings[0].find(".missing"), std::string::npos) << "the server's reason: " << Warnings[0];
    // The password must not show up in the logged reason.
    EXPECT_EQ(Warnings[0].find("segredo"), std::string::npos) << Warnings[0];
}

// Where the metrics clients exist, the refusal is also sent as an event and
// counted (a datagram this test receives; the event's server is absent, so
// its client records the failed attempt).
TEST_F(PoolTest, ARefusedReleaseIsSentToTheMetricsClients) {
    int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    // The port stays 0, so the system picks a free one at bind; getsockname then reads it back for
    // the client.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(udp, reinterpret_cast<sockaddr*>(&address), &length);
    // Five seconds at most for the datagram, so a missing one fails the test instead of hanging
    // it.
    timeval timeout{5, 0};
    ::setsockopt(udp, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    MetricsCountersClient = std::make_unique<TMetricsCountersClient>();
    MetricsCountersClient->Host = "127.0.0.1";
    // The socket address holds the port in network byte order, while the client takes it as a
    // plain number.
    MetricsCountersClient->Port = ntohs(address.sin_port);
    MetricsEventsClient = std::make_unique<TMetricsEventsClient>();
    MetricsEventsClient->Host = "127.0.0.1:1";

    TSQLConnection* owned = nullptr;
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::thread owner([&] {
        TSQLConnection* c = ConnectionPool->Acquire();
        // The lock is taken before owned is set and given up inside the wait, so the main thread
        // cannot see the pointer until the owner is waiting.
        std::unique_lock wait(lock);
        owned = c;
        changed.notify_all();
        changed.wait(wait, [&] { return released; });
        wait.unlock();
        ConnectionPool->Release(c);
    });
    {
        std::unique_lock wait(lock);
        changed.wait(wait, [&] { return owned != nullptr; });
    }
    onWorker([&] { ConnectionPool->Release(owned); });
    {
        std::lock_guard guard(lock);
        released = true;
    }
    changed.notify_all();
    owner.join();

    char buffer[256] = {};
    // One byte is held back so that the buffer still ends in zero.
    ssize_t got = ::recv(udp, buffer, sizeof buffer - 1, 0);
    ::close(udp);
    // On a timeout recv gives -1; the guard turns that into an empty text, which fails the
    // comparison, rather than a huge length.
    EXPECT_EQ(std::string(buffer, got > 0 ? size_t(got) : 0), "threadconnectionpool.cross_thread_dispose_blocked:1|c");
    EXPECT_NE(MetricsEventsClient->LastError.find("127.0.0.1:1"), std::string::npos) << MetricsEventsClient->LastError;
    EXPECT_EQ(Warnings.size(), 1u);
}

TEST_F(PoolTest, UnknownConnectionsAreIgnored) {
    // The pool did not hand out this connection, so releasing it is passed over without a log
    // line, unlike one that belongs to another thread.
    TSQLConnection stranger;
    onWorker([&] { ConnectionPool->Release(&stranger); });
    EXPECT_TRUE(Warnings.empty());
}

}  // namespace

// The thread id is remembered per thread; each thread and a forked child
// (whose only thread is new) still answer their own.
TEST(ThreadIdTest, EachThreadAndAForkedChildAnswerTheirOwnId) {
    uint32_t main = CurrentThreadId();
    EXPECT_EQ(main, uint32_t(::gettid()));
    uint32_t worker = 0;
    // Joined at once, so worker is written before it is read.
    std::thread([&] { worker = CurrentThreadId(); }).join();
    EXPECT_NE(worker, main);
    EXPECT_EQ(CurrentThreadId(), main);
    // The child inherits a copy of this thread's memory, including a remembered id that belongs to
    // the parent. In the child the only thread has an id equal to the process id, which is what
    // the answer is compared with.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code and leaves with _exit, so it neither continues the
    // test run nor runs the parent's exit handlers.
    if (child == 0) {
        ::_exit(CurrentThreadId() == uint32_t(::getpid()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a normal exit from a death by signal, for which the exit code would mean nothing.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
