#include "Scripts/Networking/NetworkLobbyManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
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
struct LobbyClassState
{
    scripting::Ref<NumberPayload> ready = scripting::MakeRef<NumberPayload>();
    scripting::Ref<NumberPayload> sceneLoaded = scripting::MakeRef<NumberPayload>();
    scripting::Ref<LobbySlotPayload> slot = scripting::MakeRef<LobbySlotPayload>();
};

// Kept for the whole process.
LobbyClassState& LobbyState()
{
    static auto* state = new LobbyClassState();
    return *state;
}

bool LobbyAlive(const scripting::Ref<Object>& object) { return Object::OperatorBool(object); }

bool LobbyPlayerAlive(const scripting::Ref<NetworkLobbyPlayer>& player) { return player != nullptr && LobbyAlive(scripting::Ref<Object>(player)); }

void LobbyDebug(const std::string& text)
{
    if (NetworkLogLevel::DebugEnabled())
        NetworkLogLevel::WriteNote(text);
}

void LobbyWarning(const std::string& text)
{
    if (NetworkLogLevel::WarningsEnabled())
        NetworkLogLevel::WriteWarning(text);
}

void LobbyError(const std::string& text)
{
    if (NetworkLogLevel::ErrorsEnabled())
        NetworkLogLevel::WriteError(text);
}

std::string LobbyConnectionText(NetworkPeerConnection* connection) { return connection != nullptr ? std::to_string(connection->connectionId) : "none"; }

scripting::Ref<NetworkLobbyPlayer> LobbyPlayerOf(const scripting::Ref<GameObject>& object)
{
    if (!LobbyAlive(scripting::Ref<Object>(object)))
        return nullptr;
    return object->GetComponent<NetworkLobbyPlayer>();
}

// The manager's handlers reach it by pointer and do nothing once it is gone.
scripting::Ref<MessageHandler> LobbyHandler(NetworkLobbyManager* lobby, void (*body)(NetworkLobbyManager&, const scripting::Ref<NetworkMessage>&))
{
    return MessageHandler::FromFunction([lobby, body](scripting::Ref<NetworkMessage> message) {
        if (NetworkManager::IsLive(lobby))
            body(*lobby, message);
    });
}

// The singleton when it is a lobby manager.
NetworkLobbyManager* LobbySingleton()
{
    const scripting::Ref<NetworkManager>& singleton = NetworkManager::Singleton();
    if (singleton == nullptr || !LobbyAlive(scripting::Ref<Object>(singleton)))
        return nullptr;
    return dynamic_cast<NetworkLobbyManager*>(singleton.Get());
}
} // namespace

void NetworkLobbyManager::set_lobbyScene(const std::string& value)
{
    m_LobbyScene = value;
    m_OfflineScene = value;
}

bool NetworkLobbyManager::InLobbyScene() const { return Application::get_loadedLevelName() == m_LobbyScene; }

void NetworkLobbyManager::EnsureLobbySlots()
{
    if (m_LobbySlots.empty())
        m_LobbySlots.assign(static_cast<size_t>(std::max(m_PlayerLimit, 0)), nullptr);
}

void NetworkLobbyManager::OnValidate()
{
    ValidateSettings();
    if (m_PerConnectionLimit > m_PlayerLimit)
        m_PerConnectionLimit = m_PlayerLimit;
}

uint8_t NetworkLobbyManager::FindFreeSlot()
{
    // Slots past the array (no start made one yet) are not free: the caller stores the player at the
    // index it gets, and an index past the array would be written out of its bounds.
    const int32_t count = std::min(m_PlayerLimit, static_cast<int32_t>(m_LobbySlots.size()));
    for (int32_t i = 0; i < count && i < kNoFreeSlot; ++i)
        if (!LobbyPlayerAlive(m_LobbySlots[static_cast<size_t>(i)]))
            return static_cast<uint8_t>(i);
    return kNoFreeSlot;
}

bool NetworkLobbyManager::AllPlayersReady(NetworkPeerConnection* connection)
{
    if (connection == nullptr)
        return true;
    for (const scripting::Ref<LocalPlayerSlot>& slot : connection->PlayerSlots())
    {
        if (slot == nullptr || !slot->IsUsed())
            continue;
        const scripting::Ref<NetworkLobbyPlayer> player = LobbyPlayerOf(slot->gameObject);
        if (player != nullptr && !player->m_Ready)
            return false;
    }
    return true;
}

void NetworkLobbyManager::CheckReadyToBegin()
{
    if (!InLobbyScene())
        return;
    for (const scripting::Ref<NetworkPeerConnection>& connection : NetworkServerHub::RemoteConnections())
        if (!AllPlayersReady(connection.Get()))
            return;
    for (const scripting::Ref<NetworkPeerConnection>& connection : NetworkServerHub::LoopbackConnections())
        if (!AllPlayersReady(connection.Get()))
            return;
    m_PendingPlayers.clear();
    ChangeServerScene(m_PlayScene);
}

void NetworkLobbyManager::SceneLoadedForPlayer(NetworkPeerConnection* connection, const scripting::Ref<GameObject>& lobbyPlayer)
{
    if (LobbyPlayerOf(lobbyPlayer) == nullptr)
        return;
    const std::string loaded = Application::get_loadedLevelName();
    LobbyDebug("NetworkLobby: scene " + loaded + " loaded for connection " + LobbyConnectionText(connection));
    if (loaded == m_LobbyScene)
    {
        m_PendingPlayers.push_back(PendingLobbyPlayer{scripting::Ref<NetworkPeerConnection>(connection), lobbyPlayer});
        return;
    }
    const scripting::Ref<NetworkIdentity> identity = lobbyPlayer->GetComponent<NetworkIdentity>();
    const int16_t slotId = identity != nullptr ? identity->PlayerSlotId() : static_cast<int16_t>(-1);
    scripting::Ref<GameObject> gamePlayer = CreateGamePlayerObject(connection, slotId);
    if (gamePlayer == nullptr)
    {
        // Without a template the copy would raise out of the pending players' loop and the players after
        // this one would never get their game players: this one is told and the rest go on.
        if (!LobbyAlive(scripting::Ref<Object>(m_GamePlayerTemplate)))
        {
            LobbyError("NetworkLobby: no game player template to replace the lobby player with");
            return;
        }
        const scripting::Ref<Transform> start = PickStartPosition();
        const Vector3 position = start != nullptr ? start->get_position() : Vector3();
        const Quaternion rotation = start != nullptr ? start->get_rotation() : Quaternion::get_identity();
        const scripting::Ref<Object> made = Object::Instantiate(scripting::Ref<Object>(m_GamePlayerTemplate), position, rotation);
        gamePlayer = scripting::Ref<GameObject>(dynamic_cast<GameObject*>(made.Get()));
    }
    if (!ApproveGamePlayer(lobbyPlayer, gamePlayer))
        return;
    NetworkServerHub::SwapPlayer(scripting::Ref<NetworkPeerConnection>(connection), gamePlayer, slotId);
}

void NetworkLobbyManager::ServerReturnToLobby()
{
    if (!NetworkServerHub::Active())
    {
        NetworkLogLevel::WriteNote("NetworkLobby: ServerReturnToLobby without a running server");
        return;
    }
    ChangeServerScene(m_LobbyScene);
}

bool NetworkLobbyManager::SendReturnToLobby()
{
    if (Client() == nullptr || !Client()->IsConnected())
        return false;
    Client()->Send(NetworkMessageKind::LobbyBackToRoom, scripting::MakeRef<BlankPayload>());
    return true;
}

void NetworkLobbyManager::TryToAddPlayer()
{
    if (!NetworkClientLink::Active())
    {
        LobbyDebug("NetworkLobby: no client to add a player on");
        return;
    }
    const std::vector<scripting::Ref<NetworkClientLink>>& links = NetworkClientLink::AllLinks();
    if (links.empty() || links[0] == nullptr || links[0]->Connection() == nullptr)
    {
        LobbyDebug("NetworkLobby: the client has no connection to add a player on");
        return;
    }
    const scripting::Ref<NetworkClientLink> link = links[0];
    const std::vector<scripting::Ref<LocalPlayerSlot>>& slots = link->Connection()->PlayerSlots();
    int16_t slotId = -1;
    if (static_cast<int32_t>(slots.size()) < m_PlayerLimit)
        slotId = static_cast<int16_t>(slots.size());
    else
        for (int32_t i = 0; i < m_PlayerLimit && i < static_cast<int32_t>(slots.size()); ++i)
            if (slots[static_cast<size_t>(i)] == nullptr || slots[static_cast<size_t>(i)]->slotId == -1)
            {
                slotId = static_cast<int16_t>(i);
                break;
            }
    LobbyDebug("NetworkLobby: adding player slot " + std::to_string(slotId) + (ClientWorld::Ready() ? " (ready)" : " (not ready)"));
    if (slotId == -1)
    {
        LobbyDebug("NetworkLobby: no player slot is free");
        return;
    }
    if (ClientWorld::Ready())
        ClientWorld::RequestPlayer(slotId);
    else
        ClientWorld::RequestPlayer(link->Connection(), slotId);
}

void NetworkLobbyManager::EnterLobbyOnClient()
{
    LobbyEntered();
    for (const scripting::Ref<NetworkLobbyPlayer>& player : m_LobbySlots)
        if (LobbyPlayerAlive(player))
        {
            player->m_Ready = false;
            player->EnteredLobby();
        }
}

void NetworkLobbyManager::LeaveLobbyOnClient()
{
    LobbyLeft();
    for (const scripting::Ref<NetworkLobbyPlayer>& player : m_LobbySlots)
        if (LobbyPlayerAlive(player))
            player->LeftLobby();
}

void NetworkLobbyManager::RefusePlayer(NetworkPeerConnection* connection, const std::string& why)
{
    LobbyWarning("NetworkLobby: player refused on connection " + LobbyConnectionText(connection) + ": " + why);
    connection->Send(NetworkMessageKind::LobbyPlayerRefused, scripting::MakeRef<BlankPayload>());
}

// Server side.

void NetworkLobbyManager::ServerLaunching()
{
    EnsureLobbySlots();
    NetworkServerHub::RegisterHandler(NetworkMessageKind::LobbyReady, LobbyHandler(this, &NetworkLobbyManager::HandleReady));
    NetworkServerHub::RegisterHandler(NetworkMessageKind::LobbyLevelLoaded, LobbyHandler(this, &NetworkLobbyManager::HandleSceneLoaded));
    NetworkServerHub::RegisterHandler(NetworkMessageKind::LobbyBackToRoom,
                                      LobbyHandler(this, [](NetworkLobbyManager& lobby, const scripting::Ref<NetworkMessage>&) {
                                          LobbyDebug("NetworkLobby: back to the lobby");
                                          lobby.ServerReturnToLobby();
                                      }));
    LobbyServerStarted();
}

void NetworkLobbyManager::HandleReady(NetworkLobbyManager& lobby, const scripting::Ref<NetworkMessage>& message)
{
    message->ReadPayload(LobbyState().ready);
    const int32_t slotId = LobbyState().ready->value;
    LobbyDebug("NetworkLobby: ready from connection " + LobbyConnectionText(message->connection) + " for slot " + std::to_string(slotId));
    scripting::Ref<LocalPlayerSlot> slot;
    const scripting::Ref<NetworkLobbyPlayer> player =
        slotId >= INT16_MIN && slotId <= INT16_MAX && message->connection->TryGetPlayerSlot(static_cast<int16_t>(slotId), slot) ? LobbyPlayerOf(slot->gameObject) : nullptr;
    if (player == nullptr)
    {
        LobbyError("NetworkLobby: ready for player slot " + std::to_string(slotId) + ", which the connection has no lobby player in");
        return;
    }
    player->m_Ready = true;
    scripting::Ref<LobbySlotPayload> update = scripting::MakeRef<LobbySlotPayload>();
    update->slot = player->m_Slot;
    update->ready = true;
    NetworkServerHub::BroadcastToReady(nullptr, NetworkMessageKind::LobbyReady, update);
    lobby.CheckReadyToBegin();
}

void NetworkLobbyManager::HandleSceneLoaded(NetworkLobbyManager& lobby, const scripting::Ref<NetworkMessage>& message)
{
    message->ReadPayload(LobbyState().sceneLoaded);
    const int32_t slotId = LobbyState().sceneLoaded->value;
    LobbyDebug("NetworkLobby: scene loaded on connection " + LobbyConnectionText(message->connection) + " for slot " + std::to_string(slotId));
    scripting::Ref<LocalPlayerSlot> slot;
    if (slotId < INT16_MIN || slotId > INT16_MAX || !message->connection->TryGetPlayerSlot(static_cast<int16_t>(slotId), slot))
    {
        LobbyError("NetworkLobby: scene loaded for player slot " + std::to_string(slotId) + ", which the connection does not have");
        return;
    }
    lobby.SceneLoadedForPlayer(message->connection, slot->gameObject);
}

void NetworkLobbyManager::ServerConnected(NetworkPeerConnection* connection)
{
    if (PlayerCount() < m_PlayerLimit && InLobbyScene())
    {
        LobbyConnectionAccepted(connection);
        return;
    }
    LobbyDebug("NetworkLobby: connection " + LobbyConnectionText(connection) + " refused: the lobby is full or the game is on");
    connection->Disconnect();
}

void NetworkLobbyManager::ServerDisconnected(NetworkPeerConnection* connection)
{
    NetworkManager::ServerDisconnected(connection);
    LobbyConnectionLost(connection);
}

void NetworkLobbyManager::ServerAddPlayer(NetworkPeerConnection* connection, int16_t slotId)
{
    if (!InLobbyScene())
        return;
    int32_t used = 0;
    for (const scripting::Ref<LocalPlayerSlot>& slot : connection->PlayerSlots())
        used += slot != nullptr && slot->IsUsed() ? 1 : 0;
    if (used >= m_PerConnectionLimit)
    {
        RefusePlayer(connection, "the connection has all the players it may have");
        return;
    }
    const uint8_t index = FindFreeSlot();
    if (index == kNoFreeSlot)
    {
        RefusePlayer(connection, "every lobby slot is taken");
        return;
    }
    scripting::Ref<GameObject> object = CreateLobbyPlayerObject(connection, slotId);
    if (object == nullptr)
    {
        // A missing template, or an object without a lobby player below, would raise out of this
        // message's handler, and the connection's dispatch would drop the rest of the messages it
        // received this frame: the request is refused with an error instead.
        if (!LobbyPlayerAlive(m_LobbyPlayerTemplate))
        {
            LobbyError("NetworkLobby: no lobby player template to add a player with");
            return;
        }
        const scripting::Ref<Object> made =
            Object::Instantiate(scripting::Ref<Object>(m_LobbyPlayerTemplate->get_gameObject()), Vector3(), Quaternion::get_identity());
        object = scripting::Ref<GameObject>(dynamic_cast<GameObject*>(made.Get()));
    }
    const scripting::Ref<NetworkLobbyPlayer> player = LobbyPlayerOf(object);
    if (player == nullptr)
    {
        LobbyError("NetworkLobby: the lobby player object has no NetworkLobbyPlayer");
        return;
    }
    player->m_Slot = index;
    m_LobbySlots[index] = player;
    NetworkServerHub::AttachPlayer(scripting::Ref<NetworkPeerConnection>(connection), object, slotId);
}

void NetworkLobbyManager::ServerRemovePlayer(NetworkPeerConnection* connection, const scripting::Ref<LocalPlayerSlot>& slot)
{
    const int16_t slotId = slot != nullptr ? slot->slotId : static_cast<int16_t>(-1);
    if (slot != nullptr)
        if (const scripting::Ref<NetworkLobbyPlayer> removed = LobbyPlayerOf(slot->gameObject))
            for (scripting::Ref<NetworkLobbyPlayer>& held : m_LobbySlots)
                if (held == removed)
                    held = nullptr;
    NetworkManager::ServerRemovePlayer(connection, slot);
    for (const scripting::Ref<NetworkLobbyPlayer>& player : m_LobbySlots)
    {
        if (!LobbyPlayerAlive(player))
            continue;
        player->m_Ready = false;
        LobbyState().slot->slot = player->m_Slot;
        LobbyState().slot->ready = false;
        NetworkServerHub::BroadcastToReady(nullptr, NetworkMessageKind::LobbyReady, LobbyState().slot);
    }
    LobbyPlayerRemoved(connection, slotId);
}

void NetworkLobbyManager::ChangeServerScene(const std::string& sceneName)
{
    // Back to the lobby: each game player gives its slot back to its lobby player. Two cases are left
    // alone: a lobby player still in its own slot (no game began), which the swap would destroy as if it
    // were the game player, and a server that has halted (its way to the offline scene, which is the
    // lobby), where the swap would spawn the lobby players again on a hub that has shut down.
    if (sceneName == m_LobbyScene)
        for (const scripting::Ref<NetworkLobbyPlayer>& player : m_LobbySlots)
        {
            if (!LobbyPlayerAlive(player))
                continue;
            player->m_Ready = false;
            const scripting::Ref<NetworkIdentity> identity = player->get_gameObject()->GetComponent<NetworkIdentity>();
            if (identity == nullptr || !NetworkServerHub::Active())
                continue;
            const scripting::Ref<NetworkPeerConnection> connection = identity->ConnectionToClient();
            const int16_t slotId = identity->PlayerSlotId();
            if (connection == nullptr)
                continue;
            scripting::Ref<LocalPlayerSlot> slot;
            if (connection->TryGetPlayerSlot(slotId, slot) && slot->gameObject == player->get_gameObject())
                continue;
            if (slot != nullptr && LobbyAlive(scripting::Ref<Object>(slot->gameObject)))
                NetworkServerHub::Destroy(slot->gameObject);
            NetworkServerHub::SwapPlayer(connection, player->get_gameObject(), slotId);
        }
    NetworkManager::ChangeServerScene(sceneName);
}

void NetworkLobbyManager::ServerSceneLoaded(const std::string& sceneName)
{
    if (sceneName != m_LobbyScene)
    {
        const std::vector<PendingLobbyPlayer> pending = std::move(m_PendingPlayers);
        m_PendingPlayers.clear();
        for (const PendingLobbyPlayer& entry : pending)
            SceneLoadedForPlayer(entry.connection.Get(), entry.lobbyPlayer);
    }
    LobbyServerSceneChanged(sceneName);
}

// Client side.

void NetworkLobbyManager::ClientLaunching(const scripting::Ref<NetworkClientLink>& client)
{
    EnsureLobbySlots();
    if (LobbyPlayerAlive(m_LobbyPlayerTemplate))
        ClientWorld::AddSpawnablePrefab(m_LobbyPlayerTemplate->get_gameObject());
    else
        LobbyError("NetworkLobby: no lobby player template to register");
    if (LobbyAlive(scripting::Ref<Object>(m_GamePlayerTemplate)))
        ClientWorld::AddSpawnablePrefab(m_GamePlayerTemplate);
    else
        LobbyError("NetworkLobby: no game player template to register");
    if (client != nullptr)
    {
        client->RegisterHandler(NetworkMessageKind::LobbyReady, LobbyHandler(this, &NetworkLobbyManager::HandleSlotUpdate));
        client->RegisterHandler(NetworkMessageKind::LobbyPlayerRefused,
                                LobbyHandler(this, [](NetworkLobbyManager& lobby, const scripting::Ref<NetworkMessage>&) {
                                    LobbyDebug("NetworkLobby: the server refused the player");
                                    lobby.LobbyPlayerRefusedByServer();
                                }));
    }
    LobbyClientStarted(client);
}

void NetworkLobbyManager::HandleSlotUpdate(NetworkLobbyManager& lobby, const scripting::Ref<NetworkMessage>& message)
{
    message->ReadPayload(LobbyState().slot);
    const uint8_t index = LobbyState().slot->slot;
    const scripting::Ref<NetworkLobbyPlayer> player = index < lobby.m_LobbySlots.size() ? lobby.m_LobbySlots[index] : nullptr;
    if (!LobbyPlayerAlive(player))
    {
        LobbyError("NetworkLobby: ready state for lobby slot " + std::to_string(index) + ", which holds no player");
        return;
    }
    player->m_Ready = LobbyState().slot->ready;
    player->ReadyChanged(player->m_Ready);
}

void NetworkLobbyManager::ClientConnected(NetworkPeerConnection* connection)
{
    LobbyServerReached(connection);
    EnterLobbyOnClient();
    NetworkManager::ClientConnected(connection);
}

void NetworkLobbyManager::ClientDisconnected(NetworkPeerConnection* connection)
{
    LobbyServerLeft(connection);
    NetworkManager::ClientDisconnected(connection);
}

void NetworkLobbyManager::ClientHalting()
{
    LobbyClientStopped();
    LeaveLobbyOnClient();
}

void NetworkLobbyManager::ClientSceneLoaded(NetworkPeerConnection* connection)
{
    if (InLobbyScene())
    {
        if (IsClientLinked())
            EnterLobbyOnClient();
    }
    else
    {
        LeaveLobbyOnClient();
    }
    NetworkManager::ClientSceneLoaded(connection);
    LobbyClientSceneChanged(connection);
}

void NetworkLobbyManager::OnGUI()
{
    if (!m_ShowLobbyControls || !InLobbyScene())
        return;
    GUI::Box(Rect(90.0f, 180.0f, 500.0f, 150.0f), "Lobby players");
    if (NetworkClientLink::Active() && GUI::Button(Rect(100.0f, 300.0f, 120.0f, 20.0f), "Add a player"))
        TryToAddPlayer();
}

// The lobby player.

bool NetworkLobbyPlayer::WriteState(const scripting::Ref<NetworkDataWriter>& writer, bool)
{
    writer->WriteByte(1);
    writer->WriteByte(m_Slot);
    writer->WriteBoolean(m_Ready);
    return true;
}

void NetworkLobbyPlayer::ReadState(const scripting::Ref<NetworkDataReader>& reader, bool)
{
    if (reader->ReadCompactUInt32() == 0)
        return;
    m_Slot = reader->ReadByte();
    m_Ready = reader->ReadBoolean();
}

void NetworkLobbyPlayer::HandleClientStart()
{
    NetworkLobbyManager* lobby = LobbySingleton();
    if (lobby == nullptr)
    {
        NetworkLogLevel::WriteError("NetworkLobbyPlayer: the network manager is not a NetworkLobbyManager");
        return;
    }
    // The slot came from the server: one past the lobby's slots is refused, not written.
    if (m_Slot >= lobby->LobbySlots().size())
    {
        LobbyError("NetworkLobbyPlayer: lobby slot " + std::to_string(m_Slot) + " is past the lobby's " +
                   std::to_string(lobby->LobbySlots().size()) + " slots");
        return;
    }
    lobby->LobbySlots()[m_Slot] = scripting::Ref<NetworkLobbyPlayer>(this);
    m_Ready = false;
    EnteredLobby();
}

void NetworkLobbyPlayer::Start() { Object::DontDestroyOnLoad(scripting::Ref<Object>(get_gameObject())); }

void NetworkLobbyPlayer::SendLobbyReadyState()
{
    LobbyDebug("NetworkLobbyPlayer: ready, slot " + std::to_string(PlayerSlotId()));
    NetworkLobbyManager* lobby = LobbySingleton();
    if (lobby != nullptr && lobby->Client() != nullptr)
        lobby->Client()->Send(NetworkMessageKind::LobbyReady, scripting::MakeRef<NumberPayload>(PlayerSlotId()));
}

void NetworkLobbyPlayer::SendLobbySceneLoaded()
{
    LobbyDebug("NetworkLobbyPlayer: scene loaded, slot " + std::to_string(PlayerSlotId()));
    NetworkLobbyManager* lobby = LobbySingleton();
    if (lobby != nullptr && lobby->Client() != nullptr)
        lobby->Client()->Send(NetworkMessageKind::LobbyLevelLoaded, scripting::MakeRef<NumberPayload>(PlayerSlotId()));
}

void NetworkLobbyPlayer::OnLevelWasLoaded(int32_t)
{
    NetworkLobbyManager* lobby = LobbySingleton();
    if (lobby != nullptr && Application::get_loadedLevelName() == lobby->m_LobbyScene)
        return;
    if (IsLocalPlayer())
        SendLobbySceneLoaded();
}

void NetworkLobbyPlayer::WithdrawFromLobby()
{
    if (!IsLocalPlayer() || m_Ready)
        return;
    LobbyDebug("NetworkLobbyPlayer: leaving the lobby, slot " + std::to_string(PlayerSlotId()));
    ClientWorld::ReleasePlayer(PlayerSlotId());
}

Rect NetworkLobbyPlayer::PanelOrigin(uint8_t slot) { return Rect(static_cast<float>(slot) * 100.0f + 100.0f, 200.0f, 90.0f, 20.0f); }

void NetworkLobbyPlayer::OnGUI()
{
    if (!m_ShowLobbyControls)
        return;
    if (NetworkLobbyManager* lobby = LobbySingleton())
        if (!lobby->m_ShowLobbyControls || Application::get_loadedLevelName() != lobby->m_LobbyScene)
            return;
    Rect line = PanelOrigin(m_Slot);
    const auto next = [&line] { line.y += 25.0f; };
    if (!IsLocalPlayer())
    {
        GUI::Label(line, "Player [" + std::to_string(ObjectId().value) + "]");
        next();
        GUI::Label(line, m_Ready ? "Ready" : "Not ready");
        return;
    }
    GUI::Label(line, "You");
    next();
    if (m_Ready)
    {
        GUI::Label(line, "Ready");
        return;
    }
    if (GUI::Button(line, "Ready"))
        SendLobbyReadyState();
    next();
    if (GUI::Button(line, "Remove"))
        ClientWorld::ReleasePlayer(PlayerSlotId());
}
} // namespace QuarnEngine::Networking

namespace qlobby = QuarnEngine::Networking;

SCRIPT_REGISTER_CLASS(qlobby::PendingLobbyPlayer, qlobby::kNetworkingAssembly, qlobby::kNetworkingNamespace, "PendingLobbyPlayer")
{
    c.Field("connection", &qlobby::PendingLobbyPlayer::connection).Field("lobbyPlayer", &qlobby::PendingLobbyPlayer::lobbyPlayer);
}

SCRIPT_REGISTER_CLASS(qlobby::NetworkLobbyManager, qlobby::kNetworkingAssembly, qlobby::kNetworkingNamespace, "NetworkLobbyManager")
{
    using qlobby::NetworkLobbyManager;
    c.Base<qlobby::NetworkManager>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkLobbyManager");
    c.Field("m_ShowLobbyControls", &NetworkLobbyManager::m_ShowLobbyControls).Field("m_PlayerLimit", &NetworkLobbyManager::m_PlayerLimit);
    c.Field("m_PerConnectionLimit", &NetworkLobbyManager::m_PerConnectionLimit);
    c.Field("m_LobbyPlayerTemplate", &NetworkLobbyManager::m_LobbyPlayerTemplate).Field("m_GamePlayerTemplate", &NetworkLobbyManager::m_GamePlayerTemplate);
    c.Field("m_LobbyScene", &NetworkLobbyManager::m_LobbyScene).Field("m_PlayScene", &NetworkLobbyManager::m_PlayScene);
    c.Property<&NetworkLobbyManager::get_showLobbyControls, &NetworkLobbyManager::set_showLobbyControls>("showLobbyControls");
    c.Property<&NetworkLobbyManager::get_lobbyPlayerTemplate, &NetworkLobbyManager::set_lobbyPlayerTemplate>("lobbyPlayerTemplate");
    c.Property<&NetworkLobbyManager::get_gamePlayerTemplate, &NetworkLobbyManager::set_gamePlayerTemplate>("gamePlayerTemplate");
    c.Property<&NetworkLobbyManager::get_lobbyScene, &NetworkLobbyManager::set_lobbyScene>("lobbyScene");
    c.Property<&NetworkLobbyManager::get_playScene, &NetworkLobbyManager::set_playScene>("playScene");
    c.Property<&NetworkLobbyManager::get_playerLimit, &NetworkLobbyManager::set_playerLimit>("playerLimit");
    c.Property<&NetworkLobbyManager::get_perConnectionLimit, &NetworkLobbyManager::set_perConnectionLimit>("perConnectionLimit");
    c.Method<&NetworkLobbyManager::OnValidate>("OnValidate").Method<&NetworkLobbyManager::OnGUI>("OnGUI");
    c.Method<&NetworkLobbyManager::FindFreeSlot>("FindFreeSlot");
    c.Method<&NetworkLobbyManager::CheckReadyToBegin>("CheckReadyToBegin").Method<&NetworkLobbyManager::ServerReturnToLobby>("ServerReturnToLobby");
    c.Method<&NetworkLobbyManager::SendReturnToLobby>("SendReturnToLobby").Method<&NetworkLobbyManager::TryToAddPlayer>("TryToAddPlayer");
}

SCRIPT_REGISTER_CLASS(qlobby::NetworkLobbyPlayer, qlobby::kNetworkingAssembly, qlobby::kNetworkingNamespace, "NetworkLobbyPlayer")
{
    using qlobby::NetworkLobbyPlayer;
    c.Base<qlobby::NetworkBehaviour>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Network/NetworkLobbyPlayer");
    c.Field("m_ShowLobbyControls", &NetworkLobbyPlayer::m_ShowLobbyControls);
    c.Field("m_Slot", &NetworkLobbyPlayer::m_Slot).Field("m_Ready", &NetworkLobbyPlayer::m_Ready);
    c.Property<&NetworkLobbyPlayer::get_slot, &NetworkLobbyPlayer::set_slot>("slot");
    c.Property<&NetworkLobbyPlayer::get_readyToBegin, &NetworkLobbyPlayer::set_readyToBegin>("readyToBegin");
    c.Method<&NetworkLobbyPlayer::Start>("Start").Method<&NetworkLobbyPlayer::OnLevelWasLoaded>("OnLevelWasLoaded");
    c.Method<&NetworkLobbyPlayer::OnGUI>("OnGUI").Method<&NetworkLobbyPlayer::SendLobbyReadyState>("SendLobbyReadyState");
    c.Method<&NetworkLobbyPlayer::SendLobbySceneLoaded>("SendLobbySceneLoaded").Method<&NetworkLobbyPlayer::WithdrawFromLobby>("WithdrawFromLobby");
}
