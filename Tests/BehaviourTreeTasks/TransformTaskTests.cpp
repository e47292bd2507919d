/*
 * Runs the transform tasks as one-task trees on small object hierarchies and compares the
 * resulting transforms with positions and angles worked out by hand. AimedAt resets a task and
 * points it at an object, RunTree gives it an owner of its own, and the test then reads the
 * target's transform or the task's result variable. Since the owner is a different object, a task
 * that ignored its target would be noticed. Result variables are often filled with a wrong value
 * first, so that a task that stores nothing fails the check.
 */
#include <cmath>
#include <functional>
#include <string>

#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Transform/TransformTasks.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace Tr = Quarn::BehaviourTree::Tasks::TransformTasks;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Must match the logged warning, because the test counts entries by this text.
constexpr const char* kNoTransform = "The target GameObject has no Transform.";

// Compares each axis on its own with a tolerance of 0.001, enough for the rounding that rotations
// bring in. A NaN on any axis makes the result false.
bool Near(const Vector3& a, const Vector3& b)
{
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

// A new task of the class aimed at the object, its configuration as the editor resets it.
template<class T>
Ref<T> AimedAt(const Ref<QuarnEngine::GameObject>& target)
{
    Ref<T> task = MakeRef<T>();
    // Has to come before the target is set, because RestoreDefaults clears targetGameObject.
    task->RestoreDefaults();
    task->targetGameObject = SharedGameObject::FromGameObject(target);
    return task;
}
} // namespace

class TransformTaskTest : public TaskSceneTest
{
protected:
    Ref<QuarnEngine::Transform> TransformOf(const Ref<QuarnEngine::GameObject>& object) { return object->get_transform(); }
};

TEST_F(TransformTaskTest, SettersAndGettersMoveTheTargetsTransformNotTheOwners)
{
    Ref<QuarnEngine::GameObject> parent = MakeObject("Parent");
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    TransformOf(parent)->set_position(Vector3(10, 0, 0));
    // Parent is at (10, 0, 0) without rotation or scale, so for now local and world positions
    // differ only by 10 along x.
    TransformOf(target)->set_parent(TransformOf(parent));
    Ref<Tr::SetPosition> setPosition = AimedAt<Tr::SetPosition>(target);
    // World (12, 3, 0) minus the parent's (10, 0, 0) gives the local (2, 3, 0) expected below. A
    // task that wrote the local position would leave (12, 3, 0) there.
    setPosition->position = SharedVector3::FromVector3(Vector3(12, 3, 0));
    EXPECT_EQ(RunTree(setPosition), TaskStatus::Success);
    EXPECT_TRUE(Near(TransformOf(target)->get_localPosition(), Vector3(2, 3, 0))) << "world position set through the parent";
    EXPECT_TRUE(Near(TransformOf(LastOwner()->get_gameObject())->get_position(), Vector3(0, 0, 0))) << "the owner stays";

    // The two getters read the same transform and must disagree by the parent's offset.
    Ref<Tr::GetLocalPosition> getLocal = AimedAt<Tr::GetLocalPosition>(target);
    Ref<Tr::GetPosition> getWorld = AimedAt<Tr::GetPosition>(target);
    EXPECT_EQ(RunTree(getLocal), TaskStatus::Success);
    EXPECT_EQ(RunTree(getWorld), TaskStatus::Success);
    EXPECT_TRUE(Near(getLocal->storeResult->ReadValue(), Vector3(2, 3, 0)));
    EXPECT_TRUE(Near(getWorld->storeResult->ReadValue(), Vector3(12, 3, 0)));

    Ref<Tr::SetLocalScale> setScale = AimedAt<Tr::SetLocalScale>(target);
    setScale->localScale = SharedVector3::FromVector3(Vector3(2, 2, 2));
    Ref<Tr::GetLocalScale> getScale = AimedAt<Tr::GetLocalScale>(target);
    EXPECT_EQ(RunTree(setScale), TaskStatus::Success);
    EXPECT_EQ(RunTree(getScale), TaskStatus::Success);
    EXPECT_TRUE(Near(getScale->storeResult->ReadValue(), Vector3(2, 2, 2)));

    // Turning the parent a quarter about y: local and world angles now differ by 90 degrees.
    TransformOf(parent)->set_rotation(Quaternion::Euler(0, 90, 0));
    Ref<Tr::SetLocalEulerAngles> setLocalAngles = AimedAt<Tr::SetLocalEulerAngles>(target);
    // 30 degrees in the parent's space on top of the parent's own 90 makes 120 in the world, as
    // both turns are about y.
    setLocalAngles->localEulerAngles = SharedVector3::FromVector3(Vector3(0, 30, 0));
    Ref<Tr::GetEulerAngles> getAngles = AimedAt<Tr::GetEulerAngles>(target);
    Ref<Tr::GetLocalRotation> getLocalRotation = AimedAt<Tr::GetLocalRotation>(target);
    Ref<Tr::GetForwardVector> getForward = AimedAt<Tr::GetForwardVector>(target);
    EXPECT_EQ(RunTree(setLocalAngles), TaskStatus::Success);
    EXPECT_EQ(RunTree(getAngles), TaskStatus::Success);
    EXPECT_EQ(RunTree(getLocalRotation), TaskStatus::Success);
    EXPECT_EQ(RunTree(getForward), TaskStatus::Success);
    EXPECT_NEAR(getAngles->storeResult->ReadValue().y, 120.0f, 1e-2f);
    // Measures the angle between the two rotations instead of comparing components, since a
    // quaternion and its negative are the same rotation. The local part is still 30 degrees and
    // does not include the parent's 90.
    EXPECT_NEAR(Quaternion::Angle(getLocalRotation->storeResult->ReadValue(), Quaternion::Euler(0, 30, 0)), 0.0f, 1e-2f);
    // A turn of 120 degrees about y takes the forward axis to (sin 120, 0, cos 120), about (0.866,
    // 0, -0.5).
    const float radians = 120.0f * 3.14159265f / 180.0f;
    EXPECT_TRUE(Near(getForward->storeResult->ReadValue(), Vector3(std::sin(radians), 0, std::cos(radians))));

    Ref<Tr::SetUpVector> setUp = AimedAt<Tr::SetUpVector>(target);
    setUp->upVector = SharedVector3::FromVector3(Vector3(1, 0, 0));
    Ref<Tr::GetUpVector> getUp = AimedAt<Tr::GetUpVector>(target);
    EXPECT_EQ(RunTree(setUp), TaskStatus::Success);
    EXPECT_EQ(RunTree(getUp), TaskStatus::Success);
    // Only the up direction is compared, because an up vector alone leaves the turn about it open.
    EXPECT_TRUE(Near(getUp->storeResult->ReadValue(), Vector3(1, 0, 0)));
}

TEST_F(TransformTaskTest, FindResolvesPathsBelowTheTargetAndStoresNullWhenNothingMatches)
{
    Ref<QuarnEngine::GameObject> root = MakeObject("Root");
    Ref<QuarnEngine::GameObject> arm = MakeObject("Arm");
    Ref<QuarnEngine::GameObject> hand = MakeObject("Hand");
    TransformOf(arm)->set_parent(TransformOf(root));
    TransformOf(hand)->set_parent(TransformOf(arm));
    struct Case
    {
        const char* path;
        Ref<QuarnEngine::GameObject> searchFrom;
        Ref<QuarnEngine::GameObject> expected;
    };
    // A bare name matches direct children only, so Hand is not found from Root although it lies
    // two levels down; the path Arm/Hand reaches it. An empty path gives the starting transform
    // and two dots climb to the parent.
    const Case cases[] = {{"Arm/Hand", root, hand}, {"Arm", root, arm}, {"Hand", root, nullptr}, {"Leg", root, nullptr},
                          {"", arm, arm},           {"..", hand, arm}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Ref<Tr::Find> find = AimedAt<Tr::Find>(c.searchFrom);
        Ref<Tr::FindChild> findChild = AimedAt<Tr::FindChild>(c.searchFrom);
        find->transformName = SharedString::FromString(c.path);
        findChild->transformName = SharedString::FromString(c.path);
        // The result starts out as the search's own transform, so a null after a miss can only
        // have been written by the task.
        find->storeResult = SharedTransform::FromTransform(TransformOf(c.searchFrom));
        findChild->storeResult = SharedTransform::FromTransform(TransformOf(c.searchFrom));
        // A search that finds nothing still succeeds; the null result is the only sign of it.
        EXPECT_EQ(RunTree(find), TaskStatus::Success);
        EXPECT_EQ(RunTree(findChild), TaskStatus::Success);
        const Ref<QuarnEngine::Transform> expected = c.expected ? TransformOf(c.expected) : nullptr;
        // Compares as engine objects do, so two nulls are equal and the misses pass through the
        // same check as the hits.
        EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(find->storeResult->ReadValue(), expected));
        EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(findChild->storeResult->ReadValue(), expected));
    }
}

TEST_F(TransformTaskTest, ChildrenParentsAndTheChildOfTest)
{
    Ref<QuarnEngine::GameObject> root = MakeObject("Root");
    Ref<QuarnEngine::GameObject> child = MakeObject("Child");
    Ref<QuarnEngine::GameObject> stranger = MakeObject("Stranger");
    Ref<Tr::SetParent> attach = AimedAt<Tr::SetParent>(child);
    attach->parent = SharedTransform::FromTransform(TransformOf(root));
    EXPECT_EQ(RunTree(attach), TaskStatus::Success);

    Ref<Tr::GetChildCount> count = AimedAt<Tr::GetChildCount>(root);
    Ref<Tr::GetChild> first = AimedAt<Tr::GetChild>(root);
    first->index = SharedInt::FromInt(0);
    // AimedAt has reset the task, which leaves GetChild without a result variable, so the test
    // supplies one.
    first->storeResult = MakeRef<SharedTransform>();
    Ref<Tr::GetParent> parentOf = AimedAt<Tr::GetParent>(child);
    parentOf->storeResult = MakeRef<SharedTransform>();
    EXPECT_EQ(RunTree(count), TaskStatus::Success);
    EXPECT_EQ(RunTree(first), TaskStatus::Success);
    EXPECT_EQ(RunTree(parentOf), TaskStatus::Success);
    // The single child is the one the SetParent task attached, so this also confirms that task's
    // effect.
    EXPECT_EQ(count->storeResult->ReadValue(), 1);
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(first->storeResult->ReadValue(), TransformOf(child)));
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(parentOf->storeResult->ReadValue(), TransformOf(root)));

    // An index past the children is refused with the engine's text; the variable keeps its value.
    for (int32_t index : {1, -1})
    {
        SCOPED_TRACE(index);
        Ref<Tr::GetChild> outside = AimedAt<Tr::GetChild>(root);
        outside->index = SharedInt::FromInt(index);
        // Stranger is no relative of Root, so finding it here afterwards shows that the failed
        // task did not touch the variable.
        outside->storeResult = SharedTransform::FromTransform(TransformOf(stranger));
        // Emptied on each pass, so the count of 1 belongs to this index alone.
        log.messages.clear();
        EXPECT_EQ(RunTree(outside), TaskStatus::Failure);
        EXPECT_EQ(log.Count("Transform child out of bounds"), 1u);
        EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(outside->storeResult->ReadValue(), TransformOf(stranger)));
    }

    struct Case
    {
        const char* name;
        Ref<QuarnEngine::GameObject> target;
        Ref<QuarnEngine::GameObject> interested;
        TaskStatus expected;
    };
    // The test asks whether the target lies below the interested transform. A transform counts as
    // its own child, and the relation does not hold the other way round, from parent to child.
    const Case cases[] = {{"child of its parent", child, root, TaskStatus::Success},
                          {"a transform of itself", child, child, TaskStatus::Success},
                          {"parent of its child", root, child, TaskStatus::Failure},
                          {"unrelated", stranger, root, TaskStatus::Failure}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<Tr::IsChildOf> test = AimedAt<Tr::IsChildOf>(c.target);
        test->interestedTransform = SharedTransform::FromTransform(TransformOf(c.interested));
        EXPECT_EQ(RunTree(test), c.expected);
    }

    // A null parent detaches to the scene root; the root's parent reads as null.
    Ref<Tr::SetParent> detach = AimedAt<Tr::SetParent>(child);
    // The variable exists and holds null, which is different from a task without a parent
    // variable.
    detach->parent = SharedTransform::FromTransform(nullptr);
    EXPECT_EQ(RunTree(detach), TaskStatus::Success);
    Ref<Tr::GetParent> none = AimedAt<Tr::GetParent>(child);
    // Filled with the former parent, so the empty result below shows both that the child was
    // detached and that the task stored a null over the old value.
    none->storeResult = SharedTransform::FromTransform(TransformOf(root));
    EXPECT_EQ(RunTree(none), TaskStatus::Success);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(none->storeResult->ReadValue()));
}

TEST_F(TransformTaskTest, AngleToTargetMeasuresFromTheForwardVector)
{
    Ref<QuarnEngine::GameObject> self = MakeObject("Self");
    Ref<QuarnEngine::GameObject> other = MakeObject("Other");
    // Self is moved but never turned, so its forward vector remains (0, 0, 1) in every case.
    TransformOf(self)->set_position(Vector3(1, 0, 0));
    TransformOf(other)->set_position(Vector3(5, 0, 0));
    struct Case
    {
        const char* name;
        Vector3 targetPosition;
        bool ignoreHeight;
        bool useOther;
        float expected;
    };
    // The angle lies between forward and the direction from Self to the target position, and
    // carries no sign. For up and ahead, (1, 1, 1) minus (1, 0, 0) is (0, 1, 1), halfway between
    // forward and up, hence 45; for behind, the direction (0, 0, -3) is opposite to forward, hence
    // 180.
    const Case cases[] = {
        {"straight ahead", Vector3(1, 0, 10), true, false, 0.0f},
        {"to the right", Vector3(11, 0, 0), true, false, 90.0f},
        {"behind", Vector3(1, 0, -3), true, false, 180.0f},
        // Straight above with the height ignored: the direction is zero, which the engine calls 90.
        {"above, height ignored", Vector3(1, 7, 0), true, false, 90.0f},
        {"above, height kept", Vector3(1, 7, 0), false, false, 90.0f},
        {"up and ahead, height kept", Vector3(1, 1, 1), false, false, 45.0f},
        // The world origin in Other's local space is (-5, 0, 0), straight to the left of Self at (1, 0, 0).
        {"origin in the other object's space", Vector3(0, 0, 0), true, true, 90.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<Tr::GetAngleToTarget> task = AimedAt<Tr::GetAngleToTarget>(self);
        task->targetPosition = SharedVector3::FromVector3(c.targetPosition);
        task->ignoreHeight = SharedBool::FromBool(c.ignoreHeight);
        // Without another object the variable holds null and the target position is taken as a
        // world position.
        task->targetObject = SharedGameObject::FromGameObject(c.useOther ? other : nullptr);
        EXPECT_EQ(RunTree(task), TaskStatus::Success);
        EXPECT_NEAR(task->storeResult->ReadValue(), c.expected, 1e-2f);
    }
    // This task has not been reset, so the check covers the value it is constructed with.
    EXPECT_TRUE(MakeRef<Tr::GetAngleToTarget>()->ignoreHeight->ReadValue()) << "a new task ignores height";
}

TEST_F(TransformTaskTest, RelativeMovesUseTheTransformsOwnAxesUnlessToldTheWorld)
{
    struct Case
    {
        const char* name;
        bool restored;
        // Minus one leaves the task's own setting alone, so that the first two cases test the
        // default; zero selects the world axes.
        int32_t relativeTo;
        Vector3 expectedPosition;
    };
    // The object is turned 90 degrees about y, so its own z axis points along world x. Moving by
    // (0, 0, 1) therefore ends at (1, 0, 0) on its own axes and at (0, 0, 1) on the world's.
    const Case cases[] = {{"fresh", false, -1, Vector3(1, 0, 0)},
                          {"restored", true, -1, Vector3(1, 0, 0)},
                          {"world", false, 0, Vector3(0, 0, 1)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<QuarnEngine::GameObject> object = MakeObject("Turned");
        TransformOf(object)->set_rotation(Quaternion::Euler(0, 90, 0));
        Ref<Tr::Translate> move = MakeRef<Tr::Translate>();
        // A fresh task and a reset one take their default from different places, and both have to
        // use the object's own axes.
        if (c.restored)
            move->RestoreDefaults();
        move->translation = SharedVector3::FromVector3(Vector3(0, 0, 1));
        move->targetGameObject = SharedGameObject::FromGameObject(object);
        // Set after the reset, which would otherwise put the default back.
        if (c.relativeTo >= 0)
            move->relativeTo = c.relativeTo;
        EXPECT_EQ(RunTree(move), TaskStatus::Success);
        EXPECT_TRUE(Near(TransformOf(object)->get_position(), c.expectedPosition));

        // Works on the object just moved; the move left its rotation at the quarter turn, which
        // the expected vectors rely on.
        Ref<Tr::Rotate> turn = MakeRef<Tr::Rotate>();
        if (c.restored)
            turn->RestoreDefaults();
        turn->eulerAngles = SharedVector3::FromVector3(Vector3(90, 0, 0));
        turn->targetGameObject = SharedGameObject::FromGameObject(object);
        if (c.relativeTo >= 0)
            turn->relativeTo = c.relativeTo;
        EXPECT_EQ(RunTree(turn), TaskStatus::Success);
        // About its own x (the world's -z after the quarter turn) the forward vector tips down;
        // about the world x it stays level and the up vector turns instead.
        const Vector3 forward = TransformOf(object)->get_forward();
        // Forward is (1, 0, 0) before the turn. It lies on the world x axis, so a turn about that
        // axis leaves it alone, while 90 degrees about the object's own x takes it straight down
        // to (0, -1, 0).
        EXPECT_TRUE(c.relativeTo == 0 ? Near(forward, Vector3(1, 0, 0)) : Near(forward, Vector3(0, -1, 0)));
    }

    Ref<QuarnEngine::GameObject> spun = MakeObject("Spun");
    Ref<Tr::RotateAround> around = AimedAt<Tr::RotateAround>(spun);
    TransformOf(spun)->set_position(Vector3(2, 0, 0));
    // The point is not set and stays at the zero that the reset gives it, so the object circles
    // the world origin.
    around->axis = SharedVector3::FromVector3(Vector3(0, 1, 0));
    around->angle = SharedFloat::FromFloat(90);
    EXPECT_EQ(RunTree(around), TaskStatus::Success);
    // A positive quarter turn about y takes x to minus z, so (2, 0, 0) arrives at (0, 0, -2) at
    // the same distance from the point.
    EXPECT_TRUE(Near(TransformOf(spun)->get_position(), Vector3(0, 0, -2)));

    Ref<QuarnEngine::GameObject> looker = MakeObject("Looker");
    // The same height as the default look position (0, 1, 0): the direction is (0, 0, 4), which
    // makes the expected forward exactly level.
    TransformOf(looker)->set_position(Vector3(0, 1, -4));
    Ref<Tr::LookAt> look = AimedAt<Tr::LookAt>(looker);
    // Checks the defaults before the run, because the run depends on them: neither the look
    // position nor the up direction is set here.
    EXPECT_TRUE(Near(look->worldPosition->ReadValue(), Vector3(0, 1, 0)));
    EXPECT_TRUE(Near(look->worldUp, Vector3(0, 1, 0)));
    EXPECT_EQ(RunTree(look), TaskStatus::Success);
    EXPECT_TRUE(Near(TransformOf(looker)->get_forward(), Vector3(0, 0, 1)));
}

TEST_F(TransformTaskTest, GetPositionWithAnEmptyTargetReadsOnlyWhatAnEarlierRunCached)
{
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    TransformOf(target)->set_position(Vector3(4, 5, 6));
    Ref<Tr::GetPosition> task = AimedAt<Tr::GetPosition>(target);
    // With the flag on, the task does not look its target up, even though one is set. Nothing has
    // been cached yet, so it warns and fails.
    task->allowEmptyTarget = SharedBool::FromBool(true);
    EXPECT_EQ(RunTree(task), TaskStatus::Failure) << "nothing cached yet";
    EXPECT_EQ(log.Count(kNoTransform), 1u);

    // With the flag off the run resolves Target and leaves its transform in the task, where the
    // last run finds it.
    task->allowEmptyTarget->WriteValue(false);
    EXPECT_EQ(RunTree(task), TaskStatus::Success);
    // Moved after the caching run, so reading (7, 8, 9) shows that the transform is cached and its
    // position is read afresh; a stored position would still be (4, 5, 6).
    TransformOf(target)->set_position(Vector3(7, 8, 9));
    task->allowEmptyTarget->WriteValue(true);
    task->targetGameObject = SharedGameObject::FromGameObject(MakeObject("Elsewhere"));
    EXPECT_EQ(RunTree(task), TaskStatus::Success);
    EXPECT_TRUE(Near(task->storeResult->ReadValue(), Vector3(7, 8, 9))) << "the cached transform, not the new target";
}

TEST_F(TransformTaskTest, RestoreDefaultsGivesZeroVariablesAndClearsReferences)
{
    Ref<Tr::GetChild> child = MakeRef<Tr::GetChild>();
    // Both fields are given variables first, so the nulls checked below come from the reset and
    // not from construction.
    child->storeResult = SharedTransform::FromTransform(nullptr);
    child->targetGameObject = SharedGameObject::FromGameObject(nullptr);
    child->RestoreDefaults();
    EXPECT_EQ(child->targetGameObject, nullptr);
    EXPECT_EQ(child->storeResult, nullptr);
    // The index is replaced by a variable holding 0 and not cleared, which lets the task run after
    // a reset without further setup.
    ASSERT_NE(child->index, nullptr);
    EXPECT_EQ(child->index->ReadValue(), 0);

    Ref<Tr::RotateAround> around = MakeRef<Tr::RotateAround>();
    around->RestoreDefaults();
    ASSERT_NE(around->point, nullptr);
    // Compares the variables and not their values: with one variable behind both fields, setting
    // the axis would move the point too.
    EXPECT_NE(around->point, around->axis) << "two separate variables";

    Ref<Tr::SetRotation> rotation = MakeRef<Tr::SetRotation>();
    rotation->RestoreDefaults();
    // The neutral rotation is the identity, with w at 1; a quaternion of four zeros would be no
    // rotation at all.
    EXPECT_NEAR(Quaternion::Angle(rotation->rotation->ReadValue(), Quaternion::get_identity()), 0.0f, 1e-4f);
}
