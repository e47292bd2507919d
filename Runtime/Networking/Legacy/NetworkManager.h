#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Platform/PeerKit/SystemAddress.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/GUID.h"
#include "Runtime/Networking/Legacy/NetworkViewID.h"
#include "Runtime/Networking/Legacy/NetworkViewIDAllocator.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Thread.h"

namespace PeerKit
{
class NatPunchthroughClient;
class Peer;
struct Packet;
struct RemoteCallParameters;
}
class Component;
class ConnectionTester;
class GameObject;
struct NetworkMessageInfo;
struct Quaternionf;
struct Vector3f;
class NetworkView;
class PingTime;
struct MessageDefinition;

// One connected player (on a server), or the server (on a client).
struct NetworkPlayerRecord
{
    int32_t m_PlayerIndex = -1;
    int32_t m_ScopeSlot = 0;
    PeerKit::SystemAddress m_Address;
    uint32_t m_ReceiveGroups = 0xFFFFFFFFu;
    uint32_t m_SendGroups = 0xFFFFFFFFu;
    // Set while the player is being removed; senders skip it.
    bool m_Disconnected = false;
    // Reached through the proxy.
    bool m_Relayed = false;
    std::string m_GUIDText;
};

// One call of the remote-call buffer a server replays to players who join later.
struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int32_t player = 0;
    int32_t group = 0;
    PeerKit::BitStream parameters;
};

// The legacy multiplayer layer's global manager (slot 13): one peer that is a server or a client, the
// player list, the remote-call buffer, the view-ID allocator and the NAT, proxy and connection-test
// settings. Once per frame it drains the peer through its message switch and sends the network
// views' state at the send rate. Everything here runs on the main thread; only the ping runs on a
// thread of its own.
class NetworkManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)

    enum PeerType
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2,
    };

    static constexpr uint16_t kDefaultFacilitatorPort = 50005;
    static constexpr uint16_t kDefaultProxyPort = 10746;
    static constexpr uint16_t kDefaultConnectionTesterPort = 10737;

    explicit NetworkManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~NetworkManager() override;

    static void InitializeClass();
    static void CleanupClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void AwakeFromLoad();
    void StopNetworkingOnQuit() override { NetworkOnApplicationQuit(); }
    void UpdateNetworking() override { NetworkUpdate(); }

    // Starting and ending.
    int InitializeServer(int connections, int listenPort, bool useNat);
    int Connect(const std::string& host, int remotePort, int localPort, const std::string& password);
    void Disconnect(int blockMilliseconds, bool resetSecurity = true);
    void CloseConnection(int playerIndex, bool sendNotification);
    void InitializeSecurity();
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    void SetUseNat(bool useNat);
    bool GetUseNat() const { return m_UseNat; }

    void NetworkUpdate();
    void NetworkOnApplicationQuit();

    // One received packet, as the update hands it on: to the master-server client when it comes from
    // the master server, else to the message switch.
    void HandlePacket(PeerKit::Packet& packet);
    // The message switch (the sender is the current packet's address).
    void ProcessPacket(uint8_t messageID);
    void MsgNewConnection(const PeerKit::SystemAddress& relayedAddress);
    void MsgClientInit();
    void MsgStateUpdate(const PeerKit::SystemAddress& sender);
    void MsgClientDidDisconnect(const PeerKit::SystemAddress& address);
    void ClientConnectionDisconnected(int reason);

    // Remote calls.
    void PerformRPC(const std::string& name, int mode, PeerKit::BitStream& parameters, const NetworkViewID& viewID, uint32_t group);
    void BroadcastRPC(const std::string& name, const PeerKit::BitStream& parameters, int priority, const PeerKit::SystemAddress& excluded,
                      const uint64_t* timestamp, uint32_t group);
    void PerformRPCSpecificTarget(const std::string& name, const NetworkPlayerRecord& player, const PeerKit::BitStream& parameters,
                                  uint32_t group);
    void RelayRPC(const std::string& name, int mode, const NetworkViewID& viewID, uint32_t group, uint64_t remoteTimestamp,
                  const PeerKit::SystemAddress& sender, const PeerKit::BitStream& parameters);
    void RelayRPCToPlayer(const std::string& name, const PeerKit::BitStream& parameters, int playerIndex);
    void AddRPC(const std::string& name, int playerIndex, const NetworkViewID& viewID, uint32_t group, const PeerKit::BitStream& parameters);
    void SendRPCBuffer(const NetworkPlayerRecord& player);
    void RemoveRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<std::unique_ptr<BufferedRPC>>& GetRPCBuffer() const { return m_RPCBuffer; }
    void RegisterRPC(const char* name, void (*procedure)(PeerKit::RemoteCallParameters*));

    // Queries.
    int GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPlayerID() const { return m_PlayerID; }
    bool IsConnecting() const { return m_Connecting; }
    std::vector<int> GetConnections() const;
    int GetConnectionCount() const { return static_cast<int>(m_Players.size()); }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    int GetLevelPrefix() const { return m_CurrentLevelPrefix; }
    void SetLevelPrefix(int prefix) { m_CurrentLevelPrefix = prefix; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int minimum);
    int GetMaxConnections() const { return m_MaxConnections; }
    void SetMaxConnections(int connections);
    bool IsPasswordProtected() const;
    // Seconds of the peer layer's clock.
    double GetTime() const;
    uint64_t GetTimeMilliseconds() const;
    int GetLastPing(int playerIndex) const;
    int GetAveragePing(int playerIndex) const;
    std::string GetIPAddress(int playerIndex) const;
    int GetPort(int playerIndex) const;
    std::string GetGUID(int playerIndex) const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    int GetLocalPort() const;
    std::string GetLocalGUID() const;
    int GetConnectionTestResult() const { return m_ConnectionTestResult; }

    // What the other parts of the layer use.
    int FindPlayerIndex(const PeerKit::SystemAddress& address) const;
    NetworkPlayerRecord* FindPlayerRecord(const PeerKit::SystemAddress& address);
    NetworkPlayerRecord* FindPlayerRecord(int playerIndex);
    PeerKit::SystemAddress GetPlayerAddress(int playerIndex) const;
    const std::vector<NetworkPlayerRecord>& GetPlayers() const { return m_Players; }
    bool MaySendToPlayer(const PeerKit::SystemAddress& address, uint32_t group);
    bool MayReceiveFrom(const PeerKit::SystemAddress& address, uint32_t group) const;
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    PeerKit::SystemAddress GetInternalAddress() const;
    PeerKit::Peer& GetPeer() { return *m_Peer; }
    const PeerKit::Packet* GetCurrentPacket() const { return m_CurrentPacket; }
    PeerKit::BitStream& GetStream() { return m_Stream; }
    NetworkView* FindNetworkView(const NetworkViewID& viewID);

    // The view lists: views that send state, views that do not, and every loaded view.
    enum ViewList
    {
        kSyncedViews,
        kNonSyncedViews,
        kAllViews,
    };
    void AddView(NetworkView& view, ViewList list);
    // From one list, or from all three.
    void RemoveView(NetworkView& view, ViewList list);
    void RemoveView(NetworkView& view);
    const std::vector<NetworkView*>& GetViews(ViewList list) const { return m_Views[list]; }

    // View IDs and network instantiation.
    NetworkViewID AllocateViewID();
    bool IsViewIDMine(const NetworkViewID& viewID) const;
    int GetViewIDOwner(const NetworkViewID& viewID) const;
    // The new object, or null (with the error logged).
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    Object* NetworkInstantiateImpl(PeerKit::BitStream& parameters, const PeerKit::SystemAddress& sender, uint64_t timeMilliseconds);
    void DestroyObject(const NetworkViewID& viewID);
    void DestroyPlayerObjects(int playerIndex);
    // How a cloned script component hears OnNetworkInstantiate: the script bridge installs it.
    using InstantiateNotifier = void (*)(Component& script, const NetworkMessageInfo& info);
    static void SetInstantiateNotifier(InstantiateNotifier notifier);
    static InstantiateNotifier GetInstantiateNotifier();
    const std::vector<uint8_t>& GetUsedPlayerSlots() const { return m_UsedPlayerSlots; }

    // Service endpoints (an unset address has IPv4 part 0).
    const PeerKit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetFacilitatorAddress(const PeerKit::SystemAddress& address) { m_FacilitatorAddress = address; }
    const PeerKit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyAddress(const PeerKit::SystemAddress& address) { m_ProxyAddress = address; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    const PeerKit::SystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    void SetConnectionTesterAddress(const PeerKit::SystemAddress& address) { m_ConnectionTesterAddress = address; }
    void SetConnectionTester(std::unique_ptr<ConnectionTester> tester);
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    const PeerKit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    // What a master-server redirect changes (the master-server client calls these).
    void RedirectFacilitator(const PeerKit::SystemAddress& facilitator);
    void SetPreviousMasterServerAddress(const PeerKit::SystemAddress& address) { m_PreviousMasterServerAddress = address; }

    // Ping requests, measured one at a time on the ping thread.
    void QueuePing(PingTime* ping);

    // The asset GUID to prefab table of network instantiation.
    std::map<GUID, PPtr<GameObject>>& GetAssetToPrefab() { return m_AssetToPrefab; }
    const std::map<int32_t, GUID>& GetPrefabToAsset() const { return m_PrefabToAsset; }

    // Log gates on the debug level: errors at 0 and up, information at 1, everything at 2.
    void NetworkError(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetworkInfo(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetworkLog(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // The script events, to every active game object.
    static void SendNetworkMessage(const MessageDefinition& message, int value);
    static void SendNetworkMessage(const MessageDefinition& message);

private:
    void ProcessConnectionAccepted();
    void ProcessDisconnection(uint8_t messageID);
    void ProcessProxyMessage();
    void ProcessProxyServerInit();
    void ProcessRemoveRPCs();
    bool SendToPlayerThroughProxy(const std::string& name, const PeerKit::BitStream& parameters, const PeerKit::SystemAddress& player,
                                  const uint64_t* timestamp);
    bool SendRPCTo(const std::string& name, const PeerKit::BitStream& parameters, const PeerKit::SystemAddress& target,
                   const uint64_t* timestamp, uint8_t relayPrefix = 0, const PeerKit::SystemAddress* relayAddress = nullptr);
    int TakeScopeSlot();
    void ReleaseScopeSlot(int slot);
    void StartQueuedPing();
    void SendViewStates();
    bool ConnectToService(const PeerKit::SystemAddress& address, const std::string& password);
    static void RPCRequestViewIDBatch(PeerKit::RemoteCallParameters* call);
    static void RPCReceiveViewIDBatch(PeerKit::RemoteCallParameters* call);
    static void RPCNetworkInstantiate(PeerKit::RemoteCallParameters* call);
    static void RPCNetworkDestroy(PeerKit::RemoteCallParameters* call);

    std::unique_ptr<PeerKit::Peer> m_Peer;
    std::unique_ptr<PeerKit::NatPunchthroughClient> m_NatPunchthrough;
    int32_t m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    std::map<GUID, PPtr<GameObject>> m_AssetToPrefab;
    std::map<int32_t, GUID> m_PrefabToAsset;
    int32_t m_PeerType = kDisconnected;
    bool m_MessageQueueRunning = true;
    bool m_Connecting = false;
    double m_LastSendTime = -1.0;
    int32_t m_PlayerID = -1;
    int32_t m_HighestPlayerID = 0;
    int32_t m_MinimumAllocatableViewIDs = 100;
    int32_t m_CurrentLevelPrefix = 0;
    PeerKit::Packet* m_CurrentPacket = nullptr;
    PeerKit::BitStream m_Stream;
    PeerKit::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::vector<std::unique_ptr<BufferedRPC>> m_RPCBuffer;
    std::vector<NetworkPlayerRecord> m_Players;
    NetworkViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendEnabledGroups = 0;
    bool m_UseNat = false;
    PeerKit::SystemAddress m_FacilitatorAddress;
    PeerKit::SystemAddress m_PreviousMasterServerAddress;
    PeerKit::SystemAddress m_PreviousFacilitatorAddress;
    std::vector<uint8_t> m_UsedPlayerSlots;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int32_t m_ConnectionTestResult = -1;
    PeerKit::SystemAddress m_ConnectionTesterAddress;
    int32_t m_MaxConnections = 0;
    std::deque<PingTime*> m_PingQueue;
    Thread m_PingThread;
    PeerKit::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    std::vector<NetworkView*> m_Views[3];
};

NetworkManager* GetNetworkManagerPtr();
// Seconds of the clock the legacy layer schedules by (state sends, host updates, test time-outs).
double LegacyNetworkRealTime();
