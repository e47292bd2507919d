#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Networking/NetworkPeerConnection.h"

namespace QuarnEngine::Networking
{
// The server's connections: transport connections at the index of their connection id, loopback
// connections at ids -1, -2, ... Out-of-range ids warn and answer none; nothing fails.
class ConnectionTable final : public scripting::ScriptObject
{
public:
    using Entry = scripting::Ref<NetworkPeerConnection>;

    // The length of the connection list, empty slots included.
    int32_t Count() const { return static_cast<int32_t>(m_Connections.size()); }
    // The id of the newest loopback connection, 0 without one.
    int32_t LoopbackIndex() const { return -static_cast<int32_t>(m_Loopback.size()); }
    // The id, or -1 for a negative id or a taken slot.
    int32_t Add(int32_t connectionId, const Entry& connection);
    int32_t AddLoopback(const Entry& connection);
    Entry Get(int32_t connectionId) const;
    // Get without the warning.
    Entry Peek(int32_t connectionId) const;
    void Remove(int32_t connectionId);

private:
    std::vector<Entry> m_Loopback;
    std::vector<Entry> m_Connections;
};
} // namespace QuarnEngine::Networking
