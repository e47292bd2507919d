#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/NetworkTransportTypes.h"

// The configuration records scripts fill for the transport, and the handles of the native records
// they become when a host is added.
namespace QuarnEngine::Networking
{
class ChannelQos final : public scripting::ScriptObject
{
public:
    ChannelQos() = default;
    explicit ChannelQos(QosType type) : m_Type(type) {}
    // A null source raises System.ArgumentNullException.
    explicit ChannelQos(const scripting::Ref<ChannelQos>& source);
    QosType get_QOS() const { return m_Type; }

private:
    QosType m_Type = QosType::Unreliable;
};

class ConnectionConfig final : public scripting::ScriptObject
{
public:
    static constexpr uint16_t kMinPacketSize = 128;

    ConnectionConfig();
    // Every value and a copy of every channel; a null source raises System.ArgumentNullException.
    explicit ConnectionConfig(const scripting::Ref<ConnectionConfig>& source);

    int32_t get_ChannelCount() const { return Channels->Count(); }
    // The new channel's index; more than 255 channels already raise the argument-out-of-range exception.
    uint8_t AddChannel(QosType type);
    // The argument-out-of-range exception for an index not below the count.
    QosType GetChannel(uint8_t index) const;
    // PacketSize below 128, FragmentSize not below PacketSize - 128, or 256 channels or more: the
    // argument-out-of-range exception.
    static void Validate(const scripting::Ref<ConnectionConfig>& config);

    uint16_t PacketSize = 1500;
    uint16_t FragmentSize = 500;
    uint32_t ResendTimeout = 1200;
    uint32_t DisconnectTimeout = 2000;
    uint32_t ConnectTimeout = 2000;
    uint32_t MinUpdateTimeout = 10;
    uint32_t PingTimeout = 500;
    uint32_t ReducedPingTimeout = 100;
    uint32_t AllCostTimeout = 20;
    uint8_t NetworkDropThreshold = 5;
    uint8_t OverflowDropThreshold = 5;
    uint8_t MaxConnectionAttempt = 10;
    uint32_t AckDelay = 33;
    uint16_t MaxCombinedReliableMessageSize = 100;
    uint16_t MaxCombinedReliableMessageCount = 10;
    uint16_t MaxSentMessageQueueSize = 128;
    bool IsAcksLong = false;
    scripting::Ref<scripting::List<scripting::Ref<ChannelQos>>> Channels;
};

class HostTopology final : public scripting::ScriptObject
{
public:
    HostTopology() = default;
    // maxDefaultConnections 0 or less, or 65536 or more, raises the argument-out-of-range exception;
    // then the configuration is validated and a copy kept.
    HostTopology(const scripting::Ref<ConnectionConfig>& defaultConfig, int32_t maxDefaultConnections);

    const scripting::Ref<ConnectionConfig>& get_DefaultConfig() const { return m_DefaultConfig; }
    int32_t get_MaxDefaultConnections() const { return m_MaxDefaultConnections; }
    int32_t get_SpecialConnectionConfigsCount() const { return m_SpecialConnectionConfigs->Count(); }
    // 1-based: 0 or an index above the count raises System.ArgumentException.
    scripting::Ref<ConnectionConfig> GetSpecialConnectionConfig(int32_t i) const;
    // Appends a copy of the validated configuration; the new count is the connection id it governs.
    int32_t AddSpecialConnectionConfig(const scripting::Ref<ConnectionConfig>& config);

    uint16_t ReceivedMessagePoolSize = 128;
    uint16_t SentMessagePoolSize = 128;
    float MessagePoolSizeGrowthFactor = 0.75f;
    // How many connections the host takes in from one source (one socket address, or one node of a
    // relay; 0: as many as it has slots), and from one network address whatever the ports (0: no cap).
    uint16_t MaxConnectionsPerSource = 1;
    uint16_t MaxConnectionsPerAddress = 0;

private:
    scripting::Ref<ConnectionConfig> m_DefaultConfig;
    int32_t m_MaxDefaultConnections = 0;
    scripting::Ref<scripting::List<scripting::Ref<ConnectionConfig>>> m_SpecialConnectionConfigs =
        scripting::List<scripting::Ref<ConnectionConfig>>::New();
};

// A handle of a native record: members on a disposed handle raise System.NullReferenceException "GetRef".
class TransportNativeHandle : public scripting::ScriptObject
{
public:
    ~TransportNativeHandle() override = default;
    void* GetRef() const;
    bool IsDisposed() const { return m_Ptr == nullptr; }

protected:
    void* m_Ptr = nullptr;
};

class ConnectionConfigInternal final : public TransportNativeHandle
{
public:
    // A null configuration raises System.ArgumentNullException; a native PacketSize refusal raises
    // System.IndexOutOfRangeException "PacketSize is too small".
    explicit ConnectionConfigInternal(const scripting::Ref<ConnectionConfig>& config);
    ~ConnectionConfigInternal() override { Dispose(); }
    void Dispose();
};

class HostTopologyInternal final : public TransportNativeHandle
{
public:
    explicit HostTopologyInternal(const scripting::Ref<HostTopology>& topology);
    ~HostTopologyInternal() override { Dispose(); }
    void Dispose();
};

class ConnectionSimulatorConfig final : public TransportNativeHandle
{
public:
    // Four integers and a factor, stored unchanged: simulation is refused.
    ConnectionSimulatorConfig(int32_t first, int32_t second, int32_t third, int32_t fourth, float factor);
    ~ConnectionSimulatorConfig() override { Dispose(); }
    void Dispose();
};
} // namespace QuarnEngine::Networking
