#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/PeerKit/SystemAddress.h"

namespace PeerKit
{
class Peer;

// Something attached to a peer that adds messages of its own. A plugin hears the layer's control
// messages of its kind on the peer's thread, under the peer's lock: it answers with the bytes of the
// packet to deliver (empty: nothing), and the packet's address when that differs from the sender's.
class PeerPlugin
{
public:
    virtual ~PeerPlugin() = default;
    virtual void OnAttach(Peer& peer) { m_Peer = &peer; }
    virtual void OnDetach(Peer& peer) { m_Peer = nullptr; }
    // The control kind the plugin handles (0: none).
    virtual uint8_t ControlKind() const { return 0; }
    virtual void OnControlMessage(const uint8_t* data, size_t length, const SystemAddress& sender, std::vector<uint8_t>& deliver,
                                  SystemAddress& deliverFrom)
    {
    }

    Peer* GetPeer() const { return m_Peer; }

protected:
    Peer* m_Peer = nullptr;
};
} // namespace PeerKit
