#include "Platform/Shell/Reachability.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "Platform/Shell/EnvironmentSettings.h"
#include "Platform/Shell/WholeFile.h"

int InternetReachabilityFromFlags(bool flagsRead, uint32_t flags)
{
    if (!flagsRead)
        return 0;
    if ((flags & kReachabilityReachable) == 0)
        return 0;
    if ((flags & kReachabilityConnectionRequired) != 0 && (flags & kReachabilityIsWWAN) == 0)
        return 0;
    return (flags & kReachabilityIsWWAN) != 0 ? 1 : 2;
}

namespace
{
bool IsMobileBroadband(const std::string& name)
{
    return name.rfind("wwan", 0) == 0 || name.rfind("rmnet", 0) == 0 || name.rfind("ppp", 0) == 0;
}

// Interfaces that carry a default route: IPv4 lines are "Iface Destination Gateway Flags ...", with
// the destination in hex and the up flag (1) in Flags.
void DefaultRoutesV4(const std::string& table, std::vector<std::string>& out)
{
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line); // header
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refs, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refs >> use >> metric >> mask))
            continue;
        unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        if (destination == "00000000" && mask == "00000000" && (flagBits & 1) != 0 && iface != "lo")
            out.push_back(iface);
    }
}

// IPv6 lines: destination, prefix length, source, source prefix, next hop, metric, refs, use, flags,
// interface. A default route has an all-zero destination with prefix length 00.
void DefaultRoutesV6(const std::string& table, std::vector<std::string>& out)
{
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, next, metric, refs, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> next >> metric >> refs >> use >> flags >> iface))
            continue;
        unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        // 0x200 marks a rejecting route, which the kernel keeps on 'lo' for unreachable space.
        if (destination == std::string(32, '0') && prefix == "00" && (flagBits & 1) != 0 && (flagBits & 0x200) == 0 &&
            iface != "lo")
            out.push_back(iface);
    }
}

bool InterfaceIsUp(const std::string& name)
{
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    std::string state;
    if (!ReadWholeFile("/sys/class/net/" + name + "/operstate", state))
        return true;
    // Tunnels and some virtual links report "unknown" while they carry traffic.
    return state.rfind("up", 0) == 0 || state.rfind("unknown", 0) == 0;
}
}

bool ReachabilityFlagsFromRoutes(const std::string* ipv4Routes, const std::string* ipv6Routes,
                                 bool (*interfaceUp)(const std::string& name), uint32_t* flags)
{
    if (ipv4Routes == nullptr && ipv6Routes == nullptr)
        return false;
    std::vector<std::string> interfaces;
    if (ipv4Routes != nullptr)
        DefaultRoutesV4(*ipv4Routes, interfaces);
    if (ipv6Routes != nullptr)
        DefaultRoutesV6(*ipv6Routes, interfaces);

    *flags = 0;
    bool local = false, mobile = false;
    for (const std::string& name : interfaces)
    {
        if (interfaceUp != nullptr && !interfaceUp(name))
            continue;
        (IsMobileBroadband(name) ? mobile : local) = true;
    }
    // A local network is preferred when both carry a default route, as the phone prefers Wi-Fi.
    if (local)
        *flags = kReachabilityReachable;
    else if (mobile)
        *flags = kReachabilityReachable | kReachabilityIsWWAN;
    return true;
}

bool ReadReachabilityFlags(uint32_t* flags)
{
    std::string forced;
    if (EnvironmentSettingText("QUARN_REACHABILITY", forced))
    {
        if (forced == "0" || forced == "1" || forced == "2")
        {
            *flags = forced == "0" ? 0u : forced == "1" ? kReachabilityReachable | kReachabilityIsWWAN : kReachabilityReachable;
            return true;
        }
        ReportUnusableSetting("QUARN_REACHABILITY", forced, "is not 0, 1 or 2", "what the default route says");
    }
    std::string v4, v6;
    bool haveV4 = ReadWholeFile("/proc/net/route", v4);
    bool haveV6 = ReadWholeFile("/proc/net/ipv6_route", v6);
    return ReachabilityFlagsFromRoutes(haveV4 ? &v4 : nullptr, haveV6 ? &v6 : nullptr, &InterfaceIsUp, flags);
}
