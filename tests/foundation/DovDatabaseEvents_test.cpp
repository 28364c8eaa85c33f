/*
 * Exercises two sides of database events: posting a named event through a connection, and keeping
 * the list of handlers that a listener calls when it hears one. The posting tests use a test
 * database and count arrivals with TEventWaiter. The listener here has no link to that database,
 * so the tests call Fire by hand to play the part of an arriving event. The registry tests need no
 * database and look at the handler list and the recorded notifications.
 */
#include "foundation/DovDatabaseEvents.h"

#include "foundation/DovExceptions.h"
#include "platform/SqlExpr.h"
#include "tests/support/EventWaiter.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using TestSupport::TEventWaiter;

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
    // The prefix tells in Heard which of the two methods was called.
    void Other(const std::string& name) { Heard.push_back("other:" + name); }
    std::vector<std::string> Heard;
};

TEST(DatabaseEvents, PostedEventReachesAListenerOnAnotherAttachment) {
    TestSupport::TargetDatabase db;
    // Both waiters are made before the post, so they are already there when the event is sent.
    TEventWaiter waiter(db.Path(), "REFRESH_PRODUTOS");
    TEventWaiter unrelated(db.Path(), "EVT_PEDIDO_ATUALIZADO");

    TRecordingListener listener;
    TCache cache;
    RegisterDatabaseEventHandler(listener, "REFRESH_PRODUTOS", EventMethod<&TCache::Refresh>(&cache));

    PostDatabaseEvent("REFRESH_PRODUTOS");  // the calling thread's connection, its own transaction
    ASSERT_EQ(waiter.Received(std::chrono::seconds(10)), 1u);
    listener.Fire("REFRESH_PRODUTOS");  // what the listener does with an event it hears
    EXPECT_EQ(cache.Heard, (std::vector<std::string>{"REFRESH_PRODUTOS"}));
    // Nothing should arrive, so this wait runs to its end; it is kept short for that reason.
    EXPECT_EQ(unrelated.Received(std::chrono::milliseconds(300)), 0u);
}

TEST(DatabaseEvents, EventPostedInATransactionArrivesOnCommit) {
    TestSupport::TargetDatabase db;
    TEventWaiter waiter(db.Path(), "EVT_REGISTRO_ATUALIZADO");
    auto other = db.OpenSecondConnection();
    other->StartTransaction();
    // Passing the connection makes the post part of its open transaction, so the event is held
    // until Commit.
    PostDatabaseEvent("EVT_REGISTRO_ATUALIZADO", other.get());
    EXPECT_EQ(waiter.Received(std::chrono::milliseconds(500)), 0u) << "not before the commit";
    other->Commit();
    EXPECT_EQ(waiter.Received(std::chrono::seconds(10)), 1u);
}

TEST(DatabaseEvents, NamesThatAreNotIdentifiersAreRefused) {
    // The connection is never opened: a bad name has to be refused before any statement could run
    // on it.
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
    // Passing b removed the Refresh that was registered for a. The remaining entry is a's Other,
    // and the removal posted the third notification.
    ASSERT_EQ(listener.Handlers.size(), 1u);
    EXPECT_EQ(listener.Handlers[0].Handler.Code, EventMethod<&TCache::Other>(&a).Code);
    EXPECT_EQ(listener.Notifications.size(), 3u);

    listener.Fire("EVT_PARAMETROS_ATUALIZADOS");
    // No handler has this name, so Heard gains nothing from it.
    listener.Fire("EVT_OUTRO");
    EXPECT_EQ(a.Heard, (std::vector<std::string>{"other:EVT_PARAMETROS_ATUALIZADOS"}));
}

TEST(DatabaseEventRegistry, PausedListenerGetsNoNotification) {
    TRecordingListener listener;
    // Pausing silences the notifications but not the list: the handler is still added and removed
    // below.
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
