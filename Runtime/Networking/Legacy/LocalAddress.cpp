/*
 * Finds out which IPv4 addresses this machine has, which one it would use for outgoing traffic and
 * whether one of them is public, and looks up service host names. The interface list comes from a
 * replaceable lister; GetInterfaceAddresses filters it into fixed text slots, which serve as the
 * fallback of GetLocalIP and the input of CheckForPublicAddress. The lister pointer is atomic and
 * the probe address sits behind a mutex, because both can be replaced at run time.
 */
#include "Runtime/Networking/Legacy/LocalAddress.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/PeerKit/SystemAddress.h"
#include "Runtime/Core/Log.h"

namespace
{
bool ListMachineInterfaces(std::vector<InterfaceEntry>& entries)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        InterfaceEntry item;
        item.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        item.flags = entry->ifa_flags;
        // getifaddrs can report an interface without an address, so the pointer is tested before
        // the family is read. Such entries stay in the list; GetInterfaceAddresses drops them.
        item.hasAddress = entry->ifa_addr != nullptr;
        item.family = item.hasAddress ? entry->ifa_addr->sa_family : 0;
        if (item.family == AF_INET)
            item.ipv4Address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        entries.push_back(std::move(item));
    }
    // The entries hold copies of the names and addresses, so nothing refers to the system's list
    // any more.
    freeifaddrs(list);
    return true;
}

std::atomic<InterfaceLister> g_InterfaceLister{&ListMachineInterfaces};

std::mutex g_ProbeMutex;
std::string g_ProbeAddress;
// Kept apart from the text, so that an empty address set by a caller still counts as set.
bool g_ProbeAddressSet = false;
} // namespace

void SetInterfaceLister(InterfaceLister lister) { g_InterfaceLister.store(lister != nullptr ? lister : &ListMachineInterfaces); }

std::string GetLocalAddressProbeAddress()
{
    std::lock_guard<std::mutex> lock(g_ProbeMutex);
    // The environment is read at the first call and the choice is kept, so later changes to the
    // variable have no effect. If SetLocalAddressProbeAddress ran before, the variable is not read
    // at all.
    if (!g_ProbeAddressSet)
    {
        const char* fromEnvironment = std::getenv("QUARN_LOCAL_ADDRESS_PROBE");
        g_ProbeAddress = fromEnvironment != nullptr && fromEnvironment[0] != '\0' ? fromEnvironment : "192.0.2.1";
        g_ProbeAddressSet = true;
    }
    return g_ProbeAddress;
}

void SetLocalAddressProbeAddress(const std::string& address)
{
    std::lock_guard<std::mutex> lock(g_ProbeMutex);
    g_ProbeAddress = address;
    g_ProbeAddressSet = true;
}

int GetInterfaceAddresses(InterfaceAddressTable& table)
{
    // Unused slots must read as empty text, and the bytes behind each text must be defined:
    // UpdateHostCells sends whole slots and compares them with the row before.
    std::memset(table, 0, sizeof(table));
    std::vector<InterfaceEntry> entries;
    if (!g_InterfaceLister.load()(entries))
    {
        perror("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (const InterfaceEntry& entry : entries)
    {
        if (count >= kInterfaceAddressSlots)
            break;
        if (!entry.hasAddress || (entry.flags & 1u) == 0 || entry.family != AF_INET)
            continue;
        in_addr address{};
        address.s_addr = entry.ipv4Address;
        // Writes straight into the next free slot, and count moves on just for an address that is
        // kept. A loopback entry followed by a usable one first fills slot 0, is wiped, and leaves
        // slot 0 to the second, giving a count of 1. The longest IPv4 text is 15 characters, so it
        // fits 16 bytes with its zero.
        if (inet_ntop(AF_INET, &address, table[count], kInterfaceAddressSlotSize) == nullptr)
        {
            LogPrintf("%s: inet_ntop failed!\n", entry.name.c_str());
            std::memset(table[count], 0, kInterfaceAddressSlotSize);
            continue;
        }
        if (std::strcmp(table[count], "127.0.0.1") == 0)
        {
            std::memset(table[count], 0, kInterfaceAddressSlotSize);
            continue;
        }
        ++count;
    }
    return count;
}

namespace
{
std::string FirstInterfaceAddressOrNone()
{
    InterfaceAddressTable table;
    return GetInterfaceAddresses(table) > 0 ? std::string(table[0]) : std::string("0.0.0.0");
}
} // namespace

std::string GetLocalIP()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    // Descriptor 0 is treated as a failure too, but it is a real descriptor and has to be closed.
    if (fd <= 0)
    {
        perror("GetLocalIP: Error setting socket");
        if (fd == 0)
            close(fd);
        return "0.0.0.0";
    }
    sockaddr_in probe{};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    const std::string probeAddress = GetLocalAddressProbeAddress();
    // Connecting a datagram socket makes the kernel choose a route and a source address, which
    // getsockname reads back below. Without a route the connect fails, and the first listed
    // interface address is the answer instead.
    if (inet_pton(AF_INET, probeAddress.c_str(), &probe.sin_addr) != 1 ||
        connect(fd, reinterpret_cast<const sockaddr*>(&probe), sizeof(probe)) != 0)
    {
        perror("GetLocalIP: Error during connect");
        close(fd);
        return FirstInterfaceAddressOrNone();
    }
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        perror("GetLocalIP: Error using getsockname");
        close(fd);
        return FirstInterfaceAddressOrNone();
    }
    close(fd);
    char text[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text));
    return text;
}

bool IsPublicIPv4Address(uint32_t networkOrderAddress)
{
    // Host order puts the first octet in the top byte, as the masks expect. An address starting
    // with 172 and 20 begins 0xAC14; the mask 0xFFF00000 leaves 0xAC100000, so it is not public.
    const uint32_t a = ntohl(networkOrderAddress);
    if (a == 0x7F000001u)
        return false;
    if ((a & 0xFF000000u) == 0x0A000000u)   // 10/8
        return false;
    if ((a & 0xFFFF0000u) == 0xA9FE0000u)   // 169.254/16
        return false;
    if ((a & 0xFFF00000u) == 0xAC100000u)   // 172.16/12
        return false;
    if ((a & 0xFFFF0000u) == 0xC0A80000u)   // 192.168/16
        return false;
    return true;
}

bool CheckForPublicAddress()
{
    InterfaceAddressTable table;
    const int count = GetInterfaceAddresses(table);
    for (int i = 0; i < count; ++i)
    {
        in_addr address{};
        if (inet_pton(AF_INET, table[i], &address) == 1 && IsPublicIPv4Address(address.s_addr))
            return true;
    }
    return false;
}

void ResolveServiceAddress(PeerKit::SystemAddress& address, const char* hostName, const char* secondHostName, const char* errorText)
{
    // Lets callers run this before each use: once an address is set, no further lookup happens.
    if (address.binaryAddress != 0)
        return;
    if (hostName != nullptr && hostName[0] != '\0')
    {
        addrinfo hints{};
        // Restricting the lookup to IPv4 is what makes the sockaddr_in cast below valid. The first
        // result is taken.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(hostName, nullptr, &hints, &found) == 0 && found != nullptr)
        {
            address.binaryAddress = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
            freeaddrinfo(found);
            return;
        }
    }
    ErrorString(errorText != nullptr ? errorText : "");
}
