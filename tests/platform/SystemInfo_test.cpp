/*
 * Checks what the platform layer reports about the network, the running process and the time zone.
 * The default route decision takes the route tables and the interfaces that are up as arguments,
 * so its cases give the same answer on any host. The other tests ask the real process, and the
 * time zone test changes TZ for the whole process, so it must put the old value back before it
 * ends.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <unistd.h>

namespace {

const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(SystemInfo, DefaultRouteThroughAnInterfaceThatIsUp) {
    // Destination and mask are both zero in the first row, which makes it the default route. Flags
    // 0003 are RTF_UP (1) plus RTF_GATEWAY (2); the second row is the local network.
    std::string defaultViaEth0 = std::string(kRouteHeader) +
                                 "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                 "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    std::string localOnly = std::string(kRouteHeader) +
                            "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    // Flags 0002 keep the gateway bit without RTF_UP, so the route must not count although eth0
    // itself is up.
    std::string defaultDown = std::string(kRouteHeader) +
                              "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
    std::string v6Default =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fe800000000000000000000000000001 00000400 00000001 00000000 00000003     eth1\n";
    // The flags 00200201 contain the up bit too, so that bit alone cannot rule this row out.
    std::string v6Loopback =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 ffffffff 00000001 00000000 00200201       lo\n";
    struct Case {
        const char* name;
        std::string v4, v6;
        std::vector<std::string> up;
        bool expected;
    };
    const Case cases[] = {
        {"default route up", defaultViaEth0, "", {"eth0"}, true},
        {"interface down", defaultViaEth0, "", {"wlan0"}, false},
        {"no default route", localOnly, "", {"eth0"}, false},
        {"route not up", defaultDown, "", {"eth0"}, false},
        {"IPv6 default route", localOnly, v6Default, {"eth1"}, true},
        {"IPv6 default on loopback only", "", v6Loopback, {"lo"}, false},
        {"nothing at all", "", "", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemInfo::HasUsableDefaultRoute(c.v4, c.v6, c.up), c.expected) << c.name;
    }
}

TEST(SystemInfo, ProcessFacts) {
    EXPECT_EQ(SystemInfo::ProcessId(), int(getpid()));
    std::filesystem::path exe(SystemInfo::ExecutablePath());
    EXPECT_TRUE(exe.is_absolute());
    // Tied to the name of the test executable: renaming it breaks this check.
    EXPECT_EQ(exe.filename(), "platform_SystemInfo_test");
    EXPECT_FALSE(SystemInfo::HostName().empty());
    EXPECT_FALSE(SystemInfo::LoginName().empty());
    SystemInfo::IsInternetConnected();  // answers without sending anything; the result depends on the machine
}

TEST(SystemInfo, TimeZoneBiasIsStandardTimeWestOfUtcInMinutes) {
    const char* saved = std::getenv("TZ");
    // Copied because a later setenv may invalidate the pointer getenv returned.
    std::string previous = saved ? saved : "";
    // POSIX writes zones as hours west of UTC: BRT3 is 3 * 60 = 180 and IST-5:30 is -330. EST5EDT
    // must give 300 in summer as well, since daylight time is left out.
    const std::pair<const char*, int> cases[] = {
        {"BRT3", 180}, {"UTC0", 0}, {"IST-5:30", -330}, {"EST5EDT,M3.2.0,M11.1.0", 300}};
    for (const auto& [zone, bias] : cases) {
        setenv("TZ", zone, 1);
        EXPECT_EQ(SystemInfo::TimeZoneBias(), bias) << zone;
    }
    if (saved) {
        setenv("TZ", previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // Makes the C library read the restored zone again.
    tzset();
}

}  // namespace
