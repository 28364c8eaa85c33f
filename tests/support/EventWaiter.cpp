/*
 * Turns the client library's event callbacks into a blocking wait. The constructor attaches,
 * queues a request and uses up the first delivery as the starting count; Received then waits for
 * the next one and returns the difference. The library calls delivered from a thread of its own,
 * so FLock guards the result buffer, the delivery counters and FQueued.
 */
#include "tests/support/EventWaiter.h"

#include <cstring>
#include <stdexcept>

namespace TestSupport {

TEventWaiter::TEventWaiter(const std::string& path, const std::string& name) : FName(name) {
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
        // isc_event_counts also copies the new counts into FEvents, so later differences start
        // from here. A request is answered once, hence the second queue().
        ISC_ULONG counts[ISC_STATUS_LENGTH] = {};
        isc_event_counts(counts, FLength, FEvents, FResult);
        queue();
    }
}

TEventWaiter::~TEventWaiter() {
    ISC_STATUS_ARRAY status;
    if (FQueued) {
        isc_cancel_events(status, &FDb, &FEventId);
    }
    isc_detach_database(status, &FDb);
    isc_free(reinterpret_cast<ISC_SCHAR*>(FEvents));
    isc_free(reinterpret_cast<ISC_SCHAR*>(FResult));
}

unsigned long TEventWaiter::Received(std::chrono::milliseconds timeout) {
    if (!waitForDelivery(timeout)) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(FLock);
    ISC_ULONG counts[ISC_STATUS_LENGTH] = {};
    isc_event_counts(counts, FLength, FEvents, FResult);
    return counts[0];
}

void TEventWaiter::delivered(void* self, ISC_USHORT length, const ISC_UCHAR* updated) {
    auto* waiter = static_cast<TEventWaiter*>(self);
    std::lock_guard<std::mutex> guard(waiter->FLock);
    // A call without data leaves FResult as it was but still wakes the waiter.
    if (updated != nullptr && length > 0) {
        std::memcpy(waiter->FResult, updated, length);
    }
    ++waiter->FDeliveries;
    waiter->FQueued = false;
    waiter->FSignal.notify_all();
}

void TEventWaiter::queue() {
    // The lock is held across the request, so a delivery arriving meanwhile has to wait and its
    // FQueued = false comes after the true set below.
    std::lock_guard<std::mutex> guard(FLock);
    FSeen = FDeliveries;
    if (isc_que_events(FStatus, &FDb, &FEventId, FLength, FEvents, &TEventWaiter::delivered, this)) {
        throw std::runtime_error("que_events failed");
    }
    FQueued = true;
}

bool TEventWaiter::waitForDelivery(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(FLock);
    return FSignal.wait_for(lock, timeout, [this] { return FDeliveries > FSeen; });
}

}  // namespace TestSupport
