#pragma once
// Waits for one named database event on an attachment of its own, through
// the client library's event calls: what another program listening on the
// same database would see.

#include <ibase.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace TestSupport {

class TEventWaiter {
public:
    // Attaches to the database at path and starts listening for name.
    TEventWaiter(const std::string& path, const std::string& name);
    ~TEventWaiter();
    TEventWaiter(const TEventWaiter&) = delete;
    TEventWaiter& operator=(const TEventWaiter&) = delete;

    // How many times the event was posted (and committed) since the waiter
    // started; waits up to timeout for the first one.
    unsigned long Received(std::chrono::milliseconds timeout);

private:
    static void delivered(void* self, ISC_USHORT length, const ISC_UCHAR* updated);
    void queue();
    bool waitForDelivery(std::chrono::milliseconds timeout);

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

}  // namespace TestSupport
