#pragma once
#include <cstdint>
#include <string>

// Signatures of the native implementations behind QuarnEngine.Networking.NetworkTransport and its
// configuration handles. Handles cross as the native record's address; strings as UTF-8 (null is
// the empty text); the error byte and the other outputs by pointer. None of them raises: failures
// come back through the error byte and the result.
namespace transport_bindings
{
using Handle = void*;

using NewHandle = Handle (*)();
using FreeHandle = void (*)(Handle record);
using ConfigSetU8 = void (*)(Handle config, uint8_t value);
using ConfigSetU16 = void (*)(Handle config, uint16_t value);
using ConfigSetPacketSize = bool (*)(Handle config, uint16_t value);
using ConfigSetU32 = void (*)(Handle config, uint32_t value);
using ConfigSetBool = void (*)(Handle config, bool value);
using ConfigAddChannel = uint8_t (*)(Handle config, int32_t qosType);

using TopologyInit = Handle (*)(Handle defaultConfig, int32_t maxDefaultConnections);
using TopologyAddSpecial = int32_t (*)(Handle topology, Handle config);
using TopologySetU16 = void (*)(Handle topology, uint16_t value);
using TopologySetFloat = void (*)(Handle topology, float value);

using SimulatorInit = Handle (*)(int32_t a, int32_t b, int32_t c, int32_t d, float factor);

using TransportInit = void (*)();
using TransportIsStarted = bool (*)();
using TransportAddHost = int32_t (*)(Handle topology, const char* address, int32_t port, int32_t minTimeout, int32_t maxTimeout);
using TransportAddHostWithoutIp = int32_t (*)(Handle topology, int32_t port, int32_t minTimeout, int32_t maxTimeout);
using TransportRemoveHost = bool (*)(int32_t hostId);
using TransportConnect = int32_t (*)(int32_t hostId, const char* address, int32_t port, int32_t exceptionConnectionId, uint8_t* error);
using TransportConnectEndPoint = int32_t (*)(int32_t hostId, const void* address, int32_t length, int32_t exceptionConnectionId,
                                             uint8_t* error);
using TransportConnectWithSimulator = int32_t (*)(int32_t hostId, const char* address, int32_t port, int32_t exceptionConnectionId,
                                                  uint8_t* error, Handle simulator);
using TransportDisconnect = bool (*)(int32_t hostId, int32_t connectionId, uint8_t* error);
using TransportSend = bool (*)(int32_t hostId, int32_t connectionId, int32_t channelId, const uint8_t* buffer, int32_t size, uint8_t* error);
using TransportReceive = int32_t (*)(int32_t hostId, int32_t* connectionId, int32_t* channelId, uint8_t* buffer, int32_t bufferSize,
                                     int32_t* receivedSize, uint8_t* error);
using TransportConnectionInfo = std::string (*)(int32_t hostId, int32_t connectionId, int32_t* port, uint64_t* network, uint16_t* node,
                                                uint8_t* error);
using TransportConnectAsNetworkHost = void (*)(int32_t hostId, const char* relayAddress, int32_t relayPort, uint64_t network,
                                               uint64_t source, uint16_t node, uint8_t* error);
using TransportReceiveRelayEvent = int32_t (*)(int32_t hostId, uint8_t* error);
using TransportConnectToNetworkPeer = int32_t (*)(int32_t hostId, const char* relayAddress, int32_t relayPort, int32_t exceptionConnectionId,
                                                  int32_t peerNodeId, uint64_t network, uint64_t source, uint16_t node,
                                                  int32_t bytesPerSecond, float bucketSizeFactor, uint8_t* error);
} // namespace transport_bindings
