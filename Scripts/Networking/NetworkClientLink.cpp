#include "Scripts/Networking/NetworkClientLink.h"

#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/HostNameResolver.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/MatchmakerIdentity.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/ScriptChannelTable.h"

namespace QuarnEngine::Networking
{
namespace
{
bool s_ClientLinksActive = false;

void ClientNote(const std::string& text)
{
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteNote(text);
}

void ClientError(const std::string& text)
{
    if (NetworkLogLevel::ErrorsEnabled())
        NetworkLogLevel::WriteError(text);
}

const char* TransportErrorName(int32_t code)
{
    static const char* const kNames[] = {"Ok",         "InvalidHost",     "InvalidConnection", "InvalidChannel",          "OutOfResources",
                                         "MalformedMessage", "TimedOut", "MessageTooLarge",   "InvalidOperation", "ProtocolVersionMismatch",
                                         "ChannelConfigMismatch"};
    return code >= 0 && code < static_cast<int32_t>(std::size(kNames)) ? kNames[code] : "unknown error";
}

// The reusable payloads of kinds 11 and 14.
scripting::Ref<PeerListPayload>& ClientPeerListPayload()
{
    static scripting::Ref<PeerListPayload> s_Payload = scripting::MakeRef<PeerListPayload>();
    return s_Payload;
}
scripting::Ref<ScriptChannelsPayload>& ClientScriptChannelsPayload()
{
    static scripting::Ref<ScriptChannelsPayload> s_Payload = scripting::MakeRef<ScriptChannelsPayload>();
    return s_Payload;
}
} // namespace

NetworkClientLink::NetworkClientLink()
    : m_Handlers(scripting::MakeRef<MessageHandlerTable>()),
      m_ReceiveBuffer(scripting::Array<uint8_t>::New(kReceiveBufferSize)),
      m_ReceiveReader(scripting::MakeRef<NetworkDataReader>(m_ReceiveBuffer))
{
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote("Client link created");
    AllLinks().push_back(scripting::Ref<NetworkClientLink>(this));
}

NetworkClientLink::~NetworkClientLink() = default;

std::vector<scripting::Ref<NetworkClientLink>>& NetworkClientLink::AllLinks()
{
    static std::vector<scripting::Ref<NetworkClientLink>> s_Links;
    return s_Links;
}

bool NetworkClientLink::Active() { return s_ClientLinksActive; }

void NetworkClientLink::SetActive(bool state)
{
    if (!s_ClientLinksActive && state)
        NetworkTransport::Init();
    s_ClientLinksActive = state;
}

bool NetworkClientLink::Configure(const scripting::Ref<ConnectionConfig>& config, int32_t maxConnections)
{
    m_Topology = scripting::MakeRef<HostTopology>(config, maxConnections);
    return true;
}

bool NetworkClientLink::Configure(const scripting::Ref<HostTopology>& topology)
{
    m_Topology = topology;
    return true;
}

int32_t NetworkClientLink::ChannelCount() const
{
    return m_Topology != nullptr ? m_Topology->get_DefaultConfig()->get_ChannelCount() : 0;
}

void NetworkClientLink::SimulatorTimeouts(int32_t latency, int32_t& minimum, int32_t& maximum)
{
    minimum = latency < 6 ? 1 : latency / 3 - 1;
    maximum = latency * 3;
}

void NetworkClientLink::PrepareHost()
{
    SetActive(true);
    RegisterSystemHandlers(false);
    if (m_Topology == nullptr)
    {
        scripting::Ref<ConnectionConfig> config = scripting::MakeRef<ConnectionConfig>();
        config->AddChannel(QosType::Reliable);
        config->AddChannel(QosType::Unreliable);
        m_Topology = scripting::MakeRef<HostTopology>(config, 8);
    }
    if (!m_UseSimulator)
    {
        m_HostId = NetworkTransport::AddHost(m_Topology, 0);
    }
    else
    {
        int32_t minimum = 0;
        int32_t maximum = 0;
        SimulatorTimeouts(m_SimulatedLatency, minimum, maximum);
        ClientNote("Client link simulator delays " + std::to_string(minimum) + " to " + std::to_string(maximum) + " ms");
        m_HostId = NetworkTransport::AddHostWithSimulator(m_Topology, minimum, maximum, 0);
    }
    m_FailureCode = kResolveFailedCode;
    if (m_HostId == -1)
        FailWith(static_cast<int32_t>(TransportError::InvalidOperation));
}

void NetworkClientLink::FailWith(int32_t code)
{
    m_FailureCode = code;
    m_State = NetworkClientState::Failed;
}

void NetworkClientLink::ConnectTo(const std::string& address, int32_t port)
{
    PrepareHost();
    ClientNote("Client link connecting to " + address + ":" + std::to_string(port));
    m_ServerPort = port;
    if (m_State == NetworkClientState::Failed)
        return;
    if (address == "127.0.0.1" || address == "localhost")
    {
        m_ServerAddress = "127.0.0.1";
        m_State = NetworkClientState::HostResolved;
        return;
    }
    if (address.find(':') != std::string::npos && IsValidIpv6Address(address))
    {
        m_ServerAddress = address;
        m_State = NetworkClientState::HostResolved;
        return;
    }
    ClientNote("Client link resolving " + address);
    m_RequestedHost = address;
    m_State = NetworkClientState::ResolvingHost;
    if (m_Resolver == nullptr)
        m_Resolver = std::make_unique<scripting::HostNameResolver>();
    m_Resolver->Start(address);
}

void NetworkClientLink::ConnectWithSimulation(const std::string& address, int32_t port, int32_t latency, float packetLoss)
{
    m_UseSimulator = true;
    m_SimulatedLatency = latency;
    m_PacketLoss = packetLoss;
    ConnectTo(address, port);
}

void NetworkClientLink::ConnectThroughRelay(const scripting::Ref<MatchConnectInfo>& match)
{
    PrepareHost();
    if (m_State == NetworkClientState::Failed)
        return;
    m_State = NetworkClientState::Connecting;
    Update();
    uint8_t error = 0;
    m_ConnectionId = NetworkTransport::ConnectToNetworkPeer(m_HostId, match->address, match->port, 0, 0, match->networkId,
                                                            MatchmakerIdentity::GetSourceId(), match->nodeId, error);
    m_Connection = scripting::MakeRef<NetworkPeerConnection>();
    m_Connection->Initialize(match->address, m_HostId, m_ConnectionId, m_Topology);
    ClientNote("Client link relay connect, host port " + std::to_string(m_HostPort));
    if (error != 0)
        ClientError("Client link relay connect failed: " + std::string(TransportErrorName(error)));
    if (m_ConnectionId == 0)
        FailWith(error != 0 ? error : kResolveFailedCode);
}

void NetworkClientLink::ConnectToEndPoint(const scripting::Ref<scripting::Array<uint8_t>>& socketAddress)
{
    PrepareHost();
    ClientNote("Client link connecting to an end point");
    if (m_State == NetworkClientState::Failed)
        return;
    if (socketAddress == nullptr)
    {
        ClientError("Client link: no end point to connect to");
        m_State = NetworkClientState::Failed;
        return;
    }
    sa_family_t family = 0;
    if (socketAddress->Length() >= static_cast<int32_t>(sizeof(family)))
        std::memcpy(&family, socketAddress->Data(), sizeof(family));
    if (family != AF_INET && family != AF_INET6)
    {
        ClientError("Client link: end point family " + std::to_string(family) + " is neither IPv4 nor IPv6");
        m_State = NetworkClientState::Failed;
        return;
    }
    m_RemoteEndPoint = socketAddress;
    m_State = NetworkClientState::Connecting;
    uint8_t error = 0;
    m_ConnectionId = NetworkTransport::ConnectEndPoint(m_HostId, socketAddress, 0, error);
    if (m_ConnectionId == 0)
    {
        ClientError("Client link: end point connect failed: " + std::string(TransportErrorName(error)));
        FailWith(error != 0 ? error : kResolveFailedCode);
    }
    m_Connection = scripting::MakeRef<NetworkPeerConnection>();
    m_Connection->Initialize(m_ServerAddress, m_HostId, m_ConnectionId, m_Topology);
}

void NetworkClientLink::StartTransportConnect()
{
    uint8_t error = 0;
    if (m_UseSimulator)
    {
        ClientNote("Client link connecting through the simulator");
        scripting::Ref<ConnectionSimulatorConfig> simulator = scripting::MakeRef<ConnectionSimulatorConfig>(
            m_SimulatedLatency / 3, m_SimulatedLatency, m_SimulatedLatency / 3, m_SimulatedLatency, m_PacketLoss);
        m_ConnectionId = NetworkTransport::ConnectWithSimulator(m_HostId, m_ServerAddress, m_ServerPort, 0, error, simulator);
    }
    else
    {
        m_ConnectionId = NetworkTransport::Connect(m_HostId, m_ServerAddress, m_ServerPort, 0, error);
    }
    m_Connection = scripting::MakeRef<NetworkPeerConnection>();
    m_Connection->Initialize(m_ServerAddress, m_HostId, m_ConnectionId, m_Topology);
    // A refused connect is no connection on id 0: the next Update reports it.
    if (m_ConnectionId == 0)
        FailWith(error != 0 ? error : kResolveFailedCode);
}

void NetworkClientLink::Disconnect()
{
    m_State = NetworkClientState::Disconnected;
    if (m_Connection != nullptr)
    {
        m_Connection->Disconnect();
        m_Connection->Dispose();
        m_Connection = nullptr;
    }
}

bool NetworkClientLink::Send(int16_t type, const scripting::Ref<NetworkPayload>& payload)
{
    return m_Connection != nullptr && m_Connection->Send(type, payload);
}

void NetworkClientLink::Shutdown()
{
    ClientNote("Client link shut down, host " + std::to_string(m_HostId));
    // The host is the link's own: left to the transport, it would keep its socket, and a connection
    // still open on it would time out with an error long after the link has gone.
    if (m_HostId != -1)
        NetworkTransport::RemoveHost(m_HostId);
    m_HostId = -1;
    std::vector<scripting::Ref<NetworkClientLink>>& links = AllLinks();
    scripting::Ref<NetworkClientLink> self(this);
    links.erase(std::remove(links.begin(), links.end(), self), links.end());
    if (links.empty())
        SetActive(false);
}

void NetworkClientLink::RegisterSystemHandlers(bool localClient)
{
    ClientWorld::RegisterClientHandlers(*this, localClient);
    // The link owns its table, so its handlers hold it by pointer: a strong reference would keep the
    // link alive through its own table.
    NetworkClientLink* self = this;
    RegisterHandlerIfAbsent(NetworkMessageKind::PeerList,
                            MessageHandler::FromFunction([self](scripting::Ref<NetworkMessage> message) { self->OnPeerList(message); }));
    RegisterHandlerIfAbsent(NetworkMessageKind::ScriptChannels,
                            MessageHandler::FromFunction([self](scripting::Ref<NetworkMessage> message) { self->OnScriptChannels(message); }));
}

void NetworkClientLink::OnPeerList(const scripting::Ref<NetworkMessage>& message)
{
    ClientNote("Client link received the peer list");
    message->ReadPayload(ClientPeerListPayload());
    m_Peers = ClientPeerListPayload()->peers;
}

void NetworkClientLink::OnScriptChannels(const scripting::Ref<NetworkMessage>& message)
{
    message->ReadPayload(ClientScriptChannelsPayload());
    ScriptChannelTable* table = ScriptChannelTable::Installed();
    if (table == nullptr)
    {
        ClientNote("Client link: no script channel table installed; the server's is not checked");
        return;
    }
    table->Validate(ClientScriptChannelsPayload()->entries, ChannelCount());
}

bool NetworkClientLink::IsValidIpv6Address(const std::string& text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':'))
            return false;
    return true;
}

void NetworkClientLink::RaiseConnectError(int32_t code)
{
    ClientError("Client link connect error: " + std::to_string(code));
    RaiseError(code);
}

void NetworkClientLink::RaiseDataError(int32_t code)
{
    ClientError("Client link data error: " + std::string(TransportErrorName(code)));
    RaiseError(code);
}

void NetworkClientLink::RaiseDisconnectError(int32_t code)
{
    ClientError("Client link disconnect error: " + std::string(TransportErrorName(code)));
    RaiseError(code);
}

void NetworkClientLink::RaiseError(int32_t code)
{
    if (m_Handlers->Find(NetworkMessageKind::LinkError) == nullptr)
        return;
    scripting::Ref<NetworkBytes> buffer = NetworkBytes::New(200);
    scripting::Ref<NetworkDataWriter> writer = scripting::MakeRef<NetworkDataWriter>(buffer);
    scripting::Ref<ErrorCodePayload> payload = scripting::MakeRef<ErrorCodePayload>();
    payload->errorCode = code;
    payload->Serialize(writer);
    scripting::Ref<NetworkMessage> message = scripting::MakeRef<NetworkMessage>();
    message->kind = NetworkMessageKind::LinkError;
    message->reader = scripting::MakeRef<NetworkDataReader>(buffer);
    const scripting::Ref<NetworkPeerConnection> connection = m_Connection;
    message->connection = connection.Get();
    message->channelId = 0;
    m_Handlers->InvokeMessage(message);
}

void NetworkClientLink::Update()
{
    // A refused host or connect is reported even without a host: a link without one would otherwise
    // never reach its failure report, and its owner would wait for a connection with no error heard.
    if (m_State == NetworkClientState::Failed)
    {
        m_State = NetworkClientState::Disconnected;
        RaiseConnectError(m_FailureCode);
        return;
    }
    if (m_HostId == -1)
        return;
    if (m_State == NetworkClientState::ResolvingHost && m_Resolver != nullptr)
    {
        // The resolver's result is taken here, on the main thread.
        std::vector<std::string> addresses;
        int error = 0;
        if (m_Resolver->TakeResult(addresses, error))
        {
            if (error != 0)
            {
                ClientError("Client link: resolving " + m_RequestedHost + " failed with error " + std::to_string(error));
                m_State = NetworkClientState::Failed;
            }
            else if (addresses.empty())
            {
                ClientError("Client link: " + m_RequestedHost + " has no address");
                m_State = NetworkClientState::Failed;
            }
            else
            {
                m_ServerAddress = addresses.front();
                m_State = NetworkClientState::HostResolved;
                ClientNote("Client link resolved " + m_RequestedHost + " to " + m_ServerAddress);
            }
        }
        return;
    }
    switch (m_State)
    {
    case NetworkClientState::Idle:
    case NetworkClientState::ResolvingHost:
    case NetworkClientState::Disconnected:
    case NetworkClientState::Failed:
        return;
    case NetworkClientState::HostResolved:
        m_State = NetworkClientState::Connecting;
        StartTransportConnect();
        return;
    case NetworkClientState::Connecting:
    case NetworkClientState::Connected:
        break;
    }
    if (m_Connection != nullptr)
    {
        const int32_t second = static_cast<int32_t>(std::floor(NetworkTimeNow()));
        if (second != m_StatisticsSecond)
            m_StatisticsSecond = second;
    }
    for (int32_t events = 0; events < kMaxEventsPerUpdate && m_HostId != -1;)
    {
        int32_t connectionId = 0;
        int32_t channelId = 0;
        int32_t receivedSize = 0;
        uint8_t error = 0;
        const TransportEventType type = NetworkTransport::ReceiveFromHost(m_HostId, connectionId, channelId, m_ReceiveBuffer,
                                                                          m_ReceiveBuffer->Length(), receivedSize, error);
        if (type == TransportEventType::NoEvent)
            break;
        if (NetworkLogLevel::TraceEnabled())
            NetworkLogLevel::WriteNote("Client link event " + std::to_string(static_cast<int32_t>(type)));
        switch (type)
        {
        case TransportEventType::Data:
            if (error != 0)
            {
                RaiseDataError(error);
                return;
            }
            if (m_Connection != nullptr)
            {
                // Held for the dispatch: a handler may disconnect the link, which lets the connection go.
                const scripting::Ref<NetworkPeerConnection> connection = m_Connection;
                m_ReceiveReader->Rewind();
                connection->DispatchMessages(m_Handlers->AllHandlers(), m_ReceiveReader, receivedSize, channelId);
            }
            break;
        case TransportEventType::Connected:
            ClientNote("Client link connected");
            if (error != 0)
            {
                RaiseConnectError(error);
                return;
            }
            m_State = NetworkClientState::Connected;
            {
                const scripting::Ref<NetworkPeerConnection> connection = m_Connection;
                m_Handlers->InvokeEmpty(NetworkMessageKind::PeerConnected, connection.Get());
            }
            break;
        case TransportEventType::Disconnected:
            ClientNote("Client link disconnected");
            m_State = NetworkClientState::Disconnected;
            ClientWorld::ForgetReadyConnection(m_Connection.Get());
            if (error != 0)
                RaiseDisconnectError(error);
            {
                const scripting::Ref<NetworkPeerConnection> connection = m_Connection;
                m_Handlers->InvokeEmpty(NetworkMessageKind::PeerDisconnected, connection.Get());
            }
            break;
        default:
            ClientError("Client link: unexpected transport event " + std::to_string(static_cast<int32_t>(type)));
            break;
        }
        if (++events == kMaxEventsPerUpdate)
            ClientNote("Client link: " + std::to_string(kMaxEventsPerUpdate) + " events handled, the rest waits for the next frame");
    }
    if (m_Connection != nullptr && m_State == NetworkClientState::Connected)
        m_Connection->FlushAllChannels();
}

void NetworkClientLink::UpdateAll()
{
    std::vector<scripting::Ref<NetworkClientLink>>& links = AllLinks();
    // By index: an empty entry is removed where it stands and the walk goes on at the next index, so
    // the link that moves into its place is updated in the next frame, never twice in one.
    for (size_t i = 0; i < links.size(); ++i)
    {
        if (links[i] == nullptr)
        {
            links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Hold the link: an update may shut it down.
        const scripting::Ref<NetworkClientLink> link = links[i];
        link->Update();
    }
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkClientState, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "NetworkClientState")
{
    using QuarnEngine::Networking::NetworkClientState;
    c.Item("Idle", NetworkClientState::Idle).Item("ResolvingHost", NetworkClientState::ResolvingHost);
    c.Item("HostResolved", NetworkClientState::HostResolved).Item("Connecting", NetworkClientState::Connecting);
    c.Item("Connected", NetworkClientState::Connected).Item("Disconnected", NetworkClientState::Disconnected);
    c.Item("Failed", NetworkClientState::Failed);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkClientLink, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "NetworkClientLink")
{
    using QuarnEngine::Networking::NetworkClientLink;
    c.Property<&NetworkClientLink::Active>("Active").Method<&NetworkClientLink::SetActive>("SetActive");
    c.Method<&NetworkClientLink::ConnectTo>("ConnectTo").Method<&NetworkClientLink::ConnectWithSimulation>("ConnectWithSimulation");
    c.Method<&NetworkClientLink::ConnectThroughRelay>("ConnectThroughRelay").Method<&NetworkClientLink::ConnectToEndPoint>("ConnectToEndPoint");
    c.Method<&NetworkClientLink::Disconnect>("Disconnect").Method<&NetworkClientLink::Update>("Update");
    c.Method<&NetworkClientLink::UpdateAll>("UpdateAll").Method<&NetworkClientLink::Send>("Send").Method<&NetworkClientLink::Shutdown>("Shutdown");
    c.Property<&NetworkClientLink::IsConnected>("IsConnected").Property<&NetworkClientLink::ChannelCount>("ChannelCount");
    c.Method<&NetworkClientLink::RegisterHandler>("RegisterHandler").Method<&NetworkClientLink::RegisterHandlerIfAbsent>("RegisterHandlerIfAbsent");
    c.Method<&NetworkClientLink::IsValidIpv6Address>("IsValidIpv6Address");
}
