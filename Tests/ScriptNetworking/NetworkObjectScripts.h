#pragma once
// Networked script classes of the object tests, in "NetTestGame.dll": a counter whose state is one
// int32 behind a one-bit dirty mask, on a channel of its own choosing, and a class derived from it.
#include <cstdint>
#include <string>

#include "Scripts/Networking/NetworkBehaviour.h"

class DataFolderWriter;
class SceneWriter;

namespace NetTestGame
{
class NetCounter : public QuarnEngine::Networking::NetworkBehaviour
{
public:
    // Command "CmdAdd": an int32 added to the value. Remote call "RpcSet": an int32 stored in
    // lastCall. List update "ListTouch" counts in listUpdates. Event "EventPing" counts in events.
    static constexpr int32_t kAddCommand = 0x51001;
    static constexpr int32_t kSetCall = 0x51002;
    static constexpr int32_t kTouchList = 0x51003;
    static constexpr int32_t kPingEvent = 0x51004;
    // Registered once per process (the first registration of a hash wins).
    static void RegisterHandlers();

    bool WriteState(const scripting::Ref<QuarnEngine::Networking::NetworkDataWriter>& writer, bool initial) override;
    void ReadState(const scripting::Ref<QuarnEngine::Networking::NetworkDataReader>& reader, bool initial) override;
    int32_t SyncChannel() override { return channel; }
    float SyncInterval() override { return interval; }
    void HandleServerStart() override { ++serverStarts; }
    void HandleClientStart() override { ++clientStarts; }
    void HandleLocalPlayerStart() override { ++localPlayerStarts; }
    void HandleNetworkDestroy() override { ++destroys; }

    // Sets the value and marks it dirty.
    void Change(int32_t newValue);

    int32_t value = 0;
    int32_t channel = 0;
    float interval = 0.0f;
    int32_t serverStarts = 0;
    int32_t clientStarts = 0;
    int32_t localPlayerStarts = 0;
    int32_t destroys = 0;
    int32_t lastCall = 0;
    int32_t listUpdates = 0;
    int32_t events = 0;
    // Non-initial writes, whether or not they carried the value.
    int32_t writes = 0;
};

class NetCounterChild final : public NetCounter
{
};

// Every operation the base's own.
class NetPlain final : public QuarnEngine::Networking::NetworkBehaviour
{
};

// A networked reference the synchronised-field tests assign.
class NetLabel final : public scripting::ScriptObject
{
public:
    explicit NetLabel(std::string inText) : text(std::move(inText)) {}
    bool EqualsObject(const scripting::Value& other) const;
    std::string ToString() const { return text; }
    std::string text;
};

// 32 hex digits: the counter prefab's asset id.
inline constexpr const char* kCounterAssetId = "000102030405060708090a0b0c0d0e0f";
// In the scene: an inactive prefab "CounterPrefab" (identity with the asset id, a NetCounter), and
// an inactive scene object "SceneCounter" with scene id 7 and a NetCounter.
void WriteNetworkScene(DataFolderWriter& data);
} // namespace NetTestGame

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Tests/Harness/SceneHarness.h"

namespace NetTestGame
{
// The headless player on the network scene, with the library's state back at its start around each
// test: no server, no client links, an empty client world and no prefabs; the log level 2.
class NetworkSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An identity of the scene (inactive ones included) by its object's name; null when none.
    static scripting::Ref<QuarnEngine::Networking::NetworkIdentity> SceneIdentity(const std::string& name);
    // A new active object with an identity and the counters.
    scripting::Ref<QuarnEngine::Networking::NetworkIdentity> MakeNetworked(const std::string& name, int counters);
    static NetCounter& CounterOf(QuarnEngine::Networking::NetworkIdentity& identity, size_t index = 0);

    std::unique_ptr<SceneHarness> harness;
};
} // namespace NetTestGame
