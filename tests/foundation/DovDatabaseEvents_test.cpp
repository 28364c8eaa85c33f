#include "foundation/DovDatabaseEvents.h"

#include "foundation/DovExceptions.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Waits for one named event on an attachment of its own, through the
// client library's event calls: what a program listening on the same
// database would see.
class TEventWaiter {
public:
    TEventWaiter(const std::string& path, const std::string& name) : FName(name) {
        std::string dpb;
        dpb += char(isc_dpb_version1);
        dpb += char(isc_dpb_user_name);
        dpb += char(6);
        dpb += "SYSDBA";
        if (isc_attach_database(FStatus, 0, path.c_str(), &FDb, short(dpb.size()), dpb.data())) {
            throw std::runtime_error("attach failed");
        }
        FLength = short(isc_event_block(&FEvents, &FResult, 1, FName.c_str()));
        queue();
        // The first delivery may come at once with the counts as they are.
        if (waitForDelivery(std::chrono::milliseconds(500))) {
            ISC_ULONG counts[ISC_STATUS_LENGTH] = {};
            isc_event_counts(counts, FLength, FEvents, FResult);
            queue();
        }
    }
    ~TEventWaiter() {
        ISC_STATUS_ARRAY status;
        if (FQueued) {
            isc_cancel_events(status, &FDb, &FEventId);
        }
        isc_detach_database(status, &FDb);
        isc_free(reinterpret_cast<ISC_SCHAR*>(FEvents));
        isc_free(reinterpret_cast<ISC_SCHAR*>(FResult));
    }

    // How many times the event was posted (and committed) since the waiter
    // started; waits up to timeout for the first one.
    unsigned long Received(std::chrono::milliseconds timeout) {
        if (!waitForDelivery(timeout)) {
            return 0;
        }
        std::lock_guard<std::mutex> guard(FLock);
        ISC_ULONG counts[ISC_STATUS_LENGTH] = {};
        isc_event_counts(counts, FLength, FEvents, FResult);
        return counts[0];
    }

private:
    static void delivered(void* self, ISC_USHORT length, const ISC_UCHAR* updated) {
        auto* waiter = static_cast<TEventWaiter*>(self);
        std::lock_guard<std::mutex> guard(waiter->FLock);
        if (updated != nullptr && length > 0) {
            std::memcpy(waiter->FResult, updated, length);
        }
        ++waiter->FDeliveries;
        waiter->FQueued = false;
        waiter->FSignal.notify_all();
    }
    void queue() {
        std::lock_guard<std::mutex> guard(FLock);
        FSeen = FDeliveries;
        if (isc_que_events(FStatus, &FDb, &FEventId, FLength, FEvents, &TEventWaiter::delivered, this)) {
            throw std::runtime_error("que_events failed");
        }
        FQueued = true;
    }
    bool waitForDelivery(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(FLock);
        return FSignal.wait_for(lock, timeout, [this] { return FDeliveries > FSeen; });
    }

    std::string FName;
    ISC_STATUS_ARRAY FStatus{};
    isc_db_handle FDb = 0;
    ISC_LONG FEventId = 0;
    ISC_UCHAR* FEvents = nullptr;
    ISC_UCHAR* FResult = nullptr;
    short FLength = 0;
    std::mutex FLock;
    std::condition_variable FSignal;
    int FDeliveries = 0;
    int FSeen = 0;
    bool FQueued = false;
};

// A listener that records the notifications it is posted.
class TRecordingListener : public TDatabaseEventListener {
public:
    void PostNotification(unsigned message, uintptr_t wParam, intptr_t lParam) override {
        Notifications.push_back(message);
        EXPECT_EQ(wParam, 0u);
        EXPECT_EQ(lParam, 0);
    }
    std::vector<unsigned> Notifications;
};

class TCache {
public:
    void Refresh(const std::string& name) { Heard.push_back(name); }
    void Other(const std::string& name) { Heard.push_back("other:" + name); }
    std::vector<std::string> Heard;
};

TEST(DatabaseEvents, PostedEventReachesAListenerOnAnotherAttachment) {
    TestSupport::TargetDatabase db;
    TEventWaiter waiter(db.Path(), "REFRESH_PRODUTOS");
    TEventWaiter unrelated(db.Path(), "EVT_PEDIDO_ATUALIZADO");

    TRecordingListener listener;
    TCache cache;
    RegisterDatabaseEventHandler(listener, "REFRESH_PRODUTOS", EventMethod<&TCache::Refresh>(&cache));

    PostDatabaseEvent("REFRESH_PRODUTOS");  // the calling thread's connection, its own transaction
    ASSERT_EQ(waiter.Received(std::chrono::seconds(10)), 1u);
    listener.Fire("REFRESH_PRODUTOS");  // what the listener does with an event it hears
    EXPECT_EQ(cache.Heard, (std::vector<std::string>{"REFRESH_PRODUTOS"}));
    EXPECT_EQ(unrelated.Received(std::chrono::milliseconds(300)), 0u);
}

TEST(DatabaseEvents, EventPostedInATransactionArrivesOnCommit) {
    TestSupport::TargetDatabase db;
    TEventWaiter waiter(db.Path(), "EVT_REGISTRO_ATUALIZADO");
    auto other = db.OpenSecondConnection();
    other->StartTransaction();
    PostDatabaseEvent("EVT_REGISTRO_ATUALIZADO", other.get());
    EXPECT_EQ(waiter.Received(std::chrono::milliseconds(500)), 0u) << "not before the commit";
    other->Commit();
    EXPECT_EQ(waiter.Received(std::chrono::seconds(10)), 1u);
}

TEST(DatabaseEvents, NamesThatAreNotIdentifiersAreRefused) {
    TSQLConnection unopened;
    EXPECT_THROW(PostDatabaseEvent("X'); DELETE FROM TGerUsuario; --", &unopened), DovInvalidArgument);
    EXPECT_THROW(PostDatabaseEvent("", &unopened), DovInvalidArgument);
}

TEST(DatabaseEventRegistry, RegisterAndUnregisterNotifyTheListener) {
    TRecordingListener listener;
    TCache a, b;
    RegisterDatabaseEventHandler(listener, "EVT_PARAMETROS_ATUALIZADOS", EventMethod<&TCache::Refresh>(&a));
    RegisterDatabaseEventHandler(listener, "EVT_PARAMETROS_ATUALIZADOS", EventMethod<&TCache::Other>(&a));
    EXPECT_EQ(listener.Handlers.size(), 2u);
    EXPECT_EQ(listener.Notifications, (std::vector<unsigned>{1025, 1025}));

    // A name never registered: nothing changes and nothing is posted.
    UnregisterDatabaseEventHandler(listener, "EVT_PERIODO_ATUALIZADO", EventMethod<&TCache::Refresh>(&a));
    EXPECT_EQ(listener.Handlers.size(), 2u);
    EXPECT_EQ(listener.Notifications.size(), 2u);

    // The handler's method is compared, not its object.
    UnregisterDatabaseEventHandler(listener, "EVT_PARAMETROS_ATUALIZADOS", EventMethod<&TCache::Refresh>(&b));
    ASSERT_EQ(listener.Handlers.size(), 1u);
    EXPECT_EQ(listener.Handlers[0].Handler.Code, EventMethod<&TCache::Other>(&a).Code);
    EXPECT_EQ(listener.Notifications.size(), 3u);

    listener.Fire("EVT_PARAMETROS_ATUALIZADOS");
    listener.Fire("EVT_OUTRO");
    EXPECT_EQ(a.Heard, (std::vector<std::string>{"other:EVT_PARAMETROS_ATUALIZADOS"}));
}

TEST(DatabaseEventRegistry, PausedListenerGetsNoNotification) {
    TRecordingListener listener;
    listener.Paused = true;
    TCache a;
    RegisterDatabaseEventHandler(listener, "EVT_PERIODO_ATUALIZADO", EventMethod<&TCache::Refresh>(&a));
    EXPECT_EQ(listener.Handlers.size(), 1u);
    UnregisterDatabaseEventHandler(listener, "EVT_PERIODO_ATUALIZADO", EventMethod<&TCache::Refresh>(&a));
    EXPECT_TRUE(listener.Handlers.empty());
    EXPECT_TRUE(listener.Notifications.empty());
    EXPECT_EQ(DatabaseEventListener, nullptr) << "this program makes none";
}

}  // namespace
