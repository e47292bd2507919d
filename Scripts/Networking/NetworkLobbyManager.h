#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Networking/NetworkBehaviour.h"
#include "Scripts/Networking/NetworkManager.h"

namespace QuarnEngine
{
class GameObject;
}

namespace QuarnEngine::Networking
{
class NetworkLobbyPlayer;
class NetworkMessage;

// A connection whose lobby player waits for the server's own scene load to finish.
struct PendingLobbyPlayer
{
    scripting::Ref<NetworkPeerConnection> connection;
    scripting::Ref<GameObject> lobbyPlayer;
};

// A network manager with a lobby in front of the game: while the lobby scene is loaded each player
// gets a lobby player in one of a fixed number of slots; when every player is ready the server
// changes to the play scene and swaps each lobby player for a game player once its client has
// loaded the scene. Back in the lobby the lobby players are swapped in again.
class NetworkLobbyManager : public NetworkManager
{
public:
    static constexpr uint8_t kNoFreeSlot = 255;

    bool get_showLobbyControls() const { return m_ShowLobbyControls; }
    void set_showLobbyControls(bool value) { m_ShowLobbyControls = value; }
    int32_t get_playerLimit() const { return m_PlayerLimit; }
    void set_playerLimit(int32_t value) { m_PlayerLimit = value; }
    int32_t get_perConnectionLimit() const { return m_PerConnectionLimit; }
    void set_perConnectionLimit(int32_t value) { m_PerConnectionLimit = value; }
    const scripting::Ref<NetworkLobbyPlayer>& get_lobbyPlayerTemplate() const { return m_LobbyPlayerTemplate; }
    void set_lobbyPlayerTemplate(const scripting::Ref<NetworkLobbyPlayer>& value) { m_LobbyPlayerTemplate = value; }
    const scripting::Ref<GameObject>& get_gamePlayerTemplate() const { return m_GamePlayerTemplate; }
    void set_gamePlayerTemplate(const scripting::Ref<GameObject>& value) { m_GamePlayerTemplate = value; }
    const std::string& get_lobbyScene() const { return m_LobbyScene; }
    // Also the offline scene.
    void set_lobbyScene(const std::string& value);
    const std::string& get_playScene() const { return m_PlayScene; }
    void set_playScene(const std::string& value) { m_PlayScene = value; }
    const std::vector<PendingLobbyPlayer>& PendingPlayers() const { return m_PendingPlayers; }
    std::vector<scripting::Ref<NetworkLobbyPlayer>>& LobbySlots() { return m_LobbySlots; }
    // An empty slot array becomes one of player-limit length.
    void EnsureLobbySlots();

    void OnValidate();
    void OnGUI();

    uint8_t FindFreeSlot();
    static bool AllPlayersReady(NetworkPeerConnection* connection);
    void CheckReadyToBegin();
    void SceneLoadedForPlayer(NetworkPeerConnection* connection, const scripting::Ref<GameObject>& lobbyPlayer);
    void ServerReturnToLobby();
    bool SendReturnToLobby();
    void TryToAddPlayer();
    void EnterLobbyOnClient();
    void LeaveLobbyOnClient();

    // The manager's callbacks.
    void ChangeServerScene(const std::string& sceneName) override;
    void ServerConnected(NetworkPeerConnection* connection) override;
    void ServerDisconnected(NetworkPeerConnection* connection) override;
    void ServerAddPlayer(NetworkPeerConnection* connection, int16_t slotId) override;
    void ServerRemovePlayer(NetworkPeerConnection* connection, const scripting::Ref<LocalPlayerSlot>& slot) override;
    void ServerSceneLoaded(const std::string& sceneName) override;
    void ClientConnected(NetworkPeerConnection* connection) override;
    void ClientDisconnected(NetworkPeerConnection* connection) override;
    void ClientSceneLoaded(NetworkPeerConnection* connection) override;
    void HostLaunching() override { LobbyHostStarted(); }
    void ServerLaunching() override;
    void ClientLaunching(const scripting::Ref<NetworkClientLink>& client) override;
    void ClientHalting() override;
    void HostHalting() override { LobbyHostStopped(); }

    // Hooks for derived lobbies, in their slot order.
    virtual void LobbyHostStarted() {}
    virtual void LobbyHostStopped() {}
    virtual void LobbyServerStarted() {}
    virtual void LobbyConnectionAccepted(NetworkPeerConnection*) {}
    virtual void LobbyConnectionLost(NetworkPeerConnection*) {}
    virtual void LobbyServerSceneChanged(const std::string&) {}
    virtual scripting::Ref<GameObject> CreateLobbyPlayerObject(NetworkPeerConnection*, int16_t) { return nullptr; }
    virtual scripting::Ref<GameObject> CreateGamePlayerObject(NetworkPeerConnection*, int16_t) { return nullptr; }
    virtual void LobbyPlayerRemoved(NetworkPeerConnection*, int16_t) {}
    virtual bool ApproveGamePlayer(const scripting::Ref<GameObject>&, const scripting::Ref<GameObject>&) { return true; }
    virtual void LobbyEntered() {}
    virtual void LobbyLeft() {}
    virtual void LobbyServerReached(NetworkPeerConnection*) {}
    virtual void LobbyServerLeft(NetworkPeerConnection*) {}
    virtual void LobbyClientStarted(const scripting::Ref<NetworkClientLink>&) {}
    virtual void LobbyClientStopped() {}
    virtual void LobbyClientSceneChanged(NetworkPeerConnection*) {}
    virtual void LobbyPlayerRefusedByServer() {}

    bool m_ShowLobbyControls = true;
    int32_t m_PlayerLimit = 4;
    int32_t m_PerConnectionLimit = 1;
    scripting::Ref<NetworkLobbyPlayer> m_LobbyPlayerTemplate;
    scripting::Ref<GameObject> m_GamePlayerTemplate;
    std::string m_LobbyScene;
    std::string m_PlayScene;

private:
    bool InLobbyScene() const;
    void RefusePlayer(NetworkPeerConnection* connection, const std::string& why);
    static void HandleReady(NetworkLobbyManager& lobby, const scripting::Ref<NetworkMessage>& message);
    static void HandleSceneLoaded(NetworkLobbyManager& lobby, const scripting::Ref<NetworkMessage>& message);
    static void HandleSlotUpdate(NetworkLobbyManager& lobby, const scripting::Ref<NetworkMessage>& message);

    std::vector<PendingLobbyPlayer> m_PendingPlayers;
    std::vector<scripting::Ref<NetworkLobbyPlayer>> m_LobbySlots;
};

// The networked behaviour on each lobby player object: its slot and ready flag, kept in step on the
// clients, the ready and scene-loaded messages, and a small panel.
class NetworkLobbyPlayer : public NetworkBehaviour
{
public:
    uint8_t get_slot() const { return m_Slot; }
    void set_slot(uint8_t value) { m_Slot = value; }
    bool get_readyToBegin() const { return m_Ready; }
    void set_readyToBegin(bool value) { m_Ready = value; }

    // A byte 1, the slot, the ready flag: always all three.
    bool WriteState(const scripting::Ref<NetworkDataWriter>& writer, bool initial) override;
    void ReadState(const scripting::Ref<NetworkDataReader>& reader, bool initial) override;
    void HandleClientStart() override;

    virtual void EnteredLobby() {}
    virtual void LeftLobby() {}
    virtual void ReadyChanged(bool) {}

    void Start();
    void OnLevelWasLoaded(int32_t level);
    void OnGUI();
    void SendLobbyReadyState();
    void SendLobbySceneLoaded();
    void WithdrawFromLobby();
    // Where the slot's panel column starts.
    static Rect PanelOrigin(uint8_t slot);

    bool m_ShowLobbyControls = true;
    uint8_t m_Slot = 0;
    bool m_Ready = false;
};
} // namespace QuarnEngine::Networking
