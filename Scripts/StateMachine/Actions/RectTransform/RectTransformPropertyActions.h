#pragma once
#include <cstdint>

#include "Scripts/Engine/RectTransform.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/UpdateTypeAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The layout properties of a UI element's rect transform read and written: anchors, anchored
// position, pivot, size delta, corner offsets, the rectangle, local position and rotation, placing the
// anchor rectangle by a reference point, and mirroring or swapping the layout. The readers and writers
// repeat, with everyFrame, in the phase the data chooses; a target without a rect transform is left
// alone.
namespace Quarn::StateMachine::Actions
{
#define RECT_TRANSFORM_UPDATE_ACTION_FIELDS(FIELD) FIELD(private, scripting::Ref<QuarnEngine::RectTransform>, cachedRectTransform, )

// The rect transform actions' shared body: Enter caches the target's rect transform (an entry whose
// target resolves to nothing keeps the one cached before), runs the step once and finishes unless
// everyFrame. No script class: each action registers the cache and derives, as a script class, from
// UpdateTypeAction.
class RectTransformUpdateAction : public UpdateTypeAction
{
    SCRIPT_DECLARE_SHARED_FIELDS(RectTransformUpdateAction, RECT_TRANSFORM_UPDATE_ACTION_FIELDS);
    ~RectTransformUpdateAction() override = 0;
    void Enter() override;

protected:
    RectTransformUpdateAction() = default;
    virtual const FsmOwnerOrObject* TargetSelector() const = 0;
    // The cached rect transform when it is alive, else null. Every action does nothing without one,
    // not only the position and rotation actions: the others would read or write their property
    // through a missing component, which crashes.
    QuarnEngine::RectTransform* CachedRect() const;
};

#define RECT_TRANSFORM_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                  \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>()) FSM_TIP("The GameObject target."))

// A reader of a 2D property: the vector and each of its components.
#define RECT_TRANSFORM_VECTOR2_GET_FIELDS(FIELD, property)                                  \
    RECT_TRANSFORM_TARGET_FIELD(FIELD)                                                     \
    FIELD(public, scripting::Ref<FsmVector2>, property, , FSM_RESULT)                      \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_RESULT)                                \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_RESULT)

// A writer of a 2D property: the vector, then each component that is not None.
#define RECT_TRANSFORM_VECTOR2_SET_FIELDS(FIELD, property)                                  \
    RECT_TRANSFORM_TARGET_FIELD(FIELD)                                                     \
    FIELD(public, scripting::Ref<FsmVector2>, property, , FSM_REQUIRED)                    \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_TIP("Setting only the x value. Overrides the vector x value if set.")) \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_TIP("Setting only the y value. Overrides the vector y value if set."))

#define RECT_TRANSFORM_ACTION_CLASS(Type, FIELDS)                                            \
    class Type : public RectTransformUpdateAction                                            \
    {                                                                                        \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);                                                 \
        void RestoreDefaults() override;                                                     \
        void PerformUpdate() override;                                                       \
                                                                                             \
    protected:                                                                               \
        const FsmOwnerOrObject* TargetSelector() const override { return gameObject.Get(); } \
    };

#define RECT_TRANSFORM_GET_ANCHOR_MAX_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_GET_FIELDS(FIELD, anchorMax)
#define RECT_TRANSFORM_GET_ANCHOR_MIN_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_GET_FIELDS(FIELD, anchorMin)
#define RECT_TRANSFORM_GET_ANCHORED_POSITION_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_GET_FIELDS(FIELD, anchoredPosition)
#define RECT_TRANSFORM_GET_PIVOT_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_GET_FIELDS(FIELD, pivot)
#define RECT_TRANSFORM_GET_SIZE_DELTA_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_GET_FIELDS(FIELD, sizeDelta)
#define RECT_TRANSFORM_GET_OFFSET_MAX_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_GET_FIELDS(FIELD, offsetMax)
#define RECT_TRANSFORM_GET_OFFSET_MIN_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_GET_FIELDS(FIELD, offsetMin)
RECT_TRANSFORM_ACTION_CLASS(RectTransformGetAnchorMax, RECT_TRANSFORM_GET_ANCHOR_MAX_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformGetAnchorMin, RECT_TRANSFORM_GET_ANCHOR_MIN_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformGetAnchoredPosition, RECT_TRANSFORM_GET_ANCHORED_POSITION_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformGetPivot, RECT_TRANSFORM_GET_PIVOT_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformGetSizeDelta, RECT_TRANSFORM_GET_SIZE_DELTA_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformGetOffsetMax, RECT_TRANSFORM_GET_OFFSET_MAX_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformGetOffsetMin, RECT_TRANSFORM_GET_OFFSET_MIN_FIELDS)

#define RECT_TRANSFORM_GET_RECT_FIELDS(FIELD)                                               \
    RECT_TRANSFORM_TARGET_FIELD(FIELD)                                                     \
    FIELD(public, scripting::Ref<FsmRect>, rect, , FSM_RESULT)                             \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_RESULT)                                \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_RESULT)                                \
    FIELD(public, scripting::Ref<FsmFloat>, width, , FSM_RESULT)                            \
    FIELD(public, scripting::Ref<FsmFloat>, height, , FSM_RESULT)
RECT_TRANSFORM_ACTION_CLASS(RectTransformGetRect, RECT_TRANSFORM_GET_RECT_FIELDS)

// Where a read local position is measured from: the pivot, or the centre of the element's rectangle.
enum class LocalPositionReference : int32_t
{
    Pivot = 0,
    Center = 1,
};

#define RECT_TRANSFORM_GET_LOCAL_POSITION_FIELDS(FIELD)                                     \
    RECT_TRANSFORM_TARGET_FIELD(FIELD)                                                     \
    FIELD(public, LocalPositionReference, reference, LocalPositionReference::Pivot)         \
    FIELD(public, scripting::Ref<FsmVector3>, position, , FSM_RESULT)                      \
    FIELD(public, scripting::Ref<FsmVector2>, position2d, , FSM_RESULT)                    \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_RESULT)                                \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_RESULT)                                \
    FIELD(public, scripting::Ref<FsmFloat>, z, , FSM_RESULT)
RECT_TRANSFORM_ACTION_CLASS(RectTransformGetLocalPosition, RECT_TRANSFORM_GET_LOCAL_POSITION_FIELDS)

#define RECT_TRANSFORM_GET_EULER_ANGLES_FIELDS(FIELD)                                       \
    RECT_TRANSFORM_TARGET_FIELD(FIELD)                                                     \
    FIELD(public, scripting::Ref<FsmVector3>, rotation, , FSM_RESULT)                      \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_RESULT)                                \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_RESULT)                                \
    FIELD(public, scripting::Ref<FsmFloat>, z, , FSM_RESULT)
RECT_TRANSFORM_ACTION_CLASS(RectTransformGetEulerAngles, RECT_TRANSFORM_GET_EULER_ANGLES_FIELDS)

#define RECT_TRANSFORM_SET_ANCHOR_MAX_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_SET_FIELDS(FIELD, anchorMax)
#define RECT_TRANSFORM_SET_ANCHOR_MIN_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_SET_FIELDS(FIELD, anchorMin)
#define RECT_TRANSFORM_SET_ANCHORED_POSITION_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_SET_FIELDS(FIELD, anchoredPosition)
#define RECT_TRANSFORM_SET_PIVOT_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_SET_FIELDS(FIELD, pivot)
#define RECT_TRANSFORM_SET_SIZE_DELTA_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_SET_FIELDS(FIELD, sizeDelta)
#define RECT_TRANSFORM_SET_OFFSET_MAX_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_SET_FIELDS(FIELD, offsetMax)
#define RECT_TRANSFORM_SET_OFFSET_MIN_FIELDS(FIELD) RECT_TRANSFORM_VECTOR2_SET_FIELDS(FIELD, offsetMin)
RECT_TRANSFORM_ACTION_CLASS(RectTransformSetAnchorMax, RECT_TRANSFORM_SET_ANCHOR_MAX_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformSetAnchorMin, RECT_TRANSFORM_SET_ANCHOR_MIN_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformSetAnchoredPosition, RECT_TRANSFORM_SET_ANCHORED_POSITION_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformSetPivot, RECT_TRANSFORM_SET_PIVOT_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformSetSizeDelta, RECT_TRANSFORM_SET_SIZE_DELTA_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformSetOffsetMax, RECT_TRANSFORM_SET_OFFSET_MAX_FIELDS)
RECT_TRANSFORM_ACTION_CLASS(RectTransformSetOffsetMin, RECT_TRANSFORM_SET_OFFSET_MIN_FIELDS)

#define RECT_TRANSFORM_SET_LOCAL_POSITION_FIELDS(FIELD)                                     \
    RECT_TRANSFORM_TARGET_FIELD(FIELD)                                                     \
    FIELD(public, scripting::Ref<FsmVector2>, position, , FSM_TIP("The position. Set to none for no effect"))   \
    FIELD(public, scripting::Ref<FsmVector3>, position3d, , FSM_TIP("The 3d position. Set to none for no effect")) \
    FIELD(public, scripting::Ref<FsmFloat>, x, )                                            \
    FIELD(public, scripting::Ref<FsmFloat>, y, )                                            \
    FIELD(public, scripting::Ref<FsmFloat>, z, )
// position3d first, then position's x and y over it, then the single components.
RECT_TRANSFORM_ACTION_CLASS(RectTransformSetLocalPosition, RECT_TRANSFORM_SET_LOCAL_POSITION_FIELDS)

#define RECT_TRANSFORM_SET_EULER_ANGLES_FIELDS(FIELD)                                       \
    RECT_TRANSFORM_TARGET_FIELD(FIELD)                                                     \
    FIELD(public, scripting::Ref<FsmVector3>, rotation, , FSM_TIP("The rotation. Set to none for no effect")) \
    FIELD(public, scripting::Ref<FsmFloat>, x, )                                            \
    FIELD(public, scripting::Ref<FsmFloat>, y, )                                            \
    FIELD(public, scripting::Ref<FsmFloat>, z, )
RECT_TRANSFORM_ACTION_CLASS(RectTransformSetEulerAngles, RECT_TRANSFORM_SET_EULER_ANGLES_FIELDS)

// The point of the anchor rectangle that RectTransformSetAnchorRectPosition places.
enum class AnchorReference : int32_t
{
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleRight = 3,
    BottomRight = 4,
    BottomCenter = 5,
    BottomLeft = 6,
    MiddleLeft = 7,
    MiddleCenter = 8,
};

#define RECT_TRANSFORM_SET_ANCHOR_RECT_POSITION_FIELDS(FIELD)                               \
    RECT_TRANSFORM_TARGET_FIELD(FIELD)                                                     \
    FIELD(public, AnchorReference, anchorReference, AnchorReference::BottomLeft, FSM_TIP("The reference point of the anchor rectangle.")) \
    FIELD(public, scripting::Ref<FsmBool>, normalized, , FSM_TIP("Are the supplied positions normalized (0-1) or in screen pixels?")) \
    FIELD(public, scripting::Ref<FsmVector2>, position, , FSM_REQUIRED FSM_TIP("The position of the reference point.")) \
    FIELD(public, scripting::Ref<FsmFloat>, x, )                                            \
    FIELD(public, scripting::Ref<FsmFloat>, y, )

// Moves the anchor rectangle, keeping its size, so that its reference point sits at the position. The
// reference offsets are the constants 0.5 and 1, not fractions of the rectangle's own size.
RECT_TRANSFORM_ACTION_CLASS(RectTransformSetAnchorRectPosition, RECT_TRANSFORM_SET_ANCHOR_RECT_POSITION_FIELDS)

enum class FlipAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Both = 2,
};

#define RECT_TRANSFORM_FLIP_LAYOUT_FIELDS(FIELD)                                            \
    RECT_TRANSFORM_TARGET_FIELD(FIELD)                                                     \
    FIELD(public, FlipAxis, axis, FlipAxis::Both, FSM_TIP("Mirror horizontally, vertically, or exchange the two axes.")) \
    FIELD(public, scripting::Ref<FsmBool>, keepPositioning, , FSM_TIP("Flips around the pivot if true. Flips within the parent rect if false.")) \
    FIELD(public, scripting::Ref<FsmBool>, recursive, , FSM_TIP("Flip the children as well?"))

// Mirrors the layout on one axis or exchanges the axes, once.
class RectTransformFlipLayout : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RectTransformFlipLayout, RECT_TRANSFORM_FLIP_LAYOUT_FIELDS);
    FSM_ONCE_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
