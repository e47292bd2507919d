#pragma once
#include <cstdint>
#include <vector>

#include "Platform/PeerKit/SystemAddress.h"

namespace PeerKit
{
// One delivered message. data[0] is its ID (or the time marker); the bytes stay valid until the
// packet goes back through Peer::DeallocatePacket.
struct Packet
{
    SystemAddress systemAddress;
    PeerGUID guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;

    std::vector<uint8_t> storage;
};

enum PacketPriority
{
    kPriorityImmediate,
    kPriorityHigh,
    kPriorityMedium,
    kPriorityLow,
};

enum PacketReliability
{
    kUnreliable,
    kUnreliableSequenced,
    kReliable,
    kReliableOrdered,
    kReliableSequenced,
};
} // namespace PeerKit
