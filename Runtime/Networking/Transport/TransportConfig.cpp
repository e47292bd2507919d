/*
 * Builds the connection configurations and host topologies, checks their limits, and compiles them
 * into the form a host runs on. Channels are stored as type bytes that index one table of flags
 * and header sizes, and adding a reliable one also sets the acknowledgement width.
 * CompileHostTopology works on copies: it compiles the default configuration and then each special
 * one, and gathers the totals and extremes across them. Each compiled configuration also carries a
 * checksum over its channels, sizes, time-outs and acknowledgement settings.
 */
#include "Runtime/Networking/Transport/TransportConfig.h"

#include <algorithm>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Networking/Transport/TransportLog.h"

namespace
{
// The row number is the type byte stored in a channel, so the order must not change. Row 4, for
// example, has flags 0x03, reliable and fragmented, with an 8-byte header.
constexpr QosTypeInfo kQosTypeTable[9] = {
    {0x00, 3}, {0x02, 6}, {0x08, 4}, {0x01, 5}, {0x03, 8}, {0x09, 6}, {0x04, 4}, {0x05, 6}, {0x11, 5},
};

// Checks the range itself instead of calling LookupQosType, so an unknown type simply counts as
// not reliable and nothing is logged.
bool IsReliableType(int type)
{
    return type >= 0 && type <= 8 && (kQosTypeTable[type].flags & kQosReliable) != 0;
}

// Writes the bytes out explicitly so the checksum doesn't depend on the machine's byte order: 500
// goes in as 0x01, 0xF4.
void AppendBigEndian16(uint32_t& crc, uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    crc = Crc32Update(crc, bytes, sizeof(bytes));
}

void AppendBigEndian32(uint32_t& crc, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    crc = Crc32Update(crc, bytes, sizeof(bytes));
}
} // namespace

const QosTypeInfo* LookupQosType(int type)
{
    if (type < 0 || type > 8)
    {
        TransportPrint("Error: wrong qos type: {%d}\n", type);
        return nullptr;
    }
    return &kQosTypeTable[type];
}

TransportConnectionConfig* TransportConnectionConfig::InitWrapper() { return new TransportConnectionConfig(); }

void TransportConnectionConfig::Dispose(TransportConnectionConfig* config) { delete config; }

bool TransportConnectionConfig::InitPacketSize(uint16_t value)
{
    if (value < kMinTransportPacketSize)
    {
        TransportReportError("Packet size {%d} is too small, min MTU {%d}", value, kMinTransportPacketSize);
        return false;
    }
    packetSize = value;
    return true;
}

// Setting long acknowledgements before or after adding reliable channels both lead to width 2:
// this call covers channels already present, and AddChannel reads isAcksLong for later ones.
void TransportConnectionConfig::InitIsAcksLong(bool value)
{
    isAcksLong = value ? 1 : 0;
    if (value && std::any_of(channels.begin(), channels.end(), [](uint8_t type) { return IsReliableType(type); }))
        ackWidth = 2;
}

// The first channel's id is also 0, so a caller can't tell a refusal from the result alone; the
// channel count shows whether one was added.
uint8_t TransportConnectionConfig::AddChannel(int type)
{
    // The cap keeps the count within the 8-bit channelCount of the compiled form, and the highest
    // id at 254.
    if (channels.size() >= static_cast<size_t>(kMaxChannelsPerConfig))
    {
        TransportReportError("exceeded channel limit, maximum allowed channels is 255");
        return 0;
    }
    // Every later step reads the channel's row of the table, so a type without one is not added.
    const QosTypeInfo* info = LookupQosType(type);
    if (info == nullptr)
        return 0;
    channels.push_back(static_cast<uint8_t>(type));
    if ((info->flags & kQosReliable) != 0)
        ackWidth = isAcksLong != 0 ? 2 : 1;
    return static_cast<uint8_t>(channels.size() - 1);
}

TransportHostTopology* TransportHostTopology::InitWrapper(const TransportConnectionConfig& config, uint16_t maxDefaultConnections)
{
    TransportHostTopology* topology = new TransportHostTopology();
    topology->defaultConfig = config;
    topology->maxDefaultConnections = maxDefaultConnections;
    return topology;
}

void TransportHostTopology::Dispose(TransportHostTopology* topology) { delete topology; }

// With 65530 default connections, five special configurations fit: 65530 + 5 + 1 makes exactly
// 65536 slots, and a sixth is refused.
int TransportHostTopology::AddSpecialConnectionConfigWrapper(const TransportConnectionConfig& config)
{
    // Slot 0, the special configurations and the default connections share the 16-bit ids.
    if (specialConfigs.size() + maxDefaultConnections + 1 >= kMaxConnectionSlots)
    {
        TransportReportError("exceeded special config limit, maximum allowed channels is 65535");
        return static_cast<int>(specialConfigs.size());
    }
    specialConfigs.push_back(config);
    return static_cast<int>(specialConfigs.size());
}

// The order and width of the values fed in are part of the result, so changing either makes hosts
// disagree with peers that still use the old layout. Drop thresholds, connection attempts, the
// acknowledgement delay and the combining and queue limits are left out, so peers may differ in
// those.
uint32_t ComputeChannelConfigChecksum(const TransportConnectionConfig& config)
{
    uint32_t crc = Crc32Init();
    if (!config.channels.empty())
        crc = Crc32Update(crc, config.channels.data(), config.channels.size());
    AppendBigEndian16(crc, config.packetSize);
    AppendBigEndian16(crc, config.fragmentSize);
    for (uint32_t value : {config.resendTimeout, config.disconnectTimeout, config.connectTimeout, config.minUpdateTimeout,
                           config.pingTimeout, config.reducedPingTimeout, config.relayConnectInterval,
                           config.relayKeepAliveInterval, config.allCostTimeout})
        AppendBigEndian32(crc, value);
    const uint8_t tail[2] = {static_cast<uint8_t>(config.ackWidth), static_cast<uint8_t>(config.isAcksLong)};
    crc = Crc32Update(crc, tail, sizeof(tail));
    // Reverses the four bytes of the finished value, so 0x11223344 becomes 0x44332211.
    return __builtin_bswap32(Crc32Finish(crc));
}

void CompileConnectionConfig(const TransportConnectionConfig& config, CompiledConnectionConfig& compiled)
{
    compiled.config = config;
    compiled.channelCount = static_cast<uint8_t>(config.channels.size());
    compiled.checksum = ComputeChannelConfigChecksum(config);
    // With the default values the relay intervals are the longest, giving 5000 + 10 = 5010.
    compiled.largestTimeout = std::max({config.resendTimeout, config.disconnectTimeout, config.connectTimeout, config.pingTimeout,
                                        config.reducedPingTimeout, config.relayConnectInterval, config.relayKeepAliveInterval,
                                        config.allCostTimeout}) +
                              config.minUpdateTimeout;
}

// The slot count is checked again here because the topology's fields are public and can change
// after the special configurations were added. On failure it returns before writing to compiled,
// which keeps its former content.
bool CompileHostTopology(const TransportHostTopology& topology, CompiledHostTopology& compiled)
{
    const uint64_t slots = uint64_t(topology.maxDefaultConnections) + topology.specialConfigs.size() + 1;
    if (slots > kMaxConnectionSlots)
    {
        TransportReportError("host topology needs {%llu} connection slots, at most {%u} are possible",
                             static_cast<unsigned long long>(slots), kMaxConnectionSlots);
        return false;
    }
    compiled.maxDefaultConnections = topology.maxDefaultConnections;
    compiled.receivedPoolSize = topology.receivedPoolSize;
    compiled.sentMessagePoolSize = topology.sentMessagePoolSize;
    compiled.messagePoolGrowthFactor = topology.messagePoolGrowthFactor;
    compiled.maxConnectionsPerSource = topology.maxConnectionsPerSource;
    compiled.maxConnectionsPerAddress = topology.maxConnectionsPerAddress;
    // Special configuration i of the list lands in entry i + 1, which matches the connection id
    // handed out when it was added.
    compiled.configs.assign(topology.specialConfigs.size() + 1, CompiledConnectionConfig());
    CompileConnectionConfig(topology.defaultConfig, compiled.configs[0]);
    for (size_t i = 0; i < topology.specialConfigs.size(); ++i)
        CompileConnectionConfig(topology.specialConfigs[i], compiled.configs[i + 1]);

    compiled.totalSlots = static_cast<uint32_t>(slots);
    // Slot 0 and the default connections use the default configuration's channels; the loop adds
    // the special ones and skips entry 0, already counted here. Ten default connections with 2
    // channels and one special with 3 give 11 * 2 + 3 = 25.
    compiled.totalChannels = (uint32_t(topology.maxDefaultConnections) + 1) * compiled.configs[0].channelCount;
    compiled.largestPacketSize = 0;
    // Starts at the maximum so the first configuration replaces it; there is always at least the
    // default one.
    compiled.smallestMinUpdateTimeout = UINT32_MAX;
    compiled.largestTimeout = 0;
    for (size_t i = 0; i < compiled.configs.size(); ++i)
    {
        const CompiledConnectionConfig& config = compiled.configs[i];
        if (i > 0)
            compiled.totalChannels += config.channelCount;
        compiled.largestPacketSize = std::max(compiled.largestPacketSize, config.config.packetSize);
        // Granularity turns an update time-out of 0 into 1, so the minimum can't become 0.
        compiled.smallestMinUpdateTimeout = std::min(compiled.smallestMinUpdateTimeout, config.Granularity());
        compiled.largestTimeout = std::max(compiled.largestTimeout, config.largestTimeout);
    }
    return true;
}
