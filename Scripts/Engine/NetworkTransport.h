#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/NetworkTransportConfig.h"
#include "Scripts/Engine/NetworkTransportTypes.h"

namespace QuarnEngine::Networking
{
// The script surface of the low-level multiplayer transport. Every member but Init,
// InitWithNoParameters and get_IsStarted raises System.NullReferenceException before Init; the
// natives report failures through the error byte and their result.
class NetworkTransport final : public scripting::ScriptObject
{
public:
    using Bytes = scripting::Array<uint8_t>;

    static void Init();
    static void InitWithNoParameters();
    static bool get_IsStarted();

    // Port 0 binds an ephemeral port; without an address the host listens on every interface.
    static int32_t AddHost(const scripting::Ref<HostTopology>& topology, int32_t port);
    static int32_t AddHost(const scripting::Ref<HostTopology>& topology, int32_t port, const std::string& ip);
    // The delays go to the natives, which refuse simulation.
    static int32_t AddHostWithSimulator(const scripting::Ref<HostTopology>& topology, int32_t minTimeout, int32_t maxTimeout, int32_t port);
    static int32_t AddHostWithSimulator(const scripting::Ref<HostTopology>& topology, int32_t minTimeout, int32_t maxTimeout, int32_t port,
                                        const std::string& ip);
    static int32_t AddHostWrapper(const scripting::Ref<HostTopologyInternal>& topology, const std::string& ip, int32_t port, int32_t minTimeout,
                                  int32_t maxTimeout);
    static int32_t AddHostWrapperWithoutIp(const scripting::Ref<HostTopologyInternal>& topology, int32_t port, int32_t minTimeout,
                                           int32_t maxTimeout);
    static bool RemoveHost(int32_t hostId);

    static int32_t Connect(int32_t hostId, const std::string& address, int32_t port, int32_t exceptionConnectionId, uint8_t& error);
    // A Linux socket address (AF_INET or AF_INET6 in sa_family, length covering it) in bytes: this
    // script runtime has no end-point object whose serialized form the call could check and unwrap.
    static int32_t ConnectEndPoint(int32_t hostId, const scripting::Ref<Bytes>& socketAddress, int32_t exceptionConnectionId, uint8_t& error);
    static int32_t ConnectWithSimulator(int32_t hostId, const std::string& address, int32_t port, int32_t exceptionConnectionId,
                                        uint8_t& error, const scripting::Ref<ConnectionSimulatorConfig>& config);
    static bool Disconnect(int32_t hostId, int32_t connectionId, uint8_t& error);
    // A size above the buffer's length raises System.ArgumentOutOfRangeException.
    static bool Send(int32_t hostId, int32_t connectionId, int32_t channelId, const scripting::Ref<Bytes>& buffer, int32_t size,
                     uint8_t& error);
    // A buffer size above the buffer's length raises System.ArgumentOutOfRangeException.
    static TransportEventType ReceiveFromHost(int32_t hostId, int32_t& connectionId, int32_t& channelId, const scripting::Ref<Bytes>& buffer,
                                              int32_t bufferSize, int32_t& receivedSize, uint8_t& error);
    static std::string GetConnectionInfo(int32_t hostId, int32_t connectionId, int32_t& port, Types::NetworkID& network, Types::NodeID& dstNode,
                                         uint8_t& error);
    static void ConnectAsNetworkHost(int32_t hostId, const std::string& address, int32_t port, Types::NetworkID network, Types::SourceID source,
                                     Types::NodeID node, uint8_t& error);
    static TransportEventType ReceiveRelayEventFromHost(int32_t hostId, uint8_t& error);
    static int32_t ConnectToNetworkPeer(int32_t hostId, const std::string& address, int32_t port, int32_t exceptionConnectionId,
                                        int32_t relaySlotId, Types::NetworkID network, Types::SourceID source, Types::NodeID node,
                                        int32_t bytesPerSecond, float bucketSizeFactor, uint8_t& error);
    // No rate limit.
    static int32_t ConnectToNetworkPeer(int32_t hostId, const std::string& address, int32_t port, int32_t exceptionConnectionId,
                                        int32_t relaySlotId, Types::NetworkID network, Types::SourceID source, Types::NodeID node,
                                        uint8_t& error);
};
} // namespace QuarnEngine::Networking
