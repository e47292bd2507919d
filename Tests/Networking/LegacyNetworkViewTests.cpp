/*
 * Runs the legacy networking classes as a game would and checks both ends: what the manager does
 * to objects in this process, and which bytes reach a raw client. Most tests open a ManagerScope,
 * start a server, join one or more ManagerTestClient peers and then pump the scope, using
 * PumpUntil for something that should arrive and PumpFor to leave time for something that should
 * not. Calls are caught by plain callback functions, which can only store what they hear in two
 * file-level vectors, so those are cleared before they are counted. Other tests skip the network
 * and hand packed streams straight to a view, and the soak test talks to a second process over a
 * lossy connection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <initializer_list>
#include <string>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/GUID.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkMessageInfo.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/Networking/Legacy/NetworkViewIDAllocator.h"
#include "Runtime/Networking/Legacy/StreamPacker.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Tests/Networking/LegacyManagerTestSupport.h"
#include "Tests/Networking/PeerKitTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ProgramRun.h"

using legacy_manager_test::ManagerScope;
using legacy_manager_test::ManagerTestClient;
using PeerKit::BitStream;
using PeerKit::Packet;

namespace
{
// A game object with a Transform and a NetworkView observing it, in the given mode.
NetworkView& ViewTestObject(const char* name, int mode)
{
    // The trailing nullptr ends the list of component names. Both components must be there, since
    // the lookup below and ViewTestTransform use their results unchecked.
    GameObject* gameObject = CreateGameObject(name, "Transform", "NetworkView", nullptr);
    auto* view = static_cast<NetworkView*>(gameObject->FindComponentExactClass(ClassIDs::NetworkView));
    // Only the mode is set here. A test that needs the view to be found by ID, or to have an
    // owner, calls SetViewID itself.
    view->SetStateSynchronization(mode);
    return *view;
}

Transform& ViewTestTransform(NetworkView& view) { return *QueryTransform(view.GetGameObject()); }

// Counts the messages of one kind since the client joined, not since the last call: drained
// packets stay in client.packets. That is why a test can see a count of 1, pump longer and expect
// 1 again.
size_t ViewTestCount(ManagerTestClient& client, uint8_t id)
{
    client.packets.Drain();
    return client.packets.Count(id);
}

// A state message as a peer sends one: marker, time, ID, view ID and the Transform's ten values in full.
BitStream ViewTestFullState(uint8_t id, const NetworkViewID& viewID, const Vector3f& position)
{
    // Write order is the wire layout. The marker (1 byte), the time (8) and the ID (1) make the
    // ten bytes that ViewTestValuesOf skips.
    BitStream stream;
    stream.Write(static_cast<uint8_t>(PeerKit::kMsgTimestamp));
    stream.Write(static_cast<uint64_t>(1000));
    stream.Write(id);
    viewID.Write(stream);
    // Position, then the identity rotation 0, 0, 0, 1, then scale 1, 1, 1. No change bits are
    // written between them, so this message suits a view in unreliable mode, not a delta
    // compressed one.
    const float values[10] = {position.x, position.y, position.z, 0, 0, 0, 1, 1, 1, 1};
    for (float value : values)
        stream.Write(value);
    return stream;
}

// Where a state message's values start: marker, time, ID, then the view ID.
BitStream ViewTestValuesOf(const uint8_t* data, size_t length)
{
    BitStream stream(data, length, true);
    // One marker byte, eight bytes of time and one ID byte.
    stream.IgnoreBits(10 * 8);
    // The view ID is decoded rather than skipped by a fixed number of bits, so this helper does
    // not depend on how wide an ID is when encoded.
    NetworkViewID skipped;
    skipped.Read(stream);
    return stream;
}
} // namespace

// Delta compressed mode keeps a reference of what was last sent. The test uses it from both sides:
// the quiet periods show that nothing goes out while the Transform is near the reference, and the
// second small move shows that the reference itself did not drift.
TEST(LegacyNetworkView, NewPlayerGetsOneInitialStateThenOnlyChangesBeyondTheDelta)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    NetworkView& view = ViewTestObject("Synced", NetworkView::kSyncReliableDeltaCompressed);
    view.SetViewID(manager.AllocateViewID());
    EXPECT_EQ(view.GetOwnerAddress(), manager.GetInternalAddress());
    ManagerTestClient client;
    ASSERT_TRUE(client.Join(scope));

    // The initial state must be in before the quiet period starts, or its late arrival could not
    // be told from a repeated one.
    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestCount(client, ID_STATE_INITIAL) == 1; }));
    scope.PumpFor(300);
    EXPECT_EQ(ViewTestCount(client, ID_STATE_INITIAL), 1u);
    EXPECT_EQ(ViewTestCount(client, ID_STATE_UPDATE), 0u) << "a still Transform sends nothing after its initial state";

    // Drifts of at most the delta send nothing, but they add up against the kept reference.
    Transform& transform = ViewTestTransform(view);
    // The delta lies between the two positions used here. 6e-6 is within it, so nothing is sent
    // and the reference stays at 0. The second move is again only 6e-6 from the last position but
    // 1.2e-5 from the reference, so it is sent. Had the reference followed the first move, both
    // steps would be silent.
    transform.SetLocalPosition(Vector3f(6e-6f, 0, 0));
    scope.PumpFor(200);
    EXPECT_EQ(ViewTestCount(client, ID_STATE_UPDATE), 0u);
    transform.SetLocalPosition(Vector3f(1.2e-5f, 0, 0));
    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestCount(client, ID_STATE_UPDATE) == 1; }, 2000));
    // After the update the reference is the new position, so a Transform that now rests must fall
    // silent again.
    scope.PumpFor(300);
    EXPECT_EQ(ViewTestCount(client, ID_STATE_UPDATE), 1u);
}

// Unreliable mode compares with no reference: a still object is sent again and again, so the test
// waits for at least three updates rather than an exact number. Each has to be 10 + 2 + 40 = 52
// bytes; one change bit per value would add ten bits, and so two more bytes.
TEST(LegacyNetworkView, UnreliableModeSendsEveryValueInFullEachInterval)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    NetworkView& view = ViewTestObject("Unreliable", NetworkView::kSyncUnreliable);
    view.SetViewID(manager.AllocateViewID());
    // Three different coordinates, so that values read in the wrong order would show.
    ViewTestTransform(view).SetLocalPosition(Vector3f(1, 2, 3));
    ManagerTestClient client;
    ASSERT_TRUE(client.Join(scope));

    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestCount(client, ID_STATE_UPDATE) >= 3; }, 3000));
    // The client holds other traffic too, such as what it received while joining, so updates are
    // picked out by message ID.
    for (const Packet* packet : client.packets.All())
    {
        if (peerkit_test::MessageIDOf(*packet) != ID_STATE_UPDATE)
            continue;
        // Marker and time, ID, a 16-bit view ID and ten 32-bit floats without flag bits.
        ASSERT_EQ(packet->length, 10u + 2u + 40u);
        BitStream values = ViewTestValuesOf(packet->data, packet->length);
        float x = 0, y = 0, z = 0;
        ASSERT_TRUE(values.Read(x) && values.Read(y) && values.Read(z));
        EXPECT_EQ(x, 1.0f);
        EXPECT_EQ(y, 2.0f);
        EXPECT_EQ(z, 3.0f);
    }
}

// Sender and receiver live in one process and no server is started: PackState fills a stream and
// ReceiveState is called on the other view directly. The stream handed over must already stand at
// the values, which is what ViewTestValuesOf provides.
TEST(LegacyNetworkView, PackedStatesApplyOnTheReceivingViewAndUpdatesNeedAnInitialState)
{
    ManagerScope scope;
    NetworkView& sender = ViewTestObject("Sender", NetworkView::kSyncReliableDeltaCompressed);
    NetworkView& receiver = ViewTestObject("Receiver", NetworkView::kSyncReliableDeltaCompressed);
    sender.SetViewID(NetworkViewID::AllocatedID(5));
    receiver.SetViewID(NetworkViewID::AllocatedID(5));
    // The rotation has unit length, as 0.36 + 0.64 = 1, and the scale differs in z only, so each
    // part of the Transform can be recognised on the other side.
    ViewTestTransform(sender).SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(1, 1, 2));
    NetworkMessageInfo info;

    BitStream update;
    std::vector<uint8_t> reference;
    // With no earlier state to compare against (null and size 0), the packer treats old values as
    // zero. It writes the state it sent into the reference given as second argument.
    sender.PackState(update, &reference, nullptr, 0, ID_STATE_UPDATE);
    {
        LogCapture log;
        // A delta means nothing without the state it was taken from, so the view must log and
        // leave its Transform alone instead of applying part of it.
        BitStream values = ViewTestValuesOf(update.GetData(), update.GetNumberOfBytesUsed());
        receiver.ReceiveState(values, info, ID_STATE_UPDATE);
        EXPECT_EQ(log.Count("Received state update for view ID AllocatedID: 5 but no initial state has ever been sent. Ignoring message.\n"), 1u);
        EXPECT_EQ(ViewTestTransform(receiver).GetLocalPosition(), Vector3f(0, 0, 0));
    }

    BitStream initial;
    std::vector<uint8_t> sentReference;
    // The same Transform packed again, now under the initial ID. sentReference is kept because the
    // later update is packed against it, and the receiver holds the matching reference once it has
    // applied this message.
    sender.PackState(initial, &sentReference, nullptr, 0, ID_STATE_INITIAL);
    BitStream initialValues = ViewTestValuesOf(initial.GetData(), initial.GetNumberOfBytesUsed());
    receiver.ReceiveState(initialValues, info, ID_STATE_INITIAL);
    EXPECT_EQ(ViewTestTransform(receiver).GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(ViewTestTransform(receiver).GetLocalScale(), Vector3f(1, 1, 2));
    // The rotation is compared with a tolerance, unlike position and scale, which must match
    // exactly.
    EXPECT_NEAR(ViewTestTransform(receiver).GetLocalRotation().y, 0.6f, 1e-6f);

    // The next update carries only the moved coordinate; the rest comes from the kept reference.
    ViewTestTransform(sender).SetLocalPosition(Vector3f(1, 2.5f, 3));
    BitStream delta;
    std::vector<uint8_t> nextReference;
    // The old reference goes in as data and size, the new one comes out in nextReference. The
    // result is true because a value changed.
    EXPECT_TRUE(sender.PackState(delta, &nextReference, sentReference.data(), static_cast<int>(sentReference.size()), ID_STATE_UPDATE));
    BitStream deltaValues = ViewTestValuesOf(delta.GetData(), delta.GetNumberOfBytesUsed());
    // Ten values give nine 0 bits and, for position y, a 1 bit with 32 bits of float: 42 bits. The
    // stream was rebuilt from whole bytes, so up to seven padding bits may follow, here making 48.
    // The bound of 51 allows for that, while a second changed value would bring it to 74.
    EXPECT_LT(deltaValues.GetNumberOfUnreadBits(), 10 + 33u + 8) << "nine flag bits and one full value";
    receiver.ReceiveState(deltaValues, info, ID_STATE_UPDATE);
    // x, z and the scale were not in the message, so seeing them intact proves they were filled in
    // from the receiver's reference and not reset to zero.
    EXPECT_EQ(ViewTestTransform(receiver).GetLocalPosition(), Vector3f(1, 2.5f, 3));
    EXPECT_EQ(ViewTestTransform(receiver).GetLocalScale(), Vector3f(1, 1, 2));

    // An unreliable view applies an update without any initial state.
    NetworkView& unreliable = ViewTestObject("Unreliable", NetworkView::kSyncUnreliable);
    // The view is never given ID 6. Matching an ID to a view happens before ReceiveState, which
    // only gets the values behind it.
    BitStream full = ViewTestFullState(ID_STATE_UPDATE, NetworkViewID::AllocatedID(6), Vector3f(4, 5, 6));
    BitStream fullValues = ViewTestValuesOf(full.GetData(), full.GetNumberOfBytesUsed());
    unreliable.ReceiveState(fullValues, info, ID_STATE_UPDATE);
    EXPECT_EQ(ViewTestTransform(unreliable).GetLocalPosition(), Vector3f(4, 5, 6));
}

// A client may only move what it owns. The client sends a state for a view of the server's and one
// for its own, in the same form, so ownership is the only difference between the refused message
// and the applied one.
TEST(LegacyNetworkView, ServerTakesAViewsStateOnlyFromItsOwner)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    ManagerTestClient client;
    ASSERT_TRUE(client.Join(scope));
    const std::vector<uint32_t> init = client.InitFields();
    ASSERT_GE(init.size(), 6u);
    // Field 5 of the message a client gets on joining is the number of the ID batch granted to it.
    const uint32_t clientBatch = init[5];

    NetworkView& serverOwned = ViewTestObject("ServerOwned", NetworkView::kSyncUnreliable);
    serverOwned.SetViewID(manager.AllocateViewID());
    NetworkView& clientOwned = ViewTestObject("ClientOwned", NetworkView::kSyncUnreliable);
    // A batch covers the IDs from batch number times batch size upwards. With a batch size of 50,
    // for instance, batch 1 would start at 50 and this would be ID 51. The server derives the
    // owner from that, as the address check below shows.
    const NetworkViewID clientID = NetworkViewID::AllocatedID(clientBatch * static_cast<uint32_t>(manager.GetViewIDAllocator().GetBatchSize()) + 1);
    clientOwned.SetViewID(clientID);
    EXPECT_EQ(clientOwned.GetOwnerAddress(), manager.GetPlayerAddress(1));

    LogCapture log;
    const PeerKit::SystemAddress server = client.server;
    // The state for the server's view is sent first and the wait is for the second one to take
    // effect, so the position check afterwards is not made before the server has had client
    // traffic to handle.
    legacy_manager_test::SendTo(client.peer, ViewTestFullState(ID_STATE_UPDATE, serverOwned.GetViewID(), Vector3f(9, 9, 9)), server);
    legacy_manager_test::SendTo(client.peer, ViewTestFullState(ID_STATE_UPDATE, clientID, Vector3f(7, 8, 9)), server);
    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestTransform(clientOwned).GetLocalPosition() == Vector3f(7, 8, 9); }, 2000));
    EXPECT_EQ(ViewTestTransform(serverOwned).GetLocalPosition(), Vector3f(0, 0, 0));
    // The message also names the view and the sender, so only its fixed ending is searched for.
    bool refused = false;
    for (const std::string& message : log.messages)
        refused = refused || message.find("which does not own it. Packet was ignored.") != std::string::npos;
    EXPECT_TRUE(refused);
}

// Scope is kept per player slot and grows on demand, but in two ways. Setting a slot fills the gap
// before it with false, while checking a slot beyond the end answers true and stores that.
// CheckScope therefore changes the view, and the order of the checks below matters.
TEST(LegacyNetworkView, ScopeGrowsOutOfScopeAndACheckBeyondItPutsTheSlotInScope)
{
    ManagerScope scope;
    NetworkView& view = ViewTestObject("Scoped", NetworkView::kSyncReliableDeltaCompressed);
    view.SetScope(0, true);
    view.SetScope(1, true);
    view.SetScope(5, true);
    // Slots 2 to 4 came into being when slot 5 was set, and nobody put them in scope.
    for (int slot = 2; slot <= 4; ++slot)
        EXPECT_FALSE(view.CheckScope(slot)) << slot;
    EXPECT_TRUE(view.CheckScope(5));
    // Six slots exist, 0 to 5. Checking 7 first extends them to eight, with 7 in scope and 6 as a
    // gap that is out of scope. Asked the other way round, slot 6 would itself lie beyond the end
    // and answer true.
    EXPECT_TRUE(view.CheckScope(7));
    EXPECT_FALSE(view.CheckScope(6));
    view.SetScope(7, false);
    EXPECT_FALSE(view.CheckScope(7));

    // Initial-state bits grow only when set.
    view.SetInitialStateSent(3, false);
    // Clearing a bit that was never set must be harmless and must read back as not sent.
    EXPECT_FALSE(view.GetInitialStateSent(3));
    view.SetInitialStateSent(3, true);
    EXPECT_TRUE(view.GetInitialStateSent(3));
    EXPECT_FALSE(view.GetInitialStateSent(2));
    // Clearing forgets which players had their initial state, so each of them would count as new
    // again.
    view.ClearNetworkState();
    EXPECT_FALSE(view.GetInitialStateSent(3));
}

namespace
{
// A prefab registered with the manager: a root and two children, each with a NetworkView.
GameObject& ViewTestPrefab(NetworkManager& manager, uint32_t guidWord)
{
    // The walk order of the finished prefab is the root, then First, then Second. The instantiate
    // tests rely on these three views and on that order.
    GameObject* root = CreateGameObject("Prefab", "Transform", "NetworkView", nullptr);
    for (const char* name : {"First", "Second"})
    {
        GameObject* child = CreateGameObject(name, "Transform", "NetworkView", nullptr);
        QueryTransform(*child)->SetParent(QueryTransform(*root));
    }
    // Only the first word is chosen by the caller. The other three have to match the zeros that
    // ViewTestInstantiateCall writes, or the asset would not be found.
    GUID guid;
    guid.data[0] = guidWord;
    // The entry must be in the map before AwakeFromLoad runs. A test that adds another prefab
    // afterwards calls AwakeFromLoad once more for it.
    manager.GetAssetToPrefab()[guid] = PPtr<GameObject>(root->GetInstanceID());
    manager.AwakeFromLoad();
    return *root;
}

// Goes one level deep, which is enough for ViewTestPrefab, and expects a NetworkView on the root
// and on each child, since the lookups are not checked.
std::vector<NetworkViewID> ViewTestIDsInWalkOrder(GameObject& root)
{
    std::vector<NetworkViewID> ids;
    ids.push_back(static_cast<NetworkView*>(root.FindComponentExactClass(ClassIDs::NetworkView))->GetViewID());
    Transform* transform = QueryTransform(root);
    for (int32_t i = 0; i < transform->GetChildCount(); ++i)
        ids.push_back(static_cast<NetworkView*>(transform->GetChild(i)->GetGameObject().FindComponentExactClass(ClassIDs::NetworkView))
                          ->GetViewID());
    return ids;
}

// The instantiate call's parameters as a peer writes them.
BitStream ViewTestInstantiateCall(uint32_t guidWord, uint8_t componentIndex, const std::vector<NetworkViewID>& ids)
{
    // Layout: group, four GUID words, component index, position and rotation as seven floats, the
    // number of IDs, then the IDs. The manager test further down reads a real call back in this
    // same order.
    BitStream stream;
    stream.Write(static_cast<int32_t>(0));
    stream.Write(guidWord);
    for (int i = 0; i < 3; ++i)
        stream.Write(static_cast<uint32_t>(0));
    // 255 stands for the game object itself, as the manager writes it when a whole prefab is
    // instantiated. Smaller values pick a component of it.
    stream.Write(componentIndex);
    const float transform[7] = {1, 2, 3, 0, 0, 0, 1};
    for (float value : transform)
        stream.Write(value);
    // With an empty list these 32 bits are the last in the stream, which lets a test go back and
    // overwrite the count.
    stream.Write(static_cast<int32_t>(ids.size()));
    for (const NetworkViewID& id : ids)
        id.Write(stream);
    return stream;
}

// What a raw peer's registered procedure heard: the parameter bits of each call.
std::vector<std::vector<uint8_t>> g_ViewTestCalls;
// Registered with PeerKit as a plain function pointer, so it has no way to reach a test's locals
// and records into the global instead.
void ViewTestRecordCall(PeerKit::RemoteCallParameters* call)
{
    // The length arrives in bits and is rounded up to whole bytes: 33 bits give (33 + 7) / 8 = 5.
    // The bytes are copied out, so they can be read after the call has returned.
    g_ViewTestCalls.emplace_back(call->input, call->input + (call->numberOfBitsOfData + 7) / 8);
}

// Replays each remote call the client has ever received through its registered procedures and
// returns how many were recorded. The packets stay stored, so without the clear a second pass
// would count the first call twice. The global holds the calls of whichever client was handled
// last.
size_t ViewTestHandleCalls(ManagerTestClient& client)
{
    client.packets.Drain();
    g_ViewTestCalls.clear();
    for (const Packet* packet : client.packets.All())
        if (peerkit_test::MessageIDOf(*packet) == PeerKit::kMsgRemoteCall)
            client.peer.HandleRemoteCall(*packet);
    return g_ViewTestCalls.size();
}

// Matches part of a message, for texts that carry IDs or addresses around the fixed words.
bool ViewTestLogged(const LogCapture& log, const std::string& text)
{
    for (const std::string& message : log.messages)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace

// Both halves of the agreement between peers: the instantiating side numbers the clone's views in
// walk order and sends the list, and the receiving side hands a list out in that same order. If
// the two walks differed, the peers would have the same IDs on different children.
TEST(LegacyNetworkInstantiate, PrefabViewsGetConsecutiveIDsInWalkOrderOnEveryPeer)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    GameObject& prefab = ViewTestPrefab(manager, 77);
    ManagerTestClient client;
    ASSERT_TRUE(client.Join(scope));
    // Registered before anything is instantiated, so that the call finds a procedure when the
    // stored packets are replayed.
    client.peer.RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", &ViewTestRecordCall);

    Object* made = manager.Instantiate(prefab, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), 0);
    ASSERT_NE(made, nullptr);
    auto& clone = static_cast<GameObject&>(*made);
    // The server takes its IDs from its own batch, and on a fresh server the first one handed out
    // is 1, not 0.
    const std::vector<NetworkViewID> expected{NetworkViewID::AllocatedID(1), NetworkViewID::AllocatedID(2), NetworkViewID::AllocatedID(3)};
    EXPECT_EQ(ViewTestIDsInWalkOrder(clone), expected);
    EXPECT_EQ(QueryTransform(clone)->GetLocalPosition(), Vector3f(1, 2, 3));
    ASSERT_EQ(manager.GetRPCBuffer().size(), 1u) << "a server buffers its instantiate for later players";

    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestHandleCalls(client) == 1; }, 2000));
    BitStream sent(g_ViewTestCalls[0].data(), g_ViewTestCalls[0].size(), true);
    // Starts at -1 because 0 is the expected value and must come from the stream.
    int32_t group = -1;
    uint32_t guid[4] = {};
    uint8_t index = 0;
    float values[7] = {};
    int32_t count = 0;
    ASSERT_TRUE(sent.Read(group) && sent.Read(guid[0]) && sent.Read(guid[1]) && sent.Read(guid[2]) && sent.Read(guid[3]) && sent.Read(index));
    for (float& value : values)
        ASSERT_TRUE(sent.Read(value));
    ASSERT_TRUE(sent.Read(count));
    EXPECT_EQ(group, 0);
    EXPECT_EQ(guid[0], 77u);
    EXPECT_EQ(index, 255);
    EXPECT_EQ(values[1], 2.0f);
    ASSERT_EQ(count, 3);
    // The count was asserted to be 3 just before, so this reads exactly the IDs the call says it
    // carries.
    std::vector<NetworkViewID> ids(3);
    for (NetworkViewID& id : ids)
        ASSERT_TRUE(id.Read(sent));
    EXPECT_EQ(ids, expected);

    // A receiving peer gives the IDs it is sent to the clone's views in the same order.
    BitStream arriving = ViewTestInstantiateCall(77, 255, {NetworkViewID::AllocatedID(7), NetworkViewID::AllocatedID(8), NetworkViewID::AllocatedID(9)});
    // Handled as if it came from the given address, without going through the network. IDs 7 to 9
    // are free; 1 to 3 belong to the clone made above and would be refused as in use.
    Object* received = manager.NetworkInstantiateImpl(arriving, client.server, 1500);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(ViewTestIDsInWalkOrder(static_cast<GameObject&>(*received)),
              (std::vector<NetworkViewID>{NetworkViewID::AllocatedID(7), NetworkViewID::AllocatedID(8), NetworkViewID::AllocatedID(9)}));
}

// Each case is well formed except for one thing, so the logged text shows which check refused it.
// A refusal returns null, and at the end nothing may have been sent or buffered for later players.
TEST(LegacyNetworkInstantiate, MalformedOrUnlistedInstantiatesAreRefused)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    ViewTestPrefab(manager, 5);
    // A prefab with just two components, a Transform and a NetworkView. Valid indices are 0 and 1,
    // so 2 is the first one out of bounds.
    GameObject* small = CreateGameObject("Small", "Transform", "NetworkView", nullptr);
    GUID smallGuid;
    smallGuid.data[0] = 6;
    manager.GetAssetToPrefab()[smallGuid] = PPtr<GameObject>(small->GetInstanceID());
    manager.AwakeFromLoad();
    ManagerTestClient client;
    ASSERT_TRUE(client.Join(scope));
    client.peer.RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", &ViewTestRecordCall);

    struct Case
    {
        const char* what;
        BitStream call;
        const char* error;
    };
    // Numbers no view uses, so that "is already in use" can only come from the repeated ID within
    // one call.
    const NetworkViewID a = NetworkViewID::AllocatedID(200), b = NetworkViewID::AllocatedID(201), c = NetworkViewID::AllocatedID(202);
    // Built with no IDs, so the count is the last 32 bits. Moving the write position back over
    // them and writing 1000000 leaves a call that announces a million IDs and carries none. It has
    // to be refused on the bits left, before the count is trusted.
    BitStream hugeCount = ViewTestInstantiateCall(5, 255, {});
    hugeCount.SetWriteOffset(hugeCount.GetNumberOfBitsUsed() - 32);
    hugeCount.Write(static_cast<int32_t>(1000000));
    // Not const, because handling a call reads from its stream. Prefab 5 has three views, which
    // makes two IDs too few, while a, b, a has the right count and fails on the repeat.
    Case cases[] = {
        {"component index past the prefab's two components", ViewTestInstantiateCall(6, 2, {a}), "Network.Instantiate component index is out of bounds."},
        {"fewer IDs than views", ViewTestInstantiateCall(5, 255, {a, b}), "non-matching number of view id's"},
        {"one ID twice", ViewTestInstantiateCall(5, 255, {a, b, a}), "is already in use"},
        {"a count the bits cannot hold", std::move(hugeCount), "malformed instantiation"},
        {"an unknown asset", ViewTestInstantiateCall(99, 255, {a, b, c}), "the asset couldn't be found in the project"},
    };
    for (Case& test : cases)
    {
        // A fresh capture for each case, so a message logged by an earlier one cannot satisfy this
        // check.
        LogCapture log;
        EXPECT_EQ(manager.NetworkInstantiateImpl(test.call, client.server, 0), nullptr) << test.what;
        EXPECT_TRUE(ViewTestLogged(log, test.error)) << test.what;
    }

    // An object that is not a listed prefab is refused before anything is sent.
    GameObject* stranger = CreateGameObject("Stranger", "Transform", "NetworkView", nullptr);
    {
        LogCapture log;
        EXPECT_EQ(manager.Instantiate(*stranger, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), 0), nullptr);
        EXPECT_EQ(log.Count("The object Stranger must be a prefab in the project view."), 1u);
    }
    // Gives a call that was wrongly sent time to arrive; without the wait, the zero below would
    // prove little.
    scope.PumpFor(200);
    EXPECT_EQ(ViewTestHandleCalls(client), 0u);
    EXPECT_TRUE(manager.GetRPCBuffer().empty());
}

// The server checks who is asking: the IDs in an instantiate must come from the sender's batch,
// and a destroy must name a view the sender owns. Each refused request is followed by the same
// request made properly, to show that the refusal was not about its form.
TEST(LegacyNetworkInstantiate, ClientsInstantiateOnlyWithTheirOwnIDsAndDestroyOnlyTheirOwnViews)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    ViewTestPrefab(manager, 5);
    ManagerTestClient client;
    ASSERT_TRUE(client.Join(scope));
    const std::vector<uint32_t> init = client.InitFields();
    ASSERT_GE(init.size(), 6u);
    // The first ID of the client's batch. The server's own batch is number 0, so IDs 1 to 3 used
    // below are the server's.
    const uint32_t first = init[5] * static_cast<uint32_t>(manager.GetViewIDAllocator().GetBatchSize());
    // Later steps compare with this count: a clone of the prefab adds three views, a refused call
    // adds none.
    const size_t viewsBefore = manager.GetViews(NetworkManager::kSyncedViews).size();

    LogCapture log;
    // IDs of the server's own batch are refused.
    BitStream foreign = ViewTestInstantiateCall(5, 255, {NetworkViewID::AllocatedID(1), NetworkViewID::AllocatedID(2), NetworkViewID::AllocatedID(3)});
    client.peer.RPC("__RPCNetworkInstantiate", &foreign, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, client.server, false, nullptr);
    // The log is the sign that the server has handled the call. Only after it does an unchanged
    // view count mean anything.
    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestLogged(log, "is not one of its own"); }, 2000));
    EXPECT_EQ(manager.GetViews(NetworkManager::kSyncedViews).size(), viewsBefore);

    // Its own are taken, and the server creates the object.
    const NetworkViewID own[3] = {NetworkViewID::AllocatedID(first), NetworkViewID::AllocatedID(first + 1), NetworkViewID::AllocatedID(first + 2)};
    BitStream mine = ViewTestInstantiateCall(5, 255, {own[0], own[1], own[2]});
    client.peer.RPC("__RPCNetworkInstantiate", &mine, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, client.server, false, nullptr);
    ASSERT_TRUE(scope.PumpUntil([&] { return manager.GetViews(NetworkManager::kSyncedViews).size() == viewsBefore + 3; }, 2000));

    // A client may not destroy a view of the server's.
    NetworkView& serverView = ViewTestObject("ServerView", NetworkView::kSyncOff);
    // With synchronisation off this view is not in the synced list, so the counts taken against
    // viewsBefore still hold while it exists.
    serverView.SetViewID(manager.AllocateViewID());
    // The instance ID is noted, not the reference, because looking up an ID stays valid even if
    // the object had been destroyed.
    const int32_t serverViewObject = serverView.GetGameObject().GetInstanceID();
    BitStream destroyServers;
    serverView.GetViewID().Write(destroyServers);
    client.peer.RPC("__RPCNetworkDestroy", &destroyServers, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, client.server, false, nullptr);
    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestLogged(log, "the view is not its own"); }, 2000));
    EXPECT_NE(InstanceIDMapFind(serverViewObject), nullptr);

    // Its own instantiated object goes.
    BitStream destroyOwn;
    // own[0] went to the clone's root, which is first in walk order. Destroying the root's object
    // takes both children with it, so one ID brings the count down by three.
    own[0].Write(destroyOwn);
    client.peer.RPC("__RPCNetworkDestroy", &destroyOwn, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, client.server, false, nullptr);
    ASSERT_TRUE(scope.PumpUntil([&] { return manager.GetViews(NetworkManager::kSyncedViews).size() == viewsBefore; }, 2000));
}

// Destroying a player's objects destroys each of its views and tells every peer the view's ID, which
// is read before the view goes with its object.
TEST(LegacyNetworkInstantiate, DestroyingAPlayersObjectsTellsThePeersEachViewsID)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    ManagerTestClient client;
    ASSERT_TRUE(client.Join(scope));
    client.peer.RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", &ViewTestRecordCall);
    // Objects are freed as they are destroyed, as without the deletion thread, so that reading a
    // destroyed view is caught.
    struct SynchronousDeletes
    {
        // Set before the constructor's body runs, so the destructor knows whether there was a
        // thread to bring back. As the object is a local, the thread is restarted on an early
        // return from a failed assertion as well.
        const bool threaded = IsBatchDeleteThreadRunning();
        SynchronousDeletes()
        {
            if (threaded)
                StopBatchDeleteThread();
        }
        ~SynchronousDeletes()
        {
            if (threaded)
                StartBatchDeleteThread();
        }
    } synchronous;
    // IDs and instance IDs are copied out now, since the views may not be touched once
    // DestroyPlayerObjects has run.
    std::vector<NetworkViewID> ids;
    std::vector<int32_t> objects;
    for (const char* name : {"First", "Second"})
    {
        NetworkView& view = ViewTestObject(name, NetworkView::kSyncOff);
        view.SetViewID(manager.AllocateViewID());
        ids.push_back(view.GetViewID());
        objects.push_back(view.GetGameObject().GetInstanceID());
    }
    // The server's own player, which owns both views because their IDs come from its batch.
    manager.DestroyPlayerObjects(manager.GetPlayerID());
    for (int32_t object : objects)
        EXPECT_EQ(InstanceIDMapFind(object), nullptr);

    std::vector<NetworkViewID> told;
    ASSERT_TRUE(scope.PumpUntil([&] {
        // Refills g_ViewTestCalls with all destroy calls received up to now, in the order of
        // arrival.
        ViewTestHandleCalls(client);
        // The calls received so far are read afresh on each pass: the two can arrive in
        // different passes.
        told.clear();
        for (const std::vector<uint8_t>& call : g_ViewTestCalls)
        {
            BitStream bits(call.data(), call.size(), true);
            NetworkViewID id;
            if (id.Read(bits))
                told.push_back(id);
        }
        return told.size() >= 2;
    }, 2000));
    // Compares order as well as content: the calls go out in the order in which the views were
    // made.
    EXPECT_EQ(told, ids);
}

namespace
{
// One run of ViewTestInvoker: the procedure's name, its first integer argument and the view it was
// called on.
struct ViewTestInvocation
{
    std::string name;
    int32_t argument = 0;
    NetworkViewID viewID;
};
std::vector<ViewTestInvocation> g_ViewTestInvocations;

// Takes the place of the script layer. The arguments stream already stands behind the call's
// header, so the first read gives the caller's first argument; if there is none, the argument is
// expected to stay 0.
void ViewTestInvoker(GameObject&, const char* name, BitStream& arguments, const PeerKit::SystemAddress&, const NetworkViewID& viewID,
                     uint64_t, NetworkView&)
{
    ViewTestInvocation invocation{name, 0, viewID};
    arguments.Read(invocation.argument);
    g_ViewTestInvocations.push_back(invocation);
}

// What each call on a view starts with: the view ID and three mode bits, highest first, so mode 3
// goes out as 0, 1, 1. For mode 3 the test below adds a forward bit after this, for mode 0 the
// arguments follow at once.
BitStream ViewTestCallHeader(const NetworkViewID& viewID, int mode)
{
    BitStream stream;
    viewID.Write(stream);
    for (int i = 2; i >= 0; --i)
        stream.Write(((mode >> i) & 1) != 0);
    return stream;
}
} // namespace

TEST(LegacyRemoteCallReceipt, ServerForwardsACallForOnePlayerAndRunsTheRestOnTheViewsScripts)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    // The script layer names the procedure through the hook the view class installed.
    ASSERT_NE(GetRPCRegistrationHook(), nullptr);
    // Makes "Hello" a name the manager's peer accepts. It has to happen before the caller sends
    // its first call.
    GetRPCRegistrationHook()("Hello");
    NetworkView& view = ViewTestObject("Called", NetworkView::kSyncOff);
    view.SetViewID(manager.AllocateViewID());
    ManagerTestClient caller, target;
    ASSERT_TRUE(caller.Join(scope));
    ASSERT_TRUE(target.Join(scope));
    // Field 2 of the joining message is the client's player index, which the caller must put into
    // the call to name its target.
    const int32_t targetIndex = static_cast<int32_t>(target.InitFields().at(2));
    target.peer.RegisterAsRemoteProcedureCall("Hello", &ViewTestRecordCall);
    // The invoker is shared by all views, so the one found here is put back at the end for the
    // tests that follow.
    const NetworkView::RemoteCallInvoker previous = NetworkView::GetRemoteCallInvoker();
    NetworkView::SetRemoteCallInvoker(&ViewTestInvoker);
    g_ViewTestInvocations.clear();

    // Mode 3 with the forward bit: the target gets the same view ID and mode, the bit cleared.
    BitStream forward = ViewTestCallHeader(view.GetViewID(), 3);
    // Forward bit, then the player index, then the argument. The server uses up the first two: the
    // target receives a 0 bit with 42 right behind it and no index.
    forward.Write1();
    forward.Write(targetIndex);
    forward.Write(static_cast<int32_t>(42));
    caller.peer.RPC("Hello", &forward, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, caller.server, false, nullptr);
    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestHandleCalls(target) == 1; }, 2000));
    BitStream expected = ViewTestCallHeader(view.GetViewID(), 3);
    expected.Write0();
    expected.Write(static_cast<int32_t>(42));
    // Compares whole bytes including the padding of the last one, so a leftover index or a wrong
    // bit anywhere would show.
    EXPECT_EQ(g_ViewTestCalls[0], std::vector<uint8_t>(expected.GetData(), expected.GetData() + expected.GetNumberOfBytesUsed()));
    EXPECT_TRUE(g_ViewTestInvocations.empty()) << "the server does not run a forwarded call";

    // A call to the server runs on the view with the arguments after the header.
    BitStream local = ViewTestCallHeader(view.GetViewID(), 0);
    local.Write(static_cast<int32_t>(7));
    caller.peer.RPC("Hello", &local, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, caller.server, false, nullptr);
    // Waits on the invoker's records rather than on packets, as this call ends at the server.
    ASSERT_TRUE(scope.PumpUntil([&] { return g_ViewTestInvocations.size() == 1; }, 2000));
    EXPECT_EQ(g_ViewTestInvocations[0].name, "Hello");
    EXPECT_EQ(g_ViewTestInvocations[0].argument, 7);
    EXPECT_EQ(g_ViewTestInvocations[0].viewID, view.GetViewID());

    // A call for a view nobody has, and one arriving with no script layer installed, say so.
    LogCapture log;
    // Valid in form but naming ID 40, which no view here has, so the lookup fails before the
    // invoker is reached.
    BitStream missing = ViewTestCallHeader(NetworkViewID::AllocatedID(40), 0);
    caller.peer.RPC("Hello", &missing, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, caller.server, false, nullptr);
    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestLogged(log, "Could't invoke RPC function 'Hello' because the networkView 'AllocatedID: 40' doesn't exist"); }, 2000));
    NetworkView::SetRemoteCallInvoker(nullptr);
    // The very call that ran before. Only the invoker is gone, so it must be logged and the number
    // of invocations must stay at 1.
    caller.peer.RPC("Hello", &local, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, caller.server, false, nullptr);
    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestLogged(log, "no script layer is there to run it"); }, 2000));
    EXPECT_EQ(g_ViewTestInvocations.size(), 1u);
    NetworkView::SetRemoteCallInvoker(previous);
}

// Both processes drop a tenth of what they receive or send, so the result depends on resending and
// ordering working over many packets. Calls must run exactly once and in order, while for
// Transforms only the final value counts.
TEST(LegacyNetworkSoak, CallsAndSynchronisedTransformsSurviveATenthLostBetweenTwoProcesses)
{
    const uint16_t port = legacy_manager_test::FreeLoopbackPort();
    RunningProgram server(QUARN_LEGACY_NETWORK_SERVER, {"--port", std::to_string(port), "--seconds", "60", "--drop", "0.1", "--soak", "2000"});
    // The server prints this line when it is listening; connecting earlier could fail.
    ASSERT_TRUE(server.ReadUntil("SERVER READY " + std::to_string(port)));
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    GetRPCRegistrationHook()("Soak");
    std::vector<NetworkView*> views;
    // Scene IDs are plain agreed numbers, so the two processes can name the same views without one
    // allocating IDs for the other.
    for (uint32_t id = 1; id <= 20; ++id)
    {
        views.push_back(&ViewTestObject("Soaked", NetworkView::kSyncReliableDeltaCompressed));
        views.back()->SetViewID(NetworkViewID::SceneID(id));
    }
    // The view the calls are made on. Its synchronisation is off, so it adds no state traffic of
    // its own.
    ViewTestObject("Called", NetworkView::kSyncOff).SetViewID(NetworkViewID::SceneID(100));
    const NetworkView::RemoteCallInvoker previous = NetworkView::GetRemoteCallInvoker();
    NetworkView::SetRemoteCallInvoker(&ViewTestInvoker);
    g_ViewTestInvocations.clear();

    ASSERT_EQ(manager.Connect("127.0.0.1", port, 0, ""), 0);
    manager.GetPeer().SetIncomingDropRate(0.1, 3);
    // Done when the calls are all in and view number n has come to rest at (n, 2n, 3n): the fourth
    // view, for example, at (4, 8, 12). Exact comparison is fine, as small whole numbers are exact
    // in a float.
    const auto settled = [&] {
        if (g_ViewTestInvocations.size() < 2000)
            return false;
        for (size_t i = 0; i < views.size(); ++i)
        {
            const float n = static_cast<float>(i + 1);
            if (ViewTestTransform(*views[i]).GetLocalPosition() != Vector3f(n, 2 * n, 3 * n))
                return false;
        }
        return true;
    };
    // Thirty seconds fit within the sixty the server was started for. A timeout prints how far the
    // calls got before the exact checks follow.
    EXPECT_TRUE(scope.PumpUntil(settled, 30000)) << g_ViewTestInvocations.size() << " calls arrived";
    ASSERT_EQ(g_ViewTestInvocations.size(), 2000u);
    // The argument is a running number from 0, so a match at every position rules out a lost,
    // repeated or swapped call.
    for (size_t i = 0; i < g_ViewTestInvocations.size(); ++i)
        ASSERT_EQ(g_ViewTestInvocations[i].argument, static_cast<int32_t>(i)) << "calls run once each, in order";
    EXPECT_TRUE(server.ReadUntil("SOAK SENT"));
    NetworkView::SetRemoteCallInvoker(previous);
    // Leaves the server properly before it is told to stop; its exit status of 0 then shows an
    // orderly end.
    manager.Disconnect(200, true);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Finish().status, 0);
}

// A batch whose IDs could not be written to a stream must not be handed out. The request has to be
// answered with a log line and nothing else.
TEST(LegacyNetworkInstantiate, NoBatchIsGrantedPastTheLargestEncodableViewID)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    ManagerTestClient client;
    ASSERT_TRUE(client.Join(scope));
    client.peer.RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", &ViewTestRecordCall);
    // Batches of 2^28 numbers: the two that fit below 2^29 are taken, a third would not encode.
    NetworkViewIDAllocator& allocator = manager.GetViewIDAllocator();
    // Done only after the client has joined, because joining grants a batch of its own. Batches 0
    // and 1 cover the numbers 0 to 536870911, and a third would begin at 2^29.
    allocator.Clear(1 << 28, 1, 0, -1);
    allocator.AllocateBatch(0);
    allocator.AllocateBatch(0);
    LogCapture log;
    // The request carries no parameters, as the server knows the sender from the connection.
    client.peer.RPC("__RPCRequestViewIDBatch", nullptr, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, client.server, false, nullptr);
    ASSERT_TRUE(scope.PumpUntil([&] { return ViewTestLogged(log, "No view IDs are left to grant."); }, 2000));
    scope.PumpFor(100);
    EXPECT_EQ(ViewTestHandleCalls(client), 0u);
    // The refused request must not leave an owner entry behind either.
    EXPECT_EQ(allocator.GetBatchOwners().size(), 2u);
}

// Scene IDs repeat from level to level, and the prefix tells them apart. Only a view that is
// loaded from a file and has a scene ID takes the manager's current prefix.
TEST(LegacyNetworkView, SceneIDsTakeTheLevelPrefixWhenLoadedFromAFile)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    manager.SetLevelPrefix(4);
    NetworkView& scene = ViewTestObject("Scene", NetworkView::kSyncOff);
    scene.SetViewID(NetworkViewID::SceneID(3));
    NetworkView& allocated = ViewTestObject("Allocated", NetworkView::kSyncOff);
    // The same number 3 as the scene view, so the two differ only in kind.
    allocated.SetViewID(NetworkViewID::AllocatedID(3));
    scene.PostLoad(kPostLoadFromFile);
    allocated.PostLoad(kPostLoadFromFile);
    EXPECT_EQ(scene.GetViewID().m_LevelPrefix, 4u);
    EXPECT_EQ(allocated.GetViewID().m_LevelPrefix, 0u);
    // A view made at run time keeps its prefix.
    NetworkView& made = ViewTestObject("Made", NetworkView::kSyncOff);
    made.SetViewID(NetworkViewID::SceneID(5));
    made.PostLoad(kPostLoadCreated);
    EXPECT_EQ(made.GetViewID().m_LevelPrefix, 0u);
    const auto& all = manager.GetViews(NetworkManager::kAllViews);
    EXPECT_EQ(std::count(all.begin(), all.end(), &scene), 1) << "a view joins the list of all views once";
    // The lookup compares prefix, number and kind together, so the view is now found under prefix
    // 4.
    EXPECT_EQ(manager.FindNetworkView(NetworkViewID{4, 3, NetworkViewID::kSceneID}), &scene);
}
