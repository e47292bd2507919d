// libFuzzer target over a transport host's handling of one datagram: the input's first byte picks one
// of two hosts (short or long acknowledgements), the rest is the datagram. Each host has slots that
// are free, connecting, accepted, connected with the event waiting, and connected. The events a
// datagram queues are taken and released after it. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdlib>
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
    const int32_t states[] = {kSlotFree, kSlotConnecting, kSlotAccepted, kSlotConnectedWaiting, kSlotConnected};
    for (uint32_t id = 1; id <= 5; ++id)
    {
        host.GetSlot(id).PublishState(states[id - 1]);
        TransportConnection& connection = host.GetConnection(id);
        connection.peerSession = states[id - 1] == kSlotFree || states[id - 1] == kSlotConnecting ? 0 : kFuzzPeerSession;
        connection.peerConnectionId = states[id - 1] == kSlotFree ? 0 : static_cast<uint16_t>(id + 10);
    }
}

void WriteFuzzSeed(const std::string& folder, int index, uint8_t host, const std::vector<uint8_t>& datagram)
{
    std::ofstream out(folder + "/seed-" + std::to_string(index), std::ios::binary);
    out.put(static_cast<char>(host));
    out.write(reinterpret_cast<const char*>(datagram.data()), static_cast<std::streamsize>(datagram.size()));
}

void WriteTransportFuzzSeeds(const std::string& folder)
{
    std::vector<std::vector<uint8_t>> datagrams;
    datagrams.push_back(BroadcastDatagram(49, 7777));
    datagrams.push_back(BroadcastDatagram(64));
    for (uint16_t receiver : {0, 2, 3, 5})
    {
        std::vector<uint8_t> request = SystemDatagram(kSystemConnectRequest, kConnectRequestSize, kFuzzPeerSession, 14, receiver);
        WriteU32BE(request.data() + 11, 0x00010001);
        datagrams.push_back(request);
        datagrams.push_back(SystemDatagram(kSystemRelayedConnectRequest, kRelayedConnectRequestSize, kFuzzPeerSession, 14, receiver));
        datagrams.push_back(SystemDatagram(kSystemPing, kPingPacketSize, kFuzzPeerSession, 14, receiver));
        datagrams.push_back(SystemDatagram(kSystemDisconnect, kDisconnectPacketSize, kFuzzPeerSession, 14, receiver));
    }
    std::vector<uint8_t> reply(kRelayConnectReplySize, 0);
    reply[2] = kSystemRelayConnect;
    datagrams.push_back(reply);
    std::vector<uint8_t> notice(kRelayDisconnectNoticeSize, 0);
    notice[2] = kSystemRelayDisconnect;
    datagrams.push_back(notice);
    for (uint16_t connection = 1; connection <= 6; ++connection)
    {
        // A header with an acknowledgement block and two messages of channel 0.
        std::vector<uint8_t> user = UserDatagram(connection, 5, kFuzzPeerSession, 16);
        for (int message = 0; message < 2; ++message)
        {
            const uint8_t bytes[] = {0, 0, 8, 0, static_cast<uint8_t>(message + 1), 0xAA, 0xBB, 0xCC};
            user.insert(user.end(), std::begin(bytes), std::end(bytes));
        }
        datagrams.push_back(user);
    }
    int index = 0;
    for (const std::vector<uint8_t>& datagram : datagrams)
        for (uint8_t host = 0; host < 2; ++host)
            WriteFuzzSeed(folder, index++, host, datagram);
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
    for (int host : state.hosts)
        PrepareFuzzHost(*state.library->FindHost(host));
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
    const sockaddr_in from = LoopbackAddress(40000);
    state.library->ProcessDatagram(hostId, data + 1, size - 1, reinterpret_cast<const sockaddr*>(&from), sizeof(from));
    TransportHost* host = state.library->FindHost(hostId);
    while (MessageEvent* event = host->TakeEvent())
        ReleaseMessageEvent(event);
    state.clock.now += 7;
    return 0;
}
