/*
 * Holds the script-side transport settings and turns them into native records. Scripts fill a
 * ConnectionConfig, wrap it in a HostTopology, and HostTopologyInternal then walks that topology,
 * building a native record for each configuration and handing its pointer to the native topology.
 * Validation and copying happen when a configuration enters a topology, so later edits to the
 * caller's object don't reach it. The native calls go through file-level slot tables, while each
 * handle object carries its own pointer, which Dispose frees and clears. The registrations at the
 * end bind these classes for scripts.
 */
#include "Scripts/Engine/NetworkTransportConfig.h"

#include <string>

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

// Native entry points behind ConnectionConfigInternal, each slot built from the full signature of
// its call. Calling a slot yields the function, and a second pair of parentheses invokes it, hence
// forms such as initWrapper()(). The template argument fixes the C++ function type, so it has to
// agree with the parameter list in the string.
struct ConnectionConfigSlots
{
    WrapperSlot<NewHandle> initWrapper{"QuarnEngine.Networking.ConnectionConfigInternal::InitWrapper()"};
    WrapperSlot<ConfigSetPacketSize> initPacketSize{"QuarnEngine.Networking.ConnectionConfigInternal::InitPacketSize(System.UInt16)"};
    WrapperSlot<ConfigSetU16> initFragmentSize{"QuarnEngine.Networking.ConnectionConfigInternal::InitFragmentSize(System.UInt16)"};
    WrapperSlot<ConfigSetU32> initResendTimeout{"QuarnEngine.Networking.ConnectionConfigInternal::InitResendTimeout(System.UInt32)"};
    WrapperSlot<ConfigSetU32> initDisconnectTimeout{"QuarnEngine.Networking.ConnectionConfigInternal::InitDisconnectTimeout(System.UInt32)"};
    WrapperSlot<ConfigSetU32> initConnectTimeout{"QuarnEngine.Networking.ConnectionConfigInternal::InitConnectTimeout(System.UInt32)"};
    WrapperSlot<ConfigSetU32> initMinUpdateTimeout{"QuarnEngine.Networking.ConnectionConfigInternal::InitMinUpdateTimeout(System.UInt32)"};
    WrapperSlot<ConfigSetU32> initPingTimeout{"QuarnEngine.Networking.ConnectionConfigInternal::InitPingTimeout(System.UInt32)"};
    WrapperSlot<ConfigSetU32> initReducedPingTimeout{"QuarnEngine.Networking.ConnectionConfigInternal::InitReducedPingTimeout(System.UInt32)"};
    WrapperSlot<ConfigSetU32> initAllCostTimeout{"QuarnEngine.Networking.ConnectionConfigInternal::InitAllCostTimeout(System.UInt32)"};
    WrapperSlot<ConfigSetU8> initNetworkDropThreshold{"QuarnEngine.Networking.ConnectionConfigInternal::InitNetworkDropThreshold(System.Byte)"};
    WrapperSlot<ConfigSetU8> initOverflowDropThreshold{"QuarnEngine.Networking.ConnectionConfigInternal::InitOverflowDropThreshold(System.Byte)"};
    WrapperSlot<ConfigSetU8> initMaxConnectionAttempt{"QuarnEngine.Networking.ConnectionConfigInternal::InitMaxConnectionAttempt(System.Byte)"};
    WrapperSlot<ConfigSetU32> initAckDelay{"QuarnEngine.Networking.ConnectionConfigInternal::InitAckDelay(System.UInt32)"};
    WrapperSlot<ConfigSetU16> initMaxCombinedReliableMessageSize{
        "QuarnEngine.Networking.ConnectionConfigInternal::InitMaxCombinedReliableMessageSize(System.UInt16)"};
    WrapperSlot<ConfigSetU16> initMaxCombinedReliableMessageCount{
        "QuarnEngine.Networking.ConnectionConfigInternal::InitMaxCombinedReliableMessageCount(System.UInt16)"};
    WrapperSlot<ConfigSetU16> initMaxSentMessageQueueSize{
        "QuarnEngine.Networking.ConnectionConfigInternal::InitMaxSentMessageQueueSize(System.UInt16)"};
    WrapperSlot<ConfigSetBool> initIsAcksLong{"QuarnEngine.Networking.ConnectionConfigInternal::InitIsAcksLong(System.Boolean)"};
    // The signature names the enum, but the constructor passes the channel type as a 32-bit
    // integer.
    WrapperSlot<ConfigAddChannel> addChannel{"QuarnEngine.Networking.ConnectionConfigInternal::AddChannel(QuarnEngine.Networking.QosType)"};
    WrapperSlot<FreeHandle> dispose{"QuarnEngine.Networking.ConnectionConfigInternal::Dispose()"};
};
// One table serves every ConnectionConfigInternal. It holds nothing about a single record, which
// is identified by the pointer passed as the first argument of the setters.
ConnectionConfigSlots g_ConnectionConfigSlots;

// Native entry points behind HostTopologyInternal. The first two take native configuration
// pointers, so the configuration records must exist before either is called.
struct HostTopologySlots
{
    WrapperSlot<TopologyInit> initWrapper{
        "QuarnEngine.Networking.HostTopologyInternal::InitWrapper(QuarnEngine.Networking.ConnectionConfigInternal,System.Int32)"};
    WrapperSlot<TopologyAddSpecial> addSpecial{
        "QuarnEngine.Networking.HostTopologyInternal::AddSpecialConnectionConfigWrapper(QuarnEngine.Networking.ConnectionConfigInternal)"};
    WrapperSlot<TopologySetU16> initReceivedPoolSize{"QuarnEngine.Networking.HostTopologyInternal::InitReceivedPoolSize(System.UInt16)"};
    WrapperSlot<TopologySetU16> initSentMessagePoolSize{"QuarnEngine.Networking.HostTopologyInternal::InitSentMessagePoolSize(System.UInt16)"};
    WrapperSlot<TopologySetFloat> initGrowthFactor{
        "QuarnEngine.Networking.HostTopologyInternal::InitMessagePoolSizeGrowthFactor(System.Single)"};
    WrapperSlot<TopologySetU16> initMaxConnectionsPerSource{
        "QuarnEngine.Networking.HostTopologyInternal::InitMaxConnectionsPerSource(System.UInt16)"};
    WrapperSlot<TopologySetU16> initMaxConnectionsPerAddress{
        "QuarnEngine.Networking.HostTopologyInternal::InitMaxConnectionsPerAddress(System.UInt16)"};
    WrapperSlot<FreeHandle> dispose{"QuarnEngine.Networking.HostTopologyInternal::Dispose()"};
};
HostTopologySlots g_HostTopologySlots;

// The simulator handle needs only creation and release, because its five values all go in through
// the creating call.
struct SimulatorSlots
{
    WrapperSlot<SimulatorInit> initWrapper{
        "QuarnEngine.Networking.ConnectionSimulatorConfig::InitWrapper(System.Int32,System.Int32,System.Int32,System.Int32,System.Single)"};
    WrapperSlot<FreeHandle> dispose{"QuarnEngine.Networking.ConnectionSimulatorConfig::Dispose()"};
};
SimulatorSlots g_SimulatorSlots;

// Turns a reference that must not be null into a plain C++ reference, raising
// System.ArgumentNullException with the given parameter name otherwise. Since it returns the
// object itself, it can be used inside a member initializer, as the ChannelQos copy constructor
// does. The result doesn't keep the object alive, so the caller's Ref has to outlive its use.
template<class T>
const T& TransportRequire(const scripting::Ref<T>& value, const char* name)
{
    if (value == nullptr)
        throw System::ArgumentNullException(name);
    return *value;
}
} // namespace

// The null check runs inside the initializer, before m_Type is read from the source.
ChannelQos::ChannelQos(const scripting::Ref<ChannelQos>& source) : m_Type(TransportRequire(source, "channel").m_Type) {}

// Channels starts as an empty list rather than null, so the count and AddChannel work on a new
// configuration at once.
ConnectionConfig::ConnectionConfig() : Channels(scripting::List<scripting::Ref<ChannelQos>>::New()) {}

// Delegates to the default constructor first, so the copy owns a separate channel list before
// anything is read from the source. A setting added to the class must be added here too, or
// HostTopology's copies would silently fall back to its default.
ConnectionConfig::ConnectionConfig(const scripting::Ref<ConnectionConfig>& source) : ConnectionConfig()
{
    const ConnectionConfig& from = TransportRequire(source, "config");
    PacketSize = from.PacketSize;
    FragmentSize = from.FragmentSize;
    ResendTimeout = from.ResendTimeout;
    DisconnectTimeout = from.DisconnectTimeout;
    ConnectTimeout = from.ConnectTimeout;
    MinUpdateTimeout = from.MinUpdateTimeout;
    PingTimeout = from.PingTimeout;
    ReducedPingTimeout = from.ReducedPingTimeout;
    AllCostTimeout = from.AllCostTimeout;
    NetworkDropThreshold = from.NetworkDropThreshold;
    OverflowDropThreshold = from.OverflowDropThreshold;
    MaxConnectionAttempt = from.MaxConnectionAttempt;
    AckDelay = from.AckDelay;
    MaxCombinedReliableMessageSize = from.MaxCombinedReliableMessageSize;
    MaxCombinedReliableMessageCount = from.MaxCombinedReliableMessageCount;
    MaxSentMessageQueueSize = from.MaxSentMessageQueueSize;
    IsAcksLong = from.IsAcksLong;
    // Makes new ChannelQos objects instead of sharing the source's. A null entry in the source
    // list raises System.ArgumentNullException "channel" from the ChannelQos copy constructor.
    for (int32_t i = 0; i < from.Channels->Count(); ++i)
        Channels->Add(scripting::MakeRef<ChannelQos>(from.Channels->Get(i)));
}

// Appends a channel and returns its zero-based position, which is the index GetChannel expects.
// The first channel added to an empty configuration gets 0, the second 1.
uint8_t ConnectionConfig::AddChannel(QosType type)
{
    if (Channels->Count() > 255)
        throw System::ArgumentOutOfRangeException("type", "channel count should be less than 256");
    Channels->Add(scripting::MakeRef<ChannelQos>(type));
    // The check above caps the count after the append at 256, so the largest index is 255 and the
    // cast to a byte loses nothing.
    return static_cast<uint8_t>(Channels->Count() - 1);
}

QosType ConnectionConfig::GetChannel(uint8_t index) const
{
    // The index is unsigned, so only the upper bound needs a check. With three channels, 2 is
    // accepted and 3 raises.
    if (index >= Channels->Count())
        throw System::ArgumentOutOfRangeException("index", "requested index " + std::to_string(index) + " greater than maximum channels count " +
                                                               std::to_string(Channels->Count()));
    return Channels->Get(index)->get_QOS();
}

// Stops at the first rule broken, so one exception may hide further problems. It looks at sizes
// and the channel count but not at the list entries: a null channel passes here and is caught when
// the configuration is copied.
void ConnectionConfig::Validate(const scripting::Ref<ConnectionConfig>& config)
{
    const ConnectionConfig& checked = TransportRequire(config, "config");
    if (checked.PacketSize < kMinPacketSize)
        throw System::ArgumentOutOfRangeException("PacketSize", "PacketSize should be > " + std::to_string(kMinPacketSize));
    // The subtraction is done in int, so it can't wrap around. With the default PacketSize of 1500
    // the bound is 1372, so 1371 passes and 1372 raises. At PacketSize 128 the bound is 0, which
    // no FragmentSize satisfies, so 129 is the smallest packet size that can validate, and then
    // only with FragmentSize 0.
    if (checked.FragmentSize >= checked.PacketSize - kMinPacketSize)
        throw System::ArgumentOutOfRangeException("FragmentSize", "FragmentSize should be < PacketSize - " + std::to_string(kMinPacketSize));
    if (checked.Channels->Count() > 255)
        throw System::ArgumentOutOfRangeException("Channels", "Channels number should be less than 256");
}

// The connection count is checked before the configuration, so when both are bad the exception is
// about the count. Nothing is stored until all checks have passed.
HostTopology::HostTopology(const scripting::Ref<ConnectionConfig>& defaultConfig, int32_t maxDefaultConnections)
{
    if (maxDefaultConnections <= 0)
        throw System::ArgumentOutOfRangeException("maxDefaultConnections", "Number of connections should be > 0");
    if (maxDefaultConnections >= 65535 + 1)
        throw System::ArgumentOutOfRangeException("maxDefaultConnections", "Number of connections should be < 65535");
    // Also refuses a null configuration, naming it "config".
    ConnectionConfig::Validate(defaultConfig);
    // Keeps a deep copy, so changes to the caller's object after this point have no effect on the
    // topology. get_DefaultConfig hands out this copy itself, and edits made through it do take
    // effect.
    m_DefaultConfig = scripting::MakeRef<ConnectionConfig>(defaultConfig);
    m_MaxDefaultConnections = maxDefaultConnections;
}

// Returns the stored configuration, not a fresh copy, so changes to it alter the topology.
scripting::Ref<ConnectionConfig> HostTopology::GetSpecialConnectionConfig(int32_t i) const
{
    if (i <= 0 || i > m_SpecialConnectionConfigs->Count())
        throw System::ArgumentException("special configuration index " + std::to_string(i) + " is out of range 1.." +
                                        std::to_string(m_SpecialConnectionConfigs->Count()));
    // Shifts the 1-based index to the list's 0-based one: with two special configurations, 1 reads
    // entry 0 and 2 reads entry 1, while 0 and 3 raise above.
    return m_SpecialConnectionConfigs->Get(i - 1);
}

// The returned count doubles as the 1-based index of the entry just added, so it can be passed
// straight to GetSpecialConnectionConfig. The same configuration may be added twice and gets two
// separate copies.
int32_t HostTopology::AddSpecialConnectionConfig(const scripting::Ref<ConnectionConfig>& config)
{
    ConnectionConfig::Validate(config);
    m_SpecialConnectionConfigs->Add(scripting::MakeRef<ConnectionConfig>(config));
    return m_SpecialConnectionConfigs->Count();
}

// Hands out the raw pointer for a native call while the handle keeps ownership, so callers must
// not free it or use it after Dispose. Raising on null keeps a disposed handle from reaching the
// natives as a null pointer.
void* TransportNativeHandle::GetRef() const
{
    if (m_Ptr == nullptr)
        throw System::NullReferenceException("GetRef");
    return m_Ptr;
}

// Creates the native record and then copies the settings into it one by one. Validate isn't called
// here. Scripts can construct this class directly from any configuration, so the native packet
// size check and the null channel check below cover input that never went through a HostTopology.
ConnectionConfigInternal::ConnectionConfigInternal(const scripting::Ref<ConnectionConfig>& config)
{
    const ConnectionConfig& from = TransportRequire(config, "config");
    ConnectionConfigSlots& slots = g_ConnectionConfigSlots;
    m_Ptr = slots.initWrapper()();
    // Of all the setters, this is the one whose result is checked.
    if (!slots.initPacketSize()(m_Ptr, from.PacketSize))
    {
        // When a constructor throws, C++ doesn't run that class's destructor, so the record has to
        // be released by hand before the exception leaves.
        Dispose();
        throw System::IndexOutOfRangeException("PacketSize is too small");
    }
    slots.initFragmentSize()(m_Ptr, from.FragmentSize);
    slots.initResendTimeout()(m_Ptr, from.ResendTimeout);
    slots.initDisconnectTimeout()(m_Ptr, from.DisconnectTimeout);
    slots.initConnectTimeout()(m_Ptr, from.ConnectTimeout);
    slots.initMinUpdateTimeout()(m_Ptr, from.MinUpdateTimeout);
    slots.initPingTimeout()(m_Ptr, from.PingTimeout);
    slots.initReducedPingTimeout()(m_Ptr, from.ReducedPingTimeout);
    slots.initAllCostTimeout()(m_Ptr, from.AllCostTimeout);
    slots.initNetworkDropThreshold()(m_Ptr, from.NetworkDropThreshold);
    slots.initOverflowDropThreshold()(m_Ptr, from.OverflowDropThreshold);
    slots.initMaxConnectionAttempt()(m_Ptr, from.MaxConnectionAttempt);
    slots.initAckDelay()(m_Ptr, from.AckDelay);
    slots.initMaxCombinedReliableMessageSize()(m_Ptr, from.MaxCombinedReliableMessageSize);
    slots.initMaxCombinedReliableMessageCount()(m_Ptr, from.MaxCombinedReliableMessageCount);
    slots.initMaxSentMessageQueueSize()(m_Ptr, from.MaxSentMessageQueueSize);
    slots.initIsAcksLong()(m_Ptr, from.IsAcksLong);
    // Channels are added in list order, so their order in the native calls matches the indexes
    // AddChannel returned to the script.
    for (int32_t i = 0; i < from.Channels->Count(); ++i)
    {
        const scripting::Ref<ChannelQos> channel = from.Channels->Get(i);
        if (channel == nullptr)
        {
            // Same reason as for the packet size refusal: the destructor won't run, and the record
            // would otherwise stay allocated.
            Dispose();
            throw System::ArgumentNullException("channel");
        }
        slots.addChannel()(m_Ptr, static_cast<int32_t>(channel->get_QOS()));
    }
}

// May be called repeatedly. The pointer is cleared after the release, so the destructor does
// nothing after an explicit Dispose, and GetRef raises from then on.
void ConnectionConfigInternal::Dispose()
{
    if (m_Ptr != nullptr)
        g_ConnectionConfigSlots.dispose()(m_Ptr);
    m_Ptr = nullptr;
}

// Builds the native topology from the default configuration, then adds the special ones, then sets
// pool sizes and connection limits. Every configuration passes through a temporary
// ConnectionConfigInternal, whose exceptions propagate from here.
HostTopologyInternal::HostTopologyInternal(const scripting::Ref<HostTopology>& topology)
{
    const HostTopology& from = TransportRequire(topology, "topology");
    // Comes before the native topology is created because that call needs the configuration's
    // pointer. A default-constructed HostTopology has no default configuration and fails here with
    // System.ArgumentNullException "config".
    scripting::Ref<ConnectionConfigInternal> defaultConfig = scripting::MakeRef<ConnectionConfigInternal>(from.get_DefaultConfig());
    m_Ptr = g_HostTopologySlots.initWrapper()(defaultConfig->GetRef(), from.get_MaxDefaultConnections());
    // Runs from 1 through the count because GetSpecialConnectionConfig is 1-based. Adding in
    // ascending order matters, as a special configuration is identified by its position.
    for (int32_t i = 1; i <= from.get_SpecialConnectionConfigsCount(); ++i)
    {
        scripting::Ref<ConnectionConfigInternal> special = scripting::MakeRef<ConnectionConfigInternal>(from.GetSpecialConnectionConfig(i));
        g_HostTopologySlots.addSpecial()(m_Ptr, special->GetRef());
    }
    g_HostTopologySlots.initReceivedPoolSize()(m_Ptr, from.ReceivedMessagePoolSize);
    g_HostTopologySlots.initSentMessagePoolSize()(m_Ptr, from.SentMessagePoolSize);
    g_HostTopologySlots.initGrowthFactor()(m_Ptr, from.MessagePoolSizeGrowthFactor);
    g_HostTopologySlots.initMaxConnectionsPerSource()(m_Ptr, from.MaxConnectionsPerSource);
    g_HostTopologySlots.initMaxConnectionsPerAddress()(m_Ptr, from.MaxConnectionsPerAddress);
}

// Follows the same release-then-clear pattern as the configuration handle, so a second call has no
// effect.
void HostTopologyInternal::Dispose()
{
    if (m_Ptr != nullptr)
        g_HostTopologySlots.dispose()(m_Ptr);
    m_Ptr = nullptr;
}

// Passes the values on in the order given, without range checks, and keeps only the resulting
// handle. They can't be read back from this object.
ConnectionSimulatorConfig::ConnectionSimulatorConfig(int32_t first, int32_t second, int32_t third, int32_t fourth, float factor)
{
    m_Ptr = g_SimulatorSlots.initWrapper()(first, second, third, fourth, factor);
}

// Safe to repeat, since the cleared pointer makes the later destructor call skip the native
// release.
void ConnectionSimulatorConfig::Dispose()
{
    if (m_Ptr != nullptr)
        g_SimulatorSlots.dispose()(m_Ptr);
    m_Ptr = nullptr;
}
} // namespace QuarnEngine::Networking

namespace qtransport = QuarnEngine::Networking;

// Binds QOS through its getter alone, so a channel's type is fixed once the object is constructed.
SCRIPT_REGISTER_CLASS(qtransport::ChannelQos, "QuarnEngine.dll", "QuarnEngine.Networking", "ChannelQos")
{
    c.Constructor<qtransport::QosType>();
    c.Constructor<scripting::Ref<qtransport::ChannelQos>>();
    c.Property<&qtransport::ChannelQos::get_QOS>("QOS");
}

// The settings are bound as plain fields, so a script can write any value the type holds, and even
// replace the Channels list. Range errors therefore surface in Validate, not at the assignment. A
// new setting needs an entry here to be visible to scripts.
SCRIPT_REGISTER_CLASS(qtransport::ConnectionConfig, "QuarnEngine.dll", "QuarnEngine.Networking", "ConnectionConfig")
{
    using qtransport::ConnectionConfig;
    c.Field("PacketSize", &ConnectionConfig::PacketSize).Field("FragmentSize", &ConnectionConfig::FragmentSize);
    c.Field("ResendTimeout", &ConnectionConfig::ResendTimeout).Field("DisconnectTimeout", &ConnectionConfig::DisconnectTimeout);
    c.Field("ConnectTimeout", &ConnectionConfig::ConnectTimeout).Field("MinUpdateTimeout", &ConnectionConfig::MinUpdateTimeout);
    c.Field("PingTimeout", &ConnectionConfig::PingTimeout).Field("ReducedPingTimeout", &ConnectionConfig::ReducedPingTimeout);
    c.Field("AllCostTimeout", &ConnectionConfig::AllCostTimeout).Field("NetworkDropThreshold", &ConnectionConfig::NetworkDropThreshold);
    c.Field("OverflowDropThreshold", &ConnectionConfig::OverflowDropThreshold);
    c.Field("MaxConnectionAttempt", &ConnectionConfig::MaxConnectionAttempt).Field("AckDelay", &ConnectionConfig::AckDelay);
    c.Field("MaxCombinedReliableMessageSize", &ConnectionConfig::MaxCombinedReliableMessageSize);
    c.Field("MaxCombinedReliableMessageCount", &ConnectionConfig::MaxCombinedReliableMessageCount);
    c.Field("MaxSentMessageQueueSize", &ConnectionConfig::MaxSentMessageQueueSize).Field("IsAcksLong", &ConnectionConfig::IsAcksLong);
    c.Field("Channels", &ConnectionConfig::Channels);
    c.Constructor<scripting::Ref<ConnectionConfig>>();
    c.Property<&ConnectionConfig::get_ChannelCount>("ChannelCount");
    c.Method<&ConnectionConfig::AddChannel>("AddChannel").Method<&ConnectionConfig::GetChannel>("GetChannel");
    c.Method<&ConnectionConfig::Validate>("Validate");
}

// The default configuration and connection limit are exposed through getters, while the pool
// sizes, growth factor and per-source and per-address caps are writable fields. Those fields are
// read when a HostTopologyInternal is constructed, so writing them afterwards doesn't change a
// record already built.
SCRIPT_REGISTER_CLASS(qtransport::HostTopology, "QuarnEngine.dll", "QuarnEngine.Networking", "HostTopology")
{
    using qtransport::HostTopology;
    c.Constructor<scripting::Ref<qtransport::ConnectionConfig>, int32_t>();
    c.Property<&HostTopology::get_DefaultConfig>("DefaultConfig").Property<&HostTopology::get_MaxDefaultConnections>("MaxDefaultConnections");
    c.Property<&HostTopology::get_SpecialConnectionConfigsCount>("SpecialConnectionConfigsCount");
    c.Method<&HostTopology::GetSpecialConnectionConfig>("GetSpecialConnectionConfig");
    c.Method<&HostTopology::AddSpecialConnectionConfig>("AddSpecialConnectionConfig");
    c.Field("ReceivedMessagePoolSize", &HostTopology::ReceivedMessagePoolSize).Field("SentMessagePoolSize", &HostTopology::SentMessagePoolSize);
    c.Field("MessagePoolSizeGrowthFactor", &HostTopology::MessagePoolSizeGrowthFactor);
    c.Field("MaxConnectionsPerSource", &HostTopology::MaxConnectionsPerSource);
    c.Field("MaxConnectionsPerAddress", &HostTopology::MaxConnectionsPerAddress);
}

// Only construction and Dispose are bound here. GetRef isn't, so this registration gives scripts
// no access to the raw pointer.
SCRIPT_REGISTER_CLASS(qtransport::ConnectionConfigInternal, "QuarnEngine.dll", "QuarnEngine.Networking", "ConnectionConfigInternal")
{
    c.Constructor<scripting::Ref<qtransport::ConnectionConfig>>();
    c.Method<&qtransport::ConnectionConfigInternal::Dispose>("Dispose");
}

// Lets scripts build the native topology and release it early instead of waiting for the
// destructor.
SCRIPT_REGISTER_CLASS(qtransport::HostTopologyInternal, "QuarnEngine.dll", "QuarnEngine.Networking", "HostTopologyInternal")
{
    c.Constructor<scripting::Ref<qtransport::HostTopology>>();
    c.Method<&qtransport::HostTopologyInternal::Dispose>("Dispose");
}

// The constructor's type list must match the C++ one: four integers followed by the float factor.
SCRIPT_REGISTER_CLASS(qtransport::ConnectionSimulatorConfig, "QuarnEngine.dll", "QuarnEngine.Networking", "ConnectionSimulatorConfig")
{
    c.Constructor<int32_t, int32_t, int32_t, int32_t, float>();
    c.Method<&qtransport::ConnectionSimulatorConfig::Dispose>("Dispose");
}
