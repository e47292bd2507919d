/*
 * Declares six state actions that relate a UI rectangle to the screen. Three take a screen point,
 * run a private Test and report through result variables and a pair of events; they share one list
 * of input fields and one list of cached references. The other three derive from UpdateTypeAction
 * and do their updating in PerformUpdate. The fields of an action stand in a macro list that
 * SCRIPT_DECLARE_FIELDS expands inside the class, so a field is added in the list and not in the
 * class body.
 */
#pragma once
#include <cstdint>

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/UpdateTypeAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// A UI element's rectangle against screen coordinates: whether a screen point lies inside it, where a
// screen point meets its plane, pixel snapping of a point or of the rectangle, and the element's
// screen position. The screen-point tests take their camera from the camera field or, left None, from
// the active UI event system's object; no camera is a screen overlay, where screen points are world
// points.
namespace Quarn::StateMachine::Actions
{
// Inputs common to the three screen-point actions, so a change here reaches all of them. FIELD
// receives access, type, name, default and attributes in that order; an empty default still needs
// its comma. With normalized set, x 0.5 on a screen 1920 pixels wide means pixel 960.
#define RECT_TRANSFORM_SCREEN_POINT_FIELDS(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                              \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>()) FSM_TIP("The GameObject target.")) \
    FIELD(public, scripting::Ref<FsmVector2>, screenPointVector2, , FSM_TIP("The screen position."))                            \
    FIELD(public, scripting::Ref<FsmVector3>, screenPointVector3, , FSM_TIP("The screen position as a Vector3; overrides the Vector2 when set.")) \
    FIELD(public, bool, normalized, false, FSM_TIP("The point is in fractions of the screen (0-1) instead of pixels."))          \
    FIELD(public, scripting::Ref<FsmGameObject>, camera, , FSM_TIP("The camera; leave to none to use the event system's camera.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Private references to the element's transform and the camera. They come last in the lists that
// use them, after the public fields.
#define RECT_TRANSFORM_SCREEN_CACHE_FIELDS(FIELD)                                  \
    FIELD(private, scripting::Ref<QuarnEngine::RectTransform>, cachedRectTransform, ) \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, cachedCamera, )

// isContained carries FSM_REQUIRED, unlike isHit in the two plane actions, so a variable for the
// answer is expected even when the state only uses the events.
#define RECT_TRANSFORM_CONTAINS_SCREEN_POINT_FIELDS(FIELD)                                                            \
    RECT_TRANSFORM_SCREEN_POINT_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmBool>, isContained, , FSM_REQUIRED FSM_RESULT FSM_TIP("Whether the point is inside the rectangle.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isContainedEvent, , FSM_TIP("Event sent when the point is inside."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isNotContainedEvent, , FSM_TIP("Event sent when the point is outside.")) \
    RECT_TRANSFORM_SCREEN_CACHE_FIELDS(FIELD)

// Derives from FsmAction directly, so repetition rests on the everyFrame field of the shared list
// and on the class's own Tick.
class RectTransformContainsScreenPoint : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RectTransformContainsScreenPoint, RECT_TRANSFORM_CONTAINS_SCREEN_POINT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Takes no arguments and returns nothing: the point comes from the fields, and the answer
    // leaves through isContained and the events.
    void Test();
};

// The hit point is offered twice, as a Vector3 and as its x and y alone. Neither is marked
// required, nor is isHit, so a state can take just the part it needs. The events speak of the
// plane, which extends beyond the rectangle: a point outside the rectangle can still be a hit.
#define RECT_TRANSFORM_SCREEN_POINT_TO_LOCAL_FIELDS(FIELD)                                                            \
    RECT_TRANSFORM_SCREEN_POINT_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmVector3>, localPosition, , FSM_RESULT FSM_TIP("The point in the element's local space.")) \
    FIELD(public, scripting::Ref<FsmVector2>, localPosition2d, , FSM_RESULT FSM_TIP("The point in the element's local space, x and y.")) \
    FIELD(public, scripting::Ref<FsmBool>, isHit, , FSM_RESULT FSM_TIP("Whether the element's plane was hit."))       \
    FIELD(public, scripting::Ref<FsmNamedEvent>, hitEvent, , FSM_TIP("Event sent when the plane is hit."))            \
    FIELD(public, scripting::Ref<FsmNamedEvent>, notHitEvent, , FSM_TIP("Event sent when the plane is missed."))      \
    RECT_TRANSFORM_SCREEN_CACHE_FIELDS(FIELD)

class RectTransformScreenPointToLocal : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RectTransformScreenPointToLocal, RECT_TRANSFORM_SCREEN_POINT_TO_LOCAL_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Test();
};

// Same inputs and hit reporting as the local-space list, but with one result in world space. On a
// tilted plane z varies from point to point, so x and y alone would not fix the position.
#define RECT_TRANSFORM_SCREEN_POINT_TO_WORLD_FIELDS(FIELD)                                                            \
    RECT_TRANSFORM_SCREEN_POINT_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmVector3>, worldPosition, , FSM_RESULT FSM_TIP("The world point on the element's plane.")) \
    FIELD(public, scripting::Ref<FsmBool>, isHit, , FSM_RESULT FSM_TIP("Whether the element's plane was hit."))       \
    FIELD(public, scripting::Ref<FsmNamedEvent>, hitEvent, , FSM_TIP("Event sent when the plane is hit."))            \
    FIELD(public, scripting::Ref<FsmNamedEvent>, notHitEvent, , FSM_TIP("Event sent when the plane is missed."))      \
    RECT_TRANSFORM_SCREEN_CACHE_FIELDS(FIELD)

class RectTransformScreenPointToWorld : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RectTransformScreenPointToWorld, RECT_TRANSFORM_SCREEN_POINT_TO_WORLD_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Test();
};

// No everyFrame field appears here, because this action builds on UpdateTypeAction and not on
// FsmAction directly. canvas names the object whose canvas sets the pixel grid. pixelPoint is the
// sole output and is required.
#define RECT_TRANSFORM_PIXEL_ADJUST_POINT_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                      \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>()) FSM_TIP("The GameObject target.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, canvas, , FSM_TIP("Leave to none to use the canvas of the gameObject")) \
    FIELD(public, scripting::Ref<FsmVector2>, screenPoint, , FSM_TIP("The screen position."))                           \
    FIELD(public, scripting::Ref<FsmVector2>, pixelPoint, , FSM_REQUIRED FSM_RESULT FSM_TIP("The pixel-snapped point.")) \
    FIELD(private, scripting::Ref<QuarnEngine::RectTransform>, cachedRectTransform, )                                   \
    FIELD(private, scripting::Ref<QuarnEngine::Canvas>, cachedCanvas, )

class RectTransformPixelAdjustPoint : public UpdateTypeAction
{
    SCRIPT_DECLARE_FIELDS(RectTransformPixelAdjustPoint, RECT_TRANSFORM_PIXEL_ADJUST_POINT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void PerformUpdate() override;
};

// Takes no point: the rectangle to snap is the target's own, so the only choice besides the target
// is the canvas, with the same fallback as in the point action.
#define RECT_TRANSFORM_PIXEL_ADJUST_RECT_FIELDS(FIELD)                                                                \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                      \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>()) FSM_TIP("The GameObject target.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, canvas, , FSM_TIP("Leave to none to use the canvas of the gameObject")) \
    FIELD(public, scripting::Ref<FsmRect>, pixelRect, , FSM_REQUIRED FSM_RESULT FSM_TIP("The pixel-snapped rectangle.")) \
    FIELD(private, scripting::Ref<QuarnEngine::RectTransform>, cachedRectTransform, )                                   \
    FIELD(private, scripting::Ref<QuarnEngine::Canvas>, cachedCanvas, )

class RectTransformPixelAdjustRect : public UpdateTypeAction
{
    SCRIPT_DECLARE_FIELDS(RectTransformPixelAdjustRect, RECT_TRANSFORM_PIXEL_ADJUST_RECT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void PerformUpdate() override;
};

// Works the other way round from the screen-point actions: the element's position goes in and a
// screen position comes out, as a vector or as separate x and y. With normalize, x 960 on a screen
// 1920 pixels wide becomes 0.5. It is an FsmBool and can follow a variable, where normalized in
// the shared list is a plain bool. camera is an FsmOwnerOrObject here, not an FsmGameObject.
#define RECT_TRANSFORM_WORLD_TO_SCREEN_POINT_FIELDS(FIELD)                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                      \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>()) FSM_TIP("The GameObject target.")) \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, camera, , FSM_TIP("Leave to none for default behavior"))             \
    FIELD(public, scripting::Ref<FsmVector3>, screenPoint, , FSM_RESULT FSM_TIP("The screen position (z is 0)."))       \
    FIELD(public, scripting::Ref<FsmFloat>, screenX, , FSM_RESULT FSM_TIP("The screen x."))                             \
    FIELD(public, scripting::Ref<FsmFloat>, screenY, , FSM_RESULT FSM_TIP("The screen y."))                             \
    FIELD(public, scripting::Ref<FsmBool>, normalize, , FSM_TIP("Divide by the screen size to get 0-1 values."))        \
    FIELD(private, scripting::Ref<QuarnEngine::RectTransform>, cachedRectTransform, )                                   \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, cachedCamera, )

class RectTransformWorldToScreenPoint : public UpdateTypeAction
{
    SCRIPT_DECLARE_FIELDS(RectTransformWorldToScreenPoint, RECT_TRANSFORM_WORLD_TO_SCREEN_POINT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void PerformUpdate() override;
};
} // namespace Quarn::StateMachine::Actions
