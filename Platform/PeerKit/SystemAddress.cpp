/*
 * Turns addresses and GUIDs into text, and carries addresses through a BitStream. The address
 * bytes keep their network order in memory throughout, so only the port is handled as a number.
 * The reader must mirror the writer: four complemented bytes, then the port.
 */
#include "Platform/PeerKit/SystemAddress.h"

#include <arpa/inet.h>
#include <cinttypes>
#include <cstdio>
#include <netinet/in.h>

#include "Platform/PeerKit/BitStream.h"

namespace PeerKit
{
const SystemAddress kUnassignedSystemAddress{};
const PeerGUID kUnassignedGUID{};

std::string SystemAddress::ToString(bool writePort) const
{
    char text[32];
    in_addr address{};
    address.s_addr = binaryAddress;
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, dotted, sizeof(dotted));
    if (writePort)
        std::snprintf(text, sizeof(text), "%s:%u", dotted, static_cast<unsigned>(port));
    else
        std::snprintf(text, sizeof(text), "%s", dotted);
    return text;
}

bool SystemAddress::SetBinaryAddress(const char* dottedText)
{
    in_addr address{};
    // Parses into a local, so a failed parse leaves binaryAddress as it was; port is never
    // touched.
    if (dottedText == nullptr || inet_pton(AF_INET, dottedText, &address) != 1)
        return false;
    binaryAddress = address.s_addr;
    return true;
}

std::string PeerGUID::ToString() const
{
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRIu64, g);
    return text;
}

void WriteSystemAddress(BitStream& stream, const SystemAddress& address)
{
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t complemented = static_cast<uint8_t>(~address.AddressByte(i));
        stream.WriteBits(&complemented, 8);
    }
    stream.Write(address.port);
}

bool ReadSystemAddress(BitStream& stream, SystemAddress& address)
{
    // Checking all 48 bits first means a short stream is not read from and address keeps its
    // value.
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    uint8_t bytes[4];
    for (uint8_t& byte : bytes)
    {
        stream.ReadBits(&byte, 8);
        byte = static_cast<uint8_t>(~byte);
    }
    uint16_t port = 0;
    stream.Read(port);
    uint32_t binary = 0;
    static_assert(sizeof(binary) == sizeof(bytes));
    // Copying the bytes, not shifting them together, keeps network order in memory whatever the
    // host's byte order.
    __builtin_memcpy(&binary, bytes, sizeof(binary));
    address = SystemAddress(binary, port);
    return true;
}
} // namespace PeerKit
