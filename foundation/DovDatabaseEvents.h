#pragma once
// Named Firebird events: savers post them from inside the database to tell
// the other programs on the same database that something changed; objects
// that want to hear of a name register a handler with the listener that
// the hosting program makes. This program makes no listener
// (DatabaseEventListener stays empty), so callers skip registering and only
// posting takes place.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TSQLConnection;

// A handler method: the code identifies the method, the data the object it
// runs on. Unregistering compares the code only.
struct TDatabaseEventMethod {
    const void* Code = nullptr;
    void* Data = nullptr;
    void (*Invoke)(void* data, const std::string& eventName) = nullptr;
    void operator()(const std::string& eventName) const { Invoke(Data, eventName); }
};

// EventMethod<&TClass::Method>(object): the method of that object as a handler.
template <auto Method, class C>
TDatabaseEventMethod EventMethod(C* object) {
    static const char code = 0;  // one per method
    return TDatabaseEventMethod{&code, object,
                                [](void* data, const std::string& name) { (static_cast<C*>(data)->*Method)(name); }};
}

struct TEventHandler {
    std::string Name;
    bool Flag = false;
    TDatabaseEventMethod Handler;
};

// What callers use of a listener: its handler list (locked for each change
// and for a whole unregistering search), its paused flag and the
// notification that tells it to renew its registration of event names with
// the server. The component that waits for the server's events is the
// hosting program's.
class TDatabaseEventListener {
public:
    static constexpr unsigned NotificationMessage = 1024 + 1;  // WM_USER + 1

    virtual ~TDatabaseEventListener() = default;

    std::mutex Lock;
    std::vector<TEventHandler> Handlers;
    std::atomic<bool> Paused{false};

    // Posted, not sent: the listener acts on it later, on its own thread.
    virtual void PostNotification(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    // Calls every handler registered under name with the name.
    void Fire(const std::string& name);
};

// The hosting program's listener; empty in this program.
extern TDatabaseEventListener* DatabaseEventListener;

// Runs "EXECUTE BLOCK AS BEGIN POST_EVENT('<name>'); END;" directly on
// connection, or through ExecSQL on the calling thread's pooled connection
// when none is given. The event reaches listeners when the transaction
// commits. A name that is not an identifier (letters, digits, "_", "$")
// raises DovInvalidArgument; database errors propagate.
void PostDatabaseEvent(std::string_view name, TSQLConnection* connection = nullptr);

// Appends (name, handler) to the listener's list and, unless the listener
// is paused, posts the notification.
void RegisterDatabaseEventHandler(TDatabaseEventListener& listener, std::string_view name,
                                  const TDatabaseEventMethod& handler);
// Removes the first entry with exactly that name, the flag false and the
// same handler code; unless paused, posts the notification. No match:
// nothing, and no notification.
void UnregisterDatabaseEventHandler(TDatabaseEventListener& listener, std::string_view name,
                                    const TDatabaseEventMethod& handler);
