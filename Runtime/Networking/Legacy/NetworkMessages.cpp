// The network manager's message switch: the connection handshake between a server and its clients,
// disconnections, the proxy paths, the NAT facilitator's answers and the start of state updates.
#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Legacy/ConnectionTester.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/NetworkManager.h"
#include "Runtime/Networking/Legacy/NetworkView.h"

using PeerKit::BitStream;
using PeerKit::SystemAddress;

namespace
{
// Where a packet's own ID byte is: behind the time marker when it has a whole one.
size_t MessageIDOffset(const PeerKit::Packet& packet)
{
    // The time marker takes one byte and its time eight, so the real ID sits at byte 9 and the
    // packet needs at least 10 bytes. A shorter packet that starts with the marker yields 0, so
    // the marker itself counts as its ID. Handlers skip this offset plus one to reach their
    // payload.
    return packet.length >= 10 && packet.data[0] == PeerKit::kMsgTimestamp ? 9 : 0;
}

// The largest batch index whose numbers the compressed view ID can still carry (the top number
// that fits is 536870911).
bool BatchFitsTheWireForm(uint64_t batchIndex, uint32_t batchSize)
{
    // Batch i of size s covers the numbers i*s to (i+1)*s-1. With size 100, batch 5368708 ends at
    // 536870899 and fits, while batch 5368709 ends at 536870999 and does not. The product is
    // computed in 64 bits, and size 0 is answered first because subtracting 1 from an unsigned 0
    // would wrap.
    return batchSize == 0 || (batchIndex + 1) * batchSize - 1 <= 536870911ull;
}
} // namespace

// Dispatches on the ID the caller has already taken from the packet; m_CurrentPacket must be set,
// since it is dereferenced at once and the handlers read it again. A handled case returns, so
// whatever breaks out of the switch is logged at the end as unhandled.
void NetworkManager::ProcessPacket(uint8_t messageID)
{
    const PeerKit::Packet& packet = *m_CurrentPacket;
    const SystemAddress sender = packet.systemAddress;
    const std::string senderText = sender.ToString();
    switch (messageID)
    {
    case PeerKit::kMsgPing:
        return;
    case PeerKit::kMsgRemoteCall:
    {
        // The peer reports a failed call as text, and an empty string means there is nothing to
        // report.
        const std::string error = m_Peer->HandleRemoteCall(packet);
        if (!error.empty())
            NetworkError("%s", error.c_str());
        return;
    }
    // Acceptance does not clear m_Connecting: the client still lacks its player ID and view-ID
    // batches, so the flag stays set until MsgClientInit has stored them or the attempt fails.
    case PeerKit::kMsgConnectionRequestAccepted:
        return ProcessConnectionAccepted();
    case PeerKit::kMsgConnectionAttemptFailed:
        // The flag is cleared before the script event, so a handler that asks IsConnecting already
        // gets false. The refusals below keep the same order and pass their message ID to the
        // scripts as the reason.
        m_Connecting = false;
        ErrorString(FormatToString("The connection request to %s failed. Are you sure the server can be connected to?", senderText.c_str()));
        return SendNetworkMessage(EngineMessages::OnFailedToConnect, PeerKit::kMsgConnectionAttemptFailed);
    case PeerKit::kMsgAlreadyConnected:
        m_Connecting = false;
        NetworkError("Failed to connect to %s because this system is already connected. This can occur when the network connection is "
                     "disconnected too quickly for the remote system to receive the disconnect notification, for example when using "
                     "Network.Disconnect(0).",
                     senderText.c_str());
        return SendNetworkMessage(EngineMessages::OnFailedToConnect, PeerKit::kMsgAlreadyConnected);
    case PeerKit::kMsgNewIncomingConnection:
        // The connection tester is recognised before the peer type is looked at, because its
        // connection is a probe and not a player, whether or not this peer is a server.
        if (m_ConnectionTester != nullptr && sender == m_ConnectionTesterAddress)
        {
            m_ConnectionTester->IncomingFromTester();
            m_ConnectionTestResult = m_ConnectionTester->GetResult();
            return;
        }
        // A server only logs here. The player is registered later, when the client's
        // ID_REQUEST_CLIENT_INIT reaches MsgNewConnection, so a connected address can exist for a
        // while without a player record.
        if (m_PeerType == kServer)
            return NetworkInfo("New connection established (%s)", senderText.c_str());
        m_Peer->CloseConnection(sender, true, 0, PeerKit::kPriorityLow);
        return NetworkError("New incoming connection but not a server.");
    case PeerKit::kMsgNoFreeIncomingConnections:
        m_Connecting = false;
        ErrorString("The system we attempted to connect to is not accepting new connections.");
        return SendNetworkMessage(EngineMessages::OnFailedToConnect, PeerKit::kMsgNoFreeIncomingConnections);
    case PeerKit::kMsgDisconnectionNotification:
    case PeerKit::kMsgConnectionLost:
        return ProcessDisconnection(messageID);
    case PeerKit::kMsgSecurityMismatch:
        m_Connecting = false;
        ErrorString("We preset an RSA public key which does not match what the system we connected to is using.");
        return SendNetworkMessage(EngineMessages::OnFailedToConnect, PeerKit::kMsgSecurityMismatch);
    case PeerKit::kMsgConnectionBanned:
        m_Connecting = false;
        ErrorString("We are banned from the system we attempted to connect to.");
        return SendNetworkMessage(EngineMessages::OnFailedToConnect, PeerKit::kMsgConnectionBanned);
    case PeerKit::kMsgInvalidPassword:
        m_Connecting = false;
        // A client may be refused by the proxy or by the game server, and only the sender's
        // address tells which password was wrong.
        if (sender == m_ProxyAddress)
            ErrorString("The proxy server is using a password and has refused our connection because we did not set it correctly.");
        else
            ErrorString("The remote system is using a password and has refused our connection because we did not set the correct password.");
        return SendNetworkMessage(EngineMessages::OnFailedToConnect, PeerKit::kMsgInvalidPassword);
    case PeerKit::kMsgModifiedPacket:
        return ErrorString("A packet has been tampered with in transit.");
    case PeerKit::kMsgPong:
        return LogString(FormatToString("Received pong from %s", senderText.c_str()));
    case PeerKit::kMsgNatTargetNotConnected:
    case PeerKit::kMsgNatConnectionToTargetLost:
    {
        BitStream stream(packet.data + MessageIDOffset(packet) + 1, packet.length - MessageIDOffset(packet) - 1, false);
        PeerKit::PeerGUID target;
        stream.Read(target.g);
        if (messageID == PeerKit::kMsgNatTargetNotConnected)
            ErrorString(FormatToString("NAT target %s not connected to NAT facilitator %s\n", target.ToString().c_str(), senderText.c_str()));
        else
            ErrorString(FormatToString("Connection to target %s lost\n", target.ToString().c_str()));
        return SendNetworkMessage(EngineMessages::OnFailedToConnect, messageID);
    }
    case PeerKit::kMsgNatPunchthroughFailed:
    {
        BitStream stream(packet.data + MessageIDOffset(packet) + 1, packet.length - MessageIDOffset(packet) - 1, false);
        bool initiated = false;
        stream.Read(initiated);
        // Only the side that started the punchthrough was trying to connect, so only that side
        // raises OnFailedToConnect. The receiving side just logs the failure.
        if (!initiated)
            return ErrorString(FormatToString("Receiving NAT punchthrough attempt from target %s failed\n", packet.guid.ToString().c_str()));
        ErrorString(FormatToString("Initiating NAT punchthrough attempt to target %s failed\n", packet.guid.ToString().c_str()));
        return SendNetworkMessage(EngineMessages::OnFailedToConnect, PeerKit::kMsgNatPunchthroughFailed);
    }
    case PeerKit::kMsgNatPunchthroughSucceeded:
    {
        const size_t offset = MessageIDOffset(packet);
        // A 0 behind the ID marks the accepting side, which has nothing more to do and waits for
        // the other to connect. Any other value, or a packet that ends at its ID, goes on to
        // connect from here.
        if (packet.length > offset + 1 && packet.data[offset + 1] == 0)
            return NetworkInfo("Successfully accepted NAT punchthrough connection from %s\n", senderText.c_str());
        NetworkInfo("Successfully performed NAT punchthrough to %s\n", senderText.c_str());
        m_ServerAddress = sender;
        // The punched address, not the one first asked for, is the one to connect to. The password
        // goes with its explicit length, so its end does not depend on a terminating zero.
        if (!m_Peer->Connect(sender.ToString(false).c_str(), sender.port, m_ServerPassword.data(), static_cast<int>(m_ServerPassword.size()),
                             12, 500))
            ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        return;
    }
    case ID_STATE_UPDATE:
    case ID_STATE_INITIAL:
        // The stream is loaded from the packet's first byte, not behind the ID, because
        // MsgStateUpdate reads the optional time marker and the ID itself.
        m_Stream.SetData(packet.data, packet.length);
        return MsgStateUpdate(sender);
    case ID_CLIENT_INIT:
        return MsgClientInit();
    case ID_REMOVE_RPCS:
        return ProcessRemoveRPCs();
    case ID_REQUEST_CLIENT_INIT:
        // Leaving the switch here sends the request to the unhandled-message error, so a peer that
        // is not a server never registers players.
        if (m_PeerType != kServer)
            break;
        // The unassigned address tells MsgNewConnection that the client is connected directly, so
        // the packet's own address is the player's.
        return MsgNewConnection(PeerKit::kUnassignedSystemAddress);
    case ID_PROXY_MESSAGE:
        return ProcessProxyMessage();
    case ID_PROXY_INIT_SERVER:
        return ProcessProxyServerInit();
    default:
        break;
    }
    NetworkError("Unhandled message %d from %s", static_cast<int>(messageID), senderText.c_str());
}

// Decides by the sender's address what the new connection is for. The facilitator needs no further
// message, a server asks the proxy for a relay port, and in the remaining case this peer acts as a
// client and requests its initialisation. The first two must be ruled out before that request is
// written.
void NetworkManager::ProcessConnectionAccepted()
{
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    if (sender == m_FacilitatorAddress)
        return NetworkInfo("Connected to facilitator at %s\n", sender.ToString().c_str());
    if (sender == m_ProxyAddress && m_PeerType == kServer)
    {
        if (!m_UseProxy)
            return ErrorString("Connected to proxy server but proxy support not enabled.");
        m_Stream.Reset();
        // Asks the proxy to relay for this server. Its answer carries the same ID and is handled
        // by ProcessProxyServerInit, which stores the port and tells the scripts.
        m_Stream.Write(static_cast<uint8_t>(ID_PROXY_INIT_SERVER));
        m_Stream.Write(static_cast<int32_t>(1));
        if (m_Peer->Send(m_Stream, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, sender, false))
            NetworkInfo("Sending init req. to proxy server at %s", sender.ToString().c_str());
        else
            ErrorString("Failed to send server init to proxy server.");
        return;
    }
    m_Stream.Reset();
    if (!m_UseProxy)
    {
        m_Stream.Write(static_cast<uint8_t>(ID_REQUEST_CLIENT_INIT));
        m_Stream.Write(static_cast<int32_t>(1));
        // MsgClientInit accepts an initialisation only from this address, so it must be the
        // address that really answered.
        m_ServerAddress = sender;
    }
    else
    {
        // The proxy learns which server the client wants and its password (in clear: the proxy's
        // protocol has no other way).
        m_Stream.Write(static_cast<uint8_t>(ID_PROXY_INIT_CLIENT));
        m_Stream.Write(static_cast<int32_t>(1));
        // With a proxy, m_ServerAddress still names the game server at this point, which is what
        // the proxy has to be told. MsgClientInit replaces it with the proxy's address later.
        PeerKit::WriteSystemAddress(m_Stream, m_ServerAddress);
        // The flag tells the reader whether a length and the password bytes follow, so an empty
        // password costs no length field.
        m_Stream.Write(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            m_Stream.Write(static_cast<uint64_t>(m_ServerPassword.size()));
            m_Stream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_Stream.Write(m_UseNat);
        m_Stream.Write(static_cast<int32_t>(1));
        NetworkInfo("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
    }
    if (!m_Peer->Send(m_Stream, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, sender, false))
        ErrorString("Failed to send client init to server.");
    NetworkInfo("Connected to %s\n", sender.ToString().c_str());
}

// The order of the checks matters. Service connections are sorted out first, because on a server
// any address that gets to the end is taken for a player and would be reported as one missing from
// the list.
void NetworkManager::ProcessDisconnection(uint8_t messageID)
{
    const SystemAddress sender = m_CurrentPacket->systemAddress;
    // After a redirect the server's old master server and facilitator may still drop their
    // connections. Nothing depends on them any more, so this neither reconnects nor tells the
    // scripts.
    if (m_PeerType == kServer && (sender == m_PreviousMasterServerAddress || sender == m_PreviousFacilitatorAddress))
        return;
    if (sender == m_ConnectionTesterAddress)
        return;
    if (sender == m_FacilitatorAddress && m_PeerType == kServer)
    {
        if (ConnectToService(m_FacilitatorAddress, std::string()))
            LogString("Connection lost to NAT facilitator, reconnecting.\n");
        else
            ErrorString(FormatToString("Failed to reconnect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str()));
        return;
    }
    // A client still waiting for its server's initialisation ends as a connected one does: its peer
    // type is not yet the client's, and without this its scripts would hear nothing of the lost
    // connection and wait for the server for ever.
    const bool client = m_PeerType == kClient || m_Connecting;
    if (sender == m_ProxyAddress)
    {
        NetworkLog("Lost connection to proxy server at %s", sender.ToString().c_str());
        // A client's server is the proxy: losing it ends the connection below, with its one message.
        if (!client)
            return;
    }
    if (client)
    {
        LogString("The server has disconnected from the client. Most likely the server has shut down.");
        return ClientConnectionDisconnected(messageID);
    }
    if (m_PeerType == kServer)
    {
        // The index is looked up for the log before the call below, which erases the record it
        // comes from.
        NetworkInfo("A client has disconnected from this server. Player ID %d, IP %s", FindPlayerIndex(sender), sender.ToString().c_str());
        MsgClientDidDisconnect(sender);
    }
}

void NetworkManager::ClientConnectionDisconnected(int reason)
{
    // The event goes out before the state is reset, so handlers still see the peer type and player
    // list of the connection that ended.
    SendNetworkMessage(EngineMessages::OnDisconnectedFromServer, reason);
    m_PeerType = kDisconnected;
    m_Connecting = false;
    m_Players.clear();
}

void NetworkManager::MsgClientDidDisconnect(const SystemAddress& address)
{
    NetworkPlayerRecord* player = FindPlayerRecord(address);
    if (player == nullptr)
        return ErrorString("A client which was not in the connected player list disconnected. ???");
    // Marked before the event so that sends made by the handlers skip this player, while the
    // record itself stays in the list and can still be queried by index.
    player->m_Disconnected = true;
    // The index is copied because the handlers may change the vector, which can leave the record
    // pointer dangling. After the event only this number is used.
    const int index = player->m_PlayerIndex;
    SendNetworkMessage(EngineMessages::OnPlayerDisconnected, index);
    // The scripts may have changed the list meanwhile: look the record up again.
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
        if (it->m_PlayerIndex == index)
        {
            // The slot number is read from the record, so it has to be given back before the
            // record is erased.
            ReleaseScopeSlot(it->m_ScopeSlot);
            m_Players.erase(it);
            return;
        }
}

// A server registers a client once per connection: a repeated request is refused, or every repeat
// would make a new player with new batches.
void NetworkManager::MsgNewConnection(const SystemAddress& relayedAddress)
{
    const PeerKit::Packet& packet = *m_CurrentPacket;
    const bool relayed = relayedAddress != PeerKit::kUnassignedSystemAddress;
    const SystemAddress playerAddress = relayed ? relayedAddress : packet.systemAddress;
    if (FindPlayerRecord(playerAddress) != nullptr)
        return NetworkError("Ignored a repeated client initialization request from %s", playerAddress.ToString().c_str());

    // The number is taken only after the duplicate check, so a refused request uses none up.
    // Starting from the initial 0, the first client becomes player 1. Unlike scope slots, player
    // numbers are not handed back when a client leaves.
    m_HighestPlayerID += 1;
    const int player = m_HighestPlayerID;
    // For a relayed client ProcessProxyMessage has already placed m_Stream behind the inner ID and
    // the proxy version, so loading the packet again would lose that position.
    if (!relayed)
    {
        m_Stream.SetData(packet.data, packet.length);
        m_Stream.IgnoreBytes(MessageIDOffset(packet) + 1);
    }
    int32_t version = 0;
    m_Stream.Read(version);
    NetworkLog("Network protocol version %d connected", version);
    // The same stream now becomes the outgoing answer, so everything needed from the request must
    // have been read before this reset.
    m_Stream.Reset();

    NetworkPlayerRecord record;
    record.m_PlayerIndex = player;
    record.m_ScopeSlot = TakeScopeSlot();
    record.m_GUIDText = packet.guid.ToString();
    record.m_Address = playerAddress;
    record.m_Relayed = relayed;
    if (relayed)
    {
        NetworkInfo("Registering new proxied client %s", relayedAddress.ToString().c_str());
        // The proxy receives this message, so it starts with an envelope naming the client it is
        // meant for. The initialisation itself follows unchanged.
        m_Stream.Write(static_cast<uint8_t>(ID_PROXY_SERVER_MESSAGE));
        PeerKit::WriteSystemAddress(m_Stream, relayedAddress);
    }
    m_Players.push_back(record);

    // A minimum of 0 or less would turn the unsigned count into tens of millions of batches.
    const uint32_t batchSize = static_cast<uint32_t>(m_ViewIDAllocator.GetBatchSize());
    const uint32_t minimum = m_MinimumAllocatableViewIDs < 1 ? 1u : static_cast<uint32_t>(m_MinimumAllocatableViewIDs);
    // Rounds up to whole batches: with batches of 50, a minimum of 100 gives 99/50+1 = 2 and a
    // minimum of 101 gives 100/50+1 = 3.
    uint32_t count = batchSize == 0 ? 1u : (minimum - 1) / batchSize + 1;
    const uint64_t firstBatch = m_ViewIDAllocator.GetBatchOwners().size();
    // New batches are taken to be numbered on from the current owner count, so checking the last
    // one covers all of them. With size 100, first batch 5368708 and count 2, the last is 5368709
    // and does not fit, so one batch remains. The count can fall to 0, and the client is then
    // initialised without any.
    while (count > 0 && !BatchFitsTheWireForm(firstBatch + count - 1, batchSize))
        --count;
    // MsgClientInit reads these fields in exactly this order and width: a leading number, the
    // server's index, the client's index, the batch size, the count, then one 32-bit number per
    // batch. Both ends must change together.
    m_Stream.Write(static_cast<uint8_t>(ID_CLIENT_INIT));
    m_Stream.Write(static_cast<int32_t>(1));
    m_Stream.Write(static_cast<int32_t>(m_PlayerID));
    m_Stream.Write(static_cast<int32_t>(player));
    m_Stream.Write(batchSize);
    m_Stream.Write(count);
    for (uint32_t i = 0; i < count; ++i)
        m_Stream.Write(static_cast<uint32_t>(m_ViewIDAllocator.AllocateBatch(player)));
    NetworkLog("Allocated %d batches of size %d for player %d", static_cast<int>(count), static_cast<int>(batchSize), player);
    // Goes to the packet's sender, not to playerAddress: for a direct client they are the same,
    // for a relayed one the sender is the proxy.
    if (m_Peer->Send(m_Stream, PeerKit::kPriorityHigh, PeerKit::kReliableOrdered, 0, packet.systemAddress, false))
        NetworkInfo("Sent initalization to player %d", player);
    else
        ErrorString("Failed to send initialization message to new client");
    // The buffered calls follow the initialisation, which gives the client its identity. The
    // script event comes last, because its handlers may change m_Players and back() must still be
    // the new record here.
    SendRPCBuffer(m_Players.back());
    SendNetworkMessage(EngineMessages::OnPlayerConnected, player);
}

// Only the server this client connected to (or the proxy in front of it) initialises it, and only
// once per connection.
void NetworkManager::MsgClientInit()
{
    const PeerKit::Packet& packet = *m_CurrentPacket;
    const SystemAddress sender = packet.systemAddress;
    // Behind a proxy the game server never sends directly, so the proxy's address is the one to
    // expect.
    const bool fromServer = m_UseProxy ? sender == m_ProxyAddress : sender == m_ServerAddress;
    if (!fromServer || m_PeerType == kServer)
        return NetworkError("Ignored a client initialization from %s, which is not the server this client connected to",
                            sender.ToString().c_str());
    // A second initialisation would set up the allocator again and add a second server record to
    // the list.
    if (m_PeerType == kClient)
        return NetworkError("Ignored a repeated client initialization from %s", sender.ToString().c_str());
    BitStream stream(packet.data, packet.length, false);
    stream.IgnoreBytes(MessageIDOffset(packet) + 1);
    int32_t leading = 0, serverPlayer = 0, ownPlayer = 0;
    uint32_t batchSize = 0, count = 0;
    // Each batch number takes 32 bits, so 64 unread bits allow a count of 2 at most; this bounds
    // the loop below and lets it read unchecked. The size limit keeps the cast to int from turning
    // negative. Nothing has been stored yet, so a malformed message leaves the manager unchanged.
    if (!stream.Read(leading) || !stream.Read(serverPlayer) || !stream.Read(ownPlayer) || !stream.Read(batchSize) || !stream.Read(count) ||
        count > stream.GetNumberOfUnreadBits() / 32 || batchSize > 0x7FFFFFFFu)
        return NetworkError("Received a malformed client initialization from %s", sender.ToString().c_str());
    m_PlayerID = ownPlayer;
    // The allocator gets its batch size and both player indices first, then the granted batches
    // are added to it.
    m_ViewIDAllocator.Clear(static_cast<int>(batchSize), m_MinimumAllocatableViewIDs, serverPlayer, m_PlayerID);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t batch = 0;
        stream.Read(batch);
        m_ViewIDAllocator.AddMyBatch(batch);
    }
    NetworkPlayerRecord server;
    server.m_PlayerIndex = serverPlayer;
    server.m_ScopeSlot = 0;
    // The server is entered under the address its packets arrive from, so with a proxy in use the
    // proxy's address finds the server's index.
    server.m_Address = sender;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_Connecting = false;
    m_SendEnabledGroups = 0xFFFFFFFFu;
    // From here on the proxy stands in for the server. This must come after the proxy has been
    // told the real address, which happened when the connection was accepted.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Raised after the peer type, player ID, batches and server record are in place, so handlers
    // can already act as a connected client.
    SendNetworkMessage(EngineMessages::OnConnectedToServer);
    NetworkInfo("Set player ID to %d\n", m_PlayerID);
}

// Expects m_Stream to stand on the message's first byte, which is either the time marker or the
// ID. The sender is a parameter because a relayed state belongs to the client named by the proxy,
// not to the packet's address.
void NetworkManager::MsgStateUpdate(const SystemAddress& sender)
{
    uint8_t id = 0;
    m_Stream.Read(id);
    double timestamp = -1.0;
    if (id == PeerKit::kMsgTimestamp)
    {
        uint64_t time = 0;
        m_Stream.Read(time);
        // The wire carries milliseconds and scripts get seconds, so 12345 becomes 12.345. Without
        // a time marker the value stays -1.
        timestamp = static_cast<double>(time) / 1000.0;
        // Behind a time marker the real ID still follows; ReceiveState needs it to tell an update
        // from an initial state.
        m_Stream.Read(id);
    }
    NetworkViewID viewID;
    viewID.Read(m_Stream);
    const int senderIndex = FindPlayerIndex(sender);
    NetworkView* view = FindNetworkView(viewID);
    if (view == nullptr)
        return NetworkError("Received state update for view id' %s' but the NetworkView doesn't exist", viewID.ToString().c_str());
    if (!MayReceiveFrom(sender, view->GetGroup()))
        return NetworkInfo("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                           viewID.ToString().c_str(), static_cast<int>(view->GetGroup()));
    if (m_PeerType == kClient)
    {
        // On a client a set owner address means that this player owns the view, and its state is
        // sent from here, not received.
        if (view->GetOwnerAddress().binaryAddress != 0)
            return NetworkError("State update for an object this players owns has been received. Packet was ignored.");
        const SystemAddress server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != server)
            return NetworkError("State update was received from someone else than the server. Packet was ignored. Sender was %s",
                                sender.ToString().c_str());
    }
    else if (view->GetOwnerAddress() != sender)
        // A server takes a view's state only from the player that owns the view.
        return NetworkError("State update for view '%s' came from %s, which does not own it. Packet was ignored.",
                            viewID.ToString().c_str(), sender.ToString().c_str());
    NetworkMessageInfo info;
    info.m_TimeStamp = timestamp;
    info.m_Sender = senderIndex;
    info.m_ViewID = viewID;
    // The stream now stands just behind the view ID, and the view reads its state from that
    // position.
    view->ReceiveState(m_Stream, info, id);
}

void NetworkManager::ProcessProxyServerInit()
{
    const PeerKit::Packet& packet = *m_CurrentPacket;
    if (!m_UseProxy || packet.systemAddress != m_ProxyAddress)
        return NetworkError("Ignored a proxy message from %s, which is not the configured proxy", packet.systemAddress.ToString().c_str());
    BitStream stream(packet.data, packet.length, false);
    stream.IgnoreBytes(MessageIDOffset(packet) + 1);
    uint32_t version = 0;
    uint16_t port = 0;
    if (!stream.Read(version) || !stream.Read(port))
        return NetworkError("Received a malformed relay answer from the proxy server at %s", packet.systemAddress.ToString().c_str());
    NetworkLog("Proxy version %d", static_cast<int>(version));
    // Port 0 is the proxy's refusal. Scripts still get OnServerInitialized, with -1 here and -2
    // when a relay port was granted, and m_RelayPort keeps its former value.
    if (port == 0)
    {
        NetworkLog("Failed to initialize relay service from proxy server. No available ports reported.");
        return SendNetworkMessage(EngineMessages::OnServerInitialized, -1);
    }
    // Stored before the event, so a handler can already read the relay port.
    m_RelayPort = port;
    NetworkLog("Successfully initialized relay service from proxy server. Using port %u.", static_cast<unsigned>(port));
    SendNetworkMessage(EngineMessages::OnServerInitialized, -2);
}

// Only the configured proxy speaks for its clients, and only while this peer uses one.
void NetworkManager::ProcessProxyMessage()
{
    const PeerKit::Packet& packet = *m_CurrentPacket;
    if (!m_UseProxy || packet.systemAddress != m_ProxyAddress)
        return NetworkError("Ignored a proxy message from %s, which is not the configured proxy", packet.systemAddress.ToString().c_str());
    const size_t head = MessageIDOffset(packet);
    m_Stream.SetData(packet.data, packet.length);
    m_Stream.IgnoreBytes(head + 1);
    SystemAddress client;
    // The envelope is the ID byte and six address bytes, so the inner message starts at head + 7:
    // byte 7 normally, byte 16 when the outer packet has a time marker. The length test makes sure
    // at least the inner ID is there before it is read.
    if (!PeerKit::ReadSystemAddress(m_Stream, client) || packet.length <= head + 7)
        return NetworkError("Received a malformed proxy message from %s", packet.systemAddress.ToString().c_str());
    const size_t inner = head + 7;
    uint8_t innerID = packet.data[inner];
    size_t innerIDOffset = inner;
    // The inner message can carry a time marker of its own, whose ID is again nine bytes on: with
    // inner at 7 it is byte 16. Both offsets are kept, because some handlers want the marker and
    // others start behind the ID.
    if (innerID == PeerKit::kMsgTimestamp && packet.length >= inner + 10)
    {
        innerIDOffset = inner + 9;
        innerID = packet.data[innerIDOffset];
    }
    switch (innerID)
    {
    case PeerKit::kMsgRemoteCall:
    {
        // The call is passed on from its own first byte, any time marker included, with the client
        // as sender, so it is handled as if it had come directly from that client.
        const std::string error = m_Peer->HandleRemoteCall(packet.data + inner, packet.length - inner, client);
        if (!error.empty())
            NetworkError("Error receiving proxy RPC: %s", error.c_str());
        return;
    }
    case PeerKit::kMsgDisconnectionNotification:
        NetworkInfo("A proxied client has disconnected from this server. Player ID %d, IP %s", FindPlayerIndex(client),
                    client.ToString().c_str());
        return MsgClientDidDisconnect(client);
    case ID_STATE_UPDATE:
    case ID_STATE_INITIAL:
        NetworkLog("State update from client %s, through proxy", client.ToString().c_str());
        // Read offsets count bits, so inner 7 is bit 56. It is inner and not innerIDOffset because
        // MsgStateUpdate reads the time marker itself.
        m_Stream.SetReadOffset(inner * 8);
        return MsgStateUpdate(client);
    case ID_REQUEST_CLIENT_INIT:
    {
        if (m_PeerType != kServer)
            break;
        // Skips the inner ID, so with innerIDOffset 7 reading starts at bit 64. The proxy version
        // is taken here and the client's protocol version is left as the next value for
        // MsgNewConnection.
        m_Stream.SetReadOffset((innerIDOffset + 1) * 8);
        uint32_t proxyVersion = 0;
        m_Stream.Read(proxyVersion);
        NetworkLog("Proxy version %d", static_cast<int>(proxyVersion));
        return MsgNewConnection(client);
    }
    default:
        break;
    }
    NetworkError("Unhandled relayed message %d from %s", static_cast<int>(innerID), packet.systemAddress.ToString().c_str());
}

// A client asks its server to drop buffered calls; it may drop only its own.
void NetworkManager::ProcessRemoveRPCs()
{
    const PeerKit::Packet& packet = *m_CurrentPacket;
    if (m_PeerType != kServer)
        return NetworkError("Unhandled message %d from %s", static_cast<int>(ID_REMOVE_RPCS), packet.systemAddress.ToString().c_str());
    const int sender = FindPlayerIndex(packet.systemAddress);
    BitStream stream(packet.data, packet.length, false);
    stream.IgnoreBytes(MessageIDOffset(packet) + 1);
    int32_t player = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    if (!stream.Read(player) || !viewID.Read(stream) || !stream.Read(mask))
        return NetworkError("Received a malformed remove RPCs command from %s", packet.systemAddress.ToString().c_str());
    // Player -1 stands for the sender itself: client 3 may send -1 or 3, while 4 is refused. An
    // address without a player record is turned away first, so no -1 is passed on as the player.
    if (sender == -1 || (player != -1 && player != sender))
        return NetworkError("Refused the remove RPCs command of %s for player %d: a client removes only its own calls",
                            packet.systemAddress.ToString().c_str(), player);
    // Passes the sender's index and not the requested one, so a request with -1 is narrowed to the
    // client's own calls.
    RemoveRPCs(sender, viewID, mask);
}
