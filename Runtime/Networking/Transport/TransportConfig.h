#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Networking/Transport/TransportTypes.h"

// The records that parameterise the transport: the connection configuration, the host topology, their
// compiled forms made when a host is created, the process-wide configuration and the simulator record.
// Plain data: no threads, no sockets.

// Flag bits of a quality-of-service type.
enum QosFlag : uint8_t
{
    kQosReliable = 0x01,    // 16-bit message id, acknowledged and resent
    kQosFragmented = 0x02,  // split into fragments of FragmentSize
    kQosStateUpdate = 0x04, // only the newest undelivered message counts
    kQosSequenced = 0x08,   // 8-bit sequence number
    kQosAllCost = 0x10,     // resent after AllCostTimeout
};

struct QosTypeInfo
{
    uint8_t flags;
    uint8_t headerSize; // bytes a message of the type carries before its payload
};

// The row of a type from 0 to 8. Any other type logs "Error: wrong qos type: {%d}\n" and gives null.
const QosTypeInfo* LookupQosType(int type);

constexpr int kMaxChannelsPerConfig = 255;
constexpr uint16_t kMinTransportPacketSize = 18;
// Connection ids are 16-bit: a host has at most this many slots (slot 0 is never a connection).
constexpr uint32_t kMaxConnectionSlots = 65536;

// The native connection configuration, fields in the order of its wire and script forms.
struct TransportConnectionConfig
{
    uint16_t packetSize = 1500;
    uint16_t fragmentSize = 500;
    uint32_t resendTimeout = 1200;
    uint32_t disconnectTimeout = 2000;
    uint32_t connectTimeout = 2000;
    uint32_t minUpdateTimeout = 10;
    uint32_t pingTimeout = 500;
    uint32_t reducedPingTimeout = 100;
    uint32_t relayConnectInterval = 5000;   // no script operation sets it
    uint32_t relayKeepAliveInterval = 5000; // no script operation sets it
    uint32_t allCostTimeout = 20;
    uint32_t ackWidth = 0; // derived: 0 no reliable channel, 1 short (32) acknowledgements, 2 long (64)
    uint32_t isAcksLong = 0;
    uint8_t networkDropThreshold = 5;
    uint8_t overflowDropThreshold = 5;
    uint8_t maxConnectionAttempt = 10;
    uint32_t ackDelay = 33;
    uint16_t maxCombinedReliableMessageSize = 100;
    uint16_t maxCombinedReliableMessageCount = 10;
    uint16_t maxSentMessageQueueSize = 1024;
    std::vector<uint8_t> channels; // one QosType byte per channel; the channel id is the index

    // A new record with the defaults above; Dispose frees it.
    static TransportConnectionConfig* InitWrapper();
    static void Dispose(TransportConnectionConfig* config);

    // Below 18: "Packet size {%d} is too small, min MTU {%d}", false, the value stays.
    bool InitPacketSize(uint16_t value);
    void InitFragmentSize(uint16_t value) { fragmentSize = value; }
    void InitResendTimeout(uint32_t value) { resendTimeout = value; }
    void InitDisconnectTimeout(uint32_t value) { disconnectTimeout = value; }
    void InitConnectTimeout(uint32_t value) { connectTimeout = value; }
    void InitMinUpdateTimeout(uint32_t value) { minUpdateTimeout = value; }
    void InitPingTimeout(uint32_t value) { pingTimeout = value; }
    void InitReducedPingTimeout(uint32_t value) { reducedPingTimeout = value; }
    void InitAllCostTimeout(uint32_t value) { allCostTimeout = value; }
    void InitNetworkDropThreshold(uint8_t value) { networkDropThreshold = value; }
    void InitOverflowDropThreshold(uint8_t value) { overflowDropThreshold = value; }
    void InitMaxConnectionAttempt(uint8_t value) { maxConnectionAttempt = value; }
    void InitAckDelay(uint32_t value) { ackDelay = value; }
    void InitMaxCombinedReliableMessageSize(uint16_t value) { maxCombinedReliableMessageSize = value; }
    void InitMaxCombinedReliableMessageCount(uint16_t value) { maxCombinedReliableMessageCount = value; }
    void InitMaxSentMessageQueueSize(uint16_t value) { maxSentMessageQueueSize = value; }
    // With a reliable channel already present, true makes the acknowledgement width 2.
    void InitIsAcksLong(bool value);
    // The new channel's id, or 0 without adding: at 255 channels already ("exceeded channel limit,
    // maximum allowed channels is 255"), or for a type outside 0 to 8 ("Error: wrong qos type: {%d}\n").
    uint8_t AddChannel(int type);
};

// The native host topology.
struct TransportHostTopology
{
    uint16_t maxDefaultConnections = 0;
    uint16_t receivedPoolSize = 1024;
    uint16_t sentMessagePoolSize = 1024;
    float messagePoolGrowthFactor = 0.75f; // stored, read by nothing
    TransportConnectionConfig defaultConfig;
    std::vector<TransportConnectionConfig> specialConfigs;
    // How many connections the host takes in from one source: one socket address or, through a relay,
    // one node of the relay (0: as many as it has slots). A requester asks for one connection per
    // connection id of its own, so a source needs more only when one host of its connects to this one
    // several times.
    uint16_t maxConnectionsPerSource = 1;
    // How many it takes in from one network address, whatever the ports (0: no cap); connections
    // through a relay do not count, since their address is the relay's.
    uint16_t maxConnectionsPerAddress = 0;

    // A new topology with a copy of the configuration; Dispose frees it with its copies.
    static TransportHostTopology* InitWrapper(const TransportConnectionConfig& config, uint16_t maxDefaultConnections);
    static void Dispose(TransportHostTopology* topology);

    // Appends a copy and returns the new count, which is the connection id that uses it. A list
    // that, with the default connections, already fills every 16-bit connection id logs "exceeded
    // special config limit, maximum allowed channels is 65535" and appends nothing (result: the count).
    int AddSpecialConnectionConfigWrapper(const TransportConnectionConfig& config);
    void InitReceivedPoolSize(uint16_t value) { receivedPoolSize = value; }
    void InitSentMessagePoolSize(uint16_t value) { sentMessagePoolSize = value; }
    void InitMessagePoolSizeGrowthFactor(float value) { messagePoolGrowthFactor = value; }
    void InitMaxConnectionsPerSource(uint16_t value) { maxConnectionsPerSource = value; }
    void InitMaxConnectionsPerAddress(uint16_t value) { maxConnectionsPerAddress = value; }
};

// A configuration as a host uses it.
struct CompiledConnectionConfig
{
    TransportConnectionConfig config;
    uint8_t channelCount = 0;
    uint32_t checksum = 0;       // compared with the peer's during the handshake
    uint32_t largestTimeout = 0; // the longest of its time-outs and intervals, plus MinUpdateTimeout
    // MinUpdateTimeout, at least 1: the unit of the timers.
    uint32_t Granularity() const { return config.minUpdateTimeout != 0 ? config.minUpdateTimeout : 1; }
    uint8_t ChannelType(uint32_t channel) const { return config.channels[channel]; }
};

void CompileConnectionConfig(const TransportConnectionConfig& config, CompiledConnectionConfig& compiled);
// The channel-configuration checksum of a configuration.
uint32_t ComputeChannelConfigChecksum(const TransportConnectionConfig& config);

struct CompiledHostTopology
{
    uint16_t maxDefaultConnections = 0;
    uint16_t receivedPoolSize = 0;
    uint16_t sentMessagePoolSize = 0;
    float messagePoolGrowthFactor = 0.0f;
    uint16_t maxConnectionsPerSource = 0;
    uint16_t maxConnectionsPerAddress = 0;
    // Entry 0 is the default configuration, entry i special configuration i.
    std::vector<CompiledConnectionConfig> configs;
    uint32_t totalSlots = 0;    // default connections + special configurations + 1 (slot 0)
    uint32_t totalChannels = 0; // channel records of every slot, slot 0 included
    uint16_t largestPacketSize = 0;
    uint32_t smallestMinUpdateTimeout = 0; // at least 1
    uint32_t largestTimeout = 0;

    uint32_t SpecialCount() const { return static_cast<uint32_t>(configs.size()) - 1; }
    // Ids 1 to the number of special configurations use those; slot 0 and every other id the default.
    const CompiledConnectionConfig& ConfigForSlot(uint32_t slot) const
    {
        return slot >= 1 && slot <= SpecialCount() ? configs[slot] : configs[0];
    }
};

// False when the slots would not fit 16-bit connection ids (reported).
bool CompileHostTopology(const TransportHostTopology& topology, CompiledHostTopology& compiled);

// The process-wide configuration; only these defaults are used.
struct TransportGlobalConfig
{
    uint32_t tickInterval = 10; // ms between the worker's update ticks
    uint16_t reactorModel = 0;
    uint16_t receivedBusCapacity = 1024; // received packet pool, and the most packets read per pass
    uint16_t sentBusCapacity = 1024;
    uint16_t maxPacketBufferSize = 2000; // capacity of every packet buffer
};

// Four integers and a float, stored unchanged; simulation is refused in this system.
struct ConnectionSimulatorRecord
{
    int32_t values[4] = {};
    float factor = 0.0f;
};
