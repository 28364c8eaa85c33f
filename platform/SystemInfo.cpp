/*
 * Answers questions about the running process and its Linux host, using POSIX calls and the files
 * under /proc. The functions keep no state between calls. Most report failure as an empty or false
 * result, but ExecutablePath throws EOSError. The connection check collects the active interfaces,
 * reads both kernel route tables and passes them as text to HasUsableDefaultRoute; no network
 * traffic is sent, so a true result means a way out is configured, not that a remote host answers.
 */
#include "platform/SystemInfo.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <ifaddrs.h>
#include <limits.h>
#include <net/if.h>
#include <pwd.h>
#include <unistd.h>

namespace SystemInfo {

namespace {

constexpr unsigned kRouteUp = 0x0001;  // RTF_UP

// Reads to the end of the stream and does not ask for a size, since /proc files report a length of
// zero. A file that cannot be opened looks like an empty one, so an absent IPv6 table simply means
// no IPv6 routes.
std::string readWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "";
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isUp(const std::vector<std::string>& upInterfaces, const std::string& name) {
    return std::find(upInterfaces.begin(), upInterfaces.end(), name) != upInterfaces.end();
}

}  // namespace

std::string HostName() {
    char buffer[HOST_NAME_MAX + 1] = {};
    // The last byte is withheld from the call and stays zero, so the text is terminated even if
    // the name fills the space.
    if (gethostname(buffer, sizeof buffer - 1) != 0) {
        return "";
    }
    return buffer;
}

std::string LoginName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fixed size. The strings of the
    // entry point into this buffer, so the name is copied into the returned string before the
    // buffer goes away.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
        return found->pw_name;
    }
    // Reached when the effective user has no account entry or the lookup fails; the environment is
    // then the remaining source.
    for (const char* variable : {"USER", "LOGNAME"}) {
        if (const char* value = std::getenv(variable); value && *value) {
            return value;
        }
    }
    return "";
}

int ProcessId() { return int(getpid()); }

std::string ExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    while (true) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            // errno is saved first because building the message may change it.
            int code = errno;
            throw EOSError(std::string("Não foi possível ler o caminho do executável: ") + std::strerror(code), code);
        }
        // readlink neither terminates the text nor reports truncation. A completely filled buffer
        // may therefore hold a cut path, and the call is repeated with twice the space.
        if (size_t(length) < buffer.size()) {
            return std::string(buffer.data(), size_t(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> CommandLineArguments() {
    std::string raw = readWholeFile("/proc/self/cmdline");
    std::vector<std::string> args;
    size_t start = 0;
    while (start < raw.size()) {
        // Arguments are separated by zero bytes, so spaces inside them survive and two zero bytes
        // in a row yield an empty argument.
        size_t end = raw.find('\0', start);
        if (end == std::string::npos) {
            end = raw.size();
        }
        args.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    if (!args.empty()) {
        args.erase(args.begin());  // the program itself
    }
    return args;
}

int TimeZoneBias() {
    tzset();
    // timezone holds seconds west of UTC, so the result is positive there: UTC-3 gives 10800 / 60
    // = 180. It is the standard offset, without daylight saving time.
    return int(::timezone / 60);
}

bool HasUsableDefaultRoute(const std::string& ipv4Routes, const std::string& ipv6Routes,
                           const std::vector<std::string>& upInterfaces) {
    // /proc/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    std::istringstream v4(ipv4Routes);
    std::string line;
    std::getline(v4, line);  // header
    while (std::getline(v4, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refCnt, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refCnt >> use >> metric >> mask)) {
            continue;
        }
        unsigned flagBits = unsigned(std::strtoul(flags.c_str(), nullptr, 16));
        // A default route has both destination and mask at zero; a zero destination alone is not
        // enough. The flags column is hexadecimal, so "0003" has the up bit set.
        if (destination == "00000000" && mask == "00000000" && (flagBits & kRouteUp) && isUp(upInterfaces, iface)) {
            return true;
        }
    }
    // /proc/net/ipv6_route: dest prefixlen src srcprefixlen nexthop metric refcnt use flags iface
    std::istringstream v6(ipv6Routes);
    // This table has no header, so the first line is already a route.
    while (std::getline(v6, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCnt, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCnt >> use >> flags >>
              iface)) {
            continue;
        }
        unsigned flagBits = unsigned(std::strtoul(flags.c_str(), nullptr, 16));
        // The loopback test is needed for callers whose interface list includes lo, since a route
        // there does not leave the machine.
        if (destination == std::string(32, '0') && prefix == "00" && (flagBits & kRouteUp) && iface != "lo" &&
            isUp(upInterfaces, iface)) {
            return true;
        }
    }
    return false;
}

bool IsInternetConnected() {
    std::vector<std::string> upInterfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        unsigned flags = entry->ifa_flags;
        // The list has one entry per address, so an interface with IPv4 and IPv6 appears more than
        // once; the isUp test keeps its name single.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && entry->ifa_name &&
            !isUp(upInterfaces, entry->ifa_name)) {
            upInterfaces.emplace_back(entry->ifa_name);
        }
    }
    // The names were copied into strings, so the list can be released here, ahead of both ways
    // out.
    freeifaddrs(list);
    if (upInterfaces.empty()) {
        return false;
    }
    return HasUsableDefaultRoute(readWholeFile("/proc/net/route"), readWholeFile("/proc/net/ipv6_route"),
                                 upInterfaces);
}

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace SystemInfo
