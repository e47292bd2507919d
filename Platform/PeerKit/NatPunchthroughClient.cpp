#include "Platform/PeerKit/NatPunchthroughClient.h"

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Peer.h"

namespace PeerKit
{
bool NatPunchthroughClient::OpenNAT(const PeerGUID& target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr)
        return false;
    BitStream request;
    request.Write(static_cast<uint8_t>(kOpenRequest));
    request.Write(target.g);
    return m_Peer->SendControl(kControlKind, request.GetData(), request.GetNumberOfBytesUsed(), facilitator);
}

// Facilitator answers: the ID, then for 69 and 71 the target's GUID (64 bits), for 73 a byte that is
// non-zero when this peer asked, for 74 that byte and the target's address (4 bytes as in a sockaddr,
// 16-bit port). Anything else, or a short answer, delivers nothing.
void NatPunchthroughClient::OnControlMessage(const uint8_t* data, size_t length, const SystemAddress& sender,
                                             std::vector<uint8_t>& deliver, SystemAddress& deliverFrom)
{
    BitStream answer(data, length, false);
    uint8_t id = 0;
    if (!answer.Read(id))
        return;
    BitStream packet;
    packet.Write(id);
    if (id == kMsgNatTargetNotConnected || id == kMsgNatConnectionToTargetLost)
    {
        uint64_t guid = 0;
        if (!answer.Read(guid))
            return;
        packet.Write(guid);
    }
    else if (id == kMsgNatPunchthroughFailed)
    {
        uint8_t asked = 0;
        if (!answer.Read(asked))
            return;
        packet.Write(asked != 0);
    }
    else if (id == kMsgNatPunchthroughSucceeded)
    {
        uint8_t asked = 0;
        uint32_t address = 0;
        uint16_t port = 0;
        if (!answer.Read(asked) || !answer.ReadBytes(&address, 4) || !answer.Read(port))
            return;
        packet.Write(asked);
        deliverFrom = SystemAddress(address, port);
    }
    else
        return;
    deliver.assign(packet.GetData(), packet.GetData() + packet.GetNumberOfBytesUsed());
}
} // namespace PeerKit
