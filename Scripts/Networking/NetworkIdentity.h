#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Networking/NetworkIds.h"

namespace QuarnEngine::Networking
{
class NetworkBehaviour;
class NetworkDataReader;
class NetworkDataWriter;
class NetworkPeerConnection;

// The component that makes a game object a networked object: its ids, on which side it lives and
// who has authority over it, the connections it talks through and the connections observing it. It
// drives its behaviours' notifications, routes received invocations to them and, on the server,
// sends their dirty state once a frame.
class NetworkIdentity : public ScriptBehaviour
{
public:
    NetworkIdentity();
    ~NetworkIdentity() override;

    bool IsClient() const { return m_IsClient; }
    // The raw flag while the server hub is active.
    bool IsServer() const;
    bool IsServerFlag() const { return m_IsServer; }
    bool HasAuthority() const { return m_HasAuthority; }
    bool IsLocalPlayer() const { return m_IsLocalPlayer; }
    NetworkObjectId ObjectId() const { return m_ObjectId; }
    SceneObjectId SceneId() const { return SceneObjectId(m_SceneId); }
    // The stored asset id text is read on first use.
    NetworkAssetId AssetId();
    int16_t PlayerSlotId() const { return m_PlayerSlotId; }
    const scripting::Ref<NetworkPeerConnection>& ConnectionToServer() const { return m_ConnectionToServer; }
    const scripting::Ref<NetworkPeerConnection>& ConnectionToClient() const { return m_ConnectionToClient; }
    bool ServerOnly() const { return m_ServerOnly; }
    void SetServerOnly(bool value) { m_ServerOnly = value; }
    bool LocalPlayerAuthority() const { return m_LocalPlayerAuthority; }
    void SetLocalPlayerAuthority(bool value) { m_LocalPlayerAuthority = value; }
    // Null before the object started on the server.
    const std::vector<scripting::Ref<NetworkPeerConnection>>* Observers() const { return m_HasObservers ? &m_Observers : nullptr; }
    const std::vector<scripting::Ref<NetworkBehaviour>>& Behaviours() const { return m_Behaviours; }

    void SetObjectId(NetworkObjectId id) { m_ObjectId = id; }
    void ForceSceneId(uint32_t id) { m_SceneId = id; }
    void SetAssetId(const NetworkAssetId& id);
    void SetConnectionToServer(const scripting::Ref<NetworkPeerConnection>& connection);
    void SetConnectionToClient(const scripting::Ref<NetworkPeerConnection>& connection);
    void SetPlayerSlotId(int16_t id) { m_PlayerSlotId = id; }
    void MarkClientServer(bool client, bool server);
    void ClearServerFlag() { m_IsServer = false; }
    void ClearLocalPlayer();

    static NetworkObjectId NextObjectId();
    // The next id NextObjectId gives, for tests that compare ids.
    static uint32_t PeekNextObjectId();
    void CacheBehaviours();
    void AssignRuntimeAssetId(const NetworkAssetId& id);

    void StartOnServer();
    void StartOnClient();
    void StartAuthority();
    void MarkLocalPlayer(int16_t slotId);
    void NotifyNetworkDestroy();
    void SetLocalVisibility(bool visible);
    bool AcceptsObserver(NetworkPeerConnection* connection);
    void WriteAllState(const scripting::Ref<NetworkDataWriter>& writer);
    void ReadState(const scripting::Ref<NetworkDataReader>& reader, bool initial);

    void HandleCommand(int32_t hash, const scripting::Ref<NetworkDataReader>& reader);
    void HandleRemoteCall(int32_t hash, const scripting::Ref<NetworkDataReader>& reader);
    void HandleEvent(int32_t hash, const scripting::Ref<NetworkDataReader>& reader);
    void HandleListUpdate(int32_t hash, const scripting::Ref<NetworkDataReader>& reader);

    void FlushDirtyState();

    void AddObserver(const scripting::Ref<NetworkPeerConnection>& connection);
    void RemoveObserver(const scripting::Ref<NetworkPeerConnection>& connection);
    // Without telling the connection: the connection itself calls it.
    void RemoveObserverEntry(NetworkPeerConnection* connection);
    void ClearObservers();
    void RebuildObservers(bool initialize);

    // The library's per-frame entry: the server hub's poll, every client link's update, then the
    // network manager's scene-load check.
    static void QNetStaticUpdate();

    // The engine's destroy message.
    void OnDestroy();

    // Stored fields: the scene id, the asset id as 32 hex digits, and the two switches.
    uint32_t m_SceneId = 0;
    std::string m_AssetIdText;
    bool m_ServerOnly = false;
    bool m_LocalPlayerAuthority = false;

private:
    bool InvokeGuarded(const char* what, NetworkBehaviour& behaviour, void (NetworkBehaviour::*notification)());
    std::string ObjectName();

    NetworkAssetId m_AssetId;
    bool m_AssetIdRead = false;
    bool m_IsClient = false;
    bool m_IsServer = false;
    bool m_HasAuthority = false;
    NetworkObjectId m_ObjectId;
    bool m_IsLocalPlayer = false;
    scripting::Ref<NetworkPeerConnection> m_ConnectionToServer;
    scripting::Ref<NetworkPeerConnection> m_ConnectionToClient;
    int16_t m_PlayerSlotId = -1;
    std::vector<scripting::Ref<NetworkBehaviour>> m_Behaviours;
    bool m_BehavioursCached = false;
    std::set<int32_t> m_ObserverIds;
    std::vector<scripting::Ref<NetworkPeerConnection>> m_Observers;
    bool m_HasObservers = false;
};
} // namespace QuarnEngine::Networking
