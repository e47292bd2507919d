// The natives of the transport's script interface: thin calls into the process's transport library
// and its configuration records.
#include "Runtime/Bindings/NetworkTransportBindings.h"

#include <sys/socket.h>

#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Networking/Transport/TransportConfig.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Runtime/Networking/Transport/TransportLog.h"

using namespace transport_bindings;

namespace
{
TransportConnectionConfig& TransportConfigOf(Handle config) { return *static_cast<TransportConnectionConfig*>(config); }
TransportHostTopology& TransportTopologyOf(Handle topology) { return *static_cast<TransportHostTopology*>(topology); }
const char* TransportText(const char* text) { return text != nullptr ? text : ""; }

// The script side checks the library first; a native reached without it answers as for a bad host.
TransportLibrary* TransportLibraryOrNull() { return TransportLibrary::Get(); }

// Ok for the operation to overwrite on failure; without a library nothing can name a live host.
TransportError TransportStartError(const TransportLibrary* library) { return library != nullptr ? TransportError::Ok : TransportError::InvalidHost; }

void TransportWriteError(uint8_t* out, TransportError error)
{
    if (out != nullptr)
        *out = static_cast<uint8_t>(error);
}

Handle ConnectionConfig_InitWrapper() { return TransportConnectionConfig::InitWrapper(); }
void ConnectionConfig_Dispose(Handle config) { TransportConnectionConfig::Dispose(static_cast<TransportConnectionConfig*>(config)); }
bool ConnectionConfig_InitPacketSize(Handle config, uint16_t value) { return TransportConfigOf(config).InitPacketSize(value); }
void ConnectionConfig_InitFragmentSize(Handle config, uint16_t value) { TransportConfigOf(config).InitFragmentSize(value); }
void ConnectionConfig_InitResendTimeout(Handle config, uint32_t value) { TransportConfigOf(config).InitResendTimeout(value); }
void ConnectionConfig_InitDisconnectTimeout(Handle config, uint32_t value) { TransportConfigOf(config).InitDisconnectTimeout(value); }
void ConnectionConfig_InitConnectTimeout(Handle config, uint32_t value) { TransportConfigOf(config).InitConnectTimeout(value); }
void ConnectionConfig_InitMinUpdateTimeout(Handle config, uint32_t value) { TransportConfigOf(config).InitMinUpdateTimeout(value); }
void ConnectionConfig_InitPingTimeout(Handle config, uint32_t value) { TransportConfigOf(config).InitPingTimeout(value); }
void ConnectionConfig_InitReducedPingTimeout(Handle config, uint32_t value) { TransportConfigOf(config).InitReducedPingTimeout(value); }
void ConnectionConfig_InitAllCostTimeout(Handle config, uint32_t value) { TransportConfigOf(config).InitAllCostTimeout(value); }
void ConnectionConfig_InitNetworkDropThreshold(Handle config, uint8_t value) { TransportConfigOf(config).InitNetworkDropThreshold(value); }
void ConnectionConfig_InitOverflowDropThreshold(Handle config, uint8_t value) { TransportConfigOf(config).InitOverflowDropThreshold(value); }
void ConnectionConfig_InitMaxConnectionAttempt(Handle config, uint8_t value) { TransportConfigOf(config).InitMaxConnectionAttempt(value); }
void ConnectionConfig_InitAckDelay(Handle config, uint32_t value) { TransportConfigOf(config).InitAckDelay(value); }
void ConnectionConfig_InitMaxCombinedReliableMessageSize(Handle config, uint16_t value)
{
    TransportConfigOf(config).InitMaxCombinedReliableMessageSize(value);
}
void ConnectionConfig_InitMaxCombinedReliableMessageCount(Handle config, uint16_t value)
{
    TransportConfigOf(config).InitMaxCombinedReliableMessageCount(value);
}
void ConnectionConfig_InitMaxSentMessageQueueSize(Handle config, uint16_t value) { TransportConfigOf(config).InitMaxSentMessageQueueSize(value); }
void ConnectionConfig_InitIsAcksLong(Handle config, bool value) { TransportConfigOf(config).InitIsAcksLong(value); }
uint8_t ConnectionConfig_AddChannel(Handle config, int32_t type) { return TransportConfigOf(config).AddChannel(type); }

Handle HostTopology_InitWrapper(Handle config, int32_t maxDefaultConnections)
{
    return TransportHostTopology::InitWrapper(TransportConfigOf(config), static_cast<uint16_t>(maxDefaultConnections));
}
void HostTopology_Dispose(Handle topology) { TransportHostTopology::Dispose(static_cast<TransportHostTopology*>(topology)); }
int32_t HostTopology_AddSpecialConnectionConfigWrapper(Handle topology, Handle config)
{
    return TransportTopologyOf(topology).AddSpecialConnectionConfigWrapper(TransportConfigOf(config));
}
void HostTopology_InitReceivedPoolSize(Handle topology, uint16_t value) { TransportTopologyOf(topology).InitReceivedPoolSize(value); }
void HostTopology_InitSentMessagePoolSize(Handle topology, uint16_t value) { TransportTopologyOf(topology).InitSentMessagePoolSize(value); }
void HostTopology_InitMessagePoolSizeGrowthFactor(Handle topology, float value)
{
    TransportTopologyOf(topology).InitMessagePoolSizeGrowthFactor(value);
}
void HostTopology_InitMaxConnectionsPerSource(Handle topology, uint16_t value)
{
    TransportTopologyOf(topology).InitMaxConnectionsPerSource(value);
}
void HostTopology_InitMaxConnectionsPerAddress(Handle topology, uint16_t value)
{
    TransportTopologyOf(topology).InitMaxConnectionsPerAddress(value);
}

Handle Simulator_InitWrapper(int32_t a, int32_t b, int32_t c, int32_t d, float factor)
{
    ConnectionSimulatorRecord* record = new ConnectionSimulatorRecord();
    record->values[0] = a;
    record->values[1] = b;
    record->values[2] = c;
    record->values[3] = d;
    record->factor = factor;
    return record;
}
void Simulator_Dispose(Handle record) { delete static_cast<ConnectionSimulatorRecord*>(record); }

void Transport_InitWithNoParameters() { TransportLibrary::InitWithNoParameters(); }
bool Transport_GetIsStarted() { return TransportLibrary::Get() != nullptr; }

int32_t Transport_AddHostWrapper(Handle topology, const char* address, int32_t port, int32_t minTimeout, int32_t maxTimeout)
{
    TransportLibrary* library = TransportLibraryOrNull();
    if (library == nullptr || topology == nullptr)
        return -1;
    return library->AddHost(TransportTopologyOf(topology), TransportText(address), port, minTimeout, maxTimeout);
}

int32_t Transport_AddHostWrapperWithoutIp(Handle topology, int32_t port, int32_t minTimeout, int32_t maxTimeout)
{
    TransportLibrary* library = TransportLibraryOrNull();
    if (library == nullptr || topology == nullptr)
        return -1;
    return library->AddHost(TransportTopologyOf(topology), nullptr, port, minTimeout, maxTimeout);
}

bool Transport_RemoveHost(int32_t hostId)
{
    TransportLibrary* library = TransportLibraryOrNull();
    return library != nullptr && library->RemoveHost(hostId);
}

int32_t Transport_Connect(int32_t hostId, const char* address, int32_t port, int32_t exceptionConnectionId, uint8_t* error)
{
    TransportLibrary* library = TransportLibraryOrNull();
    TransportError result = TransportStartError(library);
    const int32_t id = library != nullptr ? library->Connect(hostId, TransportText(address), port, exceptionConnectionId, result) : 0;
    TransportWriteError(error, result);
    return id;
}

int32_t Transport_ConnectEndPoint(int32_t hostId, const void* address, int32_t length, int32_t exceptionConnectionId, uint8_t* error)
{
    TransportLibrary* library = TransportLibraryOrNull();
    TransportError result = TransportStartError(library);
    const int32_t id = library != nullptr
                           ? library->ConnectEndPoint(hostId, static_cast<const sockaddr*>(address), length, exceptionConnectionId, result)
                           : 0;
    TransportWriteError(error, result);
    return id;
}

int32_t Transport_ConnectWithSimulator(int32_t, const char*, int32_t, int32_t, uint8_t* error, Handle)
{
    TransportReportError("network simulation allowed only for editor or developer build or in debug mode only");
    // A refusal with its reason: left as it was, an error byte that read Ok would report the refused
    // connection as made, and a caller would build a connection on id 0.
    TransportWriteError(error, TransportError::InvalidOperation);
    return 0;
}

bool Transport_Disconnect(int32_t hostId, int32_t connectionId, uint8_t* error)
{
    TransportLibrary* library = TransportLibraryOrNull();
    TransportError result = TransportStartError(library);
    const bool done = library != nullptr && library->Disconnect(hostId, connectionId, result);
    TransportWriteError(error, result);
    return done;
}

bool Transport_Send(int32_t hostId, int32_t connectionId, int32_t channelId, const uint8_t* buffer, int32_t size, uint8_t* error)
{
    TransportLibrary* library = TransportLibraryOrNull();
    TransportError result = TransportStartError(library);
    const bool sent = library != nullptr && library->Send(hostId, connectionId, channelId, buffer, size, result);
    TransportWriteError(error, result);
    return sent;
}

int32_t Transport_ReceiveFromHost(int32_t hostId, int32_t* connectionId, int32_t* channelId, uint8_t* buffer, int32_t bufferSize,
                                  int32_t* receivedSize, uint8_t* error)
{
    TransportLibrary* library = TransportLibraryOrNull();
    TransportError result = TransportError::Ok;
    TransportEventType type = TransportEventType::NoEvent;
    if (library != nullptr && connectionId != nullptr && channelId != nullptr && receivedSize != nullptr)
        type = library->ReceiveFromHost(hostId, *connectionId, *channelId, buffer, bufferSize, *receivedSize, result);
    TransportWriteError(error, result);
    return static_cast<int32_t>(type);
}

std::string Transport_GetConnectionInfo(int32_t hostId, int32_t connectionId, int32_t* port, uint64_t* network, uint16_t* node, uint8_t* error)
{
    TransportLibrary* library = TransportLibraryOrNull();
    TransportError result = TransportStartError(library);
    int portValue = 0;
    uint64_t networkValue = 0;
    uint16_t nodeValue = 0;
    std::string address;
    if (library != nullptr)
        address = library->GetConnectionInfo(hostId, connectionId, portValue, networkValue, nodeValue, result);
    if (port != nullptr)
        *port = portValue;
    if (network != nullptr)
        *network = networkValue;
    if (node != nullptr)
        *node = nodeValue;
    TransportWriteError(error, result);
    return address;
}

void Transport_ConnectAsNetworkHost(int32_t hostId, const char* relayAddress, int32_t relayPort, uint64_t network, uint64_t source,
                                    uint16_t node, uint8_t* error)
{
    TransportLibrary* library = TransportLibraryOrNull();
    TransportError result = TransportStartError(library);
    if (library != nullptr)
        library->ConnectAsNetworkHost(hostId, TransportText(relayAddress), relayPort, network, source, node, result);
    TransportWriteError(error, result);
}

int32_t Transport_ReceiveRelayEventFromHost(int32_t hostId, uint8_t* error)
{
    TransportLibrary* library = TransportLibraryOrNull();
    TransportError result = TransportStartError(library);
    const TransportEventType type = library != nullptr ? library->ReceiveRelayEventFromHost(hostId, result) : TransportEventType::NoEvent;
    TransportWriteError(error, result);
    return static_cast<int32_t>(type);
}

int32_t Transport_ConnectToNetworkPeer(int32_t hostId, const char* relayAddress, int32_t relayPort, int32_t exceptionConnectionId,
                                       int32_t peerNodeId, uint64_t network, uint64_t source, uint16_t node, int32_t bytesPerSecond,
                                       float bucketSizeFactor, uint8_t* error)
{
    TransportLibrary* library = TransportLibraryOrNull();
    TransportError result = TransportStartError(library);
    const int32_t id = library != nullptr ? library->ConnectToNetworkPeer(hostId, TransportText(relayAddress), relayPort, exceptionConnectionId,
                                                                         peerNodeId, network, source, node, bytesPerSecond,
                                                                         bucketSizeFactor, result)
                                          : 0;
    TransportWriteError(error, result);
    return id;
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Networking_ConnectionConfigInternal)
{
    RegisterBinding<NewHandle>("QuarnEngine.Networking.ConnectionConfigInternal::InitWrapper", &ConnectionConfig_InitWrapper);
    RegisterBinding<ConfigSetPacketSize>("QuarnEngine.Networking.ConnectionConfigInternal::InitPacketSize", &ConnectionConfig_InitPacketSize);
    RegisterBinding<ConfigSetU16>("QuarnEngine.Networking.ConnectionConfigInternal::InitFragmentSize", &ConnectionConfig_InitFragmentSize);
    RegisterBinding<ConfigSetU32>("QuarnEngine.Networking.ConnectionConfigInternal::InitResendTimeout", &ConnectionConfig_InitResendTimeout);
    RegisterBinding<ConfigSetU32>("QuarnEngine.Networking.ConnectionConfigInternal::InitDisconnectTimeout",
                                  &ConnectionConfig_InitDisconnectTimeout);
    RegisterBinding<ConfigSetU32>("QuarnEngine.Networking.ConnectionConfigInternal::InitConnectTimeout", &ConnectionConfig_InitConnectTimeout);
    RegisterBinding<ConfigSetU32>("QuarnEngine.Networking.ConnectionConfigInternal::InitMinUpdateTimeout",
                                  &ConnectionConfig_InitMinUpdateTimeout);
    RegisterBinding<ConfigSetU32>("QuarnEngine.Networking.ConnectionConfigInternal::InitPingTimeout", &ConnectionConfig_InitPingTimeout);
    RegisterBinding<ConfigSetU32>("QuarnEngine.Networking.ConnectionConfigInternal::InitReducedPingTimeout",
                                  &ConnectionConfig_InitReducedPingTimeout);
    RegisterBinding<ConfigSetU32>("QuarnEngine.Networking.ConnectionConfigInternal::InitAllCostTimeout", &ConnectionConfig_InitAllCostTimeout);
    RegisterBinding<ConfigSetU8>("QuarnEngine.Networking.ConnectionConfigInternal::InitNetworkDropThreshold",
                                 &ConnectionConfig_InitNetworkDropThreshold);
    RegisterBinding<ConfigSetU8>("QuarnEngine.Networking.ConnectionConfigInternal::InitOverflowDropThreshold",
                                 &ConnectionConfig_InitOverflowDropThreshold);
    RegisterBinding<ConfigSetU8>("QuarnEngine.Networking.ConnectionConfigInternal::InitMaxConnectionAttempt",
                                 &ConnectionConfig_InitMaxConnectionAttempt);
    RegisterBinding<ConfigSetU32>("QuarnEngine.Networking.ConnectionConfigInternal::InitAckDelay", &ConnectionConfig_InitAckDelay);
    RegisterBinding<ConfigSetU16>("QuarnEngine.Networking.ConnectionConfigInternal::InitMaxCombinedReliableMessageSize",
                                  &ConnectionConfig_InitMaxCombinedReliableMessageSize);
    RegisterBinding<ConfigSetU16>("QuarnEngine.Networking.ConnectionConfigInternal::InitMaxCombinedReliableMessageCount",
                                  &ConnectionConfig_InitMaxCombinedReliableMessageCount);
    RegisterBinding<ConfigSetU16>("QuarnEngine.Networking.ConnectionConfigInternal::InitMaxSentMessageQueueSize",
                                  &ConnectionConfig_InitMaxSentMessageQueueSize);
    RegisterBinding<ConfigSetBool>("QuarnEngine.Networking.ConnectionConfigInternal::InitIsAcksLong", &ConnectionConfig_InitIsAcksLong);
    RegisterBinding<ConfigAddChannel>("QuarnEngine.Networking.ConnectionConfigInternal::AddChannel", &ConnectionConfig_AddChannel);
    RegisterBinding<FreeHandle>("QuarnEngine.Networking.ConnectionConfigInternal::Dispose", &ConnectionConfig_Dispose);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Networking_ConnectionSimulatorConfig)
{
    RegisterBinding<SimulatorInit>("QuarnEngine.Networking.ConnectionSimulatorConfig::InitWrapper", &Simulator_InitWrapper);
    RegisterBinding<FreeHandle>("QuarnEngine.Networking.ConnectionSimulatorConfig::Dispose", &Simulator_Dispose);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Networking_HostTopologyInternal)
{
    RegisterBinding<TopologyInit>("QuarnEngine.Networking.HostTopologyInternal::InitWrapper", &HostTopology_InitWrapper);
    RegisterBinding<TopologyAddSpecial>("QuarnEngine.Networking.HostTopologyInternal::AddSpecialConnectionConfigWrapper",
                                        &HostTopology_AddSpecialConnectionConfigWrapper);
    RegisterBinding<TopologySetU16>("QuarnEngine.Networking.HostTopologyInternal::InitReceivedPoolSize", &HostTopology_InitReceivedPoolSize);
    RegisterBinding<TopologySetU16>("QuarnEngine.Networking.HostTopologyInternal::InitSentMessagePoolSize",
                                    &HostTopology_InitSentMessagePoolSize);
    RegisterBinding<TopologySetFloat>("QuarnEngine.Networking.HostTopologyInternal::InitMessagePoolSizeGrowthFactor",
                                      &HostTopology_InitMessagePoolSizeGrowthFactor);
    RegisterBinding<TopologySetU16>("QuarnEngine.Networking.HostTopologyInternal::InitMaxConnectionsPerSource",
                                    &HostTopology_InitMaxConnectionsPerSource);
    RegisterBinding<TopologySetU16>("QuarnEngine.Networking.HostTopologyInternal::InitMaxConnectionsPerAddress",
                                    &HostTopology_InitMaxConnectionsPerAddress);
    RegisterBinding<FreeHandle>("QuarnEngine.Networking.HostTopologyInternal::Dispose", &HostTopology_Dispose);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Networking_NetworkTransport)
{
    RegisterBinding<TransportInit>("QuarnEngine.Networking.NetworkTransport::InitWithNoParameters", &Transport_InitWithNoParameters);
    RegisterBinding<TransportIsStarted>("QuarnEngine.Networking.NetworkTransport::get_IsStarted", &Transport_GetIsStarted);
    RegisterBinding<TransportAddHost>("QuarnEngine.Networking.NetworkTransport::AddHostWrapper", &Transport_AddHostWrapper);
    RegisterBinding<TransportAddHostWithoutIp>("QuarnEngine.Networking.NetworkTransport::AddHostWrapperWithoutIp",
                                               &Transport_AddHostWrapperWithoutIp);
    RegisterBinding<TransportRemoveHost>("QuarnEngine.Networking.NetworkTransport::RemoveHost", &Transport_RemoveHost);
    RegisterBinding<TransportConnect>("QuarnEngine.Networking.NetworkTransport::Connect", &Transport_Connect);
    RegisterBinding<TransportConnectEndPoint>("QuarnEngine.Networking.NetworkTransport::Internal_ConnectEndPoint", &Transport_ConnectEndPoint);
    RegisterBinding<TransportConnectWithSimulator>("QuarnEngine.Networking.NetworkTransport::ConnectWithSimulator",
                                                   &Transport_ConnectWithSimulator);
    RegisterBinding<TransportDisconnect>("QuarnEngine.Networking.NetworkTransport::Disconnect", &Transport_Disconnect);
    RegisterBinding<TransportSend>("QuarnEngine.Networking.NetworkTransport::Send", &Transport_Send);
    RegisterBinding<TransportReceive>("QuarnEngine.Networking.NetworkTransport::ReceiveFromHost", &Transport_ReceiveFromHost);
    RegisterBinding<TransportConnectionInfo>("QuarnEngine.Networking.NetworkTransport::GetConnectionInfo", &Transport_GetConnectionInfo);
    RegisterBinding<TransportConnectAsNetworkHost>("QuarnEngine.Networking.NetworkTransport::ConnectAsNetworkHost",
                                                   &Transport_ConnectAsNetworkHost);
    RegisterBinding<TransportReceiveRelayEvent>("QuarnEngine.Networking.NetworkTransport::ReceiveRelayEventFromHost",
                                                &Transport_ReceiveRelayEventFromHost);
    RegisterBinding<TransportConnectToNetworkPeer>("QuarnEngine.Networking.NetworkTransport::ConnectToNetworkPeer",
                                                   &Transport_ConnectToNetworkPeer);
}
