#include "foundation/DovSystem.h"

#include "platform/Exception.h"
#include "platform/SystemInfo.h"
#include "platform/Utf8.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(DovSystem, TheProgramsVersionBlock) {
    EXPECT_EQ(ProductName(), "Veredor");
    EXPECT_EQ(AppFileVersion(), "0.1.0.0");
    std::string exe = SystemInfo::ExecutablePath();
    EXPECT_EQ(FileVersion(exe), "0.1.0.0");
    EXPECT_EQ(VersionInfoString(exe, "ProductName"), "Veredor");
    EXPECT_EQ(VersionInfoString(exe, "NoSuchKey"), "");
}

TEST(DovSystem, OtherFilesHaveNoVersionBlock) {
    TestSupport::TempDir dir;
    std::string other = dir.File("other.bin");
    std::ofstream(other) << "x";
    EXPECT_EQ(VersionInfoString(other, "ProductName"), "");
    EXPECT_EQ(VersionInfoString(dir.File("missing"), "ProductName"), "");
    EXPECT_THROW(FileVersion(other), EOSError);
    EXPECT_THROW(FileVersion(dir.File("missing")), EOSError);
}

TEST(DovSystem, MachineAndUserNamesAsASixteenCharacterBufferHoldsThem) {
    EXPECT_EQ(ComputerName(), Utf8::Left(SystemInfo::HostName(), 15));
    EXPECT_EQ(WindowsUserName(), Utf8::Left(SystemInfo::LoginName(), 15));
    EXPECT_FALSE(ComputerName().empty());
    EXPECT_LE(Utf8::Length(WindowsUserName()), 15u);
}

TEST(DovSystem, NoComRegistryHere) { EXPECT_FALSE(IsProgIDRegistered("CrystalRuntime.Application")); }

}  // namespace
