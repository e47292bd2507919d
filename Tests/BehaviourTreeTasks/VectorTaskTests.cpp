/*
 * Builds vector tasks, runs them in a behaviour tree through RunTree, and checks the values they
 * leave in shared variables. A task takes its inputs as shared objects and writes through another
 * one, so a test sets those fields first, runs the task, and then reads the same shared object
 * back. The two-component tasks go through one table of task makers; conversions, measures and
 * turns are written out one by one. The last test runs no tree: it calls RestoreDefaults and looks
 * at the fields that this fills in.
 */
#include <cmath>

#include "Scripts/BehaviourTree/Tasks/Vector2/Vector2Tasks.h"
#include "Scripts/BehaviourTree/Tasks/Vector3/Vector3Tasks.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
Ref<SharedVector2> VectorTaskV2(float x, float y)
{
    return SharedVector2::FromVector2(Vector2(x, y));
}
Ref<SharedVector3> VectorTaskV3(float x, float y, float z)
{
    return SharedVector3::FromVector3(Vector3(x, y, z));
}
} // namespace

class VectorTaskTest : public TaskSceneTest
{
};

TEST_F(VectorTaskTest, Vector2TasksStoreTheirEngineResults)
{
    namespace V2 = Quarn::BehaviourTree::Tasks::Vector2Tasks;
    // A maker gives back two things: the task as its base type, and through the reference the
    // shared vector that the task will write. The loop can then check different task types without
    // knowing which field holds the result.
    struct Case
    {
        const char* name;
        std::function<Ref<TreeTask>(Ref<SharedVector2>&)> make;
        Vector2 expected;
    };
    // With inputs (1, 2) and (3, 5), operation 0 gives (4, 7), 1 gives first minus second, (-2,
    // -3), and 2 multiplies by component, (3, 10). The inner lambda captures by value because the
    // outer parameter is gone by the time the loop calls it.
    auto combine = [](int32_t operation) {
        return [operation](Ref<SharedVector2>& out) {
            Ref<V2::Combine> task = MakeRef<V2::Combine>();
            task->operation = operation;
            task->firstVector2 = VectorTaskV2(1, 2);
            task->secondVector2 = VectorTaskV2(3, 5);
            // No valid operation on these inputs yields (-9, -9), so finding it afterwards shows
            // that the task wrote nothing.
            task->storeResult = out = VectorTaskV2(-9, -9);
            return Ref<TreeTask>(task);
        };
    };
    // The amount is held to 0..1. Without that limit, 2 would give (4, 8) and -1 would give (-2,
    // -4) instead of the two end points.
    auto lerp = [](float amount) {
        return [amount](Ref<SharedVector2>& out) {
            Ref<V2::Lerp> task = MakeRef<V2::Lerp>();
            task->fromVector2 = VectorTaskV2(0, 0);
            task->toVector2 = VectorTaskV2(2, 4);
            task->lerpAmount = SharedFloat::FromFloat(amount);
            task->storeResult = out = MakeRef<SharedVector2>();
            return Ref<TreeTask>(task);
        };
    };
    auto normalize = [](float x, float y) {
        return [x, y](Ref<SharedVector2>& out) {
            Ref<V2::Normalize> task = MakeRef<V2::Normalize>();
            task->vector2Variable = VectorTaskV2(x, y);
            // Starting at (7, 7) shows that normalizing a zero vector really writes (0, 0) and
            // does not just skip the store.
            task->storeResult = out = VectorTaskV2(7, 7);
            return Ref<TreeTask>(task);
        };
    };
    // A true flag marks the float as shared, and the task then leaves that component alone
    // although the float holds a number: (1, 2) with only x flagged becomes (1, 5). The task edits
    // its variable in place, so that variable is also the result.
    auto setXY = [](bool xUnset, bool yUnset) {
        return [=](Ref<SharedVector2>& out) {
            Ref<V2::SetXY> task = MakeRef<V2::SetXY>();
            task->vector2Variable = out = VectorTaskV2(1, 2);
            task->xValue = SharedFloat::FromFloat(8);
            task->yValue = SharedFloat::FromFloat(5);
            task->xValue->SetIsShared(xUnset);
            task->yValue->SetIsShared(yUnset);
            return Ref<TreeTask>(task);
        };
    };
    // The vector (3, 4) has length 5. A limit of 2.5 halves it to (1.5, 2); a limit of 10 is above
    // the length and changes nothing.
    auto clamp = [](float maxLength) {
        return [maxLength](Ref<SharedVector2>& out) {
            Ref<V2::ClampMagnitude> task = MakeRef<V2::ClampMagnitude>();
            task->vector2Variable = VectorTaskV2(3, 4);
            task->maxLength = SharedFloat::FromFloat(maxLength);
            task->storeResult = out = MakeRef<SharedVector2>();
            return Ref<TreeTask>(task);
        };
    };
    const Case cases[] = {
        {"add", combine(0), Vector2(4, 7)},
        {"subtract", combine(1), Vector2(-2, -3)},
        {"scale", combine(2), Vector2(3, 10)},
        {"operation 3 leaves the result", combine(3), Vector2(-9, -9)},
        {"operation -1 leaves the result", combine(-1), Vector2(-9, -9)},
        {"lerp past the end", lerp(2), Vector2(2, 4)},
        {"lerp before the start", lerp(-1), Vector2(0, 0)},
        {"normalize zero", normalize(0, 0), Vector2(0, 0)},
        {"normalize", normalize(0, 3), Vector2(0, 1)},
        {"x unset", setXY(true, false), Vector2(1, 5)},
        {"both set", setXY(false, false), Vector2(8, 5)},
        {"y unset", setXY(false, true), Vector2(8, 2)},
        {"clamp to 2.5", clamp(2.5f), Vector2(1.5f, 2)},
        {"clamp to 10 keeps", clamp(10), Vector2(3, 4)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<SharedVector2> out;
        // The maker fills in out during this statement; until then it is null, so the reads below
        // must come after it.
        EXPECT_EQ(RunTree(c.make(out)), TaskStatus::Success);
        EXPECT_NEAR(out->ReadValue().x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out->ReadValue().y, c.expected.y, 1e-6f);
    }
}

TEST_F(VectorTaskTest, ConversionsAndComponentSplits)
{
    namespace V2 = Quarn::BehaviourTree::Tasks::Vector2Tasks;
    namespace V3 = Quarn::BehaviourTree::Tasks::Vector3Tasks;
    Ref<V2::GetVector3> toThree = MakeRef<V2::GetVector3>();
    toThree->vector2Variable = VectorTaskV2(1, 2);
    // The nines make sure that the zero found in z was written by the task.
    toThree->storeResult = VectorTaskV3(9, 9, 9);
    EXPECT_EQ(RunTree(toThree), TaskStatus::Success);
    EXPECT_EQ(toThree->storeResult->ReadValue().z, 0.0f);
    EXPECT_EQ(toThree->storeResult->ReadValue().y, 2.0f);

    Ref<V3::GetVector2> toTwo = MakeRef<V3::GetVector2>();
    toTwo->vector3Variable = VectorTaskV3(1, 2, 3);
    toTwo->storeResult = MakeRef<SharedVector2>();
    EXPECT_EQ(RunTree(toTwo), TaskStatus::Success);
    EXPECT_EQ(toTwo->storeResult->ReadValue().x, 1.0f);
    EXPECT_EQ(toTwo->storeResult->ReadValue().y, 2.0f);

    Ref<V3::GetXYZ> split = MakeRef<V3::GetXYZ>();
    split->vector3Variable = VectorTaskV3(1, 2, 3);
    split->storeX = MakeRef<SharedFloat>();
    split->storeY = MakeRef<SharedFloat>();
    split->storeZ = MakeRef<SharedFloat>();
    EXPECT_EQ(RunTree(split), TaskStatus::Success);
    EXPECT_EQ(split->storeZ->ReadValue(), 3.0f);

    Ref<V3::SetXYZ> assemble = MakeRef<V3::SetXYZ>();
    assemble->vector3Variable = VectorTaskV3(1, 2, 3);
    assemble->xValue = MakeRef<SharedFloat>();
    // The float is marked as shared, so x must keep its 1, while y and z take 5 and 6.
    assemble->xValue->SetIsShared(true);
    assemble->yValue = SharedFloat::FromFloat(5);
    assemble->zValue = SharedFloat::FromFloat(6);
    EXPECT_EQ(RunTree(assemble), TaskStatus::Success);
    EXPECT_EQ(assemble->vector3Variable->ReadValue().x, 1.0f);
    EXPECT_EQ(assemble->vector3Variable->ReadValue().y, 5.0f);
    EXPECT_EQ(assemble->vector3Variable->ReadValue().z, 6.0f);
}

TEST_F(VectorTaskTest, Vector3MeasuresAndTurns)
{
    namespace V3 = Quarn::BehaviourTree::Tasks::Vector3Tasks;
    Ref<V3::GetAngle> angle = MakeRef<V3::GetAngle>();
    // A zero vector has no direction; the task reports 90 degrees for it, the same as for the
    // perpendicular pair below.
    angle->firstVector3 = VectorTaskV3(0, 0, 0);
    angle->secondVector3 = VectorTaskV3(1, 0, 0);
    angle->storeResult = MakeRef<SharedFloat>();
    EXPECT_EQ(RunTree(angle), TaskStatus::Success);
    EXPECT_NEAR(angle->storeResult->ReadValue(), 90.0f, 1e-4f);
    angle->firstVector3 = VectorTaskV3(0, 1, 0);
    EXPECT_EQ(RunTree(angle), TaskStatus::Success);
    EXPECT_NEAR(angle->storeResult->ReadValue(), 90.0f, 1e-4f);

    // With no angular step the direction stays; the length moves by at most maxMagnitudeDelta.
    Ref<V3::RotateTowards> turn = MakeRef<V3::RotateTowards>();
    // The lengths are 2 and 5, so one step of at most 1 gives length 3. As no turning is allowed,
    // all of it stays on x and z remains 0.
    turn->currentRotation = VectorTaskV3(2, 0, 0);
    turn->targetRotation = VectorTaskV3(0, 0, 5);
    turn->maxDegreesDelta = SharedFloat::FromFloat(0);
    turn->maxMagnitudeDelta = SharedFloat::FromFloat(1);
    turn->storeResult = MakeRef<SharedVector3>();
    EXPECT_EQ(RunTree(turn), TaskStatus::Success);
    const Vector3 turned = turn->storeResult->ReadValue();
    EXPECT_NEAR(turned.x, 3.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-5f);

    Ref<V3::MoveTowards> move = MakeRef<V3::MoveTowards>();
    move->currentPosition = VectorTaskV3(1, 1, 1);
    move->targetPosition = VectorTaskV3(4, 5, 1);
    // At speed 0 the step is zero whatever the frame time, so the result is the start position and
    // not the target.
    move->speed = SharedFloat::FromFloat(0);
    move->storeResult = MakeRef<SharedVector3>();
    EXPECT_EQ(RunTree(move), TaskStatus::Success);
    EXPECT_EQ(move->storeResult->ReadValue().x, 1.0f);
    EXPECT_EQ(move->storeResult->ReadValue().y, 1.0f);
}

TEST_F(VectorTaskTest, RestoreDefaultsSharesTheListedFields)
{
    namespace V2 = Quarn::BehaviourTree::Tasks::Vector2Tasks;
    namespace V3 = Quarn::BehaviourTree::Tasks::Vector3Tasks;
    Ref<V3::RotateTowards> turn = MakeRef<V3::RotateTowards>();
    turn->RestoreDefaults();
    // These compare references, not values. All three fields name one shared vector, so a write to
    // the result is also seen through both inputs.
    EXPECT_EQ(turn->currentRotation, turn->targetRotation);
    EXPECT_EQ(turn->currentRotation, turn->storeResult);
    EXPECT_EQ(turn->maxDegreesDelta, turn->maxMagnitudeDelta);

    Ref<V2::SetXY> setXY = MakeRef<V2::SetXY>();
    setXY->RestoreDefaults();
    EXPECT_EQ(setXY->xValue, setXY->yValue);
    EXPECT_NE(setXY->vector2Variable, nullptr);

    Ref<V2::Combine> combine = MakeRef<V2::Combine>();
    // A value other than the default is set first, so that the 0 below proves a reset.
    combine->operation = 2;
    combine->RestoreDefaults();
    EXPECT_EQ(combine->operation, 0);
    EXPECT_EQ(combine->firstVector2, combine->storeResult);

    Ref<V2::GetMagnitude> magnitude = MakeRef<V2::GetMagnitude>();
    magnitude->RestoreDefaults();
    EXPECT_NE(magnitude->storeResult, nullptr);
}
