/*
 * Carries out the input tasks and registers each one with the script runtime. A Step makes one
 * engine input call from the task's own fields and then takes one of two routes: the actions write
 * the answer through storeResult and return Success whatever the value is, while the conditions
 * turn a bool answer straight into Success or Failure. No Step here returns another status or
 * keeps a local copy between calls. RestoreDefaults puts new variables into the shared fields
 * instead of writing to those already held. The registration blocks at the end name the same field
 * lists and base kinds as the class declarations.
 */
#include "Scripts/BehaviourTree/Tasks/Input/InputTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace Quarn::BehaviourTree::Tasks::InputTasks
{
namespace
{
// The axis value, times the multiplier unless that is None.
float ScaledAxis(const scripting::Ref<SharedString>& axisName, const scripting::Ref<SharedFloat>& multiplier)
{
    // The name is read on each call, so a change to the shared variable takes effect at the next
    // Step.
    const float value = QuarnEngine::Input::GetAxis(axisName->ReadValue());
    // IsUnset asks the variable itself, so the field must hold one even when no scaling is wanted.
    // With an axis value of 0.5, a multiplier of 3 gives 1.5 and an unset one gives 0.5. The
    // product is not clamped.
    return multiplier->IsUnset() ? value : value * multiplier->ReadValue();
}
} // namespace

// Defaulted here and not in the class body, so the code that destroys the fields is generated in
// this file. The other tasks' destructors do the same.
GetAcceleration::~GetAcceleration() = default;

TaskStatus GetAcceleration::Step()
{
    // The value goes into the variable that storeResult refers to, so other holders of that
    // variable see it too. The field must therefore refer to a variable before Step runs.
    storeResult->WriteValue(QuarnEngine::Input::get_acceleration());
    return TaskStatus::Success;
}

void GetAcceleration::RestoreDefaults()
{
    // Assigning the reference detaches the task from the variable it held. That variable keeps its
    // last value for whoever else shares it.
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

GetAxis::~GetAxis() = default;

TaskStatus GetAxis::Step()
{
    // Scaling happens before the store, so readers of storeResult get the multiplied value and not
    // the plain axis value.
    storeResult->WriteValue(ScaledAxis(axisName, multiplier));
    return TaskStatus::Success;
}

void GetAxis::RestoreDefaults()
{
    axisName = SharedString::FromString("");
    // A factor of 1 leaves the axis value as it is: 0.5 * 1 is 0.5, the same result as with an
    // unset multiplier.
    multiplier = SharedFloat::FromFloat(1.0f);
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetAxisRaw::~GetAxisRaw() = default;

TaskStatus GetAxisRaw::Step()
{
    // Reads the same engine axis as GetAxis.
    storeResult->WriteValue(ScaledAxis(axisName, multiplier));
    return TaskStatus::Success;
}

void GetAxisRaw::RestoreDefaults()
{
    axisName = SharedString::FromString("");
    multiplier = SharedFloat::FromFloat(1.0f);
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetButton::~GetButton() = default;

TaskStatus GetButton::Step()
{
    // A button that is not held is an answer and not a failure: false is stored and the task still
    // succeeds. To branch on a button, use a condition such as IsButtonDown.
    storeResult->WriteValue(QuarnEngine::Input::GetButton(buttonName->ReadValue()));
    return TaskStatus::Success;
}

void GetButton::RestoreDefaults()
{
    // The three button tasks share this constant, so changing it changes the reset of GetButton,
    // IsButtonDown and IsButtonUp together.
    buttonName = SharedString::FromString(kDefaultButtonName);
    storeResult = SharedBool::FromBool(false);
}

GetKey::~GetKey() = default;

TaskStatus GetKey::Step()
{
    // The key is a plain integer field, so it is passed as it stands with no variable to read
    // first.
    storeResult->WriteValue(QuarnEngine::Input::GetKeyInt(key));
    return TaskStatus::Success;
}

void GetKey::RestoreDefaults()
{
    // No new variable is made for the key, because the field holds the number itself.
    key = 0;
    storeResult = SharedBool::FromBool(false);
}

GetMouseButton::~GetMouseButton() = default;

TaskStatus GetMouseButton::Step()
{
    // The index reaches the engine unchanged; no range is checked on this side.
    storeResult->WriteValue(QuarnEngine::Input::GetMouseButton(buttonIndex->ReadValue()));
    return TaskStatus::Success;
}

void GetMouseButton::RestoreDefaults()
{
    buttonIndex = SharedInt::FromInt(0);
    storeResult = SharedBool::FromBool(false);
}

GetMousePosition::~GetMousePosition() = default;

TaskStatus GetMousePosition::Step()
{
    // The engine reports the position as a Vector3, while storeResult holds a Vector2, so the
    // value is converted before the store.
    storeResult->WriteValue(QuarnEngine::Vector2::FromVector3(QuarnEngine::Input::get_mousePosition()));
    return TaskStatus::Success;
}

void GetMousePosition::RestoreDefaults()
{
    storeResult = SharedVector2::FromVector2(QuarnEngine::Vector2(0.0f, 0.0f));
}

IsButtonDown::~IsButtonDown() = default;

TaskStatus IsButtonDown::Step()
{
    // The answer is the status itself: a false from the engine becomes Failure, which a parent in
    // the tree can act on. Nothing is stored.
    return QuarnEngine::Input::GetButtonDown(buttonName->ReadValue()) ? TaskStatus::Success : TaskStatus::Failure;
}

void IsButtonDown::RestoreDefaults()
{
    buttonName = SharedString::FromString(kDefaultButtonName);
}

IsButtonUp::~IsButtonUp() = default;

TaskStatus IsButtonUp::Step()
{
    // Asks GetButtonUp where IsButtonDown asks GetButtonDown; the two are separate engine queries,
    // so a false from one does not imply a true from the other.
    return QuarnEngine::Input::GetButtonUp(buttonName->ReadValue()) ? TaskStatus::Success : TaskStatus::Failure;
}

void IsButtonUp::RestoreDefaults()
{
    buttonName = SharedString::FromString(kDefaultButtonName);
}

IsKeyDown::~IsKeyDown() = default;

TaskStatus IsKeyDown::Step()
{
    // Uses the engine's key-down query, not the GetKeyInt query whose result GetKey stores.
    return QuarnEngine::Input::GetKeyDownInt(key) ? TaskStatus::Success : TaskStatus::Failure;
}

void IsKeyDown::RestoreDefaults()
{
    // The key is this task's sole declared field, so this one assignment is the whole reset.
    key = 0;
}

IsKeyUp::~IsKeyUp() = default;

TaskStatus IsKeyUp::Step()
{
    return QuarnEngine::Input::GetKeyUpInt(key) ? TaskStatus::Success : TaskStatus::Failure;
}

void IsKeyUp::RestoreDefaults()
{
    key = 0;
}

IsMouseDown::~IsMouseDown() = default;

TaskStatus IsMouseDown::Step()
{
    // The shared index is read at each Step, so one task can test different buttons as the
    // variable changes.
    return QuarnEngine::Input::GetMouseButtonDown(buttonIndex->ReadValue()) ? TaskStatus::Success : TaskStatus::Failure;
}

void IsMouseDown::RestoreDefaults()
{
    buttonIndex = SharedInt::FromInt(0);
}

IsMouseUp::~IsMouseUp() = default;

TaskStatus IsMouseUp::Step()
{
    return QuarnEngine::Input::GetMouseButtonUp(buttonIndex->ReadValue()) ? TaskStatus::Success : TaskStatus::Failure;
}

void IsMouseUp::RestoreDefaults()
{
    // A new variable holding 0 replaces the old one, so a later write to the old variable no
    // longer changes which button this task tests.
    buttonIndex = SharedInt::FromInt(0);
}

} // namespace Quarn::BehaviourTree::Tasks::InputTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::OptionalVariableNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The field list passed here is the one the class expands in the header, so a field added to the
// list reaches both the C++ class and its registration.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::GetAcceleration, Quarn::BehaviourTree::Tasks::kInputTasks, "GetAcceleration", INPUT_GET_ACCELERATION_FIELDS)
{
    // The kind named here matches the C++ base class in the header. Change both together if a task
    // moves between action and condition.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Stores the acceleration value.");
    // The link is built from the category and the registered class name, so a rename has to be
    // made here as well as in the registration line.
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "GetAcceleration"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::GetAxis, Quarn::BehaviourTree::Tasks::kInputTasks, "GetAxis", INPUT_GET_AXIS_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Stores the value of the specified axis and stores it in a float.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "GetAxis"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::GetAxisRaw, Quarn::BehaviourTree::Tasks::kInputTasks, "GetAxisRaw", INPUT_GET_AXIS_RAW_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Stores the raw value of the specified axis and stores it in a float.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "GetAxisRaw"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::GetButton, Quarn::BehaviourTree::Tasks::kInputTasks, "GetButton", INPUT_GET_BUTTON_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Stores the state of the specified button.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "GetButton"));
}

// The list mixes a plain integer with a shared variable, and both are registered through the same
// FIELD entries.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::GetKey, Quarn::BehaviourTree::Tasks::kInputTasks, "GetKey", INPUT_GET_KEY_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Stores the pressed state of the specified key.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "GetKey"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::GetMouseButton, Quarn::BehaviourTree::Tasks::kInputTasks, "GetMouseButton", INPUT_GET_MOUSE_BUTTON_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Stores the state of the specified mouse button.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "GetMouseButton"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::GetMousePosition, Quarn::BehaviourTree::Tasks::kInputTasks, "GetMousePosition", INPUT_GET_MOUSE_POSITION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Stores the mouse position.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "GetMousePosition"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::IsButtonDown, Quarn::BehaviourTree::Tasks::kInputTasks, "IsButtonDown", INPUT_IS_BUTTON_DOWN_FIELDS)
{
    // From here on the classes are registered as TreeCondition, matching their base in the header,
    // because they answer through their status.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Returns success when the specified button is pressed.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "IsButtonDown"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::IsButtonUp, Quarn::BehaviourTree::Tasks::kInputTasks, "IsButtonUp", INPUT_IS_BUTTON_UP_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Returns success when the specified button is released.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "IsButtonUp"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::IsKeyDown, Quarn::BehaviourTree::Tasks::kInputTasks, "IsKeyDown", INPUT_IS_KEY_DOWN_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Returns success when the specified key is pressed.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "IsKeyDown"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::IsKeyUp, Quarn::BehaviourTree::Tasks::kInputTasks, "IsKeyUp", INPUT_IS_KEY_UP_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Returns success when the specified key is released.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "IsKeyUp"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::IsMouseDown, Quarn::BehaviourTree::Tasks::kInputTasks, "IsMouseDown", INPUT_IS_MOUSE_DOWN_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Returns success when the specified mouse button is pressed.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "IsMouseDown"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::InputTasks::IsMouseUp, Quarn::BehaviourTree::Tasks::kInputTasks, "IsMouseUp", INPUT_IS_MOUSE_UP_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Input");
    c.ClassAttr<DescriptionNote>("Returns success when the specified mouse button is pressed.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Input", "IsMouseUp"));
}
