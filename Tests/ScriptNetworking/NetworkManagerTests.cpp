// The network manager on the headless player: its settings' validation, the singleton, and a host
// started through it that makes its own player at a start position.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "NetworkObjectScripts.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkManager.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkProximityChecker.h"
#include "Scripts/Networking/NetworkServerHub.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;

class NetworkManagerTest : public NetTestGame::NetworkSceneTest
{
protected:
    void SetUp() override
    {
        NetworkSceneTest::SetUp();
        qnet::NetworkManager::ResetClassState();
    }
    void TearDown() override
    {
        qnet::NetworkManager::ResetClassState();
        NetworkSceneTest::TearDown();
    }

    Ref<qnet::NetworkManager> MakeManager(const std::string& name, bool keep = false)
    {
        const Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(name);
        object->SetActive(false);
        const Ref<qnet::NetworkManager> manager = object->AddComponent<qnet::NetworkManager>();
        manager->m_DontDestroyOnLoad = keep;
        manager->m_NetworkPort = 0;
        object->SetActive(true);
        return manager;
    }

    bool PumpUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 200; ++i)
        {
            if (condition())
                return true;
            harness->StepFrame();
        }
        return condition();
    }
};

TEST_F(NetworkManagerTest, ValidationClampsTheSettingsAndDropsAPrefabWithoutIdentity)
{
    const Ref<qnet::NetworkManager> manager = MakeManager("Manager");
    EXPECT_EQ(manager->m_NetworkAddress, "127.0.0.1");
    struct ClampCase
    {
        int32_t latency;
        int32_t connections;
        float loss;
        int32_t latencyAfter;
        int32_t connectionsAfter;
        float lossAfter;
    };
    for (const ClampCase& item : {ClampCase{0, 0, -1.0f, 1, 1, 0.0f}, ClampCase{600, 40000, 120.0f, 500, 32000, 99.0f},
                                  ClampCase{30, 8, 5.0f, 30, 8, 5.0f}})
    {
        manager->m_SimulatedLatency = item.latency;
        manager->m_MaxConnections = item.connections;
        manager->m_PacketLossPercentage = item.loss;
        manager->ValidateSettings();
        EXPECT_EQ(manager->m_SimulatedLatency, item.latencyAfter);
        EXPECT_EQ(manager->m_MaxConnections, item.connectionsAfter);
        EXPECT_EQ(manager->m_PacketLossPercentage, item.lossAfter);
    }
    manager->m_PlayerPrefab = QuarnEngine::GameObject::New("Plain");
    harness->Log().ExpectError("the player prefab has no NetworkIdentity");
    manager->ValidateSettings();
    EXPECT_EQ(manager->m_PlayerPrefab, nullptr);
}

TEST_F(NetworkManagerTest, ASecondManagerThatKeepsAcrossScenesDestroysItsOwnObject)
{
    const Ref<qnet::NetworkManager> first = MakeManager("First", true);
    EXPECT_EQ(qnet::NetworkManager::Singleton(), first);
    const Ref<QuarnEngine::GameObject> second = QuarnEngine::GameObject::New("Second");
    second->SetActive(false);
    second->AddComponent<qnet::NetworkManager>()->m_DontDestroyOnLoad = true;
    second->SetActive(true);
    harness->StepFrame();
    EXPECT_EQ(qnet::NetworkManager::Singleton(), first);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(second)));
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(first->get_gameObject())));
}

TEST_F(NetworkManagerTest, AHostMakesItsPlayerAtTheOriginWithoutStartPositionsAndSpawnsTheSceneObjects)
{
    const Ref<qnet::NetworkManager> manager = MakeManager("Manager");
    const Ref<qnet::NetworkIdentity> prefab = SceneIdentity("CounterPrefab");
    ASSERT_NE(prefab, nullptr);
    prefab->get_transform()->set_position(Vector3(3.0f, 4.0f, 5.0f));
    manager->m_PlayerPrefab = prefab->get_gameObject();
    manager->m_OnlineScene = "Same";
    manager->m_OfflineScene = "Same";
    const Ref<qnet::NetworkClientLink> client = manager->LaunchHost();
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(manager->IsClientLinked());
    EXPECT_TRUE(manager->NetworkActive());
    // The online scene is the offline one: no scene change, the scene objects are spawned.
    EXPECT_EQ(qnet::NetworkManager::CurrentSceneName(), "");
    const Ref<qnet::NetworkIdentity> sceneObject = SceneIdentity("SceneCounter");
    ASSERT_NE(sceneObject, nullptr);
    EXPECT_TRUE(sceneObject->IsServer());

    ASSERT_TRUE(PumpUntil([] { return qnet::NetworkManager::PlayerCount() == 1; }));
    ASSERT_FALSE(qnet::ClientWorld::LocalPlayers().empty());
    const Ref<QuarnEngine::GameObject> player = qnet::ClientWorld::LocalPlayers()[0]->gameObject;
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->get_transform()->get_position() == Vector3());
    EXPECT_TRUE(QuarnEngine::Quaternion::OperatorEqual(player->get_transform()->get_rotation(), QuarnEngine::Quaternion::get_identity()));
    EXPECT_TRUE(player->GetComponent<qnet::NetworkIdentity>()->IsLocalPlayer());
    EXPECT_TRUE(qnet::ClientWorld::Ready());

    // With a start position the next player stands on it.
    const Ref<QuarnEngine::GameObject> marker = QuarnEngine::GameObject::New("Start");
    marker->get_transform()->set_position(Vector3(7.0f, 0.0f, 1.0f));
    marker->AddComponent<qnet::NetworkStartPosition>();
    ASSERT_TRUE(qnet::ClientWorld::RequestPlayer(1));
    ASSERT_TRUE(PumpUntil([] { return qnet::NetworkManager::PlayerCount() == 2; }));
    ASSERT_GE(qnet::ClientWorld::LocalPlayers().size(), 2u);
    EXPECT_TRUE(qnet::ClientWorld::LocalPlayers()[1]->gameObject->get_transform()->get_position() == Vector3(7.0f, 0.0f, 1.0f));

    // Without an offline scene halting stays in this scene.
    manager->m_OfflineScene.clear();
    manager->HaltHost();
    EXPECT_FALSE(qnet::NetworkServerHub::Active());
    EXPECT_EQ(manager->Client(), nullptr);
    EXPECT_EQ(qnet::NetworkManager::PlayerCount(), 0);
}
} // namespace

namespace
{
TEST_F(NetworkManagerTest, AClientOfAServerWithAnOnlineSceneWaitsForTheSceneLoadBeforeItIsReady)
{
    // The network scene and an online scene to change to.
    harness->Stop();
    harness = std::make_unique<SceneHarness>();
    ASSERT_TRUE(harness->Start([](DataFolderWriter& data) {
        NetTestGame::WriteNetworkScene(data);
        data.AddScene("Assets/Online.scene").AddGameObject("OnlineMarker");
    })) << harness->GetError();
    const std::string offline = QuarnEngine::Application::get_loadedLevelName();
    const Ref<qnet::NetworkManager> manager = MakeManager("Manager", true);
    const Ref<QuarnEngine::GameObject> prefab = SceneIdentity("CounterPrefab")->get_gameObject();
    QuarnEngine::Object::DontDestroyOnLoad(Ref<QuarnEngine::Object>(prefab));
    manager->m_PlayerPrefab = prefab;
    manager->m_OfflineScene = offline;
    manager->m_OnlineScene = "Online";
    ASSERT_NE(manager->LaunchHost(), nullptr);
    EXPECT_EQ(qnet::NetworkManager::CurrentSceneName(), "Online");

    // Frames go on while the loader thread reads the scene; the host's client is connected but not
    // ready until the load is in.
    bool readyEarly = false;
    harness->StepFramesUntil([&] {
        if (QuarnEngine::Application::get_loadedLevelName() == "Online")
            return true;
        readyEarly = readyEarly || qnet::ClientWorld::Ready();
        return false;
    });
    ASSERT_EQ(QuarnEngine::Application::get_loadedLevelName(), "Online");
    EXPECT_FALSE(readyEarly);
    EXPECT_NE(SceneHarness::FindGameObject("OnlineMarker"), nullptr);
    ASSERT_TRUE(PumpUntil([] { return qnet::NetworkManager::PlayerCount() == 1; }));
    EXPECT_TRUE(qnet::ClientWorld::Ready());
    ASSERT_FALSE(qnet::ClientWorld::LocalPlayers().empty());
    EXPECT_EQ(qnet::ClientWorld::LocalPlayers()[0]->slotId, 0);
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(manager->get_gameObject())));
}
} // namespace
