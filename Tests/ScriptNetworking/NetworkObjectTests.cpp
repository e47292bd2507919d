// Networked behaviours, identities and the object table on the headless player: the invoker
// registry, dirty bits and their send timing, synchronised fields, the per-frame state flush to an
// observing connection whose sends are recorded, and the library's per-frame entry from a real frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetworkObjectScripts.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Networking/ChannelBatcher.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkObjectTable.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using NetTestGame::NetCounter;
using scripting::MakeRef;
using scripting::Ref;

// Shared by the whole file and moved by hand, so no test depends on real time. SetUp puts it back
// to 10, which keeps a value left by one test out of the next.
float g_ObjectNow = 0.0f;
float ObjectTestClock() { return g_ObjectNow; }

// What the batchers handed to the transport: channel and bytes of each packet.
struct ObjectSentPacket
{
    uint8_t channel;
    std::vector<uint8_t> bytes;
};
// Filled in sending order and emptied by SetUp. Tests empty it again just before the step they
// check, so that index 0 is that step's first packet and not a leftover spawn message.
std::vector<ObjectSentPacket> g_ObjectSent;

// Takes the transport's place behind the batchers. It reports error 0 and returns true, so a
// batcher sees each send as a success and has no failure to handle.
bool RecordObjectSend(int32_t, int32_t, uint8_t channel, const Ref<scripting::Array<uint8_t>>& bytes, int32_t length, uint8_t& error)
{
    error = 0;
    // The bytes are copied because the record has to outlive the call. Only the first `length`
    // bytes are taken, so the recorded size is the packet's and not the array's, which the size
    // check in the flush test relies on.
    g_ObjectSent.push_back({channel, std::vector<uint8_t>(bytes->Data(), bytes->Data() + length)});
    return true;
}

class NetworkObjectTest : public NetTestGame::NetworkSceneTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so the clock and the recorder
        // are installed on top of a scene that is already set up.
        NetworkSceneTest::SetUp();
        g_ObjectNow = 10.0f;
        g_ObjectSent.clear();
        qnet::SetNetworkClockSource(&ObjectTestClock);
        qnet::SetBatcherTransportSend(&RecordObjectSend);
    }
    void TearDown() override
    {
        // The recorder is removed before the base teardown, so nothing sent while the scene is
        // taken down is added to the record.
        qnet::SetBatcherTransportSend(nullptr);
        NetworkSceneTest::TearDown();
    }
    // A server-side connection without transport: two channels, sends recorded, flushed at once.
    static Ref<qnet::NetworkPeerConnection> RecordedConnection(int32_t id)
    {
        Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
        config->AddChannel(qnet::QosType::Reliable);
        config->AddChannel(qnet::QosType::Unreliable);
        // The hub gets the same two channels as the connection, numbered 0 and 1 in the order they
        // were added. The state flush checks a behaviour's channel against the hub's, so channel 2
        // is the first one that is never flushed.
        qnet::NetworkServerHub::Configure(MakeRef<qnet::HostTopology>(config, 4));
        Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
        connection->Initialize("10.0.0.1", 3, id, MakeRef<qnet::HostTopology>(config, 4));
        connection->SetChannelMaxDelay(-1.0f);
        // A ready observer is sent the spawn message as soon as it is added. Tests that look at
        // later messages therefore flush and empty the record first.
        connection->isReady = true;
        return connection;
    }
};

// For handlers whose payload does not matter to the test: a reader over a fresh four-byte buffer,
// new for each call, so no read position carries over.
Ref<qnet::NetworkDataReader> EmptyReader() { return MakeRef<qnet::NetworkDataReader>(qnet::NetworkBytes::New(4)); }
} // namespace

// Three behaviours share one object: the class that registered the handlers, a class derived from
// it and an unrelated one. Each kind of call is tried against them to show which classes it
// accepts.
TEST_F(NetworkObjectTest, TheRegistryKeepsTheFirstRegistrationAndChecksKindAndClass)
{
    const Ref<qnet::NetworkIdentity> identity = MakeNetworked("Registry", 0);
    const Ref<NetCounter> counter = identity->get_gameObject()->AddComponent<NetCounter>();
    const Ref<NetTestGame::NetCounterChild> child = identity->get_gameObject()->AddComponent<NetTestGame::NetCounterChild>();
    const Ref<NetTestGame::NetPlain> plain = identity->get_gameObject()->AddComponent<NetTestGame::NetPlain>();

    // A remote call under the command's hash changes nothing.
    qnet::NetworkBehaviour::RegisterRemoteCallHandler(scripting::ClassOf<NetCounter>(), NetCounter::kAddCommand, nullptr, "RpcShadow");
    // The three lookups differ in what they strip: the handler name carries the kind as a prefix,
    // the command name loses its "Cmd", and the remote call name is the method name unchanged.
    EXPECT_EQ(qnet::NetworkBehaviour::HandlerName(NetCounter::kAddCommand), "Command:CmdAdd");
    EXPECT_EQ(qnet::NetworkBehaviour::CommandName(NetCounter::kAddCommand), "Add");
    EXPECT_EQ(qnet::NetworkBehaviour::RemoteCallName(NetCounter::kAddCommand), "CmdAdd");
    // A hash nobody registered comes back as its decimal text, so a log line can still show it.
    EXPECT_EQ(qnet::NetworkBehaviour::HandlerName(12345), "12345");
    bool found = false;
    EXPECT_EQ(qnet::NetworkBehaviour::InvokerDescription(NetCounter::kSetCall, found), "RemoteCall:NetTestGame.NetCounter:RpcSet");
    EXPECT_TRUE(found);
    // `found` is still true from the call before, so this also checks that a miss writes false
    // instead of leaving the variable alone.
    qnet::NetworkBehaviour::InvokerDescription(12345, found);
    EXPECT_FALSE(found);

    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    writer->WriteInt32(5);
    // The hash is known but belongs to a command, so asking for it as a remote call is refused.
    // Each attempt makes its own reader from the writer and so starts again at the 5.
    EXPECT_FALSE(counter->InvokeRemoteCall(NetCounter::kAddCommand, MakeRef<qnet::NetworkDataReader>(writer)));
    EXPECT_TRUE(counter->InvokeCommand(NetCounter::kAddCommand, MakeRef<qnet::NetworkDataReader>(writer)));
    EXPECT_EQ(counter->value, 5);
    // A derived class takes commands and remote calls, but not list updates.
    EXPECT_TRUE(child->InvokeCommand(NetCounter::kAddCommand, MakeRef<qnet::NetworkDataReader>(writer)));
    // The derived behaviour has its own value, which goes from 0 to 5 and leaves the counter's
    // value alone.
    EXPECT_EQ(child->value, 5);
    EXPECT_FALSE(child->InvokeListUpdate(NetCounter::kTouchList, EmptyReader()));
    EXPECT_TRUE(counter->InvokeListUpdate(NetCounter::kTouchList, EmptyReader()));
    // Another class takes no command; an event reaches any class.
    EXPECT_FALSE(plain->InvokeCommand(NetCounter::kAddCommand, MakeRef<qnet::NetworkDataReader>(writer)));
    EXPECT_TRUE(child->InvokeEvent(NetCounter::kPingEvent, EmptyReader()));
    // Events skip the class check but still need a registered hash.
    EXPECT_FALSE(counter->InvokeEvent(12345, EmptyReader()));
    EXPECT_EQ(child->events, 1);
}

TEST_F(NetworkObjectTest, DirtyChannelWaitsForTheSendIntervalAndTheDefaultsWriteAnEmptyMask)
{
    const Ref<qnet::NetworkIdentity> identity = MakeNetworked("Timing", 1);
    NetCounter& counter = CounterOf(*identity);
    counter.interval = 0.1f;
    // Channel 1 differs both from the default channel 0 and from -1, the answer for "nothing to
    // send", so the result below cannot be mistaken for either.
    counter.channel = 1;
    // Clearing the bits also restarts the send interval. With 0.1 seconds from 4.95 the next send
    // is due at 5.05: at 5.0 and 5.04 it is too early, at 5.06 it is due.
    g_ObjectNow = 4.95f;
    counter.ClearDirtyBits();
    g_ObjectNow = 5.0f;
    // Setting bits does not restart the interval. If it did, 5.06 would be only 0.06 seconds in
    // and the channel would still be -1.
    counter.SetDirtyBits(4);
    EXPECT_EQ(counter.DirtyChannel(), -1);
    g_ObjectNow = 5.04f;
    EXPECT_EQ(counter.DirtyChannel(), -1);
    g_ObjectNow = 5.06f;
    EXPECT_EQ(counter.DirtyChannel(), 1);
    counter.ClearDirtyBits();
    EXPECT_EQ(counter.DirtyBits(), 0u);
    EXPECT_EQ(counter.DirtyChannel(), -1);

    const Ref<NetTestGame::NetPlain> plain = identity->get_gameObject()->AddComponent<NetTestGame::NetPlain>();
    Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    // A behaviour without synchronised fields writes nothing at all for the initial state, but a
    // single zero byte as its mask for an update. Both return false, as no field was written.
    EXPECT_FALSE(plain->WriteState(writer, true));
    EXPECT_EQ(writer->FullPosition(), 0u);
    EXPECT_FALSE(plain->WriteState(writer, false));
    ASSERT_EQ(writer->FullPosition(), 1u);
    EXPECT_EQ(writer->Data()[0], 0);
    Ref<qnet::NetworkDataReader> reader = MakeRef<qnet::NetworkDataReader>(writer);
    // The reader has to consume exactly the byte the writer produced. Behaviours of one identity
    // share a message, so a byte too many or too few would shift the parts that follow.
    plain->ReadState(reader, false);
    EXPECT_EQ(reader->Position(), 1u);
    EXPECT_EQ(plain->SyncChannel(), 0);
    EXPECT_FLOAT_EQ(plain->SyncInterval(), 0.1f);
}

TEST_F(NetworkObjectTest, AssignSyncedValueChangesOnlyADifferentValueAndLogsAtTheTraceLevel)
{
    const Ref<qnet::NetworkIdentity> identity = MakeNetworked("Synced", 1);
    NetCounter& counter = CounterOf(*identity);
    Ref<NetTestGame::NetLabel> field = MakeRef<NetTestGame::NetLabel>("red");
    // Two bits are set beforehand to show that an assignment adds its bit to the mask: 0x3 with
    // 0x10 gives 0x13, and later 0x20 gives 0x33.
    counter.SetDirtyBits(0x3);
    HarnessLog& log = harness->Log();
    log.Clear();

    // The two labels are separate objects with the same text. The comparison goes by value, so
    // this counts as no change: false is returned and bit 0x10 stays clear.
    EXPECT_FALSE(counter.AssignSyncedValue(MakeRef<NetTestGame::NetLabel>("red"), field, 0x10u));
    EXPECT_EQ(counter.DirtyBits(), 0x3u);
    EXPECT_TRUE(log.Entries().empty());

    // Level 1 is just above the trace level, so the change is made without a log line. At level 0
    // the line names both the old value and the new one.
    qnet::NetworkLogLevel::SetLevel(1);
    EXPECT_TRUE(counter.AssignSyncedValue(MakeRef<NetTestGame::NetLabel>("blue"), field, 0x10u));
    EXPECT_EQ(counter.DirtyBits(), 0x13u);
    EXPECT_EQ(field->text, "blue");
    EXPECT_TRUE(log.Entries().empty());

    qnet::NetworkLogLevel::SetLevel(0);
    EXPECT_TRUE(counter.AssignSyncedValue(MakeRef<NetTestGame::NetLabel>("green"), field, 0x20u));
    EXPECT_TRUE(log.CountContaining("blue") != 0) << log.Printed();
    EXPECT_TRUE(log.CountContaining("green") != 0) << log.Printed();
    // The level is static and would outlast this test; left at 0, later assignments would go on
    // logging.
    qnet::NetworkLogLevel::SetLevel(2);

    const Ref<NetTestGame::NetLabel> before = field;
    // A null new value throws before anything is stored, so the field keeps the same object and
    // 0x40 is missing from the mask.
    EXPECT_THROW(counter.AssignSyncedValue(Ref<NetTestGame::NetLabel>(), field, 0x40u), System::NullReferenceException);
    EXPECT_EQ(field, before);
    EXPECT_EQ(counter.DirtyBits(), 0x33u);
}

TEST_F(NetworkObjectTest, SetSyncedObjectTracksTheObjectIdAndWarnsForAnObjectNotSpawned)
{
    const Ref<qnet::NetworkIdentity> holder = MakeNetworked("Holder", 1);
    const Ref<qnet::NetworkIdentity> target = MakeNetworked("Target", 0);
    NetCounter& counter = CounterOf(*holder);
    Ref<QuarnEngine::GameObject> objectField;
    // Starts at 99 to show that this id is not what the new object is compared with. Against 99
    // the unspawned target's id 0 would count as a change and set the dirty bit.
    qnet::NetworkObjectId idField(99);
    HarnessLog& log = harness->Log();
    log.Clear();

    counter.SetSyncedObject(target->get_gameObject(), objectField, 2, idField);
    // Not spawned: id 0, which equals the empty field's, so nothing is taken.
    EXPECT_TRUE(log.CountContaining("has not been spawned") != 0) << log.Printed();
    EXPECT_EQ(counter.DirtyBits(), 0u);

    // Gives the target an id without a real spawn. Now 41 differs from the empty field's 0, so
    // object, id and dirty bit are all taken.
    target->SetObjectId(qnet::NetworkObjectId(41));
    counter.SetSyncedObject(target->get_gameObject(), objectField, 2, idField);
    EXPECT_EQ(counter.DirtyBits(), 2u);
    EXPECT_EQ(idField.value, 41u);
    EXPECT_EQ(objectField, target->get_gameObject());
    counter.ClearDirtyBits();
    // The same object again compares 41 with 41, so the bit just cleared stays clear and nothing
    // would be sent.
    counter.SetSyncedObject(target->get_gameObject(), objectField, 2, idField);
    EXPECT_EQ(counter.DirtyBits(), 0u);
}

TEST_F(NetworkObjectTest, TheObjectTableRecordsSidesKeepsEmptyEntriesAndDestroysOrDeactivates)
{
    Ref<qnet::NetworkObjectTable> table = MakeRef<qnet::NetworkObjectTable>();
    const Ref<qnet::NetworkIdentity> first = MakeNetworked("First", 0);
    table->RecordObject(qnet::NetworkObjectId(5), first->get_gameObject(), true, false);
    // The same id and object are recorded again with the two side flags swapped. Flags are only
    // added, so a host's object ends up marked for both sides.
    table->RecordObject(qnet::NetworkObjectId(5), first->get_gameObject(), false, true);
    EXPECT_TRUE(first->IsClient());
    EXPECT_TRUE(first->IsServerFlag());

    table->RecordObject(qnet::NetworkObjectId(6), nullptr, true, true);
    Ref<qnet::NetworkIdentity> found;
    // A null object still takes up an entry. Callers have to treat "id is in the table" and "id
    // has an object" as two questions, because the lookups fail while the count is 1.
    EXPECT_FALSE(table->TryGetIdentity(qnet::NetworkObjectId(6), found));
    EXPECT_EQ(table->FindGameObject(qnet::NetworkObjectId(6)), nullptr);
    EXPECT_EQ(table->Objects().count(qnet::NetworkObjectId(6)), 1u);
    EXPECT_TRUE(table->ForgetObject(qnet::NetworkObjectId(6)));
    EXPECT_FALSE(table->ForgetObject(qnet::NetworkObjectId(6)));

    // The all-zero asset id is never a prefab's.
    const Ref<qnet::NetworkIdentity> blank = MakeNetworked("Blank", 0);
    qnet::NetworkObjectTable::AddPrefab(blank->get_gameObject());
    Ref<QuarnEngine::GameObject> prefab;
    EXPECT_FALSE(qnet::NetworkObjectTable::TryGetPrefab(qnet::NetworkAssetId(), prefab));
    const Ref<qnet::NetworkIdentity> stored = SceneIdentity("CounterPrefab");
    ASSERT_NE(stored, nullptr);
    qnet::NetworkObjectTable::AddPrefab(stored->get_gameObject());
    EXPECT_TRUE(qnet::NetworkObjectTable::TryGetPrefab(stored->AssetId(), prefab));
    EXPECT_EQ(stored->AssetId().ToString(), NetTestGame::kCounterAssetId);

    const Ref<qnet::NetworkIdentity> sceneObject = SceneIdentity("SceneCounter");
    ASSERT_NE(sceneObject, nullptr);
    EXPECT_EQ(sceneObject->SceneId().Value(), 7u);
    // Made active first, so that the inactive state checked below can only come from the table.
    sceneObject->get_gameObject()->SetActive(true);
    table->RecordObject(qnet::NetworkObjectId(8), sceneObject->get_gameObject(), true, false);
    // Kept because the table lets go of its entries. The reference remains usable after the
    // destruction, and the engine's bool test then reports the object as gone.
    const Ref<QuarnEngine::GameObject> firstObject = first->get_gameObject();
    table->DestroyAllObjects();
    // Destroy takes effect during a frame, so the checks wait for one. The object made at run time
    // is then gone, while the scene's own object is kept and only deactivated.
    harness->StepFrame();
    EXPECT_TRUE(table->Objects().empty());
    EXPECT_FALSE(sceneObject->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(sceneObject->get_gameObject()));
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(firstObject));
}

TEST_F(NetworkObjectTest, FlushSendsOneStateMessagePerDueChannelWithEveryBehavioursPart)
{
    Ref<qnet::NetworkPeerConnection> connection = RecordedConnection(1);
    const Ref<qnet::NetworkIdentity> identity = MakeNetworked("Flushed", 2);
    NetCounter& first = CounterOf(*identity, 0);
    NetCounter& second = CounterOf(*identity, 1);
    second.channel = 1;
    identity->StartOnServer();
    ASSERT_FALSE(identity->ObjectId().IsEmpty());
    EXPECT_EQ(first.serverStarts, 1);
    identity->AddObserver(connection);
    // Pushes out the spawn message caused by adding the observer, so the record holds only the
    // update that follows.
    connection->FlushAllChannels();
    g_ObjectSent.clear();

    second.Change(300);
    // Flushing takes two steps: this one writes the dirty state into the connection's channel
    // buffers, and FlushAllChannels hands those buffers to the transport.
    identity->FlushDirtyState();
    connection->FlushAllChannels();
    ASSERT_EQ(g_ObjectSent.size(), 1u);
    EXPECT_EQ(g_ObjectSent[0].channel, 1);
    const std::vector<uint8_t>& bytes = g_ObjectSent[0].bytes;
    // Length, kind 8, the object id, the first's empty mask, the second's mask and value.
    ASSERT_EQ(bytes.size(), 4u + 1u + 1u + 1u + 4u);
    // The length counts what follows the four header bytes: id 1, two masks of 1 each and a value
    // of 4, so 7. Length and kind take two bytes each, which puts the kind at offset 2 and makes
    // 11 bytes in all.
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[2], qnet::NetworkMessageKind::ObjectStateUpdate);
    EXPECT_EQ(bytes[4], identity->ObjectId().value);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(bytes[6], 1);
    int32_t value = 0;
    // Copied with memcpy because offset 7 need not be aligned for an int32_t.
    std::memcpy(&value, &bytes[7], 4);
    EXPECT_EQ(value, 300);
    EXPECT_EQ(second.DirtyBits(), 0u);
    EXPECT_EQ(first.writes, 1);

    // A channel the hub does not have is never flushed.
    g_ObjectSent.clear();
    first.channel = 2;
    first.Change(1);
    identity->FlushDirtyState();
    connection->FlushAllChannels();
    EXPECT_TRUE(g_ObjectSent.empty());
    // The bit stays set, so the change is still pending and not silently lost.
    EXPECT_EQ(first.DirtyBits(), 1u);
    identity->ClearObservers();
}

TEST_F(NetworkObjectTest, ObserversAreAddedOnceAndRebuildingWithTheSameSetKeepsTheList)
{
    Ref<qnet::NetworkPeerConnection> connection = RecordedConnection(1);
    const Ref<qnet::NetworkIdentity> identity = MakeNetworked("Observed", 1);
    // No list exists before the server start. That differs from the empty list left once the last
    // observer is removed, so callers have to check for null as well.
    EXPECT_EQ(identity->Observers(), nullptr);
    identity->StartOnServer();
    identity->AddObserver(connection);
    // Adding the same connection twice leaves one entry on either side, in the identity's
    // observers and in the connection's visible objects.
    identity->AddObserver(connection);
    ASSERT_NE(identity->Observers(), nullptr);
    EXPECT_EQ(identity->Observers()->size(), 1u);
    EXPECT_EQ(connection->VisibleObjects().size(), 1u);
    // The spawn went to the ready observer.
    connection->FlushAllChannels();
    ASSERT_EQ(g_ObjectSent.size(), 1u);
    EXPECT_EQ(g_ObjectSent[0].bytes[2], qnet::NetworkMessageKind::SpawnObject);

    // Without a remote connection in the hub and no behaviour answering, nothing changes.
    identity->RebuildObservers(false);
    EXPECT_EQ(identity->Observers()->size(), 1u);
    g_ObjectSent.clear();
    // Removal undoes both sides of the link and tells the client to hide the object.
    identity->RemoveObserver(connection);
    connection->FlushAllChannels();
    EXPECT_TRUE(identity->Observers()->empty());
    EXPECT_TRUE(connection->VisibleObjects().empty());
    ASSERT_EQ(g_ObjectSent.size(), 1u);
    EXPECT_EQ(g_ObjectSent[0].bytes[2], qnet::NetworkMessageKind::HideObject);
}

TEST_F(NetworkObjectTest, IdentityIdsAndAssetIdsFollowTheirRules)
{
    EXPECT_TRUE(qnet::NetworkObjectId(0).IsEmpty());
    EXPECT_TRUE(qnet::NetworkObjectId(0xFFFFFFFFu) == qnet::NetworkObjectId::Invalid());
    // The counter is static and other tests may have used it, so the checks are relative to its
    // current value. Peeking does not consume an id; taking one moves the counter on by one.
    const uint32_t next = qnet::NetworkIdentity::PeekNextObjectId();
    EXPECT_EQ(qnet::NetworkIdentity::NextObjectId().value, next);
    EXPECT_EQ(qnet::NetworkIdentity::PeekNextObjectId(), next + 1);

    const Ref<qnet::NetworkIdentity> identity = MakeNetworked("Asset", 0);
    qnet::NetworkAssetId first;
    first.bytes[0] = 1;
    qnet::NetworkAssetId second;
    second.bytes[1] = 2;
    HarnessLog& log = harness->Log();
    log.Clear();
    // The first id sticks. Assigning the same one again is silent, and a different one is logged
    // and ignored.
    identity->AssignRuntimeAssetId(first);
    identity->AssignRuntimeAssetId(first);
    EXPECT_TRUE(log.Entries().empty());
    identity->AssignRuntimeAssetId(second);
    EXPECT_TRUE(identity->AssetId() == first);
    EXPECT_TRUE(log.CountContaining("already has asset id") != 0) << log.Printed();

    // Starting twice on the server gives one id; a start with an id already set is refused.
    identity->StartOnServer();
    const qnet::NetworkObjectId id = identity->ObjectId();
    identity->StartOnServer();
    EXPECT_TRUE(identity->ObjectId() == id);
    const Ref<qnet::NetworkIdentity> preset = MakeNetworked("Preset", 0);
    preset->SetObjectId(qnet::NetworkObjectId(77));
    log.ExpectError("already has object id 77");
    preset->StartOnServer();
    EXPECT_TRUE(log.CountContaining("already has object id 77") != 0) << log.Printed();
    identity->ClearObservers();
}

TEST_F(NetworkObjectTest, APlayerLoopFrameReachesTheStaticUpdateAndItsServerPoll)
{
    // The frame calls the library's entry by name, which polls the hub and flushes its objects.
    Ref<qnet::NetworkPeerConnection> connection = RecordedConnection(1);
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0));
    const Ref<qnet::NetworkIdentity> identity = MakeNetworked("Framed", 1);
    qnet::NetworkServerHub::Spawn(identity->get_gameObject());
    identity->AddObserver(connection);
    // The count runs on across tests, so only the difference matters: one frame has to poll the
    // server exactly once.
    const int32_t before = qnet::NetworkServerHub::Instance().UpdateCount();
    harness->StepFrame();
    EXPECT_EQ(qnet::NetworkServerHub::Instance().UpdateCount(), before + 1);

    CounterOf(*identity).Change(9);
    // Clears out what the spawn and the first frame left. The change to 9 is not in a buffer yet,
    // as the next frame's server poll is what writes it.
    connection->FlushAllChannels();
    g_ObjectSent.clear();
    harness->StepFrame();
    connection->FlushAllChannels();
    ASSERT_FALSE(g_ObjectSent.empty());
    // The last packet is checked because a frame may send more than one.
    EXPECT_EQ(g_ObjectSent.back().bytes[2], qnet::NetworkMessageKind::ObjectStateUpdate);
    identity->ClearObservers();
}

TEST_F(NetworkObjectTest, DestroyingASpawnedObjectDespawnsItThroughTheEnginesDestroyMessage)
{
    Ref<qnet::NetworkPeerConnection> connection = RecordedConnection(1);
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    const Ref<qnet::NetworkIdentity> identity = MakeNetworked("Doomed", 1);
    qnet::NetworkServerHub::Spawn(identity->get_gameObject());
    identity->AddObserver(connection);
    // Copied now, since the table has to be searched for this id after the object is gone.
    const qnet::NetworkObjectId id = identity->ObjectId();
    ASSERT_EQ(qnet::NetworkServerHub::Objects().count(id), 1u);
    connection->FlushAllChannels();
    g_ObjectSent.clear();

    QuarnEngine::Object::Destroy(Ref<QuarnEngine::Object>(identity->get_gameObject()));
    // The destroy message is delivered during the frame and queues the despawn, so the connection
    // is flushed only afterwards.
    harness->StepFrame();
    connection->FlushAllChannels();
    EXPECT_EQ(qnet::NetworkServerHub::Objects().count(id), 0u);
    EXPECT_TRUE(connection->VisibleObjects().empty());
    ASSERT_FALSE(g_ObjectSent.empty());
    EXPECT_EQ(g_ObjectSent.back().bytes[2], qnet::NetworkMessageKind::DestroyObject);
    connection->Dispose();
}
