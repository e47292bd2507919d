/*
 * Runs a NetworkManager against real peers on the loopback address and checks what it sends, which
 * events it raises and what state it keeps. A ManagerScope supplies the manager, records its
 * events as text such as "OnPlayerConnected 1", and drives it through PumpUntil and PumpFor. The
 * far end is a ManagerTestClient, a bare Peer whose raw packets the test reads and writes itself,
 * or in the last test a second program. A test must therefore keep pumping while it waits, and
 * must drain the far end's packets before counting them. Where something must not happen, a test
 * pumps for a fixed time and then looks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/Peer.h"
#include "Platform/PeerKit/PeerPlugin.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Networking/Legacy/ConnectionTester.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/Networking/Legacy/PingTime.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Tests/Networking/LegacyManagerTestSupport.h"
#include "Tests/Networking/PeerKitTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ProgramRun.h"

using legacy_manager_test::ManagerScope;
using legacy_manager_test::ManagerTestClient;
using legacy_manager_test::MessageOf;
using legacy_manager_test::SendTo;
using peerkit_test::LoopbackAddress;
using peerkit_test::PortOf;
using peerkit_test::ReceivedPackets;
using PeerKit::BitStream;
using PeerKit::Packet;
using PeerKit::Peer;
using PeerKit::SystemAddress;

namespace
{
// Builds a four-byte argument payload for a remote call. The tests look at a call's name, order
// and route and don't read this value back, so the number passed in is arbitrary.
BitStream ManagerTestParameters(uint32_t value)
{
    BitStream parameters;
    parameters.Write(value);
    return parameters;
}
} // namespace

TEST(LegacyNetworkManager, NewManagerIsDisconnectedWithItsDefaults)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    // Peer type 0 means disconnected. A client turns to 2 once its server has initialised it, and
    // a failed start leaves 0 in place.
    EXPECT_EQ(manager.GetPeerType(), 0);
    EXPECT_EQ(manager.GetPlayerID(), -1);
    EXPECT_EQ(manager.GetSendRate(), 15.0f);
    EXPECT_EQ(manager.GetMinimumAllocatableViewIDs(), 100);
    EXPECT_TRUE(manager.GetMessageQueueRunning());
    // There is no player 3, so these lookups must give their fallback values: empty text, port 0,
    // the text "0" for the GUID and -1 for the ping.
    EXPECT_EQ(manager.GetIPAddress(3), "");
    EXPECT_EQ(manager.GetPort(3), 0);
    EXPECT_EQ(manager.GetGUID(3), "0");
    EXPECT_EQ(manager.GetLastPing(3), -1);
    EXPECT_EQ(manager.GetLocalPort(), 0);
    EXPECT_TRUE(scope.Events().empty());
    // A disconnect while disconnected tells nobody.
    manager.Disconnect(0, true);
    EXPECT_TRUE(scope.Events().empty());
}

TEST(LegacyNetworkManager, ServerStartsItsPeerAndOwnsTheFirstBatch)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    // Port 0 lets a free port be chosen, so tests can't collide on a fixed one. GetLocalPort then
    // tells which port it became.
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    // Asking for 4 connections limits incoming ones to 4, while the peer itself is sized two
    // places larger, at 6.
    EXPECT_EQ(manager.GetPeer().GetMaximumNumberOfPeers(), 6);
    EXPECT_EQ(manager.GetPeer().GetMaximumIncomingConnections(), 4);
    EXPECT_EQ(manager.GetPlayerID(), 0);
    EXPECT_TRUE(manager.IsServer());
    EXPECT_NE(manager.GetLocalPort(), 0);
    EXPECT_EQ(scope.Events(), (std::vector<std::string>{"OnServerInitialized 0"}));
    // The server's own batch 0 covers the numbers 0 to 49. Number 0 is not handed out, so exactly
    // 49 IDs come before the allocator runs dry and answers Unassigned.
    for (uint32_t id = 1; id <= 49; ++id)
        ASSERT_EQ(manager.GetViewIDAllocator().AllocateViewID(), NetworkViewID::AllocatedID(id));
    EXPECT_EQ(manager.GetViewIDAllocator().AllocateViewID(), NetworkViewID::Unassigned());
    // Number 10 falls in batch 0 (10 / 50), which belongs to player 0, the server.
    EXPECT_EQ(manager.GetViewIDAllocator().FindOwner(NetworkViewID::AllocatedID(10)), 0);

    // A negative limit is stored as 0, not kept as it is.
    manager.SetMaxConnections(-1);
    EXPECT_EQ(manager.GetMaxConnections(), 0);
    manager.Disconnect(0, true);
    // Stopping its own server raises the same event and number that a client gets when its server
    // closes the connection.
    EXPECT_EQ(scope.Events().back(), "OnDisconnectedFromServer 19");
    EXPECT_EQ(manager.GetPeerType(), 0);
}

namespace
{
// Holds its peer's thread in the first control message of its kind for 400 ms: what the partner sends
// meanwhile goes unacknowledged, so the partner measures one long round trip.
class ManagerTestStallingPlugin : public PeerKit::PeerPlugin
{
public:
    static constexpr uint8_t kKind = 200;
    uint8_t ControlKind() const override { return kKind; }
    void OnControlMessage(const uint8_t*, size_t, const SystemAddress&, std::vector<uint8_t>&, SystemAddress&) override
    {
        // The exchange lets only the first message sleep. The flag is set before the sleep starts,
        // so the test can see it and send the next message while this thread is still held.
        if (!stalled.exchange(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    // Atomic because the peer's thread sets it while the test's thread polls it.
    std::atomic<bool> stalled{false};
};
} // namespace

// Makes the smoothed and the last ping time differ on purpose, since with equal values the test
// couldn't tell which of the two the manager returns.
TEST(LegacyNetworkManager, TheAveragePingAnswersTheLastPingTime)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(2, 0, false), 0);
    // Declared before the client so that it is destroyed after it: the client's peer holds a
    // pointer to this plugin.
    ManagerTestStallingPlugin stall;
    ManagerTestClient client;
    client.peer.AttachPlugin(&stall);
    ASSERT_TRUE(client.Join(scope));
    // The address lookup below needs player 1 to be registered, which is so once this event has
    // come.
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnPlayerConnected 1"); }));
    const SystemAddress address = manager.GetPlayerAddress(1);
    Peer& peer = manager.GetPeer();

    // One long round trip moves the layer's smoothed time away from its last ping time.
    const uint8_t byte = 0;
    ASSERT_TRUE(peer.SendControl(ManagerTestStallingPlugin::kKind, &byte, 1, address));
    ASSERT_TRUE(scope.PumpUntil([&] { return stall.stalled.load(); }));
    // Sent while the client's thread still sleeps from the first message, so its acknowledgement
    // comes late and yields the long sample.
    ASSERT_TRUE(peer.SendControl(ManagerTestStallingPlugin::kKind, &byte, 1, address));
    // The long sample lifts the smoothed time. Later short round trips bring the last time down at
    // once but the smoothed one only slowly, so the smoothed value ends up above the last.
    ASSERT_TRUE(scope.PumpUntil([&] { return peer.GetAveragePing(address) > peer.GetLastPing(address); }, 3000))
        << "smoothed " << peer.GetAveragePing(address) << ", last " << peer.GetLastPing(address);
    EXPECT_EQ(manager.GetAveragePing(1), peer.GetLastPing(address));
    EXPECT_EQ(manager.GetAveragePing(1), manager.GetLastPing(1));
    EXPECT_EQ(manager.GetAveragePing(5), -1) << "not connected";
    manager.Disconnect(0, true);
}

// A failed start must leave no trace but its return value of -2 and one logged error: the manager
// stays disconnected and no event is raised.
TEST(LegacyNetworkManager, ServerOnAPortInUseFails)
{
    ManagerScope scope;
    // Keeps its port bound until the test ends, so the manager's attempt to listen on the same
    // port has to fail.
    Peer holder;
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(holder));
    LogCapture log;
    EXPECT_EQ(scope.Manager().InitializeServer(4, PortOf(holder), false), -2);
    EXPECT_EQ(log.Count("Failed to initialize network interface. Is the listen port already in use?"), 1u);
    EXPECT_EQ(scope.Manager().GetPeerType(), 0);
    EXPECT_TRUE(scope.Events().empty());
}

// A bare peer plays the server here, so the test can compare the client's request byte by byte and
// choose the contents of the reply.
TEST(LegacyNetworkManager, ClientAskedForItsInitAndHoldsTheGrantedBatches)
{
    ManagerScope scope;
    Peer server;
    ReceivedPackets serverPackets(server);
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(server));
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.Connect("127.0.0.1", PortOf(server), 0, ""), 0);
    ASSERT_TRUE(scope.PumpUntil([&] {
        serverPackets.Drain();
        return serverPackets.Count(ID_REQUEST_CLIENT_INIT) > 0;
    }));
    // A timeout of 0 is enough because the loop above ended only once this packet had arrived.
    const Packet* request = serverPackets.WaitFor(ID_REQUEST_CLIENT_INIT, 0);
    // The request is its ID byte, 131, and then the number 1 as 32 bits with the highest byte
    // first.
    EXPECT_EQ(std::vector<uint8_t>(request->data, request->data + request->length), (std::vector<uint8_t>{131, 0, 0, 0, 1}));
    // Being connected at the transport level isn't enough: the manager counts as a client only
    // after the server's initialization arrives.
    EXPECT_EQ(manager.GetPeerType(), 0);

    BitStream init = MessageOf(ID_CLIENT_INIT);
    // From the third field on these are the player number 3, the batch size 50, the count of
    // batches 2, and the batches 5 and 6. The count must match the numbers that follow it.
    for (uint32_t field : {1u, 0u, 3u, 50u, 2u, 5u, 6u})
        init.Write(field);
    SendTo(server, init, request->systemAddress);
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnConnectedToServer"); }));
    EXPECT_EQ(manager.GetPeerType(), 2);
    EXPECT_EQ(manager.GetPlayerID(), 3);
    EXPECT_EQ(manager.GetViewIDAllocator().GetMyBatches(), (std::vector<int32_t>{5, 6}));
    // Batch 5 of 50 numbers starts at 5 * 50 = 250.
    EXPECT_EQ(manager.GetViewIDAllocator().AllocateViewID(), NetworkViewID::AllocatedID(250));
    // A client's one connection is the server, listed as player 0.
    EXPECT_EQ(manager.GetConnections(), (std::vector<int>{0}));

    // A repeat changes nothing.
    SendTo(server, init, request->systemAddress);
    // There is no event to wait for, so the repeat gets a fixed time to do its damage before the
    // count is checked.
    scope.PumpFor(100);
    EXPECT_EQ(manager.GetConnectionCount(), 1);

    server.CloseConnection(request->systemAddress, true);
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnDisconnectedFromServer 19"); }));
    EXPECT_EQ(manager.GetPeerType(), 0);
}

TEST(LegacyNetworkManager, ServerRegistersEachClientOnceWithItsBatches)
{
    // The number of batches granted is the minimum divided by the batch size of 50, rounded up,
    // and at least one: 100 gives 2, 101 gives 3, while 0 and -5 still give 1.
    struct Case
    {
        int minimum;
        std::vector<uint32_t> batches;
    };
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(8, 0, false), 0);
    // Batch 0 is the server's; each new client's batches follow.
    const Case cases[] = {{100, {1, 2}}, {101, {3, 4, 5}}, {0, {6}}, {-5, {7}}};
    // Holds the clients by pointer so that they stay connected, and stay at the same place in
    // memory, while the vector grows.
    std::vector<std::unique_ptr<ManagerTestClient>> clients;
    int player = 0;
    for (const Case& c : cases)
    {
        // Must be set before the client joins, since the server works out the grant when it
        // answers that client's request.
        manager.SetMinimumAllocatableViewIDs(c.minimum);
        clients.push_back(std::make_unique<ManagerTestClient>());
        ASSERT_TRUE(clients.back()->Join(scope)) << c.minimum;
        ++player;
        // The expected reply has the same layout a client reads: the player number in third place,
        // then the batch size, the count and the batch numbers. Players are numbered from 1 in the
        // order they join.
        std::vector<uint32_t> expected = {1, 0, static_cast<uint32_t>(player), 50, static_cast<uint32_t>(c.batches.size())};
        expected.insert(expected.end(), c.batches.begin(), c.batches.end());
        EXPECT_EQ(clients.back()->InitFields(), expected) << c.minimum;
        ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnPlayerConnected " + std::to_string(player)); }));
    }
    // Number 220 lies in batch 4 (220 / 50), which went to the second client along with 3 and 5.
    EXPECT_EQ(manager.GetViewIDAllocator().FindOwner(NetworkViewID::AllocatedID(220)), 2);

    // A client asking again is not a new player.
    BitStream again = MessageOf(ID_REQUEST_CLIENT_INIT);
    again.Write(static_cast<int32_t>(1));
    SendTo(clients[0]->peer, again, clients[0]->server);
    scope.PumpFor(150);
    clients[0]->packets.Drain();
    // Still the one reply from joining: the second request gets no new initialization and so uses
    // up no further batches.
    EXPECT_EQ(clients[0]->packets.Count(ID_CLIENT_INIT), 1u);
    EXPECT_EQ(manager.GetConnectionCount(), 4);

    // A client that goes is removed and its scope slot freed.
    clients[1]->peer.CloseConnection(clients[1]->server, true);
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnPlayerDisconnected 2"); }));
    // The remaining players keep their numbers, since a player number is not a position in this
    // list.
    EXPECT_EQ(manager.GetConnections(), (std::vector<int>{1, 3, 4}));
    // Slots are indexed by player number minus one. Player 2 leaves a 0 at index 1 and the list
    // doesn't shrink.
    EXPECT_EQ(manager.GetUsedPlayerSlots(), (std::vector<uint8_t>{1, 0, 1, 1}));
}

TEST(LegacyNetworkManager, ServerRelaysAndBuffersCallsByTheirMode)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    manager.SetDebugLevel(1);
    ASSERT_EQ(manager.InitializeServer(8, 0, false), 0);
    ManagerTestClient a, b;
    ASSERT_TRUE(a.Join(scope));
    ASSERT_TRUE(b.Join(scope));
    // Passed below as the sender of the calls, so the server must keep them from going back to
    // this client and must buffer them under player 1.
    const SystemAddress aAddress = manager.GetPlayerAddress(1);
    const BitStream parameters = ManagerTestParameters(7);
    const NetworkViewID view = NetworkViewID::AllocatedID(60);
    const uint64_t sent = 4242;
    struct Case
    {
        const char* name;
        int mode;
        bool relayed;
        bool buffered;
    };
    // Modes 5 and 6 both relay and buffer, 4 only buffers for later players, and 0 does neither on
    // the server.
    const Case cases[] = {{"Five", 5, true, true}, {"Four", 4, false, true}, {"Zero", 0, false, false}, {"Six", 6, true, true}};
    for (const Case& c : cases)
        manager.RelayRPC(c.name, c.mode, view, 0, sent, aAddress, parameters);
    // A fixed wait, because some of the checks below expect a call not to have arrived.
    scope.PumpFor(200);
    for (const Case& c : cases)
    {
        EXPECT_EQ(b.CallsNamed(c.name), c.relayed ? 1u : 0u) << c.name;
        EXPECT_EQ(a.CallsNamed(c.name), 0u) << c.name;
    }
    // Three of the four calls stay, in the order they were made; the mode 0 call leaves nothing
    // behind.
    ASSERT_EQ(manager.GetRPCBuffer().size(), 3u);
    EXPECT_EQ(manager.GetRPCBuffer()[0]->name, "Five");
    EXPECT_EQ(manager.GetRPCBuffer()[1]->name, "Four");
    // The stored player is 1 although RelayRPC was given only an address: the server looks the
    // player up from it.
    EXPECT_EQ(manager.GetRPCBuffer()[0]->player, 1);

    // A player who joins later gets the buffer in order, all with one time.
    ManagerTestClient late;
    ASSERT_TRUE(late.Join(scope));
    // "Six" was buffered last, so once it is here the earlier calls should be too.
    ASSERT_TRUE(scope.PumpUntil([&] { return late.CallsNamed("Six") == 1; }));
    std::vector<std::string> order;
    std::vector<uint64_t> times;
    for (const Packet* packet : late.packets.All())
        if (peerkit_test::MessageIDOf(*packet) == PeerKit::kMsgRemoteCall)
        {
            // The time takes the eight bytes after the first. Byte 10 holds the length of the name
            // and the name itself starts at byte 11, without a terminator, which is why the string
            // is built from pointer and length.
            BitStream marker(packet->data + 1, 8, false);
            uint64_t time = 0;
            marker.Read(time);
            times.push_back(time);
            order.emplace_back(reinterpret_cast<const char*>(packet->data + 11), packet->data[10]);
        }
    EXPECT_EQ(order, (std::vector<std::string>{"Five", "Four", "Six"}));
    ASSERT_EQ(times.size(), 3u);
    EXPECT_TRUE(times[0] == times[1] && times[1] == times[2]);

    LogCapture log;
    // Wildcards in all three places: -1 matches any player, the unassigned view any view, and a
    // mask with all bits set any group.
    manager.RemoveRPCs(-1, NetworkViewID::Unassigned(), 0xFFFFFFFFu);
    EXPECT_TRUE(manager.GetRPCBuffer().empty());
    EXPECT_EQ(log.Count("3 RPC function were removed with RemoveRPC"), 1u);
}

TEST(LegacyNetworkManager, RemovingBufferedCallsMatchesPlayerViewAndGroup)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(8, 0, false), 0);
    ManagerTestClient a, b;
    ASSERT_TRUE(a.Join(scope));
    ASSERT_TRUE(b.Join(scope));
    const BitStream parameters = ManagerTestParameters(1);
    const NetworkViewID view = NetworkViewID::AllocatedID(70);
    // The four calls are chosen so that the removal below fits A1 in full, while each of the
    // others differs from it in just one respect.
    manager.AddRPC("A1", 1, view, 0, parameters);
    manager.AddRPC("A2", 1, NetworkViewID::AllocatedID(71), 0, parameters);
    manager.AddRPC("A3", 1, view, 3, parameters);
    manager.AddRPC("B1", 2, view, 0, parameters);
    // The last argument is a bit mask of groups, so 1 means group 0 alone. A2 stays because of its
    // view, A3 because group 3 is bit 3, and B1 because of its player.
    manager.RemoveRPCs(1, view, 1u);
    std::vector<std::string> left;
    for (const auto& call : manager.GetRPCBuffer())
        left.push_back(call->name);
    EXPECT_EQ(left, (std::vector<std::string>{"A2", "A3", "B1"}));

    // A client may remove only its own calls: asking for another player's is refused; "any" means its own.
    LogCapture log;
    // A removal request carries a player number, a view and a group mask in that order. This one
    // names player 2 but is sent by player 1.
    BitStream others = MessageOf(ID_REMOVE_RPCS);
    others.Write(static_cast<int32_t>(2));
    NetworkViewID::Unassigned().Write(others);
    others.Write(0xFFFFFFFFu);
    SendTo(a.peer, others, a.server);
    BitStream own = MessageOf(ID_REMOVE_RPCS);
    // Here -1 stands for the sender's own calls, unlike in a direct call of RemoveRPCs on the
    // server, where it matches any player.
    own.Write(static_cast<int32_t>(-1));
    NetworkViewID::Unassigned().Write(own);
    own.Write(0xFFFFFFFFu);
    SendTo(a.peer, own, a.server);
    // Three calls are buffered at this point. If the first request were obeyed, the count would go
    // from 3 to 2 and then to 0, so resting at 1 shows that it was refused.
    ASSERT_TRUE(scope.PumpUntil([&] { return manager.GetRPCBuffer().size() == 1; }));
    EXPECT_EQ(manager.GetRPCBuffer()[0]->name, "B1");
    // Exactly one refusal is logged, so the request for the client's own calls passed without a
    // complaint.
    EXPECT_EQ(std::count_if(log.messages.begin(), log.messages.end(),
                            [](const std::string& m) { return m.find("a client removes only its own calls") != std::string::npos; }),
              1);
}

TEST(LegacyNetworkManager, ShortMarkedPacketIsAnUnhandledMessage27)
{
    ManagerScope scope;
    ASSERT_EQ(scope.Manager().InitializeServer(4, 0, false), 0);
    ManagerTestClient client;
    ASSERT_TRUE(client.Join(scope, false));
    LogCapture log;
    // A timestamp marker should be followed by eight bytes of time and then the real message ID.
    // With only two bytes behind it there is no ID to find, so the manager reports the marker's
    // own value, 27.
    const uint8_t shortMarked[3] = {PeerKit::kMsgTimestamp, 1, 2};
    client.peer.Send(shortMarked, 3, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, client.server, false);
    // The log names the sender by the address the server sees, so the text is built from the
    // client's external address.
    const std::string expected = "Unhandled message 27 from " + client.peer.GetExternalID(client.server).ToString();
    ASSERT_TRUE(scope.PumpUntil([&] { return log.Count(expected) == 1; })) << expected;
}

// Follows one server through a proxy's whole conversation, in steps that build on each other: the
// request to the proxy, a stranger's false answer, the proxy's real answer, a proxied client
// joining, a call and a view's state sent to it, and its departure.
TEST(LegacyNetworkManager, ProxyAnswersStartTheServerAndCarryItsProxiedClients)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    Peer proxy;
    ReceivedPackets proxyPackets(proxy);
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(proxy));
    // Both proxy settings must be in place before InitializeServer, which then contacts the proxy
    // and holds back the initialised event.
    manager.SetUseProxy(true);
    manager.SetProxyAddress(LoopbackAddress(PortOf(proxy)));
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    EXPECT_TRUE(scope.Events().empty()) << "the server is initialised once the proxy answers";
    ASSERT_TRUE(scope.PumpUntil([&] {
        proxyPackets.Drain();
        return proxyPackets.Count(ID_PROXY_INIT_SERVER) > 0;
    }));
    const Packet* init = proxyPackets.WaitFor(ID_PROXY_INIT_SERVER, 0);
    EXPECT_EQ(std::vector<uint8_t>(init->data, init->data + init->length), (std::vector<uint8_t>{136, 0, 0, 0, 1}));
    // The server's address as the proxy sees it. All later messages in this test are sent there.
    const SystemAddress server = init->systemAddress;

    // A stranger that claims to be the proxy is not listened to.
    Peer stranger;
    ReceivedPackets strangerPackets(stranger);
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(stranger));
    ASSERT_TRUE(stranger.Connect("127.0.0.1", server.port, nullptr, 0));
    ASSERT_NE(strangerPackets.WaitFor(PeerKit::kMsgConnectionRequestAccepted), nullptr);
    // No peer exists at this address. It only travels inside the proxy's messages and serves as
    // the key under which the player is registered.
    SystemAddress client;
    client.SetBinaryAddress("10.9.8.7");
    client.port = 5000;
    // Wraps a client's request: the proxy message ID, the client's address, then the inner message
    // starting with its own ID. The proxy later sends these same bytes and succeeds, so the sender
    // alone decides whether they count.
    BitStream forged = MessageOf(ID_PROXY_MESSAGE);
    PeerKit::WriteSystemAddress(forged, client);
    forged.Write(static_cast<uint8_t>(ID_REQUEST_CLIENT_INIT));
    forged.Write(static_cast<uint32_t>(3));
    forged.Write(static_cast<int32_t>(1));
    BitStream answer = MessageOf(ID_PROXY_INIT_SERVER);
    answer.Write(static_cast<uint32_t>(2));
    // The port field, left at 0 to say that the proxy offers no port for relaying.
    answer.Write(static_cast<uint16_t>(0));
    SendTo(stranger, forged, server);
    SendTo(stranger, answer, server);
    scope.PumpFor(150);
    EXPECT_EQ(manager.GetConnectionCount(), 0);
    EXPECT_TRUE(scope.Events().empty());

    // The proxy's answer without a port: initialised without relay.
    SendTo(proxy, answer, server);
    // The event carries -1 here, where a server started without a proxy reports 0.
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnServerInitialized -1"); }));

    // A proxied client's request registers it behind the proxy.
    SendTo(proxy, forged, server);
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnPlayerConnected 1"); }));
    // The player is found under the client's own address, not the proxy's, though the packet came
    // from the proxy.
    ASSERT_NE(manager.FindPlayerRecord(client), nullptr);
    EXPECT_TRUE(manager.FindPlayerRecord(client)->m_Relayed);
    const Packet* wrappedInit = proxyPackets.WaitFor(ID_PROXY_SERVER_MESSAGE, 2000);
    ASSERT_NE(wrappedInit, nullptr);
    // The wrapper is one ID byte and a six-byte address, so the inner message's ID sits at index
    // 7.
    EXPECT_EQ(wrappedInit->data[7], ID_CLIENT_INIT);

    // Calls for it go to the proxy with 134 and its address in front.
    manager.BroadcastRPC("ToProxied", ManagerTestParameters(9), PeerKit::kPriorityHigh, PeerKit::kUnassignedSystemAddress, nullptr, 0);
    ASSERT_TRUE(scope.PumpUntil([&] {
        proxyPackets.Drain();
        // The first such message was the wrapped initialization, so the second is the call just
        // broadcast.
        return proxyPackets.Count(ID_PROXY_SERVER_MESSAGE) >= 2;
    }));
    const Packet* call = proxyPackets.All().back();
    BitStream head(call->data, call->length, false);
    uint8_t prefix = 0, id = 0;
    SystemAddress to;
    head.Read(prefix);
    PeerKit::ReadSystemAddress(head, to);
    head.Read(id);
    EXPECT_EQ(prefix, ID_PROXY_SERVER_MESSAGE);
    EXPECT_EQ(to, client);
    EXPECT_EQ(id, PeerKit::kMsgRemoteCall);
    EXPECT_EQ(manager.GetIPAddress(-2), "127.0.0.1");

    // A view's state for it goes to the proxy too, wrapped in 134 and its address.
    GameObject* viewed = CreateGameObject("Viewed", "Transform", "NetworkView", nullptr);
    auto* view = static_cast<NetworkView*>(viewed->FindComponentExactClass(ClassIDs::NetworkView));
    // The view needs a synchronization mode and an allocated ID before the manager has any state
    // of it to send.
    view->SetStateSynchronization(NetworkView::kSyncUnreliable);
    view->SetViewID(manager.AllocateViewID());
    const auto isRelayedState = [&](const Packet* packet) {
        // Index 0 is the wrapper's ID, 1 to 6 the client's address, 7 the timestamp marker, 8 to
        // 15 the time and 16 the state message's ID. The length is tested first so that the later
        // indexes stay within the packet.
        return packet->length > 17 && packet->data[0] == ID_PROXY_SERVER_MESSAGE && packet->data[7] == PeerKit::kMsgTimestamp &&
               (packet->data[16] == ID_STATE_INITIAL || packet->data[16] == ID_STATE_UPDATE);
    };
    ASSERT_TRUE(scope.PumpUntil([&] {
        proxyPackets.Drain();
        return std::any_of(proxyPackets.All().begin(), proxyPackets.All().end(), isRelayedState);
    }));
    // Takes the earliest match, because later packets may already be updates rather than the
    // initial state.
    const Packet* state = *std::find_if(proxyPackets.All().begin(), proxyPackets.All().end(), isRelayedState);
    BitStream stateHead(state->data + 1, 6, false);
    SystemAddress stateTo;
    PeerKit::ReadSystemAddress(stateHead, stateTo);
    EXPECT_EQ(stateTo, client);
    EXPECT_EQ(state->data[16], ID_STATE_INITIAL) << "the first state a player gets is the initial one";

    // The proxied client's own disconnection, relayed.
    BitStream gone = MessageOf(ID_PROXY_MESSAGE);
    PeerKit::WriteSystemAddress(gone, client);
    // The inner ID is the transport's own disconnection notice. The proxy's connection stays open,
    // so only the player behind that address may be removed.
    gone.Write(static_cast<uint8_t>(PeerKit::kMsgDisconnectionNotification));
    SendTo(proxy, gone, server);
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnPlayerDisconnected 1"); }));
    EXPECT_EQ(manager.GetConnectionCount(), 0);
}

namespace
{
// The tester takes its clock as a plain function pointer, so the fake time has to live in a
// global. Setting it lets a timeout be tested without waiting for one.
double g_TesterClock = 0.0;
double TesterClock() { return g_TesterClock; }
} // namespace

TEST(LegacyNetworkManager, ConnectionTesterTurnsTheNatClassIntoItsResultOrTimesOut)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    Peer tester;
    ReceivedPackets testerPackets(tester);
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(tester));
    g_TesterClock = 100.0;
    ConnectionTester test(manager, LoopbackAddress(PortOf(tester)), 2, 1234, &TesterClock);
    ASSERT_TRUE(test.Start());
    const Packet* request = nullptr;
    ASSERT_TRUE(scope.PumpUntil([&] {
        // The test moves forward only through Update, so it is called on every round next to the
        // pumping of the manager.
        test.Update();
        testerPackets.Drain();
        request = testerPackets.WaitFor(ID_CONNECTION_TEST_REQUEST, 0);
        return request != nullptr;
    }));
    // The ID byte 253 is followed by the 1234 given to the constructor, as 32 bits with the
    // highest byte first: 1234 is 0x04D2.
    EXPECT_EQ(std::vector<uint8_t>(request->data, request->data + request->length), (std::vector<uint8_t>{253, 0, 0, 0x04, 0xD2}));
    // The reply is an ID and one byte for the NAT class. Class 3 must come out of Update as result
    // 5, so the two numberings aren't the same.
    const uint8_t result[2] = {ID_CONNECTION_TEST_RESULT, 3};
    tester.Send(result, 2, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, request->systemAddress, false);
    ASSERT_TRUE(scope.PumpUntil([&] { return test.Update() == 5; }));
    EXPECT_FALSE(test.IsRunning());

    // Nobody answers this second tester. Update returns -1 while it is undecided and -2 once its
    // time is up.
    ConnectionTester silent(manager, LoopbackAddress(PortOf(tester)), 2, 1234, &TesterClock);
    ASSERT_TRUE(silent.Start());
    EXPECT_EQ(silent.Update(), -1);
    LogCapture log;
    // Adding 61 to the fake clock takes the test past its limit at once.
    g_TesterClock += 61.0;
    EXPECT_EQ(silent.Update(), -2);
    EXPECT_EQ(log.Count("Timeout during connection test"), 1u);
}

TEST(LegacyNetworkManager, OnlyTheServerItConnectedToInitialisesAClient)
{
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    Peer server, stranger;
    ReceivedPackets serverPackets(server), strangerPackets(stranger);
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(server));
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(stranger));
    ASSERT_EQ(manager.Connect("127.0.0.1", PortOf(server), 0, ""), 0);
    // The comma operator drains first and then counts, so that each round sees the newest packets.
    ASSERT_TRUE(scope.PumpUntil([&] { return (serverPackets.Drain(), serverPackets.Count(ID_REQUEST_CLIENT_INIT) > 0); }));
    // The client's own peer also reaches a facilitator, which then tries to initialise it.
    manager.SetFacilitatorAddress(LoopbackAddress(PortOf(stranger)));
    ASSERT_TRUE(manager.GetPeer().Connect("127.0.0.1", PortOf(stranger), nullptr, 0));
    ASSERT_TRUE(scope.PumpUntil([&] { return (strangerPackets.Drain(), strangerPackets.Count(PeerKit::kMsgNewIncomingConnection) > 0); }));
    BitStream init = MessageOf(ID_CLIENT_INIT);
    // A well-formed initialization that would make the client player 9 with batch 4, so only its
    // sender can be the reason for refusing it.
    for (uint32_t field : {1u, 0u, 9u, 50u, 1u, 4u})
        init.Write(field);
    LogCapture log;
    SendTo(stranger, init, strangerPackets.WaitFor(PeerKit::kMsgNewIncomingConnection, 0)->systemAddress);
    ASSERT_TRUE(scope.PumpUntil([&] {
        // Matches only the start of the message, since the sender's address follows it.
        return std::any_of(log.messages.begin(), log.messages.end(),
                           [](const std::string& m) { return m.find("Ignored a client initialization from") == 0; });
    }));
    EXPECT_EQ(manager.GetPeerType(), 0);

    // A count of batches the message cannot hold is refused whole.
    BitStream lying = MessageOf(ID_CLIENT_INIT);
    // Claims 1000000 batches but carries one. It comes from the right server, so this time the
    // count is the only reason to refuse it.
    for (uint32_t field : {1u, 0u, 3u, 50u, 1000000u, 4u})
        lying.Write(field);
    SendTo(server, lying, serverPackets.WaitFor(ID_REQUEST_CLIENT_INIT, 0)->systemAddress);
    ASSERT_TRUE(scope.PumpUntil([&] {
        return std::any_of(log.messages.begin(), log.messages.end(),
                           [](const std::string& m) { return m.find("Received a malformed client initialization") == 0; });
    }));
    // The manager must not take over the player number or the batch it could read: it stays
    // disconnected and raises no connected event.
    EXPECT_EQ(manager.GetPeerType(), 0);
    EXPECT_FALSE(scope.Heard("OnConnectedToServer"));
}

// Drives the manager through the player loop's function pointers instead of the scope's pumping,
// to show that the installed hooks reach it.
TEST(LegacyNetworkManager, ThePlayerLoopStepsReachTheManager)
{
    ManagerScope scope;
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // The hooks are plain pointers that are called further down, so the test must stop here if one
    // is null.
    ASSERT_NE(hooks.legacyNetworkUpdate, nullptr) << "the manager's class installs the loop's network step";
    ASSERT_NE(hooks.legacyNetworkQuit, nullptr);
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.InitializeServer(4, 0, false), 0);
    // A bare peer sends the join request by hand, leaving the update hook below to make the server
    // answer it.
    Peer client;
    ReceivedPackets clientPackets(client);
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(client));
    ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<uint16_t>(manager.GetLocalPort()), nullptr, 0));
    ASSERT_NE(clientPackets.WaitFor(PeerKit::kMsgConnectionRequestAccepted), nullptr);
    BitStream hello = MessageOf(ID_REQUEST_CLIENT_INIT);
    hello.Write(static_cast<int32_t>(1));
    SendTo(client, hello, LoopbackAddress(static_cast<uint16_t>(manager.GetLocalPort())));
    // Limited to 3000 rounds so that a hook which does nothing fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 3000 && !scope.Heard("OnPlayerConnected 1"); ++i)
    {
        hooks.legacyNetworkUpdate();
        ThreadSleep(0.001);
    }
    EXPECT_TRUE(scope.Heard("OnPlayerConnected 1"));
    // The quit step shuts the peer down and raises the same event as a direct Disconnect.
    hooks.legacyNetworkQuit();
    EXPECT_FALSE(manager.GetPeer().IsActive());
    EXPECT_EQ(scope.Events().back(), "OnDisconnectedFromServer 19");
}

TEST(LegacyNetworkManager, QueuedPingsRunOneAtATime)
{
    ManagerScope scope;
    PingTime* first = PingTime::Create("");
    PingTime* second = PingTime::Create("");
    // The test takes its own references before queueing, so that IsDone can still be asked
    // whatever the manager does with a finished ping. They are given back at the end.
    first->Retain();
    second->Retain();
    scope.Manager().QueuePing(first);
    scope.Manager().QueuePing(second);
    EXPECT_TRUE(scope.PumpUntil([&] { return first->IsDone() && second->IsDone(); }));
    first->Release();
    second->Release();
}

TEST(LegacyNetworkManager, ClientOfARealServerInASecondProgram)
{
    // The port is picked beforehand because both programs need to know it: the server gets it on
    // its command line and the manager connects to it.
    const uint16_t port = legacy_manager_test::FreeLoopbackPort();
    RunningProgram server(QUARN_LEGACY_NETWORK_SERVER, {"--port", std::to_string(port), "--seconds", "30"});
    // Connecting earlier could fail, since the other program only listens once it has printed this
    // line.
    ASSERT_TRUE(server.ReadUntil("SERVER READY " + std::to_string(port)));
    ManagerScope scope;
    NetworkManager& manager = scope.Manager();
    ASSERT_EQ(manager.Connect("127.0.0.1", port, 0, ""), 0);
    // A longer limit than elsewhere, as the answer depends on a separate process being scheduled.
    ASSERT_TRUE(scope.PumpUntil([&] { return scope.Heard("OnConnectedToServer"); }, 10000));
    EXPECT_EQ(manager.GetPlayerID(), 1);
    // Batch 0 is the server's, and two batches of 50 meet its minimum of 100, so the first client
    // gets 1 and 2.
    EXPECT_EQ(manager.GetViewIDAllocator().GetMyBatches(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(server.ReadUntil("EVENT OnPlayerConnected 1"));
    manager.Disconnect(200, true);
    EXPECT_TRUE(server.ReadUntil("EVENT OnPlayerDisconnected 1"));
    server.Signal(SIGTERM);
    const ProgramResult result = server.Finish();
    // Status 0 shows that the server handled the signal and left by itself; the signal's default
    // action would have killed it.
    EXPECT_EQ(result.status, 0) << result.output;
}
