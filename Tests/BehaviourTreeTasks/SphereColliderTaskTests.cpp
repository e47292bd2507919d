/*
 * Checks what the sphere collider tasks do without a collider: their state after a reset, and the
 * warning and Failure when the target lacks the component. Tasks are built by one helper that
 * resets them and then gives them a target.
 */
#include <string>

#include "Scripts/BehaviourTree/Tasks/SphereCollider/SphereColliderTasks.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Vector3.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace SphereTasks = Quarn::BehaviourTree::Tasks::SphereColliderTasks;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Matched against the captured log, so it must stay the same as the text the tasks report.
constexpr const char* kNoSphereCollider = "The target GameObject has no SphereCollider.";

// The reset has to come before the target is assigned: SetRadius, for one, clears its target on a
// reset, so the other order would hand back a task without one.
template<class T>
Ref<T> SphereTaskOn(const Ref<QuarnEngine::GameObject>& target)
{
    Ref<T> task = MakeRef<T>();
    task->RestoreDefaults();
    task->targetGameObject = SharedGameObject::FromGameObject(target);
    return task;
}
} // namespace

class SphereColliderTaskTest : public TaskSceneTest
{
};

// This program has no 3D physics world, so only the path without a collider runs here (the paths with
// one run on the headless player's physics); a reset of the centre getter keeps the target it had, the
// others clear theirs.
TEST_F(SphereColliderTaskTest, ResetsClearTheTargetButTheCentreGettersAndTheDefaultsAreZero)
{
    Ref<QuarnEngine::GameObject> ball = MakeObject("Ball");
    Ref<SphereTasks::GetCenter> getCenter = SphereTaskOn<SphereTasks::GetCenter>(ball);
    // The helper has already reset the task once; this second reset, now with a target set, is the
    // one under test.
    getCenter->RestoreDefaults();
    EXPECT_TRUE(getCenter->targetGameObject != nullptr);
    Ref<SphereTasks::SetRadius> setRadius = SphereTaskOn<SphereTasks::SetRadius>(ball);
    setRadius->RestoreDefaults();
    EXPECT_TRUE(setRadius->targetGameObject == nullptr);
    EXPECT_FLOAT_EQ(setRadius->radius->ReadValue(), 0.0f);
    const QuarnEngine::Vector3 centre = getCenter->storeResult->ReadValue();
    EXPECT_TRUE(centre.x == 0.0f && centre.y == 0.0f && centre.z == 0.0f);
}

TEST_F(SphereColliderTaskTest, ATargetWithoutASphereColliderWarnsOnEveryStepAndFails)
{
    Ref<QuarnEngine::GameObject> bare = MakeObject("Bare");
    // Held as the base type so that one loop can drive four different tasks.
    const Ref<TreeTask> tasks[] = {SphereTaskOn<SphereTasks::GetCenter>(bare), SphereTaskOn<SphereTasks::GetRadius>(bare),
                                   SphereTaskOn<SphereTasks::SetCenter>(bare), SphereTaskOn<SphereTasks::SetRadius>(bare)};
    for (const Ref<TreeTask>& task : tasks)
    {
        // Emptied for each task, so the count of 2 is one warning from RunTree and one from the
        // direct Step.
        log.messages.clear();
        EXPECT_EQ(RunTree(task), TaskStatus::Failure);
        EXPECT_EQ(task->Step(), TaskStatus::Failure);
        EXPECT_EQ(log.Count(kNoSphereCollider), 2u) << "one warning per step";
    }
}
