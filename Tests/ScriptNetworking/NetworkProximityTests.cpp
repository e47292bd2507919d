// The proximity checker on the headless player with real 3D and 2D physics, and the start
// positions that markers register with the network manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NetworkObjectScripts.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Networking/ClientWorld.h"
#include "Scripts/Networking/LoopbackClient.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkIdentity.h"
#include "Scripts/Networking/NetworkManager.h"
#include "Scripts/Networking/NetworkPeerConnection.h"
#include "Scripts/Networking/NetworkProximityChecker.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace
{
namespace qnet = QuarnEngine::Networking;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;

// Keeps each connection it makes in m_Connections, so that tests can pass connections around
// freely and leave their disposal to TearDown.
class NetworkProximityTest : public NetTestGame::NetworkSceneTest
{
protected:
    // Connections are disposed of before their references are dropped, and the base class comes
    // last, so they go while the scene is still up. The start positions are static, and markers
    // left in the list would be seen by the next test.
    void TearDown() override
    {
        for (const Ref<qnet::NetworkPeerConnection>& connection : m_Connections)
            connection->Dispose();
        m_Connections.clear();
        qnet::NetworkManager::ClearStartPositions();
        NetworkSceneTest::TearDown();
    }

    // Makes a connection with one reliable channel and no player. Tests use it directly where a
    // connection without a player is the case in question.
    Ref<qnet::NetworkPeerConnection> Connection(int32_t id)
    {
        Ref<qnet::ConnectionConfig> config = MakeRef<qnet::ConnectionConfig>();
        config->AddChannel(qnet::QosType::Reliable);
        Ref<qnet::NetworkPeerConnection> connection = MakeRef<qnet::NetworkPeerConnection>();
        connection->Initialize("10.0.0.6", -1, id, MakeRef<qnet::HostTopology>(config, 4));
        m_Connections.push_back(connection);
        return connection;
    }

    // A connection whose player stands at the position.
    Ref<qnet::NetworkPeerConnection> PlayerAt(int32_t id, Vector3 position)
    {
        const Ref<qnet::NetworkIdentity> player = MakeNetworked("Player" + std::to_string(id), 0);
        player->get_transform()->set_position(position);
        const Ref<qnet::NetworkPeerConnection> connection = Connection(id);
        // The link is made both ways. The slot leads from the connection to the player's object,
        // and the identity's client connection leads back from the object to the connection.
        connection->SetPlayerSlot(MakeRef<qnet::LocalPlayerSlot>(player->get_gameObject(), 0));
        player->SetConnectionToClient(connection);
        return connection;
    }

    // The checker keeps its default range, interval and method unless the test changes them.
    Ref<qnet::NetworkProximityChecker> Checked(const std::string& name)
    {
        return MakeNetworked(name, 0)->get_gameObject()->AddComponent<qnet::NetworkProximityChecker>();
    }

    std::vector<Ref<qnet::NetworkPeerConnection>> m_Connections;
};

// The clock source is a plain function pointer and cannot carry state, so the time it returns
// lives in a global that the test sets before each frame.
float g_ProximityNow = 0.0f;
float ProximityClock() { return g_ProximityNow; }

// The limit is exclusive: at 9.99 the player sees the object, at exactly 10 no longer. -3 is seen
// because distance counts, not the sign of the coordinate.
TEST_F(NetworkProximityTest, APlayerSeesAnObjectOnlyInsideTheVisibilityRange)
{
    const Ref<qnet::NetworkProximityChecker> checker = Checked("Watched");
    struct RangeCase
    {
        float x;
        bool sees;
    };
    // Each case takes a new id and so gets its own connection and player; nothing carries over
    // from the case before.
    int32_t id = 1;
    for (const RangeCase& item : {RangeCase{9.99f, true}, RangeCase{10.0f, false}, RangeCase{-3.0f, true}, RangeCase{25.0f, false}})
        EXPECT_EQ(checker->CheckObserver(PlayerAt(id++, Vector3(item.x, 0.0f, 0.0f)).Get()), item.sees) << item.x;

    // A connection whose player is gone, or that has none, never observes.
    const Ref<qnet::NetworkPeerConnection> orphan = PlayerAt(9, Vector3());
    // The slot stays in the connection's list while its game object is gone, so the check has to
    // notice the destroyed object instead of asking it for a position.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(orphan->PlayerSlots()[0]->gameObject));
    EXPECT_FALSE(checker->CheckObserver(orphan.Get()));
    EXPECT_FALSE(checker->CheckObserver(Connection(10).Get()));

    // The player stands at the origin, well within range, so only the flag can hide the object
    // from it.
    checker->m_ForceHidden = true;
    EXPECT_FALSE(checker->CheckObserver(PlayerAt(11, Vector3()).Get()));
}

// CollectObservers returns true when it has decided the set itself, even if the set is empty, and
// false when the decision is left to the caller.
TEST_F(NetworkProximityTest, ForceHiddenLeavesOnlyTheOwnerAndPhysicsFindsNearPlayers)
{
    const Ref<qnet::NetworkProximityChecker> owned = Checked("Owned");
    const Ref<qnet::NetworkPeerConnection> owner = Connection(1);
    // The owner has neither a player object nor a collider here; with the flag set, the identity's
    // client connection alone decides the result.
    owned->Identity()->SetConnectionToClient(owner);
    owned->m_ForceHidden = true;
    qnet::NetworkConnectionSet set;
    EXPECT_TRUE(owned->CollectObservers(set, true));
    EXPECT_EQ(set, qnet::NetworkConnectionSet{owner.Get()});

    const Ref<qnet::NetworkProximityChecker> serverOwned = Checked("ServerOwned");
    serverOwned->m_ForceHidden = true;
    qnet::NetworkConnectionSet none;
    // No client owns this object, so the true result with an empty set means that nobody observes
    // it.
    EXPECT_TRUE(serverOwned->CollectObservers(none, true));
    EXPECT_TRUE(none.empty());

    // 3D: players with colliders inside the sphere.
    const Ref<qnet::NetworkPeerConnection> near = PlayerAt(2, Vector3(4.0f, 0.0f, 0.0f));
    const Ref<qnet::NetworkPeerConnection> far = PlayerAt(3, Vector3(40.0f, 0.0f, 0.0f));
    // The search finds colliders, not slots, so both players need one. With the default range of
    // 10, the player at 4 is found and the one at 40 is not.
    near->PlayerSlots()[0]->gameObject->AddComponent<QuarnEngine::SphereCollider>();
    far->PlayerSlots()[0]->gameObject->AddComponent<QuarnEngine::SphereCollider>();
    const Ref<qnet::NetworkProximityChecker> watched = Checked("Watched3D");
    // A frame has to run before the query so that physics knows the new colliders and where they
    // are.
    harness->StepFrame();
    qnet::NetworkConnectionSet seen;
    EXPECT_TRUE(watched->CollectObservers(seen, true));
    EXPECT_EQ(seen, qnet::NetworkConnectionSet{near.Get()});

    // 2D: the same with circle colliders.
    const Ref<qnet::NetworkPeerConnection> flatNear = PlayerAt(4, Vector3(100.0f, 3.0f, 0.0f));
    // The 2D pair stands around x = 100, far from the 3D players, with 3 units between player and
    // checker.
    flatNear->PlayerSlots()[0]->gameObject->AddComponent<QuarnEngine::CircleCollider2D>();
    const Ref<qnet::NetworkProximityChecker> flat = Checked("Watched2D");
    flat->get_transform()->set_position(Vector3(100.0f, 0.0f, 0.0f));
    flat->m_CheckMethod = qnet::ProximityCheckMethod::Physics2D;
    harness->StepFrame();
    qnet::NetworkConnectionSet flatSeen;
    EXPECT_TRUE(flat->CollectObservers(flatSeen, true));
    EXPECT_EQ(flatSeen, qnet::NetworkConnectionSet{flatNear.Get()});

    // 5 matches no check method, so the checker returns false and leaves the observers undecided.
    flat->m_CheckMethod = static_cast<qnet::ProximityCheckMethod>(5);
    qnet::NetworkConnectionSet fallback;
    EXPECT_FALSE(flat->CollectObservers(fallback, true));
}

TEST_F(NetworkProximityTest, TheServerRebuildsTheObserversOncePerUpdateIntervalFromTheFrameUpdate)
{
    // Port 0 lets the system pick a free port, so the test cannot collide with one already in use.
    ASSERT_TRUE(qnet::NetworkServerHub::ListenOnPort(0, "127.0.0.1"));
    g_ProximityNow = 0.0f;
    qnet::SetNetworkClockSource(&ProximityClock);
    const Ref<qnet::LoopbackClient> client = qnet::ClientWorld::StartLoopbackClient();
    // The server keeps the loopback client's connection under the id -1.
    const Ref<qnet::NetworkPeerConnection> connection = qnet::NetworkServerHub::Instance().Connections().Get(-1);
    ASSERT_NE(connection, nullptr);
    const Ref<qnet::NetworkIdentity> player = MakeNetworked("Walker", 0);
    // At x = 50 the player starts out of range, so the first frame must leave it unobserved. The
    // collider is needed for the physics query to find it later.
    player->get_transform()->set_position(Vector3(50.0f, 0.0f, 0.0f));
    player->get_gameObject()->AddComponent<QuarnEngine::SphereCollider>();
    ASSERT_TRUE(qnet::NetworkServerHub::AttachPlayer(connection, player->get_gameObject(), 0));

    const Ref<qnet::NetworkProximityChecker> checker = Checked("Watched");
    checker->m_UpdateInterval = 1.0f;
    qnet::NetworkServerHub::Spawn(checker->get_gameObject());
    const auto observed = [&] {
        // The observer list may be null, which counts as not observed.
        const std::vector<Ref<qnet::NetworkPeerConnection>>* observers = checker->Identity()->Observers();
        return observers != nullptr && std::find(observers->begin(), observers->end(), connection) != observers->end();
    };
    harness->StepFrame();
    ASSERT_FALSE(observed());

    // The player walks in, then out again; only a frame more than the interval after the last rebuild
    // sees the change.
    struct IntervalCase
    {
        float time;
        float playerX;
        bool observed;
    };
    // With an interval of 1 and a rebuild at 0, time 1.0 is not yet more than the interval, so
    // 1.25 is the first frame to rebuild. The next is due after 2.25, so the player that left at
    // 1.5 is still listed at 2.25 and drops out at 2.5. These times are exact in binary, so the
    // ties are real ties.
    for (const IntervalCase& item : {IntervalCase{0.5f, 3.0f, false}, IntervalCase{1.0f, 3.0f, false}, IntervalCase{1.25f, 3.0f, true},
                                     IntervalCase{1.5f, 60.0f, true}, IntervalCase{2.25f, 60.0f, true}, IntervalCase{2.5f, 60.0f, false}})
    {
        // The clock and the position are set before the step, because the rebuild happens inside
        // the frame and uses both.
        g_ProximityNow = item.time;
        player->get_transform()->set_position(Vector3(item.playerX, 0.0f, 0.0f));
        harness->StepFrame();
        EXPECT_EQ(observed(), item.observed) << item.time;
    }

    client->Disconnect();
}

TEST_F(NetworkProximityTest, HidingDisablesTheRenderersOfTheWholeHierarchy)
{
    const Ref<qnet::NetworkProximityChecker> checker = Checked("Root");
    std::vector<Ref<QuarnEngine::Renderer>> renderers{checker->get_gameObject()->AddComponent<QuarnEngine::MeshRenderer>()};
    Ref<QuarnEngine::Transform> parent = checker->get_transform();
    for (const char* name : {"Child", "Grandchild"})
    {
        const Ref<QuarnEngine::GameObject> child = QuarnEngine::GameObject::New(name);
        child->get_transform()->SetParent(parent);
        renderers.push_back(child->AddComponent<QuarnEngine::MeshRenderer>());
        // Moving the parent down puts Grandchild under Child, so a search of direct children only
        // would miss the last renderer.
        parent = child->get_transform();
    }
    checker->HandleLocalVisibility(false);
    for (const Ref<QuarnEngine::Renderer>& renderer : renderers)
        EXPECT_FALSE(renderer->get_enabled());
    checker->HandleLocalVisibility(true);
    for (const Ref<QuarnEngine::Renderer>& renderer : renderers)
        EXPECT_TRUE(renderer->get_enabled());
}

TEST_F(NetworkProximityTest, StartPositionsComeInTurnAndDestroyedOnesAreDropped)
{
    std::vector<Ref<QuarnEngine::GameObject>> markers;
    for (const char* name : {"First", "Second", "Third"})
    {
        markers.push_back(QuarnEngine::GameObject::New(name));
        // Adding the component is enough to register the marker; the count of three below comes
        // from no other call.
        markers.back()->AddComponent<qnet::NetworkStartPosition>();
    }
    ASSERT_EQ(qnet::NetworkManager::StartPositions().size(), 3u);
    const Ref<qnet::NetworkManager> manager = QuarnEngine::GameObject::New("Manager")->AddComponent<qnet::NetworkManager>();
    manager->m_StartPositionChoice = qnet::StartPositionChoice::RoundRobinChoice;
    std::vector<std::string> order;
    // Four picks over three markers show the turn wrapping from Third back to First.
    for (int i = 0; i < 4; ++i)
        order.push_back(manager->PickStartPosition()->get_gameObject()->get_name());
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Second", "Third", "First"}));

    // A destroyed marker leaves the list.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(markers[1]));
    EXPECT_EQ(qnet::NetworkManager::StartPositions().size(), 2u);
    manager->m_StartPositionChoice = qnet::StartPositionChoice::RandomChoice;
    // Random picks have no fixed order, so each draw is only checked to be one of the two markers
    // left.
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = manager->PickStartPosition()->get_gameObject()->get_name();
        EXPECT_TRUE(name == "First" || name == "Third") << name;
    }
    qnet::NetworkManager::ClearStartPositions();
    // With no start positions the pick is null, so callers need a fallback of their own.
    EXPECT_EQ(manager->PickStartPosition(), nullptr);
}
} // namespace
