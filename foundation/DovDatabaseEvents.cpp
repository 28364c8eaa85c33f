/*
 * Posts named events into the database and keeps the listener's handler list. Registering and
 * unregistering change the list under the listener's lock, then tell it to renew its registration
 * unless it is paused. Fire takes the matching handlers from that same list and calls them.
 */
#include "foundation/DovDatabaseEvents.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"

TDatabaseEventListener* DatabaseEventListener = nullptr;

void TDatabaseEventListener::Fire(const std::string& name) {
    std::vector<TDatabaseEventMethod> handlers;
    {
        // The handlers are copied under the lock and called after its release, because a handler
        // that registers or unregisters takes the same non-recursive mutex. One removed after the
        // copy is still called in this round, so its object must live until then.
        std::lock_guard<std::mutex> guard(Lock);
        for (const TEventHandler& entry : Handlers) {
            if (entry.Name == name) {
                handlers.push_back(entry.Handler);
            }
        }
    }
    for (const TDatabaseEventMethod& handler : handlers) {
        handler(name);
    }
}

namespace {

bool isIdentifier(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

void PostDatabaseEvent(std::string_view name, TSQLConnection* connection) {
    // The name is written into the statement, so only identifiers pass.
    if (!isIdentifier(name)) {
        throw DovInvalidArgument("Nome de evento inválido: " + std::string(name));
    }
    // POST_EVENT is a statement of Firebird's procedural language, so it needs the block around it
    // to run as plain SQL.
    std::string sql = "EXECUTE BLOCK AS BEGIN POST_EVENT('" + std::string(name) + "'); END;";
    if (connection != nullptr) {
        connection->ExecuteDirect(sql);
    } else {
        ExecSQL(sql);
    }
}

void RegisterDatabaseEventHandler(TDatabaseEventListener& listener, std::string_view name,
                                  const TDatabaseEventMethod& handler) {
    {
        std::lock_guard<std::mutex> guard(listener.Lock);
        // Duplicates are not looked for: a handler registered twice is called twice and needs two
        // unregistrations.
        listener.Handlers.push_back(TEventHandler{std::string(name), false, handler});
    }
    if (!listener.Paused) {
        listener.PostNotification(TDatabaseEventListener::NotificationMessage, 0, 0);
    }
}

void UnregisterDatabaseEventHandler(TDatabaseEventListener& listener, std::string_view name,
                                    const TDatabaseEventMethod& handler) {
    bool removed = false;
    {
        std::lock_guard<std::mutex> guard(listener.Lock);
        for (auto it = listener.Handlers.begin(); it != listener.Handlers.end(); ++it) {
            if (it->Name == name && !it->Flag && it->Handler.Code == handler.Code) {
                listener.Handlers.erase(it);
                removed = true;
                // Erasing invalidates the iterator, so the loop must end here.
                break;
            }
        }
    }
    if (removed && !listener.Paused) {
        listener.PostNotification(TDatabaseEventListener::NotificationMessage, 0, 0);
    }
}
