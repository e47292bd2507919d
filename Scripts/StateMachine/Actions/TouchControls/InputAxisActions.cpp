#include "Scripts/StateMachine/Actions/TouchControls/InputAxisActions.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/TouchControls/TouchControlsActionSupport.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// Degrees per radian, in single precision.
constexpr float kAxisDegreesPerRadian = 57.29578f;

// The axis through the facade; an absent parameter, None or an empty name reads nothing and gives 0.
float ReadNamedAxis(const scripting::Ref<FsmString>& axis, int32_t& cachedId)
{
    if (!IsGiven(axis.Get()) || axis->ReadValue().empty())
        return 0.0f;
    return Ruskel2::RuskelInput::GetAxis(axis->ReadValue(), cachedId);
}

// The axis through the facade by the parameter's text, None or not; an empty text reads nothing.
float ReadAxisByText(const scripting::Ref<FsmString>& axis, int32_t& cachedId)
{
    if (axis == nullptr || axis->ReadValue().empty())
        return 0.0f;
    return Ruskel2::RuskelInput::GetAxis(axis->ReadValue(), cachedId);
}

bool AxisObjectIsAlive(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(gameObject.Get()));
}
} // namespace

InputAxisEvents::~InputAxisEvents() = default;

void InputAxisEvents::RestoreDefaults()
{
    horizontalAxis = FsmString::FromString(Ruskel2::Texts::kAxisHorizontal);
    verticalAxis = FsmString::FromString(Ruskel2::Texts::kAxisVertical);
    leftEvent = nullptr;
    rightEvent = nullptr;
    upEvent = nullptr;
    downEvent = nullptr;
    anyDirection = nullptr;
    noDirection = nullptr;
}

int InputAxisQuarter(float h, float v)
{
    // Quarters of 90 degrees, each centred on its direction: 0 right, 1 up, 2 left, 3 down. The shift
    // by 45 degrees puts an exact diagonal into the quarter counter-clockwise of it.
    float angle = QuarnEngine::Mathf::Atan2(v, h) * kAxisDegreesPerRadian + 45.0f;
    if (angle < 0.0f)
        angle += 360.0f;
    // A non-finite axis value points nowhere.
    if (!(angle >= 0.0f && angle <= 360.0f))
        return -1;
    // Just below the down-right diagonal the sum rounds up to 360 itself, whose quarter 4 is no
    // direction (it would index past the four events): that input is the down quarter's.
    return angle < 360.0f ? static_cast<int>(angle / 90.0f) : 3;
}

void InputAxisEvents::Tick()
{
    const float h = ReadAxisByText(horizontalAxis, horizontalAxisId);
    const float v = ReadAxisByText(verticalAxis, verticalAxisId);
    if (h * h + v * v == 0.0f)
    {
        RaiseInMachine(*this, noDirection.Get());
        return;
    }
    const int sector = InputAxisQuarter(h, v);
    if (sector < 0)
        return;
    FsmNamedEvent* sectorEvents[4] = {rightEvent.Get(), upEvent.Get(), leftEvent.Get(), downEvent.Get()};
    FsmNamedEvent* event = sectorEvents[sector];
    if (FsmNamedEvent::IsNullOrEmpty(event))
        event = anyDirection.Get();
    RaiseInMachine(*this, event);
}

InputGetAxis::~InputGetAxis() = default;

void InputGetAxis::RestoreDefaults()
{
    axisName = FsmString::FromString("");
    multiplier = FsmFloat::FromFloat(1.0f);
    storeResult = nullptr;
    everyFrame = true;
}

void InputGetAxis::Enter()
{
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { StoreAxis(); });
}

void InputGetAxis::Tick() { StoreAxis(); }

void InputGetAxis::StoreAxis()
{
    // An absent name reads the axis of the empty name, as an empty one does.
    float value = Ruskel2::RuskelInput::GetAxis(axisName ? axisName->ReadValue() : std::string(), axisId);
    if (IsGiven(multiplier.Get()))
        value *= multiplier->ReadValue();
    Store(storeResult, value);
}

InputGetAxisVector::~InputGetAxisVector() = default;

void InputGetAxisVector::RestoreDefaults()
{
    horizontalAxis = FsmString::FromString(Ruskel2::Texts::kAxisHorizontal);
    verticalAxis = FsmString::FromString(Ruskel2::Texts::kAxisVertical);
    multiplier = FsmFloat::FromFloat(1.0f);
    mapToPlane = InputAxisPlane::XZ;
    // relativeTo keeps what it holds: it usually names the scene's camera.
    storeVector = nullptr;
    storeMagnitude = nullptr;
    storeAngle = nullptr;
}

void InputGetAxisVector::Tick()
{
    QuarnEngine::Vector3 forward;
    QuarnEngine::Vector3 right;
    const scripting::Ref<QuarnEngine::GameObject> relative = relativeTo ? relativeTo->ReadValue() : nullptr;
    if (!AxisObjectIsAlive(relative))
    {
        switch (mapToPlane)
        {
        case InputAxisPlane::XZ:
            forward = QuarnEngine::Vector3(0.0f, 0.0f, 1.0f);
            right = QuarnEngine::Vector3(1.0f, 0.0f, 0.0f);
            break;
        case InputAxisPlane::XY:
            forward = QuarnEngine::Vector3(0.0f, 1.0f, 0.0f);
            right = QuarnEngine::Vector3(1.0f, 0.0f, 0.0f);
            break;
        case InputAxisPlane::ZY:
            forward = QuarnEngine::Vector3(0.0f, 1.0f, 0.0f);
            right = QuarnEngine::Vector3(0.0f, 0.0f, 1.0f);
            break;
        default:
            return;
        }
    }
    else
    {
        const scripting::Ref<QuarnEngine::Transform> transform = relative->get_transform();
        if (mapToPlane == InputAxisPlane::XZ)
        {
            // The object's forward flattened onto the ground, and the ground direction at its right.
            forward = transform->TransformDirection(QuarnEngine::Vector3(0.0f, 0.0f, 1.0f));
            forward.y = 0.0f;
            forward = forward.get_normalized();
            right = QuarnEngine::Vector3(forward.z, 0.0f, -forward.x);
            // Looking straight up or down nothing is left of the forward, and the right made from it
            // would vanish too, leaving a top-down camera without any movement: the object's own right,
            // flattened, carries the horizontal input, and the vertical input moves nothing.
            if (forward == QuarnEngine::Vector3::get_zero())
            {
                right = transform->TransformDirection(QuarnEngine::Vector3(1.0f, 0.0f, 0.0f));
                right.y = 0.0f;
                right = right.get_normalized();
            }
        }
        else
        {
            forward = QuarnEngine::Vector3(0.0f, 1.0f, 0.0f);
            right = transform->TransformDirection(QuarnEngine::Vector3(1.0f, 0.0f, 0.0f));
        }
    }

    const float h = ReadNamedAxis(horizontalAxis, horizontalAxisId);
    const float v = ReadNamedAxis(verticalAxis, verticalAxisId);
    // A None multiplier still scales by the value it holds.
    const QuarnEngine::Vector3 direction = (right * h + forward * v) * ValueOr(multiplier, 1.0f);
    Store(storeVector, direction);
    Store(storeMagnitude, direction.get_magnitude());
    // Horizontal first: 0 is straight up the vertical axis, 90 fully right.
    Store(storeAngle, QuarnEngine::Mathf::Atan2(h, v) * kAxisDegreesPerRadian);
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::InputAxisPlane, FsmStoredNames::kKitActionsLibrary.assembly,
                      FsmStoredNames::kKitActionsLibrary.nameSpace, "InputAxisPlane")
{
    using Quarn::StateMachine::Actions::InputAxisPlane;
    c.Item("XZ", InputAxisPlane::XZ);
    c.Item("XY", InputAxisPlane::XY);
    c.Item("ZY", InputAxisPlane::ZY);
}

TOUCH_CONTROLS_REGISTER_INPUT_ACTION(InputAxisEvents, INPUT_AXIS_EVENTS_FIELDS, "Sends events based on the direction of Input Axis (Left/Right/Up/Down...).")
TOUCH_CONTROLS_REGISTER_INPUT_ACTION(InputGetAxis, INPUT_GET_AXIS_FIELDS, "Gets the value of the specified Input Axis and stores it in a Float Variable.")
TOUCH_CONTROLS_REGISTER_INPUT_ACTION(InputGetAxisVector, INPUT_GET_AXIS_VECTOR_FIELDS,
                                     "Gets a world direction Vector from 2 Input Axis. Typically used for a third person controller with Relative To set to the camera.")
