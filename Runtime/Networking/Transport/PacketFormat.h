#pragma once
#include <cstddef>
#include <cstdint>

// Byte layouts of the transport's datagrams. Offsets count from the start of a packet; a packet sent
// through a relay carries a 4-byte prefix in front, which the relay strips.

inline uint16_t ReadU16BE(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t ReadU32BE(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint16_t ReadU16LE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint64_t ReadU64LE(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}
inline void WriteU16BE(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}
inline void WriteU32BE(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}
inline void WriteU16LE(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
inline void WriteU64LE(uint8_t* p, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Type byte at offset 2 of a system packet (connection id 0).
enum SystemPacketType : uint8_t
{
    kSystemConnectRequest = 1,
    kSystemRelayedConnectRequest = 2,
    kSystemDisconnect = 3,
    kSystemPing = 4,
    kSystemRelayConnect = 5,    // request to the relay, or its reply
    kSystemRelayDisconnect = 6, // notice from the relay
    kSystemRelayKeepAlive = 7,
    kSystemBroadcast = 9,
};

constexpr size_t kRelayPrefixSize = 4;
// A datagram of this length or less has no room for a packet header.
constexpr size_t kMaxRejectedPacketLength = 5;
constexpr size_t kUserHeaderBaseSize = 6;
// Size of a user packet header by acknowledgement width 0, 1, 2.
constexpr size_t UserHeaderSize(uint32_t ackWidth) { return ackWidth == 2 ? 16 : ackWidth == 1 ? 12 : 6; }

constexpr size_t kSystemHeaderSize = 11;
constexpr size_t kMinSystemRequestSize = 12;
constexpr size_t kConnectRequestSize = 19;
constexpr size_t kRelayedConnectRequestSize = 31;
constexpr size_t kDisconnectPacketSize = 16;
constexpr size_t kPingPacketSize = 27;
constexpr size_t kRelayConnectRequestSize = 27;
constexpr size_t kRelayConnectReplySize = 10;
constexpr size_t kRelayDisconnectNoticeSize = 11;
constexpr size_t kRelayKeepAliveSize = 5;
constexpr size_t kBroadcastHeaderSize = 49;
constexpr size_t kBroadcastKeySize = 36;

// Offsets of the system header of types 1 to 4.
constexpr size_t kSystemPacketIdOffset = 3;
constexpr size_t kSystemSessionOffset = 5;
constexpr size_t kSystemSenderConnectionOffset = 7;
constexpr size_t kSystemReceiverConnectionOffset = 9;

struct SystemHeader
{
    uint8_t type = 0;
    uint16_t packetId = 0;
    uint16_t session = 0; // written big-endian
    uint16_t senderConnectionId = 0;
    uint16_t receiverConnectionId = 0;
};

void WriteSystemHeader(uint8_t* packet, const SystemHeader& header);
SystemHeader ReadSystemHeader(const uint8_t* packet);

// Connect request, type 1 (19 bytes) or, with the relay fields, type 2 (31 bytes). Answers the length.
struct ConnectRequestRelayFields
{
    uint16_t ownNode = 0;
    uint16_t peerNode = 0;
    uint64_t networkId = 0;
};
size_t WriteConnectRequest(uint8_t* packet, const SystemHeader& header, uint32_t checksum, const ConnectRequestRelayFields* relay);

// Disconnect, type 3 (16 bytes): packet id 0, the protocol version in LE order, the reason byte.
size_t WriteDisconnectPacket(uint8_t* packet, uint16_t session, uint16_t senderConnectionId, uint16_t receiverConnectionId,
                             uint8_t reason);

// Ping, type 4 (27 bytes).
struct PingFields
{
    uint32_t sendTime = 0;
    uint32_t echoTime = 0;
    uint32_t holdTime = 0;
    uint8_t overflowPercent = 0;
    uint8_t lossPercent = 0;
    uint16_t echoSession = 0; // the receiver's session, written LE
};
size_t WritePingPacket(uint8_t* packet, const SystemHeader& header, const PingFields& ping);
PingFields ReadPingFields(const uint8_t* packet);

// Relay requests, to the relay.
size_t WriteRelayConnectRequest(uint8_t* packet, uint64_t networkId, uint64_t sourceId, uint16_t nodeId, uint16_t connectionId);
size_t WriteRelayKeepAlive(uint8_t* packet, uint16_t nodeId);

// The credentials a broadcast carries at offsets 5, 41 and 45; a host accepts only its own.
struct BroadcastCredentials
{
    uint8_t key[kBroadcastKeySize] = {};
    uint32_t words[2] = {};
};
