// The network manager's panel on the headless player: its keys, its ready button and its choice of
// matchmaking service, pressed through the real input and GUI passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NetworkObjectScripts.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/ScriptRuntime/HostNameResolver.h"
#include "Platform/ScriptRuntime/Uri.h"
#include "Platform/Shell/ShellSettings.h"
#include "PollUntil.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/MatchmakerClient.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkManager.h"
#include "Scripts/Networking/NetworkManagerHUD.h"
#include "Scripts/Networking/NetworkServerHub.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using scripting::Ref;

class NetworkManagerHUDTest : public NetTestGame::NetworkSceneTest
{
protected:
    void SetUp() override
    {
        unsetenv(qnet::MatchmakingSettings::kHostVariable);
        NetworkSceneTest::SetUp();
        qnet::NetworkManager::ResetClassState();
        const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Manager");
        object->SetActive(false);
        manager = object->AddComponent<qnet::NetworkManager>();
        manager->m_DontDestroyOnLoad = false;
        manager->m_NetworkPort = 0;
        hud = object->AddComponent<qnet::NetworkManagerHUD>();
        object->SetActive(true);
    }
    void TearDown() override
    {
        manager = nullptr;
        hud = nullptr;
        qnet::NetworkManager::ResetClassState();
        NetworkSceneTest::TearDown();
    }

    void Press(int32_t key)
    {
        harness->PressKey(key);
        harness->StepFrame();
        harness->ReleaseKey(key);
        harness->StepFrame();
    }

    // A tap on the panel at GUI pixels (from the top left; taps count from the bottom left).
    void Tap(float x, float y)
    {
        const float height = static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale;
        harness->TouchDown(1, x, height - y);
        harness->StepFrame();
        harness->TouchUp(1, x, height - y);
        harness->StepFrames(2);
    }

    // Frames, with the web transport given real time between them, until the condition holds: a
    // matchmaking reply comes from the service's thread, in as many frames as the machine takes.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        return harness->StepFramesUntil([&] {
            PumpURLConnections(0.005);
            return condition();
        });
    }

    Ref<qnet::NetworkManager> manager;
    Ref<qnet::NetworkManagerHUD> hud;
};
} // namespace

TEST_F(NetworkManagerHUDTest, WithMatchmakingOnTheStartKeysDoNothingAndXHaltsOnlyAHost)
{
    ASSERT_EQ(hud->Manager(), manager);
    manager->SetMatchmakingHost("service.test", 443, true);
    ASSERT_NE(manager->Matchmaker(), nullptr);
    for (int32_t key : {qnet::NetworkManagerHUD::kServerKey, qnet::NetworkManagerHUD::kHostKey, qnet::NetworkManagerHUD::kClientKey})
        Press(key);
    EXPECT_FALSE(qnet::NetworkServerHub::Active());
    EXPECT_EQ(manager->Client(), nullptr);

    // Without matchmaking the same keys start things: S a lone server, which X leaves running.
    manager->StopMatchmaking();
    manager->m_AutoCreatePlayer = false;
    Press(qnet::NetworkManagerHUD::kServerKey);
    ASSERT_TRUE(qnet::NetworkServerHub::Active());
    EXPECT_EQ(manager->Client(), nullptr);
    Press(qnet::NetworkManagerHUD::kHaltKey);
    EXPECT_TRUE(qnet::NetworkServerHub::Active());
    manager->HaltServer();
    ASSERT_FALSE(qnet::NetworkServerHub::Active());

    // H a host, which X halts.
    Press(qnet::NetworkManagerHUD::kHostKey);
    ASSERT_TRUE(PumpUntil([this] { return manager->IsClientLinked(); }));
    ASSERT_TRUE(qnet::NetworkServerHub::Active());
    Press(qnet::NetworkManagerHUD::kHaltKey);
    EXPECT_FALSE(qnet::NetworkServerHub::Active());
    EXPECT_EQ(manager->Client(), nullptr);
}

// A panel on an object without a manager has none to read: its updates fail as a missing object,
// until its GUI is switched off.
TEST_F(NetworkManagerHUDTest, APanelWithoutAManagerFailsAsAMissingObjectWhileItsGuiShows)
{
    const Ref<qnet::NetworkManagerHUD> lone = QuarnEngine::GameObject::New("Lone panel")->AddComponent<qnet::NetworkManagerHUD>();
    ASSERT_EQ(lone->Manager(), nullptr);
    harness->Log().ExpectError("System.NullReferenceException");
    harness->StepFrames(2);
    EXPECT_TRUE(harness->Log().CheckErrors());
    EXPECT_GE(harness->Log().CountContaining("Unhandled Exception: System.NullReferenceException"), 2u);
    harness->Log().Clear();
    lone->m_ShowGUI = false;
    harness->StepFrames(2);
    EXPECT_EQ(harness->Log().CountContaining("System.NullReferenceException"), 0u);
}

TEST_F(NetworkManagerHUDTest, TheReadyButtonOfAClientWithoutPlayersAsksForSlotZero)
{
    const Ref<qnet::NetworkIdentity> prefab = SceneIdentity("CounterPrefab");
    ASSERT_NE(prefab, nullptr);
    manager->m_PlayerPrefab = prefab->get_gameObject();
    manager->m_AutoCreatePlayer = false;
    ASSERT_NE(manager->LaunchHost(), nullptr);
    // The local client has connected and made itself ready, with no player.
    ASSERT_TRUE(PumpUntil([this] { return manager->IsClientLinked() && qnet::ClientWorld::Ready(); }));
    // The server told the client to wait: not ready, and no player asked for.
    qnet::ClientWorld::ForgetReadyConnection(qnet::ClientWorld::ReadyConnection().Get());
    ASSERT_FALSE(qnet::ClientWorld::Ready());
    ASSERT_TRUE(qnet::ClientWorld::LocalPlayers().empty());
    EXPECT_EQ(qnet::NetworkManager::PlayerCount(), 0);

    // Serving and connected: two labels, then the ready button at (10, 88).
    Tap(60.0f, 98.0f);
    EXPECT_TRUE(qnet::ClientWorld::Ready());
    ASSERT_TRUE(PumpUntil([] { return qnet::NetworkManager::PlayerCount() == 1; }));
    ASSERT_EQ(qnet::ClientWorld::LocalPlayers().size(), 1u);
}

TEST_F(NetworkManagerHUDTest, TheFirstServiceChoiceIsThisMachineOnPort1337WithoutTheSecureScheme)
{
    manager->SetMatchmakingHost("service.test", 443, true);
    ASSERT_EQ(manager->Matchmaker()->get_baseUri()->ToString(), "https://service.test:443");
    // Nothing running, matchmaking on: create at y 50, the name at 74, list at 108, the choice toggle at 132.
    Tap(60.0f, 142.0f);
    ASSERT_TRUE(hud->m_ShowServerChoice);
    Tap(40.0f, 166.0f);
    EXPECT_FALSE(hud->m_ShowServerChoice);
    const std::string hostName = System::Net::Dns::GetHostName();
    EXPECT_EQ(manager->m_MatchPort, qnet::NetworkManagerHUD::kLocalServicePort);
    EXPECT_EQ(manager->m_MatchHost, hostName);
    EXPECT_EQ(manager->Matchmaker()->get_baseUri()->ToString(), "http://" + hostName + ":1337");
}

TEST_F(NetworkManagerHUDTest, ListedMatchesBecomeJoinButtonsThatJoinThroughTheManager)
{
    LoopbackHttpServer service([](const LoopbackHttpServer::Request& request) {
        const std::string body = request.target == "/match/list"
                                     ? R"({"success":true,"info":"","matches":[{"networkId":5,"name":"one","currentSize":1,"size":3,
                                          "isPrivate":false,"peers":[]}]})"
                                     : R"({"success":false,"info":"full"})";
        return LoopbackHttpServer::Reply{{LoopbackHttpServer::Response(200, "OK", body)}, false};
    });
    manager->SetMatchmakingHost("service.test", 443, true);
    manager->Matchmaker()->set_baseUri(scripting::MakeRef<System::Uri>(service.Url("/")));
    // Nothing running, matchmaking on: the list button at (10, 108).
    Tap(60.0f, 118.0f);
    ASSERT_TRUE(PumpUntil([this] { return manager->ListedMatches() != nullptr; }));
    ASSERT_EQ(manager->ListedMatches()->Count(), 1);

    // The one match's button takes the create button's place at (10, 50).
    harness->Log().ExpectError("joining the match failed");
    Tap(60.0f, 60.0f);
    ASSERT_TRUE(PumpUntil([&service] { return service.Requests().size() == 2; }));
    EXPECT_TRUE(PumpUntil([this] { return harness->Log().CountContaining("joining the match failed") == 1; }));
    EXPECT_EQ(service.Requests()[1].target, "/match/join");
    EXPECT_NE(service.Requests()[1].body.find("networkId=5"), std::string::npos) << service.Requests()[1].body;
    EXPECT_EQ(manager->m_MatchName, "one");
    EXPECT_EQ(manager->m_MatchSize, 3);
    EXPECT_EQ(manager->Client(), nullptr);
    PollUntil([] {
        if (GetActiveURLConnectionCount() == 0)
            return true;
        PumpURLConnections(0.05);
        return false;
    });
}
