/*
 * Implements the behaviour tree tasks that compare, copy, look up and fill shared variables, then
 * registers each one with the script runtime. A Compare task reads two variables, passes the
 * values to an equality test and turns the answer into Success or Failure, while a Set task writes
 * one variable's value into another and succeeds. Two Get tasks go between a GameObject and its
 * Transform, and two list tasks refill a stored list that Awaken has replaced beforehand. Results
 * live in the shared variables; Step keeps nothing in the task itself. RestoreDefaults gives plain
 * value fields a ready variable but sets object and list fields to null, so those must be assigned
 * before Step dereferences them.
 */
#include "Scripts/BehaviourTree/Tasks/SharedVariable/SharedVariableTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::SharedVariableTasks
{
namespace
{
// The overloads of this name cover the plain value types, and the type that ReadValue returns
// picks one. Object references and lists have their own templates below because null needs
// separate handling there, and strings are compared inside CompareSharedString::Step.
bool SharedVariableSameValue(bool a, bool b)
{
    return a == b;
}
// Compares whole numbers directly, so 3 and 3 match and 3 and 4 do not. The separate overload
// keeps integers from being converted to float, which cannot represent every int32_t: 16777217
// would become 16777216.
bool SharedVariableSameValue(int32_t a, int32_t b)
{
    return a == b;
}
// Exactly equal, no tolerance.
bool SharedVariableSameValue(float a, float b)
{
    // Rounding counts: adding 0.1f ten times in float arithmetic gives slightly more than 1.0f, so
    // that sum does not match 1.0f. A NaN matches nothing, not even itself, while 0.0f and -0.0f
    // match.
    return a == b;
}
// The compound types below are compared component by component through SameComponent rather than
// by an operator of the type. The first component that differs ends the test.
bool SharedVariableSameValue(const QuarnEngine::Vector2& a, const QuarnEngine::Vector2& b)
{
    return SameComponent(a.x, b.x) && SameComponent(a.y, b.y);
}
bool SharedVariableSameValue(const QuarnEngine::Vector3& a, const QuarnEngine::Vector3& b)
{
    return SameComponent(a.x, b.x) && SameComponent(a.y, b.y) && SameComponent(a.z, b.z);
}
bool SharedVariableSameValue(const QuarnEngine::Vector4& a, const QuarnEngine::Vector4& b)
{
    return SameComponent(a.x, b.x) && SameComponent(a.y, b.y) && SameComponent(a.z, b.z) && SameComponent(a.w, b.w);
}
// Compares the stored components, not the rotations they describe. A quaternion and its negation
// stand for the same rotation, yet their components are tested as they are, without first bringing
// the signs into line.
bool SharedVariableSameValue(const QuarnEngine::Quaternion& a, const QuarnEngine::Quaternion& b)
{
    return SameComponent(a.x, b.x) && SameComponent(a.y, b.y) && SameComponent(a.z, b.z) && SameComponent(a.w, b.w);
}
// Alpha takes part like the other three channels, so it is tested even for colours that would look
// alike on screen.
bool SharedVariableSameValue(const QuarnEngine::Color& a, const QuarnEngine::Color& b)
{
    return SameComponent(a.r, b.r) && SameComponent(a.g, b.g) && SameComponent(a.b, b.b) && SameComponent(a.a, b.a);
}
// Position and size both count: a rectangle of equal width and height at another place has to pass
// the x and y tests too.
bool SharedVariableSameValue(const QuarnEngine::Rect& a, const QuarnEngine::Rect& b)
{
    return SameComponent(a.x, b.x) && SameComponent(a.y, b.y) && SameComponent(a.width, b.width) && SameComponent(a.height, b.height);
}

// A null first object matches only a null second one (destroyed objects count as null).
template<class T>
bool SharedVariableSameObject(const scripting::Ref<T>& a, const scripting::Ref<T>& b)
{
    // Asks the engine's own truth test instead of comparing with nullptr, because a reference to a
    // destroyed object is still a non-null reference. With a null and b destroyed the result is
    // true; with a null and b alive it is false.
    if (!QuarnEngine::Object::OperatorBool(a))
        return !QuarnEngine::Object::OperatorBool(b);
    // Reached only when a is a live object, so a null or destroyed b is left to the engine's
    // equality operator.
    return QuarnEngine::Object::OperatorEqual(a, b);
}

// Two lists of one length where every element of the first occurs somewhere in the second, in any
// order; duplicates are not counted, so [A, A] matches [A, B].
template<class List>
bool SharedVariableSameElements(const scripting::Ref<List>& a, const scripting::Ref<List>& b)
{
    // This tests the list references themselves, not their contents. Two missing lists match, but
    // a missing list does not match an empty one. The check also has to come before Count, which
    // needs both lists.
    if (a == nullptr || b == nullptr)
        return a == nullptr && b == nullptr;
    const int32_t count = a->Count();
    // The length test is what rejects extra elements in b, since the loops only look for the
    // elements of a. Without it [A] would match [A, B]. Two empty lists get past this point and
    // match, as the outer loop then has nothing to check.
    if (count != b->Count())
        return false;
    // Looks up each element of a by scanning b from the start. For [A, B, C] against [C, A, B], A
    // is found at index 1, B at 2 and C at 0, so the lists match. The work grows with the square
    // of the length: two lists of 100 can need up to 10,000 comparisons.
    for (int32_t i = 0; i < count; ++i)
    {
        bool found = false;
        // The scan stops at the first hit. Going through SharedVariableSameObject means a null
        // element in a is matched by a null or destroyed element in b.
        for (int32_t j = 0; j < count && !found; ++j)
            found = SharedVariableSameObject((*a)[i], (*b)[j]);
        if (!found)
            return false;
    }
    return true;
}

// Shared by the Compare tasks so that an unequal pair is reported as Failure, which lets a parent
// task branch on it. The answer is complete within a single Step.
TaskStatus SharedVariableStatus(bool holds)
{
    return holds ? TaskStatus::Success : TaskStatus::Failure;
}
} // namespace

// The task destructors are defaulted here instead of in the class bodies, so the code that
// releases their fields is generated where the engine headers included above are available.
CompareSharedBool::~CompareSharedBool() = default;

// The pattern of the plain value Compare tasks: both variables are read anew at every Step, so a
// change made by another task is seen the next time this one runs. Neither field is checked for
// null, so both must be set.
TaskStatus CompareSharedBool::Step()
{
    return SharedVariableStatus(SharedVariableSameValue(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedBool::RestoreDefaults()
{
    // The factory is called once for each field. Assigning one result to both would tie them to
    // the same variable, and the comparison would then succeed whatever value it held.
    variable = SharedBool::FromBool(false);
    compareTo = SharedBool::FromBool(false);
}

SetSharedBool::~SetSharedBool() = default;

// The pattern of the plain value Set tasks: the value is read at the time of the Step and written
// to the target once. A later change of targetValue reaches targetVariable only when the task runs
// again.
TaskStatus SetSharedBool::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedBool::RestoreDefaults()
{
    // Source and target get a variable each. If they shared one, Step would write a value back to
    // where it was read from and change nothing.
    targetValue = SharedBool::FromBool(false);
    targetVariable = SharedBool::FromBool(false);
}

CompareSharedColor::~CompareSharedColor() = default;

// Compares all four channels through the Color overload, so a difference in alpha is tested just
// like one in red.
TaskStatus CompareSharedColor::Step()
{
    return SharedVariableStatus(SharedVariableSameValue(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedColor::RestoreDefaults()
{
    // After a reset both sides hold black, so an unconfigured task compares two colours read from
    // the same source.
    variable = SharedColor::FromColor(QuarnEngine::Color::get_black());
    compareTo = SharedColor::FromColor(QuarnEngine::Color::get_black());
}

SetSharedColor::~SetSharedColor() = default;

TaskStatus SetSharedColor::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedColor::RestoreDefaults()
{
    targetValue = SharedColor::FromColor(QuarnEngine::Color::get_black());
    targetVariable = SharedColor::FromColor(QuarnEngine::Color::get_black());
}

CompareSharedFloat::~CompareSharedFloat() = default;

// Uses the exact float comparison, which suits values that were copied or set from constants. A
// value built up by arithmetic can miss its expected result by a rounding step and give Failure.
TaskStatus CompareSharedFloat::Step()
{
    return SharedVariableStatus(SharedVariableSameValue(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedFloat::RestoreDefaults()
{
    variable = SharedFloat::FromFloat(0.0f);
    compareTo = SharedFloat::FromFloat(0.0f);
}

SetSharedFloat::~SetSharedFloat() = default;

TaskStatus SetSharedFloat::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedFloat::RestoreDefaults()
{
    targetValue = SharedFloat::FromFloat(0.0f);
    targetVariable = SharedFloat::FromFloat(0.0f);
}

CompareSharedGameObject::~CompareSharedGameObject() = default;

// Compares references to objects, not their contents. Two variables that both hold nothing, or
// whose objects have been destroyed, count as equal and give Success.
TaskStatus CompareSharedGameObject::Step()
{
    return SharedVariableStatus(SharedVariableSameObject(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedGameObject::RestoreDefaults()
{
    // Unlike the plain value tasks, no variable is created here. Step calls ReadValue through both
    // fields without a check, so both have to be assigned after a reset and before the task runs.
    variable = nullptr;
    compareTo = nullptr;
}

SetSharedGameObject::~SetSharedGameObject() = default;

// Differs from the plain Set tasks: an empty or destroyed source does not clear the target, but
// makes it point at the task's own GameObject. This task therefore cannot be used to write null,
// unless that member is itself null.
TaskStatus SetSharedGameObject::Step()
{
    // Read once into a local, so the object that is tested is the same one that is written.
    scripting::Ref<QuarnEngine::GameObject> value = targetValue->ReadValue();
    targetVariable->WriteValue(QuarnEngine::Object::OperatorBool(value) ? value : GameObject);
    return TaskStatus::Success;
}

void SetSharedGameObject::RestoreDefaults()
{
    // Null here means that no variable is assigned, which is different from a variable holding a
    // null object. The fallback in Step covers only the second case.
    targetValue = nullptr;
    targetVariable = nullptr;
}

CompareSharedGameObjectList::~CompareSharedGameObjectList() = default;

// The argument order matters when there are duplicates, because each element of variable is looked
// up in compareTo. With variable [A, B] and compareTo [A, A] the result is Failure, as B is not
// found; with the two swapped it is Success.
TaskStatus CompareSharedGameObjectList::Step()
{
    return SharedVariableStatus(SharedVariableSameElements(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedGameObjectList::RestoreDefaults()
{
    variable = nullptr;
    compareTo = nullptr;
}

SetSharedGameObjectList::~SetSharedGameObjectList() = default;

// Passes the list on as one value without visiting its elements. There is no fallback as in
// SetSharedGameObject, so a null list is handed to the target as well.
TaskStatus SetSharedGameObjectList::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedGameObjectList::RestoreDefaults()
{
    targetValue = nullptr;
    targetVariable = nullptr;
}

CompareSharedInt::~CompareSharedInt() = default;

// Resolves to the int32_t overload, so the comparison has no rounding to allow for.
TaskStatus CompareSharedInt::Step()
{
    return SharedVariableStatus(SharedVariableSameValue(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedInt::RestoreDefaults()
{
    variable = SharedInt::FromInt(0);
    compareTo = SharedInt::FromInt(0);
}

SetSharedInt::~SetSharedInt() = default;

TaskStatus SetSharedInt::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedInt::RestoreDefaults()
{
    targetValue = SharedInt::FromInt(0);
    targetVariable = SharedInt::FromInt(0);
}

CompareSharedObject::~CompareSharedObject() = default;

// Null handling is the same as for the GameObject comparison: two empty or destroyed references
// give Success, and one empty side against a live object gives Failure.
TaskStatus CompareSharedObject::Step()
{
    return SharedVariableStatus(SharedVariableSameObject(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedObject::RestoreDefaults()
{
    variable = nullptr;
    compareTo = nullptr;
}

SetSharedObject::~SetSharedObject() = default;

// Writes whatever the source holds, null included. The fallback on the task's own object found in
// SetSharedGameObject and SetSharedTransform has no counterpart here, so this task can clear its
// target.
TaskStatus SetSharedObject::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedObject::RestoreDefaults()
{
    targetValue = nullptr;
    targetVariable = nullptr;
}

CompareSharedObjectList::~CompareSharedObjectList() = default;

// Order is ignored, but the lengths must agree and every element of variable must occur in
// compareTo.
TaskStatus CompareSharedObjectList::Step()
{
    return SharedVariableStatus(SharedVariableSameElements(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedObjectList::RestoreDefaults()
{
    variable = nullptr;
    compareTo = nullptr;
}

SetSharedObjectList::~SetSharedObjectList() = default;

TaskStatus SetSharedObjectList::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedObjectList::RestoreDefaults()
{
    targetValue = nullptr;
    targetVariable = nullptr;
}

CompareSharedQuaternion::~CompareSharedQuaternion() = default;

// Success needs the same components, not merely the same orientation. Two rotations reached by
// different calculations can look alike and still differ in a component.
TaskStatus CompareSharedQuaternion::Step()
{
    return SharedVariableStatus(SharedVariableSameValue(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedQuaternion::RestoreDefaults()
{
    // The identity is the neutral start value, meaning no turn at all. A quaternion of four zeros
    // would not describe a rotation.
    variable = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
    compareTo = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

SetSharedQuaternion::~SetSharedQuaternion() = default;

TaskStatus SetSharedQuaternion::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedQuaternion::RestoreDefaults()
{
    targetValue = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
    targetVariable = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

CompareSharedRect::~CompareSharedRect() = default;

// Two areas of the same size at different positions are still tested on their positions, so this
// is no comparison of sizes alone.
TaskStatus CompareSharedRect::Step()
{
    return SharedVariableStatus(SharedVariableSameValue(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedRect::RestoreDefaults()
{
    variable = SharedRect::FromRect(QuarnEngine::Rect());
    compareTo = SharedRect::FromRect(QuarnEngine::Rect());
}

SetSharedRect::~SetSharedRect() = default;

TaskStatus SetSharedRect::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedRect::RestoreDefaults()
{
    targetValue = SharedRect::FromRect(QuarnEngine::Rect());
    targetVariable = SharedRect::FromRect(QuarnEngine::Rect());
}

CompareSharedString::~CompareSharedString() = default;

TaskStatus CompareSharedString::Step()
{
    // Two variables holding no text are equal; no text differs from every text, the empty one too.
    if (variable->IsValueNull() || compareTo->IsValueNull())
        return SharedVariableStatus(variable->IsValueNull() && compareTo->IsValueNull());
    // Both sides are known to hold text here, since the check above has returned in every other
    // case. The texts are compared as wholes.
    return SharedVariableStatus(variable->ReadValue() == compareTo->ReadValue());
}

void CompareSharedString::RestoreDefaults()
{
    variable = SharedString::FromString("");
    compareTo = SharedString::FromString("");
}

SetSharedString::~SetSharedString() = default;

TaskStatus SetSharedString::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedString::RestoreDefaults()
{
    targetValue = SharedString::FromString("");
    targetVariable = SharedString::FromString("");
}

CompareSharedTransform::~CompareSharedTransform() = default;

// Compares the Transform references, not position, rotation or scale. Two different objects
// standing in the same place do not match, whereas two empty references do.
TaskStatus CompareSharedTransform::Step()
{
    return SharedVariableStatus(SharedVariableSameObject(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedTransform::RestoreDefaults()
{
    variable = nullptr;
    compareTo = nullptr;
}

SetSharedTransform::~SetSharedTransform() = default;

// Follows SetSharedGameObject: when the source holds no live Transform, the target receives the
// task's own one, so a null source does not clear the target.
TaskStatus SetSharedTransform::Step()
{
    scripting::Ref<QuarnEngine::Transform> value = targetValue->ReadValue();
    targetVariable->WriteValue(QuarnEngine::Object::OperatorBool(value) ? value : Transform);
    return TaskStatus::Success;
}

void SetSharedTransform::RestoreDefaults()
{
    targetValue = nullptr;
    targetVariable = nullptr;
}

CompareSharedTransformList::~CompareSharedTransformList() = default;

// Uses the same order-free match as the other list comparisons, so [T1, T2] equals [T2, T1], and
// two variables without a list are equal too.
TaskStatus CompareSharedTransformList::Step()
{
    return SharedVariableStatus(SharedVariableSameElements(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedTransformList::RestoreDefaults()
{
    variable = nullptr;
    compareTo = nullptr;
}

SetSharedTransformList::~SetSharedTransformList() = default;

// Replaces the target's list value as a whole. To build a list out of single Transform variables,
// SetTransformListValues is the task to use.
TaskStatus SetSharedTransformList::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedTransformList::RestoreDefaults()
{
    targetValue = nullptr;
    targetVariable = nullptr;
}

CompareSharedVector2::~CompareSharedVector2() = default;

TaskStatus CompareSharedVector2::Step()
{
    return SharedVariableStatus(SharedVariableSameValue(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedVector2::RestoreDefaults()
{
    variable = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    compareTo = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
}

SetSharedVector2::~SetSharedVector2() = default;

TaskStatus SetSharedVector2::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedVector2::RestoreDefaults()
{
    targetValue = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    targetVariable = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
}

CompareSharedVector3::~CompareSharedVector3() = default;

// Each of x, y and z must pass; there is no distance threshold, so this is unsuitable as a test
// for having arrived near a point.
TaskStatus CompareSharedVector3::Step()
{
    return SharedVariableStatus(SharedVariableSameValue(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedVector3::RestoreDefaults()
{
    variable = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    compareTo = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
}

SetSharedVector3::~SetSharedVector3() = default;

TaskStatus SetSharedVector3::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedVector3::RestoreDefaults()
{
    targetValue = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    targetVariable = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
}

CompareSharedVector4::~CompareSharedVector4() = default;

TaskStatus CompareSharedVector4::Step()
{
    return SharedVariableStatus(SharedVariableSameValue(variable->ReadValue(), compareTo->ReadValue()));
}

void CompareSharedVector4::RestoreDefaults()
{
    variable = SharedVector4::FromVector4(QuarnEngine::Vector4::get_zero());
    compareTo = SharedVector4::FromVector4(QuarnEngine::Vector4::get_zero());
}

SetSharedVector4::~SetSharedVector4() = default;

TaskStatus SetSharedVector4::Step()
{
    targetVariable->WriteValue(targetValue->ReadValue());
    return TaskStatus::Success;
}

void SetSharedVector4::RestoreDefaults()
{
    targetValue = SharedVector4::FromVector4(QuarnEngine::Vector4::get_zero());
    targetVariable = SharedVector4::FromVector4(QuarnEngine::Vector4::get_zero());
}

GetTransform::~GetTransform() = default;

// Fails without touching storeResult when the variable holds no live object, so an earlier result
// stays there. A caller should go by the returned status, not by whether storeResult holds
// something. There is no fallback on the task's own object.
TaskStatus GetTransform::Step()
{
    scripting::Ref<QuarnEngine::GameObject> object = gameObject->ReadValue();
    // Must come before get_transform, which needs a live object. The engine's truth test also
    // catches an object that was destroyed after the variable was set.
    if (!QuarnEngine::Object::OperatorBool(object))
        return TaskStatus::Failure;
    storeResult->WriteValue(object->get_transform());
    return TaskStatus::Success;
}

void GetTransform::RestoreDefaults()
{
    gameObject = nullptr;
    storeResult = nullptr;
}

GetGameObject::~GetGameObject() = default;

// The reverse of GetTransform: it starts from a Transform and stores the object it belongs to. On
// a null or destroyed Transform it fails and leaves storeResult as it was.
TaskStatus GetGameObject::Step()
{
    scripting::Ref<QuarnEngine::Transform> component = transform->ReadValue();
    if (!QuarnEngine::Object::OperatorBool(component))
        return TaskStatus::Failure;
    storeResult->WriteValue(component->get_gameObject());
    return TaskStatus::Success;
}

void GetGameObject::RestoreDefaults()
{
    transform = nullptr;
    storeResult = nullptr;
}

namespace
{
// Empties the list the variable holds (a new one when it holds none) and appends each element
// variable's value; a missing element variable adds null.
template<class ListType, class ListVariable, class Elements>
TaskStatus SharedVariableFillList(const scripting::Ref<Elements>& elements, const scripting::Ref<ListVariable>& target)
{
    // Returns before the target is read or cleared, so with no element variables the list keeps
    // what it held before.
    if (elements == nullptr || elements->Length() == 0)
        return TaskStatus::Failure;
    scripting::Ref<ListType> list = target->ReadValue();
    if (list == nullptr)
    {
        // Covers a variable whose list was set to null after Awaken. The new list is written back
        // at once, because filling only the local reference would leave the variable without a
        // list.
        list = scripting::MakeRef<ListType>();
        target->WriteValue(list);
    }
    // Clearing first makes a repeated Step replace the contents instead of adding to them: three
    // elements give a list of three after every run. The list is changed in place, so anything
    // else that holds the same list sees the change.
    list->Clear();
    for (int32_t i = 0; i < elements->Length(); ++i)
    {
        const auto& element = (*elements)[i];
        // A missing element still takes its place, which keeps list positions in line with the
        // array. For [A, missing, C] the list becomes [A, null, C], with C still at index 2.
        list->Add(element != nullptr ? element->ReadValue() : nullptr);
    }
    return TaskStatus::Success;
}
} // namespace

SetGameObjectListValues::~SetGameObjectListValues() = default;

// Gives the variable a new list instead of clearing the old one, so a list it shared with
// something else before is not emptied by the later Step. storedGameObjectList must already be
// assigned here, earlier than Step would need it.
void SetGameObjectListValues::Awaken()
{
    storedGameObjectList->WriteValue(scripting::MakeRef<GameObjectList>());
}

TaskStatus SetGameObjectListValues::Step()
{
    // Only the list type is named, since it cannot be deduced from the arguments; the types of the
    // array and the variable follow from the two fields.
    return SharedVariableFillList<GameObjectList>(gameObjects, storedGameObjectList);
}

void SetGameObjectListValues::RestoreDefaults()
{
    // Both fields must be assigned again after a reset. A null gameObjects merely makes Step fail,
    // whereas storedGameObjectList is dereferenced in Awaken without a check.
    gameObjects = nullptr;
    storedGameObjectList = nullptr;
}

SetTransformListValues::~SetTransformListValues() = default;

// Starts from a new list for the same reason as in SetGameObjectListValues, and Step then refills
// that list each time it runs.
void SetTransformListValues::Awaken()
{
    storedTransformList->WriteValue(scripting::MakeRef<TransformList>());
}

TaskStatus SetTransformListValues::Step()
{
    return SharedVariableFillList<TransformList>(transforms, storedTransformList);
}

void SetTransformListValues::RestoreDefaults()
{
    transforms = nullptr;
    storedTransformList = nullptr;
}
} // namespace Quarn::BehaviourTree::Tasks::SharedVariableTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kSharedVariableTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// Expands to three statements that use the name c, so it works only where c is in scope, as in the
// registration bodies below. The last semicolon is left to the caller. As the statements are not
// wrapped in a block, only the first would be governed by an if without braces.
#define SHARED_VARIABLE_TASK_NOTES(name, description)                                     \
    c.ClassAttr<CategoryNote>("Basic/SharedVariable");                                    \
    c.ClassAttr<DescriptionNote>(description);                                            \
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/SharedVariable", name))

// The name is given three times: as the C++ type, as the registered string and as the string for
// the help link. A rename has to change them together, or the link and the registered class no
// longer agree.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedBool, kSharedVariableTasks, "CompareSharedBool", COMPARE_SHARED_BOOL_FIELDS)
{
    // The Compare tasks are registered as conditions, since their Step only reads variables and
    // answers yes or no. The base named here should agree with the one the C++ class is declared
    // with.
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedBool", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedBool, kSharedVariableTasks, "SetSharedBool", SET_SHARED_BOOL_FIELDS)
{
    // Registered as an action because Step changes a variable. The same holds for the Set, Get and
    // list filling tasks below.
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedBool", "Sets the SharedBool variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedColor, kSharedVariableTasks, "CompareSharedColor", COMPARE_SHARED_COLOR_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedColor", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedColor, kSharedVariableTasks, "SetSharedColor", SET_SHARED_COLOR_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedColor", "Sets the SharedColor variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedFloat, kSharedVariableTasks, "CompareSharedFloat", COMPARE_SHARED_FLOAT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedFloat", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedFloat, kSharedVariableTasks, "SetSharedFloat", SET_SHARED_FLOAT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedFloat", "Sets the SharedFloat variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedGameObject, kSharedVariableTasks, "CompareSharedGameObject", COMPARE_SHARED_GAMEOBJECT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedGameObject", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedGameObject, kSharedVariableTasks, "SetSharedGameObject", SET_SHARED_GAMEOBJECT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedGameObject", "Sets the SharedGameObject variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedGameObjectList, kSharedVariableTasks, "CompareSharedGameObjectList", COMPARE_SHARED_GAMEOBJECTLIST_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    // For the list tasks, equal means the match made by SharedVariableSameElements, in which order
    // plays no part.
    SHARED_VARIABLE_TASK_NOTES("CompareSharedGameObjectList", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedGameObjectList, kSharedVariableTasks, "SetSharedGameObjectList", SET_SHARED_GAMEOBJECTLIST_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedGameObjectList", "Sets the SharedGameObjectList variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedInt, kSharedVariableTasks, "CompareSharedInt", COMPARE_SHARED_INT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedInt", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedInt, kSharedVariableTasks, "SetSharedInt", SET_SHARED_INT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedInt", "Sets the SharedInt variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedObject, kSharedVariableTasks, "CompareSharedObject", COMPARE_SHARED_OBJECT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedObject", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedObject, kSharedVariableTasks, "SetSharedObject", SET_SHARED_OBJECT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedObject", "Sets the SharedObject variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedObjectList, kSharedVariableTasks, "CompareSharedObjectList", COMPARE_SHARED_OBJECTLIST_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedObjectList", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedObjectList, kSharedVariableTasks, "SetSharedObjectList", SET_SHARED_OBJECTLIST_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedObjectList", "Sets the SharedObjectList variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedQuaternion, kSharedVariableTasks, "CompareSharedQuaternion", COMPARE_SHARED_QUATERNION_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedQuaternion", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedQuaternion, kSharedVariableTasks, "SetSharedQuaternion", SET_SHARED_QUATERNION_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedQuaternion", "Sets the SharedQuaternion variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedRect, kSharedVariableTasks, "CompareSharedRect", COMPARE_SHARED_RECT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedRect", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedRect, kSharedVariableTasks, "SetSharedRect", SET_SHARED_RECT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedRect", "Sets the SharedRect variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedString, kSharedVariableTasks, "CompareSharedString", COMPARE_SHARED_STRING_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    // Equal also covers the case where neither variable holds any text, which Step settles before
    // it compares.
    SHARED_VARIABLE_TASK_NOTES("CompareSharedString", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedString, kSharedVariableTasks, "SetSharedString", SET_SHARED_STRING_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedString", "Sets the SharedString variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedTransform, kSharedVariableTasks, "CompareSharedTransform", COMPARE_SHARED_TRANSFORM_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedTransform", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedTransform, kSharedVariableTasks, "SetSharedTransform", SET_SHARED_TRANSFORM_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedTransform", "Sets the SharedTransform variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedTransformList, kSharedVariableTasks, "CompareSharedTransformList", COMPARE_SHARED_TRANSFORMLIST_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedTransformList", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedTransformList, kSharedVariableTasks, "SetSharedTransformList", SET_SHARED_TRANSFORMLIST_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedTransformList", "Sets the SharedTransformList variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedVector2, kSharedVariableTasks, "CompareSharedVector2", COMPARE_SHARED_VECTOR2_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedVector2", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedVector2, kSharedVariableTasks, "SetSharedVector2", SET_SHARED_VECTOR2_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedVector2", "Sets the SharedVector2 variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedVector3, kSharedVariableTasks, "CompareSharedVector3", COMPARE_SHARED_VECTOR3_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedVector3", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedVector3, kSharedVariableTasks, "SetSharedVector3", SET_SHARED_VECTOR3_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedVector3", "Sets the SharedVector3 variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::CompareSharedVector4, kSharedVariableTasks, "CompareSharedVector4", COMPARE_SHARED_VECTOR4_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
    SHARED_VARIABLE_TASK_NOTES("CompareSharedVector4", "Returns success if the variable value is equal to the compareTo value.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetSharedVector4, kSharedVariableTasks, "SetSharedVector4", SET_SHARED_VECTOR4_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetSharedVector4", "Sets the SharedVector4 variable to the specified object. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::GetTransform, kSharedVariableTasks, "GetTransform", GET_TRANSFORM_FIELDS)
{
    // An action although it can fail, because its purpose is to write storeResult; the status
    // tells whether that was done.
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("GetTransform", "Gets the Transform from the GameObject. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::GetGameObject, kSharedVariableTasks, "GetGameObject", GET_GAME_OBJECT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("GetGameObject", "Gets the GameObject from the Transform component. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetGameObjectListValues, kSharedVariableTasks, "SetGameObjectListValues", SET_GAME_OBJECT_LIST_VALUES_FIELDS)
{
    // This task and the next also override Awaken, which has to run before Step to give the stored
    // variable its new list.
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetGameObjectListValues", "Sets the SharedGameObjectList values from the GameObjects. Returns Success.");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SharedVariableTasks::SetTransformListValues, kSharedVariableTasks, "SetTransformListValues", SET_TRANSFORM_LIST_VALUES_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    SHARED_VARIABLE_TASK_NOTES("SetTransformListValues", "Sets the SharedTransformList values from the Transforms. Returns Success.");
}
