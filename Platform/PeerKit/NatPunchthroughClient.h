#pragma once
#include <cstdint>

#include "Platform/PeerKit/PeerPlugin.h"

namespace PeerKit
{
// Asks a facilitator the peer is connected to for a way through to another of its peers. The
// facilitator's answers arrive as the layer's packets: 69 (target not connected to it, with the
// target's GUID), 71 (connection to the target lost, with its GUID), 73 (failed, then one bit: this
// peer asked) and 74 (succeeded, from the target's address, byte 1 non-zero when this peer asked).
class NatPunchthroughClient : public PeerPlugin
{
public:
    // The control kind of the facilitator exchange.
    static constexpr uint8_t kControlKind = 16;
    // The facilitator's answer kinds, as it sends them: the layer ID, then what that ID carries.
    enum Request : uint8_t
    {
        kOpenRequest = 1,
    };

    bool OpenNAT(const PeerGUID& target, const SystemAddress& facilitator);

    uint8_t ControlKind() const override { return kControlKind; }
    void OnControlMessage(const uint8_t* data, size_t length, const SystemAddress& sender, std::vector<uint8_t>& deliver,
                          SystemAddress& deliverFrom) override;
};
} // namespace PeerKit
