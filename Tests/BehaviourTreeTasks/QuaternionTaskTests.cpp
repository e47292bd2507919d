/*
 * Checks the quaternion tasks for angles, dot products, limited turning, construction and
 * inversion. Two fixture helpers wrap a task run as a plain function call, so tests can chain
 * results, and rotations are mostly compared by a helper that ignores the quaternion's sign. The
 * tasks are mostly built without RestoreDefaults, so inputs and result variables are assigned by
 * hand. The last test covers the opposite case, where the defaults make several fields share one
 * variable.
 */
#include <cmath>

#include "Scripts/BehaviourTree/Tasks/Quaternion/QuaternionTasks.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
using namespace Quarn::BehaviourTree::Tasks::QuaternionTasks;
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// The same rotation: q and -q turn alike.
bool QuaternionTaskSameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-5f)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, so its
    // absolute value is 1 when the rotations match. The tolerance applies to that cosine, not to
    // degrees: 1e-5 admits about 0.5 degrees and 1e-4 about 1.6.
    return std::fabs(std::fabs(Quaternion::Dot(a, b)) - 1.0f) < tolerance;
}
} // namespace

class QuaternionTaskTest : public TaskSceneTest
{
protected:
    // The result is in degrees. A failed run is recorded, yet the stored value is still returned.
    float AngleBetween(const Quaternion& a, const Quaternion& b)
    {
        Ref<GetAngle> task = MakeRef<GetAngle>();
        task->firstRotation = SharedQuaternion::FromQuaternion(a);
        task->secondRotation = SharedQuaternion::FromQuaternion(b);
        task->storeResult = MakeRef<SharedFloat>();
        EXPECT_EQ(RunTree(task), TaskStatus::Success);
        return task->storeResult->ReadValue();
    }
    Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float delta)
    {
        Ref<GetRotateTowards> task = MakeRef<GetRotateTowards>();
        task->fromQuaternion = SharedQuaternion::FromQuaternion(from);
        task->toQuaternion = SharedQuaternion::FromQuaternion(to);
        task->maxDegreesDelta = SharedFloat::FromFloat(delta);
        task->storeResult = MakeRef<SharedQuaternion>();
        EXPECT_EQ(RunTree(task), TaskStatus::Success);
        return task->storeResult->ReadValue();
    }
};

TEST_F(QuaternionTaskTest, AnglesAndDots)
{
    const Quaternion identity = Quaternion::get_identity();
    // 0.7071068 is both the sine and the cosine of 45 degrees, half of the 90 degree turn about y.
    // In the next check w = -1 is the identity with its sign flipped, so the angle is 0 and not
    // 360.
    EXPECT_NEAR(AngleBetween(identity, Quaternion(0, 0.7071068f, 0, 0.7071068f)), 90.0f, 1e-3f);
    EXPECT_NEAR(AngleBetween(identity, Quaternion(0, 0, 0, -1)), 0.0f, 1e-3f);

    Ref<GetDot> dot = MakeRef<GetDot>();
    dot->firstRotation = SharedQuaternion::FromQuaternion(identity);
    dot->secondRotation = SharedQuaternion::FromQuaternion(Quaternion(0, 0, 0, -1));
    dot->storeResult = MakeRef<SharedFloat>();
    EXPECT_EQ(RunTree(dot), TaskStatus::Success);
    // Unlike the angle, the dot product keeps the sign: 1 * -1 = -1.
    EXPECT_EQ(dot->storeResult->ReadValue(), -1.0f);
}

TEST_F(QuaternionTaskTest, RotateTowardsStepsAtMostTheDelta)
{
    const Quaternion identity = Quaternion::get_identity();
    const Quaternion quarter = Quaternion::AngleAxis(90.0f, Vector3(0, 1, 0));
    const Quaternion thirty = RotateTowards(identity, quarter, 30.0f);
    EXPECT_TRUE(QuaternionTaskSameRotation(thirty, Quaternion::AngleAxis(30.0f, Vector3(0, 1, 0)), 1e-4f));
    // A step of 120 is larger than the 90 degrees left, so the turn ends on the target instead of
    // passing it. When both rotations are already equal, even a negative step leaves them so.
    EXPECT_TRUE(QuaternionTaskSameRotation(RotateTowards(identity, quarter, 120.0f), quarter, 1e-4f));
    EXPECT_TRUE(QuaternionTaskSameRotation(RotateTowards(quarter, quarter, -50.0f), quarter));
    // A negative delta turns away from the target.
    EXPECT_GT(AngleBetween(RotateTowards(identity, quarter, -10.0f), quarter), 90.0f);
}

TEST_F(QuaternionTaskTest, ConstructionsAgree)
{
    Ref<GetEuler> euler = MakeRef<GetEuler>();
    euler->eulerVector = SharedVector3::FromVector3(Vector3(0, 90, 0));
    euler->storeResult = MakeRef<SharedQuaternion>();
    EXPECT_EQ(RunTree(euler), TaskStatus::Success);
    Ref<GetAngleAxis> axis = MakeRef<GetAngleAxis>();
    axis->degrees = SharedFloat::FromFloat(90);
    axis->axis = SharedVector3::FromVector3(Vector3(0, 1, 0));
    axis->storeResult = MakeRef<SharedQuaternion>();
    EXPECT_EQ(RunTree(axis), TaskStatus::Success);
    EXPECT_TRUE(QuaternionTaskSameRotation(euler->storeResult->ReadValue(), axis->storeResult->ReadValue()));

    Ref<GetLookRotation> look = MakeRef<GetLookRotation>();
    look->forwardVector = SharedVector3::FromVector3(Vector3(0, 0, 1));
    look->storeResult = MakeRef<SharedQuaternion>();
    EXPECT_EQ(RunTree(look), TaskStatus::Success);
    EXPECT_TRUE(QuaternionTaskSameRotation(look->storeResult->ReadValue(), Quaternion::get_identity()));
    // Turning forward (0, 0, 1) by 90 degrees about y gives (1, 0, 0), so this look rotation must
    // equal the angle-axis result. Writing into the existing variable also shows that a second run
    // reads its input afresh.
    look->forwardVector->WriteValue(Vector3(1, 0, 0));
    EXPECT_EQ(RunTree(look), TaskStatus::Success);
    EXPECT_TRUE(QuaternionTaskSameRotation(look->storeResult->ReadValue(), axis->storeResult->ReadValue()));
}

TEST_F(QuaternionTaskTest, RestoreDefaultsOfGetInverseMakesOneVariable)
{
    Ref<GetInverse> inverse = MakeRef<GetInverse>();
    inverse->RestoreDefaults();
    // This compares the references, not the values. Input and result being one variable, the run
    // below replaces the 40 degree rotation with its inverse in place.
    ASSERT_EQ(inverse->targetQuaternion, inverse->storeResult);
    inverse->targetQuaternion->WriteValue(Quaternion::AngleAxis(40.0f, Vector3(1, 0, 0)));
    EXPECT_EQ(RunTree(inverse), TaskStatus::Success);
    EXPECT_TRUE(QuaternionTaskSameRotation(inverse->storeResult->ReadValue(), Quaternion::AngleAxis(-40.0f, Vector3(1, 0, 0))));

    Ref<Slerp> slerp = MakeRef<Slerp>();
    slerp->RestoreDefaults();
    EXPECT_EQ(slerp->fromQuaternion, slerp->toQuaternion);
    EXPECT_EQ(slerp->fromQuaternion, slerp->storeResult);
    // w = 1 belongs to the identity; a zero-filled quaternion would give 0.
    EXPECT_EQ(slerp->storeResult->ReadValue().w, 1.0f);
    EXPECT_NE(slerp->amount, nullptr);
}
