// One packet as a partner could deliver it: the first byte picks where it goes (the handshake readers,
// the delivery check, a remote call with registered procedures, a NAT answer, a database message or
// table), the rest is the packet.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/DatabaseTable.h"
#include "Platform/PeerKit/Internal/PeerMessages.h"
#include "Platform/PeerKit/NatPunchthroughClient.h"
#include "Platform/PeerKit/Peer.h"

namespace
{
volatile uint32_t g_FuzzSink = 0;

void FuzzProcedure(PeerKit::RemoteCallParameters* parameters)
{
    // A handler reads what it was promised: every announced bit lies inside the packet.
    PeerKit::BitStream bits(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    uint8_t byte = 0;
    while (bits.Read(byte))
        g_FuzzSink = g_FuzzSink + byte;
}

PeerKit::Peer& FuzzPeer()
{
    static PeerKit::Peer* peer = [] {
        auto* made = new PeerKit::Peer();
        made->RegisterAsRemoteProcedureCall("Ping", &FuzzProcedure);
        made->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", &FuzzProcedure);
        return made;
    }();
    return *peer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t route = data[0] % 6;
    const uint8_t* packet = data + 1;
    const size_t length = size - 1;
    PeerKit::BitStream stream(packet, length, false);
    switch (route)
    {
    case 0:
    {
        PeerKit::HelloMessage hello;
        PeerKit::AcceptMessage accept;
        PeerKit::ReadHello(stream, hello);
        stream.ResetReadPointer();
        PeerKit::ReadAccept(stream, accept);
        break;
    }
    case 1:
        g_FuzzSink = g_FuzzSink + (PeerKit::IsDeliverable(packet, length) ? 1 : 0);
        break;
    case 2:
        g_FuzzSink = g_FuzzSink + static_cast<uint32_t>(FuzzPeer().HandleRemoteCall(packet, length, PeerKit::SystemAddress(0x0100007F, 1)).size());
        break;
    case 3:
    {
        PeerKit::NatPunchthroughClient nat;
        std::vector<uint8_t> deliver;
        PeerKit::SystemAddress from;
        nat.OnControlMessage(packet, length, PeerKit::SystemAddress(0x0100007F, 1), deliver, from);
        break;
    }
    case 4:
    {
        PeerKit::DatabaseTable table;
        table.Deserialize(stream);
        break;
    }
    default:
    {
        PeerKit::DatabaseQueryRequest query;
        PeerKit::DatabaseUpdateRequest update;
        PeerKit::DatabaseRemoveRequest remove;
        PeerKit::ReadDatabaseQuery(stream, query);
        stream.ResetReadPointer();
        PeerKit::ReadDatabaseUpdate(stream, update);
        stream.ResetReadPointer();
        PeerKit::ReadDatabaseRemove(stream, remove);
        break;
    }
    }
    return 0;
}
