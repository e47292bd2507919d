// QuarnEngine.NavMeshAgent over the native agent, on and off a navigation mesh.
#include <gtest/gtest.h>

#include <limits>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Navigation/NavMeshRuntime.h"
#include "Scripts/Engine/NavMeshAgent.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/NavMeshWriter/NavMeshWriter.h"

namespace
{
using AgentRef = scripting::Ref<QuarnEngine::NavMeshAgent>;

// Clears the navigation runtime around every test, so mesh data loaded by one does not reach the
// next. A test runs without a mesh unless it calls LoadTile itself, which has to happen before
// MakeAgent for the agent to start on it.
class NavMeshAgentApi : public EngineSceneTest
{
protected:
    void SetUp() override
    {
        EngineSceneTest::SetUp();
        GetNavMeshRuntime().cleanup();
    }
    void TearDown() override
    {
        // The scene goes first and the navigation data second, so the runtime is emptied only
        // after the base fixture has finished with the scene.
        EngineSceneTest::TearDown();
        GetNavMeshRuntime().cleanup();
    }
    // The position is set before the component is added, so the agent comes into being at the
    // place the test chose.
    AgentRef MakeAgent(const QuarnEngine::Vector3& position)
    {
        scripting::Ref<QuarnEngine::GameObject> object = Make("Walker");
        TransformOf(object)->set_position(position);
        return object->AddComponent<QuarnEngine::NavMeshAgent>();
    }
    void LoadTile()
    {
        NavTileSpec spec;
        spec.polysPerSide = 2;
        m_Data.tiles = {BuildNavTile(spec)};
        m_Data.tileSize = 10.0f;
        m_Data.linkSnapRadius = 1.0f;
        m_Data.linkSnapClimb = 1.0f;
        m_Data.edgeClimb = 0.5f;
        // A failed ASSERT leaves only this helper, not the calling test, and it compiles only
        // because the helper returns void.
        ASSERT_EQ(GetNavMeshRuntime().loadData(m_Data), 1);
    }

    // A member rather than a local, so the tile data outlives LoadTile and still exists when
    // TearDown cleans the runtime.
    NavMeshBakeData m_Data;
};
} // namespace

TEST_F(NavMeshAgentApi, AgentOffTheMeshAnswersAndSaysWhy)
{
    AgentRef agent = MakeAgent(QuarnEngine::Vector3(1.0f, 0.0f, 1.0f));
    ASSERT_TRUE(agent);
    // Drops whatever creating the agent logged, so the exact counts below cover only the calls
    // under test.
    ClearLog();
    const float infinity = std::numeric_limits<float>::infinity();
    const char* const setDestination = "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.";
    EXPECT_FALSE(agent->SetDestination(QuarnEngine::Vector3(2.0f, 0.0f, 2.0f)));
    EXPECT_EQ(log.Count(setDestination), 1u);
    EXPECT_FALSE(agent->SetDestination(QuarnEngine::Vector3(2.0f, 0.0f, 2.0f)));
    // The count rises from 1 to 2: a repeated failure is logged again, not suppressed.
    EXPECT_EQ(log.Count(setDestination), 2u);
    EXPECT_EQ(agent->get_remainingDistance(), infinity);
    EXPECT_EQ(log.Count("\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh."), 1u);
    const QuarnEngine::Vector3 destination = agent->get_destination();
    EXPECT_EQ(destination.x, infinity);
    EXPECT_EQ(destination.y, infinity);
    EXPECT_EQ(destination.z, infinity);
    const QuarnEngine::Vector3 velocity = agent->get_velocity();
    EXPECT_EQ(velocity.x, 0.0f);
    EXPECT_EQ(velocity.z, 0.0f);
    EXPECT_FALSE(agent->get_pathPending());
    agent->Stop();
    EXPECT_EQ(log.Count("\"Stop\" can only be called on an active agent that has been placed on a NavMesh."), 1u);
}

TEST_F(NavMeshAgentApi, StopThenResumeKeepsTheDestination)
{
    LoadTile();
    AgentRef agent = MakeAgent(QuarnEngine::Vector3(2.0f, 0.0f, 2.0f));
    agent->set_speed(6.0f);
    agent->set_angularSpeed(90.0f);
    EXPECT_TRUE(agent->SetDestination(QuarnEngine::Vector3(7.0f, 0.0f, 8.0f)));
    // Nothing in this test advances navigation, so the request is still waiting for its path.
    EXPECT_TRUE(agent->get_pathPending());
    const QuarnEngine::Vector3 before = agent->get_destination();
    EXPECT_FLOAT_EQ(before.x, 7.0f);
    ClearLog();
    agent->Stop();
    agent->Resume();
    // An empty log shows that both calls accepted the agent as placed; off the mesh, Stop logs an
    // error.
    EXPECT_TRUE(log.messages.empty());
    const QuarnEngine::Vector3 after = agent->get_destination();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.z, before.z);
    EXPECT_EQ(agent->get_stoppingDistance(), 0.0f);
    agent->set_velocity(QuarnEngine::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(agent->get_velocity().x, 0.0f); // the current velocity; nothing moves the agent
}

TEST_F(NavMeshAgentApi, DestroyedAgentRaisesTheNullReference)
{
    AgentRef agent = MakeAgent(QuarnEngine::Vector3(1.0f, 0.0f, 1.0f));
    QuarnEngine::Object::DestroyImmediate(scripting::Ref<QuarnEngine::Object>(agent.Get()));
    // The try block is used instead of EXPECT_THROW because the message is checked as well as the
    // type.
    try
    {
        agent->get_pathPending();
        ADD_FAILURE() << "no exception";
    }
    catch (const System::NullReferenceException& e)
    {
        EXPECT_EQ(e.GetMessage(), "");
    }
}
