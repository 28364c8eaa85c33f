#include "foundation/DovConnectionPool.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Runs a function on a new thread and waits for it.
void onWorker(const std::function<void()>& work) {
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

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Warnings.clear();
        SavedSink = TThreadConnectionPool::WarningSink;
        TThreadConnectionPool::WarningSink = [this](const std::string& logger, const std::string& text) {
            std::lock_guard guard(WarningLock);
            Warnings.push_back(logger + ": " + text);
        };
    }
    void TearDown() override { TThreadConnectionPool::WarningSink = SavedSink; }

    TestSupport::TargetDatabase Db;
    std::mutex WarningLock;
    std::vector<std::string> Warnings;
    std::function<void(const std::string&, const std::string&)> SavedSink;
};

TEST_F(PoolTest, TheMainThreadAlwaysGetsTheMainConnection) {
    ASSERT_TRUE(IsMainThread());
    TSQLConnection* main = &Db.Connection();
    EXPECT_EQ(ConnectionPool->Acquire(), main);
    EXPECT_EQ(ConnectionPool->Acquire(), main);
    ConnectionPool->Release(main);
    ConnectionPool->Release(main);
    ConnectionPool->Release(main);
    EXPECT_TRUE(main->Connected());
    EXPECT_EQ(CurrentConnection, main);
}

TEST_F(PoolTest, AWorkerSharesOneCopyUntilItsLastRelease) {
    int made = 0;
    ConnectionPool->OnNewConnection = [&](TSQLConnection*) { ++made; };
    onWorker([&] {
        EXPECT_FALSE(IsMainThread());
        EXPECT_EQ(CurrentConnection, nullptr);
        TSQLConnection* first = ConnectionPool->Acquire();
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, &Db.Connection());
        EXPECT_TRUE(first->Connected());
        EXPECT_EQ(CurrentConnection, first);
        EXPECT_EQ(ConnectionPool->Acquire(), first);
        TConnectionThreadInfo* info = nullptr;
        ASSERT_TRUE(ConnectionPool->FindInfo(first, info));
        EXPECT_EQ(info->RefCount, 2);
        EXPECT_EQ(info->ThreadId, CurrentThreadId());
        ConnectionPool->Release(first);
        EXPECT_EQ(CurrentConnection, first);
        ConnectionPool->Release(first);
        EXPECT_EQ(CurrentConnection, nullptr);
        EXPECT_FALSE(ConnectionPool->FindInfo(first, info));
        TSQLConnection* again = ConnectionPool->Acquire();
        ASSERT_NE(again, nullptr);
        ConnectionPool->Release(again);
    });
    EXPECT_EQ(made, 2);
}

TEST_F(PoolTest, WorkersQueryThroughTheirOwnConnection) {
    ExecSQL("INSERT INTO TGerUsuario (IdUsuario, Nome) VALUES (1, 'ANA')");
    onWorker([&] {
        IQueryPtr q = Query("SELECT Nome FROM TGerUsuario");
        EXPECT_NE(&q->Query(), nullptr);
        EXPECT_EQ(q->Fields(0).AsString(), "ANA");
        EXPECT_NE(CurrentConnection, nullptr);
        EXPECT_NE(CurrentConnection, &Db.Connection());
        // Transactions of the worker are its own.
        StartThreadTransaction();
        ExecSQL("INSERT INTO TGerUsuario (IdUsuario, Nome) VALUES (2, 'BETO')");
        RollbackThreadTransaction();
        q.reset();
        EXPECT_EQ(CurrentConnection, nullptr);
    });
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TGerUsuario").AsInteger(), 1);
}

TEST_F(PoolTest, AReleaseFromAnotherThreadIsRefused) {
    std::mutex lock;
    std::condition_variable changed;
    TSQLConnection* owned = nullptr;
    bool released = false;
    std::thread owner([&] {
        TSQLConnection* c = ConnectionPool->Acquire();
        {
            std::lock_guard guard(lock);
            owned = c;
        }
        changed.notify_all();
        std::unique_lock wait(lock);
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
    onWorker([&] { ConnectionPool->Release(owned); });
    {
        std::lock_guard guard(lock);
        released = true;
    }
    changed.notify_all();
    owner.join();
    ASSERT_EQ(Warnings.size(), 1u);
    EXPECT_NE(Warnings[0].find("TThreadConnectionPool: TThreadConnectionPool.Dispose bloqueado: thread "),
              std::string::npos)
        << Warnings[0];
    EXPECT_NE(Warnings[0].find("(RefCount atual=1). Operacao ignorada para evitar fechar/liberar uma conexao em "
                               "uso por outra thread."),
              std::string::npos)
        << Warnings[0];
}

TEST_F(PoolTest, AFailedCopyGivesNoConnection) {
    TSQLConnection broken;
    broken.Params().SetValue("DataBase", Db.Path() + ".missing");
    TThreadConnectionPool pool(&broken);
    onWorker([&] {
        EXPECT_EQ(pool.Acquire(), nullptr);
        EXPECT_EQ(CurrentConnection, nullptr);
        TConnectionThreadInfo* info = nullptr;
        EXPECT_FALSE(pool.FindInfo(nullptr, info));
    });
}

TEST_F(PoolTest, UnknownConnectionsAreIgnored) {
    TSQLConnection stranger;
    onWorker([&] { ConnectionPool->Release(&stranger); });
    EXPECT_TRUE(Warnings.empty());
}

}  // namespace
