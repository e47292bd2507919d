// libFuzzer target over a transport host's handling of one datagram: the input's first byte picks one
// of two hosts (short or long acknowledgements) and the size of the reading side's buffer, the rest
// is the datagram, which comes from the address every connection and the relay talk to. Before each
// input each host's slots are set up again: free, connecting through a relay, accepted, connected with
// the event waiting, connected, connected through a relay and accepted through a relay; the host's
// relay registration is waiting for its reply. After it the host's events are read through the
// reading side and the host's update tick runs once. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/PacketFormat.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Tests/Networking/TransportTestSupport.h"

namespace
{
constexpr uint16_t kFuzzPeerSession = 0x0101;
constexpr uint16_t kFuzzOwnSession = 0x0203;
constexpr uint16_t kFuzzPacketId = 100;
constexpr uint64_t kFuzzNetwork = 0x55;
constexpr int kFuzzSenderPort = 40000;

struct FuzzSlot
{
    int32_t state;
    bool relayed;
};
const FuzzSlot kFuzzSlots[] = {{kSlotFree, false},      {kSlotConnecting, true}, {kSlotAccepted, false}, {kSlotConnectedWaiting, false},
                               {kSlotConnected, false}, {kSlotConnected, true},  {kSlotAccepted, true}};

struct TransportFuzzState
{
    ManualTransportClock clock;
    TransportLibrary* library = nullptr;
    int hosts[2] = {-1, -1};
};

TransportFuzzState& FuzzState()
{
    static TransportFuzzState s_State;
    return s_State;
}

int QuietPrint(int, const char*, va_list) { return 0; }

void PrepareFuzzHost(TransportHost& host)
{
    const sockaddr_in from = LoopbackAddress(kFuzzSenderPort);
    HostReactor& reactor = host.GetReactor();
    for (uint32_t id = 1; id <= sizeof(kFuzzSlots) / sizeof(kFuzzSlots[0]); ++id)
    {
        const FuzzSlot& setup = kFuzzSlots[id - 1];
        TransportConnection& connection = host.GetConnection(id);
        ConnectionSlot& slot = host.GetSlot(id);
        reactor.GetTimers().Remove(connection);
        reactor.ReleaseConnectionResources(connection);
        host.ClearSlotReceiveRecords(slot);
        host.ResetConnection(connection);
        slot.pendingReason.store(0);
        slot.PublishState(setup.state);
        if (setup.state == kSlotFree)
            continue;
        connection.ownSession = kFuzzOwnSession;
        connection.peerSession = setup.state == kSlotConnecting ? 0 : kFuzzPeerSession;
        connection.peerConnectionId = setup.state == kSlotConnecting ? 0 : static_cast<uint16_t>(id + 10);
        std::memcpy(&connection.peerAddress, &from, sizeof(from));
        connection.peerAddressLength = sizeof(from);
        if (setup.relayed)
        {
            connection.relay.state = setup.state == kSlotConnecting ? kRelayRequestingRoute : kRelayRouted;
            connection.relay.ownNode = 3;
            connection.relay.peerNode = setup.state == kSlotConnecting ? 0 : 4;
            connection.relay.networkId = kFuzzNetwork;
        }
        if (setup.state == kSlotConnected || setup.state == kSlotConnectedWaiting)
        {
            connection.packetWindow.active = true;
            connection.packetWindow.last = kFuzzPacketId;
            connection.packetWindow.mask = ~0u;
            if (setup.relayed)
            {
                connection.headerSize += kRelayPrefixSize;
                connection.headerOffset = kRelayPrefixSize;
            }
            slot.peerAddress = connection.peerAddress;
            slot.peerAddressLength = connection.peerAddressLength;
            slot.relayed.store(setup.relayed);
        }
    }
    HostRelayRecord& relay = host.GetRelay();
    Mutex::AutoLock lock(relay.lock);
    std::memcpy(&relay.relayAddress, &from, sizeof(from));
    relay.relayAddressLength = sizeof(from);
    relay.networkId = kFuzzNetwork;
    relay.attemptsLeft = 10;
    relay.state.store(kHostRelayRegistering);
}

void DrainFuzzHost(TransportLibrary& library, int hostId, int bufferSize)
{
    std::vector<uint8_t> buffer(4096);
    for (int i = 0; i < 1000; ++i)
    {
        int connection = 0;
        int channel = 0;
        int received = 0;
        TransportError error = TransportError::Ok;
        // A small buffer leaves the message current; the next, large one takes it.
        const int size = (i & 1) == 0 ? bufferSize : static_cast<int>(buffer.size());
        if (library.ReceiveFromHost(hostId, connection, channel, buffer.data(), size, received, error) == TransportEventType::NoEvent)
            return;
    }
}

void WriteFuzzSeed(const std::string& folder, int index, uint8_t control, const std::vector<uint8_t>& datagram)
{
    std::ofstream out(folder + "/seed-" + std::to_string(index), std::ios::binary);
    out.put(static_cast<char>(control));
    out.write(reinterpret_cast<const char*>(datagram.data()), static_cast<std::streamsize>(datagram.size()));
}

// A user packet to a connection of the fuzz hosts, with the messages after its header.
std::vector<uint8_t> FuzzUserPacket(uint16_t connection, size_t ackBytes, const std::vector<uint8_t>& messages)
{
    std::vector<uint8_t> packet = UserDatagram(connection, kFuzzPacketId + 1, kFuzzPeerSession, 6 + ackBytes);
    packet.insert(packet.end(), messages.begin(), messages.end());
    return packet;
}

void WriteTransportFuzzSeeds(const std::string& folder)
{
    std::vector<std::vector<uint8_t>> datagrams;
    datagrams.push_back(BroadcastDatagram(49, 7777));
    datagrams.push_back(BroadcastDatagram(64));
    for (uint16_t receiver : {0, 2, 3, 5, 7})
    {
        std::vector<uint8_t> request = SystemDatagram(kSystemConnectRequest, kConnectRequestSize, kFuzzPeerSession, 14, receiver);
        WriteU32BE(request.data() + 11, 0x00010001);
        datagrams.push_back(request);
        datagrams.push_back(SystemDatagram(kSystemRelayedConnectRequest, kRelayedConnectRequestSize, kFuzzPeerSession, 14, receiver));
        std::vector<uint8_t> ping = SystemDatagram(kSystemPing, kPingPacketSize, kFuzzPeerSession, 14, receiver);
        WriteU16BE(ping.data() + kSystemPacketIdOffset, kFuzzPacketId + 1);
        WriteU16LE(ping.data() + 25, kFuzzOwnSession);
        WriteU32BE(ping.data() + 15, 1000);
        datagrams.push_back(ping);
        std::vector<uint8_t> disconnect = SystemDatagram(kSystemDisconnect, kDisconnectPacketSize, kFuzzPeerSession, 14, receiver);
        disconnect[15] = 10;
        datagrams.push_back(disconnect);
    }
    for (uint16_t connection : {0, 2})
    {
        std::vector<uint8_t> reply(kRelayConnectReplySize, 0);
        reply[2] = kSystemRelayConnect;
        WriteU16BE(reply.data() + 4, connection);
        WriteU16BE(reply.data() + 6, 9);
        WriteU16BE(reply.data() + 8, 9);
        datagrams.push_back(reply);
    }
    std::vector<uint8_t> notice(kRelayDisconnectNoticeSize, 0);
    notice[2] = kSystemRelayDisconnect;
    WriteU64LE(notice.data() + 3, kFuzzNetwork);
    datagrams.push_back(notice);
    // Messages of every channel type; the fuzz topologies list the nine types in order.
    const std::vector<uint8_t> messages = {
        0, 0, 7, 0, 1, 0xA1, 0xA2,                            // Reliable, id 1
        1, 0, 5, 0xB1, 0xB2,                                  // Unreliable
        2, 0, 9, 1, 0, 2, 0xC1, 0xC2, 0xC3,                   // UnreliableFragmented, fragment 0 of 2
        3, 0, 6, 1, 0xD1, 0xD2,                               // UnreliableSequenced
        4, 0, 10, 0, 2, 1, 0, 1, 0xE1, 0xE2,                  // ReliableFragmented, a single fragment
        5, 0, 8, 0, 3, 1, 0xF1, 0xF2,                         // ReliableSequenced
        6, 0, 6, 1, 0x11, 0x12,                               // StateUpdate
        7, 0, 8, 0, 4, 1, 0x21, 0x22,                         // ReliableStateUpdate
        8, 0x80, 10, 0, 5, 2, 0x31, 0x32, 1, 0x33,            // AllCostReliable, combined
    };
    for (uint16_t connection = 1; connection <= 8; ++connection)
        for (size_t ackBytes : {6, 10})
            datagrams.push_back(FuzzUserPacket(connection, ackBytes, messages));
    int index = 0;
    for (const std::vector<uint8_t>& datagram : datagrams)
        for (uint8_t control : {0x10, 0x03})
            WriteFuzzSeed(folder, index++, control, datagram);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    SetPrintHook(&QuietPrint);
    TransportFuzzState& state = FuzzState();
    TransportLibraryOptions options = SinglePassOptions(state.clock);
    state.library = new TransportLibrary(options);
    const std::initializer_list<QosType> channels = {QosType::Reliable,           QosType::Unreliable,         QosType::UnreliableFragmented,
                                                     QosType::UnreliableSequenced, QosType::ReliableFragmented, QosType::ReliableSequenced,
                                                     QosType::StateUpdate,         QosType::ReliableStateUpdate, QosType::AllCostReliable};
    state.hosts[0] = state.library->AddHost(MakeTopology(8, channels, false), "127.0.0.1", 0, 0, 0);
    state.hosts[1] = state.library->AddHost(MakeTopology(8, channels, true), "127.0.0.1", 0, 0, 0);
    if (state.hosts[0] < 0 || state.hosts[1] < 0)
        std::abort();
    state.library->RunWorkerPass();
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        WriteTransportFuzzSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    TransportFuzzState& state = FuzzState();
    const int hostId = state.hosts[data[0] & 1];
    const int bufferSize = (data[0] >> 1) * 8;
    TransportHost* host = state.library->FindHost(hostId);
    PrepareFuzzHost(*host);
    const sockaddr_in from = LoopbackAddress(kFuzzSenderPort);
    state.library->ProcessDatagram(hostId, data + 1, size - 1, reinterpret_cast<const sockaddr*>(&from), sizeof(from));
    DrainFuzzHost(*state.library, hostId, bufferSize);
    // One update tick after it: timers, the relay registration and the send steps.
    state.clock.now += 7;
    host->GetReactor().Update();
    return 0;
}
