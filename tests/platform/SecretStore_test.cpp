/*
 * Checks the desktop secret store with an unreachable session bus, and the swapping of the
 * program's store. Both tests touch process-wide state: one sets the bus address before it asks
 * for the store, the other hands over a fake and then puts the default back.
 */
#include "platform/SecretStore.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class OneSecret : public ISecretStore {
public:
    std::optional<std::string> Lookup(std::string_view) override { return "x"; }
    bool Store(std::string_view, std::string_view, std::string_view) override { return true; }
    bool Remove(std::string_view) override { return true; }
};

// Without a session bus there is no desktop store: nothing is kept or
// found, and nothing is raised.
TEST(SecretStore, WithoutServiceNothingIsKeptAndNothingFails) {
    TestSupport::TempDir temp;
    std::string address = "unix:path=" + temp.File("no-bus");
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    ISecretStore& store = DesktopSecretStore();
    EXPECT_FALSE(store.Store("Servidor", "Veredor", "segredo"));
    EXPECT_EQ(store.Lookup("Servidor"), std::nullopt);
    EXPECT_FALSE(store.Remove("Servidor"));
}

TEST(SecretStore, ProgramStoreCanBeReplaced) {
    EXPECT_EQ(&UserSecretStore(), &DesktopSecretStore());
    OneSecret fake;
    SetUserSecretStore(&fake);
    EXPECT_EQ(&UserSecretStore(), &fake);
    EXPECT_EQ(UserSecretStore().Lookup("a"), "x");
    // nullptr brings the desktop store back; otherwise the program would keep a pointer to fake,
    // which dies with this test.
    SetUserSecretStore(nullptr);
    EXPECT_EQ(&UserSecretStore(), &DesktopSecretStore());
}

}  // namespace
