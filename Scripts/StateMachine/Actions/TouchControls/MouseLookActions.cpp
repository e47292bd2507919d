// Mouse look: the start of each look, the look step and the clamp of the angles.
#include "Scripts/StateMachine/Actions/TouchControls/MouseLookActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/TouchControls/TouchControlsActionSupport.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// Degrees per unit of axis movement: an axis value of 0.2 turns the object by 3 degrees in one
// step.
constexpr float kMouseLookSensitivity = 15.0f;
constexpr float kMouseLookPitchLimit = 60.0f;
// Since the total isn't wrapped, this bound allows one full turn to either side of zero and then
// holds the angle there.
constexpr float kMouseLook2TurnLimit = 360.0f;

// A None bound leaves that side open; angles are never wrapped.
float MouseLookClamp(float angle, const FsmFloat* minimum, const FsmFloat* maximum)
{
    // The minimum is applied first and the maximum last, so the maximum wins if the bounds cross:
    // with minimum 10 and maximum -10, an angle of 0 goes to 10 and ends at -10.
    if (IsGiven(minimum) && minimum->ReadValue() > angle)
        angle = minimum->ReadValue();
    if (IsGiven(maximum) && maximum->ReadValue() < angle)
        angle = maximum->ReadValue();
    return angle;
}

// One look step on the target's transform. readHorizontal and readVertical give the axis values;
// each is read only when its angle moves.
template<class Action, class ReadHorizontal, class ReadVertical>
void MouseLookStep(Action& action, float& rotationX, float& rotationY, ReadHorizontal&& readHorizontal, ReadVertical&& readVertical)
{
    // Resolved again on each step, because the target can change or be destroyed while the state
    // is active. Without one the step ends before any axis is read, and the accumulated angles
    // stay as they were.
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(action, action.target.Get());
    if (!QuarnEngine::Object::OperatorBool(target))
        return;
    const scripting::Ref<QuarnEngine::Transform> transform = target->get_transform();
    // The clamped total is written back to the action's field, so movement past a limit doesn't
    // pile up. With a maximum of 60, a total of 55 plus a movement of 15 is kept as 60, and a
    // following movement of -3 gives 57 at once. A missing sensitivity counts as 0: the angle
    // doesn't move but is still clamped.
    auto nextHorizontal = [&] {
        rotationX = MouseLookClamp(rotationX + readHorizontal() * ValueOr(action.sensitivityX, 0.0f), action.minimumX.Get(), action.maximumX.Get());
        return rotationX;
    };
    auto nextVertical = [&] {
        rotationY = MouseLookClamp(rotationY + readVertical() * ValueOr(action.sensitivityY, 0.0f), action.minimumY.Get(), action.maximumY.Get());
        return rotationY;
    };
    switch (action.axes)
    {
        case MouseLookAxes::MouseXAndY:
        {
            // Separate statements fix the order of the two axis reads; as arguments of one call,
            // C++ would leave that order open.
            const float y = nextVertical();
            const float x = nextHorizontal();
            transform->set_localEulerAngles(QuarnEngine::Vector3(y, x, 0.0f));
            break;
        }
        case MouseLookAxes::MouseX:
        {
            const float x = nextHorizontal();
            // The angle this mode doesn't drive is read back from the transform, so other code may
            // keep changing it. Roll is set to 0 in each mode.
            transform->set_localEulerAngles(QuarnEngine::Vector3(transform->get_localEulerAngles().x, x, 0.0f));
            break;
        }
        case MouseLookAxes::MouseY:
        {
            const float y = nextVertical();
            transform->set_localEulerAngles(QuarnEngine::Vector3(-y, transform->get_localEulerAngles().y, 0.0f));
            break;
        }
        // An axes value outside the enum leaves both the transform and the angles untouched.
        default:
            break;
    }
}

// Both looks take their defaults from here and differ only in the turn limit. The accumulated
// rotationX and rotationY aren't part of the defaults and keep their values.
template<class Action>
void MouseLookRestoreDefaults(Action& action, float turnLimit)
{
    action.target = nullptr;
    action.axes = MouseLookAxes::MouseXAndY;
    action.sensitivityX = FsmFloat::FromFloat(kMouseLookSensitivity);
    action.sensitivityY = FsmFloat::FromFloat(kMouseLookSensitivity);
    // A limit of 360 gives bounds of -360 and 360, while 0 means no limit and sets both bounds to
    // None, so the object can turn on without end.
    action.minimumX = turnLimit > 0.0f ? FsmFloat::FromFloat(-turnLimit) : NoneOf<FsmFloat>();
    action.maximumX = turnLimit > 0.0f ? FsmFloat::FromFloat(turnLimit) : NoneOf<FsmFloat>();
    action.minimumY = FsmFloat::FromFloat(-kMouseLookPitchLimit);
    action.maximumY = FsmFloat::FromFloat(kMouseLookPitchLimit);
    action.everyFrame = true;
}
} // namespace

InputMouseLook::~InputMouseLook() = default;

void InputMouseLook::RestoreDefaults() { MouseLookRestoreDefaults(*this, 0.0f); }

void InputMouseLook::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> gameObject = ResolveTarget(*this, target.Get());
    if (!QuarnEngine::Object::OperatorBool(gameObject))
    {
        MarkFinished();
        return;
    }
    // A rigid body would turn the object by itself: its rotation is frozen for the look.
    if (const scripting::Ref<QuarnEngine::Rigidbody> body = gameObject->GetComponent<QuarnEngine::Rigidbody>())
        body->set_freezeRotation(true);
    // The angles start from the object's orientation, each in [0, 360): a pitch of 10 degrees up
    // starts at 350, which a pitch clamp then pulls to its maximum.
    const QuarnEngine::Vector3 start = gameObject->get_transform()->get_localRotation().get_eulerAngles();
    // The names follow the pointer, not the rotation axis: horizontal movement turns about y, so
    // local angles of (10, 90, 0) start rotationX at 90 and rotationY at 10.
    rotationX = start.y;
    rotationY = start.x;
    // Has to follow the two assignments above, since a look step run from here builds on those
    // angles.
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Look(); });
}

void InputMouseLook::Tick() { Look(); }

void InputMouseLook::Look()
{
    // The axes are looked up by name on each read; InputMouseLook2 passes cached ids instead.
    MouseLookStep(
        *this, rotationX, rotationY, [] { return Ruskel2::RuskelInput::GetAxis(Ruskel2::Texts::kAxisMouseX); },
        [] { return Ruskel2::RuskelInput::GetAxis(Ruskel2::Texts::kAxisMouseY); });
}

InputMouseLook2::~InputMouseLook2() = default;

void InputMouseLook2::RestoreDefaults() { MouseLookRestoreDefaults(*this, kMouseLook2TurnLimit); }

void InputMouseLook2::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> gameObject = ResolveTarget(*this, target.Get());
    if (!QuarnEngine::Object::OperatorBool(gameObject))
    {
        MarkFinished();
        return;
    }
    // A target without a rigid body is reported and turned all the same.
    RefreshCache(gameObject);
    // Reads what RefreshCache has just looked up, so the two calls must stay in this order. The
    // freeze isn't lifted again by this class.
    if (const scripting::Ref<QuarnEngine::Rigidbody> body = GetCachedComponent())
        body->set_freezeRotation(true);
    // The angles aren't taken from the object first: on a first visit with both axes active, an
    // object facing 90 degrees is set to 0 plus the movement of that step.
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Look(); });
}

void InputMouseLook2::Tick() { Look(); }

void InputMouseLook2::Look()
{
    // Each axis has its own id field, because an id stands for one axis name and the two reads
    // would otherwise overwrite each other's cache.
    MouseLookStep(
        *this, rotationX, rotationY, [this] { return Ruskel2::RuskelInput::GetAxis(Ruskel2::Texts::kAxisMouseX, horizontalAxisId); },
        [this] { return Ruskel2::RuskelInput::GetAxis(Ruskel2::Texts::kAxisMouseY, verticalAxisId); });
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::MouseLookAxes, FsmStoredNames::kKitActionsLibrary.assembly,
                      FsmStoredNames::kKitActionsLibrary.nameSpace, "MouseLookAxes")
{
    using Quarn::StateMachine::Actions::MouseLookAxes;
    // Names are paired with values by hand, so a new enumerator also needs a line here.
    c.Item("MouseXAndY", MouseLookAxes::MouseXAndY);
    c.Item("MouseX", MouseLookAxes::MouseX);
    c.Item("MouseY", MouseLookAxes::MouseY);
}

// The third argument repeats the C++ base class: FsmAction for the first look, the
// Rigidbody-caching action for the second. It must change together with the class declaration.
TOUCH_CONTROLS_REGISTER_ACTION_AS(InputMouseLook, INPUT_MOUSE_LOOK_FIELDS, FsmAction, Actions::kTouchControlsInputCategory,
                               "Rotates a GameObject based on mouse movement. Minimum and Maximum values can be used to constrain the rotation.")
TOUCH_CONTROLS_REGISTER_ACTION_AS(InputMouseLook2, INPUT_MOUSE_LOOK_2_FIELDS, Actions::CachedComponentAction<QuarnEngine::Rigidbody>,
                               Actions::kTouchControlsInputCategory,
                               "Rotates a GameObject based on mouse movement. Minimum and Maximum values can be used to constrain the rotation.")
