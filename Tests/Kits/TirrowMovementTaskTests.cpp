// The movement task bases over the 2D navigation agent: defaults, the agent switched on and off with
// the task, destinations and arrival, velocity, and owners without agents.
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Movement/TirrowMovement.h"
#include "Scripts/Engine/Transform.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Quarn::BehaviourTree::Tasks::Movement;
using Quarn::BehaviourTree::SharedFloat;
using Quarn::BehaviourTree::SharedGameObject;
using QuarnEngine::Vector3;

class TirrowMovementTaskTest : public TirrowSceneTest
{
};

TEST_F(TirrowMovementTaskTest, DefaultsAreFiveAndThreeHundredFiftyUntilRestoredToFiveAndTen)
{
    // A fresh task and a restored one differ in how fast they turn, 350 against 10, so both states
    // are pinned apart. A task whose angular speed matters must know which of the two it starts
    // from.
    Ref<TirrowMovement> task = scripting::MakeRef<TirrowMovement>();
    EXPECT_EQ(task->speed->ReadValue(), 5.0f);
    EXPECT_EQ(task->angularSpeed->ReadValue(), 350.0f);
    task->RestoreDefaults();
    EXPECT_EQ(task->speed->ReadValue(), 5.0f);
    EXPECT_EQ(task->angularSpeed->ReadValue(), 10.0f);
}

TEST_F(TirrowMovementTaskTest, TheAgentMovesOnlyWhileTheTaskRunsAndTakesItsSpeeds)
{
    MakeMap();
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    Ref<TirrowMovement> task = AwakenedTaskOf<TirrowMovement>(agent);
    // Set before Begin, after which the agent is checked to hold the task's values. The angular
    // speed is left alone, so the agent receives the fresh task's 350.
    task->speed = SharedFloat::FromFloat(2.0f);
    task->Begin();
    EXPECT_TRUE(agent->get_enabled());
    EXPECT_EQ(agent->maxSpeed, 2.0f);
    EXPECT_EQ(agent->turnSpeed, 350.0f);
    EXPECT_EQ(task->Velocity().x, 0.0f) << "no path, no velocity";
    // The z of 5 has no meaning to a 2D agent: the call must still succeed, and the velocity read
    // below must have a z of exactly 0.
    EXPECT_TRUE(task->SetDestination(Vector3(3, 3, 5)));
    EXPECT_FALSE(task->HasArrived());
    harness.StepFrames(10);
    const Vector3 velocity = task->Velocity();
    EXPECT_GT(velocity.x, 0.0f);
    EXPECT_EQ(velocity.z, 0.0f);
    task->Conclude();
    EXPECT_FALSE(agent->get_enabled());
    // Compared exactly after five more frames, so even a slight drift after Conclude fails the
    // test.
    const float x = agent->get_position().x;
    harness.StepFrames(5);
    EXPECT_EQ(agent->get_position().x, x);
}

TEST_F(TirrowMovementTaskTest, AnyResultCountsAsArrivalEvenAtOnce)
{
    MapWithBlock();
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    // With this off, the goal (0.5, 0.5) inside the block is given up and SetDestination returns
    // false.
    agent->retargetInvalidGoals = false;
    Ref<TirrowMovement> task = AwakenedTaskOf<TirrowMovement>(agent);
    task->Begin();
    // The goal lies 0.2 from where the agent stands. No frame is stepped in this test, so both
    // arrivals must be settled inside the SetDestination calls.
    EXPECT_TRUE(task->SetDestination(Vector3(-3, 3.2f, 0)));
    EXPECT_TRUE(task->HasArrived()) << "within the arrival range the agent answers inside the call";
    EXPECT_FALSE(task->SetDestination(Vector3(0.5f, 0.5f, 0)));
    EXPECT_TRUE(task->HasArrived()) << "a goal the agent gives up on counts as arrival too";
}

TEST_F(TirrowMovementTaskTest, AnOwnerWithoutAnAgentFailsAsANullReference)
{
    MakeMap();
    Ref<TirrowMovement> task = scripting::MakeRef<TirrowMovement>();
    task->SetGameObject(QuarnEngine::GameObject::New("Nobody"));
    // Awakening gets through without an agent; the error only surfaces once Begin or
    // SetDestination needs one. The group below differs, as it already fails in Awaken.
    task->Awaken();
    EXPECT_THROW(task->Begin(), System::NullReferenceException);
    EXPECT_THROW(task->SetDestination(Vector3()), System::NullReferenceException);

    Ref<TirrowGroupMovement> group = scripting::MakeRef<TirrowGroupMovement>();
    EXPECT_THROW(group->Awaken(), System::NullReferenceException) << "no agent list";
}

TEST_F(TirrowMovementTaskTest, AGroupSwitchesItsAgentsOnWhenAwakenedAndLeavesThemOffAfterConcluding)
{
    MakeMap();
    Ref<Tirrow::TirrowAgent> first = AddAgent("First", {-3, 3});
    Ref<Tirrow::TirrowAgent> second = AddAgent("Second", {-3, -3});
    // Both start switched off, so the enabled state seen after Awaken can only come from the
    // group.
    first->set_enabled(false);
    second->set_enabled(false);
    Ref<TirrowGroupMovement> group = scripting::MakeRef<TirrowGroupMovement>();
    // The list has to be filled before Awaken, which goes through it to switch the agents on.
    group->agents = SharedGameObjects::New(2);
    (*group->agents)[0] = SharedGameObject::FromGameObject(first->get_gameObject());
    (*group->agents)[1] = SharedGameObject::FromGameObject(second->get_gameObject());
    group->Awaken();
    EXPECT_TRUE(first->get_enabled());
    EXPECT_TRUE(second->get_enabled());
    EXPECT_EQ((*group->GetTransforms())[1], second->get_transform());
    EXPECT_TRUE(group->SetDestination(1, Vector3(3, -3, 0)));
    harness.StepFrames(10);
    EXPECT_GT(group->Velocity(1).x, 0.0f);
    EXPECT_EQ(group->Velocity(0).x, 0.0f);
    EXPECT_THROW(group->SetDestination(2, Vector3()), System::IndexOutOfRangeException);
    group->Conclude();
    // Begin does not undo Conclude: for a group only Awaken is seen to switch agents on, so a
    // second run finds them off.
    group->Begin();
    EXPECT_FALSE(first->get_enabled());
    EXPECT_FALSE(second->get_enabled());
}
} // namespace
} // namespace tirrowtest
