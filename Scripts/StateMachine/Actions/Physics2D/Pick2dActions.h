/*
 * Declares four state machine actions that turn a screen position into a 2D pick and hand the
 * result on, either through variables or as events. Each action's settings and outputs stand in a
 * field list macro, which SCRIPT_DECLARE_FIELDS takes inside the class, so the lists are the place
 * to look for a member that the class body does not show. The two object picks write store fields,
 * the mouse events action only sends events, and the touch action does both. The mouse and screen
 * actions share one pair of mask fields and an everyFrame switch, while the touch action has
 * neither.
 */
#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The 2D picks: the collider under the mouse, under a screen point or under a touch, found by a ray
// from the main camera. Without a main camera each reports an error and finishes.
namespace Quarn::StateMachine::Actions
{
using Pick2dLayers = scripting::Array<scripting::Ref<FsmInteger>>;

// Shared by the two mouse actions and the screen pick, so a change here alters the fields of three
// classes at once. FIELD is handed in by the list that uses this one, which lets the entries
// expand in place among the others. By the tooltips, listing layers 8 and 9 picks only from those
// two, and setting invertMask as well picks from every layer except them.
#define PICK_2D_MASK_FIELDS(FIELD)                                                                                                                 \
    FIELD(public, scripting::Ref<Pick2dLayers>, layerMask, , .Attr<FsmUiHintAttribute>(FsmUiHint::Layer).Attr<FsmTooltipAttribute>("Pick only from these layers.")) \
    FIELD(public, scripting::Ref<FsmBool>, invertMask, , .Attr<FsmTooltipAttribute>("Invert the mask, so you pick from all layers except those defined above."))

// Each entry gives access, type, name, initial value and attributes, in that order. An empty
// fourth argument means that the list supplies no initial value, as for the references here, while
// everyFrame starts as false. Every line but the last has to end in a backslash, and a line
// comment inside the list would swallow the entries after it.
#define MOUSE_PICK_OBJECT_2D_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<FsmBool>, storeDidPickObject, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store if a GameObject was picked in a Bool variable. True if a GameObject was picked, otherwise false.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeGameObject, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the picked GameObject in a variable.")) \
    FIELD(public, scripting::Ref<FsmVector2>, storePoint, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the picked position in world space.")) \
    PICK_2D_MASK_FIELDS(FIELD)                                                                                                                      \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// Stores what lies under the mouse.
class MousePickObject2d : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MousePickObject2d, MOUSE_PICK_OBJECT_2D_FIELDS);
    ~MousePickObject2d() override;
    // Separate code from the initial values in the field list, so a default changed in one place
    // has to be checked in the other as well.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Takes no arguments and returns nothing: the mask comes in through the fields, and the store
    // fields are the way out for the result.
    void Pick();
};

// There are no store fields here, so the four events are the only output this list offers. Unlike
// in the two object picks, everyFrame starts as true, so a newly built action repeats unless that
// is switched off.
#define MOUSE_SEND_EVENTS_2D_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmTooltipAttribute>("The GameObject to detect mouse events on."))          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, mouseOver, , .Attr<FsmTooltipAttribute>("Event to send when the mouse is over the GameObject.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, mouseDown, , .Attr<FsmTooltipAttribute>("Event to send when the mouse is pressed while over the GameObject.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, mouseUp, , .Attr<FsmTooltipAttribute>("Event to send when the mouse is released while over the GameObject.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, mouseOff, , .Attr<FsmTooltipAttribute>("Event to send when the mouse is not over the GameObject.")) \
    PICK_2D_MASK_FIELDS(FIELD)                                                                                                                      \
    FIELD(public, bool, everyFrame, true, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// Raises mouse-over, press, release and off events for one object, on every test.
class MouseSendEvents2d : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MouseSendEvents2d, MOUSE_SEND_EVENTS_2D_FIELDS);
    ~MouseSendEvents2d() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Has no result to return, in keeping with a list that holds events and no store fields.
    void Test();
};

#define SCREEN_PICK_OBJECT_2D_FIELDS(FIELD)                                                                                                        \
    FIELD(public, scripting::Ref<FsmVector3>, screenVector, , .Attr<FsmTooltipAttribute>("A Vector3 screen position. Commonly stored by other actions.")) \
    FIELD(public, scripting::Ref<FsmFloat>, screenX, , .Attr<FsmTooltipAttribute>("X position on screen."))                                        \
    FIELD(public, scripting::Ref<FsmFloat>, screenY, , .Attr<FsmTooltipAttribute>("Y position on screen."))                                        \
    FIELD(public, scripting::Ref<FsmBool>, normalized, , .Attr<FsmTooltipAttribute>("Are the supplied screen coordinates normalized (0-1), or in pixels.")) \
    FIELD(public, scripting::Ref<FsmBool>, storeDidPickObject, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store whether the Screen pick did pick a GameObject")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeGameObject, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the picked GameObject")) \
    FIELD(public, scripting::Ref<FsmVector3>, storePoint, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the picked point in world space")) \
    PICK_2D_MASK_FIELDS(FIELD)                                                                                                                      \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// Stores what lies under a screen point, in pixels or normalized.
class ScreenPickObject2d : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ScreenPickObject2d, SCREEN_PICK_OBJECT_2D_FIELDS);
    ~ScreenPickObject2d() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Reads the screen position from the fields rather than from parameters, so whoever calls it
    // has to have the fields set first.
    void Pick();
};

// One event per touch phase, so a phase can be left without an event of its own. The two finger
// fields run in opposite directions: fingerId is a filter that comes in, and storeFingerId reports
// which finger touched.
#define TOUCH_SEND_EVENTS_2D_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmTooltipAttribute>("The Game Object to detect touches on."))              \
    FIELD(public, scripting::Ref<FsmInteger>, fingerId, , .Attr<FsmTooltipAttribute>("Only detect touches that match this fingerID, or set to None.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchBegan, , .Attr<FsmTooltipAttribute>("Event to send on touch began."))                        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchMoved, , .Attr<FsmTooltipAttribute>("Event to send on touch moved."))                        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchStationary, , .Attr<FsmTooltipAttribute>("Event to send on stationary touch."))              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchEnded, , .Attr<FsmTooltipAttribute>("Event to send on touch ended."))                        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, touchCanceled, , .Attr<FsmTooltipAttribute>("Event to send on touch cancel."))                    \
    FIELD(public, scripting::Ref<FsmInteger>, storeFingerId, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the fingerId of the touch.")) \
    FIELD(public, scripting::Ref<FsmVector2>, storeHitPoint, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the 2d position where the object was touched."))

// Raises the event of the touch's phase when a touch lands on the object: the first such touch of the
// frame only. Runs every frame while its state is active.
class TouchSendEvents2d : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TouchSendEvents2d, TOUCH_SEND_EVENTS_2D_FIELDS);
    ~TouchSendEvents2d() override;
    void RestoreDefaults() override;
    // The only entry point besides RestoreDefaults: this class overrides no Enter and has no
    // everyFrame field, so its work hangs on the frame call alone.
    void Tick() override;
};
} // namespace Quarn::StateMachine::Actions
