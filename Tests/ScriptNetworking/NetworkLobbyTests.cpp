// The lobby manager and lobby player on the headless player: player requests refused for a full
// connection or a full lobby, connections arriving outside the lobby, the lobby player's state on
// the wire, and what removing a player tells the ready clients. A listening server and loopback
// clients stand in for the players' machines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetworkObjectScripts.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/ConnectionTable.h"
#include "Scripts/Networking/LoopbackClient.h"
#include "Scripts/Networking/NetworkDataReader.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkLobbyManager.h"
#include "Scripts/Networking/NetworkMessage.h"
#include "Scripts/Networking/NetworkPayloads.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace NetTestGame
{
// A lobby that notes which of its hooks ran.
class LobbyProbe final : public QuarnEngine::Networking::NetworkLobbyManager
{
public:
    void LobbyConnectionAccepted(QuarnEngine::Networking::NetworkPeerConnection*) override { hooks.push_back("accepted"); }
    void LobbyPlayerRemoved(QuarnEngine::Networking::NetworkPeerConnection*, int16_t slotId) override
    {
        // The slot id goes into the text, so one string comparison checks both that the hook ran
        // and what it was given.
        hooks.push_back("removed " + std::to_string(slotId));
    }
    std::vector<std::string> hooks;
};
} // namespace NetTestGame

SCRIPT_REGISTER_CLASS(NetTestGame::LobbyProbe, "NetTestGame.dll", "NetTestGame", "LobbyProbe")
{
    c.Base<QuarnEngine::Networking::NetworkLobbyManager>();
}

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::MakeRef;
using scripting::Ref;

// Each test starts with a listening server and one lobby that has empty slots and counts the
// loaded level as its lobby scene. Clients are added by the test through Player.
class NetworkLobbyTest : public NetTestGame::NetworkSceneTest
{
protected:
    void SetUp() override
    {
        NetworkSceneTest::SetUp();
        // The manager keeps static state, which a lobby from an earlier test may have left behind;
        // TearDown clears it again for the next one.
        qnet::NetworkManager::ResetClassState();
        // Port 0 lets the system pick a free port, so parallel runs do not collide. A failure here
        // makes gtest skip the test body.
        ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
        const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Lobby");
        // The object stays inactive until its settings are written, so whatever runs on activation
        // already finds them.
        object->SetActive(false);
        lobby = object->AddComponent<NetTestGame::LobbyProbe>();
        lobby->m_DontDestroyOnLoad = false;
        // The loaded level is named as the lobby scene, so the server counts as being in the
        // lobby. Tests that need the opposite rename it later.
        lobby->set_lobbyScene(QuarnEngine::Application::get_loadedLevelName());
        object->SetActive(true);
        // Sizes the slot list to the player limit, four by default; SeatPlayer and the index
        // accesses below rely on those entries.
        lobby->EnsureLobbySlots();
    }
    void TearDown() override
    {
        lobby = nullptr;
        qnet::NetworkManager::ResetClassState();
        NetworkSceneTest::TearDown();
    }

    // A loopback client whose kind-43 and kind-45 messages are noted, and its server-side connection.
    Ref<qnet::NetworkPeerConnection> Player(int32_t index)
    {
        const Ref<qnet::LoopbackClient> client = qnet::ClientWorld::StartLoopbackClient();
        clients.push_back(client);
        // The handlers write to seen[index], so the index passed in must equal the number of
        // clients started before. They look the entry up each time, because a later emplace_back
        // may move the inner vectors and leave a kept reference dangling.
        seen.emplace_back();
        for (int16_t kind : {qnet::NetworkMessageKind::LobbyReady, qnet::NetworkMessageKind::LobbyPlayerRefused})
            client->RegisterHandler(kind, qnet::MessageHandler::FromFunction([this, index](Ref<qnet::NetworkMessage> message) {
                // A refusal is noted as its kind alone, a ready message with its content, for
                // example "43 slot 1 not ready".
                std::string text = std::to_string(message->kind);
                if (message->kind == qnet::NetworkMessageKind::LobbyReady)
                {
                    const Ref<qnet::LobbySlotPayload> slot = MakeRef<qnet::LobbySlotPayload>();
                    message->ReadPayload(slot);
                    text += " slot " + std::to_string(slot->slot) + (slot->ready ? " ready" : " not ready");
                }
                seen[static_cast<size_t>(index)].push_back(text);
            }));
        // The client's connection id is looked up in the server's table, so callers get the end
        // that the lobby's server methods expect.
        return qnet::NetworkServerHub::Instance().Connections().Get(client->Connection()->connectionId);
    }

    // What the server sends to a loopback client is handled when that client updates, so a test
    // must call this before it reads seen.
    void DeliverToClients()
    {
        for (const Ref<qnet::LoopbackClient>& client : clients)
            client->Update();
    }

    // A live lobby player object in the slot, ready or not.
    Ref<qnet::NetworkLobbyPlayer> SeatPlayer(uint8_t slot, bool ready)
    {
        const Ref<qnet::NetworkIdentity> identity = MakeNetworked("LobbyPlayer" + std::to_string(slot), 0);
        const Ref<qnet::NetworkLobbyPlayer> player = identity->get_gameObject()->AddComponent<qnet::NetworkLobbyPlayer>();
        player->m_Slot = slot;
        player->m_Ready = ready;
        // at() throws for a slot beyond the list instead of writing past it.
        lobby->LobbySlots().at(slot) = player;
        return player;
    }

    Ref<NetTestGame::LobbyProbe> lobby;
    std::vector<Ref<qnet::LoopbackClient>> clients;
    std::vector<std::vector<std::string>> seen;
};

const std::string kRefusedText = std::to_string(qnet::NetworkMessageKind::LobbyPlayerRefused);
} // namespace

TEST_F(NetworkLobbyTest, AConnectionAtItsLimitIsRefusedAndAFreeSlotTakesTheTemplatesCopy)
{
    const Ref<qnet::NetworkPeerConnection> connection = Player(0);
    const Ref<qnet::NetworkIdentity> template_ = MakeNetworked("LobbyTemplate", 0);
    lobby->m_LobbyPlayerTemplate = template_->get_gameObject()->AddComponent<qnet::NetworkLobbyPlayer>();
    // The refusal below depends on this default of one player per connection, so the test stops
    // here if it changes.
    ASSERT_EQ(lobby->m_PerConnectionLimit, 1);

    lobby->ServerAddPlayer(connection.Get(), 0);
    ASSERT_NE(lobby->LobbySlots()[0], nullptr);
    // The lobby must seat a copy: with the template itself in the slot, removing the player would
    // destroy the template.
    EXPECT_NE(lobby->LobbySlots()[0], lobby->m_LobbyPlayerTemplate);
    EXPECT_EQ(lobby->LobbySlots()[0]->m_Slot, 0);
    Ref<qnet::LocalPlayerSlot> attached;
    ASSERT_TRUE(connection->TryGetPlayerSlot(0, attached));
    // The lobby slot and the connection's own slot have to refer to the same object.
    EXPECT_EQ(attached->gameObject, lobby->LobbySlots()[0]->get_gameObject());
    DeliverToClients();
    EXPECT_TRUE(seen[0].empty());

    // The second request of the same connection: refused, nothing else changes.
    lobby->ServerAddPlayer(connection.Get(), 1);
    DeliverToClients();
    EXPECT_EQ(seen[0], std::vector<std::string>{kRefusedText});
    // The refused request left the next lobby slot empty, so it is still the first free one.
    EXPECT_EQ(lobby->LobbySlots()[1], nullptr);
    EXPECT_EQ(lobby->FindFreeSlot(), 1);
    // The lookup may find an entry that holds no player, so the check fails only if the slot is
    // actually in use.
    EXPECT_FALSE(connection->TryGetPlayerSlot(1, attached) && attached->IsUsed());
}

TEST_F(NetworkLobbyTest, AFullLobbyRefusesTheFifthPlayerAndHasNoFreeSlot)
{
    ASSERT_EQ(lobby->m_PlayerLimit, 4);
    ASSERT_EQ(lobby->LobbySlots().size(), 4u);
    EXPECT_EQ(lobby->FindFreeSlot(), 0);
    for (uint8_t slot = 0; slot < 4; ++slot)
        SeatPlayer(slot, false);
    EXPECT_EQ(lobby->FindFreeSlot(), qnet::NetworkLobbyManager::kNoFreeSlot);
    // Slot numbers are single bytes, so 255 serves as the value for none; a real slot must never
    // reach it.
    EXPECT_EQ(lobby->FindFreeSlot(), 255);
    // A new connection without players, so the limit per connection cannot be what refuses it. Its
    // index is 0 because the four seated players have no clients.
    const Ref<qnet::NetworkPeerConnection> fifth = Player(0);
    lobby->ServerAddPlayer(fifth.Get(), 0);
    DeliverToClients();
    EXPECT_EQ(seen[0], std::vector<std::string>{kRefusedText});
    EXPECT_TRUE(fifth->PlayerSlots().empty());

    // A destroyed player's slot counts as free again.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(lobby->LobbySlots()[2]->get_gameObject()));
    // The list still holds a reference to the destroyed player, so the search has to treat
    // destroyed objects as empty and not just null entries.
    EXPECT_EQ(lobby->FindFreeSlot(), 2);
}

TEST_F(NetworkLobbyTest, AConnectionArrivingOutsideTheLobbySceneIsDisconnected)
{
    const Ref<qnet::NetworkPeerConnection> inLobby = Player(0);
    // Set by hand so there is something to lose: a disconnect would clear the flag.
    inLobby->isReady = true;
    lobby->ServerConnected(inLobby.Get());
    EXPECT_EQ(lobby->hooks, std::vector<std::string>{"accepted"});
    EXPECT_TRUE(inLobby->isReady);

    // The loaded level now counts as the play scene and the lobby scene is one that is not loaded,
    // so the next connection arrives during a game.
    lobby->set_lobbyScene("Lobby");
    lobby->set_playScene(QuarnEngine::Application::get_loadedLevelName());
    const Ref<qnet::NetworkPeerConnection> late = Player(1);
    late->isReady = true;
    // Disconnecting clears the address and the ready flag, so both get a value first to make the
    // change visible.
    late->address = "late";
    lobby->ServerConnected(late.Get());
    // Still the single entry from the first connection: the hook does not run for the one turned
    // away.
    EXPECT_EQ(lobby->hooks, std::vector<std::string>{"accepted"});
    EXPECT_FALSE(late->isReady);
    EXPECT_EQ(late->address, "");
}

TEST_F(NetworkLobbyTest, TheLobbyPlayersStateTravelsAsOneSlotAndReadyAndReadsBack)
{
    const Ref<qnet::NetworkLobbyPlayer> player = SeatPlayer(2, true);
    const Ref<qnet::NetworkDataWriter> writer = MakeRef<qnet::NetworkDataWriter>();
    EXPECT_TRUE(player->WriteState(writer, false));
    const std::vector<uint8_t> bytes(writer->Data(), writer->Data() + writer->FullPosition());
    // A leading 1 that says state follows, then slot 2, then ready as 1.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x01, 0x02, 0x01}));

    // The copy starts with a different slot and not ready, so both values checked below must have
    // come from the bytes.
    const Ref<qnet::NetworkLobbyPlayer> copy = SeatPlayer(0, false);
    copy->ReadState(MakeRef<qnet::NetworkDataReader>(writer), true);
    EXPECT_EQ(copy->m_Slot, 2);
    EXPECT_TRUE(copy->m_Ready);
    // A leading zero carries nothing.
    const Ref<qnet::NetworkDataWriter> empty = MakeRef<qnet::NetworkDataWriter>();
    empty->WriteByte(0);
    // Slot 3 differs from what was read before, so a stray write to the field would show.
    copy->m_Slot = 3;
    copy->ReadState(MakeRef<qnet::NetworkDataReader>(empty), false);
    EXPECT_EQ(copy->m_Slot, 3);
}

TEST_F(NetworkLobbyTest, RemovingAPlayerClearsEveryOtherReadyFlagAndTellsTheReadyClients)
{
    const Ref<qnet::NetworkPeerConnection> first = Player(0);
    const Ref<qnet::NetworkPeerConnection> second = Player(1);
    // This client is never marked ready and must therefore hear nothing about the removal.
    const Ref<qnet::NetworkPeerConnection> waiting = Player(2);
    qnet::NetworkServerHub::MarkReady(first);
    qnet::NetworkServerHub::MarkReady(second);
    // Slots 0, 1 and 3 are taken and 2 stays empty, so clearing the flags also has to step over a
    // gap.
    const Ref<qnet::NetworkLobbyPlayer> leaving = SeatPlayer(0, true);
    const Ref<QuarnEngine::GameObject> leavingObject = leaving->get_gameObject();
    const Ref<qnet::NetworkLobbyPlayer> staying = SeatPlayer(1, true);
    const Ref<qnet::NetworkLobbyPlayer> other = SeatPlayer(3, true);
    // Anything sent while the clients were marked ready is delivered and thrown away, so that seen
    // holds only what the removal causes.
    DeliverToClients();
    for (std::vector<std::string>& messages : seen)
        messages.clear();

    // SeatPlayer attached nothing to the connection, so the slot entry naming the object and its
    // id is built here.
    lobby->ServerRemovePlayer(first.Get(), MakeRef<qnet::LocalPlayerSlot>(leavingObject, 0));
    EXPECT_EQ(lobby->LobbySlots()[0], nullptr);
    EXPECT_FALSE(staying->m_Ready);
    EXPECT_FALSE(other->m_Ready);
    EXPECT_EQ(lobby->hooks, std::vector<std::string>{"removed 0"});
    DeliverToClients();
    // One message per remaining player in slot order; the player that left is not announced.
    const std::vector<std::string> told = {"43 slot 1 not ready", "43 slot 3 not ready"};
    EXPECT_EQ(seen[0], told);
    EXPECT_EQ(seen[1], told);
    EXPECT_TRUE(seen[2].empty());
    // The object is destroyed with the frame and not inside the call, so a frame must pass. The
    // reference itself stays non-null, which is why OperatorBool is asked.
    harness->StepFrame();
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(leavingObject)));
}

TEST_F(NetworkLobbyTest, AReadyMessageMarksItsPlayerAndTellsTheReadyClientsAndAnUnknownSlotIsAnError)
{
    // SetUp only opened the listening server, so the manager's launch step is called by hand
    // before a client sends the lobby anything.
    lobby->ServerLaunching();
    const Ref<qnet::NetworkPeerConnection> first = Player(0);
    const Ref<qnet::NetworkPeerConnection> second = Player(1);
    qnet::NetworkServerHub::MarkReady(first);
    qnet::NetworkServerHub::MarkReady(second);
    const Ref<qnet::NetworkLobbyPlayer> mine = SeatPlayer(0, false);
    const Ref<qnet::NetworkLobbyPlayer> theirs = SeatPlayer(2, false);
    first->SetPlayerSlot(MakeRef<qnet::LocalPlayerSlot>(mine->get_gameObject(), 0));
    // Both players have slot 0 on their own connection but lobby slots 0 and 2. The number in a
    // ready message is the connection's slot, so the sender decides which player is meant.
    second->SetPlayerSlot(MakeRef<qnet::LocalPlayerSlot>(theirs->get_gameObject(), 0));
    DeliverToClients();
    for (std::vector<std::string>& messages : seen)
        messages.clear();

    // The loopback connection runs the server's handler before Send returns.
    clients[0]->Send(qnet::NetworkMessageKind::LobbyReady, MakeRef<qnet::NumberPayload>(0));
    EXPECT_TRUE(mine->m_Ready);
    // This player also has connection slot 0, so it would change if the sender were ignored.
    EXPECT_FALSE(theirs->m_Ready);
    DeliverToClients();
    EXPECT_EQ(seen[0], std::vector<std::string>{"43 slot 0 ready"});
    EXPECT_EQ(seen[1], std::vector<std::string>{"43 slot 0 ready"});
    // Not everyone is ready: the game does not begin.
    EXPECT_EQ(qnet::NetworkManager::CurrentSceneName(), "");

    // The handler runs inside Send, so the expected error must be announced before it. The second
    // connection has no slot 5.
    harness->Log().ExpectError("ready for player slot 5");
    clients[1]->Send(qnet::NetworkMessageKind::LobbyReady, MakeRef<qnet::NumberPayload>(5));
    EXPECT_FALSE(theirs->m_Ready);
}

TEST_F(NetworkLobbyTest, ASceneLoadedMessageInTheLobbyWaitsForTheServersSceneChangeThenSwapsInTheGamePlayer)
{
    lobby->ServerLaunching();
    const Ref<qnet::NetworkIdentity> gameTemplate = MakeNetworked("GameTemplate", 0);
    lobby->m_GamePlayerTemplate = gameTemplate->get_gameObject();
    const Ref<qnet::NetworkPeerConnection> connection = Player(0);
    const Ref<qnet::NetworkLobbyPlayer> player = SeatPlayer(0, true);
    // The scene-loaded message names a slot of the connection, so the lobby player must be
    // attached there and not just seated in the lobby.
    ASSERT_TRUE(qnet::NetworkServerHub::AttachPlayer(connection, player->get_gameObject(), 0));

    // The server still has the lobby loaded: the message is kept.
    clients[0]->Send(qnet::NetworkMessageKind::LobbyLevelLoaded, MakeRef<qnet::NumberPayload>(0));
    ASSERT_EQ(lobby->PendingPlayers().size(), 1u);
    // The kept entry refers to the lobby player's object, which is what the swap replaces later.
    EXPECT_EQ(lobby->PendingPlayers()[0].lobbyPlayer, player->get_gameObject());

    // A slot the connection does not have is an error and changes nothing.
    harness->Log().ExpectError("scene loaded for player slot 4");
    clients[0]->Send(qnet::NetworkMessageKind::LobbyLevelLoaded, MakeRef<qnet::NumberPayload>(4));
    EXPECT_EQ(lobby->PendingPlayers().size(), 1u);

    // The server's change to the play scene completes: the game player takes the slot.
    lobby->set_lobbyScene("Lobby");
    lobby->ServerSceneLoaded(QuarnEngine::Application::get_loadedLevelName());
    EXPECT_TRUE(lobby->PendingPlayers().empty());
    Ref<qnet::LocalPlayerSlot> slot;
    ASSERT_TRUE(connection->TryGetPlayerSlot(0, slot));
    ASSERT_NE(slot->gameObject, nullptr);
    // Three things could be wrong in the slot: the old lobby player, the template itself, or an
    // object that still has the lobby component.
    EXPECT_NE(slot->gameObject, player->get_gameObject());
    EXPECT_NE(slot->gameObject, gameTemplate->get_gameObject());
    EXPECT_EQ(slot->gameObject->GetComponent<qnet::NetworkLobbyPlayer>(), nullptr);
}

// A whole host: its own client connects, asks for its player, and the lobby seats it in slot 0; the
// lobby player's ready message then marks it ready and starts the game.
TEST_F(NetworkLobbyTest, AHostsOwnPlayerIsSeatedThroughTheMessagesAndItsReadyStateComesBack)
{
    // SetUp's server is stopped first, because LaunchHost starts its own.
    qnet::NetworkServerHub::Shutdown();
    const Ref<qnet::NetworkIdentity> prefab = MakeNetworked("LobbyTemplate", 1);
    lobby->m_LobbyPlayerTemplate = prefab->get_gameObject()->AddComponent<qnet::NetworkLobbyPlayer>();
    lobby->m_GamePlayerTemplate = prefab->get_gameObject();
    lobby->m_NetworkPort = 0;
    // The list is emptied so that the four entries found after the launch must come from the
    // launch itself.
    lobby->LobbySlots().clear();
    ASSERT_NE(lobby->LaunchHost(), nullptr);
    EXPECT_EQ(lobby->LobbySlots().size(), 4u);
    // Connecting and asking for a player take several frames. The loop is bounded, so if the
    // player never arrives the checks below fail instead of the test hanging.
    for (int i = 0; i < 100 && !(lobby->LobbySlots()[0] != nullptr && lobby->LobbySlots()[0]->IsLocalPlayer()); ++i)
        harness->StepFrame();
    const Ref<qnet::NetworkLobbyPlayer> seated = lobby->LobbySlots()[0];
    ASSERT_NE(seated, nullptr);
    EXPECT_NE(seated, lobby->m_LobbyPlayerTemplate);
    EXPECT_TRUE(seated->IsLocalPlayer());
    // The host's own client counts as a player, and its seat leaves slot 1 as the next free one.
    EXPECT_EQ(qnet::NetworkManager::PlayerCount(), 1);
    EXPECT_EQ(lobby->FindFreeSlot(), 1);

    // The only player ready: the lobby asks for the play scene, which this lobby has none of.
    harness->Log().ExpectError("ChangeServerScene without a scene name");
    seated->SendLobbyReadyState();
    // The ready state goes through the messages, so it may take some frames to arrive; 20 is only
    // an upper bound.
    for (int i = 0; i < 20 && !seated->m_Ready; ++i)
        harness->StepFrame();
    EXPECT_TRUE(seated->m_Ready);
    // Halting goes to the offline scene, the lobby: nothing is swapped on the halted server's connections.
    lobby->HaltHost();
    EXPECT_FALSE(seated->m_Ready);
}

TEST_F(NetworkLobbyTest, ValidationLowersThePerConnectionLimitToThePlayerLimit)
{
    // The limit per connection starts above the player limit, 3 against 2, so validation has to
    // bring it down to 2.
    lobby->m_PlayerLimit = 2;
    lobby->m_PerConnectionLimit = 3;
    lobby->OnValidate();
    EXPECT_EQ(lobby->m_PerConnectionLimit, 2);
    EXPECT_EQ(qnet::NetworkLobbyPlayer::PanelOrigin(0).x, 100.0f);
    // Panels stand side by side, 100 apart: slot 0 starts at 100 and slot 3 at 100 + 3 * 100 =
    // 400.
    EXPECT_EQ(qnet::NetworkLobbyPlayer::PanelOrigin(3).x, 400.0f);
    EXPECT_EQ(qnet::NetworkLobbyPlayer::PanelOrigin(3).y, 200.0f);
}

// Scripts reach the lobby's seven settings by name; writing the lobby scene moves the offline scene with it.
TEST_F(NetworkLobbyTest, ScriptsReadAndWriteTheLobbySettingsByName)
{
    const scripting::ScriptClass* type = scripting::ClassOf<qnet::NetworkLobbyManager>();
    for (const char* name : {"showLobbyControls", "playerLimit", "perConnectionLimit", "lobbyPlayerTemplate", "gamePlayerTemplate", "lobbyScene", "playScene"})
    {
        const scripting::ScriptProperty* property = type->GetProperty(name);
        // A fatal check, because the next line dereferences the property.
        ASSERT_NE(property, nullptr) << name;
        EXPECT_TRUE(property->CanRead() && property->CanWrite()) << name;
    }
    type->GetProperty("showLobbyControls")->SetValue(lobby.Get(), scripting::Value(false));
    EXPECT_FALSE(lobby->m_ShowLobbyControls);
    type->GetProperty("lobbyScene")->SetValue(lobby.Get(), scripting::Value(std::string("Hall")));
    EXPECT_EQ(lobby->m_OfflineScene, "Hall");
    const Ref<QuarnEngine::GameObject> game = QuarnEngine::GameObject::New("GameTemplate");
    // The object is passed as its script base type, and the setter has to store that same object
    // and not a copy.
    type->GetProperty("gamePlayerTemplate")->SetValue(lobby.Get(), scripting::Value(Ref<scripting::ScriptObject>(game)));
    EXPECT_EQ(lobby->m_GamePlayerTemplate, game);
}
