#pragma once
#include <cstdint>

#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The input axis actions: named axes read through the touch-control kit's input facade, so that the
// on-screen controls and the keyboard or gamepad drive the same machines. Each keeps one axis-id cache
// per axis it reads; the active rig remembers in it where it found the axis. The caches start at 0
// and nothing resets them.
namespace Quarn::StateMachine::Actions
{
#define INPUT_AXIS_EVENTS_FIELDS(FIELD)                                                                                                            \
    FIELD(public, scripting::Ref<FsmString>, horizontalAxis, , .Attr<FsmTooltipAttribute>("Horizontal axis as defined in the Input Rig."))       \
    FIELD(public, scripting::Ref<FsmString>, verticalAxis, , .Attr<FsmTooltipAttribute>("Vertical axis as defined in the Input Rig."))           \
    FIELD(public, scripting::Ref<FsmNamedEvent>, leftEvent, , .Attr<FsmTooltipAttribute>("Event to send if input is to the left."))             \
    FIELD(public, scripting::Ref<FsmNamedEvent>, rightEvent, , .Attr<FsmTooltipAttribute>("Event to send if input is to the right."))           \
    FIELD(public, scripting::Ref<FsmNamedEvent>, upEvent, , .Attr<FsmTooltipAttribute>("Event to send if input is up."))                         \
    FIELD(public, scripting::Ref<FsmNamedEvent>, downEvent, , .Attr<FsmTooltipAttribute>("Event to send if input is down."))                     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, anyDirection, , .Attr<FsmTooltipAttribute>("Event to send if input is in any direction whose own event is not set.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, noDirection, , .Attr<FsmTooltipAttribute>("Event to send if there is no axis input."))         \
    FIELD(private, int32_t, horizontalAxisId, 0)                                                                                                  \
    FIELD(private, int32_t, verticalAxisId, 0)

// The quarter the axes point into: 0 right, 1 up, 2 left, 3 down; -1 for a non-finite input.
int InputAxisQuarter(float h, float v);

// Every frame, raises the event of the quarter the two axes point into (a diagonal belongs to the
// quarter counter-clockwise of it), or noDirection while both axes are at rest. Never finishes.
class InputAxisEvents : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InputAxisEvents, INPUT_AXIS_EVENTS_FIELDS);
    ~InputAxisEvents() override;
    void RestoreDefaults() override;
    void Tick() override;
};

#define INPUT_GET_AXIS_FIELDS(FIELD)                                                                                                          \
    FIELD(public, scripting::Ref<FsmString>, axisName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the axis as defined in the Input Rig.")) \
    FIELD(public, scripting::Ref<FsmFloat>, multiplier, , .Attr<FsmTooltipAttribute>("Axis values are in the range -1 to 1. Use the multiplier to scale them.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the result in a float variable.")) \
    FIELD(public, bool, everyFrame, true, .Attr<FsmTooltipAttribute>("Repeat every frame. Typically this would be set to True."))          \
    FIELD(private, int32_t, axisId, 0)

// Stores an axis value, scaled by the multiplier unless it is None.
class InputGetAxis : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InputGetAxis, INPUT_GET_AXIS_FIELDS);
    ~InputGetAxis() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void StoreAxis();
};

// The world plane two axes are mapped onto: ground, front and side.
enum class InputAxisPlane : int32_t
{
    XZ = 0,
    XY = 1,
    ZY = 2,
};

#define INPUT_GET_AXIS_VECTOR_FIELDS(FIELD)                                                                                                       \
    FIELD(public, scripting::Ref<FsmString>, horizontalAxis, , .Attr<FsmTooltipAttribute>("Horizontal axis as defined in the Input Rig."))       \
    FIELD(public, scripting::Ref<FsmString>, verticalAxis, , .Attr<FsmTooltipAttribute>("Vertical axis as defined in the Input Rig."))           \
    FIELD(public, scripting::Ref<FsmFloat>, multiplier, , .Attr<FsmTooltipAttribute>("Input axis are reported in the range -1 to 1, this multiplier lets you set a new range.")) \
    FIELD(public, InputAxisPlane, mapToPlane, InputAxisPlane::XZ, .Attr<FsmTooltipAttribute>("The world plane to map the 2d input onto."))    \
    FIELD(public, scripting::Ref<FsmGameObject>, relativeTo, , .Attr<FsmTooltipAttribute>("Make the result relative to a GameObject, typically the main camera.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeVector, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the direction vector.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeMagnitude, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the length of the direction vector.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeAngle, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the angle of the input in degrees: 0 is up, 90 right, -90 left.")) \
    FIELD(private, int32_t, horizontalAxisId, 0)                                                                                                  \
    FIELD(private, int32_t, verticalAxisId, 0)

// Every frame, maps two axes onto a world plane, optionally relative to an object (for the ground
// plane its forward flattened onto the ground; an object looking straight up or down keeps only its
// flattened right, for the horizontal input), and stores the vector, its length and its angle.
// Never finishes.
class InputGetAxisVector : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InputGetAxisVector, INPUT_GET_AXIS_VECTOR_FIELDS);
    ~InputGetAxisVector() override;
    void RestoreDefaults() override;
    void Tick() override;
};
} // namespace Quarn::StateMachine::Actions
