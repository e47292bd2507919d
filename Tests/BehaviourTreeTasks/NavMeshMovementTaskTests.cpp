// The movement tasks over navigation-mesh agents placed on a built tile: the base's destination and
// arrival rules, its speeds, stop and resume, and tree data that names the tasks.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringRules.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshRuntime.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/Tasks/Movement/NavMeshGroupTasks.h"
#include "Scripts/BehaviourTree/Tasks/Movement/NavMeshSteeringTasks.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/Engine/NavMeshAgent.h"
#include "Scripts/Engine/Transform.h"
#include "TaskSceneSupport.h"
#include "Tools/NavMeshWriter/NavMeshWriter.h"
#include "Tools/TreeWriter/TreeWriter.h"

namespace
{
using namespace Quarn::BehaviourTree;
using namespace Quarn::BehaviourTree::Tasks::Movement;
using QuarnEngine::Vector3;
using scripting::Ref;

// Tasks over agents placed on a 20 x 10 mesh of two tiles, in play mode.
class NavMeshTaskTest : public TaskSceneTest
{
protected:
    // The mesh has to be loaded before a test places agents on it, so it is built here and not in
    // Walker.
    void SetUp() override
    {
        TaskSceneTest::SetUp();
        // The environment is saved first and a copy is changed, so TearDown can put back exactly
        // what was there before.
        m_Play = GetPlayEnvironment();
        PlayEnvironment playing = m_Play;
        playing.isPlaying = true;
        SetPlayEnvironment(playing);
        NavTileSpec spec;
        spec.polysPerSide = 2;
        NavTileSpec east = spec;
        east.tileX = 1;
        // The tiles are kept in a member, so the data outlives the loaded mesh, which TearDown
        // cleans up before the fixture is destroyed.
        m_Data.tiles = {BuildNavTile(spec), BuildNavTile(east)};
        m_Data.tileSize = 10.0f;
        m_Data.linkSnapRadius = 1.0f;
        m_Data.linkSnapClimb = 1.0f;
        m_Data.edgeClimb = 0.5f;
        // If loading fails, this fatal assertion keeps the test body from running without a mesh;
        // TearDown still runs.
        ASSERT_EQ(GetNavMeshRuntime().loadData(m_Data), 1);
    }
    // The scene goes first, while the mesh and its crowd still exist, then the mesh, and the saved
    // environment is put back last.
    void TearDown() override
    {
        TaskSceneTest::TearDown();
        GetNavMeshRuntime().cleanup();
        SetPlayEnvironment(m_Play);
    }

    // An object standing at the point with a placed agent.
    Ref<QuarnEngine::GameObject> Walker(const char* name, Vector3 position)
    {
        Ref<QuarnEngine::GameObject> object = MakeObject(name);
        // The position is set before the agent is added, so the agent starts from this point and
        // not from wherever MakeObject left the object.
        object->get_transform()->set_position(position);
        AddComponentByName(*static_cast<::GameObject*>(GetWrapperCachedPtr(object.Get())), "NavMeshAgent", nullptr);
        return object;
    }
    // The lookup result is used without a null check, so call this for objects made by Walker and
    // not for bare ones.
    static ::NavMeshAgent& Native(const Ref<QuarnEngine::GameObject>& object)
    {
        auto* gameObject = static_cast<::GameObject*>(GetWrapperCachedPtr(object.Get()));
        return *static_cast<::NavMeshAgent*>(gameObject->FindComponentOfClass(ClassIDs::NavMeshAgent));
    }
    // Returns the crowd's live record by reference. Tests read flags and targets from it and also
    // write to it, to force a state without simulating the crowd. The agent must already have its
    // place in the crowd.
    static NavCrowdAgent& Record(const Ref<QuarnEngine::GameObject>& object)
    {
        return *GetNavMeshRuntime().getCrowd()->getAgent(Native(object).GetCrowdHandle());
    }
    // Does by hand the set-up that a task needs before Begin when no tree runs it. The object and
    // transform are assigned before Awaken so that they are there if it uses them. The group tasks
    // in the tests below skip this helper because they work on a list of agents and not on an
    // owner.
    template<class T>
    static Ref<T> OwnedTask(const Ref<QuarnEngine::GameObject>& owner)
    {
        Ref<T> task = scripting::MakeRef<T>();
        task->SetGameObject(owner);
        task->SetTransform(owner->get_transform());
        task->Awaken();
        return task;
    }

    NavMeshBakeData m_Data;
    PlayEnvironment m_Play;
};
} // namespace

TEST_F(NavMeshTaskTest, BeginAppliesTheSpeedsAndResumesAndConcludeStops)
{
    Ref<QuarnEngine::GameObject> walker = Walker("Walker", Vector3(2, 0, 2));
    ASSERT_TRUE(Native(walker).IsOnNavMesh());
    // The agent is marked as stopped by hand, so that Begin has something to undo.
    Record(walker).flags |= kNavAgentStopped;
    Ref<Seek> seek = OwnedTask<Seek>(walker);
    // With no target object, the task goes by targetPosition.
    seek->target = SharedGameObject::FromGameObject(nullptr);
    seek->targetPosition = SharedVector3::FromVector3(Vector3(2, 0, 2));
    seek->Begin();
    // The test sets neither speed, so 10 and 120 are the task's own defaults, copied to the agent
    // by Begin.
    EXPECT_FLOAT_EQ(Native(walker).GetSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(Native(walker).GetAngularSpeed(), 120.0f);
    EXPECT_EQ(Record(walker).flags & kNavAgentStopped, 0);
    seek->Conclude();
    // Conclude sets the same flag that Begin cleared, so the agent doesn't keep walking once the
    // task is over.
    EXPECT_NE(Record(walker).flags & kNavAgentStopped, 0);
    seek->RestoreDefaults();
    EXPECT_FLOAT_EQ(seek->speed->ReadValue(), 10.0f);
    EXPECT_FLOAT_EQ(seek->angularSpeed->ReadValue(), 120.0f);
}

TEST_F(NavMeshTaskTest, SameDestinationAsksForNoPathAndArrivalWaitsForThePath)
{
    Ref<QuarnEngine::GameObject> walker = Walker("Walker", Vector3(2, 0, 2));
    Ref<Seek> seek = OwnedTask<Seek>(walker);
    // The agent's current destination is where it stands.
    EXPECT_TRUE(seek->SetDestination(Vector3(2, 0, 2)));
    // Asking for the destination the agent already has succeeds without a request to the crowd.
    // With nothing pending and no distance left, the agent counts as arrived.
    EXPECT_FALSE(Native(walker).GetPathPending());
    EXPECT_EQ(GetNavMeshRuntime().getCrowd()->getRequestCount(), 0);
    EXPECT_TRUE(seek->HasArrived());

    // A new goal beside it: the path is pending, so no arrival even though the agent stands on the goal.
    EXPECT_TRUE(seek->SetDestination(Vector3(2.001f, 0, 2)));
    EXPECT_TRUE(Native(walker).GetPathPending());
    Frame();
    // A pending path rules out arrival before any distance is looked at. Without that rule, a task
    // could report arrival using the distance of the old path.
    EXPECT_FALSE(seek->HasArrived());
    EXPECT_TRUE(seek->SetDestination(Vector3(2.001f, 0, 2))); // the same again: no second request
    EXPECT_EQ(GetNavMeshRuntime().getCrowd()->getRequestCount(), 1);

    // Nothing pending: arrived within the stopping distance plus 0.001, and not beyond.
    NavCrowdAgent& record = Record(walker);
    // The record is edited directly to make the path look finished, with a remaining distance of
    // our choice. The cast is there because ~ works on an int and the flags are a single byte.
    record.flags &= static_cast<uint8_t>(~kNavAgentRequestPending);
    record.remainingDistance = 0.001f;
    EXPECT_TRUE(seek->HasArrived());
    // The next float above 0.001 is already too far, so the limit is inclusive and has no further
    // tolerance. That both checks hold at exactly 0.001 means the stopping distance is 0 here.
    record.remainingDistance = std::nextafter(0.001f, 1.0f);
    EXPECT_FALSE(seek->HasArrived());
    EXPECT_EQ(seek->Velocity().x, 0.0f);
}

TEST_F(NavMeshTaskTest, OwnerWithoutAnAgentFailsAtFirstUse)
{
    Ref<QuarnEngine::GameObject> bare = MakeObject("Bare");
    // Waking the task without an agent must not throw; the missing agent comes to light when Begin
    // or HasArrived first uses it.
    Ref<Wander> wander = OwnedTask<Wander>(bare);
    EXPECT_THROW(wander->Begin(), System::NullReferenceException);
    EXPECT_THROW(wander->HasArrived(), System::NullReferenceException);
    Ref<Flock> flock = scripting::MakeRef<Flock>();
    // The group task meets the same error through its list: one member without an agent is enough
    // to make Begin throw.
    flock->agents = SharedGameObjects::New(1);
    (*flock->agents)[0] = SharedGameObject::FromGameObject(bare);
    EXPECT_THROW(flock->Begin(), System::NullReferenceException);
}

TEST_F(NavMeshTaskTest, GroupBeginCollectsTheAgentsAndConcludeStopsThem)
{
    Ref<QuarnEngine::GameObject> first = Walker("First", Vector3(2, 0, 2));
    Ref<QuarnEngine::GameObject> second = Walker("Second", Vector3(4, 0, 6));
    Ref<Flock> flock = scripting::MakeRef<Flock>();
    flock->agents = SharedGameObjects::New(2);
    (*flock->agents)[0] = SharedGameObject::FromGameObject(first);
    (*flock->agents)[1] = SharedGameObject::FromGameObject(second);
    // Set to something other than the 10 that Seek starts with, so the check on the second agent
    // shows that the value came from this task.
    flock->speed = SharedFloat::FromFloat(4.0f);
    flock->Begin();
    EXPECT_EQ(flock->GetAgentCount(), 2);
    EXPECT_FLOAT_EQ(Native(second).GetSpeed(), 4.0f);
    EXPECT_EQ(flock->Step(), TaskStatus::Running);
    // Each heads towards the other (cohesion and alignment) and away (separation): both have a new target.
    EXPECT_TRUE(Native(first).GetPathPending());
    // Checking both agents shows that Step goes through the list and doesn't stop after the first.
    EXPECT_TRUE(Native(second).GetPathPending());
    flock->Conclude();
    EXPECT_NE(Record(first).flags & kNavAgentStopped, 0);
    EXPECT_NE(Record(second).flags & kNavAgentStopped, 0);
    flock->RestoreDefaults();
    // The reset drops the list of agents, so the task no longer refers to the objects it steered.
    EXPECT_FALSE(flock->agents);
    EXPECT_FLOAT_EQ(flock->speed->ReadValue(), 4.0f); // the speeds keep their values
}

TEST_F(NavMeshTaskTest, LeaderFollowersHeadBehindTheLeader)
{
    Ref<QuarnEngine::GameObject> leader = Walker("Leader", Vector3(10, 0, 5));
    Ref<QuarnEngine::GameObject> follower = Walker("Follower", Vector3(2, 0, 2));
    Ref<LeaderFollow> follow = scripting::MakeRef<LeaderFollow>();
    follow->agents = SharedGameObjects::New(1);
    (*follow->agents)[0] = SharedGameObject::FromGameObject(follower);
    // The leader is set in its own field and is not in the agents list, so the follower is the one
    // agent this task steers.
    follow->leader = SharedGameObject::FromGameObject(leader);
    follow->Begin();
    EXPECT_EQ(follow->Step(), TaskStatus::Running);
    // A leader standing still: its own position.
    const Vector3 destination = Ref<QuarnEngine::NavMeshAgent>(dynamic_cast<QuarnEngine::NavMeshAgent*>(
                                                                   GetOrCreateScriptingWrapper(&Native(follower))))
                                    ->get_destination();
    // The follower started at (2, 0, 2), so both coordinates differ from its own position and
    // can't match by chance.
    EXPECT_FLOAT_EQ(destination.x, 10.0f);
    EXPECT_FLOAT_EQ(destination.z, 5.0f);
}

TEST_F(NavMeshTaskTest, TreeDataNamingTheTasksLoadsAndRuns)
{
    // Each round makes its own walker, task and owner, so nothing left over from the binary form
    // can make the JSON form pass.
    for (TreeWriter::Form form : {TreeWriter::Form::Binary, TreeWriter::Form::Json})
    {
        Ref<QuarnEngine::GameObject> walker = Walker("Seeker", Vector3(2, 0, 2));
        Ref<Seek> seek = scripting::MakeRef<Seek>();
        seek->targetPosition = SharedVector3::FromVector3(Vector3(16, 0, 7));
        TreeWriter::Tree tree;
        tree.root = seek;
        Ref<TreeOwnerBehavior> owner(dynamic_cast<TreeOwnerBehavior*>(AttachBehaviour(walker, scripting::ClassOf<TreeOwnerBehavior>())));
        ASSERT_TRUE(owner);
        // Automatic start is turned off before the data is stored, so the tree begins with
        // StartTree, when its data is in place.
        owner->SetStartOnEnable(false);
        TreeWriter::StoreTree(*owner, tree, form);
        owner->StartTree();
        Frame();
        EXPECT_EQ(owner->GetExecutionStatus(), TaskStatus::Running);
        EXPECT_TRUE(Native(walker).GetPathPending());
        // The target given to the task before it was stored arrives at the crowd, so the value
        // survived writing and loading in this form.
        EXPECT_FLOAT_EQ(Record(walker).requestedTarget[0], 16.0f);
        EXPECT_FLOAT_EQ(Native(walker).GetSpeed(), 10.0f);
        owner->StopTree(false);
        // Stopping the tree has to conclude the running task, which is what sets the stopped flag.
        EXPECT_NE(Record(walker).flags & kNavAgentStopped, 0);
    }

    // The host has no agent of its own. The flock can succeed just through the two objects in its
    // list, so the stored data has to lead back to those same objects.
    Ref<QuarnEngine::GameObject> host = MakeObject("Host");
    Ref<QuarnEngine::GameObject> first = Walker("First", Vector3(2, 0, 2));
    Ref<QuarnEngine::GameObject> second = Walker("Second", Vector3(5, 0, 7));
    Ref<Flock> flock = scripting::MakeRef<Flock>();
    flock->agents = SharedGameObjects::New(2);
    (*flock->agents)[0] = SharedGameObject::FromGameObject(first);
    (*flock->agents)[1] = SharedGameObject::FromGameObject(second);
    TreeWriter::Tree tree;
    tree.root = flock;
    Ref<TreeOwnerBehavior> owner(dynamic_cast<TreeOwnerBehavior*>(AttachBehaviour(host, scripting::ClassOf<TreeOwnerBehavior>())));
    owner->SetStartOnEnable(false);
    TreeWriter::StoreTree(*owner, tree, TreeWriter::Form::Json);
    owner->StartTree();
    Frame();
    EXPECT_EQ(owner->GetExecutionStatus(), TaskStatus::Running);
    EXPECT_TRUE(Native(first).GetPathPending());
    EXPECT_TRUE(Native(second).GetPathPending());
}

TEST_F(NavMeshTaskTest, SearchWandersEveryTickUntilItPerceivesSomething)
{
    Ref<QuarnEngine::GameObject> walker = Walker("Searcher", Vector3(5, 0, 5));
    Ref<Search> search = OwnedTask<Search>(walker);
    // RestoreDefaults isn't called before the run, so the test fills in these fields itself. Both
    // offsets are zero and hearing is off as a reason to end.
    search->offset = SharedVector3::FromVector3(Vector3());
    search->targetOffset = SharedVector3::FromVector3(Vector3());
    search->foundObject = SharedGameObject::FromGameObject(nullptr);
    search->endOnAudio = SharedBool::FromBool(false);
    search->Begin();
    EXPECT_TRUE(Native(walker).GetPathPending());
    // Remembers the x of the first wander point, chosen by Begin, to compare with the point after
    // the three steps.
    const float first = Record(walker).moveTarget[0];
    // Nothing on the searched layers: it runs, with a fresh wander point each tick.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_EQ(search->Step(), TaskStatus::Running);
    EXPECT_FALSE(HoldsObject(search->foundObject));
    // Just x is compared, which is enough to show that the steps have moved the target on from the
    // first point.
    EXPECT_NE(Record(walker).moveTarget[0], first);
    // Changed to 3 first, so the 10 expected below has to come from the reset.
    search->wanderDistance = SharedFloat::FromFloat(3.0f);
    search->RestoreDefaults();
    EXPECT_FLOAT_EQ(search->wanderDistance->ReadValue(), 10.0f);
    EXPECT_FLOAT_EQ(search->viewDistance->ReadValue(), 30.0f);
    EXPECT_FLOAT_EQ(search->audibilityThreshold->ReadValue(), 0.05f);
    EXPECT_TRUE(search->endOnAudio->ReadValue());
}

// Uses no fixture: the test reads class data from the script registry and needs neither a scene
// nor a mesh.
TEST(NavMeshMovementTaskClasses, EachTaskIsListedUnderItsCategoryWithItsIcon)
{
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    struct Case
    {
        const char* name;
        const char* category;
        const char* icon;
    };
    // Icon and category have columns of their own because they don't always follow from the class
    // name: TirrowSearch sits in a subcategory and uses the icon of Search.
    const Case cases[] = {
        {"Seek", "Movement", "Seek"},         {"Flee", "Movement", "Flee"},     {"Pursue", "Movement", "Pursue"},
        {"Evade", "Movement", "Evade"},       {"Wander", "Movement", "Wander"}, {"Patrol", "Movement", "Patrol"},
        {"Cover", "Movement", "Cover"},       {"Search", "Movement", "Search"}, {"Flock", "Movement", "Flock"},
        {"LeaderFollow", "Movement", "LeaderFollow"}, {"Queue", "Movement", "Queue"},
        {"TirrowSearch", "Movement/Tirrow", "Search"},
    };
    for (const Case& c : cases)
    {
        const scripting::ScriptClass* found = registry.FindClass(std::string("Quarn.BehaviourTree.Tasks.Movement.") + c.name);
        // Fatal, because the pointer is used right below. The class name goes into the message
        // since there is no trace for the loop.
        ASSERT_NE(found, nullptr) << c.name;
        const auto* category = found->GetAttribute<CategoryNote>();
        ASSERT_NE(category, nullptr) << c.name;
        EXPECT_EQ(category->GetCategory(), c.category) << c.name;
        const auto* icon = found->GetAttribute<IconNote>();
        ASSERT_NE(icon, nullptr) << c.name;
        // The part in braces is expected as literal text: the attribute keeps the placeholder
        // unresolved. For Seek the path ends in {SkinColor}SeekIcon.png.
        EXPECT_EQ(icon->GetIconPath(), std::string("Assets/Skellan Movement/Editor/Icons/{SkinColor}") + c.icon + "Icon.png") << c.name;
        EXPECT_NE(found->GetAttribute<DescriptionNote>(), nullptr) << c.name;
    }
    const scripting::ScriptClass* seek = registry.FindClass("Quarn.BehaviourTree.Tasks.Movement.Seek");
    EXPECT_EQ(seek->GetAttribute<DescriptionNote>()->GetDescription(), "Seek the target specified using the Quarn NavMesh.");
    // The speed fields are looked up on NavMeshMovement and not on Seek, so this also checks that
    // the base class is registered under its own name.
    const scripting::ScriptClass* speed = registry.FindClass("Quarn.BehaviourTree.Tasks.Movement.NavMeshMovement");
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(speed->GetField("speed"), nullptr);
    EXPECT_EQ(speed->GetField("speed")->GetAttribute<TooltipNote>()->GetTooltip(), "The speed of the agent");
    EXPECT_EQ(speed->GetField("angularSpeed")->GetAttribute<TooltipNote>()->GetTooltip(), "The angular speed of the agent");
}
