#pragma once
#include <cstdint>

// The code tables every caller of the transport relies on. The script interface registers these same
// enums under QuarnEngine.Networking, so each value has one definition.

// A channel's quality of service; a channel stores it as one byte.
enum class QosType : int32_t
{
    Unreliable = 0,
    UnreliableFragmented = 1,
    UnreliableSequenced = 2,
    Reliable = 3,
    ReliableFragmented = 4,
    ReliableSequenced = 5,
    StateUpdate = 6,
    ReliableStateUpdate = 7,
    AllCostReliable = 8,
};

// What a receive call reports.
enum class TransportEventType : int32_t
{
    Data = 0,
    Connected = 1,
    Disconnected = 2,
    NoEvent = 3,
    Broadcast = 4,
};

// The output error byte of every transport call, and the reason a Disconnected event carries.
enum class TransportError : uint8_t
{
    Ok = 0,
    InvalidHost = 1,
    InvalidConnection = 2,
    InvalidChannel = 3,
    OutOfResources = 4,
    MalformedMessage = 5,
    TimedOut = 6,
    MessageTooLarge = 7,
    InvalidOperation = 8,
    ProtocolVersionMismatch = 9,
    ChannelConfigMismatch = 10,
};

// Written big-endian into connect requests and compared with the peer's.
constexpr uint32_t kTransportProtocolVersion = 0x00010001u;
// The largest message a send accepts.
constexpr int32_t kMaxTransportMessageSize = 65527;
