#pragma once
// The protected per-user secret store: passwords kept for the user by the
// desktop (the Secret Service, as GNOME Keyring and KWallet offer it),
// never in a file of ours. Where no such service runs, nothing is kept and
// nothing is found; callers go on without the remembered secret.

#include <optional>
#include <string>
#include <string_view>

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // The secret kept under key; nothing when none is kept or the store
    // cannot be reached.
    virtual std::optional<std::string> Lookup(std::string_view key) = 0;
    // Keeps secret under key, replacing what was kept; label is what the
    // desktop's password manager shows for it. False when the store cannot
    // be reached.
    virtual bool Store(std::string_view key, std::string_view label, std::string_view secret) = 0;
    // Forgets the secret under key; true when none is kept afterwards.
    virtual bool Remove(std::string_view key) = 0;
};

// The desktop's store, reached on the session bus.
ISecretStore& DesktopSecretStore();

// The store the program uses: the desktop's unless another was set.
ISecretStore& UserSecretStore();
// Replaces the program's store (tests give a fake); nullptr restores the
// desktop's. The caller keeps ownership.
void SetUserSecretStore(ISecretStore* store);
