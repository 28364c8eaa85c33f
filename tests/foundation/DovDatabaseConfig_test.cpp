/*
 * Checks that a database configuration returns its texts unchanged, blanks included, and is
 * reference counted.
 */
#include "foundation/DovDatabaseConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(DatabaseConfig, KeepsItsTextsAndIsCounted) {
    auto full = TDatabaseConfig::Create(" srv ", "C:\\d.fdb", "SYSDBA", "x y");
    EXPECT_EQ(full->GetServer(), " srv ");
    EXPECT_EQ(full->GetDatabase(), "C:\\d.fdb");
    EXPECT_EQ(full->GetUserName(), "SYSDBA");
    EXPECT_EQ(full->GetPassword(), "x y");
    EXPECT_EQ(full->GetIntegerValue(), 0);

    auto noServer = TDatabaseConfig::CreateWithoutServer("d.fdb", "u", "p");
    EXPECT_EQ(noServer->GetServer(), "");
    EXPECT_EQ(noServer->GetDatabase(), "d.fdb");

    // The raw pointer adds no reference. The interface obtained in the inner block does, so the
    // count is 2 until that block ends.
    auto* object = static_cast<TDatabaseConfig*>(noServer.Get());
    EXPECT_EQ(object->RefCount(), 1);
    {
        auto again = Supports<IDatabaseConfig>(noServer.Get());
        EXPECT_EQ(object->RefCount(), 2);
    }
    EXPECT_EQ(object->RefCount(), 1);
}

}  // namespace
