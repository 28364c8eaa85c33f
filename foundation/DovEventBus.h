#pragma once
// The in-process event bus. After a save a record makes an event (a TEvent
// descendant carrying what changed) and publishes it; objects that care
// subscribe to event classes and receive the events through
// IEventSubscriber. Caches and dependent records use it to drop or reload
// data.
//
// Subscribers are not owned: an object unsubscribes before it is destroyed.
// The bus is used by one thread at a time (the main thread).

#include "foundation/DovPersistent.h"

#include <initializer_list>
#include <memory>
#include <vector>

// The base of every event. Descendants add data fields only and name
// themselves with DOV_CLASS(Class, Base).
class TEvent : public TPersistent {
    DOV_CLASS(TEvent, TPersistent)
public:
    bool Handled = false;
};

using TEventClass = TClass;

class IEventSubscriber {
public:
    virtual ~IEventSubscriber() = default;
    // Called for every event delivered to the subscriber. Setting
    // Event.Handled stops the delivery to the subscribers after this one.
    virtual void Handle(TEvent& event) = 0;
};

// The subscribers of one event class (and of its descendants), in
// subscription order.
class TEventHandlerGroup {
public:
    explicit TEventHandlerGroup(TEventClass eventClass) : EventClass(eventClass) {}
    TEventClass EventClass;
    std::vector<IEventSubscriber*> Subscribers;
};

class TEventBus {
public:
    TEventBus() = default;
    TEventBus(const TEventBus&) = delete;
    TEventBus& operator=(const TEventBus&) = delete;

    // For each class in order: the group that FindGroup finds, or a new one
    // for exactly that class; the subscriber joins it unless it is already
    // there. A class subscribed after a group for one of its ancestors
    // exists lands in the ancestor's group.
    void Subscribe(IEventSubscriber* subscriber, std::initializer_list<TEventClass> eventClasses);
    // Removes the subscriber from every group (its first occurrence in each).
    void Unsubscribe(IEventSubscriber* subscriber);
    // Delivers the event to the subscribers of the first group whose class is
    // the event's class or one of its ancestors, in subscription order, until
    // one sets Handled; then frees the event, also when a handler raises
    // (the exception reaches the publisher). No group: the event is freed.
    void Publish(std::unique_ptr<TEvent> event);
    // The first group whose class is EventClass or one of its ancestors.
    bool FindGroup(TEventClass eventClass, size_t& index) const;

    const std::vector<std::unique_ptr<TEventHandlerGroup>>& Groups() const { return FGroups; }

private:
    std::vector<std::unique_ptr<TEventHandlerGroup>> FGroups;
};

// The process-wide bus, made on first use.
TEventBus& EventBus();
