// The transport's script surface: the library check, the configuration records and their native
// handles, the script side's array checks, and messages between two loopback hosts through it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "PollUntil.h"
#include "Runtime/Networking/Transport/TransportConfig.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
namespace qt = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;
using Bytes = qt::NetworkTransport::Bytes;

// Adds two channels to a fresh config, so the Reliable one gets id 0 and the Unreliable one id 1.
// The tests pass these ids as plain numbers, which makes the order of the two AddChannel calls
// matter.
Ref<qt::HostTopology> ScriptTopology(int32_t connections)
{
    Ref<qt::ConnectionConfig> config = MakeRef<qt::ConnectionConfig>();
    config->AddChannel(qt::QosType::Reliable);
    config->AddChannel(qt::QosType::Unreliable);
    return MakeRef<qt::HostTopology>(config, connections);
}

// The library is the process's: the first test sees it missing and starts it.
void StartTransportLibrary()
{
    qt::NetworkTransport::Init();
    // A fatal assertion leaves this helper alone, so the calling test would go on and fail at its
    // first host instead.
    ASSERT_TRUE(qt::NetworkTransport::get_IsStarted());
}

// Holds the out values of one receive. The ids and the size start at -1 and the error at 0xEE, so
// a field the call never wrote stands out from a real 0.
struct ScriptEvent
{
    qt::TransportEventType type = qt::TransportEventType::NoEvent;
    int32_t connection = -1;
    int32_t channel = -1;
    int32_t received = -1;
    uint8_t error = 0xEE;
};

// Polls the host through the script surface until an event other than NoEvent.
ScriptEvent WaitForScriptEvent(int32_t hostId, const Ref<Bytes>& buffer)
{
    ScriptEvent event;
    // The outcome of the polling isn't looked at here: if no event comes, type is still NoEvent
    // and the caller's check on it fails.
    PollUntil(
        [&] {
            // Offers the whole buffer as the limit. Polling stops at the first event, so a
            // message's bytes are still in the buffer when the caller compares them.
            event.type = qt::NetworkTransport::ReceiveFromHost(hostId, event.connection, event.channel, buffer, buffer->Length(),
                                                                event.received, event.error);
            return event.type != qt::TransportEventType::NoEvent;
        },
        std::chrono::milliseconds(10));
    return event;
}
} // namespace

TEST(NetworkTransportScript, LibraryCheckBeforeInitAndTheSendLimits)
{
    // Sixteen bytes is the bound that the later calls step over with a length of 17.
    Ref<Bytes> buffer = Bytes::New(16);
    uint8_t error = 0;
    // Holds only while nothing in the process has called Init yet. When another test ran first,
    // the check before Init is skipped rather than failed.
    if (!qt::NetworkTransport::get_IsStarted())
    {
        try
        {
            qt::NetworkTransport::Send(0, 1, 0, buffer, 4, error);
            ADD_FAILURE() << "Send before Init went through";
        }
        catch (const System::NullReferenceException& e)
        {
            EXPECT_EQ(e.GetMessage(), "Before using the library you should call Init() and do not forget to call Shutdown() afterwards");
        }
    }
    StartTransportLibrary();
    // Port 0 leaves the choice of a free port to the system, so tests running side by side don't
    // collide.
    const int32_t host = qt::NetworkTransport::AddHost(ScriptTopology(2), 0, "127.0.0.1");
    ASSERT_GE(host, 0);
    // Nothing has connected to this host, yet the error speaks of the message, so the size is
    // judged before connection 1 is looked up. An empty message is a false return with an error
    // byte, not an exception.
    EXPECT_FALSE(qt::NetworkTransport::Send(host, 1, 0, buffer, 0, error));
    EXPECT_EQ(error, static_cast<uint8_t>(qt::TransportError::MalformedMessage));
    // One byte above the limit of 65527. The array really has that length, so the array check
    // passes and the transport's own limit is what answers.
    Ref<Bytes> large = Bytes::New(65528);
    LogCapture capture;
    EXPECT_FALSE(qt::NetworkTransport::Send(host, 1, 0, large, 65528, error));
    EXPECT_EQ(error, static_cast<uint8_t>(qt::TransportError::MessageTooLarge));
    EXPECT_EQ(capture.Count("Max message size cannot be greater than 65527"), 1u);
    // The array checks come before the native touches the array.
    EXPECT_THROW(qt::NetworkTransport::Send(host, 1, 0, buffer, 17, error), System::ArgumentOutOfRangeException);
    int32_t connection = 0, channel = 0, received = 0;
    EXPECT_THROW(qt::NetworkTransport::ReceiveFromHost(host, connection, channel, buffer, 17, received, error), System::ArgumentOutOfRangeException);
    // A null array counts as one too short for the requested size: the exception is the
    // out-of-range one, not the null one that ConnectEndPoint raises.
    EXPECT_THROW(qt::NetworkTransport::ReceiveFromHost(host, connection, channel, nullptr, 1, received, error), System::ArgumentOutOfRangeException);
    // A stale error byte is cleared when nothing failed.
    error = 0x55;
    // A size equal to the array's length, 16 of 16, is the largest one accepted. With no peer
    // there is nothing to receive.
    EXPECT_EQ(qt::NetworkTransport::ReceiveFromHost(host, connection, channel, buffer, 16, received, error), qt::TransportEventType::NoEvent);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(qt::NetworkTransport::RemoveHost(host));
}

TEST(NetworkTransportScript, ConfigurationRecordsAndTheirHandles)
{
    Ref<qt::ConnectionConfig> config = MakeRef<qt::ConnectionConfig>();
    EXPECT_EQ(config->PacketSize, 1500);
    EXPECT_EQ(config->MaxSentMessageQueueSize, 128);
    // AddChannel returns the index of the channel it added, counted from 0. With two channels,
    // index 2 is the first that GetChannel refuses.
    EXPECT_EQ(config->AddChannel(qt::QosType::ReliableSequenced), 0);
    EXPECT_EQ(config->AddChannel(qt::QosType::StateUpdate), 1);
    EXPECT_EQ(config->GetChannel(1), qt::QosType::StateUpdate);
    EXPECT_THROW(config->GetChannel(2), System::ArgumentOutOfRangeException);
    // The copy has a channel list of its own: a third channel added to it leaves the source at
    // two.
    Ref<qt::ConnectionConfig> copy = MakeRef<qt::ConnectionConfig>(config);
    copy->AddChannel(qt::QosType::Reliable);
    EXPECT_EQ(config->get_ChannelCount(), 2);
    EXPECT_EQ(copy->get_ChannelCount(), 3);
    EXPECT_THROW(MakeRef<qt::ConnectionConfig>(Ref<qt::ConnectionConfig>()), System::ArgumentNullException);

    // The first row has a packet of 127 bytes, the second a fragment that leaves just 128 bytes of
    // a 1500-byte packet. The last two differ in the connection count alone, 0 and 65536, the
    // neighbours of the accepted range 1 to 65535.
    const struct
    {
        uint16_t packetSize;
        uint16_t fragmentSize;
        int32_t connections;
    } refused[] = {{127, 10, 4}, {1500, 1372, 4}, {1500, 500, 0}, {1500, 500, 65536}};
    for (const auto& entry : refused)
    {
        Ref<qt::ConnectionConfig> bad = MakeRef<qt::ConnectionConfig>();
        bad->PacketSize = entry.packetSize;
        bad->FragmentSize = entry.fragmentSize;
        // The fields take any value when assigned; the check runs when a topology is built from
        // the config. The streamed packet size helps tell which row failed.
        EXPECT_THROW(MakeRef<qt::HostTopology>(bad, entry.connections), System::ArgumentOutOfRangeException) << entry.packetSize;
    }
    EXPECT_EQ(MakeRef<qt::HostTopology>(config, 65535)->get_MaxDefaultConnections(), 65535);
    Ref<qt::HostTopology> topology = MakeRef<qt::HostTopology>(config, 4);
    // Special configs are numbered from 1, so with one added both 0 and 2 are refused. The three
    // channels show that id 1 leads to the copy.
    EXPECT_EQ(topology->AddSpecialConnectionConfig(copy), 1);
    EXPECT_EQ(topology->GetSpecialConnectionConfig(1)->get_ChannelCount(), 3);
    EXPECT_THROW(topology->GetSpecialConnectionConfig(0), System::ArgumentException);
    EXPECT_THROW(topology->GetSpecialConnectionConfig(2), System::ArgumentException);

    // The native check of the packet size (unvalidated here) surfaces as its own exception.
    Ref<qt::ConnectionConfig> tiny = MakeRef<qt::ConnectionConfig>();
    tiny->PacketSize = 10;
    try
    {
        // Building the native config directly goes around HostTopology, whose check would have
        // refused the 10 first with another exception.
        MakeRef<qt::ConnectionConfigInternal>(tiny);
        ADD_FAILURE() << "a 10-byte packet size was accepted";
    }
    catch (const System::IndexOutOfRangeException& e)
    {
        EXPECT_EQ(e.GetMessage(), "PacketSize is too small");
    }
    StartTransportLibrary();
    // The caps on what one source and one address hold reach the native record (by default one
    // connection per source, none per address).
    EXPECT_EQ(static_cast<const TransportHostTopology*>(MakeRef<qt::HostTopologyInternal>(topology)->GetRef())->maxConnectionsPerSource, 1);
    // The native record is filled when the internal object is built, so the new caps need a second
    // HostTopologyInternal to show up.
    topology->MaxConnectionsPerSource = 3;
    topology->MaxConnectionsPerAddress = 5;
    Ref<qt::HostTopologyInternal> native = MakeRef<qt::HostTopologyInternal>(topology);
    // This reference points into memory that native owns, so it must not be read after the Dispose
    // below.
    const TransportHostTopology& record = *static_cast<const TransportHostTopology*>(native->GetRef());
    EXPECT_EQ(record.maxConnectionsPerSource, 3);
    EXPECT_EQ(record.maxConnectionsPerAddress, 5);
    EXPECT_EQ(record.receivedPoolSize, topology->ReceivedMessagePoolSize);
    // After this the object no longer has a record to hand out; its GetRef throws, and
    // AddHostWrapper passes that on before any host is made.
    native->Dispose();
    try
    {
        qt::NetworkTransport::AddHostWrapper(native, "127.0.0.1", 0, 0, 0);
        ADD_FAILURE() << "a disposed topology was used";
    }
    catch (const System::NullReferenceException& e)
    {
        EXPECT_EQ(e.GetMessage(), "GetRef");
    }
    // Simulation is refused: no host, and a connect through the simulator says why.
    LogCapture capture;
    // Host ids start at 0, so -1 is the failure value here. For connections the failure value is
    // 0, as the next call shows.
    EXPECT_EQ(qt::NetworkTransport::AddHostWithSimulator(ScriptTopology(1), 10, 20, 0, "127.0.0.1"), -1);
    uint8_t error = 0;
    EXPECT_EQ(qt::NetworkTransport::ConnectWithSimulator(0, "127.0.0.1", 9, 0, error, MakeRef<qt::ConnectionSimulatorConfig>(1, 2, 3, 4, 0.5f)), 0);
    EXPECT_EQ(error, static_cast<uint8_t>(qt::TransportError::InvalidOperation));
    // One line from each of the two refused calls, which is why the capture starts before the
    // first of them.
    EXPECT_EQ(capture.Count("network simulation allowed only for editor or developer build or in debug mode only"), 2u);
}

TEST(NetworkTransportScript, MessagesBetweenTwoHostsThroughTheScriptSurface)
{
    StartTransportLibrary();
    const int32_t server = qt::NetworkTransport::AddHost(ScriptTopology(4), 0, "127.0.0.1");
    // Each host has its own socket and its own event queue, polled by host id, so one thread can
    // play both sides in turn.
    const int32_t client = qt::NetworkTransport::AddHost(ScriptTopology(4), 0, "127.0.0.1");
    ASSERT_GE(server, 0);
    ASSERT_GE(client, 0);
    Ref<Bytes> buffer = Bytes::New(256);
    uint8_t error = 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The end point travels as the raw bytes of the socket address, so the array has exactly the
    // size of the structure.
    Ref<Bytes> endPoint = Bytes::New(sizeof(address));
    // A Linux socket address with a family the transport does not take is refused.
    std::memcpy(endPoint->Data(), &address, sizeof(address));
    // On Linux the family fills the first two bytes. Low byte first, 23 and 0 read as 23, where
    // AF_INET is 2.
    endPoint->Data()[0] = 23;
    endPoint->Data()[1] = 0;
    EXPECT_EQ(qt::NetworkTransport::ConnectEndPoint(client, endPoint, 0, error), 0);
    EXPECT_EQ(error, static_cast<uint8_t>(qt::TransportError::InvalidOperation));
    // A missing end point is a caller's mistake and throws, while an unsuitable one comes back as
    // 0 with an error byte.
    EXPECT_THROW(qt::NetworkTransport::ConnectEndPoint(client, nullptr, 0, error), System::ArgumentNullException);

    // The server's port, as its socket was bound.
    const int32_t port = TransportLibrary::Get()->GetHostPort(server);
    // The socket address holds its port in network byte order, while GetHostPort gives it in host
    // order.
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Copying the whole structure again also restores the two family bytes overwritten above.
    std::memcpy(endPoint->Data(), &address, sizeof(address));
    // The id belongs to the client's side. The server numbers the connection by itself and reports
    // its number in its own Connected event.
    const int32_t onClient = qt::NetworkTransport::ConnectEndPoint(client, endPoint, 0, error);
    ASSERT_GT(onClient, 0);
    EXPECT_EQ(error, 0);
    ScriptEvent accepted = WaitForScriptEvent(server, buffer);
    ASSERT_EQ(accepted.type, qt::TransportEventType::Connected);
    ScriptEvent connected = WaitForScriptEvent(client, buffer);
    ASSERT_EQ(connected.type, qt::TransportEventType::Connected);
    EXPECT_EQ(connected.connection, onClient);

    int32_t peerPort = 0;
    qt::Types::NetworkID network{};
    qt::Types::NodeID node{};
    // The address is the return value and the port an out value, already in host order, so it
    // compares directly with the server's port.
    EXPECT_EQ(qt::NetworkTransport::GetConnectionInfo(client, onClient, peerPort, network, node, error), "127.0.0.1");
    EXPECT_EQ(peerPort, port);

    // The bytes run from 0 to 63 * 3 = 189 without wrapping, so no two are equal and a shifted or
    // cut message can't pass the comparison.
    Ref<Bytes> message = Bytes::New(64);
    for (int32_t i = 0; i < 64; ++i)
        (*message)[i] = static_cast<uint8_t>(i * 3);
    ASSERT_TRUE(qt::NetworkTransport::Send(client, onClient, 0, message, 64, error));
    ScriptEvent data = WaitForScriptEvent(server, buffer);
    ASSERT_EQ(data.type, qt::TransportEventType::Data);
    EXPECT_EQ(data.received, 64);
    EXPECT_EQ(data.channel, 0);
    EXPECT_EQ(std::memcmp(buffer->Data(), message->Data(), 64), 0);

    // The server's event is awaited before the client's host is removed, so it is the Disconnect
    // that ends the connection, not the loss of its host.
    EXPECT_TRUE(qt::NetworkTransport::Disconnect(client, onClient, error));
    ScriptEvent gone = WaitForScriptEvent(server, buffer);
    EXPECT_EQ(gone.type, qt::TransportEventType::Disconnected);
    EXPECT_TRUE(qt::NetworkTransport::RemoveHost(client));
    EXPECT_TRUE(qt::NetworkTransport::RemoveHost(server));
}

TEST(NetworkTransportScript, EveryNativeOfTheSurfaceIsRegistered)
{
    // Internal calls are found by text, the full class name, two colons and the method, so a
    // misspelt or dropped registration shows up as a null here.
    for (const char* name : {"QuarnEngine.Networking.NetworkTransport::Send", "QuarnEngine.Networking.NetworkTransport::ReceiveFromHost",
                             "QuarnEngine.Networking.NetworkTransport::ConnectToNetworkPeer",
                             "QuarnEngine.Networking.NetworkTransport::Internal_ConnectEndPoint",
                             "QuarnEngine.Networking.ConnectionConfigInternal::InitIsAcksLong",
                             "QuarnEngine.Networking.HostTopologyInternal::InitMessagePoolSizeGrowthFactor",
                             "QuarnEngine.Networking.HostTopologyInternal::InitMaxConnectionsPerSource",
                             "QuarnEngine.Networking.HostTopologyInternal::InitMaxConnectionsPerAddress",
                             "QuarnEngine.Networking.ConnectionSimulatorConfig::Dispose"})
        EXPECT_NE(scripting::ResolveInternalCall(name), nullptr) << name;
    for (const char* name : {"QosType", "TransportEventType", "TransportError", "NetworkTransport", "ConnectionConfig", "HostTopology"})
        EXPECT_NE(scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine.Networking", name), nullptr) << name;
    // The id types sit in the nested Types namespace, so the lookup above would not find them.
    for (const char* name : {"NetworkID", "SourceID", "NodeID"})
        EXPECT_NE(scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine.Networking.Types", name), nullptr) << name;
}
