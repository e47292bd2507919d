/*
 * Runs real peers against each other over loopback and checks the packets that come out of them. A
 * test usually starts a server and a client, connects them, sends something, and waits on a
 * ReceivedPackets collector for a message ID. Collectors keep what they have received, so later
 * waits and counts still see the packets of the connection itself. Remote calls are the exception
 * to automatic delivery: the test passes the call to HandleRemoteCall, and the registered
 * procedure leaves its arguments in a global record. Where a packet must not arrive, the stronger
 * tests send a later one on the same ordered channel and wait for that first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Peer.h"
#include "Tests/Networking/PeerKitTestSupport.h"
#include "Tests/Support/OpenDescriptors.h"
#include "Tests/Support/RefusedThreadStarts.h"

using namespace PeerKit;
using peerkit_test::ConnectPair;
using peerkit_test::LoopbackAddress;
using peerkit_test::PortOf;
using peerkit_test::ReceivedPackets;

namespace
{
// Holds what the last remote call handed over, and how many calls ran since the record was reset.
struct PeerKitRecordedCall
{
    std::string name;
    std::vector<uint8_t> bits;
    uint32_t bitCount = 0;
    uint64_t timestamp = 0;
    SystemAddress sender;
    int calls = 0;
};
// Global because the registered procedure is a plain function with no room for a test's own data.
// Tests assign {} before the calls they count, since the record outlives a single test.
PeerKitRecordedCall g_PeerKitRecordedCall;

// Copies the arguments out, so the tests can look at them after the call has returned. The bit
// count is rounded up to whole bytes: 33 bits give (33 + 7) / 8 = 5 bytes.
void PeerKitRecordCall(RemoteCallParameters* parameters)
{
    g_PeerKitRecordedCall.name = parameters->functionName;
    g_PeerKitRecordedCall.bits.assign(parameters->input, parameters->input + (parameters->numberOfBitsOfData + 7) / 8);
    g_PeerKitRecordedCall.bitCount = parameters->numberOfBitsOfData;
    g_PeerKitRecordedCall.timestamp = parameters->remoteTimestamp;
    g_PeerKitRecordedCall.sender = parameters->sender;
    ++g_PeerKitRecordedCall.calls;
}
} // namespace

TEST(PeerKitPeer, ConnectingReportsAcceptanceOnBothSides)
{
    Peer server, client;
    // Declared after the peers, so the collectors are destroyed before the peers they were made
    // from.
    ReceivedPackets serverPackets(server), clientPackets(client);
    ASSERT_TRUE(ConnectPair(server, client, serverPackets, clientPackets));
    const Packet* accepted = clientPackets.WaitFor(kMsgConnectionRequestAccepted);
    EXPECT_EQ(accepted->systemAddress, LoopbackAddress(PortOf(server)));
    EXPECT_EQ(accepted->guid, server.GetMyGUID());
    const Packet* incoming = serverPackets.WaitFor(kMsgNewIncomingConnection);
    EXPECT_EQ(incoming->guid, client.GetMyGUID());
    EXPECT_TRUE(client.IsConnected(LoopbackAddress(PortOf(server))));
    EXPECT_EQ(server.NumberOfConnections(), 1);
    EXPECT_EQ(server.GetGuidFromSystemAddress(incoming->systemAddress), client.GetMyGUID());
    // The unassigned address stands for the peer itself here and gives its own GUID.
    EXPECT_EQ(client.GetGuidFromSystemAddress(kUnassignedSystemAddress), client.GetMyGUID());
    // The client sees itself as the server saw it.
    EXPECT_EQ(client.GetExternalID(kUnassignedSystemAddress), incoming->systemAddress);
    EXPECT_GE(client.GetAveragePing(accepted->systemAddress), 0);
    // -1 marks an address without a connection. 0 is a valid ping, which is why the check above
    // accepts it.
    EXPECT_EQ(client.GetAveragePing(LoopbackAddress(1)), -1);
}

TEST(PeerKitPeer, TimestampedCallArrivesBehindTheMarkerAndReachesItsProcedure)
{
    Peer server, client;
    ReceivedPackets serverPackets(server), clientPackets(client);
    ASSERT_TRUE(ConnectPair(server, client, serverPackets, clientPackets));
    server.RegisterAsRemoteProcedureCall("Ping", &PeerKitRecordCall);
    BitStream parameters;
    parameters.Write(static_cast<uint32_t>(0xCAFEF00D));
    parameters.Write1();
    const uint64_t sentAt = GetTime();
    ASSERT_TRUE(client.RPC("Ping", &parameters, kPriorityHigh, kReliableOrdered, 0, LoopbackAddress(PortOf(server)), false, &sentAt));

    // The collector finds the packet by the ID behind the time marker, although its first byte is
    // the marker.
    const Packet* call = serverPackets.WaitFor(kMsgRemoteCall);
    ASSERT_NE(call, nullptr);
    // One marker byte, eight bytes of time and one byte of call ID are the least such a packet can
    // hold.
    ASSERT_GE(call->length, 10u);
    EXPECT_EQ(call->data[0], kMsgTimestamp);
    BitStream marker(call->data + 1, 8, false);
    uint64_t arrivedTime = 0;
    marker.Read(arrivedTime);
    // Turned into the receiver's clock; both clocks are this machine's.
    EXPECT_LE(arrivedTime > sentAt ? arrivedTime - sentAt : sentAt - arrivedTime, 50u);

    g_PeerKitRecordedCall = {};
    EXPECT_EQ(server.HandleRemoteCall(*call), "");
    EXPECT_EQ(g_PeerKitRecordedCall.calls, 1);
    EXPECT_EQ(g_PeerKitRecordedCall.name, "Ping");
    EXPECT_EQ(g_PeerKitRecordedCall.bitCount, 33u);
    // The 32-bit word fills four bytes, and the single 1 behind it becomes the top bit of the
    // fifth: 0x80.
    EXPECT_EQ(g_PeerKitRecordedCall.bits, (std::vector<uint8_t>{0xCA, 0xFE, 0xF0, 0x0D, 0x80}));
    // The procedure gets the time exactly as it stands in the packet, without a second conversion.
    EXPECT_EQ(g_PeerKitRecordedCall.timestamp, arrivedTime);
    EXPECT_EQ(g_PeerKitRecordedCall.sender, call->systemAddress);
}

// The packet is laid out as prefix byte, relayed address, time marker, time, call ID. Reading the
// fields in that order shows that the prefix goes before the marker and not between marker and
// call.
TEST(PeerKitPeer, RelayPrefixGoesInFrontOfTheWholeCall)
{
    Peer server, client;
    ReceivedPackets serverPackets(server), clientPackets(client);
    ASSERT_TRUE(ConnectPair(server, client, serverPackets, clientPackets));
    SystemAddress relayed;
    relayed.SetBinaryAddress("10.1.2.3");
    relayed.port = 4000;
    const uint64_t time = 1234;
    // The call has no parameters, which a null stream stands for.
    ASSERT_TRUE(client.RPC("Hop", nullptr, kPriorityHigh, kReliableOrdered, 0, LoopbackAddress(PortOf(server)), false, &time, 134,
                           &relayed));
    const Packet* relay = serverPackets.WaitFor(134);
    ASSERT_NE(relay, nullptr);
    BitStream stream(relay->data, relay->length, false);
    uint8_t prefix = 0, marker = 0, id = 0;
    SystemAddress address;
    uint64_t stamp = 0;
    ASSERT_TRUE(stream.Read(prefix));
    ASSERT_TRUE(ReadSystemAddress(stream, address));
    ASSERT_TRUE(stream.Read(marker));
    ASSERT_TRUE(stream.Read(stamp));
    ASSERT_TRUE(stream.Read(id));
    EXPECT_EQ(address, relayed);
    EXPECT_EQ(marker, kMsgTimestamp);
    // Behind the prefix the time arrives as it was sent, unlike in a packet that begins with the
    // marker, where it is turned into the receiver's clock.
    EXPECT_EQ(stamp, 1234u);
    EXPECT_EQ(id, kMsgRemoteCall);
    // The call behind the head, as a proxy hands it on, reaches the procedure with the given sender.
    server.RegisterAsRemoteProcedureCall("Hop", &PeerKitRecordCall);
    g_PeerKitRecordedCall = {};
    // One prefix byte and six address bytes make the 7 that are skipped. The sender is passed in,
    // so the procedure sees the relayed address and not that of the client that delivered the
    // packet.
    EXPECT_EQ(server.HandleRemoteCall(relay->data + 7, relay->length - 7, relayed), "");
    EXPECT_EQ(g_PeerKitRecordedCall.sender, relayed);
    EXPECT_EQ(g_PeerKitRecordedCall.timestamp, 1234u);
}

TEST(PeerKitPeer, MalformedCallRecordsAnswerAnErrorAndRunNothing)
{
    Peer peer;
    peer.RegisterAsRemoteProcedureCall("Known", &PeerKitRecordCall);
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* what;
    };
    // A call record is the ID 11, a name length, the name, a four-byte big-endian bit count and
    // the data; 27 opens a time marker. Nine announced bits need two bytes, but only one follows.
    // The last name is six bytes long, "Known" and a zero: compared as a C string it would match
    // the registered procedure, so the zero has to be refused.
    const std::vector<Case> cases = {
        {{}, "empty"},
        {{27, 0, 0}, "cut time marker"},
        {{12, 5, 'K'}, "not a call"},
        {{11, 0}, "empty name"},
        {{11, 5, 'K', 'n'}, "cut name"},
        {{11, 5, 'K', 'n', 'o', 'w', 'n', 0, 0}, "cut bit count"},
        {{11, 5, 'K', 'n', 'o', 'w', 'n', 0, 0, 0, 9, 0xFF}, "more bits announced than held"},
        {{11, 5, 'O', 't', 'h', 'e', 'r', 0, 0, 0, 0}, "unregistered"},
        {{11, 6, 'K', 'n', 'o', 'w', 'n', 0, 0, 0, 0, 0}, "name with a zero byte"},
    };
    g_PeerKitRecordedCall = {};
    // For the empty case data() may be null with a size of 0, so the length has to be checked
    // before the first byte is read.
    for (const Case& c : cases)
        EXPECT_NE(peer.HandleRemoteCall(c.bytes.data(), c.bytes.size(), LoopbackAddress(1)), "") << c.what;
    EXPECT_EQ(g_PeerKitRecordedCall.calls, 0);
    // The same layout with a true bit count: 8 bits and one byte of data. It shows that the
    // refusals above were not due to the procedure or its registration.
    const std::vector<uint8_t> good = {11, 5, 'K', 'n', 'o', 'w', 'n', 0, 0, 0, 8, 0x42};
    EXPECT_EQ(peer.HandleRemoteCall(good.data(), good.size(), LoopbackAddress(1)), "");
    EXPECT_EQ(g_PeerKitRecordedCall.calls, 1);
    // A call without a time marker reports 0 as its time.
    EXPECT_EQ(g_PeerKitRecordedCall.timestamp, 0u);
}

TEST(PeerKitPeer, LayerIDsNeverPassThroughFromAPartnersData)
{
    Peer server, client;
    ReceivedPackets serverPackets(server), clientPackets(client);
    ASSERT_TRUE(ConnectPair(server, client, serverPackets, clientPackets));
    const SystemAddress to = LoopbackAddress(PortOf(server));
    // IDs that the layer itself reports are sent here as ordinary data: bare, with bytes behind
    // them, and hidden behind a time marker. The last entry hides a second marker behind the
    // first.
    const std::vector<std::vector<uint8_t>> forged = {
        {kMsgNewIncomingConnection},
        {kMsgDisconnectionNotification, 1, 2},
        {kMsgNatPunchthroughSucceeded, 1},
        {kMsgTimestamp, 0, 0, 0, 0, 0, 0, 0, 1, kMsgConnectionLost},
        {kMsgTimestamp, 0, 0, 0, 0, 0, 0, 0, 1, kMsgTimestamp, 0},
    };
    // Sending succeeds for all of these, so it is the receiving side that has to drop them.
    for (const std::vector<uint8_t>& bytes : forged)
        ASSERT_TRUE(client.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), kPriorityHigh, kReliableOrdered, 0, to, false));
    // A short marked packet is delivered as it is: its ID is the marker itself.
    const uint8_t shortMarked[3] = {kMsgTimestamp, 1, 2};
    // Sent last on the same ordered channel. Once ID 200 has arrived, the packets before it have
    // been dealt with, and the counts below are final.
    const uint8_t last[2] = {200, 7};
    ASSERT_TRUE(client.Send(shortMarked, 3, kPriorityHigh, kReliableOrdered, 0, to, false));
    ASSERT_TRUE(client.Send(last, 2, kPriorityHigh, kReliableOrdered, 0, to, false));
    ASSERT_NE(serverPackets.WaitFor(200), nullptr);
    EXPECT_EQ(serverPackets.Count(kMsgNewIncomingConnection), 1u); // the real one only
    EXPECT_EQ(serverPackets.Count(kMsgDisconnectionNotification), 0u);
    EXPECT_EQ(serverPackets.Count(kMsgNatPunchthroughSucceeded), 0u);
    EXPECT_EQ(serverPackets.Count(kMsgConnectionLost), 0u);
    // The one counted is the three-byte packet, too short for the eight bytes of time. The marker
    // hidden behind another marker has been dropped.
    EXPECT_EQ(serverPackets.Count(kMsgTimestamp), 1u);
    // Nothing empty or oversized goes out at all.
    EXPECT_FALSE(client.Send(last, 0, kPriorityHigh, kReliableOrdered, 0, to, false));
    // One byte above the limit, so this checks the exact boundary.
    std::vector<uint8_t> huge(kMaximumPacketSize + 1, 200);
    EXPECT_FALSE(client.Send(huge.data(), static_cast<uint32_t>(huge.size()), kPriorityHigh, kReliableOrdered, 0, to, false));
}

TEST(PeerKitPeer, CloseWithNotificationGives19AndAVanishedPartner20)
{
    Peer server, client;
    ReceivedPackets serverPackets(server), clientPackets(client);
    ASSERT_TRUE(ConnectPair(server, client, serverPackets, clientPackets));
    // With true the partner is told, and the server drops the connection without waiting for a
    // timeout.
    client.CloseConnection(LoopbackAddress(PortOf(server)), true);
    const Packet* notified = serverPackets.WaitFor(kMsgDisconnectionNotification);
    ASSERT_NE(notified, nullptr);
    EXPECT_EQ(server.NumberOfConnections(), 0);

    Peer vanishing;
    ReceivedPackets vanishingPackets(vanishing);
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(vanishing));
    ASSERT_TRUE(vanishing.Connect("127.0.0.1", PortOf(server), nullptr, 0));
    ASSERT_NE(vanishingPackets.WaitFor(kMsgConnectionRequestAccepted), nullptr);
    // The count includes the first client's connection. Waiting for the second makes sure the
    // server has reported this partner before the partner disappears.
    ASSERT_TRUE(serverPackets.WaitForCount(kMsgNewIncomingConnection, 2, 5000));
    // Nothing announces the silent close below; the server notices it only when the timeout runs
    // out. The shorter time lets that happen within the wait.
    server.SetTimeoutTime(600, kUnassignedSystemAddress);
    vanishing.CloseConnection(LoopbackAddress(PortOf(server)), false);
    EXPECT_NE(serverPackets.WaitFor(kMsgConnectionLost, 5000), nullptr);
    // Still the single notification from the first client, so the vanished partner was reported as
    // lost and not as having said goodbye.
    EXPECT_EQ(serverPackets.Count(kMsgDisconnectionNotification), 1u);
}

// Runs one connection attempt for each combination of password, security and ban, with fresh peers
// each time so that no setting carries over. The last case is the counterpart that has to succeed
// with both password and security in use.
TEST(PeerKitPeer, RefusedConnectionsSayWhy)
{
    struct Case
    {
        const char* what;
        const char* serverPassword;
        const char* clientPassword;
        bool serverSecurity;
        bool clientSecurity;
        bool banned;
        uint8_t expected;
    };
    const Case cases[] = {
        {"wrong password", "secret", "guess", false, false, false, kMsgInvalidPassword},
        {"missing password", "secret", "", false, false, false, kMsgInvalidPassword},
        {"security on the server only", "", "", true, false, false, kMsgSecurityMismatch},
        {"security on the client only", "", "", false, true, false, kMsgSecurityMismatch},
        {"banned", "", "", false, false, true, kMsgConnectionBanned},
        {"matching password and security", "secret", "secret", true, true, false, kMsgConnectionRequestAccepted},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Peer server, client;
        ReceivedPackets serverPackets(server), clientPackets(client);
        ASSERT_TRUE(peerkit_test::StartLoopbackPeer(server));
        ASSERT_TRUE(peerkit_test::StartLoopbackPeer(client));
        // The length is passed separately. For an empty string it is 0, and the server then asks
        // for no password, as the later cases rely on.
        server.SetIncomingPassword(c.serverPassword, static_cast<int>(std::strlen(c.serverPassword)));
        if (c.serverSecurity)
            server.InitializeSecurity();
        if (c.clientSecurity)
            client.InitializeSecurity();
        if (c.banned)
            server.AddToBanList("127.0.0.1");
        // Connect only starts the attempt, so it returns true even where the server will refuse.
        // The reason arrives later as a packet.
        ASSERT_TRUE(client.Connect("127.0.0.1", PortOf(server), c.clientPassword, static_cast<int>(std::strlen(c.clientPassword))));
        const Packet* answer = clientPackets.WaitFor(c.expected);
        ASSERT_NE(answer, nullptr);
        // The answer is the bare message ID, with nothing behind it.
        EXPECT_EQ(answer->length, 1u);
        // After a refusal neither side may be left with a trace: the server reports no new
        // connection and the client holds none.
        if (c.expected != kMsgConnectionRequestAccepted)
        {
            EXPECT_EQ(serverPackets.Count(kMsgNewIncomingConnection), 0u);
            EXPECT_FALSE(client.IsConnected(LoopbackAddress(PortOf(server)), true));
        }
    }
}

TEST(PeerKitPeer, IncomingLimitTurnsTheNextClientAway)
{
    Peer server, first, second;
    ReceivedPackets serverPackets(server), firstPackets(first), secondPackets(second);
    // With these limits the server has room for a single incoming client.
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(server, 4, 1));
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(first));
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(second));
    ASSERT_TRUE(first.Connect("127.0.0.1", PortOf(server), nullptr, 0));
    // The first client must be accepted before the second one asks, or either of them could take
    // the only place.
    ASSERT_NE(firstPackets.WaitFor(kMsgConnectionRequestAccepted), nullptr);
    ASSERT_TRUE(second.Connect("127.0.0.1", PortOf(server), nullptr, 0));
    EXPECT_NE(secondPackets.WaitFor(kMsgNoFreeIncomingConnections), nullptr);
    EXPECT_EQ(server.NumberOfConnections(), 1);
}

TEST(PeerKitPeer, ConnectionToNobodyFailsAfterItsAttempts)
{
    Peer client, silent;
    ReceivedPackets clientPackets(client);
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(client));
    // A port that is bound and never answers: a peer whose thread does not run is not there to ask.
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(silent));
    // The port is read while the peer is still running, because it is needed after the shutdown.
    const uint16_t port = PortOf(silent);
    silent.Shutdown(0);
    ASSERT_TRUE(client.Connect("127.0.0.1", port, nullptr, 0, 4, 100));
    // A second attempt at the same address is refused while the first is still under way, so this
    // has to follow the first call directly.
    EXPECT_FALSE(client.Connect("127.0.0.1", port, nullptr, 0));
    EXPECT_NE(clientPackets.WaitFor(kMsgConnectionAttemptFailed, 5000), nullptr);
}

TEST(PeerKitPeer, BroadcastReachesEveryoneButTheExcluded)
{
    Peer server, a, b;
    ReceivedPackets serverPackets(server), aPackets(a), bPackets(b);
    ASSERT_TRUE(ConnectPair(server, a, serverPackets, aPackets));
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(b));
    ASSERT_TRUE(b.Connect("127.0.0.1", PortOf(server), nullptr, 0));
    ASSERT_NE(bPackets.WaitFor(kMsgConnectionRequestAccepted), nullptr);
    ASSERT_TRUE(serverPackets.WaitForCount(kMsgNewIncomingConnection, 2, 5000));
    // The first packet the server received is the report of a's connection, as a connected before
    // b was started. Its sender is a's address as the server sees it.
    const SystemAddress aAddress = serverPackets.All()[0]->systemAddress;
    const uint8_t message[2] = {210, 1};
    // With true as the last argument the address names the one partner to leave out. The
    // unassigned address in the next broadcast leaves out nobody.
    ASSERT_TRUE(server.Send(message, 2, kPriorityHigh, kReliableOrdered, 3, aAddress, true));
    const uint8_t all[2] = {211, 1};
    ASSERT_TRUE(server.Send(all, 2, kPriorityHigh, kReliableOrdered, 3, kUnassignedSystemAddress, true));
    EXPECT_NE(bPackets.WaitFor(210), nullptr);
    EXPECT_NE(aPackets.WaitFor(211), nullptr);
    EXPECT_NE(bPackets.WaitFor(211), nullptr);
    // Both messages use ordered channel 3, and 210 was sent first. As a already has 211, a 210
    // meant for it would have arrived by now.
    EXPECT_EQ(aPackets.Count(210), 0u);
}

TEST(PeerKitPeer, LoopbackOnlyRefusesEveryOtherAddress)
{
    // Asserted first, so the test stops before it tries to reach outside addresses if the
    // restriction is off.
    ASSERT_TRUE(IsLoopbackOnly()) << "the tests run held to loopback";
    Peer peer;
    ASSERT_TRUE(peerkit_test::StartLoopbackPeer(peer));
    EXPECT_FALSE(peer.Connect("192.0.2.1", 9, nullptr, 0));
    EXPECT_FALSE(peer.Connect("10.0.0.1", 9, nullptr, 0));
    // The whole 127 block is loopback, not just its first address. True means only that the
    // attempt starts; nobody has to listen on that port.
    EXPECT_TRUE(peer.Connect("127.0.0.2", 9, nullptr, 0));
}

// A peer whose service thread the system refuses would never send or receive: its start-up fails and
// gives its socket back, and a later start-up works.
TEST(PeerKitPeer, AStartUpWithoutItsServiceThreadFailsAndFreesThePort)
{
    // A port that was free a moment ago, so that a socket left open on it shows.
    uint16_t port = 0;
    {
        // The system picks the port, and the end of this block destroys the probe and frees it.
        // The number stays behind for the start-ups below.
        Peer probe;
        ASSERT_TRUE(probe.Startup(1, 1, 0, "127.0.0.1"));
        port = PortOf(probe);
    }
    Peer refusedPeer;
    {
        // Thread starts are refused only while this object lives. The end of the block lifts the
        // refusal for the second start-up.
        RefusedThreadStarts refuse("PeerKit");
        EXPECT_FALSE(refusedPeer.Startup(4, 1, port, "127.0.0.1"));
        // One counted refusal shows that the start-up failed over its thread and not over a port
        // that was taken.
        EXPECT_EQ(refuse.Refused(), 1);
        EXPECT_FALSE(refusedPeer.IsActive());
        EXPECT_TRUE(SocketsOnPort(port).empty()) << "the socket of the failed start-up stays open";
    }
    // Asks for the same fixed port again, which could not be bound if the failed start-up still
    // held it.
    ASSERT_TRUE(refusedPeer.Startup(4, 1, port, "127.0.0.1")) << "the same peer starts once the system allows it";
    EXPECT_TRUE(refusedPeer.IsActive());
    EXPECT_EQ(PortOf(refusedPeer), port);
    // The limit on incoming connections is set apart from Startup, and before the client asks to
    // connect.
    refusedPeer.SetMaximumIncomingConnections(4);
    Peer client;
    ReceivedPackets serverPackets(refusedPeer), clientPackets(client);
    ASSERT_TRUE(client.Startup(1, 1, 0, "127.0.0.1"));
    ASSERT_TRUE(client.Connect("127.0.0.1", port, nullptr, 0));
    // An accepted connection needs a working service thread on the server, which IsActive alone
    // would not prove.
    EXPECT_NE(clientPackets.WaitFor(kMsgConnectionRequestAccepted), nullptr);
}
