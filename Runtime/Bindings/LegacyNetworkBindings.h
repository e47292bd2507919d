#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HostData;

namespace scripting
{
class ScriptObject;
}

// Signatures of the native implementations behind the legacy multiplayer script classes
// (QuarnEngine.NetworkPlayer, NetworkViewID, NetworkView, Network and MasterServer; the bit stream's
// are in NetworkingBindings.h). Players cross as their index; a view ID crosses by address as three
// 32-bit values (level prefix, number, kind); strings cross as UTF-8 and come back as new strings.
namespace legacy_network_bindings
{
using Wrapper = scripting::ScriptObject*;

using GetStringOf = std::string (*)(int32_t index);
using GetIntOf = int32_t (*)(int32_t index);
using GetString = std::string (*)();
using GetInt = int32_t (*)();
using SetInt = void (*)(int32_t value);
using GetBool = bool (*)();
using SetBool = void (*)(bool value);
using GetFloat = float (*)();
using SetFloat = void (*)(float value);
using SetString = void (*)(const char* text);
using Action = void (*)();

using ViewIDOut = void (*)(void* viewID);
using ViewIDQuery = bool (*)(const void* viewID);
using ViewIDOwner = void (*)(const void* viewID, int32_t* player);
using ViewIDText = std::string (*)(const void* viewID);
using ViewIDCompare = bool (*)(const void* a, const void* b);
using ViewGetViewID = void (*)(Wrapper self, void* viewID);

using NetworkInitializeServer = int32_t (*)(int32_t connections, int32_t listenPort, bool useNat);
using NetworkConnect = int32_t (*)(const char* ip, int32_t remotePort, int32_t localPort, const char* password);
using NetworkCloseConnection = void (*)(int32_t player, bool sendNotification);
using NetworkInstantiate = Wrapper (*)(Wrapper prefab, const void* position, const void* rotation, int32_t group);
using NetworkDestroy = void (*)(const void* viewID);
using NetworkRemoveRPCs = void (*)(int32_t player, const void* viewID, uint32_t groupMask);
using NetworkGetTime = void (*)(double* seconds);

// The connected players' indices in the manager's order; the received host list.
using NetworkGetConnections = std::vector<int32_t> (*)();
using MasterServerPollHostList = std::vector<HostData> (*)();

using MasterServerTakeTexts = void (*)(const char* gameType, const char* gameName, const char* comment);
} // namespace legacy_network_bindings
