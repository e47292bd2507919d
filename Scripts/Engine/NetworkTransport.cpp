/*
 * Passes script calls for hosts, connections and messages to the native network transport. Init
 * and the started query go straight through; the other calls first make sure the library has
 * started and raise an exception if it has not. Arguments are then unpacked into raw pointers and
 * plain integers, the native function is fetched from the slot table and called, and integer
 * results become script enums where needed. Hosts are added through one shared helper that serves
 * four overloads. Many calls report through a caller-supplied error byte rather than by throwing.
 */
#include "Scripts/Engine/NetworkTransport.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/NetworkTransportBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine::Networking
{
namespace
{
using namespace transport_bindings;
using detail::WrapperSlot;

// One slot for each native function, keyed by the member's full script signature. The signature
// includes the parameter types, so a change to a binding member's parameters concerns its string
// and function type here as well.
struct NetworkTransportSlots
{
    WrapperSlot<TransportInit> init{"QuarnEngine.Networking.NetworkTransport::InitWithNoParameters()"};
    WrapperSlot<TransportIsStarted> isStarted{"QuarnEngine.Networking.NetworkTransport::get_IsStarted()"};
    WrapperSlot<TransportAddHost> addHost{"QuarnEngine.Networking.NetworkTransport::AddHostWrapper(QuarnEngine.Networking.HostTopologyInternal,"
                                          "System.String,System.Int32,System.Int32,System.Int32)"};
    WrapperSlot<TransportAddHostWithoutIp> addHostWithoutIp{
        "QuarnEngine.Networking.NetworkTransport::AddHostWrapperWithoutIp(QuarnEngine.Networking.HostTopologyInternal,System.Int32,"
        "System.Int32,System.Int32)"};
    WrapperSlot<TransportRemoveHost> removeHost{"QuarnEngine.Networking.NetworkTransport::RemoveHost(System.Int32)"};
    WrapperSlot<TransportConnect> connect{
        "QuarnEngine.Networking.NetworkTransport::Connect(System.Int32,System.String,System.Int32,System.Int32,System.Byte&)"};
    WrapperSlot<TransportConnectEndPoint> connectEndPoint{
        "QuarnEngine.Networking.NetworkTransport::Internal_ConnectEndPoint(System.Int32,System.IntPtr,System.Int32,System.Int32,System.Byte&)"};
    WrapperSlot<TransportConnectWithSimulator> connectWithSimulator{
        "QuarnEngine.Networking.NetworkTransport::ConnectWithSimulator(System.Int32,System.String,System.Int32,System.Int32,System.Byte&,"
        "QuarnEngine.Networking.ConnectionSimulatorConfig)"};
    WrapperSlot<TransportDisconnect> disconnect{"QuarnEngine.Networking.NetworkTransport::Disconnect(System.Int32,System.Int32,System.Byte&)"};
    WrapperSlot<TransportSend> send{
        "QuarnEngine.Networking.NetworkTransport::Send(System.Int32,System.Int32,System.Int32,System.Byte[],System.Int32,System.Byte&)"};
    WrapperSlot<TransportReceive> receive{"QuarnEngine.Networking.NetworkTransport::ReceiveFromHost(System.Int32,System.Int32&,System.Int32&,"
                                          "System.Byte[],System.Int32,System.Int32&,System.Byte&)"};
    WrapperSlot<TransportConnectionInfo> connectionInfo{
        "QuarnEngine.Networking.NetworkTransport::GetConnectionInfo(System.Int32,System.Int32,System.Int32&,"
        "QuarnEngine.Networking.Types.NetworkID&,QuarnEngine.Networking.Types.NodeID&,System.Byte&)"};
    WrapperSlot<TransportConnectAsNetworkHost> connectAsNetworkHost{
        "QuarnEngine.Networking.NetworkTransport::ConnectAsNetworkHost(System.Int32,System.String,System.Int32,"
        "QuarnEngine.Networking.Types.NetworkID,QuarnEngine.Networking.Types.SourceID,QuarnEngine.Networking.Types.NodeID,System.Byte&)"};
    WrapperSlot<TransportReceiveRelayEvent> receiveRelayEvent{
        "QuarnEngine.Networking.NetworkTransport::ReceiveRelayEventFromHost(System.Int32,System.Byte&)"};
    // Only the longer overload of ConnectToNetworkPeer has a slot; the shorter one forwards to it.
    WrapperSlot<TransportConnectToNetworkPeer> connectToNetworkPeer{
        "QuarnEngine.Networking.NetworkTransport::ConnectToNetworkPeer(System.Int32,System.String,System.Int32,System.Int32,System.Int32,"
        "QuarnEngine.Networking.Types.NetworkID,QuarnEngine.Networking.Types.SourceID,QuarnEngine.Networking.Types.NodeID,System.Int32,"
        "System.Single,System.Byte&)"};
};
NetworkTransportSlots g_NetworkTransportSlots;

// Guard that runs first in the members that need a started library. It asks the native side each
// time instead of remembering an answer, so it follows the library's current state.
void RequireTransportLibrary()
{
    if (!g_NetworkTransportSlots.isStarted()())
        throw System::NullReferenceException("Before using the library you should call Init() and do not forget to call Shutdown() afterwards");
}

// Rejects a size larger than the script array before its raw pointer is handed over, since the
// native function sees only a pointer and a count. With a buffer of 8 bytes and size 10 it throws
// "size 10 is greater than the buffer's length 8".
void CheckTransportBuffer(const scripting::Ref<NetworkTransport::Bytes>& buffer, int32_t size, const char* parameter)
{
    // A null buffer counts as length 0, so null with size 0 passes while null with size 1 throws.
    const int32_t length = buffer != nullptr ? buffer->Length() : 0;
    if (size > length)
        throw System::ArgumentOutOfRangeException(parameter, std::string(parameter) + " " + std::to_string(size) +
                                                                 " is greater than the buffer's length " + std::to_string(length));
}

// Call this after CheckTransportBuffer: a null buffer yields a null pointer, and the check has by
// then refused a positive size for it.
uint8_t* TransportBufferData(const scripting::Ref<NetworkTransport::Bytes>& buffer)
{
    return buffer != nullptr ? buffer->Data() : nullptr;
}

// Common path of the AddHost and AddHostWithSimulator overloads. A null ip selects the wrapper
// without an address, so the address is passed as a pointer rather than as an empty string.
int32_t AddTransportHost(const scripting::Ref<HostTopology>& topology, int32_t minTimeout, int32_t maxTimeout, int32_t port, const std::string* ip)
{
    // Checked here as well as in the wrappers, so that an unstarted library is reported before the
    // topology is converted.
    RequireTransportLibrary();
    // The local reference keeps the converted topology alive until the native call made by the
    // wrapper has returned.
    scripting::Ref<HostTopologyInternal> native = scripting::MakeRef<HostTopologyInternal>(topology);
    // The order changes here: this helper takes the timeouts before the port, the wrappers take
    // the port first. Timeouts 50 and 200 with port 7777 arrive as (7777, 50, 200). All three are
    // int32_t, so the compiler would not notice a swap.
    return ip != nullptr ? NetworkTransport::AddHostWrapper(native, *ip, port, minTimeout, maxTimeout)
                         : NetworkTransport::AddHostWrapperWithoutIp(native, port, minTimeout, maxTimeout);
}
} // namespace

void NetworkTransport::Init() { InitWithNoParameters(); }
void NetworkTransport::InitWithNoParameters() { g_NetworkTransportSlots.init()(); }
bool NetworkTransport::get_IsStarted() { return g_NetworkTransportSlots.isStarted()(); }

// A plain host is one whose two simulator timeouts are 0.
int32_t NetworkTransport::AddHost(const scripting::Ref<HostTopology>& topology, int32_t port) { return AddTransportHost(topology, 0, 0, port, nullptr); }

int32_t NetworkTransport::AddHost(const scripting::Ref<HostTopology>& topology, int32_t port, const std::string& ip)
{
    // The address of the caller's string is enough, as it is used only until this call returns.
    return AddTransportHost(topology, 0, 0, port, &ip);
}

int32_t NetworkTransport::AddHostWithSimulator(const scripting::Ref<HostTopology>& topology, int32_t minTimeout, int32_t maxTimeout, int32_t port)
{
    return AddTransportHost(topology, minTimeout, maxTimeout, port, nullptr);
}

int32_t NetworkTransport::AddHostWithSimulator(const scripting::Ref<HostTopology>& topology, int32_t minTimeout, int32_t maxTimeout, int32_t port,
                                               const std::string& ip)
{
    return AddTransportHost(topology, minTimeout, maxTimeout, port, &ip);
}

// Also registered for scripts as a private method, hence its own library check. The topology is
// dereferenced directly and must not be null; AddTransportHost meets this by passing one it has
// just made.
int32_t NetworkTransport::AddHostWrapper(const scripting::Ref<HostTopologyInternal>& topology, const std::string& ip, int32_t port, int32_t minTimeout,
                                         int32_t maxTimeout)
{
    RequireTransportLibrary();
    // GetRef gives the native object behind the script wrapper. The character pointer belongs to
    // ip and is valid for the length of this call.
    return g_NetworkTransportSlots.addHost()(topology->GetRef(), ip.c_str(), port, minTimeout, maxTimeout);
}

int32_t NetworkTransport::AddHostWrapperWithoutIp(const scripting::Ref<HostTopologyInternal>& topology, int32_t port, int32_t minTimeout,
                                                  int32_t maxTimeout)
{
    RequireTransportLibrary();
    return g_NetworkTransportSlots.addHostWithoutIp()(topology->GetRef(), port, minTimeout, maxTimeout);
}

bool NetworkTransport::RemoveHost(int32_t hostId)
{
    RequireTransportLibrary();
    return g_NetworkTransportSlots.removeHost()(hostId);
}

int32_t NetworkTransport::Connect(int32_t hostId, const std::string& address, int32_t port, int32_t exceptionConnectionId, uint8_t& error)
{
    RequireTransportLibrary();
    // The error byte is written through a pointer to the caller's variable, and the returned
    // connection id comes straight from the native function.
    return g_NetworkTransportSlots.connect()(hostId, address.c_str(), port, exceptionConnectionId, &error);
}

// Takes the socket address as raw bytes instead of text and port. The native function gets a
// pointer and a length, which is why the array has to exist.
int32_t NetworkTransport::ConnectEndPoint(int32_t hostId, const scripting::Ref<Bytes>& socketAddress, int32_t exceptionConnectionId, uint8_t& error)
{
    RequireTransportLibrary();
    // Tested after the library check, so a null address on an unstarted library raises the
    // library's exception.
    if (socketAddress == nullptr)
        throw System::ArgumentNullException("endPoint");
    // A connection's address field holds at most 128 bytes.
    const int32_t length = std::min<int32_t>(socketAddress->Length(), 128);
    // An address array of 16 bytes is passed whole; from one of 200 bytes only the first 128 are
    // announced.
    return g_NetworkTransportSlots.connectEndPoint()(hostId, socketAddress->Data(), length, exceptionConnectionId, &error);
}

int32_t NetworkTransport::ConnectWithSimulator(int32_t hostId, const std::string& address, int32_t port, int32_t exceptionConnectionId,
                                               uint8_t& error, const scripting::Ref<ConnectionSimulatorConfig>& config)
{
    RequireTransportLibrary();
    // A missing config and a disposed one are treated alike: the native side gets null. IsDisposed
    // is evaluated only once config is known not to be null, and GetRef only for a live config.
    return g_NetworkTransportSlots.connectWithSimulator()(hostId, address.c_str(), port, exceptionConnectionId, &error,
                                                          config != nullptr && !config->IsDisposed() ? config->GetRef() : nullptr);
}

bool NetworkTransport::Disconnect(int32_t hostId, int32_t connectionId, uint8_t& error)
{
    RequireTransportLibrary();
    return g_NetworkTransportSlots.disconnect()(hostId, connectionId, &error);
}

// The order matters: the library check, then the size check, then the raw pointer. A failure in
// either check throws before error is touched.
bool NetworkTransport::Send(int32_t hostId, int32_t connectionId, int32_t channelId, const scripting::Ref<Bytes>& buffer, int32_t size,
                            uint8_t& error)
{
    RequireTransportLibrary();
    CheckTransportBuffer(buffer, size, "size");
    // Passes size and not the array's length, so a large buffer can be reused for short messages.
    return g_NetworkTransportSlots.send()(hostId, connectionId, channelId, TransportBufferData(buffer), size, &error);
}

// Fills the caller's buffer in place and returns the kind of event. bufferSize is the room offered
// to the native side, while receivedSize, connectionId, channelId and error are handed over as
// pointers for it to write.
TransportEventType NetworkTransport::ReceiveFromHost(int32_t hostId, int32_t& connectionId, int32_t& channelId, const scripting::Ref<Bytes>& buffer,
                                                     int32_t bufferSize, int32_t& receivedSize, uint8_t& error)
{
    RequireTransportLibrary();
    CheckTransportBuffer(buffer, bufferSize, "bufferSize");
    // The native function returns a plain number, which is converted to the script enum without a
    // range check.
    return static_cast<TransportEventType>(
        g_NetworkTransportSlots.receive()(hostId, &connectionId, &channelId, TransportBufferData(buffer), bufferSize, &receivedSize, &error));
}

std::string NetworkTransport::GetConnectionInfo(int32_t hostId, int32_t connectionId, int32_t& port, Types::NetworkID& network,
                                                Types::NodeID& dstNode, uint8_t& error)
{
    RequireTransportLibrary();
    // The native side writes the ids as plain 64-bit and 16-bit integers, so locals of exactly
    // those widths receive them. Zero is what the caller gets if nothing is written.
    uint64_t networkValue = 0;
    uint16_t nodeValue = 0;
    // The address is held in a local because the two ids still have to be converted after the
    // call.
    std::string address = g_NetworkTransportSlots.connectionInfo()(hostId, connectionId, &port, &networkValue, &nodeValue, &error);
    network = static_cast<Types::NetworkID>(networkValue);
    dstNode = static_cast<Types::NodeID>(nodeValue);
    return address;
}

// Returns nothing, so error is the only result the caller gets from the native call.
void NetworkTransport::ConnectAsNetworkHost(int32_t hostId, const std::string& address, int32_t port, Types::NetworkID network,
                                            Types::SourceID source, Types::NodeID node, uint8_t& error)
{
    RequireTransportLibrary();
    // Each id is cast to the integer width of the native parameter: 64 bits for network and
    // source, 16 for the node.
    g_NetworkTransportSlots.connectAsNetworkHost()(hostId, address.c_str(), port, static_cast<uint64_t>(network), static_cast<uint64_t>(source),
                                                   static_cast<uint16_t>(node), &error);
}

// Has no buffer or connection parameters: the event type and the error byte are all it reports.
TransportEventType NetworkTransport::ReceiveRelayEventFromHost(int32_t hostId, uint8_t& error)
{
    RequireTransportLibrary();
    return static_cast<TransportEventType>(g_NetworkTransportSlots.receiveRelayEvent()(hostId, &error));
}

// The full form, with the two bandwidth values given by the caller. They are passed on unchanged,
// without a range check here.
int32_t NetworkTransport::ConnectToNetworkPeer(int32_t hostId, const std::string& address, int32_t port, int32_t exceptionConnectionId,
                                               int32_t relaySlotId, Types::NetworkID network, Types::SourceID source, Types::NodeID node,
                                               int32_t bytesPerSecond, float bucketSizeFactor, uint8_t& error)
{
    RequireTransportLibrary();
    return g_NetworkTransportSlots.connectToNetworkPeer()(hostId, address.c_str(), port, exceptionConnectionId, relaySlotId,
                                                          static_cast<uint64_t>(network), static_cast<uint64_t>(source),
                                                          static_cast<uint16_t>(node), bytesPerSecond, bucketSizeFactor, &error);
}

// Shorthand that supplies 0 and 0.0f for bytesPerSecond and bucketSizeFactor. The library check
// happens in the full form it calls.
int32_t NetworkTransport::ConnectToNetworkPeer(int32_t hostId, const std::string& address, int32_t port, int32_t exceptionConnectionId,
                                               int32_t relaySlotId, Types::NetworkID network, Types::SourceID source, Types::NodeID node,
                                               uint8_t& error)
{
    return ConnectToNetworkPeer(hostId, address, port, exceptionConnectionId, relaySlotId, network, source, node, 0, 0.0f, error);
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkTransport, "QuarnEngine.dll", "QuarnEngine.Networking", "NetworkTransport")
{
    using QuarnEngine::Networking::HostTopology;
    using QuarnEngine::Networking::NetworkTransport;
    using QuarnEngine::Networking::Types::NetworkID;
    using QuarnEngine::Networking::Types::NodeID;
    using QuarnEngine::Networking::Types::SourceID;
    using TopologyRef = const scripting::Ref<HostTopology>&;
    c.Method<&NetworkTransport::Init>("Init").Method<&NetworkTransport::InitWithNoParameters>("InitWithNoParameters");
    c.Property<&NetworkTransport::get_IsStarted>("IsStarted");
    // AddHost is overloaded, so its bare address would be ambiguous as a template argument; the
    // cast picks one overload by its exact parameter list. Both are registered under the same
    // script name and differ by signature. Changing a parameter type means changing the cast too.
    c.Method<static_cast<int32_t (*)(TopologyRef, int32_t)>(&NetworkTransport::AddHost)>("AddHost");
    c.Method<static_cast<int32_t (*)(TopologyRef, int32_t, const std::string&)>(&NetworkTransport::AddHost)>("AddHost");
    c.Method<static_cast<int32_t (*)(TopologyRef, int32_t, int32_t, int32_t)>(&NetworkTransport::AddHostWithSimulator)>("AddHostWithSimulator");
    c.Method<static_cast<int32_t (*)(TopologyRef, int32_t, int32_t, int32_t, const std::string&)>(&NetworkTransport::AddHostWithSimulator)>(
        "AddHostWithSimulator");
    // Private to scripts, which reach these wrappers through the AddHost family.
    c.Method<&NetworkTransport::AddHostWrapper>("AddHostWrapper", scripting::kMethodPrivate);
    c.Method<&NetworkTransport::AddHostWrapperWithoutIp>("AddHostWrapperWithoutIp", scripting::kMethodPrivate);
    c.Method<&NetworkTransport::RemoveHost>("RemoveHost").Method<&NetworkTransport::Connect>("Connect");
    // ConnectEndPoint is registered with its byte-array parameter; the signature with the IntPtr
    // belongs to the native slot only.
    c.Method<&NetworkTransport::ConnectEndPoint>("ConnectEndPoint").Method<&NetworkTransport::ConnectWithSimulator>("ConnectWithSimulator");
    c.Method<&NetworkTransport::Disconnect>("Disconnect").Method<&NetworkTransport::Send>("Send");
    c.Method<&NetworkTransport::ReceiveFromHost>("ReceiveFromHost").Method<&NetworkTransport::GetConnectionInfo>("GetConnectionInfo");
    c.Method<&NetworkTransport::ConnectAsNetworkHost>("ConnectAsNetworkHost");
    c.Method<&NetworkTransport::ReceiveRelayEventFromHost>("ReceiveRelayEventFromHost");
    // The full form and the shorthand again share a name, told apart by the int32_t and float
    // before the error byte.
    c.Method<static_cast<int32_t (*)(int32_t, const std::string&, int32_t, int32_t, int32_t, NetworkID, SourceID, NodeID, int32_t, float,
                                     uint8_t&)>(&NetworkTransport::ConnectToNetworkPeer)>("ConnectToNetworkPeer");
    c.Method<static_cast<int32_t (*)(int32_t, const std::string&, int32_t, int32_t, int32_t, NetworkID, SourceID, NodeID, uint8_t&)>(
        &NetworkTransport::ConnectToNetworkPeer)>("ConnectToNetworkPeer");
}
