/*
 * Implements behaviour tree tasks that draw debug lines, log values, and find, test, create,
 * change or destroy game objects, then registers them with the script runtime. Step reads a task's
 * shared variables, calls the engine and reports a status; anything found or created goes out
 * through storeResult, not through the status. Tasks with an optional target resolve it through
 * TargetOf at the start of Step. The conditions answer Success or Failure, while the actions
 * answer Success even when a lookup finds nothing. RestoreDefaults puts the fields back to
 * starting values, and the registration blocks at the end reuse the field lists that declare the
 * members.
 */
#include "Scripts/BehaviourTree/Tasks/GameObject/GameObjectTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"

namespace Quarn::BehaviourTree::Tasks::GameObjectTasks
{
namespace
{
// The target game object, or the task's own when none is given.
scripting::Ref<QuarnEngine::GameObject> TargetOf(const TreeTask& task, const scripting::Ref<SharedGameObject>& variable)
{
    // A missing variable and a variable that holds null are treated alike: both hand null to
    // TargetOrOwnGameObject, which then picks the task's own object. The variable has to be tested
    // before it is read, because RestoreDefaults sets targetGameObject to null in the tasks that
    // call this.
    return task.TargetOrOwnGameObject(variable != nullptr ? variable->ReadValue() : nullptr);
}
} // namespace

DrawLine::~DrawLine() = default;

// Reads all three variables again on each call, so when the task runs repeatedly the line follows
// changes to them. They are read without a null test, so start, end and color must be assigned
// before the first Step; RestoreDefaults supplies all three.
TaskStatus DrawLine::Step()
{
    const QuarnEngine::Vector3 from = start->ReadValue();
    const QuarnEngine::Vector3 to = end->ReadValue();
    QuarnEngine::Debug::DrawLine(from, to, color->ReadValue(), 0.0f, true);
    return TaskStatus::Success;
}

// Replaces the variables instead of writing into them, so a variable the task shared with others
// keeps its value and is merely let go. Both ends land on the origin, which makes a line of zero
// length until one of them is set.
void DrawLine::RestoreDefaults()
{
    start = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    end = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    color = SharedColor::FromColor(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

DrawRay::~DrawRay() = default;

// Has the same needs as DrawLine::Step, with direction in the place of end: the three variables
// must be assigned beforehand.
TaskStatus DrawRay::Step()
{
    const QuarnEngine::Vector3 from = start->ReadValue();
    // The direction is an offset and is not normalized, so its length is the length of the line.
    // From (1, 0, 0) with direction (0, 2, 0) the line ends at (1, 2, 0).
    const QuarnEngine::Vector3 to = from + direction->ReadValue();
    QuarnEngine::Debug::DrawLine(from, to, color->ReadValue(), 0.0f, true);
    return TaskStatus::Success;
}

// A zero direction makes the end equal to the start, so a task fresh from here has no visible
// length until direction is set.
void DrawRay::RestoreDefaults()
{
    start = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    direction = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    color = SharedColor::FromColor(QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

IsActiveInHierarchy::~IsActiveInHierarchy() = default;

// Failure has two causes that the caller can't tell apart: the target doesn't pass the engine's
// object test, or it is inactive in the hierarchy.
TaskStatus IsActiveInHierarchy::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    // The object test must stay on the left of the &&, since it stops get_activeInHierarchy from
    // being called through an empty reference. The && binds tighter than the ?:, so the two tests
    // together choose the status.
    return QuarnEngine::Object::OperatorBool(target) && target->get_activeInHierarchy() ? TaskStatus::Success : TaskStatus::Failure;
}

void IsActiveInHierarchy::RestoreDefaults()
{
    // Null is a meaningful setting here: it makes the next Step test the task's own object.
    targetGameObject = nullptr;
}

IsActiveSelf::~IsActiveSelf() = default;

// Works like IsActiveInHierarchy::Step but asks for the object's own active flag, so the two
// conditions can disagree about the same object, for instance when a parent is inactive.
TaskStatus IsActiveSelf::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    return QuarnEngine::Object::OperatorBool(target) && target->get_activeSelf() ? TaskStatus::Success : TaskStatus::Failure;
}

void IsActiveSelf::RestoreDefaults()
{
    targetGameObject = nullptr;
}

CompareTag::~CompareTag() = default;

// Answers Failure for a differing tag and also for a target that fails the object test. The tag
// variable is read only after that test passes, but it must be assigned by then.
TaskStatus CompareTag::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    return QuarnEngine::Object::OperatorBool(target) && target->CompareTag(tag->ReadValue()) ? TaskStatus::Success : TaskStatus::Failure;
}

// Unlike the target, the tag gets a new variable instead of null, because Step reads through it
// without a null test.
void CompareTag::RestoreDefaults()
{
    targetGameObject = nullptr;
    tag = SharedString::FromString("");
}

Destroy::~Destroy() = default;

// Reports Success as soon as the request is made and does not wait for the delay to run out, so
// tasks that follow may still find the object present.
TaskStatus Destroy::Step()
{
    // With no target set this resolves to the task's own object, so an unset target means that the
    // object running the task is the one destroyed.
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    // The delay is a plain float, not a shared variable, so other tasks can't supply it through
    // the tree's variables.
    QuarnEngine::Object::Destroy(target, time);
    return TaskStatus::Success;
}

void Destroy::RestoreDefaults()
{
    targetGameObject = nullptr;
    time = 0.0f;
}

DestroyImmediate::~DestroyImmediate() = default;

// Differs from Destroy in having no delay to configure. The fall-back of TargetOf applies here
// too, so an unset target selects the task's own object.
TaskStatus DestroyImmediate::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    QuarnEngine::Object::DestroyImmediate(target, false);
    return TaskStatus::Success;
}

void DestroyImmediate::RestoreDefaults()
{
    targetGameObject = nullptr;
}

Find::~Find() = default;

// Success says that the search was made, not that it found something. A tree that depends on the
// object has to test the variable afterwards.
TaskStatus Find::Step()
{
    // The result is written whatever the search returned, so a value left from an earlier run is
    // replaced even when no object has the name.
    storeResult->WriteValue(QuarnEngine::GameObject::Find(gameObjectName->ReadValue()));
    return TaskStatus::Success;
}

// Both references become null, while Step reads through both without a test. After a reset the
// name and the result variable must be assigned again before the task runs.
void Find::RestoreDefaults()
{
    gameObjectName = nullptr;
    storeResult = nullptr;
}

FindGameObjectsWithTag::~FindGameObjectsWithTag() = default;

// Running the task twice on the same list enters the objects twice: with three tagged objects and
// a list that starts empty, the first run leaves three entries and the second leaves six. A tree
// that wants only current matches has to empty the list between runs.
TaskStatus FindGameObjectsWithTag::Step()
{
    // Appends to the list held, in the order found; the list is not emptied first.
    const scripting::Ref<QuarnEngine::GameObjectArray> found = QuarnEngine::GameObject::FindGameObjectsWithTag(tag->ReadValue());
    // The list comes back as a reference, so the Add calls below change the list that the variable
    // holds and no WriteValue is needed.
    const scripting::Ref<GameObjectList> list = storeResult->ReadValue();
    // When the variable holds no list, the objects found are dropped, as none is created here. The
    // task still reports Success in that case, and also when the search returns no array.
    if (list != nullptr && found != nullptr)
        for (const scripting::Ref<QuarnEngine::GameObject>& object : *found)
            list->Add(object);
    return TaskStatus::Success;
}

// Hands the fields to the restore helpers instead of assigning null to them directly, as Find
// does.
void FindGameObjectsWithTag::RestoreDefaults()
{
    RestoreNoText(tag);
    RestoreInto(storeResult, nullptr);
}

FindWithTag::~FindWithTag() = default;

// Stores a single object where FindGameObjectsWithTag collects them all, and overwrites the
// variable instead of adding to it. As with Find, Success doesn't mean that an object was found.
TaskStatus FindWithTag::Step()
{
    storeResult->WriteValue(QuarnEngine::GameObject::FindGameObjectWithTag(tag->ReadValue()));
    return TaskStatus::Success;
}

void FindWithTag::RestoreDefaults()
{
    RestoreNoText(tag);
    RestoreInto(storeResult, nullptr);
}

GetComponent::~GetComponent() = default;

// Looks the component up by the type name held in a variable, so the type can change between runs.
// The outcome is seen in storeResult alone, because the status is Success with or without a
// component.
TaskStatus GetComponent::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    // A target that fails the object test yields a null component instead of a call through it.
    // The type variable isn't read in that case.
    const scripting::Ref<QuarnEngine::Component> found = QuarnEngine::Object::OperatorBool(target) ? target->GetComponentByName(type->ReadValue()) : nullptr;
    // The variable holds the base Object type, so the component reference is rebuilt as an Object
    // reference from its raw pointer. A null result is written as well, which clears a component
    // stored by an earlier run.
    storeResult->WriteValue(scripting::Ref<QuarnEngine::Object>(found.Get()));
    return TaskStatus::Success;
}

void GetComponent::RestoreDefaults()
{
    targetGameObject = nullptr;
    RestoreInto(type, "");
    RestoreInto(storeResult, nullptr);
}

GetTag::~GetTag() = default;

// Calls straight through the resolved target with no object test, so TargetOf must yield an
// object. storeResult must be assigned too.
TaskStatus GetTag::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    storeResult->WriteValue(target->get_tag());
    return TaskStatus::Success;
}

// Gives storeResult a new variable, so the task has somewhere to write after a reset; the link to
// a variable it shared before is lost and has to be made again.
void GetTag::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedString::FromString("");
}

Instantiate::~Instantiate() = default;

// Needs targetGameObject, position, rotation and storeResult all assigned, since each is read or
// written directly.
TaskStatus Instantiate::Step()
{
    // The object to clone is the target itself: there is no fall-back to the task's own object.
    const scripting::Ref<QuarnEngine::GameObject> original = targetGameObject->ReadValue();
    // The engine returns the clone as a plain Object, which is why it needs a cast before it can
    // be stored as a game object.
    const scripting::Ref<QuarnEngine::Object> clone = QuarnEngine::Object::Instantiate(original, position->ReadValue(), rotation->ReadValue());
    // The cast gives null when the clone is null or is not a game object, and that null is then
    // stored, so no reference of the wrong type reaches the variable.
    storeResult->WriteValue(scripting::Ref<QuarnEngine::GameObject>(dynamic_cast<QuarnEngine::GameObject*>(clone.Get())));
    return TaskStatus::Success;
}

// The target becomes null, so one must be chosen again before the next Step. The identity rotation
// matches the field's initial value in the header, and storeResult keeps what it had.
void Instantiate::RestoreDefaults()
{
    targetGameObject = nullptr;
    position = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    rotation = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

LogValue::~LogValue() = default;

// Looks through two levels, the holder and the variable inside it, and either may be absent.
TaskStatus LogValue::Step()
{
    const scripting::Ref<SharedVariable> held = variable != nullptr ? variable->HeldVariable() : nullptr;
    // A default Value stands in when there is nothing to read, so a log entry is still made and
    // the task still succeeds.
    QuarnEngine::Debug::Log(held != nullptr ? held->GetValue() : scripting::Value());
    return TaskStatus::Success;
}

void LogValue::RestoreDefaults()
{
    variable = nullptr;
}

SendMessage::~SendMessage() = default;

// The target is used without an object test and message must be assigned, but value may be left
// empty.
TaskStatus SendMessage::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    // An absent holder and a holder without a variable both give null here, and both lead to a
    // default Value being sent as the argument.
    const scripting::Ref<SharedVariable> held = value != nullptr ? value->HeldVariable() : nullptr;
    target->SendMessage(message->ReadValue(), held != nullptr ? held->GetValue() : scripting::Value(), QuarnEngine::SendMessageOptions::RequireReceiver);
    return TaskStatus::Success;
}

// Leaves the value as it is.
void SendMessage::RestoreDefaults()
{
    targetGameObject = nullptr;
    message = SharedString::FromString("");
}

SetActive::~SetActive() = default;

// Since an unset target means the task's own object, this can deactivate the object that the task
// itself belongs to.
TaskStatus SetActive::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    target->SetActive(active->ReadValue());
    return TaskStatus::Success;
}

void SetActive::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The reset state is false, so a task that is run without further setup deactivates its
    // target.
    active = SharedBool::FromBool(false);
}

SetTag::~SetTag() = default;

// Writes the tag through the resolved target; both that target and the tag variable must exist by
// this point.
TaskStatus SetTag::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    target->set_tag(tag->ReadValue());
    return TaskStatus::Success;
}

void SetTag::RestoreDefaults()
{
    targetGameObject = nullptr;
    tag = SharedString::FromString("");
}

GetLayer::~GetLayer() = default;

// Stores the layer's name, not its number, which makes the result usable as the layerName of a
// SetLayer task.
TaskStatus GetLayer::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    storeResult->WriteValue(QuarnEngine::LayerMask::LayerToName(target->get_layer()));
    return TaskStatus::Success;
}

void GetLayer::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedString::FromString("");
}

SetLayer::~SetLayer() = default;

// The reverse of GetLayer: the name is turned into a layer number before the target is changed.
TaskStatus SetLayer::Step()
{
    const scripting::Ref<QuarnEngine::GameObject> target = TargetOf(*this, targetGameObject);
    // A name no layer has gives -1, which the engine's layer setter refuses.
    target->set_layer(QuarnEngine::LayerMask::NameToLayer(layerName->ReadValue()));
    return TaskStatus::Success;
}

void SetLayer::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Uses the same constant as the field's initializer in the header, so a reset task and a new
    // one name the same layer.
    layerName = SharedString::FromString(kDefaultLayerName);
}

} // namespace Quarn::BehaviourTree::Tasks::GameObjectTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::OptionalVariableNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// Each block from here on registers one task class under a script namespace and a name, with the
// field list that also declared its members. The blocks stand at global scope, so the using lines
// above are needed for bare names in those lists, such as TooltipNote, to resolve.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::DrawLine, Quarn::BehaviourTree::Tasks::kDebugTasks, "DrawLine", GAME_OBJECT_DRAW_LINE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Debug");
    c.ClassAttr<DescriptionNote>("Draws a debug line");
    // The link is built from the category and the task name, so both must be kept in step with the
    // category note and the registered name.
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Debug", "DrawLine"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::DrawRay, Quarn::BehaviourTree::Tasks::kDebugTasks, "DrawRay", GAME_OBJECT_DRAW_RAY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Debug");
    c.ClassAttr<DescriptionNote>("Draws a debug ray");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Debug", "DrawRay"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::IsActiveInHierarchy, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "IsActiveInHierarchy", GAME_OBJECT_IS_ACTIVE_IN_HIERARCHY_FIELDS)
{
    // The conditions declare TreeCondition and the actions TreeAction. The argument has to agree
    // with the base class in the header.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Returns Success if the GameObject is active in the hierarchy, otherwise Failure.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "IsActiveInHierarchy"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::IsActiveSelf, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "IsActiveSelf", GAME_OBJECT_IS_ACTIVE_SELF_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Returns Success if the GameObject is active in the hierarchy, otherwise Failure.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "IsActiveSelf"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::CompareTag, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "CompareTag", GAME_OBJECT_COMPARE_TAG_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Returns Success if tags match, otherwise Failure.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "CompareTag"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::Destroy, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "Destroy", GAME_OBJECT_DESTROY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Destorys the specified GameObject. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "Destroy"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::DestroyImmediate, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "DestroyImmediate", GAME_OBJECT_DESTROY_IMMEDIATE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Destorys the specified GameObject immediately. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "DestroyImmediate"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::Find, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "Find", GAME_OBJECT_FIND_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Finds a GameObject by name. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "Find"));
}

// The registered name and the field list both belong to the list-collecting task; FindWithTag
// below has its own pair, whose result holds one object.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::FindGameObjectsWithTag, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "FindGameObjectsWithTag", GAME_OBJECT_FIND_GAME_OBJECTS_WITH_TAG_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Finds a GameObject by tag. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "FindGameObjectsWithTag"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::FindWithTag, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "FindWithTag", GAME_OBJECT_FIND_WITH_TAG_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Finds a GameObject by tag. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "FindWithTag"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::GetComponent, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "GetComponent", GAME_OBJECT_GET_COMPONENT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Returns the component of Type type if the game object has one attached, null if it doesn't. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "GetComponent"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::GetTag, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "GetTag", GAME_OBJECT_GET_TAG_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Stores the GameObject tag. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "GetTag"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::Instantiate, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "Instantiate", GAME_OBJECT_INSTANTIATE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Instantiates a new GameObject. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "Instantiate"));
}

// Registered among the debug tasks, like DrawLine and DrawRay, although its C++ class shares a
// namespace with the game object tasks.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::LogValue, Quarn::BehaviourTree::Tasks::kDebugTasks, "LogValue", GAME_OBJECT_LOG_VALUE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Debug");
    c.ClassAttr<DescriptionNote>("Log a variable value.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Debug", "LogValue"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::SendMessage, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "SendMessage", GAME_OBJECT_SEND_MESSAGE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Sends a message to the target GameObject. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "SendMessage"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::SetActive, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "SetActive", GAME_OBJECT_SET_ACTIVE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Activates/Deactivates the GameObject. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "SetActive"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::SetTag, Quarn::BehaviourTree::Tasks::kGameObjectTasks, "SetTag", GAME_OBJECT_SET_TAG_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/GameObject");
    c.ClassAttr<DescriptionNote>("Sets the GameObject tag. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/GameObject", "SetTag"));
}

// The two layer tasks go into a script namespace and category of their own, apart from the other
// tasks that act on a target.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::GetLayer, Quarn::BehaviourTree::Tasks::kLayerMaskTasks, "GetLayer", GAME_OBJECT_GET_LAYER_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/LayerMask");
    c.ClassAttr<DescriptionNote>("Gets the layer of a GameObject.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/LayerMask", "GetLayer"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::GameObjectTasks::SetLayer, Quarn::BehaviourTree::Tasks::kLayerMaskTasks, "SetLayer", GAME_OBJECT_SET_LAYER_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/LayerMask");
    c.ClassAttr<DescriptionNote>("Sets the layer of a GameObject.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/LayerMask", "SetLayer"));
}
