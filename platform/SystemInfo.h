#pragma once
// Facts about the process and the machine, and a sleep: the host, the user,
// the executable, the time zone and the network state.

#include <cstdint>
#include <string>
#include <vector>

namespace SystemInfo {

// The machine's host name; empty when it cannot be read.
std::string HostName();
// The name of the user the process runs as (the effective user's login
// name); empty when it cannot be read.
std::string LoginName();
int ProcessId();
// Full path of the running executable; EOSError when it cannot be read.
std::string ExecutablePath();
// The arguments the program was started with, without the program itself.
std::vector<std::string> CommandLineArguments();
// UTC minus local standard time, in minutes (daylight saving not applied):
// 180 for Brasília.
int TimeZoneBias();
// True when a network interface other than the loopback is up and the
// routing table has a default route through an interface that is up. No
// traffic is sent.
bool IsInternetConnected();
// The rule behind IsInternetConnected, on the texts of /proc/net/route and
// /proc/net/ipv6_route and the names of the interfaces that are up (the
// loopback left out).
bool HasUsableDefaultRoute(const std::string& ipv4Routes, const std::string& ipv6Routes,
                           const std::vector<std::string>& upInterfaces);
// Suspends the calling thread.
void Sleep(uint32_t milliseconds);

}  // namespace SystemInfo
