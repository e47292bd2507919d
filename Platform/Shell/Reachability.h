#pragma once
#include <cstdint>
#include <string>

// Reachability flags of the default route, as the platform's network layer reports them.
constexpr uint32_t kReachabilityReachable = 1u << 1;
constexpr uint32_t kReachabilityConnectionRequired = 1u << 2;
constexpr uint32_t kReachabilityIsWWAN = 1u << 18;

// 0 not reachable, 1 through the carrier's data network, 2 through a local network.
int InternetReachabilityFromFlags(bool flagsRead, uint32_t flags);

// One network interface as the machine sees it.
struct NetworkInterfaceState
{
    std::string name;
    bool up = false; // the link is up (or its state is unknown, as for tunnels)
};

// The flags for a machine whose IPv4 and IPv6 routing tables (the text of /proc/net/route and
// /proc/net/ipv6_route) are given: reachable when some default route leaves through an interface
// that is up; carrier data when that interface is a mobile-broadband one (wwan*, rmnet*, ppp*).
// False when neither table could be read.
bool ReachabilityFlagsFromRoutes(const std::string* ipv4Routes, const std::string* ipv6Routes,
                                 bool (*interfaceUp)(const std::string& name), uint32_t* flags);

// The machine's own flags, from /proc and /sys. QUARN_REACHABILITY (0, 1 or 2) overrides them.
bool ReadReachabilityFlags(uint32_t* flags);
