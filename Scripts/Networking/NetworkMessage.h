#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkIds.h"

namespace QuarnEngine
{
class GameObject;
}

namespace QuarnEngine::Networking
{
class NetworkPayload;
class NetworkPeerConnection;

// The kinds of framed message: 1-14 the library's system messages, 32-46 its public kinds; 15-31
// are unused and nothing is above 46.
class NetworkMessageKind final : public scripting::ScriptObject
{
public:
    static constexpr int16_t DestroyObject = 1;
    static constexpr int16_t ClientCall = 2;
    static constexpr int16_t SpawnObject = 3;
    static constexpr int16_t AssignOwner = 4;
    static constexpr int16_t ServerCommand = 5;
    static constexpr int16_t PlayerTransform = 6;
    static constexpr int16_t ClientEvent = 7;
    static constexpr int16_t ObjectStateUpdate = 8;
    static constexpr int16_t ClientListUpdate = 9;
    static constexpr int16_t SpawnSceneObject = 10;
    static constexpr int16_t PeerList = 11;
    static constexpr int16_t SpawnPhase = 12;
    static constexpr int16_t HideObject = 13;
    static constexpr int16_t ScriptChannels = 14;
    static constexpr int16_t PeerConnected = 32;
    static constexpr int16_t PeerDisconnected = 33;
    static constexpr int16_t LinkError = 34;
    static constexpr int16_t ClientReady = 35;
    static constexpr int16_t ClientNotReady = 36;
    static constexpr int16_t PlayerAdd = 37;
    static constexpr int16_t PlayerRemove = 38;
    static constexpr int16_t SceneChange = 39;
    static constexpr int16_t AnimState = 40;
    static constexpr int16_t AnimParams = 41;
    static constexpr int16_t AnimTrigger = 42;
    static constexpr int16_t LobbyReady = 43;
    static constexpr int16_t LobbyLevelLoaded = 44;
    static constexpr int16_t LobbyPlayerRefused = 45;
    static constexpr int16_t LobbyBackToRoom = 46;
    static constexpr int16_t kHighestKind = 46;

    // The kind's name; "UnknownKind(N)" for an unused kind up to 46; empty above 46 and for negative
    // kinds.
    static std::string KindName(int16_t kind);
};

// The record every message handler gets; its owner reuses one record for every message it hands on.
class NetworkMessage final : public scripting::ScriptObject
{
public:
    int16_t kind = 0;
    // The connection the message came from; its owner outlives the record's use.
    NetworkPeerConnection* connection = nullptr;
    // Positioned at the start of the payload.
    scripting::Ref<NetworkDataReader> reader;
    int32_t channelId = 0;

    // The payload's Deserialize over the record's reader.
    void ReadPayload(const scripting::Ref<NetworkPayload>& payload);
};

// A registered handler of one message kind.
using MessageHandler = scripting::Delegate<void(scripting::Ref<NetworkMessage>)>;
// Makes the object of a spawn message whose asset id has a handler instead of a prefab.
using SpawnHandler = scripting::Delegate<scripting::Ref<GameObject>(Vector3, NetworkAssetId)>;
// Disposes of such an object when it is destroyed.
using UnspawnHandler = scripting::Delegate<void(scripting::Ref<GameObject>)>;
} // namespace QuarnEngine::Networking
