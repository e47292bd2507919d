// Remote calls sent by this peer, a server's relay of received calls by their mode, and the buffer of
// calls replayed to players who join later. Every call goes to each target separately, reliable
// ordered on channel 0; calls for a player behind the proxy go to the proxy with 134 and the player's
// address in front, and a client behind the proxy sends with 133.
#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"

using PeerKit::BitStream;
using PeerKit::SystemAddress;

namespace
{
// The low two bits choose the targets: 1 and 2 are passed on to other players, 0 and 3 are not.
// For mode 6, 5 & 2 is 0, so the call is relayed; for mode 0, -1 has bit 2 set and the test fails.
// The buffer bit doesn't change the answer, so 5 behaves like 1.
bool CallModeIsRelayed(int mode) { return ((mode - 1) & 2) == 0; }
// Independent of the target bits: mode 6 is relayed and buffered, mode 4 is buffered without being
// relayed.
bool CallModeIsBuffered(int mode) { return (mode & 4) != 0; }
} // namespace

// The remote calls sent by the methods below all leave through here, which keeps their priority,
// reliability and channel the same and so their order intact. It logs nothing: a false result is
// left for the caller to report.
bool NetworkManager::SendRPCTo(const std::string& name, const BitStream& parameters, const SystemAddress& target, const uint64_t* timestamp,
                               uint8_t relayPrefix, const SystemAddress* relayAddress)
{
    return m_Peer->RPC(name.c_str(), &parameters, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, target, false, timestamp,
                       relayPrefix, relayAddress);
}

// The packet's destination is the proxy; the player's address goes along as the relay address, so
// that the proxy can tell whom the call is for.
bool NetworkManager::SendToPlayerThroughProxy(const std::string& name, const BitStream& parameters, const SystemAddress& player,
                                              const uint64_t* timestamp)
{
    return SendRPCTo(name, parameters, m_ProxyAddress, timestamp, ID_PROXY_SERVER_MESSAGE, &player);
}

// A server delivers and buffers the call itself. A client sends it to the server alone, whose
// RelayRPC passes it on and buffers it by the mode. The parameters must already begin with the
// view ID and mode bits that ReceiveRemoteCall reads, as nothing here adds them.
void NetworkManager::PerformRPC(const std::string& name, int mode, BitStream& parameters, const NetworkViewID& viewID, uint32_t group)
{
    const uint64_t now = PeerKit::GetTime();
    if (m_PeerType == kServer)
    {
        // The unassigned address means that no player is left out as the sender.
        BroadcastRPC(name, parameters, PeerKit::kPriorityHigh, PeerKit::kUnassignedSystemAddress, &now, group);
        NetworkInfo("Sent RPC call '%s' to all connected clients\n", name.c_str());
        // Stored under the server's own player ID, so RemoveRPCs can later pick out the calls the
        // server made itself.
        if (CallModeIsBuffered(mode))
            AddRPC(name, m_PlayerID, viewID, group, parameters);
        return;
    }
    if (m_PeerType != kClient)
        return;
    if (m_UseProxy && MaySendToPlayer(m_ServerAddress, group))
    {
        NetworkLog("Performing proxied RPC '%s' to server %s", name.c_str(), m_ServerAddress.ToString().c_str());
        if (!SendRPCTo(name, parameters, m_ProxyAddress, &now, ID_PROXY_CLIENT_MESSAGE))
            NetworkError("Couldn't send proxied RPC function '%s' to proxy server\n", name.c_str());
        return;
    }
    if (!SendRPCTo(name, parameters, m_ServerAddress, &now))
        NetworkError("Couldn't send RPC function '%s' to server\n", name.c_str());
}

// A failed send is logged and the loop goes on, so one bad connection doesn't keep the call from
// the remaining players.
void NetworkManager::BroadcastRPC(const std::string& name, const BitStream& parameters, int, const SystemAddress& excluded,
                                  const uint64_t* timestamp, uint32_t group)
{
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        // A copy, together with the index loop, stays valid even if the player list changes while
        // the call is being sent.
        const NetworkPlayerRecord player = m_Players[i];
        if (player.m_Address == excluded || player.m_Disconnected || !MaySendToPlayer(player.m_Address, group))
            continue;
        if (player.m_Relayed)
        {
            if (!SendToPlayerThroughProxy(name, parameters, player.m_Address, timestamp))
                NetworkError("Couldn't send RPC function '%s' through proxy\n", name.c_str());
        }
        else if (!SendRPCTo(name, parameters, player.m_Address, timestamp))
            NetworkError("Couldn't send RPC function '%s'\n", name.c_str());
    }
}

// Sends to one player with the current time. A group that is closed for this player ends the call
// quietly, without an error.
void NetworkManager::PerformRPCSpecificTarget(const std::string& name, const NetworkPlayerRecord& player, const BitStream& parameters,
                                              uint32_t group)
{
    if (!MaySendToPlayer(player.m_Address, group))
        return;
    const uint64_t now = PeerKit::GetTime();
    bool sent;
    if (m_PeerType == kServer && player.m_Relayed)
    {
        NetworkLog("Server sending specific target RPC '%s' to %s", name.c_str(), player.m_Address.ToString().c_str());
        sent = SendToPlayerThroughProxy(name, parameters, player.m_Address, &now);
    }
    else if (m_PeerType == kClient && m_UseProxy)
    {
        NetworkLog("Client sending specific target RPC '%s' to %s", name.c_str(), player.m_Address.ToString().c_str());
        // The player's address is not handed over here: the proxy gets the call with the client
        // prefix, and the player shows up in the log text alone.
        sent = SendRPCTo(name, parameters, m_ProxyAddress, &now, ID_PROXY_CLIENT_MESSAGE);
    }
    else
        sent = SendRPCTo(name, parameters, player.m_Address, &now);
    if (!sent)
        NetworkError("Couldn't send RPC function '%s'\n", name.c_str());
}

// Runs for each received call that finds its view, but acts on a server alone; on a client it ends
// after the log line. ReceiveRemoteCall rewinds the stream first, so the parameters still hold the
// header the next receiver needs.
void NetworkManager::RelayRPC(const std::string& name, int mode, const NetworkViewID& viewID, uint32_t group, uint64_t remoteTimestamp,
                              const SystemAddress& sender, const BitStream& parameters)
{
    NetworkLog("Relay RPC - name: %s - mode %d - sender %s", name.c_str(), mode & 3, sender.ToString().c_str());
    if (m_PeerType != kServer)
        return;
    // The sender is excluded so its own call doesn't come back to it, and its timestamp is passed
    // on instead of the time of the relay.
    if (CallModeIsRelayed(mode))
        BroadcastRPC(name, parameters, PeerKit::kPriorityHigh, sender, &remoteTimestamp, group);
    // Filed under the sender's player index, not the server's, so that RemoveRPCs can remove the
    // calls of that player.
    if (CallModeIsBuffered(mode))
        AddRPC(name, FindPlayerIndex(sender), viewID, group, parameters);
}

// Takes over a call whose forward bit ReceiveRemoteCall has cleared; with the bit still set, the
// receiver would try to forward it again. Unlike RelayRPC, it stamps the call with the time of the
// relay.
void NetworkManager::RelayRPCToPlayer(const std::string& name, const BitStream& parameters, int playerIndex)
{
    const NetworkPlayerRecord* found = FindPlayerRecord(playerIndex);
    if (found == nullptr)
        return NetworkError("Couldn't relay RPC call '%s' because the player %d is not connected", name.c_str(), playerIndex);
    // Copied so that the sends and log lines below don't depend on a pointer into the manager's
    // records.
    const NetworkPlayerRecord player = *found;
    const uint64_t now = PeerKit::GetTime();
    bool sent;
    if (player.m_Relayed)
    {
        NetworkLog("Server sending proxied relay specific target RPC '%s' to %s", name.c_str(), player.m_Address.ToString().c_str());
        sent = SendToPlayerThroughProxy(name, parameters, player.m_Address, &now);
    }
    else
        sent = SendRPCTo(name, parameters, player.m_Address, &now);
    if (!sent)
        NetworkError("Couldn't relay RPC call '%s'", name.c_str());
}

// Keeps its own copy of the call, so the caller may reuse or drop the stream afterwards. New calls
// go to the end, which keeps the replay in the order of arrival.
void NetworkManager::AddRPC(const std::string& name, int playerIndex, const NetworkViewID& viewID, uint32_t group, const BitStream& parameters)
{
    auto call = std::make_unique<BufferedRPC>();
    call->name = name;
    call->viewID = viewID;
    call->player = playerIndex;
    // A group above the signed range turns negative here, and the mask test in RemoveRPCs then
    // passes over it.
    call->group = static_cast<int32_t>(group);
    call->parameters = parameters;
    // Rewinds the copy alone, so a replay starts at the header however far the caller had read.
    call->parameters.ResetReadPointer();
    m_RPCBuffer.push_back(std::move(call));
    NetworkInfo("Added RPC '%s' to buffer.", name.c_str());
}

// Every buffered call, in order and with one time, also those that came from the new player itself.
void NetworkManager::SendRPCBuffer(const NetworkPlayerRecord& player)
{
    // Sending leaves the buffer as it is, so the next player to join gets the same calls.
    const uint64_t now = PeerKit::GetTime();
    for (const std::unique_ptr<BufferedRPC>& call : m_RPCBuffer)
    {
        if (player.m_Relayed)
        {
            if (!SendToPlayerThroughProxy(call->name, call->parameters, player.m_Address, &now))
                ErrorString("Couldn't send buffered RPCs to proxied client");
        }
        else if (!SendRPCTo(call->name, call->parameters, player.m_Address, &now))
            ErrorString("Couldn't send buffered RPCs to client");
    }
}

// A client asks the server to do the removal and leaves its own buffer alone; any other peer
// removes from its buffer directly. A player index of -1 matches all players, an unassigned view
// ID all views, and the three conditions must hold together.
void NetworkManager::RemoveRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        m_Stream.Reset();
        m_Stream.Write(static_cast<uint8_t>(ID_REMOVE_RPCS));
        m_Stream.Write(static_cast<int32_t>(playerIndex));
        viewID.Write(m_Stream);
        m_Stream.Write(groupMask);
        if (m_Peer->Send(m_Stream, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, m_ServerAddress, false))
            NetworkInfo("Sent remove RPCs player command to server");
        else
            NetworkError("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        const BufferedRPC& call = **it;
        // The range is tested first because shifting a 32-bit value by 32 or more, or by a
        // negative count, is undefined. With mask 5, group 2 matches (5 >> 2 is 1) and group 1
        // doesn't (5 >> 1 is 2, whose lowest bit is 0).
        const bool inMask = call.group >= 0 && call.group < 32 && ((groupMask >> call.group) & 1u) != 0;
        if (inMask && (viewID.IsUnassigned() || viewID == call.viewID) && (playerIndex == -1 || playerIndex == call.player))
        {
            // Logged before the erase, which destroys the call this reference points to.
            NetworkInfo("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", call.name.c_str(),
                        call.viewID.ToString().c_str(), call.player, call.group);
            it = m_RPCBuffer.erase(it);
            ++removed;
        }
        else
            ++it;
    }
    NetworkInfo("%d RPC function were removed with RemoveRPC", removed);
}
