// The movement tasks that move and turn the owner's transform directly.
#include <gtest/gtest.h>

#include "Scripts/BehaviourTree/Tasks/Movement/TransformMovementTasks.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Quarn::BehaviourTree::Tasks::Movement;
using Quarn::BehaviourTree::SharedBool;
using Quarn::BehaviourTree::SharedFloat;
using Quarn::BehaviourTree::SharedGameObject;
using Quarn::BehaviourTree::SharedVector3;
using Quarn::BehaviourTree::TaskStatus;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;

class TransformMovementTaskTest : public TirrowSceneTest
{
protected:
    // With its defaults restored, as a new task in the tree editor has them.
    template<class T>
    static Ref<T> TaskOn(const Ref<QuarnEngine::GameObject>& owner)
    {
        Ref<T> task = TaskOwnedBy<T>(owner);
        task->RestoreDefaults();
        return task;
    }
    // Steps the task once per frame until it stops running; the number of steps it ran.
    template<class T>
    int StepsUntilDone(T& task, int limit)
    {
        for (int i = 1; i <= limit; ++i)
        {
            harness.StepFrame();
            if (task.Step() != TaskStatus::Running)
                return i;
        }
        return -1;
    }
};

TEST_F(TransformMovementTaskTest, MoveTowardsCoversItsSpeedPerSecondAndStopsWithinTheArrivalDistance)
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Mover");
    Ref<MoveTowards> move = TaskOn<MoveTowards>(owner);
    move->speed = SharedFloat::FromFloat(2.0f);
    move->lookAtTarget = SharedBool::FromBool(false);
    move->targetPosition = SharedVector3::FromVector3(Vector3(1, 0, 0));
    harness.StepFrame();
    EXPECT_EQ(move->Step(), TaskStatus::Running);
    EXPECT_NEAR(owner->get_transform()->get_position().x, 0.04f, 1e-5f) << "2 units a second over a 0.02 s frame";
    // 22 more frames of 0.04 bring it to 0.92, within 0.1 of the point; the step after notices.
    EXPECT_EQ(StepsUntilDone(*move, 100), 23);
    EXPECT_LT(1.0f - owner->get_transform()->get_position().x, 0.1f);
}

TEST_F(TransformMovementTaskTest, RotateTowardsTurnsADegreeATickAndIsDoneBelowHalfADegree)
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Turner");
    Ref<RotateTowards> rotate = TaskOn<RotateTowards>(owner);
    rotate->targetRotation = SharedVector3::FromVector3(Vector3(0, 10, 0));
    EXPECT_EQ(StepsUntilDone(*rotate, 100), 11);

    // In 2D towards a target straight above: a quarter turn about z.
    Ref<QuarnEngine::GameObject> above = QuarnEngine::GameObject::New("Above");
    above->get_transform()->set_position(Vector3(0, 5, 0));
    owner->get_transform()->set_rotation(Quaternion::Euler(0, 0, 0));
    rotate->use2D = true;
    rotate->target = SharedGameObject::FromGameObject(above);
    rotate->maxRotationDelta = SharedFloat::FromFloat(30.0f);
    EXPECT_GT(StepsUntilDone(*rotate, 10), 0);
    EXPECT_NEAR(Quaternion::Angle(owner->get_transform()->get_rotation(), Quaternion::Euler(0, 0, 90)), 0.0f, 0.5f);
}
} // namespace
} // namespace tirrowtest
