#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/NetworkTransportConfig.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class AsyncOperation;
class GameObject;
class Transform;
} // namespace QuarnEngine

namespace QuarnEngine::Networking
{
class AddPlayerPayload;
class ErrorCodePayload;
class LocalPlayerSlot;
class MatchConnectInfo;
class MatchCreateResponse;
class MatchJoinResponse;
class MatchListResponse;
class MatchListing;
class MatchmakerClient;
class NetworkClientLink;
class NetworkPeerConnection;
class RemovePlayerPayload;

enum class StartPositionChoice : int32_t
{
    RandomChoice = 0,
    RoundRobinChoice = 1,
};

// Runs a whole multiplayer game from a few settings: starts a server, a client or a host (server and
// its own loopback client), installs the default handlers, moves everyone to the online scene and back
// to the offline scene, and makes a player object at a start position for each player request. Games
// derive from it and override its callbacks. One manager is the singleton at a time.
class NetworkManager : public ScriptBehaviour
{
public:
    static constexpr const char* kDefaultAddress = "127.0.0.1";
    // The other text that names this machine to SetMatchmakingHost.
    static constexpr const char* kLocalHostName = "localhost";
    static constexpr const char* kDefaultMatchName = "default";

    NetworkManager();
    ~NetworkManager() override;

    // Class-wide state.
    static const std::string& CurrentSceneName();
    static const scripting::Ref<NetworkManager>& Singleton();
    static const std::vector<scripting::Ref<Transform>>& StartPositions();
    static void AddStartPosition(const scripting::Ref<Transform>& position);
    static void RemoveStartPosition(const scripting::Ref<Transform>& position);
    static void ClearStartPositions();
    // Player slots in use over every connection of the server hub.
    static int32_t PlayerCount();
    // Once a frame from the library's static update.
    static void PollSceneLoad();
    // Whether the manager still exists: handlers that outlive a destroyed manager do nothing.
    static bool IsLive(const NetworkManager* manager);
    // Back to the start (a program that leaves the game, and tests).
    static void ResetClassState();

    // Destroyed positions are dropped first; none without positions.
    scripting::Ref<Transform> PickStartPosition();

    bool LaunchServer();
    bool LaunchServer(const scripting::Ref<ConnectionConfig>& config, int32_t maxConnections);
    bool LaunchServer(const scripting::Ref<MatchConnectInfo>& info);
    scripting::Ref<NetworkClientLink> LaunchClient();
    scripting::Ref<NetworkClientLink> LaunchClient(const scripting::Ref<MatchConnectInfo>& info);
    scripting::Ref<NetworkClientLink> LaunchClient(const scripting::Ref<MatchConnectInfo>& info, const scripting::Ref<ConnectionConfig>& config);
    virtual scripting::Ref<NetworkClientLink> LaunchHost(const scripting::Ref<ConnectionConfig>& config, int32_t maxConnections);
    virtual scripting::Ref<NetworkClientLink> LaunchHost(const scripting::Ref<MatchConnectInfo>& info);
    virtual scripting::Ref<NetworkClientLink> LaunchHost();
    void HaltHost();
    void HaltServer();
    void HaltClient();
    virtual void ChangeServerScene(const std::string& sceneName);
    void ChangeClientScene(const std::string& sceneName, bool forceReload);
    void CompleteSceneLoad();
    bool IsClientLinked() const;

    // The callbacks, in their slot order.
    virtual void ServerConnected(NetworkPeerConnection* connection) {}
    virtual void ServerDisconnected(NetworkPeerConnection* connection);
    virtual void ServerClientReady(NetworkPeerConnection* connection);
    virtual void ServerAddPlayer(NetworkPeerConnection* connection, int16_t slotId);
    virtual void ServerRemovePlayer(NetworkPeerConnection* connection, const scripting::Ref<LocalPlayerSlot>& slot);
    virtual void ServerError(NetworkPeerConnection*, int32_t) {}
    virtual void ServerSceneLoaded(const std::string&) {}
    virtual void ClientConnected(NetworkPeerConnection* connection);
    virtual void ClientDisconnected(NetworkPeerConnection* connection);
    virtual void ClientError(NetworkPeerConnection*, int32_t) {}
    virtual void ClientNotReady(NetworkPeerConnection*) {}
    virtual void ClientSceneLoaded(NetworkPeerConnection* connection);
    virtual void HostLaunching() {}
    virtual void ServerLaunching() {}
    virtual void ClientLaunching(const scripting::Ref<NetworkClientLink>&) {}
    virtual void ServerHalting() {}
    virtual void ClientHalting() {}
    virtual void HostHalting() {}
    // Stores the token and starts a host through the relay on success.
    virtual void MatchCreated(scripting::Ref<MatchCreateResponse> response);
    virtual void MatchListReceived(scripting::Ref<MatchListResponse> response);
    // Stores the token and starts a client through the relay on success.
    void MatchJoined(scripting::Ref<MatchJoinResponse> response);

    // Matchmaking: the component is made on this object when asked for; a host that names this
    // machine is replaced by its host name.
    void StartMatchmaking();
    void StopMatchmaking();
    void SetMatchmakingHost(const std::string& host, int32_t port, bool secure);
    const scripting::Ref<MatchmakerClient>& Matchmaker() const { return m_Matchmaker; }
    const scripting::Ref<MatchConnectInfo>& MatchInfo() const { return m_MatchInfo; }
    using ListingList = scripting::List<scripting::Ref<MatchListing>>;
    const scripting::Ref<ListingList>& ListedMatches() const { return m_ListedMatches; }

    // Engine messages.
    void Awake() { SetupSingleton(); }
    void OnValidate() { ValidateSettings(); }
    void OnDestroy();
    void SetupSingleton();
    void ValidateSettings();

    const scripting::Ref<ConnectionConfig>& get_connectionConfig();
    void set_logLevel(int32_t level);
    const scripting::Ref<NetworkClientLink>& Client() const { return m_Client; }
    bool NetworkActive() const { return m_NetworkActive; }

    // Stored settings.
    int32_t m_NetworkPort = 7777;
    std::string m_NetworkAddress = kDefaultAddress;
    bool m_DontDestroyOnLoad = true;
    bool m_RunInBackground = true;
    bool m_SendPeerList = false;
    float m_MaxDelay = 0.01f;
    int32_t m_LogLevel = 2;
    scripting::Ref<GameObject> m_PlayerPrefab;
    bool m_AutoCreatePlayer = true;
    StartPositionChoice m_StartPositionChoice = StartPositionChoice::RandomChoice;
    std::string m_OfflineScene;
    std::string m_OnlineScene;
    std::vector<scripting::Ref<GameObject>> m_SpawnPrefabs;
    bool m_CustomConfig = false;
    int32_t m_MaxConnections = 4;
    scripting::Ref<ConnectionConfig> m_ConnectionConfig;
    std::vector<QosType> m_Channels;
    bool m_UseSimulator = false;
    int32_t m_SimulatedLatency = 1;
    float m_PacketLossPercentage = 0.0f;
    // The matchmaking host setting, empty unless set: nothing is sent off the machine by default.
    std::string m_MatchHost;
    int32_t m_MatchPort = 443;
    scripting::Ref<scripting::Array<uint8_t>> m_EndPoint;
    std::string m_MatchName = kDefaultMatchName;
    int32_t m_MatchSize = 4;

private:
    bool StartServer(const scripting::Ref<MatchConnectInfo>& info, const scripting::Ref<ConnectionConfig>& config, int32_t maxConnections);
    void CopyChannelsInto(const scripting::Ref<ConnectionConfig>& config);
    void InstallServerHandlers();
    void InstallClientHandlers();
    void ConnectLoopbackClient();

    bool m_NetworkActive = false;
    scripting::Ref<NetworkClientLink> m_Client;
    scripting::Ref<MatchConnectInfo> m_MatchInfo;
    scripting::Ref<MatchmakerClient> m_Matchmaker;
    scripting::Ref<ListingList> m_ListedMatches;
};
} // namespace QuarnEngine::Networking
