#pragma once
#include <cstdint>

#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Turning an object from pointer movement read through the touch kit's input: a first-person look
// with a clamp on each angle.
namespace Quarn::StateMachine::Actions
{
// Which pointer movement turns the object: both, only the horizontal (about y) or only the
// vertical (about x).
enum class MouseLookAxes : int32_t
{
    MouseXAndY = 0,
    MouseX = 1,
    MouseY = 2,
};

// The fields both looks share after their target.
#define MOUSE_LOOK_FIELDS(FIELD)                                                                                                    \
    FIELD(public, MouseLookAxes, axes, MouseLookAxes::MouseXAndY, .Attr<FsmTooltipAttribute>("The axes to rotate around."))                       \
    FIELD(public, scripting::Ref<FsmFloat>, sensitivityX, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Sensitivity of movement in X direction.")) \
    FIELD(public, scripting::Ref<FsmFloat>, sensitivityY, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Sensitivity of movement in Y direction.")) \
    FIELD(public, scripting::Ref<FsmFloat>, minimumX, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Clamp rotation around X axis. Set to None for no clamping.")) \
    FIELD(public, scripting::Ref<FsmFloat>, maximumX, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Clamp rotation around X axis. Set to None for no clamping.")) \
    FIELD(public, scripting::Ref<FsmFloat>, minimumY, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Clamp rotation around Y axis. Set to None for no clamping.")) \
    FIELD(public, scripting::Ref<FsmFloat>, maximumY, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Clamp rotation around Y axis. Set to None for no clamping.")) \
    FIELD(public, bool, everyFrame, true, .Attr<FsmTooltipAttribute>("Repeat every frame."))                                                    \
    FIELD(private, float, rotationX, 0.0f)                                                                                                      \
    FIELD(private, float, rotationY, 0.0f)

#define INPUT_MOUSE_LOOK_FIELDS(FIELD)                                                                                                          \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, target, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The GameObject to rotate.")) \
    MOUSE_LOOK_FIELDS(FIELD)

// Starts from the object's own local angles, so a look resumes where the object points.
class InputMouseLook : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InputMouseLook, INPUT_MOUSE_LOOK_FIELDS);
    ~InputMouseLook() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

    // The accumulated angles: about y (horizontal movement) and about x (vertical movement).
    float GetRotationX() const { return rotationX; }
    float GetRotationY() const { return rotationY; }

private:
    void Look();
};

#define INPUT_MOUSE_LOOK_2_FIELDS(FIELD)                                                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, target, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Rigidbody>()).Attr<FsmTooltipAttribute>("The GameObject to rotate.")) \
    MOUSE_LOOK_FIELDS(FIELD)                                                                                                    \
    FIELD(private, int32_t, horizontalAxisId, 0)                                                                                                \
    FIELD(private, int32_t, verticalAxisId, 0)

// Keeps its angles from one visit to the next (they start at 0 when the action is made), whatever
// the object's orientation, and reads the axes through cached ids.
class InputMouseLook2 : public CachedComponentAction<QuarnEngine::Rigidbody>
{
    SCRIPT_DECLARE_FIELDS(InputMouseLook2, INPUT_MOUSE_LOOK_2_FIELDS);
    ~InputMouseLook2() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

    float GetRotationX() const { return rotationX; }
    float GetRotationY() const { return rotationY; }

private:
    void Look();
};
} // namespace Quarn::StateMachine::Actions
