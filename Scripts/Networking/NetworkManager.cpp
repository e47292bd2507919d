/*
 * Starts and stops a server, a client or both as a host, turns incoming network messages into
 * virtual callbacks, and keeps scene loading in step with the connection. The start methods
 * install the handlers first and then listen or connect; the handlers call the callbacks, which a
 * derived manager can override. A scene change only begins an asynchronous load: PollSceneLoad has
 * to be called repeatedly until it sees the load done and lets CompleteSceneLoad run the postponed
 * callbacks. The scene name, the pending load, the waiting connection and the start positions are
 * shared by all managers in one process-wide state, while the client link and the settings belong
 * to each manager.
 */
#include "Scripts/Networking/NetworkManager.h"

#include <algorithm>
#include <set>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/HostNameResolver.h"
#include "Platform/ScriptRuntime/Uri.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/LoopbackClient.h"
#include "Scripts/Networking/MatchmakerClient.h"
#include "Scripts/Networking/MatchmakerIdentity.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkMessage.h"
#include "Scripts/Networking/NetworkNames.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace QuarnEngine::Networking
{
namespace
{
// State shared by all managers, so that it outlasts the one that set it: a manager created later
// finds the last address and the current scene name here.
struct ManagerClassState
{
    std::string currentSceneName;
    std::vector<scripting::Ref<Transform>> startPositions;
    int32_t roundRobinIndex = 0;
    scripting::Ref<NetworkManager> singleton;
    // The three payload objects are reused for each message of their kind. A handler must take
    // what it needs out of them at once, because the next message read into the same object
    // overwrites it.
    scripting::Ref<AddPlayerPayload> addPlayer = scripting::MakeRef<AddPlayerPayload>();
    scripting::Ref<RemovePlayerPayload> removePlayer = scripting::MakeRef<RemovePlayerPayload>();
    scripting::Ref<ErrorCodePayload> errorCode = scripting::MakeRef<ErrorCodePayload>();
    scripting::Ref<AsyncOperation> pendingLoad;
    // The client's connection, held back while the online scene still loads. CompleteSceneLoad
    // hands it to ClientConnected and empties this field.
    scripting::Ref<NetworkPeerConnection> waitingConnection;
    std::string lastAddress;
    // Managers that exist: the installed handlers outlive a destroyed manager and must not reach it.
    std::set<const NetworkManager*> live;
};

// Kept for the whole process.
ManagerClassState& ManagerState()
{
    // Allocated on first use and never deleted, so a manager that is destroyed late in process
    // shutdown can still take itself out of the live set.
    static auto* state = new ManagerClassState();
    return *state;
}

// Asks the engine object's own truth test instead of comparing with null. A reference can be
// non-null and still fail this test, which is why some callers check both.
bool ManagerAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }

std::string ManagerNameOf(const scripting::Ref<Transform>& position)
{
    return ManagerAlive(scripting::Ref<Object>(position)) ? position->get_gameObject()->get_name() : std::string("(none)");
}

void ManagerDebug(const std::string& text)
{
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteNote(text);
}

void ManagerTrace(const std::string& text)
{
    if (NetworkLogLevel::TraceEnabled())
        NetworkLogLevel::WriteNote(text);
}

void ManagerError(const std::string& text)
{
    if (NetworkLogLevel::ErrorsEnabled())
        NetworkLogLevel::WriteError(text);
}

// The manager's handlers reach it by pointer (the hub's and the link's tables must not keep it) and
// do nothing once it is gone.
scripting::Ref<MessageHandler> ManagerHandler(NetworkManager* manager, void (*body)(NetworkManager&, const scripting::Ref<NetworkMessage>&))
{
    // The set lookup compares the address only, so it can be done before the pointer is followed.
    // The body receives the manager as an argument because a plain function pointer cannot capture
    // it.
    return MessageHandler::FromFunction([manager, body](scripting::Ref<NetworkMessage> message) {
        if (ManagerState().live.count(manager) != 0)
            body(*manager, message);
    });
}
} // namespace

// Construction and destruction bracket membership in the live set, whether or not the manager ever
// becomes the singleton. Without this entry none of its handlers would run.
NetworkManager::NetworkManager() : m_MatchHost(MatchmakingSettings::DefaultHost()) { ManagerState().live.insert(this); }
NetworkManager::~NetworkManager() { ManagerState().live.erase(this); }
bool NetworkManager::IsLive(const NetworkManager* manager) { return ManagerState().live.count(manager) != 0; }

const std::string& NetworkManager::CurrentSceneName() { return ManagerState().currentSceneName; }
const scripting::Ref<NetworkManager>& NetworkManager::Singleton() { return ManagerState().singleton; }
const std::vector<scripting::Ref<Transform>>& NetworkManager::StartPositions() { return ManagerState().startPositions; }

void NetworkManager::AddStartPosition(const scripting::Ref<Transform>& position)
{
    ManagerDebug("AddStartPosition " + ManagerNameOf(position));
    // Duplicates are kept: a position added twice gets two turns in the round robin and double
    // weight in the random choice, and needs two removals, since RemoveStartPosition erases only
    // the first match.
    ManagerState().startPositions.push_back(position);
}

void NetworkManager::RemoveStartPosition(const scripting::Ref<Transform>& position)
{
    ManagerDebug("RemoveStartPosition " + ManagerNameOf(position));
    std::vector<scripting::Ref<Transform>>& positions = ManagerState().startPositions;
    const auto found = std::find(positions.begin(), positions.end(), position);
    if (found != positions.end())
        positions.erase(found);
}

void NetworkManager::ClearStartPositions()
{
    ManagerState().startPositions.clear();
    // The index goes back with the list, so the next set of positions is handed out from its first
    // entry.
    ManagerState().roundRobinIndex = 0;
}

// Leaves the live set and the payload objects as they are. Managers that still exist need their
// live entries, or their installed handlers would fall silent.
void NetworkManager::ResetClassState()
{
    ManagerClassState& state = ManagerState();
    state.currentSceneName.clear();
    ClearStartPositions();
    state.singleton = nullptr;
    state.pendingLoad = nullptr;
    state.waitingConnection = nullptr;
    state.lastAddress.clear();
}

// Counts used player slots, not connections, over both the remote and the loopback tables. A host
// with one local player and one remote client with two players gives 3. Null connections and null
// slots are skipped, and without a hub instance the answer is 0.
int32_t NetworkManager::PlayerCount()
{
    if (!NetworkServerHub::HasInstance())
        return 0;
    int32_t count = 0;
    const auto countIn = [&count](const std::vector<scripting::Ref<NetworkPeerConnection>>& connections) {
        for (const scripting::Ref<NetworkPeerConnection>& connection : connections)
            if (connection != nullptr)
                for (const scripting::Ref<LocalPlayerSlot>& slot : connection->PlayerSlots())
                    count += slot != nullptr && slot->IsUsed() ? 1 : 0;
    };
    countIn(NetworkServerHub::RemoteConnections());
    countIn(NetworkServerHub::LoopbackConnections());
    return count;
}

scripting::Ref<Transform> NetworkManager::PickStartPosition()
{
    ManagerClassState& state = ManagerState();
    // Drops positions whose transform is gone before either choice is made. Walking from the end
    // keeps the indices still to be visited valid after an erase.
    for (size_t i = state.startPositions.size(); i-- > 0;)
        if (!ManagerAlive(scripting::Ref<Object>(state.startPositions[i])))
            state.startPositions.erase(state.startPositions.begin() + static_cast<std::ptrdiff_t>(i));
    const int32_t count = static_cast<int32_t>(state.startPositions.size());
    if (count == 0)
        return nullptr;
    // The result is used directly as an index, so this relies on the integer range leaving out its
    // upper bound: with 3 positions it must give 0, 1 or 2.
    if (m_StartPositionChoice == StartPositionChoice::RandomChoice)
        return state.startPositions[static_cast<size_t>(Random::Range(0, count))];
    if (m_StartPositionChoice == StartPositionChoice::RoundRobinChoice)
    {
        // With 3 positions the calls return 0, 1, 2 and leave the index at 3, which this test
        // turns back to 0. It also covers a list that has shrunk: an index of 2 with only 2
        // positions left starts again at 0.
        if (state.roundRobinIndex >= count)
            state.roundRobinIndex = 0;
        return state.startPositions[static_cast<size_t>(state.roundRobinIndex++)];
    }
    // A choice value outside the two known ones picks nothing. ServerAddPlayer treats that like an
    // empty list and places the player at a default position without rotation.
    return nullptr;
}

const scripting::Ref<ConnectionConfig>& NetworkManager::get_connectionConfig()
{
    // Created on first request, so callers never get null from here. The start methods test the
    // member itself instead, and with it still null they skip the custom configuration even when
    // m_CustomConfig is set.
    if (m_ConnectionConfig == nullptr)
        m_ConnectionConfig = scripting::MakeRef<ConnectionConfig>();
    return m_ConnectionConfig;
}

void NetworkManager::set_logLevel(int32_t level)
{
    m_LogLevel = level;
    // The level belongs to the whole process, so this takes effect at once for the other
    // networking classes too.
    NetworkLogLevel::SetLevel(level);
}

void NetworkManager::SetupSingleton()
{
    // Applied before anything is logged, so the messages below already follow this manager's
    // level.
    NetworkLogLevel::SetLevel(m_LogLevel);
    ManagerClassState& state = ManagerState();
    if (m_DontDestroyOnLoad)
    {
        // Only a different, living manager counts as a duplicate, so running this again on the
        // singleton itself goes on as usual. The early return keeps a duplicate from replacing the
        // singleton or touching the remembered address.
        if (state.singleton != nullptr && ManagerAlive(scripting::Ref<Object>(state.singleton)) && state.singleton.Get() != this)
        {
            if (NetworkLogLevel::WarningsEnabled())
                NetworkLogLevel::WriteWarning("More than one NetworkManager: this one's game object is destroyed");
            Object::Destroy(scripting::Ref<Object>(get_gameObject()));
            return;
        }
        ManagerTrace("NetworkManager is the singleton and is kept across scenes");
        state.singleton = scripting::Ref<NetworkManager>(this);
        Object::DontDestroyOnLoad(scripting::Ref<Object>(get_gameObject()));
    }
    else
    {
        ManagerTrace("NetworkManager is the singleton");
        state.singleton = scripting::Ref<NetworkManager>(this);
    }
    // Carries the address from one manager to the next: a manager with its own address records it,
    // and one without takes over the last recorded. If both are empty, both stay empty and
    // LaunchClient reports the missing address when it needs one.
    if (!m_NetworkAddress.empty())
        state.lastAddress = m_NetworkAddress;
    else if (!state.lastAddress.empty())
        m_NetworkAddress = state.lastAddress;
}

void NetworkManager::ValidateSettings()
{
    // Out-of-range settings are pulled to the nearest limit, not refused: a latency of 0 becomes 1
    // and 600 becomes 500, a loss of 100 becomes 99, and a connection count of 0 becomes 1.
    m_SimulatedLatency = std::clamp(m_SimulatedLatency, 1, 500);
    m_PacketLossPercentage = std::clamp(m_PacketLossPercentage, 0.0f, 99.0f);
    m_MaxConnections = std::clamp(m_MaxConnections, 1, 32000);
    // A prefab without an identity is cleared here, after which ServerAddPlayer reports it as
    // absent. ServerAddPlayer makes the identity test again because the prefab can be assigned
    // after validation.
    if (ManagerAlive(scripting::Ref<Object>(m_PlayerPrefab)) && m_PlayerPrefab->GetComponent<NetworkIdentity>() == nullptr)
    {
        ManagerError("NetworkManager: the player prefab has no NetworkIdentity");
        m_PlayerPrefab = nullptr;
    }
}

void NetworkManager::OnDestroy()
{
    ManagerTrace("NetworkManager destroyed");
    // A duplicate that SetupSingleton has sent to destruction also ends up here, and it must not
    // clear the reference to the manager that stays.
    if (ManagerState().singleton.Get() == this)
        ManagerState().singleton = nullptr;
}

bool NetworkManager::IsClientLinked() const { return m_Client != nullptr && m_Client->State() == NetworkClientState::Connected; }

void NetworkManager::CopyChannelsInto(const scripting::Ref<ConnectionConfig>& config)
{
    // The same config object is filled again at each start. Without emptying it first, two
    // channels would have grown to four by the second start.
    config->Channels->Clear();
    for (QosType channel : m_Channels)
        config->AddChannel(channel);
}

// Registers one handler per message kind with the hub. StartServer does this before it listens, so
// the first connection already finds them.
void NetworkManager::InstallServerHandlers()
{
    NetworkManager* self = this;
    NetworkServerHub::RegisterHandler(NetworkMessageKind::PeerConnected,
                                      ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                          ManagerDebug("Server: connection " + std::to_string(message->connection->connectionId));
                                          message->connection->SetChannelMaxDelay(manager.m_MaxDelay);
                                          // Brings a late joiner to the scene the server is in.
                                          // Nothing is sent while no scene was set or the server
                                          // is in the offline scene. The message goes out before
                                          // ServerConnected, so it precedes whatever an override
                                          // sends to the new connection.
                                          const std::string& scene = ManagerState().currentSceneName;
                                          if (!scene.empty() && scene != manager.m_OfflineScene)
                                              message->connection->Send(NetworkMessageKind::SceneChange, scripting::MakeRef<TextPayload>(scene));
                                          manager.ServerConnected(message->connection);
                                      }));
    NetworkServerHub::RegisterHandler(NetworkMessageKind::PeerDisconnected,
                                      ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                          ManagerDebug("Server: disconnect " + std::to_string(message->connection->connectionId));
                                          manager.ServerDisconnected(message->connection);
                                      }));
    NetworkServerHub::RegisterHandler(NetworkMessageKind::ClientReady,
                                      ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                          ManagerDebug("Server: ready " + std::to_string(message->connection->connectionId));
                                          manager.ServerClientReady(message->connection);
                                      }));
    NetworkServerHub::RegisterHandler(NetworkMessageKind::PlayerAdd,
                                      ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                          ManagerDebug("Server: add player");
                                          message->ReadPayload(ManagerState().addPlayer);
                                          manager.ServerAddPlayer(message->connection, ManagerState().addPlayer->playerSlotId);
                                      }));
    NetworkServerHub::RegisterHandler(NetworkMessageKind::PlayerRemove,
                                      ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                          ManagerDebug("Server: remove player");
                                          message->ReadPayload(ManagerState().removePlayer);
                                          // Copied out of the shared payload, because the number
                                          // is needed again after the callback, and the callback
                                          // might lead to another read into that payload.
                                          const int16_t slotId = ManagerState().removePlayer->playerSlotId;
                                          scripting::Ref<LocalPlayerSlot> slot;
                                          // The result is not tested: if the lookup finds nothing,
                                          // the slot stays null, and ServerRemovePlayer accepts
                                          // null.
                                          message->connection->TryGetPlayerSlot(slotId, slot);
                                          manager.ServerRemovePlayer(message->connection, slot);
                                          // Cleared only after the callback, which still needs the
                                          // slot to find the player object to destroy.
                                          message->connection->ClearPlayerSlot(slotId);
                                      }));
    NetworkServerHub::RegisterHandler(NetworkMessageKind::LinkError,
                                      ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                          ManagerDebug("Server: error");
                                          message->ReadPayload(ManagerState().errorCode);
                                          manager.ServerError(message->connection, ManagerState().errorCode->errorCode);
                                      }));
}

// Runs when a client starts and again after each completed scene load of a connected client, so it
// has to tolerate repetition. Without a client link there is nothing to register with.
void NetworkManager::InstallClientHandlers()
{
    if (m_Client == nullptr)
        return;
    NetworkManager* self = this;
    m_Client->RegisterHandler(NetworkMessageKind::PeerConnected,
                              ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                  ManagerDebug("Client: connected");
                                  message->connection->SetChannelMaxDelay(manager.m_MaxDelay);
                                  // Without a separate online scene the callback runs at once.
                                  // Otherwise the connection is parked, and ClientConnected comes
                                  // later from CompleteSceneLoad, when the scene load is done.
                                  if (manager.m_OnlineScene.empty() || manager.m_OnlineScene == manager.m_OfflineScene)
                                      manager.ClientConnected(message->connection);
                                  else
                                      ManagerState().waitingConnection = scripting::Ref<NetworkPeerConnection>(message->connection);
                              }));
    m_Client->RegisterHandler(NetworkMessageKind::PeerDisconnected,
                              ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                  ManagerDebug("Client: disconnected");
                                  // The scene change comes before the callback. The base callback
                                  // then goes through HaltClient, which asks for the offline scene
                                  // a second time; by then the shared scene name already matches,
                                  // so no second load starts.
                                  if (!manager.m_OfflineScene.empty())
                                      manager.ChangeClientScene(manager.m_OfflineScene, false);
                                  manager.ClientDisconnected(message->connection);
                              }));
    m_Client->RegisterHandler(NetworkMessageKind::ClientNotReady,
                              ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                  ManagerDebug("Client: not ready");
                                  // The manager's table says only "ready := false"; the client world owns
                                  // that flag and lowers it only by forgetting its ready connection, so
                                  // the flag and the connection never disagree.
                                  ClientWorld::ForgetReadyConnection(ClientWorld::ReadyConnection().Get());
                                  manager.ClientNotReady(message->connection);
                              }));
    m_Client->RegisterHandler(NetworkMessageKind::LinkError,
                              ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                  ManagerDebug("Client: error");
                                  message->ReadPayload(ManagerState().errorCode);
                                  manager.ClientError(message->connection, ManagerState().errorCode->errorCode);
                              }));
    m_Client->RegisterHandler(NetworkMessageKind::SceneChange,
                              ManagerHandler(self, [](NetworkManager& manager, const scripting::Ref<NetworkMessage>& message) {
                                  const std::string scene = message->reader->ReadString();
                                  ManagerDebug("Client: scene change to " + scene);
                                  // On a host the server half has already begun this load, so the
                                  // client half ignores the message. A pure client passes true to
                                  // force the load, so a server that restarts its current scene
                                  // makes the clients reload it too.
                                  if (manager.m_Client != nullptr && manager.m_Client->IsConnected() && !NetworkServerHub::Active())
                                      manager.ChangeClientScene(scene, true);
                              }));
    // The player prefab and the spawn list are made known to the client world together with the
    // handlers. Empty or destroyed entries are passed over.
    if (ManagerAlive(scripting::Ref<Object>(m_PlayerPrefab)))
        ClientWorld::AddSpawnablePrefab(m_PlayerPrefab);
    for (const scripting::Ref<GameObject>& prefab : m_SpawnPrefabs)
        if (ManagerAlive(scripting::Ref<Object>(prefab)))
            ClientWorld::AddSpawnablePrefab(prefab);
}

// The common path of server and host starts. The order matters: launch hook, configuration,
// handlers, listening, and only then the scene. It returns false when listening fails, and the
// host starts then create no client.
bool NetworkManager::StartServer(const scripting::Ref<MatchConnectInfo>& info, const scripting::Ref<ConnectionConfig>& config, int32_t maxConnections)
{
    ServerLaunching();
    if (m_RunInBackground)
        Application::set_runInBackground(true);
    // The manager's own configuration is used only when the caller passed none. A caller's
    // configuration is applied further down with the caller's connection limit instead of
    // m_MaxConnections.
    if (m_CustomConfig && config == nullptr && m_ConnectionConfig != nullptr)
    {
        CopyChannelsInto(m_ConnectionConfig);
        NetworkServerHub::Configure(m_ConnectionConfig, m_MaxConnections);
    }
    InstallServerHandlers();
    NetworkServerHub::SetSendPeerList(m_SendPeerList);
    if (config != nullptr)
        NetworkServerHub::Configure(config, maxConnections);
    const bool listening = info != nullptr ? NetworkServerHub::Listen(info, m_NetworkPort) : NetworkServerHub::Listen(m_NetworkPort);
    if (!listening)
    {
        ManagerError("NetworkManager: the server could not listen on port " + std::to_string(m_NetworkPort));
        return false;
    }
    ManagerDebug("NetworkManager: server listening on port " + std::to_string(m_NetworkPort));
    m_NetworkActive = true;
    // If the online scene has to be loaded first, its objects are spawned by CompleteSceneLoad
    // after the load. If it is already loaded, unset or the same as the offline scene, no load
    // will follow, so they are spawned here.
    if (!m_OnlineScene.empty() && m_OnlineScene != Application::get_loadedLevelName() && m_OnlineScene != m_OfflineScene)
        ChangeServerScene(m_OnlineScene);
    else
        NetworkServerHub::SpawnSceneObjects();
    return true;
}

// The -1 is never read: StartServer looks at maxConnections only together with a non-null
// configuration.
bool NetworkManager::LaunchServer() { return StartServer(nullptr, nullptr, -1); }
bool NetworkManager::LaunchServer(const scripting::Ref<ConnectionConfig>& config, int32_t maxConnections) { return StartServer(nullptr, config, maxConnections); }
bool NetworkManager::LaunchServer(const scripting::Ref<MatchConnectInfo>& info) { return StartServer(info, nullptr, -1); }
scripting::Ref<NetworkClientLink> NetworkManager::LaunchClient() { return LaunchClient(nullptr, nullptr); }
scripting::Ref<NetworkClientLink> NetworkManager::LaunchClient(const scripting::Ref<MatchConnectInfo>& info) { return LaunchClient(info, nullptr); }

scripting::Ref<NetworkClientLink> NetworkManager::LaunchClient(const scripting::Ref<MatchConnectInfo>& info, const scripting::Ref<ConnectionConfig>& config)
{
    // Overwritten even with null, so a match from an earlier start cannot send a direct connection
    // through the relay.
    m_MatchInfo = info;
    if (m_RunInBackground)
        Application::set_runInBackground(true);
    m_NetworkActive = true;
    m_Client = scripting::MakeRef<NetworkClientLink>();
    // The hook gets the link before it is configured or connected. On a host the same hook runs
    // only after the loopback client has been started.
    ClientLaunching(m_Client);
    if (config != nullptr)
    {
        // A configuration given by the caller is applied with room for a single connection,
        // whereas the manager's own comes with m_MaxConnections.
        m_Client->Configure(config, 1);
    }
    else if (m_CustomConfig && m_ConnectionConfig != nullptr)
    {
        CopyChannelsInto(m_ConnectionConfig);
        m_Client->Configure(m_ConnectionConfig, m_MaxConnections);
    }
    InstallClientHandlers();
    // The target is chosen in a fixed order: the match relay, then an explicit end point, then the
    // address and port. The address may therefore be empty as long as one of the first two is set.
    // Latency and loss simulation applies only to the last case.
    if (m_MatchInfo != nullptr)
    {
        ManagerDebug("NetworkManager: client through the match relay");
        // The manager's steps name the link's PrepareHost before its relay connect; the link's own relay
        // connect begins with PrepareHost, and a second one would open a second transport host.
        m_Client->ConnectThroughRelay(m_MatchInfo);
    }
    else if (m_EndPoint != nullptr)
    {
        ManagerDebug("NetworkManager: client to the end point");
        m_Client->ConnectToEndPoint(m_EndPoint);
    }
    else
    {
        if (m_NetworkAddress.empty())
        {
            ManagerError("NetworkManager: no network address to connect to");
            return nullptr;
        }
        ManagerDebug("NetworkManager: client to " + m_NetworkAddress + ":" + std::to_string(m_NetworkPort));
        if (m_UseSimulator)
            m_Client->ConnectWithSimulation(m_NetworkAddress, m_NetworkPort, m_SimulatedLatency, m_PacketLossPercentage);
        else
            m_Client->ConnectTo(m_NetworkAddress, m_NetworkPort);
    }
    // Remembered for a later manager that has no address of its own; SetupSingleton reads it back.
    ManagerState().lastAddress = m_NetworkAddress;
    return m_Client;
}

// The client half of a host. The callers start the server first, since this client talks to the
// server in the same process. It replaces the configured address with the default one.
void NetworkManager::ConnectLoopbackClient()
{
    ManagerDebug("NetworkManager: local client on port " + std::to_string(m_NetworkPort));
    m_NetworkAddress = kDefaultAddress;
    m_Client = ClientWorld::StartLoopbackClient();
    InstallClientHandlers();
}

// All three host starts run the hooks in the same order: host, server, client. The server has to
// be listening before the loopback client is made, and a failed server start ends the sequence
// with null.
scripting::Ref<NetworkClientLink> NetworkManager::LaunchHost(const scripting::Ref<ConnectionConfig>& config, int32_t maxConnections)
{
    HostLaunching();
    if (!StartServer(nullptr, config, maxConnections))
        return nullptr;
    ConnectLoopbackClient();
    ClientLaunching(m_Client);
    return m_Client;
}

scripting::Ref<NetworkClientLink> NetworkManager::LaunchHost(const scripting::Ref<MatchConnectInfo>& info)
{
    HostLaunching();
    m_MatchInfo = info;
    if (!StartServer(info, nullptr, -1))
        return nullptr;
    ConnectLoopbackClient();
    ClientLaunching(m_Client);
    return m_Client;
}

scripting::Ref<NetworkClientLink> NetworkManager::LaunchHost()
{
    HostLaunching();
    if (!StartServer(nullptr, nullptr, -1))
        return nullptr;
    ConnectLoopbackClient();
    ClientLaunching(m_Client);
    return m_Client;
}

// Does nothing when no server is active, so a repeated call does not run the hook again. The hook
// runs before the shutdown, while the hub is still up.
void NetworkManager::HaltServer()
{
    if (!NetworkServerHub::Active())
        return;
    ServerHalting();
    ManagerDebug("NetworkManager: server halted");
    m_NetworkActive = false;
    NetworkServerHub::Shutdown();
    StopMatchmaking();
    if (!m_OfflineScene.empty())
        ChangeServerScene(m_OfflineScene);
}

// Unlike HaltServer this has no early exit, so ClientHalting runs on every call, even without a
// client. An override has to cope with that.
void NetworkManager::HaltClient()
{
    ClientHalting();
    ManagerDebug("NetworkManager: client halted");
    m_NetworkActive = false;
    if (m_Client != nullptr)
    {
        // The member is emptied before the link is closed, and the local reference keeps the link
        // alive meanwhile. Should closing it lead back into HaltClient, that call finds no client
        // and does not close it twice.
        const scripting::Ref<NetworkClientLink> client = m_Client;
        m_Client = nullptr;
        client->Disconnect();
        client->Shutdown();
    }
    StopMatchmaking();
    ClientWorld::DestroyClientObjects();
    if (!m_OfflineScene.empty())
        ChangeClientScene(m_OfflineScene, false);
}

// The server goes first. If it was active, it has already begun loading the offline scene and set
// the shared scene name, so the client half finds the name equal and does not load it again.
void NetworkManager::HaltHost()
{
    HostHalting();
    HaltServer();
    HaltClient();
}

void NetworkManager::ChangeServerScene(const std::string& sceneName)
{
    if (sceneName.empty())
    {
        ManagerError("NetworkManager: ChangeServerScene without a scene name");
        return;
    }
    ManagerDebug("NetworkManager: server scene " + sceneName);
    // No client counts as ready while scenes change. Each one declares itself ready again from
    // ClientSceneLoaded after its own load.
    NetworkServerHub::MarkAllNotReady();
    ManagerClassState& state = ManagerState();
    // The name is stored before clients are told, and it is also what a client connecting during
    // the load is sent.
    state.currentSceneName = sceneName;
    state.pendingLoad = Application::LoadLevelAsync(sceneName);
    NetworkServerHub::BroadcastToAll(NetworkMessageKind::SceneChange, scripting::MakeRef<TextPayload>(sceneName));
    // Cleared while the load is under way, because the old scene's positions no longer apply.
    // Doing it on completion could wipe out positions the new scene has already added.
    ClearStartPositions();
}

void NetworkManager::ChangeClientScene(const std::string& sceneName, bool forceReload)
{
    if (sceneName.empty())
    {
        ManagerError("NetworkManager: ChangeClientScene without a scene name");
        return;
    }
    ManagerClassState& state = ManagerState();
    ManagerDebug("NetworkManager: client scene " + sceneName + " from " + state.currentSceneName);
    // Without force, asking for the current scene is a no-op: going from \"Menu\" to \"Menu\"
    // loads nothing, while \"Arena\" to \"Menu\" does. The name is updated as soon as the load
    // begins, so a repeated request during the load is ignored too.
    if (forceReload || sceneName != state.currentSceneName)
    {
        state.pendingLoad = Application::LoadLevelAsync(sceneName);
        state.currentSceneName = sceneName;
    }
}

// Cheap to call when there is nothing to do. The load is completed by the singleton, whichever
// manager began it; without a singleton the load stays pending.
void NetworkManager::PollSceneLoad()
{
    ManagerClassState& state = ManagerState();
    if (state.singleton == nullptr || state.pendingLoad == nullptr || !state.pendingLoad->get_isDone())
        return;
    ManagerDebug("NetworkManager: scene loaded, waiting connection " +
                 std::string(state.waitingConnection != nullptr ? std::to_string(state.waitingConnection->connectionId) : "none"));
    // Local references keep the load and the manager alive through the callbacks, which may
    // replace the pending load or clear the singleton.
    const scripting::Ref<AsyncOperation> load = state.pendingLoad;
    const scripting::Ref<NetworkManager> manager = state.singleton;
    manager->CompleteSceneLoad();
    load->set_allowSceneActivation(true);
    // A callback may have begun another scene change. The pending load is then a newer one and has
    // to stay for a later poll, so only the load just completed is cleared.
    if (state.pendingLoad == load)
        state.pendingLoad = nullptr;
}

// Runs the postponed callbacks in a fixed order. On a host that is ClientConnected if a connection
// was waiting, then the server's object spawning and ServerSceneLoaded, then ClientSceneLoaded.
// The scene's objects are therefore spawned before the local client declares itself ready for the
// scene.
void NetworkManager::CompleteSceneLoad()
{
    ManagerClassState& state = ManagerState();
    if (m_Client != nullptr)
    {
        if (state.waitingConnection != nullptr)
        {
            const scripting::Ref<NetworkPeerConnection> waiting = state.waitingConnection;
            // Emptied before the callback, so the connection is delivered once even if the
            // callback leads to further scene work.
            state.waitingConnection = nullptr;
            ClientConnected(waiting.Get());
        }
    }
    else
    {
        ManagerTrace("NetworkManager: scene loaded without a client");
    }
    if (NetworkServerHub::Active())
    {
        NetworkServerHub::SpawnSceneObjects();
        ServerSceneLoaded(state.currentSceneName);
    }
    // Checked afresh, because the callbacks above can stop the client. A client that is still
    // connecting does not get ClientSceneLoaded here.
    if (IsClientLinked())
    {
        InstallClientHandlers();
        ClientSceneLoaded(m_Client->Connection().Get());
    }
}

void NetworkManager::StartMatchmaking()
{
    ManagerDebug("NetworkManager: matchmaking starts");
    SetMatchmakingHost(m_MatchHost, m_MatchPort, true);
}

void NetworkManager::SetMatchmakingHost(const std::string& host, int32_t port, bool secure)
{
    // The matchmaking component is added to this game object on first use and kept for later
    // calls. One that has been destroyed is replaced.
    if (!ManagerAlive(scripting::Ref<Object>(m_Matchmaker)))
        m_Matchmaker = get_gameObject()->AddComponent<MatchmakerClient>();
    // The local host names are replaced by this machine's own name, and the result is stored, so a
    // later StartMatchmaking uses the replaced name.
    const std::string name = host == kDefaultAddress || host == kLocalHostName ? System::Net::Dns::GetHostName() : host;
    ManagerDebug("NetworkManager: matchmaking host " + name + ":" + std::to_string(port));
    m_MatchHost = name;
    m_MatchPort = port;
    if (name.empty())
    {
        // No service was chosen: "https://:443" names no host, and the matchmaking client's base
        // address must be an absolute URI of a server. The client stays without one and sends nothing.
        NetworkLogLevel::WriteError(std::string("NetworkManager: no matchmaking host is set (") + MatchmakingSettings::kHostVariable + ")");
        m_Matchmaker->set_baseUri(nullptr);
        return;
    }
    m_Matchmaker->set_baseUri(scripting::MakeRef<System::Uri>((secure ? "https://" : "http://") + name + ":" + std::to_string(port)));
}

void NetworkManager::StopMatchmaking()
{
    // The component is destroyed only if it still lives, but the reference is dropped either way.
    // The match data below goes even when no component was ever made.
    if (m_Matchmaker != nullptr)
    {
        if (ManagerAlive(scripting::Ref<Object>(m_Matchmaker)))
            Object::Destroy(scripting::Ref<Object>(m_Matchmaker));
        m_Matchmaker = nullptr;
    }
    m_MatchInfo = nullptr;
    m_ListedMatches = nullptr;
}

namespace
{
// The token of a reply is its Base64 text: a bad one starts nothing.
scripting::Ref<MatchConnectInfo> ManagerConnectInfoOf(const scripting::Ref<MatchCreateResponse>& response)
{
    // Both building the info and storing its token are covered. The token is stored under its
    // network id before the caller starts a host or client with the info; null tells the caller to
    // start nothing.
    try
    {
        scripting::Ref<MatchConnectInfo> info = scripting::MakeRef<MatchConnectInfo>(response);
        MatchmakerIdentity::SetAccessToken(info->networkId, info->accessToken);
        return info;
    }
    catch (const System::FormatException& exception)
    {
        ManagerError("NetworkManager: the match's access token is not readable: " + exception.GetMessage());
        return nullptr;
    }
}
} // namespace

void NetworkManager::MatchCreated(scripting::Ref<MatchCreateResponse> response)
{
    ManagerDebug("NetworkManager: match created " + response->ToString());
    if (!response->success)
    {
        ManagerError("NetworkManager: creating the match failed: " + response->ToString());
        return;
    }
    // The side that created the match becomes its host, whereas a joining side only starts a
    // client.
    if (const scripting::Ref<MatchConnectInfo> info = ManagerConnectInfoOf(response))
        LaunchHost(info);
}

void NetworkManager::MatchJoined(scripting::Ref<MatchJoinResponse> response)
{
    ManagerDebug("NetworkManager: match joined " + response->ToString());
    if (!response->success)
    {
        ManagerError("NetworkManager: joining the match failed: " + response->ToString());
        return;
    }
    // The join reply is passed on as a create reply, so both cases share one conversion and its
    // error handling.
    if (const scripting::Ref<MatchConnectInfo> info = ManagerConnectInfoOf(scripting::Ref<MatchCreateResponse>(response)))
        LaunchClient(info);
}

void NetworkManager::MatchListReceived(scripting::Ref<MatchListResponse> response)
{
    ManagerDebug("NetworkManager: match list " + response->ToString());
    // The new list replaces the previous one and stays until the next reply or StopMatchmaking.
    m_ListedMatches = response->matches;
}

void NetworkManager::ServerDisconnected(NetworkPeerConnection* connection)
{
    NetworkServerHub::DestroyConnectionPlayers(scripting::Ref<NetworkPeerConnection>(connection));
}

void NetworkManager::ServerClientReady(NetworkPeerConnection* connection)
{
    // Having no players yet is only noted, not refused: the client's own code declares itself
    // ready first and asks for a player afterwards.
    if (connection->PlayerSlots().empty())
        ManagerDebug("NetworkManager: ready connection without players");
    NetworkServerHub::MarkReady(scripting::Ref<NetworkPeerConnection>(connection));
}

void NetworkManager::ServerAddPlayer(NetworkPeerConnection* connection, int16_t slotId)
{
    if (!ManagerAlive(scripting::Ref<Object>(m_PlayerPrefab)))
    {
        ManagerError("NetworkManager: no player prefab to add a player with");
        return;
    }
    if (m_PlayerPrefab->GetComponent<NetworkIdentity>() == nullptr)
    {
        ManagerError("NetworkManager: the player prefab has no NetworkIdentity");
        return;
    }
    scripting::Ref<LocalPlayerSlot> existing;
    // The slot is refused only if it exists, is in use and its object still lives. With one used
    // slot, id 0 is refused, while id 1 fails the size test (1 < 1) and goes ahead. A slot whose
    // object was destroyed can be filled again.
    if (slotId >= 0 && static_cast<size_t>(slotId) < connection->PlayerSlots().size() && connection->TryGetPlayerSlot(slotId, existing) &&
        existing->IsUsed() && ManagerAlive(scripting::Ref<Object>(existing->gameObject)))
    {
        ManagerError("NetworkManager: player slot " + std::to_string(slotId) + " is taken");
        return;
    }
    const scripting::Ref<Transform> start = PickStartPosition();
    const Vector3 position = start != nullptr ? start->get_position() : Vector3();
    const Quaternion rotation = start != nullptr ? start->get_rotation() : Quaternion::get_identity();
    const scripting::Ref<Object> made = Object::Instantiate(scripting::Ref<Object>(m_PlayerPrefab), position, rotation);
    const scripting::Ref<GameObject> player(dynamic_cast<GameObject*>(made.Get()));
    NetworkServerHub::AttachPlayer(scripting::Ref<NetworkPeerConnection>(connection), player, slotId);
}

// Destroys the object only. The slot entry itself is cleared by the remove-player handler once
// this returns.
void NetworkManager::ServerRemovePlayer(NetworkPeerConnection*, const scripting::Ref<LocalPlayerSlot>& slot)
{
    if (slot != nullptr && ManagerAlive(scripting::Ref<Object>(slot->gameObject)))
        NetworkServerHub::Destroy(slot->gameObject);
}

void NetworkManager::ClientConnected(NetworkPeerConnection* connection)
{
    // With a separate online scene this does nothing, because ClientSceneLoaded follows and does
    // both steps there. Acting in both places would declare the client ready and ask for a player
    // twice.
    if (m_OnlineScene.empty() || m_OnlineScene == m_OfflineScene)
    {
        ClientWorld::DeclareReady(scripting::Ref<NetworkPeerConnection>(connection));
        if (m_AutoCreatePlayer)
            ClientWorld::RequestPlayer(0);
    }
}

// Losing the connection gets the same cleanup as stopping the client deliberately, including the
// ClientHalting hook.
void NetworkManager::ClientDisconnected(NetworkPeerConnection*) { HaltClient(); }

void NetworkManager::ClientSceneLoaded(NetworkPeerConnection* connection)
{
    ClientWorld::DeclareReady(scripting::Ref<NetworkPeerConnection>(connection));
    if (!m_AutoCreatePlayer)
        return;
    // A living local player, such as one kept across the scene change, means no new one is
    // requested. Slots whose object went away with the old scene do not count, so the client then
    // asks for a player in slot 0.
    for (const scripting::Ref<LocalPlayerSlot>& slot : ClientWorld::LocalPlayers())
        if (slot != nullptr && ManagerAlive(scripting::Ref<Object>(slot->gameObject)))
            return;
    ClientWorld::RequestPlayer(0);
}
} // namespace QuarnEngine::Networking

using QuarnEngine::Networking::kNetworkingAssembly;
using QuarnEngine::Networking::kNetworkingNamespace;

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::StartPositionChoice, kNetworkingAssembly, kNetworkingNamespace, "StartPositionChoice")
{
    using QuarnEngine::Networking::StartPositionChoice;
    c.Item("RandomChoice", StartPositionChoice::RandomChoice).Item("RoundRobinChoice", StartPositionChoice::RoundRobinChoice);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkManager, kNetworkingAssembly, kNetworkingNamespace, "NetworkManager")
{
    using QuarnEngine::Networking::NetworkManager;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkManager");
    c.Field("m_NetworkPort", &NetworkManager::m_NetworkPort).Field("m_NetworkAddress", &NetworkManager::m_NetworkAddress);
    c.Field("m_DontDestroyOnLoad", &NetworkManager::m_DontDestroyOnLoad).Field("m_RunInBackground", &NetworkManager::m_RunInBackground);
    // Some registered names differ from the members they bind: \"m_SendPeerInfo\" is
    // m_SendPeerList, and \"m_PlayerSpawnMethod\" in this list is m_StartPositionChoice. Renaming
    // a member is harmless to whoever looks a field up by name; changing the string is not.
    c.Field("m_SendPeerInfo", &NetworkManager::m_SendPeerList).Field("m_MaxDelay", &NetworkManager::m_MaxDelay);
    c.Field("m_LogLevel", &NetworkManager::m_LogLevel).Field("m_PlayerPrefab", &NetworkManager::m_PlayerPrefab);
    c.Field("m_AutoCreatePlayer", &NetworkManager::m_AutoCreatePlayer).Field("m_PlayerSpawnMethod", &NetworkManager::m_StartPositionChoice);
    c.Field("m_OfflineScene", &NetworkManager::m_OfflineScene).Field("m_OnlineScene", &NetworkManager::m_OnlineScene);
    c.Field("m_CustomConfig", &NetworkManager::m_CustomConfig).Field("m_MaxConnections", &NetworkManager::m_MaxConnections);
    c.Field("m_UseSimulator", &NetworkManager::m_UseSimulator).Field("m_SimulatedLatency", &NetworkManager::m_SimulatedLatency);
    c.Field("m_PacketLossPercentage", &NetworkManager::m_PacketLossPercentage).Field("m_MatchHost", &NetworkManager::m_MatchHost);
    c.Field("m_MatchPort", &NetworkManager::m_MatchPort);
    c.Method<&NetworkManager::StartMatchmaking>("StartMatchmaking").Method<&NetworkManager::StopMatchmaking>("StopMatchmaking");
    c.Method<&NetworkManager::SetMatchmakingHost>("SetMatchmakingHost").Method<&NetworkManager::MatchCreated>("MatchCreated");
    c.Method<&NetworkManager::MatchJoined>("MatchJoined").Method<&NetworkManager::MatchListReceived>("MatchListReceived");
    c.Method<&NetworkManager::Awake>("Awake").Method<&NetworkManager::OnValidate>("OnValidate").Method<&NetworkManager::OnDestroy>("OnDestroy");
    c.Method<&NetworkManager::PollSceneLoad>("PollSceneLoad").Method<&NetworkManager::IsClientLinked>("IsClientLinked");
}
