// Hosts, their hand-over to the worker and the worker itself: on the test's thread with a clock moved
// by hand, and with the real "QNET" thread over loopback sockets.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "Platform/PeerKit/Peer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/UdpSocket.h"
#include "Tests/Networking/TransportTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OpenDescriptors.h"

namespace
{
const char* const kBindFailure =
    "Socket: bind failed, error: Only one usage of each socket address (protocol/network address/port) is normally permitted.";

TransportHostTopology SmallTopology() { return MakeTopology(4, {QosType::Reliable}); }
} // namespace

TEST(TransportLibrary, SecondHostOnAPortFailsAndTheFirstKeepsReceiving)
{
    ManualTransportClock clock;
    TransportLibrary library(SinglePassOptions(clock));
    const int first = library.AddHost(SmallTopology(), "127.0.0.1", 0, 0, 0);
    ASSERT_EQ(first, 0);
    const int port = library.GetHostPort(first);
    ASSERT_GT(port, 0);
    {
        LogCapture capture;
        EXPECT_EQ(library.AddHost(SmallTopology(), "127.0.0.1", port, 0, 0), -1);
        EXPECT_EQ(capture.printed, kBindFailure);
    }
    library.RunWorkerPass();
    RawUdpSocket sender;
    ASSERT_TRUE(sender.SendTo(port, BroadcastDatagram(49)));
    TransportHost* host = library.FindHost(first);
    for (int pass = 0; pass < 200 && host->QueuedEventCount() == 0; ++pass)
    {
        host->WaitForEvent(5);
        library.RunWorkerPass();
    }
    ASSERT_EQ(host->QueuedEventCount(), 1);
    ReleaseMessageEvent(host->TakeEvent());
    EXPECT_EQ(library.GetHostTableSize(), 1u) << "the failed host took no id";
}

TEST(TransportLibrary, SimulationAndBadTopologiesAreRefused)
{
    ManualTransportClock clock;
    TransportLibrary library(SinglePassOptions(clock));
    LogCapture capture;
    EXPECT_EQ(library.AddHost(SmallTopology(), "127.0.0.1", 0, 10, 0), -1);
    EXPECT_EQ(library.AddHost(SmallTopology(), "127.0.0.1", 0, 0, 1), -1);
    EXPECT_EQ(capture.Count("network simulation allowed only for editor or developer build or in debug mode only"), 2u);
    // A port the resolver cannot read; no name is ever looked up here.
    EXPECT_EQ(library.AddHost(SmallTopology(), "127.0.0.1", -5, 0, 0), -1);
    EXPECT_NE(capture.printed.find("getaddrinfo: "), std::string::npos);
    EXPECT_EQ(library.GetHostTableSize(), 0u);
}

TEST(TransportLibrary, RemovalsFollowTheWorkersAcknowledgements)
{
    ManualTransportClock clock;
    TransportLibrary library(SinglePassOptions(clock));
    const int first = library.AddHost(SmallTopology(), "127.0.0.1", 0, 0, 0);
    library.RunWorkerPass();
    ASSERT_TRUE(library.RemoveHost(first)) << "its first sync takes the worker's acknowledgement: the host runs";
    {
        LogCapture capture;
        EXPECT_FALSE(library.RemoveHost(first));
        EXPECT_EQ(capture.Count("host id {0} has been already in removed queue, wait for notification please"), 1u);
        ASSERT_EQ(capture.types.size(), 1u);
        EXPECT_EQ(capture.types[0], kLogTypeWarning);
    }
    // Added before the worker took the removal: another id.
    const int second = library.AddHost(SmallTopology(), "127.0.0.1", 0, 0, 0);
    EXPECT_EQ(second, 1);
    library.RunWorkerPass();
    // The removal's acknowledgement frees id 0 at the next sync, which AddHost runs first.
    const int third = library.AddHost(SmallTopology(), "127.0.0.1", 0, 0, 0);
    EXPECT_EQ(third, 0);

    // Removed before the worker acknowledged its addition: true, and gone after the syncs.
    ASSERT_TRUE(library.RemoveHost(third));
    for (int i = 0; i < 4; ++i)
    {
        library.RunWorkerPass();
        library.Sync();
    }
    EXPECT_EQ(library.FindHost(third), nullptr);
    EXPECT_NE(library.FindHost(second), nullptr);
    LogCapture capture;
    EXPECT_FALSE(library.RemoveHost(third));
    EXPECT_FALSE(library.RemoveHost(7));
    EXPECT_EQ(capture.messages, (std::vector<std::string>{"host id {0} has been already deleted", "host id out of bound id {7} max id {1}"}));
}

TEST(TransportLibrary, HostIdCheckNamesWhatIsWrong)
{
    ManualTransportClock clock;
    TransportLibrary library(SinglePassOptions(clock));
    LogCapture capture;
    EXPECT_FALSE(library.RemoveHost(0));
    const int id = library.AddHost(SmallTopology(), "127.0.0.1", 0, 0, 0);
    EXPECT_EQ(library.CheckHost(id), library.FindHost(id));
    EXPECT_EQ(library.CheckHost(65534), nullptr);
    EXPECT_EQ(library.CheckHost(3), nullptr);
    EXPECT_EQ(library.CheckHost(-1), nullptr);
    library.RunWorkerPass();
    library.RemoveHost(id);
    EXPECT_EQ(library.CheckHost(id), nullptr) << "a host being removed is gone for every call";
    EXPECT_EQ(capture.messages, (std::vector<std::string>{
                                    "host id out of bound id {0} no host exists",
                                    "web socket host doesn't exist",
                                    "host id out of bound id {3} max id should be greater 0 and less than {1}",
                                    "host id out of bound id {-1} max id should be greater 0 and less than {1}",
                                    "host id {0} has been already deleted",
                                }));
}

TEST(TransportLibrary, WorkerThreadDeliversLoopbackDatagrams)
{
    TransportLibrary library{TransportLibraryOptions()};
    const int id = library.AddHost(SmallTopology(), "127.0.0.1", 0, 0, 0);
    ASSERT_GE(id, 0);
    TransportHost* host = library.FindHost(id);
    RawUdpSocket sender;
    std::vector<uint8_t> datagram = BroadcastDatagram(53);
    datagram[50] = 9;
    for (int attempt = 0; attempt < 20 && host->QueuedEventCount() == 0; ++attempt)
    {
        // The first datagrams may come before the worker has taken the host; they wait in the socket.
        ASSERT_TRUE(sender.SendTo(library.GetHostPort(id), datagram));
        host->WaitForEvent(100);
    }
    ASSERT_GT(host->QueuedEventCount(), 0);
    MessageEvent* event = host->TakeEvent();
    ASSERT_EQ(event->length, 4);
    EXPECT_EQ(event->data[1], 9);
    ReleaseMessageEvent(event);
}

TEST(TransportLibrary, WorkerSleepsWithoutHosts)
{
    using Clock = std::chrono::steady_clock;
    TransportLibrary library{TransportLibraryOptions()};
    // Bounded by time, not by a count of passes: a loaded machine may not run the worker for a while.
    auto syncUntil = [&library](const auto& done) {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (!done() && Clock::now() < deadline)
        {
            library.Sync();
            std::this_thread::yield();
        }
        return done();
    };
    ASSERT_TRUE(syncUntil([&] { return library.GetWorkerPassCount() >= 1; }));
    // A host comes and goes; once its removal is acknowledged the worker goes back to sleep.
    const int id = library.AddHost(SmallTopology(), "127.0.0.1", 0, 0, 0);
    ASSERT_TRUE(syncUntil([&] { return library.FindHost(id)->LoadState() == kHostRunning; }));
    ASSERT_TRUE(library.RemoveHost(id));
    ASSERT_TRUE(syncUntil([&] { return library.FindHost(id) == nullptr; }));
    // The worker may still run a pass or two (a wake signalled while it was busy); once its count has
    // held still for 100 ms it is asleep, and then it must stay asleep.
    uint64_t passes = library.GetWorkerPassCount();
    Clock::time_point still = Clock::now();
    const Clock::time_point deadline = still + std::chrono::seconds(20);
    while (Clock::now() - still < std::chrono::milliseconds(100))
    {
        ASSERT_LT(Clock::now(), deadline) << "the worker never went back to sleep";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (library.GetWorkerPassCount() != passes)
        {
            passes = library.GetWorkerPassCount();
            still = Clock::now();
        }
    }
    for (int step = 0; step < 1000; ++step)
    {
        EXPECT_FALSE(library.Sync());
        std::this_thread::yield();
    }
    EXPECT_EQ(library.GetWorkerPassCount(), passes);
}

TEST(TransportSocket, PeerAddressesAreNumericOnly)
{
    sockaddr_storage address{};
    socklen_t length = 0;
    ASSERT_TRUE(ResolvePeerAddress("127.0.0.1", 7777, AF_INET, &address, &length));
    EXPECT_EQ(SocketAddressToText(reinterpret_cast<sockaddr*>(&address), length), "127.0.0.1:7777");
    ASSERT_TRUE(ResolvePeerAddress("127.0.0.1", 80, AF_INET6, &address, &length));
    EXPECT_EQ(address.ss_family, AF_INET6);
    EXPECT_EQ(SocketAddressToText(reinterpret_cast<sockaddr*>(&address), length), "::ffff:127.0.0.1:80");
    LogCapture capture;
    EXPECT_FALSE(ResolvePeerAddress("localhost", 7777, AF_INET, &address, &length));
    EXPECT_FALSE(ResolvePeerAddress(nullptr, 7777, AF_INET, &address, &length));
    EXPECT_FALSE(ResolvePeerAddress("127.0.0.1", 7777, AF_UNIX, &address, &length));
    EXPECT_NE(capture.printed.find("getaddrinfo: "), std::string::npos);
    EXPECT_NE(capture.printed.find("invalid address {127.0.0.1} or port {7777}\n"), std::string::npos);
    std::string host;
    int port = 0;
    sockaddr bogus{};
    bogus.sa_family = 200;
    SocketAddressToHostAndPort(&bogus, sizeof(bogus), host, port);
    EXPECT_EQ(port, -1);
    EXPECT_EQ(SocketAddressToText(&bogus, sizeof(bogus)), "xxxx:xx");
}

// A flood of empty datagrams among real ones: each is counted and dropped without a line, and the
// batch reads on past it to the datagrams behind.
TEST(TransportSocket, EmptyDatagramsAreCountedAndTheBatchReadsOn)
{
    ManualTransportClock clock;
    TransportLibrary library(SinglePassOptions(clock));
    const int hostId = library.AddHost(SmallTopology(), "127.0.0.1", 0, 0, 0);
    ASSERT_GE(hostId, 0);
    library.RunWorkerPass();
    TransportHost* host = library.FindHost(hostId);
    const int port = library.GetHostPort(hostId);
    RawUdpSocket sender;
    constexpr int kBroadcasts = 8;
    constexpr int kEmptyBeforeEach = 12;
    for (int i = 0; i < kBroadcasts; ++i)
    {
        for (int empty = 0; empty < kEmptyBeforeEach; ++empty)
            ASSERT_TRUE(sender.SendTo(port, {}));
        ASSERT_TRUE(sender.SendTo(port, BroadcastDatagram(49)));
    }
    LogCapture capture;
    library.RunWorkerPass();
    EXPECT_EQ(host->QueuedEventCount(), kBroadcasts) << "one pass read every datagram";
    EXPECT_EQ(host->GetCounters().emptyDatagrams.load(), static_cast<uint64_t>(kBroadcasts * kEmptyBeforeEach));
    EXPECT_EQ(capture.printed, "");
    EXPECT_TRUE(capture.messages.empty());
}

// The sockets of a transport host and of a legacy peer do not outlive an exec into a program the
// process starts (which would hold their ports).
TEST(TransportSocket, NetworkSocketsAreClosedOnExec)
{
    ManualTransportClock clock;
    TransportLibrary library(SinglePassOptions(clock));
    const int hostId = library.AddHost(SmallTopology(), "127.0.0.1", 0, 0, 0);
    ASSERT_GE(hostId, 0);
    PeerKit::Peer peer;
    ASSERT_TRUE(peer.Startup(2, 1, 0, "127.0.0.1"));
    for (const int port : {library.GetHostPort(hostId), static_cast<int>(peer.GetInternalID().port)})
    {
        const std::vector<int> sockets = SocketsOnPort(port);
        ASSERT_FALSE(sockets.empty()) << port;
        for (int descriptor : sockets)
            EXPECT_TRUE(IsClosedOnExec(descriptor)) << port;
    }
    peer.Shutdown(0);
}
