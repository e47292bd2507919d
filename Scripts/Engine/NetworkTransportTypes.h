#pragma once
#include <cstdint>

#include "Runtime/Networking/Transport/TransportTypes.h"

// The transport's code tables as the script side names them (QuarnEngine.Networking.QosType,
// TransportEventType, TransportError: the native enums themselves), and the relay identifiers.
namespace QuarnEngine::Networking
{
using ::QosType;
using ::TransportError;
using ::TransportEventType;

namespace Types
{
// A relay network (match).
enum class NetworkID : uint64_t
{
    Invalid = ~0ull,
};
// The registering party at the relay.
enum class SourceID : uint64_t
{
    Invalid = ~0ull,
};
// A node inside a relay network.
enum class NodeID : uint16_t
{
    Invalid = 0,
};
} // namespace Types
} // namespace QuarnEngine::Networking
