/*
 * Turns message kind numbers into readable names, hands a message's reader to a payload to fill
 * it, and registers both classes with the script runtime. The names come from a table built once
 * and indexed by kind.
 */
#include "Scripts/Networking/NetworkMessage.h"

#include <array>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPayloads.h"

namespace QuarnEngine::Networking
{
namespace
{
const std::array<std::string, NetworkMessageKind::kHighestKind + 1>& NetworkKindNames()
{
    // Built on the first call and shared afterwards. Slots that neither list fills stay empty,
    // which KindName relies on to spot unnamed kinds.
    static const std::array<std::string, NetworkMessageKind::kHighestKind + 1> s_Names = [] {
        std::array<std::string, NetworkMessageKind::kHighestKind + 1> names;
        // Position is the kind number, so order matters: SpawnObject at index 3 names kind 3.
        // Inserting an entry shifts every name after it.
        const char* system[] = {"Invalid",          "DestroyObject", "ClientCall",       "SpawnObject", "AssignOwner",
                                "ServerCommand",    "PlayerTransform", "ClientEvent",    "ObjectStateUpdate", "ClientListUpdate",
                                "SpawnSceneObject", "PeerList",      "SpawnPhase",       "HideObject",  "ScriptChannels"};
        const char* open[] = {"PeerConnected", "PeerDisconnected", "LinkError",  "ClientReady",   "ClientNotReady",
                              "PlayerAdd",     "PlayerRemove",     "SceneChange", "AnimState",    "AnimParams",
                              "AnimTrigger",   "LobbyReady",       "LobbyLevelLoaded", "LobbyPlayerRefused", "LobbyBackToRoom"};
        for (size_t i = 0; i < std::size(system); ++i)
            names[i] = system[i];
        // These names start at PeerConnected, so LinkError, at index 2, names PeerConnected + 2.
        // The last entry must not pass kHighestKind, or the write leaves the array.
        for (size_t i = 0; i < std::size(open); ++i)
            names[NetworkMessageKind::PeerConnected + i] = open[i];
        return names;
    }();
    return s_Names;
}
} // namespace

std::string NetworkMessageKind::KindName(int16_t kind)
{
    // A negative kind wraps to a large value, -1 to 65535, so the single upper test rejects both
    // ends.
    const uint16_t index = static_cast<uint16_t>(kind);
    if (index > kHighestKind)
        return std::string();
    const std::string& name = NetworkKindNames()[index];
    // An unnamed kind within range still gives its number, while one out of range gave an empty
    // string above.
    return name.empty() ? "UnknownKind(" + std::to_string(index) + ")" : name;
}

// The caller picks the payload type to suit the kind; the object is filled in place.
void NetworkMessage::ReadPayload(const scripting::Ref<NetworkPayload>& payload) { payload->Deserialize(reader); }
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkMessageKind, kNetworkingAssembly, kNetworkingNamespace, "NetworkMessageKind")
{
    c.Method<&QuarnEngine::Networking::NetworkMessageKind::KindName>("KindName");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkMessage, kNetworkingAssembly, kNetworkingNamespace, "NetworkMessage")
{
    using QuarnEngine::Networking::NetworkMessage;
    c.Field("kind", &NetworkMessage::kind);
    c.Field("reader", &NetworkMessage::reader);
    c.Field("channelId", &NetworkMessage::channelId);
    c.Method<&NetworkMessage::ReadPayload>("ReadPayload");
}
