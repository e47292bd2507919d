/*
 * Runs a legacy multiplayer session, as server or client, over one PeerKit peer it owns.
 * InitializeServer and Connect first call Disconnect, the shared reset, then start the peer and
 * open outgoing connections. After that NetworkUpdate, reached through the player loop hook,
 * drains received packets into HandlePacket and sends view state at the configured rate. Most of
 * the session state lies in m_Players, the lists in m_Views, the scope slots and the view ID
 * allocator, which the lookup methods read by player index or address. Security has to be set up
 * while the peer is inactive, so before a server is started.
 */
#include "Runtime/Networking/Legacy/NetworkManager.h"

#include <algorithm>
#include <cstdarg>

#include "Platform/PeerKit/MessageIdentifiers.h"
#include "Platform/PeerKit/NatPunchthroughClient.h"
#include "Platform/PeerKit/Packet.h"
#include "Platform/PeerKit/Peer.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Networking/Legacy/ConnectionTester.h"
#include "Runtime/Networking/Legacy/LegacyMessageIDs.h"
#include "Runtime/Networking/Legacy/LocalAddress.h"
#include "Runtime/Networking/Legacy/MasterServerInterface.h"
#include "Runtime/Networking/Legacy/NetworkServiceSettings.h"
#include "Runtime/Networking/Legacy/NetworkView.h"
#include "Runtime/Networking/Legacy/PingTime.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"

// The class callbacks below connect this manager to the player loop: InitializeClass installs the
// hooks and CleanupClass takes them out.
QUARN_IMPLEMENT_OBJECT_CLASS(NetworkManager, kConcreteClass, .initialize = &NetworkManager::InitializeClass,
                             .cleanup = &NetworkManager::CleanupClass);

namespace
{
// The asset GUID as the map's key is stored: four "unsigned int" fields "data[0]" to "data[3]".
struct NetworkAssetGUID
{
    // Both conversions are implicit, so the map code can use plain GUID values while the stored
    // form keeps its four named fields.
    GUID value;
    NetworkAssetGUID() = default;
    NetworkAssetGUID(const GUID& guid) : value(guid) {}
    operator GUID() const { return value; }
    static const char* GetTypeString() { return "GUID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.data[0], "data[0]");
        transfer.Transfer(value.data[1], "data[1]");
        transfer.Transfer(value.data[2], "data[2]");
        transfer.Transfer(value.data[3], "data[3]");
    }
};

// One stored map element. The type name "pair" and the field names "first" and "second" are part
// of the serialized layout, so renaming them changes what the data is matched against.
struct NetworkAssetToPrefabEntry
{
    NetworkAssetGUID first;
    PPtr<GameObject> second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// The player loop's steps of the two legacy managers: their network update each frame, and their
// quit step while the application quits.
void LegacyNetworkUpdateHook()
{
    // The slot is looked up on every call and may be empty, in which case that manager is skipped
    // and the other still gets its update.
    if (GameManager* network = GetGlobalManager(kNetworkManagerSlot))
        network->UpdateNetworking();
    if (GameManager* masterServer = GetGlobalManager(kMasterServerInterfaceSlot))
        masterServer->UpdateNetworking();
}

void LegacyNetworkQuitHook()
{
    if (GameManager* network = GetGlobalManager(kNetworkManagerSlot))
        network->StopNetworkingOnQuit();
    if (GameManager* masterServer = GetGlobalManager(kMasterServerInterfaceSlot))
        masterServer->StopNetworkingOnQuit();
}

// Shared tail of the three logging methods. The caller has already checked the debug level and
// keeps ownership of args, including the va_end.
void LogGated(int mode, const char* format, va_list args)
{
    // The formatted text stays in a local because ReportMessage receives a raw pointer into it.
    const std::string text = FormatToStringV(format, args);
    ReportMessage(text.c_str(), 0, "", 0, mode, 0);
}

// A zero binary address with a real port means "not resolved yet". ConnectToService refuses such
// an address, while the default port is kept for when the host is resolved.
PeerKit::SystemAddress UnsetServiceAddress(uint16_t port) { return PeerKit::SystemAddress(0, port); }
} // namespace

// PeerKit counts milliseconds; a reading of 1500 becomes 1.5 seconds.
double LegacyNetworkRealTime() { return static_cast<double>(PeerKit::GetTime()) / 1000.0; }

NetworkManager* GetNetworkManagerPtr()
{
    GameManager* manager = GetGlobalManager(kNetworkManagerSlot);
    // The class ID is compared before the cast because the slot is typed only as GameManager.
    // Callers get null both for an empty slot and for a manager of another class.
    return manager != nullptr && manager->GetClassID() == NetworkManager::kClassID ? static_cast<NetworkManager*>(manager) : nullptr;
}

void NetworkManager::InitializeClass()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.legacyNetworkUpdate = &LegacyNetworkUpdateHook;
    hooks.legacyNetworkQuit = &LegacyNetworkQuitHook;
}

void NetworkManager::CleanupClass()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // Each hook is cleared only while it still points to this file's function, so a hook that
    // someone else has installed since is left in place.
    if (hooks.legacyNetworkUpdate == &LegacyNetworkUpdateHook)
        hooks.legacyNetworkUpdate = nullptr;
    if (hooks.legacyNetworkQuit == &LegacyNetworkQuitHook)
        hooks.legacyNetworkQuit = nullptr;
}

// The service addresses start unresolved. The remote procedures are registered on the peer here,
// once, and the closing Disconnect puts the session fields into the same state that the end of a
// session leaves.
NetworkManager::NetworkManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(std::make_unique<PeerKit::Peer>()),
      m_NatPunchthrough(std::make_unique<PeerKit::NatPunchthroughClient>()),
      m_FacilitatorAddress(UnsetServiceAddress(kDefaultFacilitatorPort)),
      m_ConnectionTesterAddress(UnsetServiceAddress(kDefaultConnectionTesterPort)),
      m_ProxyAddress(UnsetServiceAddress(kDefaultProxyPort))
{
    m_PingThread.SetName("LegacyPing");
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", &NetworkManager::RPCNetworkInstantiate);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", &NetworkManager::RPCReceiveViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch", &NetworkManager::RPCRequestViewIDBatch);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", &NetworkManager::RPCNetworkDestroy);
    NetworkView::RegisterScriptRemoteProcedures(*m_Peer);
    m_Peer->SetOccasionalPing(true);
    Disconnect(0, true);
}

// Waits for a ping thread that may still be running, so it does not outlive the thread object that
// is a member here.
NetworkManager::~NetworkManager() { m_PingThread.Join(false); }

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    // One asset can map to several prefabs, so the multimap is written as a map-style list of
    // pairs in which a key may repeat.
    TransferMultimapAsMap<NetworkAssetToPrefabEntry>(transfer, m_AssetToPrefab, "m_AssetToPrefab");
}
IMPLEMENT_TRANSFER_PASSES(NetworkManager)

void NetworkManager::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    AwakeFromLoad();
}

// Rebuilds the reverse lookup from prefab instance ID to asset GUID; only the forward map is
// serialized. Clearing first drops entries from an earlier load. If one prefab is listed under two
// assets, the entry visited last wins.
void NetworkManager::AwakeFromLoad()
{
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

// Tears down without going through Disconnect, so no disconnect message reaches the game objects.
// The view lists hold plain pointers and are emptied without deleting the views.
void NetworkManager::ReleaseBeforeDestroy()
{
    for (std::vector<NetworkView*>& views : m_Views)
        views.clear();
    if (m_Peer != nullptr)
        m_Peer->Shutdown(0);
    // A ping already handed to the thread is no longer in the queue, so joining covers that one
    // and the loop below releases the references still queued.
    m_PingThread.Join(false);
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    m_PingQueue.clear();
    m_Players.clear();
    Super::ReleaseBeforeDestroy();
}

// The debug level sets a threshold for each method: below 0 nothing is reported, 0 lets errors
// through, 1 adds NetworkInfo and 2 adds NetworkLog. The check comes before the formatting, so
// silenced messages cost almost nothing.
void NetworkManager::NetworkError(const char* format, ...) const
{
    if (m_DebugLevel < 0)
        return;
    va_list args;
    va_start(args, format);
    LogGated(kLogModeError, format, args);
    va_end(args);
}

void NetworkManager::NetworkInfo(const char* format, ...) const
{
    if (m_DebugLevel < 1)
        return;
    va_list args;
    va_start(args, format);
    LogGated(kLogModeInfo, format, args);
    va_end(args);
}

void NetworkManager::NetworkLog(const char* format, ...) const
{
    if (m_DebugLevel < 2)
        return;
    va_list args;
    va_start(args, format);
    // Uses the same log mode as NetworkInfo; only the required debug level differs.
    LogGated(kLogModeInfo, format, args);
    va_end(args);
}

void NetworkManager::SendNetworkMessage(const MessageDefinition& message, int value)
{
    MessagePayload data;
    data.type = kMessageParameterInt;
    data.intValue = value;
    SendMessageToAllActiveGameObjects(message, data);
}

void NetworkManager::SendNetworkMessage(const MessageDefinition& message)
{
    MessagePayload data;
    SendMessageToAllActiveGameObjects(message, data);
}

// Starts a connection to a facilitator or proxy. True means the request was started, not that the
// service has answered. An unresolved address returns false without touching the peer.
bool NetworkManager::ConnectToService(const PeerKit::SystemAddress& address, const std::string& password)
{
    if (address.binaryAddress == 0)
        return false;
    return m_Peer->Connect(address.ToString(false).c_str(), address.port, password.data(), static_cast<int>(password.size()), 12, 500);
}

// Starts listening and makes this process player 0. A result of kNetworkNoError covers the local
// setup only: the facilitator and proxy connections are merely requested here, and trouble with
// them is logged rather than returned.
int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    // Passing false keeps the security layer and incoming password, which are set up before the
    // server starts. The reset must come before the assignments below, since it clears the player
    // ID and the send groups.
    Disconnect(200, false);
    m_MaxConnections = connections;
    SetUseNat(useNat);
    // Two slots more than the players may use: with 32 connections the peer starts with 34 while
    // the incoming limit stays 32. That leaves room for the outgoing facilitator and proxy
    // connections made below. The range check keeps the 16-bit casts from wrapping, so 65533 is
    // the largest count accepted.
    const int slots = connections + 2;
    if (listenPort < 0 || listenPort > 0xFFFF || slots <= 0 || slots > 0xFFFF ||
        !m_Peer->Startup(static_cast<uint16_t>(slots), 1, static_cast<uint16_t>(listenPort)))
    {
        // On this path the peer type stays kDisconnected, as Disconnect left it, but the NAT
        // setting and m_MaxConnections already hold the new values.
        ErrorString("Failed to initialize network interface. Is the listen port already in use?");
        return kNetworkCreateSocketOrThreadFailure;
    }
    m_Peer->SetMaximumIncomingConnections(static_cast<uint16_t>(connections < 0 ? 0 : connections));
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    // One bit for each of 32 groups, all switched on. Disconnect sets the mask to 0, and
    // SendViewStates would then skip the views.
    m_SendEnabledGroups = 0xFFFFFFFFu;
    m_ViewIDAllocator.Clear(50, m_MinimumAllocatableViewIDs, 0, -1);
    // The server allocates a batch for player 0, itself, and feeds it to its own allocator, so it
    // has view IDs to hand out without asking anyone.
    m_ViewIDAllocator.FeedAvailableBatch(static_cast<uint32_t>(m_ViewIDAllocator.AllocateBatch(0)));
    m_PeerType = kServer;
    NetworkInfo("Running as server. Player ID is 0.");

    if (m_UseNat && !m_Peer->IsConnected(m_FacilitatorAddress, true))
    {
        ResolveServiceAddress(m_FacilitatorAddress, GetNetworkServiceHost(kFacilitatorService).c_str(), "",
                              "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a "
                              "server with NAT punchthrough enabled");
        if (m_FacilitatorAddress.binaryAddress != 0 && !ConnectToService(m_FacilitatorAddress, std::string()))
            ErrorString("Failed to connect to NAT facilitator\n");
    }
    // Without a proxy the server is ready now and the game objects are told at once. With a proxy
    // the method returns without sending that message.
    if (!m_UseProxy)
    {
        SendNetworkMessage(EngineMessages::OnServerInitialized, m_PlayerID);
        return kNetworkNoError;
    }
    ResolveServiceAddress(m_ProxyAddress, GetNetworkServiceHost(kProxyService).c_str(), "",
                          "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.");
    if (m_ProxyAddress.binaryAddress != 0 && !ConnectToService(m_ProxyAddress, m_ProxyPassword))
        ErrorString(FormatToString("Failed to connect to proxy server at %s.", m_ProxyAddress.ToString().c_str()));
    return kNetworkNoError;
}

// Begins connecting as a client. kNetworkNoError means only that a request is under way:
// m_Connecting is true, the player ID is still -1 and the peer type is still kDisconnected.
int NetworkManager::Connect(const std::string& host, int remotePort, int localPort, const std::string& password)
{
    // Unlike a server start, this also clears the security layer and the incoming password.
    Disconnect(200, true);
    if (localPort < 0 || localPort > 0xFFFF || !m_Peer->Startup(2, 1, static_cast<uint16_t>(localPort)))
    {
        ErrorString("Failed to initialize network connection before connecting.");
        return kNetworkCreateSocketOrThreadFailure;
    }
    m_Connecting = true;
    // A client drops the NAT plugin here. The flag and the plugin change together, as in
    // SetUseNat, so a later SetUseNat(true) attaches it again.
    if (m_UseNat)
    {
        m_UseNat = false;
        m_Peer->DetachPlugin(m_NatPunchthrough.get());
    }
    // Through a proxy, the peer connects to the proxy only. The real server's address and password
    // are stored for later use.
    if (m_UseProxy)
    {
        ResolveServiceAddress(m_ProxyAddress, GetNetworkServiceHost(kProxyService).c_str(), "",
                              "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a server.");
        if (!ConnectToService(m_ProxyAddress, m_ProxyPassword))
        {
            ErrorString(FormatToString("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str()));
            // Each failure after m_Connecting was set has to clear it again, or the manager would
            // go on looking as if a connection were pending.
            m_Connecting = false;
            return kNetworkCreateSocketOrThreadFailure;
        }
        NetworkInfo("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        PeerKit::SystemAddress server(0, static_cast<uint16_t>(remotePort));
        // A numeric address is parsed directly; only when that fails is the host treated as a name
        // to resolve.
        if (!server.SetBinaryAddress(host.c_str()))
            ResolveServiceAddress(server, host.c_str(), "", FormatToString("Cannot resolve server address %s", host.c_str()).c_str());
        m_ServerAddress = server;
        // Disconnect has already emptied the stored password, so skipping an empty one leaves none
        // set.
        if (!password.empty())
            m_ServerPassword = password;
    }
    else if (remotePort <= 0 || remotePort > 0xFFFF ||
             !m_Peer->Connect(host.c_str(), static_cast<uint16_t>(remotePort), password.data(), static_cast<int>(password.size()), 12, 500))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing connections.");
        m_Connecting = false;
        return kNetworkIncorrectParameters;
    }
    NetworkInfo("Running as client. No player ID set yet.");
    return kNetworkNoError;
}

// Ends any session and returns the session fields to their idle values; it may be called with
// nothing running. A block time of zero or less shuts the peer down without waiting. With
// resetSecurity false, encryption and the incoming password carry over to the next start.
void NetworkManager::Disconnect(int blockMilliseconds, bool resetSecurity)
{
    // The host is unregistered before the peer shuts down and before the session fields are reset.
    if (MasterServerInterface* masterServer = GetMasterServerInterfacePtr())
    {
        masterServer->UnregisterHost();
        masterServer->ShutdownQueryPeer();
    }
    m_Peer->Shutdown(blockMilliseconds > 0 ? static_cast<uint32_t>(blockMilliseconds) : 0, 0, PeerKit::kPriorityLow);
    // Tests the old peer type, so this must run before it is reset below. A second Disconnect in a
    // row finds kDisconnected and sends no message.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendNetworkMessage(EngineMessages::OnDisconnectedFromServer, PeerKit::kMsgDisconnectionNotification);
    if (resetSecurity)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_Connecting = false;
    m_MessageQueueRunning = true;
    m_SendEnabledGroups = 0;
    m_CurrentLevelPrefix = 0;
    m_RPCBuffer.clear();
    m_ServerAddress = PeerKit::kUnassignedSystemAddress;
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    // With a negative time the first state send of the next session does not wait for a full
    // interval: at a rate of 15 the threshold is about -0.93 seconds, which any clock reading
    // passes.
    m_LastSendTime = -1.0;
    m_UsedPlayerSlots.clear();
    m_RelayPort = 0;
    // The views stay registered across sessions; only their network state is cleared.
    for (NetworkView* view : m_Views[kAllViews])
        view->ClearNetworkState();
}

// Only asks the peer to close the connection. The player's record is not removed from m_Players
// here.
void NetworkManager::CloseConnection(int playerIndex, bool sendNotification)
{
    const PeerKit::SystemAddress address = GetPlayerAddress(playerIndex);
    if (address == PeerKit::kUnassignedSystemAddress)
    {
        ErrorString("Couldn't close connection because the player is not connected.");
        return;
    }
    m_Peer->CloseConnection(address, sendNotification, 0, PeerKit::kPriorityLow);
}

void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive())
    {
        ErrorString("You may not be connected when initializing security layer.");
        return;
    }
    m_Peer->InitializeSecurity();
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    // An empty password is passed as null with length 0, the same call Disconnect uses to remove
    // it.
    m_Peer->SetIncomingPassword(password.empty() ? nullptr : password.data(), static_cast<int>(password.size()));
}

std::string NetworkManager::GetIncomingPassword() const { return m_Peer->GetIncomingPassword(); }

bool NetworkManager::IsPasswordProtected() const { return !m_Peer->GetIncomingPassword().empty(); }

void NetworkManager::SetUseNat(bool useNat)
{
    // Returning early on an unchanged value keeps the plugin from being attached or detached
    // twice.
    if (useNat == m_UseNat)
        return;
    m_UseNat = useNat;
    if (useNat)
        m_Peer->AttachPlugin(m_NatPunchthrough.get());
    else
        m_Peer->DetachPlugin(m_NatPunchthrough.get());
}

void NetworkManager::SetConnectionTester(std::unique_ptr<ConnectionTester> tester) { m_ConnectionTester = std::move(tester); }

// The queue takes over the caller's reference to the ping. It is later passed to the thread or
// released in ReleaseBeforeDestroy; null is ignored.
void NetworkManager::QueuePing(PingTime* ping)
{
    if (ping != nullptr)
        m_PingQueue.push_back(ping);
}

// One ping at a time: the oldest queued request once the thread is free. The thread owns the
// reference the queue held.
void NetworkManager::StartQueuedPing()
{
    if (m_PingQueue.empty() || m_PingThread.IsRunning())
        return;
    // The previous thread has finished but must still be joined before the same thread object can
    // start again. This does not block, because IsRunning was just false.
    m_PingThread.Join(false);
    PingTime* ping = m_PingQueue.front();
    m_PingQueue.pop_front();
    m_PingThread.SetPriority(kNormalPriority);
    m_PingThread.StartThread(&PingThread, ping);
}

// One frame of networking: receive, connection test, next ping, packet handling, then state
// sending. The test and the pings go on even when the message queue is paused or the peer is
// inactive.
void NetworkManager::NetworkUpdate()
{
    PeerKit::Packet* packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    if (m_ConnectionTester != nullptr)
        m_ConnectionTestResult = m_ConnectionTester->Update();
    StartQueuedPing();
    while (packet != nullptr)
    {
        HandlePacket(*packet);
        m_Peer->DeallocatePacket(packet);
        // Handling a packet can pause the queue. Checking before the next Receive leaves the
        // remaining packets with the peer, whereas one received after the pause would have to be
        // handled anyway or lost.
        if (!m_MessageQueueRunning)
            break;
        packet = m_Peer->Receive();
    }
    // Tested after the loop because a handled packet may have ended the session.
    if (!m_Peer->IsActive())
        return;
    const double now = LegacyNetworkRealTime();
    // A rate of 0 or less turns state sending off and also avoids the division by zero. At a rate
    // of 15 states go out at most about every 0.067 seconds, and the time is not advanced while
    // there are no players.
    if (m_Sendrate > 0.0f && now > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
    {
        SendViewStates();
        m_LastSendTime = now;
    }
    ThreadSleep(0.0);
}

void NetworkManager::HandlePacket(PeerKit::Packet& packet)
{
    if (packet.length == 0 || packet.data == nullptr)
        return;
    // Set only while this packet is being handled; ProcessPacket gets just the ID and relies on
    // this member for the rest.
    m_CurrentPacket = &packet;
    uint8_t id = packet.data[0];
    // A timestamped packet carries its marker in byte 0 and the real message ID in byte 9, hence
    // at least 10 bytes. A shorter one keeps the timestamp ID.
    if (id == PeerKit::kMsgTimestamp && packet.length >= 10)
        id = packet.data[9];
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    // Packets are routed by sender: whatever comes from the master server's address goes to that
    // interface and never reaches ProcessPacket.
    if (masterServer != nullptr && packet.systemAddress == masterServer->GetMasterServerAddress())
        masterServer->ProcessPacket(packet);
    else
        ProcessPacket(id);
    m_CurrentPacket = nullptr;
}

// A client sends the views it owns to its server; a server sends every view to the players in its
// scope but the view's owner.
void NetworkManager::SendViewStates()
{
    // Works on a copy because sending state may add or remove views, which would invalidate
    // iterators into the live list. Each pointer is looked up in the live list before use, so a
    // view removed meanwhile is never dereferenced, and one added meanwhile waits for the next
    // send.
    const std::vector<NetworkView*> views = m_Views[kSyncedViews];
    const PeerKit::SystemAddress own = GetInternalAddress();
    for (NetworkView* view : views)
    {
        if (std::find(m_Views[kSyncedViews].begin(), m_Views[kSyncedViews].end(), view) == m_Views[kSyncedViews].end())
            continue;
        // The group number picks a bit of the mask: group 3 is sent only if bit 3, value 8, is
        // set.
        if (((m_SendEnabledGroups >> view->GetGroup()) & 1u) == 0)
            continue;
        if (m_PeerType == kClient)
        {
            if (view->GetOwnerAddress() == own)
                view->SendState(m_ServerAddress, false);
        }
        else if (m_PeerType == kServer)
            view->BroadcastState();
    }
}

void NetworkManager::AddView(NetworkView& view, ViewList list)
{
    std::vector<NetworkView*>& views = m_Views[list];
    // Adding a view twice has no effect, so it is not sent twice in one pass.
    if (std::find(views.begin(), views.end(), &view) == views.end())
        views.push_back(&view);
}

void NetworkManager::RemoveView(NetworkView& view, ViewList list)
{
    std::vector<NetworkView*>& views = m_Views[list];
    views.erase(std::remove(views.begin(), views.end(), &view), views.end());
}

void NetworkManager::RemoveView(NetworkView& view)
{
    // Relies on the ViewList values being consecutive from kSyncedViews to kAllViews; a new list
    // must fall inside that range to be covered.
    for (int list = kSyncedViews; list <= kAllViews; ++list)
        RemoveView(view, static_cast<ViewList>(list));
}

NetworkView* NetworkManager::FindNetworkView(const NetworkViewID& viewID)
{
    for (int list = kSyncedViews; list <= kNonSyncedViews; ++list)
        for (NetworkView* view : m_Views[list])
            if (view->GetViewID() == viewID)
                return view;
    // A miss is logged as an error, so this suits IDs that are expected to exist rather than a
    // quiet test for existence.
    ErrorString(FormatToString("View ID %s not found during lookup. Strange behaviour may occur", viewID.ToString().c_str()));
    return nullptr;
}

// Ownership comes from the allocator's records, not from a view, so it can be answered for an ID
// that has no registered view.
bool NetworkManager::IsViewIDMine(const NetworkViewID& viewID) const { return m_ViewIDAllocator.FindOwner(viewID) == m_PlayerID; }
int NetworkManager::GetViewIDOwner(const NetworkViewID& viewID) const { return m_ViewIDAllocator.FindOwner(viewID); }

// Ends the session and puts the settings that Disconnect leaves alone back to defaults: NAT,
// service addresses, proxy, connection tester and view ID minimum. Disconnect runs first, so the
// peer is shut down before its NAT plugin is detached.
void NetworkManager::NetworkOnApplicationQuit()
{
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    m_ViewIDAllocator.SetMinimumAvailable(100);
    SetUseNat(false);
    m_FacilitatorAddress = UnsetServiceAddress(kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = UnsetServiceAddress(kDefaultConnectionTesterPort);
    m_ConnectionTester.reset();
    m_ConnectionTestResult = -1;
    m_MaxConnections = 0;
    m_PingThread.Join(false);
    m_ProxyAddress = UnsetServiceAddress(kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::RedirectFacilitator(const PeerKit::SystemAddress& facilitator)
{
    const PeerKit::SystemAddress previous = m_FacilitatorAddress;
    // Must be read before the connection is closed. If there was no connection to the old
    // facilitator, the new address is only stored and no connection is started.
    const bool wasConnected = m_Peer->IsConnected(previous);
    m_Peer->CloseConnection(previous, true, 0, PeerKit::kPriorityLow);
    m_PreviousFacilitatorAddress = previous;
    m_FacilitatorAddress = facilitator;
    if (wasConnected && !ConnectToService(facilitator, std::string()))
        ErrorString("Internal problem connecting to new facilitator address");
}

std::vector<int> NetworkManager::GetConnections() const
{
    std::vector<int> indices;
    for (const NetworkPlayerRecord& player : m_Players)
        indices.push_back(player.m_PlayerIndex);
    return indices;
}

void NetworkManager::SetMinimumAllocatableViewIDs(int minimum)
{
    // Kept in a member as well, because InitializeServer passes it on when it clears the
    // allocator.
    m_MinimumAllocatableViewIDs = minimum;
    m_ViewIDAllocator.SetMinimumAvailable(minimum);
}

void NetworkManager::SetMaxConnections(int connections)
{
    // -1 freezes the game at its present size: with 3 players connected the limit becomes 3, so no
    // further player can join. The value given to the peer is clamped to 16 bits, so 70000 becomes
    // 65535 rather than wrapping to 4464.
    if (connections == -1)
        connections = static_cast<int>(m_Players.size());
    m_Peer->SetMaximumIncomingConnections(static_cast<uint16_t>(connections < 0 ? 0 : connections > 0xFFFF ? 0xFFFF : connections));
    m_MaxConnections = connections;
}

double NetworkManager::GetTime() const { return static_cast<double>(PeerKit::GetTime()) / 1000.0; }
uint64_t NetworkManager::GetTimeMilliseconds() const { return PeerKit::GetTime(); }

// Returns -1 for a player who is not in the list.
int NetworkManager::GetLastPing(int playerIndex) const
{
    const PeerKit::SystemAddress address = GetPlayerAddress(playerIndex);
    return address == PeerKit::kUnassignedSystemAddress ? -1 : m_Peer->GetLastPing(address);
}

// The last ping time, as GetLastPing: the query does not average.
int NetworkManager::GetAveragePing(int playerIndex) const { return GetLastPing(playerIndex); }

std::string NetworkManager::GetIPAddress(int playerIndex) const
{
    // Index -2 stands for the server itself when it runs behind a proxy, so the proxy's address is
    // given. GetPort and GetGUID treat -2 the same way. Elsewhere -2 is looked up like any other
    // index.
    if (playerIndex == -2 && m_PeerType == kServer && m_UseProxy)
        return m_ProxyAddress.ToString(false);
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.m_PlayerIndex == playerIndex)
            return player.m_Address.ToString(false);
    return std::string();
}

int NetworkManager::GetPort(int playerIndex) const
{
    if (playerIndex == -2 && m_PeerType == kServer && m_UseProxy)
        return m_RelayPort;
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.m_PlayerIndex == playerIndex)
            return player.m_Address.port;
    return 0;
}

std::string NetworkManager::GetGUID(int playerIndex) const
{
    if (playerIndex == -2 && m_PeerType == kServer && m_UseProxy)
        return m_Peer->GetGuidFromSystemAddress(m_ProxyAddress).ToString();
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.m_PlayerIndex == playerIndex)
            return player.m_GUIDText;
    return "0";
}

std::string NetworkManager::GetExternalIP() const { return m_Peer->GetExternalID(PeerKit::kUnassignedSystemAddress).ToString(false); }
int NetworkManager::GetExternalPort() const { return m_Peer->GetExternalID(PeerKit::kUnassignedSystemAddress).port; }
int NetworkManager::GetLocalPort() const { return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0; }
std::string NetworkManager::GetLocalGUID() const { return m_Peer->GetGuidFromSystemAddress(PeerKit::kUnassignedSystemAddress).ToString(); }
PeerKit::SystemAddress NetworkManager::GetInternalAddress() const { return m_Peer->GetInternalID(); }

int NetworkManager::FindPlayerIndex(const PeerKit::SystemAddress& address) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.m_Address == address)
            return player.m_PlayerIndex;
    return -1;
}

// The pointer refers to the entry inside m_Players, so do not keep it across anything that changes
// the list, such as Disconnect.
NetworkPlayerRecord* NetworkManager::FindPlayerRecord(const PeerKit::SystemAddress& address)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.m_Address == address)
            return &player;
    return nullptr;
}

NetworkPlayerRecord* NetworkManager::FindPlayerRecord(int playerIndex)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.m_PlayerIndex == playerIndex)
            return &player;
    return nullptr;
}

PeerKit::SystemAddress NetworkManager::GetPlayerAddress(int playerIndex) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.m_PlayerIndex == playerIndex)
            return player.m_Address;
    return PeerKit::kUnassignedSystemAddress;
}

bool NetworkManager::MaySendToPlayer(const PeerKit::SystemAddress& address, uint32_t group)
{
    const NetworkPlayerRecord* player = FindPlayerRecord(address);
    if (player == nullptr)
    {
        NetworkInfo("NetworkPlayer instance not found for address %s, probably not connected", address.ToString().c_str());
        return false;
    }
    // The range test must come first, since shifting a 32-bit value by 32 or more is undefined.
    // With send groups 5 (bits 0 and 2), group 2 is allowed and group 1 is not.
    return group < 32 && ((player->m_SendGroups >> group) & 1u) != 0;
}

// The receiving counterpart of MaySendToPlayer, but an unknown address is refused without a log
// entry.
bool NetworkManager::MayReceiveFrom(const PeerKit::SystemAddress& address, uint32_t group) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.m_Address == address)
            return group < 32 && ((player.m_ReceiveGroups >> group) & 1u) != 0;
    return false;
}

// The lowest free scope slot, or a new one at the end.
int NetworkManager::TakeScopeSlot()
{
    // With slots 1, 0, 1 the result is 1; with 1, 1 a third slot is added and the result is 2.
    // Either way every view is put in scope for the new player.
    for (size_t i = 0; i < m_UsedPlayerSlots.size(); ++i)
        if (m_UsedPlayerSlots[i] == 0)
        {
            m_UsedPlayerSlots[i] = 1;
            // A slot used before: its next player starts with an initial state.
            for (NetworkView* view : m_Views[kAllViews])
            {
                view->SetInitialStateSent(static_cast<int>(i), false);
                view->SetScope(static_cast<int>(i), true);
            }
            return static_cast<int>(i);
        }
    m_UsedPlayerSlots.push_back(1);
    const int slot = static_cast<int>(m_UsedPlayerSlots.size()) - 1;
    for (NetworkView* view : m_Views[kAllViews])
        view->SetScope(slot, true);
    return slot;
}

void NetworkManager::ReleaseScopeSlot(int slot)
{
    // The entry is marked free rather than erased, since erasing would shift the slot numbers
    // other players hold. Slots out of range are ignored.
    if (slot >= 0 && static_cast<size_t>(slot) < m_UsedPlayerSlots.size())
        m_UsedPlayerSlots[static_cast<size_t>(slot)] = 0;
}

void NetworkManager::RegisterRPC(const char* name, void (*procedure)(PeerKit::RemoteCallParameters*))
{
    m_Peer->RegisterAsRemoteProcedureCall(name, procedure);
}
