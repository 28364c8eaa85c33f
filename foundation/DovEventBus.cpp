/*
 * Routes each published event to one group of subscribers, chosen by event class. Subscribe and
 * Publish both go through FindGroup, which takes the first match in creation order, so the order
 * in which classes are first subscribed decides who receives what. The bus keeps bare subscriber
 * pointers, so Unsubscribe has to run before a subscriber dies.
 */
#include "foundation/DovEventBus.h"

#include <algorithm>

void TEventBus::Subscribe(IEventSubscriber* subscriber, std::initializer_list<TEventClass> eventClasses) {
    for (TEventClass eventClass : eventClasses) {
        size_t index = 0;
        if (!FindGroup(eventClass, index)) {
            FGroups.push_back(std::make_unique<TEventHandlerGroup>(eventClass));
            index = FGroups.size() - 1;
        }
        auto& subscribers = FGroups[index]->Subscribers;
        if (std::find(subscribers.begin(), subscribers.end(), subscriber) == subscribers.end()) {
            subscribers.push_back(subscriber);
        }
    }
}

void TEventBus::Unsubscribe(IEventSubscriber* subscriber) {
    for (auto& group : FGroups) {
        auto& subscribers = group->Subscribers;
        auto it = std::find(subscribers.begin(), subscribers.end(), subscriber);
        if (it != subscribers.end()) {
            subscribers.erase(it);
        }
    }
}

void TEventBus::Publish(std::unique_ptr<TEvent> event) {
    if (!event) {
        return;
    }
    size_t index = 0;
    if (!FindGroup(event->ClassType(), index)) {
        return;
    }
    // A handler may subscribe or unsubscribe while the event is delivered:
    // walk a copy, and skip those that left the group meanwhile (they may
    // already be gone).
    const auto& live = FGroups[index]->Subscribers;
    // The reference to the live list survives a handler adding a group: the groups sit on the heap
    // behind their own pointers, and only the pointers move.
    std::vector<IEventSubscriber*> snapshot = live;
    for (IEventSubscriber* subscriber : snapshot) {
        if (std::find(live.begin(), live.end(), subscriber) == live.end()) {
            continue;
        }
        subscriber->Handle(*event);
        if (event->Handled) {
            break;
        }
    }
}

bool TEventBus::FindGroup(TEventClass eventClass, size_t& index) const {
    for (size_t i = 0; i < FGroups.size(); ++i) {
        // A group for a descendant gets no events of its ancestor; the match goes from the event's
        // class upwards only.
        if (eventClass->InheritsFrom(FGroups[i]->EventClass)) {
            index = i;
            return true;
        }
    }
    return false;
}

TEventBus& EventBus() {
    static TEventBus bus;
    return bus;
}
