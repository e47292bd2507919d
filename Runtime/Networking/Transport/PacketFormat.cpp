/*
 * Turns header and field structs into the bytes of system packets and back. The writers for
 * connect, disconnect and ping first lay down the shared 11-byte header and then their own fields
 * from offset 11, while the two relay writers build their shorter prefix themselves. Each packet
 * writer returns the length to send. Nothing here checks a buffer's size, so the caller must
 * provide the whole packet's room or bytes.
 */
#include "Runtime/Networking/Transport/PacketFormat.h"

#include "Runtime/Networking/Transport/TransportTypes.h"

void WriteSystemHeader(uint8_t* packet, const SystemHeader& header)
{
    // Connection id 0 in the first two bytes is what marks a system packet.
    WriteU16BE(packet, 0);
    packet[2] = header.type;
    WriteU16BE(packet + kSystemPacketIdOffset, header.packetId);
    WriteU16BE(packet + kSystemSessionOffset, header.session);
    WriteU16BE(packet + kSystemSenderConnectionOffset, header.senderConnectionId);
    WriteU16BE(packet + kSystemReceiverConnectionOffset, header.receiverConnectionId);
}

// Skips the first two bytes and reads up to offset 10, so at least 11 bytes must be there.
SystemHeader ReadSystemHeader(const uint8_t* packet)
{
    SystemHeader header;
    header.type = packet[2];
    header.packetId = ReadU16BE(packet + kSystemPacketIdOffset);
    header.session = ReadU16BE(packet + kSystemSessionOffset);
    header.senderConnectionId = ReadU16BE(packet + kSystemSenderConnectionOffset);
    header.receiverConnectionId = ReadU16BE(packet + kSystemReceiverConnectionOffset);
    return header;
}

size_t WriteConnectRequest(uint8_t* packet, const SystemHeader& header, uint32_t checksum, const ConnectRequestRelayFields* relay)
{
    SystemHeader typed = header;
    // The relay pointer alone decides the type; whatever type the caller put in the header is
    // replaced in the copy.
    typed.type = relay != nullptr ? kSystemRelayedConnectRequest : kSystemConnectRequest;
    WriteSystemHeader(packet, typed);
    WriteU32BE(packet + 11, kTransportProtocolVersion);
    WriteU32BE(packet + 15, checksum);
    if (relay == nullptr)
        return kConnectRequestSize;
    WriteU16BE(packet + 19, relay->ownNode);
    WriteU16BE(packet + 21, relay->peerNode);
    WriteU64LE(packet + 23, relay->networkId);
    // The relay fields follow the 19 common bytes: 2 + 2 + 8 more make 31.
    return kRelayedConnectRequestSize;
}

size_t WriteDisconnectPacket(uint8_t* packet, uint16_t session, uint16_t senderConnectionId, uint16_t receiverConnectionId,
                             uint8_t reason)
{
    // The packet id keeps its default of 0, as a disconnect isn't numbered.
    SystemHeader header;
    header.type = kSystemDisconnect;
    header.session = session;
    header.senderConnectionId = senderConnectionId;
    header.receiverConnectionId = receiverConnectionId;
    WriteSystemHeader(packet, header);
    // The version goes out low byte first, unlike in the connect request: 0x01020304 would be sent
    // as 04 03 02 01. A reader must treat the two packets differently.
    packet[11] = static_cast<uint8_t>(kTransportProtocolVersion);
    packet[12] = static_cast<uint8_t>(kTransportProtocolVersion >> 8);
    packet[13] = static_cast<uint8_t>(kTransportProtocolVersion >> 16);
    packet[14] = static_cast<uint8_t>(kTransportProtocolVersion >> 24);
    packet[15] = reason;
    return kDisconnectPacketSize;
}

size_t WritePingPacket(uint8_t* packet, const SystemHeader& header, const PingFields& ping)
{
    SystemHeader typed = header;
    typed.type = kSystemPing;
    WriteSystemHeader(packet, typed);
    WriteU32BE(packet + 11, ping.sendTime);
    WriteU32BE(packet + 15, ping.echoTime);
    WriteU32BE(packet + 19, ping.holdTime);
    packet[23] = ping.overflowPercent;
    packet[24] = ping.lossPercent;
    // Little-endian, while the session in the header is big-endian; ReadPingFields relies on the
    // same order.
    WriteU16LE(packet + 25, ping.echoSession);
    return kPingPacketSize;
}

// Mirrors the offsets and byte orders of WritePingPacket, so the two must change together. It
// reads up to offset 26 and needs all 27 bytes.
PingFields ReadPingFields(const uint8_t* packet)
{
    PingFields ping;
    ping.sendTime = ReadU32BE(packet + 11);
    ping.echoTime = ReadU32BE(packet + 15);
    ping.holdTime = ReadU32BE(packet + 19);
    ping.overflowPercent = packet[23];
    ping.lossPercent = packet[24];
    ping.echoSession = ReadU16LE(packet + 25);
    return ping;
}

// Bytes 3 to 6 are fixed here, so this packet can't be read with ReadSystemHeader. The two 64-bit
// ids are little-endian and the two 16-bit ones big-endian, filling 7 + 8 + 8 + 2 + 2 = 27 bytes.
size_t WriteRelayConnectRequest(uint8_t* packet, uint64_t networkId, uint64_t sourceId, uint16_t nodeId, uint16_t connectionId)
{
    WriteU16BE(packet, 0);
    packet[2] = kSystemRelayConnect;
    packet[3] = 0x00;
    packet[4] = 0x01;
    packet[5] = 0x01;
    packet[6] = 0x00;
    WriteU64LE(packet + 7, networkId);
    WriteU64LE(packet + 15, sourceId);
    WriteU16BE(packet + 23, nodeId);
    WriteU16BE(packet + 25, connectionId);
    return kRelayConnectRequestSize;
}

size_t WriteRelayKeepAlive(uint8_t* packet, uint16_t nodeId)
{
    WriteU16BE(packet, 0);
    packet[2] = kSystemRelayKeepAlive;
    // The node id takes the place of the packet id, and the packet ends after it at 5 bytes.
    WriteU16BE(packet + 3, nodeId);
    return kRelayKeepAliveSize;
}
