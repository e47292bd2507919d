/*
 * Exercises a NavMeshAgent component from creation to destruction, comparing its getters with the
 * record that the crowd keeps for it. The fixture prepares bake data for two tiles but does not
 * load it, so a test decides whether its agent is added before the data and has to wait, or after
 * it and is placed at once. Out-of-range values reach the agent through a stand-alone storable
 * class that is written to bytes and read back by field name. The navigation runtime and the
 * manager table are shared by the tests, so the fixture clears the runtime on both sides of a test
 * and empties the area slot afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "NavMeshTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshAreas.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModelFixture.h"

namespace
{
// Tests count these two messages to tell the reasons for a failed placement apart: no data loaded
// at all, or data loaded but too far away. The wording has to agree with what the runtime logs.
const char* const kNoMesh = "Failed to create agent because there is no valid NavMesh";
const char* const kNotClose = "Failed to create agent because it is not close enough to the NavMesh";

// An agent as stored, with whatever values a test gives.
class StoredNavMeshAgent
{
public:
    // Declares the transfer functions for this type. The template body further down and the
    // IMPLEMENT_TRANSFER_PASSES line after it complete them, so the three belong together.
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "NavMeshAgent"; }
    PPtr<GameObject> m_GameObject;
    // The initial values here and below equal the ones NewAgentHasTheDefaults expects of a real
    // agent, so a test that changes one field stores an otherwise ordinary agent.
    uint8_t m_Enabled = 1;
    float m_Radius = 0.5f;
    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    int32_t avoidancePriority = 50;
    float m_AngularSpeed = 120.0f;
    float m_StoppingDistance = 0.0f;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoBraking = true;
    bool m_AutoRepath = true;
    float m_Height = 2.0f;
    float m_BaseOffset = 0.0f;
    // All 32 bits are set, which is the mask a new agent reports too.
    uint32_t m_WalkableMask = 0xFFFFFFFFu;
    int32_t m_ObstacleAvoidanceType = 4;
};

// Field names and order follow the list in StoredLayoutFollowsTheBehaviour. The names matter most,
// because the bytes written here are read into a real agent by name; a renamed field would no
// longer find its counterpart.
template<class TransferFunction>
void StoredNavMeshAgent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GameObject, "m_GameObject");
    transfer.Transfer(m_Enabled, "m_Enabled");
    // m_Enabled takes a single byte, so padding is needed before the floats that follow.
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(avoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    // The three bools above are packed together and padded once as a group, not one by one.
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}
// Comes after the template body, which has to be visible where the passes are instantiated.
IMPLEMENT_TRANSFER_PASSES(StoredNavMeshAgent)

NavTileSpec AgentTile(int32_t x)
{
    // Tiles differ only in their x index, so AgentTile(0) and AgentTile(1) lie side by side, and a
    // test can move an agent or its destination from one to the other.
    NavTileSpec spec;
    spec.tileX = x;
    spec.polysPerSide = 2;
    return spec;
}

// Gives a test an empty navigation runtime and bake data that is ready but not loaded. Tests call
// loadData themselves, because the moment of loading is part of what they check.
class NavAgentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNavigationObjectModel();
        // The runtime outlives a single test, so it is emptied before use as well as in TearDown.
        GetNavMeshRuntime().cleanup();
        data = MakeBakeData({AgentTile(0), AgentTile(1)});
    }
    void TearDown() override
    {
        // The slot is emptied before the objects go, since it may hold the NavMeshAreas that
        // PlacedAgentTakesTheAreaCosts made; otherwise it would still point at a destroyed object.
        // The runtime is cleaned last, when no live agent is left to be listed in it.
        SetGlobalManager(kNavMeshAreasSlot, nullptr);
        DestroyAllLiveObjects();
        GetNavMeshRuntime().cleanup();
    }

    // A game object at the position, then its agent (which places itself as it is added).
    NavMeshAgent& MakeAgent(const Vector3f& position, GameObject** outObject = nullptr)
    {
        GameObject* object = CreateGameObject("Agent", "Transform", nullptr);
        // The position has to be set before the component is added, because adding it already
        // tries to place the agent. In the other order the attempt would start from the position
        // of a fresh transform.
        QueryTransform(*object)->SetPosition(position);
        AddComponentByName(*object, "NavMeshAgent", nullptr);
        if (outObject != nullptr)
            *outObject = object;
        // The reference belongs to the game object and stays usable only until that object is
        // destroyed.
        return *static_cast<NavMeshAgent*>(object->FindComponentOfClass(ClassIDs::NavMeshAgent));
    }

    // Dereferences the crowd without a check, so call it after a loadData has succeeded, as the
    // tests here do.
    NavCrowd& Crowd() { return *GetNavMeshRuntime().getCrowd(); }

    // Kept for the whole test so that the same data can be loaded again after a clean-up.
    NavMeshBakeData data;
};
} // namespace

TEST_F(NavAgentFixture, NewAgentHasTheDefaults)
{
    NavMeshAgent& agent = MakeAgent(Vector3f(1, 0, 1));
    EXPECT_TRUE(agent.GetEnabled());
    EXPECT_FLOAT_EQ(agent.GetRadius(), 0.5f);
    EXPECT_FLOAT_EQ(agent.GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(agent.GetSpeed(), 3.5f);
    EXPECT_FLOAT_EQ(agent.GetAngularSpeed(), 120.0f);
    EXPECT_FLOAT_EQ(agent.GetAcceleration(), 8.0f);
    EXPECT_EQ(agent.GetAvoidancePriority(), 50);
    EXPECT_EQ(agent.GetObstacleAvoidanceType(), 4);
    EXPECT_EQ(agent.GetWalkableMask(), 0xFFFFFFFFu);
    EXPECT_EQ(agent.GetDriveFlags(), 3);
    EXPECT_EQ(agent.GetInfinityFloat(), std::numeric_limits<float>::infinity());
    const NavAgentParams params = agent.MakeParams();
    // The crowd's priority runs the other way round from the component's: 99 - 50 = 49.
    EXPECT_EQ(params.priority, 49);
    // Avoidance is flagged because the avoidance type is not 0; the other three flags mirror the
    // three auto settings, which are on by default.
    EXPECT_EQ(params.flags, kNavAgentAvoidance | kNavAgentAutoTraverseOffMesh | kNavAgentAutoBraking | kNavAgentAutoRepath);
    EXPECT_EQ(params.avoidanceType, 4);
}

// Sends each bad value through the real loading path: write the stored twin, read it into a live
// agent by name, then let the agent correct itself. The getters must return the corrected values.
TEST_F(NavAgentFixture, StoredValuesAreClampedAfterLoading)
{
    struct Case
    {
        const char* name;
        // Plain function pointers suffice because the lambdas capture nothing.
        void (*change)(StoredNavMeshAgent&);
        bool (*check)(const NavMeshAgent&);
    };
    // Limits are compared exactly, since a clamped value is the limit itself: speed 1e16 becomes
    // 1e15, and radius 0 becomes 0.00001. Not-a-number needs its own case because it compares
    // false with everything. Priority 120 becomes 99, which the crowd sees as 99 - 99 = 0.
    // Avoidance type -1 becomes 0, and that also drops the avoidance flag from the parameters.
    const Case cases[] = {
        {"negative speed", [](StoredNavMeshAgent& s) { s.m_Speed = -3.0f; }, [](const NavMeshAgent& a) { return a.GetSpeed() == 0.0f; }},
        {"huge speed", [](StoredNavMeshAgent& s) { s.m_Speed = 1e16f; }, [](const NavMeshAgent& a) { return a.GetSpeed() == 1e15f; }},
        {"speed not a number", [](StoredNavMeshAgent& s) { s.m_Speed = std::nanf(""); }, [](const NavMeshAgent& a) { return a.GetSpeed() == 0.0f; }},
        {"priority above 99", [](StoredNavMeshAgent& s) { s.avoidancePriority = 120; },
         [](const NavMeshAgent& a) { return a.GetAvoidancePriority() == 99 && a.MakeParams().priority == 0; }},
        {"negative priority", [](StoredNavMeshAgent& s) { s.avoidancePriority = -4; }, [](const NavMeshAgent& a) { return a.GetAvoidancePriority() == 0; }},
        {"avoidance type above 4", [](StoredNavMeshAgent& s) { s.m_ObstacleAvoidanceType = 9; },
         [](const NavMeshAgent& a) { return a.GetObstacleAvoidanceType() == 4 && a.MakeParams().avoidanceType == 4; }},
        {"negative avoidance type", [](StoredNavMeshAgent& s) { s.m_ObstacleAvoidanceType = -1; },
         [](const NavMeshAgent& a) { return a.GetObstacleAvoidanceType() == 0 && (a.MakeParams().flags & kNavAgentAvoidance) == 0; }},
        {"zero size", [](StoredNavMeshAgent& s) { s.m_Radius = 0.0f; s.m_Height = -1.0f; },
         [](const NavMeshAgent& a) { return a.GetRadius() == 0.00001f && a.GetHeight() == 0.00001f; }},
        {"negative rates", [](StoredNavMeshAgent& s) { s.m_Acceleration = -1.0f; s.m_AngularSpeed = -2.0f; s.m_StoppingDistance = -3.0f; },
         [](const NavMeshAgent& a) { return a.GetAcceleration() == 0.0f && a.GetAngularSpeed() == 0.0f && a.GetStoppingDistance() == 0.0f; }},
    };
    for (const Case& c : cases)
    {
        // A new agent per case keeps one case's values out of the next. No data is loaded, so
        // these agents wait off the mesh, which does not matter for the getters.
        NavMeshAgent& agent = MakeAgent(Vector3f(1, 0, 1));
        StoredNavMeshAgent stored;
        c.change(stored);
        TypeTree tree;
        // The tree describes the stored twin, the type that wrote the bytes, and not the agent
        // that reads them.
        GenerateTypeTree(stored, tree);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToVector(stored, bytes));
        ASSERT_TRUE(ReadObjectByNameFromVector(agent, bytes, tree));
        // The corrections are checked after both calls, so the test does not settle which of the
        // two makes them.
        agent.CheckConsistency();
        agent.PostLoad(kPostLoadFromFile);
        EXPECT_TRUE(c.check(agent)) << c.name;
    }
}

TEST_F(NavAgentFixture, StoredLayoutFollowsTheBehaviour)
{
    NavMeshAgent& agent = MakeAgent(Vector3f(1, 0, 1));
    TypeTree tree;
    GenerateTypeTree(agent, tree);
    std::vector<std::string> names;
    // Visits the direct children of the root only, so the inner parts of m_GameObject do not
    // appear in the list.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.NameString());
    // Order counts as well as spelling. avoidancePriority stands without the prefix its neighbours
    // have, and that is the name the stored form uses.
    const std::vector<std::string> expected = {"m_GameObject", "m_Enabled", "m_Radius", "m_Speed", "m_Acceleration", "avoidancePriority",
                                               "m_AngularSpeed", "m_StoppingDistance", "m_AutoTraverseOffMeshLink", "m_AutoBraking",
                                               "m_AutoRepath", "m_Height", "m_BaseOffset", "m_WalkableMask", "m_ObstacleAvoidanceType"};
    EXPECT_EQ(names, expected);
}

// The radius grows with the larger of the x and z scales and the height with the y scale, signs
// ignored. Scale (2, 3, 0.5) gives 0.5 * 2 = 1 and 2 * 3 = 6; scale (-0.25, -1, 0.1) gives 0.5 *
// 0.25 = 0.125 and 2 * 1 = 2.
TEST_F(NavAgentFixture, ParametersFollowTheLossyWorldScale)
{
    GameObject* object = nullptr;
    NavMeshAgent& agent = MakeAgent(Vector3f(1, 0, 1), &object);
    QueryTransform(*object)->SetLocalScale(Vector3f(2.0f, 3.0f, 0.5f));
    const NavAgentParams params = agent.MakeParams();
    EXPECT_FLOAT_EQ(params.radius, 1.0f);
    EXPECT_FLOAT_EQ(params.height, 6.0f);
    QueryTransform(*object)->SetLocalScale(Vector3f(-0.25f, -1.0f, 0.1f));
    EXPECT_FLOAT_EQ(agent.MakeParams().radius, 0.125f);
    EXPECT_FLOAT_EQ(agent.MakeParams().height, 2.0f);
}

TEST_F(NavAgentFixture, ResetFromContextFitsTheRenderer)
{
    GameObject* object = nullptr;
    NavMeshAgent& bare = MakeAgent(Vector3f(1, 0, 1), &object);
    // Values away from the defaults, so that the checks below can tell a reset from no change.
    bare.SetRadius(3.0f);
    bare.SetBaseOffset(5.0f);
    bare.ResetFromContext();
    EXPECT_FLOAT_EQ(bare.GetRadius(), 0.5f);
    EXPECT_FLOAT_EQ(bare.GetHeight(), 2.0f);
    EXPECT_FLOAT_EQ(bare.GetBaseOffset(), 0.0f);

    GameObject* drawn = CreateGameObject("Drawn", "Transform", "Renderer", "NavMeshAgent", nullptr);
    Renderer* renderer = static_cast<Renderer*>(drawn->FindComponentOfClass(ClassIDs::Renderer));
    // The bounds are filled in before ResetFromContext because the agent was created together with
    // the renderer, before these numbers existed.
    renderer->boundsCenter = Vector3f(0.0f, 1.0f, 0.0f);
    renderer->boundsExtent = Vector3f(0.4f, 1.0f, 0.3f);
    NavMeshAgent& agent = *static_cast<NavMeshAgent*>(drawn->FindComponentOfClass(ClassIDs::NavMeshAgent));
    agent.ResetFromContext();
    // The results agree with centre plus extent: y gives 1 + 1 = 2, which is the base offset, and
    // twice that is the height, 4. The radius is the larger of 0.4 on x and 0.3 on z.
    EXPECT_FLOAT_EQ(agent.GetRadius(), 0.4f);
    EXPECT_FLOAT_EQ(agent.GetHeight(), 4.0f);
    EXPECT_FLOAT_EQ(agent.GetBaseOffset(), 2.0f);
}

TEST_F(NavAgentFixture, AgentWaitsForDataAndFollowsItsTransform)
{
    LogCapture log;
    GameObject* object = nullptr;
    NavMeshAgent& agent = MakeAgent(Vector3f(2.0f, 0.5f, 3.0f), &object);
    EXPECT_EQ(log.Count(kNoMesh), 1u);
    EXPECT_FALSE(agent.IsOnNavMesh());
    // An index of -1 means the agent is not in the runtime's list. Being listed without being
    // placed is how it gets its chance when data arrives.
    EXPECT_NE(agent.navListIndex, -1);

    // Loading places the waiting agent with no call on the agent itself.
    ASSERT_EQ(GetNavMeshRuntime().loadData(data), 1);
    ASSERT_TRUE(agent.IsOnNavMesh());
    // The pointer is fetched once and read again after each change below, so the checks also rely
    // on the crowd updating this record in place.
    const NavCrowdAgent* record = Crowd().getAgent(agent.GetCrowdHandle());
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->position[0], 2.0f);
    // The transform stands at y 0.5, but the record holds the point on the mesh, y 0.
    EXPECT_FLOAT_EQ(record->position[1], 0.0f);
    EXPECT_FLOAT_EQ(record->params.radius, 0.5f);

    // Moving the transform warps the crowd record; scaling it changes only the parameters.
    QueryTransform(*object)->SetPosition(Vector3f(7.0f, 0.0f, 3.0f));
    EXPECT_FLOAT_EQ(record->position[0], 7.0f);
    QueryTransform(*object)->SetLocalScale(Vector3f(2.0f, 1.0f, 2.0f));
    EXPECT_FLOAT_EQ(record->params.radius, 1.0f);
    EXPECT_FLOAT_EQ(record->position[0], 7.0f);

    // A base offset moves the transform so that its feet stay on the agent's position.
    agent.SetBaseOffset(1.5f);
    // Mesh height 0 plus offset 1.5; the record's own height does not change.
    EXPECT_FLOAT_EQ(QueryTransform(*object)->GetPosition().y, 1.5f);
    EXPECT_FLOAT_EQ(record->position[1], 0.0f);

    // Disabled, the agent leaves the crowd and the list.
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.navListIndex, -1);
    EXPECT_EQ(Crowd().getAgent(0), nullptr);
}

TEST_F(NavAgentFixture, AgentFarFromTheMeshWarnsWithItsObject)
{
    ASSERT_EQ(GetNavMeshRuntime().loadData(data), 1);
    // Capturing starts after the load, so the count covers just the placement attempt.
    LogCapture log;
    NavMeshAgent& agent = MakeAgent(Vector3f(5.0f, 100.0f, 5.0f));
    EXPECT_EQ(log.Count(kNotClose), 1u);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_NE(agent.navListIndex, -1); // listed: a later data set may place it
}

TEST_F(NavAgentFixture, PlacedAgentTakesTheAreaCosts)
{
    NavMeshAreas* areas = static_cast<NavMeshAreas*>(ProduceObject(ClassIDs::NavMeshAreas, 0, kMemBaseObject, kCreateObjectDefault));
    // The reset comes first because it sets costs back to their defaults; done after SetArea, it
    // would undo the 4.0 for area 7.
    areas->ResetToDefaults();
    areas->SetArea(7, "Mud", 4.0f);
    // Installed before the agent is made, so that the table is there when the agent is placed and
    // its filter gets its costs.
    SetGlobalManager(kNavMeshAreasSlot, areas);
    ASSERT_EQ(GetNavMeshRuntime().loadData(data), 1);
    NavMeshAgent& agent = MakeAgent(Vector3f(2.0f, 0.0f, 3.0f));
    const dtQueryFilter* filter = Crowd().getFilter(agent.GetCrowdHandle());
    ASSERT_NE(filter, nullptr);
    // Area 2 has cost 2 by default, so this shows that the whole table is used and not just the
    // area changed above.
    EXPECT_FLOAT_EQ(filter->areaCost[2], 2.0f);
    EXPECT_FLOAT_EQ(filter->areaCost[7], 4.0f);

    // Without an area table the costs stay 1.
    SetGlobalManager(kNavMeshAreasSlot, nullptr);
    NavMeshAgent& other = MakeAgent(Vector3f(4.0f, 0.0f, 3.0f));
    EXPECT_FLOAT_EQ(Crowd().getFilter(other.GetCrowdHandle())->areaCost[2], 1.0f);
}

TEST_F(NavAgentFixture, OperationsOfAnAgentOffTheMesh)
{
    NavMeshAgent& agent = MakeAgent(Vector3f(2.0f, 0.0f, 3.0f));
    // Capturing starts after the agent is made, which leaves out the message about the missing
    // mesh.
    LogCapture log;
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(agent.SetDestination(Vector3f(1, 0, 1)));
    EXPECT_FALSE(agent.SetDestination(Vector3f(1, 0, 1)));
    // Two calls give two messages: a repeated warning is not suppressed.
    EXPECT_EQ(log.Count("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."), 2u);
    EXPECT_EQ(agent.GetRemainingDistance(), infinity);
    EXPECT_EQ(log.Count("\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh."), 1u);
    agent.Stop();
    agent.Resume();
    EXPECT_EQ(log.Count("\"Stop\" can only be called on an active agent that has been placed on a NavMesh."), 1u);
    EXPECT_EQ(log.Count("\"Resume\" can only be called on an active agent that has been placed on a NavMesh."), 1u);
    // With no destination to report, the answer is infinite on all axes, which cannot be mistaken
    // for a real point.
    EXPECT_EQ(agent.GetDestination(), Vector3f(infinity, infinity, infinity));
    EXPECT_EQ(agent.GetVelocity(), Vector3f(0, 0, 0));
    // Has no check of its own; the call just has to return when there is no crowd record to write
    // to.
    agent.SetVelocity(Vector3f(1, 2, 3));
    EXPECT_FALSE(agent.GetPathPending());
    // Speeds are kept for when it is placed.
    agent.SetSpeed(6.0f);
    agent.SetAngularSpeed(30.0f);
    EXPECT_FLOAT_EQ(agent.GetSpeed(), 6.0f);
    ASSERT_EQ(GetNavMeshRuntime().loadData(data), 1);
    // The speed set while off the mesh lives in the component and is handed to the crowd on
    // placement.
    EXPECT_FLOAT_EQ(Crowd().getAgent(agent.GetCrowdHandle())->params.maxSpeed, 6.0f);
}

TEST_F(NavAgentFixture, OperationsOfAPlacedAgentReachTheCrowd)
{
    ASSERT_EQ(GetNavMeshRuntime().loadData(data), 1);
    NavMeshAgent& agent = MakeAgent(Vector3f(2.0f, 0.0f, 3.0f));
    ASSERT_TRUE(agent.IsOnNavMesh());
    // Without a destination a placed agent reports 0, whereas one off the mesh reports infinity.
    EXPECT_FLOAT_EQ(agent.GetRemainingDistance(), 0.0f);
    EXPECT_TRUE(agent.SetDestination(Vector3f(16.0f, 0.0f, 3.0f)));
    // Nothing in this test advances the crowd, so the request is still waiting to be worked on.
    EXPECT_TRUE(agent.GetPathPending());
    EXPECT_EQ(agent.GetDestination(), Vector3f(16.0f, 0.0f, 3.0f));
    agent.Stop();
    EXPECT_NE(Crowd().getAgent(agent.GetCrowdHandle())->flags & kNavAgentStopped, 0);
    // Resuming clears the flag and leaves the destination alone, so the agent need not be sent
    // again.
    agent.Resume();
    EXPECT_EQ(Crowd().getAgent(agent.GetCrowdHandle())->flags & kNavAgentStopped, 0);
    EXPECT_EQ(agent.GetDestination(), Vector3f(16.0f, 0.0f, 3.0f));
    agent.SetVelocity(Vector3f(1, 0, 0));
    EXPECT_FLOAT_EQ(Crowd().getAgent(agent.GetCrowdHandle())->requestedVelocity[0], 1.0f);
    agent.SetSpeed(9.0f);
    EXPECT_FLOAT_EQ(Crowd().getAgent(agent.GetCrowdHandle())->params.maxSpeed, 9.0f);
    EXPECT_FALSE(agent.SetDestination(Vector3f(100.0f, 0.0f, 100.0f))); // no polygon there

    // Clean-up takes it off the mesh and keeps it listed; the next data places it again.
    GetNavMeshRuntime().cleanup();
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_NE(agent.navListIndex, -1);
    ASSERT_EQ(GetNavMeshRuntime().loadData(data), 1);
    EXPECT_TRUE(agent.IsOnNavMesh());
}

TEST_F(NavAgentFixture, DestroyedAgentGivesUpItsPlace)
{
    ASSERT_EQ(GetNavMeshRuntime().loadData(data), 1);
    GameObject* object = nullptr;
    NavMeshAgent& agent = MakeAgent(Vector3f(2.0f, 0.0f, 3.0f), &object);
    // The handle is copied out first because the agent is gone after the destruction, and the
    // crowd has to be asked about its old place.
    const int32_t handle = agent.GetCrowdHandle();
    ASSERT_NE(Crowd().getAgent(handle), nullptr);
    DestroyObjectChecked(object, false);
    EXPECT_EQ(Crowd().getAgent(handle), nullptr);
    EXPECT_TRUE(GetNavMeshRuntime().getAgents().empty());
}

TEST_F(NavAgentFixture, AgentBesideAnActiveObstacleIsWarnedAbout)
{
    const char* const warning = "NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to errorneous behavior.";
    // Handle -1 stands for an obstacle that is not active and gives no warning; 3 stands for an
    // active one and gives exactly one.
    for (int32_t handle : {-1, 3})
    {
        // A new capture for each round, so that counts do not add up across them.
        LogCapture log;
        GameObject* object = CreateGameObject("Both", "Transform", "TestNavMeshObstacle", nullptr);
        // Set before the agent is added, because the obstacle is looked at during the adding.
        static_cast<TestNavMeshObstacle*>(object->FindComponentOfClass(208))->handle = handle;
        AddComponentByName(*object, "NavMeshAgent", nullptr);
        EXPECT_EQ(log.Count(warning), handle == -1 ? 0u : 1u) << handle;
        // Warned or not, the agent is listed.
        EXPECT_NE(static_cast<NavMeshAgent*>(object->FindComponentOfClass(ClassIDs::NavMeshAgent))->navListIndex, -1) << handle;
    }
}
