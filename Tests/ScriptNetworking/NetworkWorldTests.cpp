// The client world and the server hub on the headless player. Their message handlers take crafted
// blocks through a connection without transport (sends recorded), and the hub on one loopback host
// serves a remote client link on another in the same process, the client spawning its own copies.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "NetworkObjectScripts.h"
#include "PollUntil.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Networking/ChannelBatcher.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkObjectTable.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using NetTestGame::NetCounter;
using scripting::MakeRef;
using scripting::Ref;

// The frames the batchers sent, by kind, with their channel; forwarded to the transport when set.
struct WorldSentFrame
{
    int32_t hostId;
    int32_t connectionId;
    uint8_t channel;
    int16_t kind;
};
// Global because the batchers' send hook is a plain function pointer and can't carry a fixture
// with it. SetUp empties the list for each test.
std::vector<WorldSentFrame> g_WorldSent;
// While false, a send ends in the list and is reported as a success, so connections without a
// transport behave as if their data had gone out.
bool g_WorldForward = false;

// Stands in for the transport's send under the batchers. One call may carry several frames, which
// are split here so that tests can compare message kinds without caring how they were packed.
bool RecordWorldSend(int32_t hostId, int32_t connectionId, uint8_t channel, const Ref<scripting::Array<uint8_t>>& bytes, int32_t length,
                     uint8_t& error)
{
    // A frame is a two-byte payload size, a two-byte kind, both low byte first, and then the
    // payload. The condition asks for a whole header before reading it. For the bytes 1, 0, 50, 0,
    // 7 the size is 1, the kind is 50, and the next position is 5, which ends the walk.
    for (int32_t at = 0; at + 4 <= length;)
    {
        const int32_t size = bytes->Data()[at] | (bytes->Data()[at + 1] << 8);
        g_WorldSent.push_back({hostId, connectionId, channel, static_cast<int16_t>(bytes->Data()[at + 2] | (bytes->Data()[at + 3] << 8))});
        at += 4 + size;
    }
    // Forwarding comes after the recording, so a frame is in the list even when the transport then
    // refuses the send.
    if (g_WorldForward)
        return qnet::NetworkTransport::Send(hostId, connectionId, channel, bytes, length, error);
    // The caller reads the error byte as well as the result, so a pretended success must clear it.
    error = 0;
    return true;
}

// Kinds come back in sending order. Filtering by host matters when both ends live in this process,
// since two hosts may use the same connection id. The default of 4 is the host id that
// RecordedConnection gives.
std::vector<int16_t> SentKinds(int32_t connectionId, int32_t hostId = 4)
{
    std::vector<int16_t> kinds;
    for (const WorldSentFrame& frame : g_WorldSent)
        if (frame.connectionId == connectionId && frame.hostId == hostId)
            kinds.push_back(frame.kind);
    return kinds;
}

// Reliable becomes channel 0 and Unreliable channel 1. The poll test at the end sends on channel 1
// for this order of channels in its own config.
Ref<qnet::HostTopology> WorldTopology()
{
    Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
    config->AddChannel(qnet::QosType::Reliable);
    config->AddChannel(qnet::QosType::Unreliable);
    return MakeRef<qnet::HostTopology>(config, 4);
}

// One framed message of the payload.
Ref<qnet::NetworkBytes> Block(int16_t kind, const Ref<qnet::NetworkPayload>& payload)
{
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    // The payload must be written between BeginMessage and EndMessage, as the frame's size covers
    // what lies between them and the dispatch relies on that size to find the next frame.
    writer->BeginMessage(kind);
    payload->Serialize(writer);
    writer->EndMessage();
    return writer->ToArray();
}

// Adds to the scene fixture a recorder under the batchers and a registered prefab. A test builds a
// block, hands it to Deliver, and then looks at the outcome through ClientIdentity for objects and
// SentKinds for replies.
class NetworkWorldTest : public NetTestGame::NetworkSceneTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the prefab looked up below is an object of the scene it
        // prepares.
        NetworkSceneTest::SetUp();
        g_WorldSent.clear();
        g_WorldForward = false;
        // From here until TearDown every batcher's send goes through RecordWorldSend, real
        // connections included. This is why the remote test has to switch forwarding on.
        qnet::SetBatcherTransportSend(&RecordWorldSend);
        prefab = SceneIdentity("CounterPrefab");
        // A fatal failure in SetUp keeps the test body from running, so the tests may use prefab
        // without checking it.
        ASSERT_NE(prefab, nullptr);
        // Makes the prefab known to the client world, where a spawn message finds it by its asset
        // id.
        qnet::ClientWorld::AddSpawnablePrefab(prefab->get_gameObject());
    }
    void TearDown() override
    {
        // Connections are disposed while the recorder is still in place, so anything sent on the
        // way down ends in the list and not at a host that doesn't exist.
        for (const Ref<qnet::NetworkPeerConnection>& connection : m_Recorded)
            connection->Dispose();
        m_Recorded.clear();
        NetworkSceneTest::TearDown();
        qnet::SetBatcherTransportSend(nullptr);
        g_WorldForward = false;
    }

    // A connection without transport whose sends are recorded and flushed at once.
    Ref<qnet::NetworkPeerConnection> RecordedConnection(int32_t id)
    {
        Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
        // Host id 4 is the one SentKinds filters by when none is given, so the two values must
        // change together.
        connection->Initialize("10.0.0.2", 4, id, WorldTopology());
        connection->SetChannelMaxDelay(-1.0f);
        // Keeps the connection alive for the whole test and lets TearDown dispose of it.
        m_Recorded.push_back(connection);
        return connection;
    }
    // The client world's remote handler set, as a client link registers it.
    const qnet::MessageHandlerMap& ClientHandlers()
    {
        // The link is built once and kept in the fixture, because the returned map is a reference
        // into it and would dangle if the link were a local.
        if (m_ClientLink == nullptr)
        {
            m_ClientLink = MakeRef<qnet::NetworkClientLink>();
            m_ClientLink->RegisterSystemHandlers(false);
        }
        return m_ClientLink->Handlers().AllHandlers();
    }
    // Runs the handlers within the call, with no frame or poll in between, so a test can check the
    // effects on the next line.
    static void Deliver(const Ref<qnet::NetworkPeerConnection>& connection, const qnet::MessageHandlerMap& handlers, const Ref<qnet::NetworkBytes>& block)
    {
        connection->DispatchMessages(handlers, MakeRef<qnet::NetworkDataReader>(block), block->Length(), 0);
    }
    static Ref<qnet::NetworkBytes> SpawnBlock(uint32_t id, const char* assetText, int32_t value, QuarnEngine::Vector3 position)
    {
        Ref<qnet::SpawnPayload> spawn = MakeRef<qnet::SpawnPayload>();
        spawn->objectId = qnet::NetworkObjectId(id);
        // Each byte comes from two hex digits, so "ff" gives 255 and the text must have at least
        // 32 digits. With a null text the loop doesn't run and the id stays as it was constructed,
        // which is how a test gets a spawn without an asset.
        for (size_t i = 0; assetText != nullptr && i < 16; ++i)
            spawn->assetId.bytes[i] = static_cast<uint8_t>(std::stoi(std::string(assetText + 2 * i, 2), nullptr, 16));
        spawn->position = position;
        // The initial state is a bare 32-bit integer, the form in which the counter behaviour
        // reads its value. A change to what the counter serializes needs the same change here and
        // in SceneSpawnBlock.
        Ref<qnet::NetworkDataWriter> state = MakeRef<qnet::NetworkDataWriter>();
        state->WriteInt32(value);
        spawn->initialState = state->ToArray();
        return Block(qnet::NetworkMessageKind::SpawnObject, spawn);
    }
    // State 0 opens the spawn phase and state 1 ends it. In between, spawned objects exist but are
    // not started.
    static Ref<qnet::NetworkBytes> PhaseBlock(uint32_t state)
    {
        Ref<qnet::SpawnPhasePayload> phase = MakeRef<qnet::SpawnPhasePayload>();
        phase->state = state;
        return Block(qnet::NetworkMessageKind::SpawnPhase, phase);
    }
    // Names an object already in the scene by its scene id instead of an asset to copy, so two
    // blocks with the same scene id and different object ids mean the same game object.
    static Ref<qnet::NetworkBytes> SceneSpawnBlock(uint32_t id, uint32_t sceneId, int32_t value)
    {
        Ref<qnet::SceneSpawnPayload> spawn = MakeRef<qnet::SceneSpawnPayload>();
        spawn->objectId = qnet::NetworkObjectId(id);
        spawn->sceneId = qnet::SceneObjectId(sceneId);
        Ref<qnet::NetworkDataWriter> state = MakeRef<qnet::NetworkDataWriter>();
        state->WriteInt32(value);
        spawn->initialState = state->ToArray();
        return Block(qnet::NetworkMessageKind::SpawnSceneObject, spawn);
    }
    static Ref<qnet::NetworkBytes> DestroyBlock(uint32_t id)
    {
        Ref<qnet::DestroyPayload> destroy = MakeRef<qnet::DestroyPayload>();
        destroy->objectId = qnet::NetworkObjectId(id);
        return Block(qnet::NetworkMessageKind::DestroyObject, destroy);
    }
    // Tells the receiving client that the object is its player in the given slot. It may arrive
    // before the object's spawn.
    static Ref<qnet::NetworkBytes> OwnerBlock(uint32_t id, int16_t slot)
    {
        Ref<qnet::OwnerPayload> owner = MakeRef<qnet::OwnerPayload>();
        owner->objectId = qnet::NetworkObjectId(id);
        owner->playerSlotId = slot;
        return Block(qnet::NetworkMessageKind::AssignOwner, owner);
    }
    static Ref<qnet::NetworkIdentity> ClientIdentity(uint32_t id)
    {
        // Starts out null and the result of the lookup is ignored, so an id missing from the table
        // gives null, which the tests use to show that an object is gone.
        Ref<qnet::NetworkIdentity> identity;
        qnet::ClientWorld::Table().TryGetIdentity(qnet::NetworkObjectId(id), identity);
        return identity;
    }
    // A copy of the prefab, active, on the server side.
    Ref<QuarnEngine::GameObject> ServerCopy(int32_t value)
    {
        const Ref<QuarnEngine::GameObject> copy = scripting::RefCast<QuarnEngine::GameObject>(
            QuarnEngine::Object::Instantiate(scripting::Ref<QuarnEngine::Object>(prefab->get_gameObject())));
        copy->SetActive(true);
        // Set before the object is spawned, so the value is already part of the initial state that
        // a client receives.
        CounterOf(*copy->GetComponent<qnet::NetworkIdentity>()).value = value;
        return copy;
    }

    Ref<qnet::NetworkIdentity> prefab;

private:
    // Owns the handler map that ClientHandlers returns; empty until its first call.
    Ref<qnet::NetworkClientLink> m_ClientLink;
    std::vector<Ref<qnet::NetworkPeerConnection>> m_Recorded;
};
} // namespace

TEST_F(NetworkWorldTest, SpawnsAreRecordedDuringTheSpawnPhaseAndStartedWhenItEnds)
{
    Ref<qnet::NetworkPeerConnection> connection = RecordedConnection(1);
    const qnet::MessageHandlerMap& handlers = ClientHandlers();
    Deliver(connection, handlers, PhaseBlock(0));
    Deliver(connection, handlers, SpawnBlock(300, NetTestGame::kCounterAssetId, 42, QuarnEngine::Vector3(1, 2, 3)));
    const Ref<qnet::NetworkIdentity> copy = ClientIdentity(300);
    // The copy is registered and carries its state and position during the phase already. Only its
    // start is held back, as the zero clientStarts below shows.
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->get_gameObject(), prefab->get_gameObject());
    EXPECT_TRUE(copy->get_gameObject()->get_activeSelf());
    EXPECT_EQ(CounterOf(*copy).value, 42);
    EXPECT_EQ(copy->get_transform()->get_position().y, 2.0f);
    EXPECT_EQ(CounterOf(*copy).clientStarts, 0);
    EXPECT_FALSE(copy->IsClient());

    // Ending the phase starts what was recorded during it, once for each object.
    Deliver(connection, handlers, PhaseBlock(1));
    EXPECT_TRUE(qnet::ClientWorld::SpawnFinished());
    EXPECT_EQ(CounterOf(*copy).clientStarts, 1);
    EXPECT_TRUE(copy->IsClient());

    // A spawn for a known id moves it and applies the state; nothing new is made.
    const size_t objects = qnet::ClientWorld::Objects().size();
    Deliver(connection, handlers, SpawnBlock(300, NetTestGame::kCounterAssetId, 43, QuarnEngine::Vector3(5, 0, 0)));
    EXPECT_EQ(qnet::ClientWorld::Objects().size(), objects);
    EXPECT_EQ(CounterOf(*copy).value, 43);
    EXPECT_EQ(copy->get_transform()->get_position().x, 5.0f);
    // Still 1: a repeated spawn updates the object without running its start again.
    EXPECT_EQ(CounterOf(*copy).clientStarts, 1);

    // After the phase a new spawn starts at once; a destroy notifies and destroys the copy.
    Deliver(connection, handlers, SpawnBlock(301, NetTestGame::kCounterAssetId, 1, QuarnEngine::Vector3()));
    ASSERT_NE(ClientIdentity(301), nullptr);
    EXPECT_EQ(CounterOf(*ClientIdentity(301)).clientStarts, 1);
    // Both are taken before the destroy message, since the table has no entry for 301 afterwards.
    const Ref<QuarnEngine::GameObject> second = ClientIdentity(301)->get_gameObject();
    NetCounter& secondCounter = CounterOf(*ClientIdentity(301));
    Deliver(connection, handlers, DestroyBlock(301));
    // The counter can still be read through its reference, as the object is only marked for
    // destruction until the frame ends.
    EXPECT_EQ(secondCounter.destroys, 1);
    EXPECT_EQ(ClientIdentity(301), nullptr);
    // A destroyed object goes away at the end of a frame. After this step the engine's own
    // validity test reports false, although the script reference isn't null.
    harness->StepFrame();
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(second));
}

TEST_F(NetworkWorldTest, SpawnsOfUnknownOrEmptyAssetsAndMessagesForUnknownObjectsCreateNothing)
{
    Ref<qnet::NetworkPeerConnection> connection = RecordedConnection(1);
    const qnet::MessageHandlerMap& handlers = ClientHandlers();
    HarnessLog& log = harness->Log();
    // Expected errors are announced before the deliveries that cause them, and CheckErrors
    // compares them with the log afterwards.
    log.ExpectError("no prefab or spawn handler for asset ffffffffffffffffffffffffffffffff");
    log.ExpectError("without an asset id");
    Deliver(connection, handlers, SpawnBlock(310, "ffffffffffffffffffffffffffffffff", 1, QuarnEngine::Vector3()));
    Deliver(connection, handlers, SpawnBlock(311, nullptr, 1, QuarnEngine::Vector3()));
    EXPECT_TRUE(qnet::ClientWorld::Objects().empty());

    // State, calls and destroys of unknown objects are dropped.
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    writer->BeginMessage(qnet::NetworkMessageKind::ObjectStateUpdate);
    // The object id alone makes the payload. An unknown id is dropped on sight, so the state that
    // would follow it is never read.
    writer->WriteCompactUInt32(999);
    writer->EndMessage();
    Deliver(connection, handlers, writer->ToArray());
    Deliver(connection, handlers, DestroyBlock(999));
    EXPECT_GE(log.CountContaining("unknown object 999"), 1u);
    EXPECT_TRUE(log.CheckErrors());

    // A truncated spawn ends the block with the dispatch's error and creates nothing.
    Ref<qnet::NetworkBytes> truncated = qnet::NetworkBytes::New(6);
    // The frame is complete, with a size of 2, the kind in two bytes, and two payload bytes, which
    // makes 6. It is the payload that ends too early for a spawn, so the failure comes from the
    // handler's reading and not from the frame's header.
    const uint8_t bytes[] = {2, 0, qnet::NetworkMessageKind::SpawnObject, 0, 1, 2};
    std::copy(std::begin(bytes), std::end(bytes), truncated->Data());
    log.ExpectError("Malformed message");
    // Deliver returns normally: the dispatch turns the failed read into a log entry and no
    // exception reaches its caller.
    Deliver(connection, handlers, truncated);
    EXPECT_TRUE(qnet::ClientWorld::Objects().empty());
}

TEST_F(NetworkWorldTest, AnOwnerMessageBeforeItsSpawnIsClaimedWhenTheObjectStarts)
{
    Ref<qnet::NetworkPeerConnection> connection = RecordedConnection(2);
    const qnet::MessageHandlerMap& handlers = ClientHandlers();
    ASSERT_TRUE(qnet::ClientWorld::DeclareReady(connection));
    // A connection is declared ready once. Repeating it returns false and logs an error.
    EXPECT_FALSE(qnet::ClientWorld::DeclareReady(connection));
    harness->Log().ExpectError("already ready");
    qnet::ClientWorld::DeclareReady(connection);
    EXPECT_TRUE(harness->Log().CheckErrors());

    Deliver(connection, handlers, PhaseBlock(0));
    Deliver(connection, handlers, OwnerBlock(320, 0));
    // Object 320 doesn't exist yet, so the ownership is kept as pending instead of being lost.
    ASSERT_EQ(qnet::ClientWorld::PendingOwnerships().size(), 1u);
    Deliver(connection, handlers, SpawnBlock(320, NetTestGame::kCounterAssetId, 5, QuarnEngine::Vector3()));
    const Ref<qnet::NetworkIdentity> copy = ClientIdentity(320);
    ASSERT_NE(copy, nullptr);
    // The spawn alone doesn't claim the ownership. During the phase the object isn't started, and
    // the claim is part of its start.
    EXPECT_FALSE(copy->IsLocalPlayer());
    Deliver(connection, handlers, PhaseBlock(1));
    EXPECT_TRUE(copy->IsLocalPlayer());
    EXPECT_EQ(copy->PlayerSlotId(), 0);
    EXPECT_EQ(copy->ConnectionToServer(), connection);
    EXPECT_EQ(CounterOf(*copy).localPlayerStarts, 1);
    // A claimed entry leaves the list, so it can't be applied to the object a second time.
    EXPECT_TRUE(qnet::ClientWorld::PendingOwnerships().empty());
    ASSERT_EQ(qnet::ClientWorld::LocalPlayers().size(), 1u);
    EXPECT_EQ(qnet::ClientWorld::LocalPlayers()[0]->identity, copy);

    // A second owner message for the slot demotes the first player.
    Deliver(connection, handlers, SpawnBlock(321, NetTestGame::kCounterAssetId, 6, QuarnEngine::Vector3()));
    // The phase is over, so 321 started when it was spawned and its ownership applies at once,
    // without a pending entry. Slot 0 holds one player, which makes 320 an ordinary object again.
    Deliver(connection, handlers, OwnerBlock(321, 0));
    EXPECT_FALSE(copy->IsLocalPlayer());
    EXPECT_TRUE(ClientIdentity(321)->IsLocalPlayer());
}

TEST_F(NetworkWorldTest, ADestroyedSceneObjectIsKeptInactiveAndASceneSpawnBringsItBack)
{
    Ref<qnet::NetworkPeerConnection> connection = RecordedConnection(1);
    const qnet::MessageHandlerMap& handlers = ClientHandlers();
    // Looked up before any message so that later checks can compare identities: a scene spawn must
    // bind this very object, never a copy.
    const Ref<qnet::NetworkIdentity> sceneObject = SceneIdentity("SceneCounter");
    ASSERT_NE(sceneObject, nullptr);
    Deliver(connection, handlers, PhaseBlock(0));
    Deliver(connection, handlers, SceneSpawnBlock(330, 7, 11));
    Deliver(connection, handlers, PhaseBlock(1));
    EXPECT_EQ(ClientIdentity(330), sceneObject);
    EXPECT_TRUE(sceneObject->get_gameObject()->get_activeSelf());
    EXPECT_EQ(CounterOf(*sceneObject).value, 11);

    Deliver(connection, handlers, DestroyBlock(330));
    EXPECT_EQ(ClientIdentity(330), nullptr);
    // Gives a pending destruction the chance to take effect. The object still being valid
    // afterwards shows that it was switched off and not destroyed.
    harness->StepFrame();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(sceneObject->get_gameObject()));
    EXPECT_FALSE(sceneObject->get_gameObject()->get_activeSelf());

    // The same scene id 7 under a new object id. The client finds the inactive object again,
    // activates it and gives it the new state.
    Deliver(connection, handlers, SceneSpawnBlock(331, 7, 12));
    EXPECT_EQ(ClientIdentity(331), sceneObject);
    EXPECT_TRUE(sceneObject->get_gameObject()->get_activeSelf());
    EXPECT_EQ(CounterOf(*sceneObject).value, 12);
    // An unknown scene id is an error and nothing.
    harness->Log().ExpectError("no scene object 8");
    Deliver(connection, handlers, SceneSpawnBlock(332, 8, 1));
    EXPECT_EQ(ClientIdentity(332), nullptr);
}

TEST_F(NetworkWorldTest, SlotIdsAreCheckedOnBothSides)
{
    Ref<qnet::NetworkPeerConnection> connection = RecordedConnection(3);
    HarnessLog& log = harness->Log();
    log.ExpectError("player slot id 33 is above the maximum 32");
    log.ExpectError("player slot id -1 is negative");
    EXPECT_FALSE(qnet::ClientWorld::RequestPlayer(connection, 33));
    EXPECT_FALSE(qnet::ClientWorld::RequestPlayer(connection, -1));
    EXPECT_TRUE(log.CheckErrors());
    // A refused slot id is stopped on the client, so nothing goes out to the server.
    EXPECT_TRUE(SentKinds(3).empty());
    EXPECT_TRUE(qnet::ClientWorld::RequestPlayer(connection, 17));
    EXPECT_EQ(log.CountContaining("player slot id 17 is unusually high"), 1u);
    // The overload without a connection uses the one from the call before, as both requests turn
    // up on connection 3.
    EXPECT_TRUE(qnet::ClientWorld::RequestPlayer(32));
    // The recorder sees a frame only once its batcher sends it, so the channels are flushed before
    // the list is read.
    connection->FlushAllChannels();
    EXPECT_EQ(SentKinds(3), (std::vector<int16_t>{qnet::NetworkMessageKind::PlayerAdd, qnet::NetworkMessageKind::PlayerAdd}));

    // A null text stands for a silent case. With accepted true the text is a mere notice, with
    // accepted false it is an error.
    struct SlotCase
    {
        int16_t slot;
        bool accepted;
        const char* logged;
    };
    // The rows sit on the borders: 16 is the highest id taken silently, 17 to 32 are taken with a
    // notice, and -1 and 33 are refused.
    const SlotCase cases[] = {{-1, false, "is negative"}, {16, true, nullptr}, {17, true, "unusually high"}, {32, true, "unusually high"},
                              {33, false, "above the maximum 32"}};
    for (const SlotCase& each : cases)
    {
        // Empties the log so that the count below belongs to this row alone.
        log.Clear();
        // The notice for a high id isn't an error, so announcing it as one would make CheckErrors
        // wait for something that never comes.
        if (each.logged != nullptr && !each.accepted)
            log.ExpectError(each.logged);
        EXPECT_EQ(qnet::NetworkServerInstance::ValidateSlotId(each.slot), each.accepted) << each.slot;
        EXPECT_EQ(log.Entries().size(), each.logged != nullptr ? 1u : 0u) << each.slot;
        EXPECT_TRUE(log.CheckErrors());
    }
}

TEST_F(NetworkWorldTest, AttachingToATakenSlotFailsAndSwappingDemotesTheOldPlayer)
{
    // Gives the hub its topology without opening a host; players can be attached to a connection
    // that has no transport.
    qnet::NetworkServerHub::Configure(WorldTopology());
    Ref<qnet::NetworkPeerConnection> connection = RecordedConnection(4);
    const Ref<QuarnEngine::GameObject> first = ServerCopy(1);
    const Ref<QuarnEngine::GameObject> second = ServerCopy(2);
    // Nothing made this connection ready beforehand. Attaching does so itself, besides spawning
    // the object and giving its connection authority over it.
    ASSERT_TRUE(qnet::NetworkServerHub::AttachPlayer(connection, first, 0));
    const Ref<qnet::NetworkIdentity> firstIdentity = first->GetComponent<qnet::NetworkIdentity>();
    EXPECT_TRUE(connection->isReady);
    EXPECT_FALSE(firstIdentity->ObjectId().IsEmpty());
    EXPECT_TRUE(firstIdentity->HasAuthority());
    EXPECT_EQ(firstIdentity->ConnectionToClient(), connection);
    connection->FlushAllChannels();
    // Ready: phase 0, phase 1; then the player's spawn and its owner message.
    EXPECT_EQ(SentKinds(4), (std::vector<int16_t>{qnet::NetworkMessageKind::SpawnPhase, qnet::NetworkMessageKind::SpawnPhase,
                                                  qnet::NetworkMessageKind::AssignOwner}));

    harness->Log().ExpectError("player slot 0 already holds a player");
    EXPECT_FALSE(qnet::NetworkServerHub::AttachPlayer(connection, second, 0));
    EXPECT_TRUE(harness->Log().CheckErrors());
    // Unlike AttachPlayer, this accepts a taken slot. The earlier player loses its authority but
    // stays spawned.
    EXPECT_TRUE(qnet::NetworkServerHub::SwapPlayer(connection, second, 0));
    EXPECT_FALSE(firstIdentity->HasAuthority());
    Ref<qnet::LocalPlayerSlot> slot;
    ASSERT_TRUE(connection->TryGetPlayerSlot(0, slot));
    EXPECT_EQ(slot->gameObject, second);

    // Destroys what the connection's slots hold now, which is the second object. The first left
    // its slot in the swap, so it is still among the hub's objects.
    qnet::NetworkServerHub::DestroyConnectionPlayers(connection);
    EXPECT_FALSE(connection->TryGetPlayerSlot(0, slot));
    EXPECT_TRUE(qnet::NetworkServerHub::Objects().count(firstIdentity->ObjectId()) != 0);
}

TEST_F(NetworkWorldTest, CommandsRunOnlyOnThePlayerOfTheSendingConnectionAndOnlyWhenRegistered)
{
    qnet::NetworkServerHub::Configure(WorldTopology());
    Ref<qnet::NetworkPeerConnection> owner = RecordedConnection(5);
    Ref<qnet::NetworkPeerConnection> other = RecordedConnection(6);
    const Ref<QuarnEngine::GameObject> player = ServerCopy(10);
    ASSERT_TRUE(qnet::NetworkServerHub::AttachPlayer(owner, player, 0));
    // The reference stays valid for the whole test, as the player isn't destroyed.
    NetCounter& counter = CounterOf(*player->GetComponent<qnet::NetworkIdentity>());
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    // The handlers are those of the listening server, but the blocks still arrive through the two
    // recorded connections. The open host plays no part in their delivery.
    const qnet::MessageHandlerMap& handlers = qnet::NetworkServerHub::Instance().Handlers().AllHandlers();

    // A command is its hash, the player's slot and then the arguments. The hash is signed in the
    // script code, while the compact form takes unsigned values, so a negative one is sent as its
    // 32-bit pattern.
    const auto command = [](int32_t hash, uint32_t slot, int32_t amount) {
        Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
        writer->BeginMessage(qnet::NetworkMessageKind::ServerCommand);
        writer->WriteCompactUInt32(static_cast<uint32_t>(hash));
        writer->WriteCompactUInt32(slot);
        writer->WriteInt32(amount);
        writer->EndMessage();
        return writer->ToArray();
    };
    // The player started at 10, so adding 5 gives 15, the value that must survive the refused
    // commands below.
    Deliver(owner, handlers, command(NetCounter::kAddCommand, 0, 5));
    EXPECT_EQ(counter.value, 15);
    // Another connection's player, a slot without a player, and a hash that is no command do nothing.
    Deliver(other, handlers, command(NetCounter::kAddCommand, 0, 5));
    Deliver(owner, handlers, command(NetCounter::kAddCommand, 1, 5));
    harness->Log().ExpectError("Found no behaviour for command");
    // This hash belongs to another kind of call on the same behaviour. Knowing a valid hash isn't
    // enough; it has to be registered as a command.
    Deliver(owner, handlers, command(NetCounter::kSetCall, 0, 5));
    EXPECT_EQ(counter.value, 15);
    EXPECT_EQ(counter.lastCall, 0);
    // One from the other connection's slot 0 and one from the owner's empty slot 1. The command
    // with the wrong hash did find a player and failed later.
    EXPECT_EQ(harness->Log().CountContaining("has no player object"), 2u);
    // An unregistered kind from a client ends its block.
    harness->Log().ExpectError("Unknown message type 3");
    // SpawnObject is a message from server to client, so the server has no handler for it and the
    // dispatch gives up on the block.
    Deliver(owner, handlers, SpawnBlock(340, NetTestGame::kCounterAssetId, 1, QuarnEngine::Vector3()));
    EXPECT_TRUE(harness->Log().CheckErrors());
}

TEST_F(NetworkWorldTest, ListeningFailsCleanlyWhenTheTransportRefusesTheHost)
{
    // Another host holds the port.
    qnet::NetworkTransport::Init();
    const int32_t holder = qnet::NetworkTransport::AddHost(WorldTopology(), 0, "127.0.0.1");
    ASSERT_GE(holder, 0);
    const int32_t taken = TransportLibrary::Get()->GetHostPort(holder);
    // The wording of the bind failure depends on the platform, so such errors are allowed here but
    // not demanded.
    harness->Log().Tolerate(0, {"bind", "Bind", "cannot", "Cannot", "failed", "Failed"});
    EXPECT_FALSE(qnet::NetworkServerHub::ListenOnPort(taken, "127.0.0.1"));
    EXPECT_FALSE(qnet::NetworkServerHub::Active());
    // Relay hosting opens a local host on the given port too, so the taken port stops it in the
    // same way and leaves the server inactive.
    EXPECT_FALSE(qnet::NetworkServerHub::ListenThroughRelay("127.0.0.1", 9, qnet::Types::NetworkID::Invalid, qnet::Types::SourceID::Invalid,
                                                            qnet::Types::NodeID::Invalid, taken));
    EXPECT_FALSE(qnet::NetworkServerHub::Active());
    qnet::NetworkTransport::RemoveHost(holder);
    EXPECT_TRUE(qnet::NetworkServerHub::SpawnSceneObjects());
    // With no server active the call reports success but leaves the scene objects switched off.
    EXPECT_FALSE(SceneIdentity("SceneCounter")->get_gameObject()->get_activeSelf());
    // Without a context object a broadcast to the ready is true even when nobody is ready.
    EXPECT_TRUE(qnet::NetworkServerHub::BroadcastToReady(nullptr, 50, MakeRef<qnet::BlankPayload>()));
}

TEST_F(NetworkWorldTest, ARemoteClientIsMadeReadyGetsItsCopiesAndPlaysThroughCommandsAndState)
{
    // Has to be set before the hub sends anything, as frames would otherwise be recorded and never
    // reach the client.
    g_WorldForward = true;
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    const int32_t port = TransportLibrary::Get()->GetHostPort(qnet::NetworkServerHub::Instance().HostId());
    // The server makes a player for each request.
    qnet::NetworkServerHub::RegisterHandler(qnet::NetworkMessageKind::PlayerAdd, qnet::MessageHandler::FromFunction([this](Ref<qnet::NetworkMessage> message) {
        // The slot comes from the client's request. The value of 100 tells these players apart
        // from the served object with its 42.
        Ref<qnet::AddPlayerPayload> request = MakeRef<qnet::AddPlayerPayload>();
        message->ReadPayload(request);
        qnet::NetworkServerHub::AttachPlayer(Ref<qnet::NetworkPeerConnection>(message->connection), ServerCopy(100), request->playerSlotId);
    }));
    const Ref<QuarnEngine::GameObject> served = ServerCopy(42);
    // Spawned before any client is there, so the client learns of it within its spawn phase and
    // not from a later spawn message.
    qnet::NetworkServerHub::Spawn(served);
    const qnet::NetworkObjectId servedId = served->GetComponent<qnet::NetworkIdentity>()->ObjectId();

    Ref<qnet::NetworkClientLink> link = MakeRef<qnet::NetworkClientLink>();
    link->ConnectTo("127.0.0.1", port);
    // Stepping the frame moves both the hub and the link, so a condition can only come true if
    // each attempt steps one. The arguments are callables, checked after the step.
    const auto pump = [this](const auto& condition) {
        return PollUntil(
            [&] {
                harness->StepFrame();
                return condition();
            },
            std::chrono::milliseconds(5));
    };
    // The two ends learn of the connection at different moments, so both are awaited before either
    // is used.
    ASSERT_TRUE(pump([&] { return link->IsConnected() && !qnet::NetworkServerHub::RemoteConnections().empty(); }));
    ASSERT_TRUE(qnet::ClientWorld::DeclareReady(link->Connection()));
    ASSERT_TRUE(pump([&] { return qnet::ClientWorld::SpawnFinished() && ClientIdentity(servedId.value) != nullptr; }));
    Ref<qnet::NetworkPeerConnection> serverSide;
    // The list is indexed with gaps, so empty entries have to be passed over.
    for (const Ref<qnet::NetworkPeerConnection>& each : qnet::NetworkServerHub::RemoteConnections())
        if (each != nullptr)
            serverSide = each;
    ASSERT_NE(serverSide, nullptr);
    // The peer list goes out on connecting and the rest once the client is ready: phase 0, the
    // served object, phase 1. The server's host id keeps the client's own frames out, as they pass
    // through the same recorder.
    EXPECT_EQ(SentKinds(serverSide->connectionId, serverSide->hostId), (std::vector<int16_t>{qnet::NetworkMessageKind::PeerList, qnet::NetworkMessageKind::SpawnPhase,
                                                                         qnet::NetworkMessageKind::SpawnObject, qnet::NetworkMessageKind::SpawnPhase}));
    // The peer list names the client itself.
    ASSERT_NE(link->Peers(), nullptr);
    ASSERT_EQ(link->Peers()->Length(), 1);
    EXPECT_TRUE((*link->Peers())[0]->isYou);
    EXPECT_FALSE((*link->Peers())[0]->isHost);
    EXPECT_EQ((*link->Peers())[0]->connectionId, serverSide->connectionId);
    const Ref<qnet::NetworkIdentity> copy = ClientIdentity(servedId.value);
    // Client and server share this process but not their objects, so what the server changes
    // reaches the copy only as a message.
    EXPECT_NE(copy->get_gameObject(), served);
    EXPECT_EQ(CounterOf(*copy).value, 42);
    EXPECT_EQ(CounterOf(*copy).clientStarts, 1);

    // The server's state reaches the copy.
    CounterOf(*served->GetComponent<qnet::NetworkIdentity>()).Change(77);
    ASSERT_TRUE(pump([&] { return CounterOf(*copy).value == 77; }));

    // A requested player becomes the local player, and its commands reach the server's object.
    ASSERT_TRUE(qnet::ClientWorld::RequestPlayer(0));
    // A slot may be listed before its object is known, so the wait covers the identity as well.
    ASSERT_TRUE(pump([&] { return qnet::ClientWorld::LocalPlayers().size() == 1 && qnet::ClientWorld::LocalPlayers()[0]->identity != nullptr; }));
    const Ref<qnet::NetworkIdentity> player = qnet::ClientWorld::LocalPlayers()[0]->identity;
    EXPECT_TRUE(player->IsLocalPlayer());
    EXPECT_EQ(CounterOf(*player).value, 100);
    EXPECT_EQ(CounterOf(*player).localPlayerStarts, 1);
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    writer->BeginMessage(qnet::NetworkMessageKind::ServerCommand);
    writer->WriteCompactUInt32(static_cast<uint32_t>(NetCounter::kAddCommand));
    writer->WriteCompactUInt32(0);
    writer->WriteInt32(5);
    CounterOf(*player).SendCommand(writer, 0, "CmdAdd");
    // The full round trip: the command raises the server's object from 100 to 105, and the state
    // update brings that value back to the client's player.
    ASSERT_TRUE(pump([&] { return CounterOf(*player).value == 105; }));

    // Destroying on the server removes the client's copy.
    const Ref<QuarnEngine::GameObject> copyObject = copy->get_gameObject();
    qnet::NetworkServerHub::Destroy(served);
    // Holding the game object itself lets the wait see its destruction after the identity has left
    // the client's table.
    ASSERT_TRUE(pump([&] { return !QuarnEngine::Object::OperatorBool(copyObject); }));
    EXPECT_EQ(ClientIdentity(servedId.value), nullptr);
}

TEST_F(NetworkWorldTest, AServerPollHandlesAtMostFiveHundredEventsAndFlushesAfterThem)
{
    Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
    config->AddChannel(qnet::QosType::Reliable);
    config->AddChannel(qnet::QosType::Unreliable);
    // The queue on the sending side and the message pool below must both have room for the 600
    // messages that wait here at once. The default queue holds 128.
    config->MaxSentMessageQueueSize = 1024;
    Ref<qnet::HostTopology> topology = MakeRef<qnet::HostTopology>(config, 4);
    topology->ReceivedMessagePoolSize = 1024;
    qnet::NetworkServerHub::Configure(topology);
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    qnet::NetworkServerInstance& server = qnet::NetworkServerHub::Instance();
    int received = 0;
    int connected = 0;
    // Both handlers only count, which leaves the number of dispatched events as the one thing
    // measured.
    qnet::NetworkServerHub::RegisterHandler(50, qnet::MessageHandler::FromFunction([&received](Ref<qnet::NetworkMessage>) { ++received; }));
    qnet::NetworkServerHub::RegisterHandler(qnet::NetworkMessageKind::PeerConnected,
                                            qnet::MessageHandler::FromFunction([&connected](Ref<qnet::NetworkMessage>) { ++connected; }));
    // A bare host without a client link, so no message other than those sent below reaches the
    // server's counter.
    const int32_t client = qnet::NetworkTransport::AddHost(topology, 0, "127.0.0.1");
    uint8_t error = 0;
    const int32_t connection =
        qnet::NetworkTransport::Connect(client, "127.0.0.1", TransportLibrary::Get()->GetHostPort(server.HostId()), 0, error);
    Ref<qnet::NetworkTransport::Bytes> scratch = qnet::NetworkTransport::Bytes::New(2048);
    bool clientConnected = false;
    // No frame is stepped in this test, so both ends are polled by hand until each has seen the
    // connection.
    PollUntil(
        [&] {
            server.PollTransport();
            int32_t id = 0, channel = 0, size = 0;
            uint8_t eventError = 0;
            if (qnet::NetworkTransport::ReceiveFromHost(client, id, channel, scratch, scratch->Length(), size, eventError) ==
                qnet::TransportEventType::Connected)
                clientConnected = true;
            return clientConnected && connected == 1;
        },
        std::chrono::milliseconds(10));
    ASSERT_EQ(connected, 1);

    // 600 one-frame packets on the unreliable channel wait as 600 data events.
    const uint8_t frame[] = {1, 0, 50, 0, 7};
    // The five bytes are one whole frame: size 1, kind 50 and a single payload byte.
    Ref<qnet::NetworkTransport::Bytes> bytes = qnet::NetworkTransport::Bytes::New(5);
    std::copy(std::begin(frame), std::end(frame), bytes->Data());
    int sent = 0;
    // Sending directly on the transport skips the batchers, which could pack several frames into
    // one event. A refused send waits a millisecond and tries again, and the cap on attempts keeps
    // a dead connection from looping forever.
    for (int attempt = 0; sent < 600 && attempt < 100000; ++attempt)
    {
        if (qnet::NetworkTransport::Send(client, connection, 1, bytes, 5, error))
            ++sent;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(sent, 600);
    TransportHost* host = TransportLibrary::Get()->FindHost(server.HostId());
    // Looks at the queue's length without taking anything from it. The server isn't polled
    // meanwhile, so the events pile up until they are all there.
    ASSERT_TRUE(PollUntil([&] { return host->QueuedEventCount() >= 600; }, std::chrono::milliseconds(10))) << host->QueuedEventCount();
    const int32_t updates = server.UpdateCount();
    // One poll takes 500 of the 600 events and leaves the rest queued, and it still does its
    // update once, although the limit cut it short.
    server.PollTransport();
    EXPECT_EQ(received, 500);
    EXPECT_EQ(server.UpdateCount(), updates + 1);
    // The second poll picks up the remaining 100, so the limit delays events but doesn't drop
    // them.
    server.PollTransport();
    EXPECT_EQ(received, 600);
    qnet::NetworkTransport::RemoveHost(client);
}
