#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace PeerKit
{
struct SystemAddress;
}

// Small host utilities of the legacy multiplayer layer over BSD sockets.

// The interface table GetInterfaceAddresses fills: 10 slots of 16 bytes, each one zero-terminated text.
constexpr int kInterfaceAddressSlots = 10;
constexpr int kInterfaceAddressSlotSize = 16;
using InterfaceAddressTable = char[kInterfaceAddressSlots][kInterfaceAddressSlotSize];

// One entry of the machine's interface list, as the lister reports it.
struct InterfaceEntry
{
    std::string name;
    unsigned flags = 0; // bit 0: the interface is up
    bool hasAddress = false;
    int family = 0;            // AF_INET, AF_INET6, ...
    uint32_t ipv4Address = 0;  // network order, for AF_INET
};
// Fills the list; false when listing fails. The default lists the machine's own interfaces.
using InterfaceLister = bool (*)(std::vector<InterfaceEntry>& entries);
// Null puts the machine's own list back.
void SetInterfaceLister(InterfaceLister lister);

// The address GetLocalIP opens its probe socket towards (port 80; a datagram connect sends nothing).
// Its default is "192.0.2.1"; the environment variable QUARN_LOCAL_ADDRESS_PROBE overrides it.
std::string GetLocalAddressProbeAddress();
void SetLocalAddressProbeAddress(const std::string& address);

// The local IPv4 address this machine uses towards the probe address, "0.0.0.0" when none is found.
std::string GetLocalIP();
// The machine's usable IPv4 addresses (up, not 127.0.0.1), at most 10; answers how many were stored.
int GetInterfaceAddresses(InterfaceAddressTable& table);
// True when any listed address lies outside 10/8, 169.254/16, 172.16/12 and 192.168/16.
bool CheckForPublicAddress();
// Is this one address, network order, public by that rule (127.0.0.1 is not)?
bool IsPublicIPv4Address(uint32_t networkOrderAddress);
// Fills in an unset service address (IPv4 part 0) by looking the host name up, keeping the port;
// when that fails or the name is empty (an empty name is never looked up), logs the error text and
// leaves the address unset. An address that is set already is left alone; the second name is unused.
void ResolveServiceAddress(PeerKit::SystemAddress& address, const char* hostName, const char* secondHostName, const char* errorText);
