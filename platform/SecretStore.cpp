#include "platform/SecretStore.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <string>

namespace {

// Every secret of the program under one schema; the key is its only
// attribute.
const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.veredor.Veredor";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"chave", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// The error of a call is dropped with its text: it may only say that no
// service answers, and the caller then goes on without the secret.
void Discard(GError* error) {
    if (error) {
        g_error_free(error);
    }
}

class TDesktopSecretStore final : public ISecretStore {
public:
    std::optional<std::string> Lookup(std::string_view key) override {
        std::string k(key);
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "chave", k.c_str(), nullptr);
        if (error || !secret) {
            Discard(error);
            if (secret) {
                secret_password_free(secret);
            }
            return std::nullopt;
        }
        std::string result(secret);
        secret_password_free(secret);  // wipes the copy the library made
        return result;
    }

    bool Store(std::string_view key, std::string_view label, std::string_view secret) override {
        std::string k(key);
        std::string l(label);
        std::string s(secret);
        GError* error = nullptr;
        gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, l.c_str(), s.c_str(), nullptr,
                                                 &error, "chave", k.c_str(), nullptr);
        std::fill(s.begin(), s.end(), '\0');
        bool stored = ok && !error;
        Discard(error);
        return stored;
    }

    bool Remove(std::string_view key) override {
        std::string k(key);
        GError* error = nullptr;
        secret_password_clear_sync(Schema(), nullptr, &error, "chave", k.c_str(), nullptr);
        bool removed = !error;
        Discard(error);
        return removed;
    }
};

ISecretStore* CurrentStore = nullptr;

}  // namespace

ISecretStore& DesktopSecretStore() {
    static TDesktopSecretStore store;
    return store;
}

ISecretStore& UserSecretStore() {
    return CurrentStore ? *CurrentStore : DesktopSecretStore();
}

void SetUserSecretStore(ISecretStore* store) {
    CurrentStore = store;
}
