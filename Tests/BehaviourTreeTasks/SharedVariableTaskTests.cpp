/*
 * Runs the shared-variable tasks one at a time through the fixture's tree and checks the status
 * they return and what they leave in their variables. Comparison tasks are built fresh for each
 * case, whereas the set, conversion and list tasks are kept and inspected after the run. RunTree
 * takes a task through a whole tree, while a direct call to Step repeats the step on a task that
 * has already run. Throughout, a missing variable, a variable that holds nothing and a variable
 * that holds an empty value count as three different inputs.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/BehaviourTree/Tasks/SharedVariable/SharedVariableTasks.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
using namespace Quarn::BehaviourTree::Tasks::SharedVariableTasks;
using scripting::MakeRef;
using scripting::Ref;

// Adds two builders to the scene fixture: one wires and runs a comparison, the other wraps objects
// in a list variable.
class SharedVariableTaskTest : public TaskSceneTest
{
protected:
    // Makes a new task for each call, so no state passes from one case to the next. The order of
    // the arguments matters: first becomes variable and second becomes compareTo, and the list
    // cases below give different answers when the two are swapped. Task must have both members, of
    // a type that accepts Ref<Variable>.
    template<class Task, class Variable>
    TaskStatus Compare(Ref<Variable> first, Ref<Variable> second)
    {
        Ref<Task> task = MakeRef<Task>();
        task->variable = first;
        task->compareTo = second;
        return RunTree(task);
    }
    // The result always holds a list, even for no items: ListOf({}) is a variable with a list of
    // length 0, whereas MakeRef<SharedGameObjectList>() is a variable with no list. The last
    // comparison case depends on that difference.
    Ref<SharedGameObjectList> ListOf(std::vector<Ref<QuarnEngine::GameObject>> items)
    {
        return SharedGameObjectList::FromList(MakeRef<GameObjectList>(std::move(items)));
    }
};

// Covers equality as the tasks define it for each value type, one table row per rule.
TEST_F(SharedVariableTaskTest, ComparesSucceedOnlyForEqualValues)
{
    Ref<QuarnEngine::GameObject> a = MakeObject("A");
    Ref<QuarnEngine::GameObject> b = MakeObject("B");
    // Destroyed at once but still referenced, so the case using it passes a reference that is not
    // null to an object that no longer exists. The expected Success means such an object counts as
    // equal to an empty variable.
    Ref<QuarnEngine::GameObject> gone = MakeObject("Gone");
    QuarnEngine::Object::DestroyImmediate(gone);
    // The sum is stored in a float so that it is rounded to single precision before use. The
    // expected status comes from the same exact == on the same two values, so the row asks for
    // exact equality without fixing the answer by hand. With IEEE floats the sum rounds to the
    // same value as 0.3f.
    const float tenth = 0.1f;
    const float sum = tenth + 0.2f;
    struct Case
    {
        const char* name;
        // Deferred so that a tree runs inside the loop and not while the table is being built. The
        // lambdas capture by reference, so the objects above must outlive the loop.
        std::function<TaskStatus()> run;
        TaskStatus expected;
    };
    using QuarnEngine::Vector3;
    // Rows worth knowing: 3.000001f against 3 would pass under a loose tolerance, but must fail. A
    // quaternion and its negation describe the same rotation, yet must differ. For lists the
    // counts must match and order is ignored, but the check runs one way: [A, A] against [A, B]
    // succeeds because A is found in the second list both times, while [A, B] against [A, A] fails
    // because B is not found.
    const Case cases[] = {
        {"equal bools", [&] { return Compare<CompareSharedBool>(SharedBool::FromBool(true), SharedBool::FromBool(true)); }, TaskStatus::Success},
        {"different ints", [&] { return Compare<CompareSharedInt>(SharedInt::FromInt(3), SharedInt::FromInt(4)); }, TaskStatus::Failure},
        {"0 and -0", [&] { return Compare<CompareSharedFloat>(SharedFloat::FromFloat(0.0f), SharedFloat::FromFloat(-0.0f)); }, TaskStatus::Success},
        {"0.1 + 0.2 against 0.3", [&] { return Compare<CompareSharedFloat>(SharedFloat::FromFloat(sum), SharedFloat::FromFloat(0.3f)); },
         sum == 0.3f ? TaskStatus::Success : TaskStatus::Failure},
        {"vectors apart in the last place",
         [&] { return Compare<CompareSharedVector3>(SharedVector3::FromVector3(Vector3(1, 2, 3)), SharedVector3::FromVector3(Vector3(1, 2, 3.000001f))); },
         TaskStatus::Failure},
        {"equal vectors", [&] { return Compare<CompareSharedVector3>(SharedVector3::FromVector3(Vector3(1, 2, 3)), SharedVector3::FromVector3(Vector3(1, 2, 3))); },
         TaskStatus::Success},
        {"equal colours", [&] { return Compare<CompareSharedColor>(SharedColor::FromColor(QuarnEngine::Color::get_black()), SharedColor::FromColor(QuarnEngine::Color(0, 0, 0, 1))); },
         TaskStatus::Success},
        {"rotation and its negation",
         [&] { return Compare<CompareSharedQuaternion>(SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion(0, 0, 0, 1)), SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion(0, 0, 0, -1))); },
         TaskStatus::Failure},
        {"no text and no text", [&] { return Compare<CompareSharedString>(MakeRef<SharedString>(), MakeRef<SharedString>()); }, TaskStatus::Success},
        {"no text and the empty text", [&] { return Compare<CompareSharedString>(MakeRef<SharedString>(), SharedString::FromString("")); }, TaskStatus::Failure},
        {"the empty text and no text", [&] { return Compare<CompareSharedString>(SharedString::FromString(""), MakeRef<SharedString>()); }, TaskStatus::Failure},
        {"equal texts", [&] { return Compare<CompareSharedString>(SharedString::FromString("Ab"), SharedString::FromString("Ab")); }, TaskStatus::Success},
        {"same object", [&] { return Compare<CompareSharedGameObject>(SharedGameObject::FromGameObject(a), SharedGameObject::FromGameObject(a)); }, TaskStatus::Success},
        {"two objects", [&] { return Compare<CompareSharedGameObject>(SharedGameObject::FromGameObject(a), SharedGameObject::FromGameObject(b)); }, TaskStatus::Failure},
        {"destroyed against empty", [&] { return Compare<CompareSharedGameObject>(SharedGameObject::FromGameObject(gone), MakeRef<SharedGameObject>()); }, TaskStatus::Success},
        {"empty against an object", [&] { return Compare<CompareSharedGameObject>(MakeRef<SharedGameObject>(), SharedGameObject::FromGameObject(a)); }, TaskStatus::Failure},
        {"[A, B] against [B, A]", [&] { return Compare<CompareSharedGameObjectList>(ListOf({a, b}), ListOf({b, a})); },
         TaskStatus::Success},
        {"[A] against [A, B]", [&] { return Compare<CompareSharedGameObjectList>(ListOf({a}), ListOf({a, b})); },
         TaskStatus::Failure},
        {"[A, A] against [A, B]", [&] { return Compare<CompareSharedGameObjectList>(ListOf({a, a}), ListOf({a, b})); },
         TaskStatus::Success},
        {"[A, B] against [A, A]", [&] { return Compare<CompareSharedGameObjectList>(ListOf({a, b}), ListOf({a, a})); },
         TaskStatus::Failure},
        {"no list against no list", [&] { return Compare<CompareSharedGameObjectList>(MakeRef<SharedGameObjectList>(), MakeRef<SharedGameObjectList>()); }, TaskStatus::Success},
        {"a list against no list", [&] { return Compare<CompareSharedGameObjectList>(ListOf({}), MakeRef<SharedGameObjectList>()); },
         TaskStatus::Failure},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

// Checks that the value is copied into the target variable, and what happens when the value to set
// is an empty object or transform.
TEST_F(SharedVariableTaskTest, SetsWriteTheValueAndAnEmptyObjectMeansTheTasksOwn)
{
    Ref<SetSharedVector2> vector = MakeRef<SetSharedVector2>();
    vector->targetValue = SharedVector2::FromVector2(QuarnEngine::Vector2(3, 4));
    vector->targetVariable = MakeRef<SharedVector2>();
    EXPECT_EQ(RunTree(vector), TaskStatus::Success);
    EXPECT_EQ(vector->targetVariable->ReadValue().y, 4.0f);

    // targetValue is a variable that holds no object, not a null variable. The task then falls
    // back to the object it runs on, which is why the run is given a named owner and the result is
    // compared with LastOwner.
    Ref<SetSharedGameObject> object = MakeRef<SetSharedGameObject>();
    object->targetValue = MakeRef<SharedGameObject>();
    object->targetVariable = MakeRef<SharedGameObject>();
    EXPECT_EQ(RunTree(object, "Self"), TaskStatus::Success);
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(object->targetVariable->ReadValue(), LastOwner()->get_gameObject()));

    // The same fallback for transforms: the stored value must be the owner's transform.
    Ref<SetSharedTransform> transform = MakeRef<SetSharedTransform>();
    transform->targetValue = MakeRef<SharedTransform>();
    transform->targetVariable = MakeRef<SharedTransform>();
    EXPECT_EQ(RunTree(transform, "Self"), TaskStatus::Success);
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(transform->targetVariable->ReadValue(), LastOwner()->get_transform()));

    // Lists go by reference: both variables then hold the one list.
    Ref<SetSharedObjectList> list = MakeRef<SetSharedObjectList>();
    // The target starts without a list, so the two can match at the end only through the task's
    // write.
    list->targetValue = SharedObjectList::FromList(MakeRef<ObjectList>());
    list->targetVariable = MakeRef<SharedObjectList>();
    EXPECT_EQ(RunTree(list), TaskStatus::Success);
    EXPECT_EQ(list->targetVariable->ReadValue(), list->targetValue->ReadValue());
}

// The default differs by type: an opaque alpha of 1 for a colour, w = 1 for a rotation, a text
// that is present and not null, and no variable at all for a game object.
TEST_F(SharedVariableTaskTest, RestoreDefaultsGivesEachTypeItsZero)
{
    Ref<CompareSharedColor> color = MakeRef<CompareSharedColor>();
    color->RestoreDefaults();
    EXPECT_EQ(color->variable->ReadValue().a, 1.0f);
    // Two separate variables are needed, since with a shared one a write to either side would
    // change both and the comparison could not fail.
    EXPECT_NE(color->variable, color->compareTo);
    Ref<SetSharedQuaternion> rotation = MakeRef<SetSharedQuaternion>();
    rotation->RestoreDefaults();
    EXPECT_EQ(rotation->targetValue->ReadValue().w, 1.0f);
    Ref<SetSharedString> text = MakeRef<SetSharedString>();
    text->RestoreDefaults();
    EXPECT_FALSE(text->targetValue->IsValueNull());
    Ref<CompareSharedGameObject> object = MakeRef<CompareSharedGameObject>();
    // Set beforehand so that the null after the reset shows the variable was dropped, not that it
    // had been missing from the start.
    object->variable = MakeRef<SharedGameObject>();
    object->RestoreDefaults();
    EXPECT_EQ(object->variable, nullptr);
}

// Checks both directions, and that an empty source fails.
TEST_F(SharedVariableTaskTest, ConversionsBetweenObjectsAndTransforms)
{
    Ref<QuarnEngine::GameObject> a = MakeObject("A");
    Ref<GetTransform> getTransform = MakeRef<GetTransform>();
    getTransform->gameObject = SharedGameObject::FromGameObject(a);
    getTransform->storeResult = MakeRef<SharedTransform>();
    EXPECT_EQ(RunTree(getTransform), TaskStatus::Success);
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(getTransform->storeResult->ReadValue(), a->get_transform()));

    // Remembered so that the failing run can be shown to leave the earlier result in place instead
    // of clearing it.
    Ref<QuarnEngine::Transform> kept = getTransform->storeResult->ReadValue();
    getTransform->gameObject = MakeRef<SharedGameObject>();
    EXPECT_EQ(RunTree(getTransform), TaskStatus::Failure);
    EXPECT_EQ(getTransform->storeResult->ReadValue(), kept);

    Ref<GetGameObject> getObject = MakeRef<GetGameObject>();
    getObject->transform = SharedTransform::FromTransform(a->get_transform());
    getObject->storeResult = MakeRef<SharedGameObject>();
    EXPECT_EQ(RunTree(getObject), TaskStatus::Success);
    EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(getObject->storeResult->ReadValue(), a));
    getObject->transform = MakeRef<SharedTransform>();
    EXPECT_EQ(RunTree(getObject), TaskStatus::Failure);
}

// Checks that the list mirrors the array, entry by entry, and that repeated steps reuse it.
TEST_F(SharedVariableTaskTest, ListValuesAreRebuiltInTheListMadeOnAwaken)
{
    Ref<QuarnEngine::GameObject> a = MakeObject("A");
    Ref<QuarnEngine::GameObject> b = MakeObject("B");
    Ref<SetGameObjectListValues> task = MakeRef<SetGameObjectListValues>();
    // The middle variable holds no object. It must become a null entry and not be skipped, so the
    // list keeps three entries and B stays at index 2.
    task->gameObjects = SharedGameObjectArray::New(3);
    (*task->gameObjects)[0] = SharedGameObject::FromGameObject(a);
    (*task->gameObjects)[1] = MakeRef<SharedGameObject>();
    (*task->gameObjects)[2] = SharedGameObject::FromGameObject(b);
    task->storedGameObjectList = MakeRef<SharedGameObjectList>();
    EXPECT_EQ(RunTree(task), TaskStatus::Success);
    Ref<GameObjectList> list = task->storedGameObjectList->ReadValue();
    // These two are ASSERT because the lines after them dereference the list and index into it.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ((*list)[0], a);
    EXPECT_EQ((*list)[1], nullptr);
    EXPECT_EQ((*list)[2], b);
    // A second step rebuilds the same list object.
    EXPECT_EQ(task->Step(), TaskStatus::Success);
    EXPECT_EQ(task->storedGameObjectList->ReadValue(), list);
    // Still 3 and not 6: the step must empty the list before filling it again.
    EXPECT_EQ(list->Count(), 3);

    Ref<SetTransformListValues> transforms = MakeRef<SetTransformListValues>();
    // A zero-length array and a null array both give Failure, and the null one must be caught
    // before its length is read.
    transforms->transforms = SharedTransformArray::New(0);
    transforms->storedTransformList = MakeRef<SharedTransformList>();
    EXPECT_EQ(RunTree(transforms), TaskStatus::Failure);
    transforms->transforms = nullptr;
    EXPECT_EQ(transforms->Step(), TaskStatus::Failure);
}
