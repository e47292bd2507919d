/*
 * Reads and writes the layout properties of UI rectangles from state machine variables. On entry
 * the shared base caches the target's RectTransform and hands over to the inherited update logic,
 * and the derived actions do their work in PerformUpdate, asking CachedRect for the element and
 * doing nothing when it is gone. Readers take one value and spread it over a whole output and its
 * parts; writers start from the current value and overlay the given inputs, so what is not given
 * stays unchanged. The layout flip stands apart: it resolves its own target, runs once and
 * finishes.
 */
#include "Scripts/StateMachine/Actions/RectTransform/RectTransformPropertyActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

RectTransformUpdateAction::~RectTransformUpdateAction() = default;

// The component must be cached before EnterAndPerform, since the work that follows reaches the
// element only through the cache. The target is looked up once per entry, so a selector that
// changes later is not followed.
void RectTransformUpdateAction::Enter()
{
    CacheComponentOf(*this, TargetSelector(), cachedRectTransform);
    EnterAndPerform();
}

// Checks liveness on every call, because the element may be destroyed while the state is still
// running. A null return tells the caller to skip this update.
QuarnEngine::RectTransform* RectTransformUpdateAction::CachedRect() const
{
    return IsLiveObject(cachedRectTransform) ? cachedRectTransform.Get() : nullptr;
}

namespace
{
// Writes the same reading to the vector output and to the two axis outputs, so they agree with
// each other within one update.
void StoreRectVector2(const scripting::Ref<FsmVector2>& whole, const scripting::Ref<FsmFloat>& x, const scripting::Ref<FsmFloat>& y, Vector2 value)
{
    Store(whole, value);
    Store(x, value.x);
    Store(y, value.y);
}

// Overlays the given inputs on the current value, the whole vector first and the single axes last.
// Starting from (10, 20), y 5 alone gives (10, 5); with whole (1, 2) and x 7 the result is (7, 2).
Vector2 ApplyRectVector2(Vector2 value, const FsmVector2* whole, const FsmFloat* x, const FsmFloat* y)
{
    if (IsGiven(whole))
        value = whole->ReadValue();
    if (IsGiven(x))
        value.x = x->ReadValue();
    if (IsGiven(y))
        value.y = y->ReadValue();
    return value;
}
} // namespace

// The 2D readers and writers differ only in the property they reach.
#define RECT_VECTOR2_GETTER(Type, property, getter)                     \
    void Type::RestoreDefaults()                                        \
    {                                                                   \
        UpdateTypeAction::RestoreDefaults();                            \
        gameObject = nullptr;                                           \
        property = nullptr;                                             \
        x = nullptr;                                                    \
        y = nullptr;                                                    \
    }                                                                   \
    void Type::PerformUpdate()                                          \
    {                                                                   \
        if (QuarnEngine::RectTransform* rect = CachedRect())            \
            StoreRectVector2(property, x, y, rect->getter());           \
    }
// The setter reads the property before writing it, because the engine takes both axes together and
// an axis that was not given must keep its present value. The property argument is also the name
// of the action's field, so it has to match the field list in the header.
#define RECT_VECTOR2_SETTER(Type, property, getter, setter)                                            \
    void Type::RestoreDefaults()                                                                       \
    {                                                                                                  \
        UpdateTypeAction::RestoreDefaults();                                                           \
        gameObject = nullptr;                                                                          \
        property = nullptr;                                                                            \
        x = NoneOf<FsmFloat>();                                                                        \
        y = NoneOf<FsmFloat>();                                                                        \
    }                                                                                                  \
    void Type::PerformUpdate()                                                                         \
    {                                                                                                  \
        if (QuarnEngine::RectTransform* rect = CachedRect())                                           \
            rect->setter(ApplyRectVector2(rect->getter(), property.Get(), x.Get(), y.Get()));          \
    }

// In the setter rows the getter and setter must belong to the same property; a mismatched getter
// would fill the axes that were not given from a different property.
RECT_VECTOR2_GETTER(RectTransformGetAnchorMax, anchorMax, get_anchorMax)
RECT_VECTOR2_GETTER(RectTransformGetAnchorMin, anchorMin, get_anchorMin)
RECT_VECTOR2_GETTER(RectTransformGetAnchoredPosition, anchoredPosition, get_anchoredPosition)
RECT_VECTOR2_GETTER(RectTransformGetPivot, pivot, get_pivot)
RECT_VECTOR2_GETTER(RectTransformGetSizeDelta, sizeDelta, get_sizeDelta)
RECT_VECTOR2_GETTER(RectTransformGetOffsetMax, offsetMax, get_offsetMax)
RECT_VECTOR2_GETTER(RectTransformGetOffsetMin, offsetMin, get_offsetMin)
RECT_VECTOR2_SETTER(RectTransformSetAnchorMax, anchorMax, get_anchorMax, set_anchorMax)
RECT_VECTOR2_SETTER(RectTransformSetAnchorMin, anchorMin, get_anchorMin, set_anchorMin)
RECT_VECTOR2_SETTER(RectTransformSetAnchoredPosition, anchoredPosition, get_anchoredPosition, set_anchoredPosition)
RECT_VECTOR2_SETTER(RectTransformSetPivot, pivot, get_pivot, set_pivot)
RECT_VECTOR2_SETTER(RectTransformSetSizeDelta, sizeDelta, get_sizeDelta, set_sizeDelta)
RECT_VECTOR2_SETTER(RectTransformSetOffsetMax, offsetMax, get_offsetMax, set_offsetMax)
RECT_VECTOR2_SETTER(RectTransformSetOffsetMin, offsetMin, get_offsetMin, set_offsetMin)
#undef RECT_VECTOR2_GETTER
#undef RECT_VECTOR2_SETTER

void RectTransformGetRect::RestoreDefaults()
{
    // The base resets its own fields first, then this class resets the ones it adds. The outputs
    // start as null, meaning that no variable is connected.
    UpdateTypeAction::RestoreDefaults();
    gameObject = nullptr;
    rect = nullptr;
    x = nullptr;
    y = nullptr;
    width = nullptr;
    height = nullptr;
}

void RectTransformGetRect::PerformUpdate()
{
    QuarnEngine::RectTransform* element = CachedRect();
    if (element == nullptr)
        return;
    // Read once, so the stored rectangle and its four separate parts describe the same moment.
    const Rect r = element->get_rect();
    Store(rect, r);
    Store(x, r.x);
    Store(y, r.y);
    Store(width, r.width);
    Store(height, r.height);
}

void RectTransformGetLocalPosition::RestoreDefaults()
{
    UpdateTypeAction::RestoreDefaults();
    gameObject = nullptr;
    // The pivot needs no conversion, because the element's local position is already that of its
    // pivot.
    reference = LocalPositionReference::Pivot;
    position = nullptr;
    position2d = nullptr;
    x = nullptr;
    y = nullptr;
    z = nullptr;
}

void RectTransformGetLocalPosition::PerformUpdate()
{
    QuarnEngine::RectTransform* element = CachedRect();
    if (element == nullptr)
        return;
    Vector3 p = element->get_localPosition();
    // The rectangle is measured from the pivot, so adding its centre moves the point from the
    // pivot to the middle. At local position (100, 50, 0), a rectangle with x -20, y -10, width 80
    // and height 40 has its centre at (20, 10), giving (120, 60, 0). The offset is added as it is,
    // without applying the element's rotation or scale, and z is left alone.
    if (reference == LocalPositionReference::Center)
    {
        const Vector2 centre = element->get_rect().get_center();
        p.x += centre.x;
        p.y += centre.y;
    }
    Store(position, p);
    // The 2D output holds the same point without z, after any shift to the centre.
    Store(position2d, Vector2(p.x, p.y));
    Store(x, p.x);
    Store(y, p.y);
    Store(z, p.z);
}

void RectTransformGetEulerAngles::RestoreDefaults()
{
    UpdateTypeAction::RestoreDefaults();
    gameObject = nullptr;
    rotation = nullptr;
    x = nullptr;
    y = nullptr;
    z = nullptr;
}

// Spreads one reading of the angles over the vector and the three axis outputs. The angles come
// from eulerAngles, the world rotation, so a parent's rotation is included.
void RectTransformGetEulerAngles::PerformUpdate()
{
    QuarnEngine::RectTransform* element = CachedRect();
    if (element == nullptr)
        return;
    const Vector3 angles = element->get_eulerAngles();
    Store(rotation, angles);
    Store(x, angles.x);
    Store(y, angles.y);
    Store(z, angles.z);
}

void RectTransformSetLocalPosition::RestoreDefaults()
{
    UpdateTypeAction::RestoreDefaults();
    gameObject = nullptr;
    // All inputs start as None, so an untouched action writes the current position back unchanged.
    position = NoneOf<FsmVector2>();
    position3d = NoneOf<FsmVector3>();
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    z = NoneOf<FsmFloat>();
}

void RectTransformSetLocalPosition::PerformUpdate()
{
    QuarnEngine::RectTransform* element = CachedRect();
    if (element == nullptr)
        return;
    // Overlays the inputs in the order 3D vector, 2D vector, single axes. From (1, 2, 3), a 2D
    // position (10, 20) with z 5 gives (10, 20, 5). If position3d (4, 5, 6) is given with the same
    // 2D position and no z, the result is (10, 20, 6).
    Vector3 p = element->get_localPosition();
    if (IsGiven(position3d.Get()))
        p = position3d->ReadValue();
    if (IsGiven(position.Get()))
    {
        // Only x and y are replaced, so z keeps the value from position3d or, without one, from
        // the element.
        p.x = position->ReadValue().x;
        p.y = position->ReadValue().y;
    }
    if (IsGiven(x.Get()))
        p.x = x->ReadValue();
    if (IsGiven(y.Get()))
        p.y = y->ReadValue();
    if (IsGiven(z.Get()))
        p.z = z->ReadValue();
    element->set_localPosition(p);
}

void RectTransformSetEulerAngles::RestoreDefaults()
{
    UpdateTypeAction::RestoreDefaults();
    gameObject = nullptr;
    rotation = NoneOf<FsmVector3>();
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    z = NoneOf<FsmFloat>();
}

void RectTransformSetEulerAngles::PerformUpdate()
{
    QuarnEngine::RectTransform* element = CachedRect();
    if (element == nullptr)
        return;
    // Starting from the current world angles lets one axis be set alone: at (0, 30, 0), a given z
    // of 90 writes (0, 30, 90). A given rotation replaces all three before the single axes are
    // applied.
    Vector3 angles = element->get_eulerAngles();
    if (IsGiven(rotation.Get()))
        angles = rotation->ReadValue();
    if (IsGiven(x.Get()))
        angles.x = x->ReadValue();
    if (IsGiven(y.Get()))
        angles.y = y->ReadValue();
    if (IsGiven(z.Get()))
        angles.z = z->ReadValue();
    element->set_eulerAngles(angles);
}

void RectTransformSetAnchorRectPosition::RestoreDefaults()
{
    UpdateTypeAction::RestoreDefaults();
    gameObject = nullptr;
    anchorReference = AnchorReference::BottomLeft;
    // By default the inputs are fractions in the same units as the anchors, where 0 to 1 spans the
    // parent. Switching this off makes them pixels of the screen.
    normalized = FsmBool::FromBool(true);
    position = nullptr;
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
}

// Moves both anchors together so that the area between them keeps its extent. The reference
// coordinates are settled first, as fractions, then turned into the new lower left anchor, and the
// old extent is added for the upper right one.
void RectTransformSetAnchorRectPosition::PerformUpdate()
{
    QuarnEngine::RectTransform* element = CachedRect();
    if (element == nullptr)
        return;
    const Vector2 low = element->get_anchorMin();
    // Measured before either anchor is written; once anchorMin has moved, the original extent
    // could no longer be worked out from the element.
    const Vector2 size = element->get_anchorMax() - low;
    const bool fractions = ValueOr(normalized, true);
    const float screenWidth = static_cast<float>(QuarnEngine::Screen::get_width());
    const float screenHeight = static_cast<float>(QuarnEngine::Screen::get_height());
    // A coordinate that is not given falls back to the present lower left anchor.
    float f = low.x;
    float e = low.y;
    if (IsGiven(position.Get()))
    {
        f = position->ReadValue().x;
        e = position->ReadValue().y;
        // Pixels are divided by the screen size, not by the parent's size. On a 1920 by 1080
        // screen, (960, 540) becomes (0.5, 0.5).
        if (!fractions)
        {
            f /= screenWidth;
            e /= screenHeight;
        }
    }
    // Overrides the position's axis and does its own conversion, because this value has not been
    // through the division above. Dividing f after this point would convert a position twice.
    if (IsGiven(x.Get()))
        f = fractions ? x->ReadValue() : x->ReadValue() / screenWidth;
    if (IsGiven(y.Get()))
        e = fractions ? y->ReadValue() : y->ReadValue() / screenHeight;
    // Starting from the present anchor means that a reference value outside the listed cases
    // leaves the rectangle where it is.
    Vector2 placed = low;
    switch (anchorReference)
    {
        case AnchorReference::TopLeft: placed = Vector2(f, e - 1.0f); break;
        case AnchorReference::TopCenter: placed = Vector2(f - 0.5f, e - 1.0f); break;
        case AnchorReference::TopRight: placed = Vector2(f - 1.0f, e - 1.0f); break;
        case AnchorReference::MiddleRight: placed = Vector2(f - 1.0f, e - 0.5f); break;
        case AnchorReference::BottomRight: placed = Vector2(f - 1.0f, e); break;
        case AnchorReference::BottomCenter: placed = Vector2(f - 0.5f, e); break;
        case AnchorReference::BottomLeft: placed = Vector2(f, e); break;
        case AnchorReference::MiddleLeft: placed = Vector2(f, e - 0.5f); break;
        case AnchorReference::MiddleCenter: placed = Vector2(f - 0.5f, e - 0.5f); break;
    }
    element->set_anchorMin(placed);
    // Anchors (0.2, 0.3) and (0.6, 0.5) have the extent (0.4, 0.2). Placed at (0.1, 0.1) by the
    // bottom left, they become (0.1, 0.1) and (0.5, 0.3).
    element->set_anchorMax(placed + size);
}

void RectTransformFlipLayout::RestoreDefaults()
{
    gameObject = nullptr;
    axis = FlipAxis::Both;
    // Left null, these two switches count as false in Enter.
    keepPositioning = nullptr;
    recursive = nullptr;
}

void RectTransformFlipLayout::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    // A target that is not alive yields null here instead of being asked for its component, so one
    // liveness test below covers both a missing object and a missing element.
    const scripting::Ref<QuarnEngine::RectTransform> element = IsLiveObject(target) ? target->GetComponent<QuarnEngine::RectTransform>() : nullptr;
    if (IsLiveObject(element))
    {
        const bool keep = ValueOr(keepPositioning, false);
        const bool children = ValueOr(recursive, false);
        // A single axis is mirrored, with 0 for horizontal and 1 for vertical, whereas Both
        // exchanges the two axes in one call and is not the same as mirroring twice.
        switch (axis)
        {
            case FlipAxis::Horizontal: QuarnEngine::RectTransformUtility::MirrorLayoutOnAxis(element, 0, keep, children); break;
            case FlipAxis::Vertical: QuarnEngine::RectTransformUtility::MirrorLayoutOnAxis(element, 1, keep, children); break;
            case FlipAxis::Both: QuarnEngine::RectTransformUtility::SwapLayoutAxes(element, keep, children); break;
        }
    }
    // Reached on every path, so a missing target does not keep the state waiting for this action.
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// Registers each enumerator under its text name for the script runtime. A value added to the enum
// needs an entry here as well.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::LocalPositionReference, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "LocalPositionReference")
{
    using Quarn::StateMachine::Actions::LocalPositionReference;
    c.Item("Pivot", LocalPositionReference::Pivot);
    c.Item("Center", LocalPositionReference::Center);
}

// The nine entries mirror the cases of the switch in RectTransformSetAnchorRectPosition, so a new
// reference point has to be added in both places.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::AnchorReference, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "AnchorReference")
{
    using Quarn::StateMachine::Actions::AnchorReference;
    c.Item("TopLeft", AnchorReference::TopLeft);
    c.Item("TopCenter", AnchorReference::TopCenter);
    c.Item("TopRight", AnchorReference::TopRight);
    c.Item("MiddleRight", AnchorReference::MiddleRight);
    c.Item("BottomRight", AnchorReference::BottomRight);
    c.Item("BottomCenter", AnchorReference::BottomCenter);
    c.Item("BottomLeft", AnchorReference::BottomLeft);
    c.Item("MiddleLeft", AnchorReference::MiddleLeft);
    c.Item("MiddleCenter", AnchorReference::MiddleCenter);
}

// These values select the branch in RectTransformFlipLayout::Enter, where an unlisted value flips
// nothing but still finishes.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::FlipAxis, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "FlipAxis")
{
    using Quarn::StateMachine::Actions::FlipAxis;
    c.Item("Horizontal", FlipAxis::Horizontal);
    c.Item("Vertical", FlipAxis::Vertical);
    c.Item("Both", FlipAxis::Both);
}

namespace
{
constexpr const char* kRectTransformCategory = "RectTransform";
}

// Passes two field lists, the action's own and the one shared by the update actions, and names
// UpdateTypeAction as the registered base. The layout flip is registered separately because it has
// FsmAction as its base and no shared update fields.
#define RECT_TRANSFORM_ACTION(Type, FIELDS, tooltip)                                                                     \
    FSM_REGISTER_ACTION_SHARING(FsmStoredNames::kAddOnActionsLibrary, Type, FIELDS, RECT_TRANSFORM_UPDATE_ACTION_FIELDS, \
                                Actions::UpdateTypeAction, kRectTransformCategory, tooltip)
RECT_TRANSFORM_ACTION(RectTransformGetAnchorMax, RECT_TRANSFORM_GET_ANCHOR_MAX_FIELDS, "Get the Anchor Max of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformGetAnchorMin, RECT_TRANSFORM_GET_ANCHOR_MIN_FIELDS, "Get the Anchor Min of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformGetAnchoredPosition, RECT_TRANSFORM_GET_ANCHORED_POSITION_FIELDS, "Get the Anchored Position of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformGetPivot, RECT_TRANSFORM_GET_PIVOT_FIELDS, "Get the pivot of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformGetSizeDelta, RECT_TRANSFORM_GET_SIZE_DELTA_FIELDS, "Get the size delta of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformGetOffsetMax, RECT_TRANSFORM_GET_OFFSET_MAX_FIELDS, "Get the offset of the upper right corner of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformGetOffsetMin, RECT_TRANSFORM_GET_OFFSET_MIN_FIELDS, "Get the offset of the lower left corner of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformGetRect, RECT_TRANSFORM_GET_RECT_FIELDS, "Get the rectangle of a RectTransform in its own space.")
RECT_TRANSFORM_ACTION(RectTransformGetLocalPosition, RECT_TRANSFORM_GET_LOCAL_POSITION_FIELDS, "Get the local position of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformGetEulerAngles, RECT_TRANSFORM_GET_EULER_ANGLES_FIELDS, "Get the world rotation of a RectTransform as Euler angles.")
RECT_TRANSFORM_ACTION(RectTransformSetAnchorMax, RECT_TRANSFORM_SET_ANCHOR_MAX_FIELDS, "Set the Anchor Max of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformSetAnchorMin, RECT_TRANSFORM_SET_ANCHOR_MIN_FIELDS, "Set the Anchor Min of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformSetAnchoredPosition, RECT_TRANSFORM_SET_ANCHORED_POSITION_FIELDS, "Set the Anchored Position of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformSetPivot, RECT_TRANSFORM_SET_PIVOT_FIELDS, "Set the pivot of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformSetSizeDelta, RECT_TRANSFORM_SET_SIZE_DELTA_FIELDS, "Set the size delta of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformSetOffsetMax, RECT_TRANSFORM_SET_OFFSET_MAX_FIELDS, "Set the offset of the upper right corner of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformSetOffsetMin, RECT_TRANSFORM_SET_OFFSET_MIN_FIELDS, "Set the offset of the lower left corner of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformSetLocalPosition, RECT_TRANSFORM_SET_LOCAL_POSITION_FIELDS, "Set the local position of a RectTransform.")
RECT_TRANSFORM_ACTION(RectTransformSetEulerAngles, RECT_TRANSFORM_SET_EULER_ANGLES_FIELDS, "Set the world rotation of a RectTransform as Euler angles.")
RECT_TRANSFORM_ACTION(RectTransformSetAnchorRectPosition, RECT_TRANSFORM_SET_ANCHOR_RECT_POSITION_FIELDS,
                      "Places the anchor rectangle of a RectTransform by a reference point, keeping its size.")
#undef RECT_TRANSFORM_ACTION
FSM_REGISTER_ADD_ON_ACTION(RectTransformFlipLayout, RECT_TRANSFORM_FLIP_LAYOUT_FIELDS, FsmAction, kRectTransformCategory,
                           "Flips the layout of a RectTransform horizontally or vertically, or swaps its axes.")
