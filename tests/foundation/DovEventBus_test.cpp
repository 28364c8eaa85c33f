/*
 * Checks how the event bus picks the subscribers of a published event, in what order it calls them
 * and when it frees the event. Subscribers are kept in groups by event class; Publish hands the
 * event to the first group whose class it is or descends from. TRecorder writes each call to the
 * fixture's shared log, which the tests compare with the expected sequence. Events count
 * themselves in LiveEvents, and TearDown requires that count to be back at zero.
 */
#include "foundation/DovEventBus.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

int LiveEvents = 0;

class TCounted : public TEvent {
    DOV_CLASS(TCounted, TEvent)
public:
    TCounted() { ++LiveEvents; }
    ~TCounted() override { --LiveEvents; }
};

// E and its descendant F; G is unrelated to both.
class TEventE : public TCounted {
    DOV_CLASS(TEventE, TCounted)
};
class TEventF : public TEventE {
    DOV_CLASS(TEventF, TEventE)
};
class TEventG : public TCounted {
    DOV_CLASS(TEventG, TCounted)
};

// Records what it saw; can mark events handled, raise, or unsubscribe
// another subscriber when called.
class TRecorder : public IEventSubscriber {
public:
    TRecorder(std::string name, std::vector<std::string>& log) : FName(std::move(name)), FLog(log) {}
    // The call is logged before anything else, so a handler that raises still leaves its entry.
    void Handle(TEvent& event) override {
        FLog.push_back(FName + ":" + event.ClassName());
        if (Raise) {
            throw std::runtime_error("handler failed");
        }
        if (Unsubscribes != nullptr) {
            Bus->Unsubscribe(Unsubscribes);
        }
        event.Handled = MarkHandled;
    }
    bool MarkHandled = false;
    bool Raise = false;
    TEventBus* Bus = nullptr;
    IEventSubscriber* Unsubscribes = nullptr;

private:
    std::string FName;
    std::vector<std::string>& FLog;
};

class EventBusTest : public ::testing::Test {
protected:
    // The counter is global, so it is reset here to keep one test's leftovers out of the next.
    void SetUp() override { LiveEvents = 0; }
    void TearDown() override { EXPECT_EQ(LiveEvents, 0) << "an event was not freed"; }
    TEventBus Bus;
    std::vector<std::string> Log;
};

TEST_F(EventBusTest, EventWithoutSubscribersIsFreedSilently) {
    TRecorder a("A", Log);
    // The one group is for G, so the E event published below finds no match and must still be
    // freed.
    Bus.Subscribe(&a, {TEventG::ClassInfo()});
    Bus.Publish(std::make_unique<TEventE>());
    EXPECT_TRUE(Log.empty());
}

TEST_F(EventBusTest, HandledStopsDeliveryToLaterSubscribers) {
    TRecorder a("A", Log), b("B", Log);
    a.MarkHandled = true;
    Bus.Subscribe(&a, {TEventE::ClassInfo()});
    Bus.Subscribe(&b, {TEventE::ClassInfo()});
    Bus.Publish(std::make_unique<TEventE>());
    EXPECT_EQ(Log, (std::vector<std::string>{"A:TEventE"}));
}

TEST_F(EventBusTest, DeliversInSubscriptionOrderAndOnceToADoubleSubscriber) {
    TRecorder a("A", Log), b("B", Log);
    Bus.Subscribe(&b, {TEventE::ClassInfo()});
    // Naming a class twice, or subscribing again as b does next, adds no second delivery, and b
    // keeps its first place.
    Bus.Subscribe(&a, {TEventE::ClassInfo(), TEventE::ClassInfo()});
    Bus.Subscribe(&b, {TEventE::ClassInfo()});
    Bus.Publish(std::make_unique<TEventE>());
    EXPECT_EQ(Log, (std::vector<std::string>{"B:TEventE", "A:TEventE"}));
}

TEST_F(EventBusTest, DescendantClassSharesTheAncestorsGroup) {
    TRecorder x("X", Log), y("Y", Log);
    Bus.Subscribe(&x, {TEventE::ClassInfo()});
    Bus.Subscribe(&y, {TEventF::ClassInfo()});
    // F descends from E, so y joined E's group instead of getting its own. It therefore receives E
    // events too, though it asked for F.
    ASSERT_EQ(Bus.Groups().size(), 1u);
    Bus.Publish(std::make_unique<TEventE>());
    Bus.Publish(std::make_unique<TEventF>());
    EXPECT_EQ(Log, (std::vector<std::string>{"X:TEventE", "Y:TEventE", "X:TEventF", "Y:TEventF"}));
}

TEST_F(EventBusTest, OnlyTheFirstMatchingGroupReceives) {
    // F's group exists first; a later group for its ancestor E does not see F events,
    // and E events skip F's group.
    TRecorder x("X", Log), y("Y", Log);
    // The order of these two calls matters: with E first, both would share one group, as in the
    // test above.
    Bus.Subscribe(&y, {TEventF::ClassInfo()});
    Bus.Subscribe(&x, {TEventE::ClassInfo()});
    ASSERT_EQ(Bus.Groups().size(), 2u);
    Bus.Publish(std::make_unique<TEventF>());
    Bus.Publish(std::make_unique<TEventE>());
    EXPECT_EQ(Log, (std::vector<std::string>{"Y:TEventF", "X:TEventE"}));
}

TEST_F(EventBusTest, RaisingHandlerStopsDeliveryFreesEventAndReachesPublisher) {
    TRecorder a("A", Log), b("B", Log);
    a.Raise = true;
    Bus.Subscribe(&a, {TEventE::ClassInfo()});
    Bus.Subscribe(&b, {TEventE::ClassInfo()});
    // Publish owns the event, so it must be freed while the exception passes through to the
    // caller.
    EXPECT_THROW(Bus.Publish(std::make_unique<TEventE>()), std::runtime_error);
    EXPECT_EQ(Log, (std::vector<std::string>{"A:TEventE"}));
}

TEST_F(EventBusTest, UnsubscribeLeavesEveryGroup) {
    TRecorder a("A", Log), b("B", Log);
    Bus.Subscribe(&a, {TEventE::ClassInfo(), TEventG::ClassInfo()});
    Bus.Subscribe(&b, {TEventG::ClassInfo()});
    Bus.Unsubscribe(&a);
    Bus.Unsubscribe(&a);  // not subscribed any more: nothing happens
    Bus.Publish(std::make_unique<TEventE>());
    Bus.Publish(std::make_unique<TEventG>());
    EXPECT_EQ(Log, (std::vector<std::string>{"B:TEventG"}));
    EXPECT_EQ(Bus.Groups().size(), 2u) << "groups stay, even when empty";
}

TEST_F(EventBusTest, SubscriberRemovedDuringDeliveryIsNotCalled) {
    TRecorder a("A", Log), b("B", Log);
    a.Bus = &Bus;
    a.Unsubscribes = &b;
    // a must come first, so that it removes b while the delivery is still under way and b has not
    // had its turn.
    Bus.Subscribe(&a, {TEventE::ClassInfo()});
    Bus.Subscribe(&b, {TEventE::ClassInfo()});
    Bus.Publish(std::make_unique<TEventE>());
    EXPECT_EQ(Log, (std::vector<std::string>{"A:TEventE"}));
}

TEST_F(EventBusTest, GlobalBusIsOneInstance) {
    TRecorder a("A", Log);
    EXPECT_EQ(&EventBus(), &EventBus());
    EventBus().Subscribe(&a, {TEventG::ClassInfo()});
    EventBus().Publish(std::make_unique<TEventG>());
    // The global bus outlives this test and was given a pointer to a local object, so a must be
    // unsubscribed before it goes out of scope.
    EventBus().Unsubscribe(&a);
    EventBus().Publish(std::make_unique<TEventG>());
    EXPECT_EQ(Log, (std::vector<std::string>{"A:TEventG"}));
}

}  // namespace
