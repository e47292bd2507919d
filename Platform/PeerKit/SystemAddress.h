#pragma once
#include <cstdint>
#include <string>

namespace PeerKit
{
class BitStream;

// An IPv4 address and port. binaryAddress holds the four address bytes in network order (as they
// lie in a sockaddr_in); port is in host order.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFFu;

    SystemAddress() = default;
    SystemAddress(uint32_t networkOrderAddress, uint16_t hostOrderPort) : binaryAddress(networkOrderAddress), port(hostOrderPort) {}

    // "a.b.c.d:port", or the address alone.
    std::string ToString(bool writePort = true) const;
    // Takes a dotted IPv4 text; never looks a name up. False (and nothing changed) for anything else.
    bool SetBinaryAddress(const char* dottedText);
    // The first address byte, the one written first on the wire.
    uint8_t AddressByte(int index) const { return reinterpret_cast<const uint8_t*>(&binaryAddress)[index]; }

    bool operator==(const SystemAddress& other) const { return binaryAddress == other.binaryAddress && port == other.port; }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
    bool operator<(const SystemAddress& other) const
    {
        return binaryAddress < other.binaryAddress || (binaryAddress == other.binaryAddress && port < other.port);
    }
};

// A peer's identity for the life of its process, chosen at random when the peer is made.
struct PeerGUID
{
    uint64_t g = ~0ull;

    std::string ToString() const;
    bool operator==(const PeerGUID& other) const { return g == other.g; }
    bool operator!=(const PeerGUID& other) const { return g != other.g; }
};

extern const SystemAddress kUnassignedSystemAddress;
extern const PeerGUID kUnassignedGUID;

// The address form messages carry: the four address bytes in network order, each complemented,
// written as raw bits, then the port as 16 bits big-endian (48 bits in all).
void WriteSystemAddress(BitStream& stream, const SystemAddress& address);
bool ReadSystemAddress(BitStream& stream, SystemAddress& address);
} // namespace PeerKit
