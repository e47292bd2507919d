#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/NetworkTransportConfig.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkPayloads.h"

namespace scripting
{
class HostNameResolver;
}

namespace QuarnEngine::Networking
{
class MatchConnectInfo;

enum class NetworkClientState : int32_t
{
    Idle = 0,
    ResolvingHost = 1,
    HostResolved = 2,
    Connecting = 3,
    Connected = 4,
    Disconnected = 5,
    Failed = 6,
};

// The client side of the library: one transport host, one connection to a server, and the
// per-frame receive loop that turns transport events into notifications and dispatched messages.
// Every link is in the process's list until Shutdown, which also removes its host.
class NetworkClientLink : public scripting::ScriptObject
{
public:
    static constexpr int32_t kMaxEventsPerUpdate = 500;
    static constexpr int32_t kReceiveBufferSize = 0xC000;
    // The code a failed name resolution (or a refused host or connect) reports.
    static constexpr int32_t kResolveFailedCode = 11;

    NetworkClientLink();
    ~NetworkClientLink() override;

    static std::vector<scripting::Ref<NetworkClientLink>>& AllLinks();
    static bool Active();
    static void SetActive(bool state);

    bool Configure(const scripting::Ref<ConnectionConfig>& config, int32_t maxConnections);
    bool Configure(const scripting::Ref<HostTopology>& topology);
    void ConnectTo(const std::string& address, int32_t port);
    void ConnectWithSimulation(const std::string& address, int32_t port, int32_t latency, float packetLoss);
    void ConnectThroughRelay(const scripting::Ref<MatchConnectInfo>& match);
    // A Linux socket address (AF_INET or AF_INET6) as bytes.
    void ConnectToEndPoint(const scripting::Ref<scripting::Array<uint8_t>>& socketAddress);
    virtual void Disconnect();
    virtual void Update();
    static void UpdateAll();
    bool Send(int16_t type, const scripting::Ref<NetworkPayload>& payload);
    void Shutdown();

    bool IsConnected() const { return m_State == NetworkClientState::Connected; }
    int32_t ChannelCount() const;
    const scripting::Ref<NetworkPeerConnection>& Connection() const { return m_Connection; }
    NetworkClientState State() const { return m_State; }
    int32_t HostId() const { return m_HostId; }
    const std::string& ServerAddress() const { return m_ServerAddress; }
    const scripting::Ref<PeerListPayload::PeerArray>& Peers() const { return m_Peers; }
    MessageHandlerTable& Handlers() { return *m_Handlers; }

    void RegisterHandler(int16_t type, const scripting::Ref<MessageHandler>& handler) { m_Handlers->Register(type, handler); }
    void RegisterHandlerIfAbsent(int16_t type, const scripting::Ref<MessageHandler>& handler) { m_Handlers->RegisterIfAbsent(type, handler); }
    void RegisterSystemHandlers(bool localClient);

    static bool IsValidIpv6Address(const std::string& text);
    // The simulator's delays for a latency.
    static void SimulatorTimeouts(int32_t latency, int32_t& minimum, int32_t& maximum);

    void RaiseConnectError(int32_t code);
    void RaiseDataError(int32_t code);
    void RaiseDisconnectError(int32_t code);

protected:
    void PrepareHost();
    void StartTransportConnect();
    void RaiseError(int32_t code);
    // The host or the connect was refused: Failed, reported on the next Update.
    void FailWith(int32_t code);
    void OnPeerList(const scripting::Ref<NetworkMessage>& message);
    void OnScriptChannels(const scripting::Ref<NetworkMessage>& message);

    scripting::Ref<HostTopology> m_Topology;
    bool m_UseSimulator = false;
    int32_t m_SimulatedLatency = 0;
    float m_PacketLoss = 0.0f;
    std::string m_ServerAddress;
    int32_t m_ServerPort = 0;
    int32_t m_HostId = -1;
    int32_t m_ConnectionId = -1;
    int32_t m_HostPort = -1;
    int32_t m_StatisticsSecond = 0;
    scripting::Ref<scripting::Array<uint8_t>> m_RemoteEndPoint;
    scripting::Ref<MessageHandlerTable> m_Handlers;
    scripting::Ref<NetworkPeerConnection> m_Connection;
    scripting::Ref<scripting::Array<uint8_t>> m_ReceiveBuffer;
    scripting::Ref<NetworkDataReader> m_ReceiveReader;
    scripting::Ref<PeerListPayload::PeerArray> m_Peers;
    NetworkClientState m_State = NetworkClientState::Idle;
    std::string m_RequestedHost;
    int32_t m_FailureCode = kResolveFailedCode;
    std::unique_ptr<scripting::HostNameResolver> m_Resolver;
};
} // namespace QuarnEngine::Networking
