/*
 * Drags, coasts and zooms content inside fixed bounds, or scales it to fit the screen. Update
 * reads the transform into currentPosition; a running move or the pointer changes it, and Drag
 * writes it back and then clamps it. Moves and zooms are kept as origin, target and start time and
 * evaluated from the clock, so starting one replaces the one before. The clamp measures the
 * visible area in content units, so it depends on the scale the transform has at that moment.
 */
#include "Scripts/Kits/Pelkari/PelFreeLayout.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelMath.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

PelGuiRoot& PelRootAbove(PelDragLayout& layout)
{
    Ref<PelGuiRoot> root = PelObjectUtil::FindParentComponent<PelGuiRoot>(layout.get_transform());
    if (!QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(root)))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *root;
}
} // namespace

PelFreeLayout::PelFreeLayout() = default;
PelFreeLayout::~PelFreeLayout() = default;

void PelFreeLayout::Awake()
{
    PelDragLayout::Awake();
    // ApplyZoom writes zoomTargetScale to the transform in Zoom mode even before any pinch, so it
    // has to begin at the object's own scale.
    zoomFromScale = zoomTargetScale = get_transform()->get_localScale();
    FitScale();
}

void PelFreeLayout::Start()
{
    PelDragLayout::Start();
    // A nonzero width marks an area still to be converted. Rect(-200, -200, 400, 400) gives bounds
    // centred on (0, 0) with size (400, 400); the area is then emptied so that it is not converted
    // again.
    if (legacyDragArea.width != 0.0f)
    {
        const Vector2 centre = legacyDragArea.get_center();
        dragBounds = QuarnEngine::Bounds(Vector3(centre.x, centre.y, 0.0f),
                                         Vector3(legacyDragArea.get_xMax() - legacyDragArea.get_xMin(), legacyDragArea.get_yMax() - legacyDragArea.get_yMin(), 0.0f));
        legacyDragArea = QuarnEngine::Rect();
    }
    if (legacyZoom)
    {
        scaleMode = PelFreeScaleMode::Zoom;
        legacyZoom = false;
    }
}

void PelFreeLayout::OnValidate()
{
    // Both values are worked out before either is stored. ClampScale needs them in order: with 2
    // as minimum and 0.5 as maximum, a scale of 1 would come back as 2.
    const float low = std::min(minScale, maxScale);
    const float high = std::max(minScale, maxScale);
    minScale = low;
    maxScale = high;
}

void PelFreeLayout::FitScale()
{
    if (scaleMode != PelFreeScaleMode::FitWidth && scaleMode != PelFreeScaleMode::FitHeight)
        return;
    PelGuiRoot& root = PelRootAbove(*this);
    const Vector3 size = dragBounds.get_size();
    const float s = scaleMode == PelFreeScaleMode::FitWidth ? root.ScreenWidth() / size.x : root.ScreenHeight() / size.y;
    get_transform()->set_localScale(Vector3(s, s, s));
}

Vector3 PelFreeLayout::ClampScale(Vector3 scale)
{
    if (scale.x < minScale)
        return Vector3(minScale, minScale, minScale);
    if (scale.x > maxScale)
        return Vector3(maxScale, maxScale, maxScale);
    return scale;
}

// A zero duration jumps at once and clamps the target here. A timed move keeps the target as
// given, since Drag clamps each position it writes, and starts from where the content now is, so
// replacing a running move causes no jump.
void PelFreeLayout::MoveTo(int32_t easing, Vector2 target, float duration)
{
    if (duration == 0.0f)
    {
        set_ScrollPosition(PelMath::ClampToBounds(dragBounds, target));
        moving = false;
        return;
    }
    const Vector2 now = get_ScrollPosition();
    moveOrigin = Vector3(now.x, now.y, 0.0f);
    moveTarget = Vector3(target.x, target.y, 0.0f);
    moveStartTime = QuarnEngine::Time::get_time();
    moveAnimDuration = duration;
    moveAnimEasing = easing;
    moving = true;
}

void PelFreeLayout::ApplyZoom()
{
    if (scaleMode != PelFreeScaleMode::Zoom)
        return;
    const float elapsed = QuarnEngine::Time::get_time() - zoomStartTime;
    if (animateZoom && elapsed < zoomDuration)
        get_transform()->set_localScale(EaseVector3(zoomEasing, zoomFromScale, zoomTargetScale, elapsed / zoomDuration));
    else
        get_transform()->set_localScale(zoomTargetScale);
}

void PelFreeLayout::ApplyMove()
{
    if (!moving)
        return;
    const float now = QuarnEngine::Time::get_time();
    if (now < moveStartTime + moveAnimDuration)
    {
        const Vector3 p = EaseVector3(moveAnimEasing, moveOrigin, moveTarget, (now - moveStartTime) / moveAnimDuration);
        currentPosition = Vector2(p.x, p.y);
    }
    else
    {
        currentPosition = Vector2(moveTarget.x, moveTarget.y);
        moving = false;
    }
}

float PelFreeLayout::PinchDelta()
{
#if PEL_BAR_KIT_INSTANCE
    return QuarnEngine::Input::GetAxis(PelTexts::kZoomAxis);
#else
    if (QuarnEngine::Application::get_isEditor())
        return QuarnEngine::Input::GetAxis(PelTexts::kZoomAxis);
    // Both fingers enter m_ExtraTouches together when the second lands. A pinchDistance of 0 means
    // no pinch is under way, so its first frame just stores the distance and the scale does not
    // jump.
    if (m_ExtraTouches.size() != 2)
    {
        pinchDistance = 0.0f;
        return 0.0f;
    }
    const Vector2 v = Vector2::Subtract(m_ExtraTouches[1].get_position(), m_ExtraTouches[0].get_position());
    const float distance = v.get_magnitude();
    if (pinchDistance == 0.0f)
    {
        pinchDistance = distance;
        return 0.0f;
    }
    const Vector2 n = v.get_normalized();
    // The span is the screen's extent weighted by the pinch direction. For fingers side by side on
    // a screen 1000 pixels wide, going from 300 to 350 apart gives 2 * 50 / 1000 = 0.1, a tenth
    // more scale.
    const float span = static_cast<float>(QuarnEngine::Screen::get_width()) * std::fabs(n.x) + static_cast<float>(QuarnEngine::Screen::get_height()) * std::fabs(n.y);
    const float delta = 2.0f * (distance - pinchDistance) / span;
    pinchDistance = distance;
    return delta;
#endif
}

void PelFreeLayout::ScreenCorners(Vector3& bottomLeft, Vector3& topRight)
{
    PelGuiRoot& root = PelRootAbove(*this);
    Ref<QuarnEngine::Transform> own = get_transform();
    bottomLeft = own->InverseTransformPoint(root.ScreenToWorld(0.0f, 0.0f));
    topRight = own->InverseTransformPoint(root.ScreenToWorld(1.0f, 1.0f));
}

Vector2 PelFreeLayout::ScrollProgress()
{
    Vector3 b0, b1;
    ScreenCorners(b0, b1);
    const Vector3 min = dragBounds.get_min();
    const Vector3 size = dragBounds.get_size();
    // Divides by the part of the bounds that does not fit on screen: bounds from 0 to 1000 with
    // 200 to 600 visible give 200 / (1000 - 400), about 0.33.
    return Vector2((b0.x - min.x) / (size.x - (b1.x - b0.x)), (b0.y - min.y) / (size.y - (b1.y - b0.y)));
}

void PelFreeLayout::ClampToBounds()
{
    const Vector2 p = get_ScrollPosition();
    Vector3 b0, b1;
    ScreenCorners(b0, b1);
    const Vector3 k = get_transform()->get_localScale();
    const Vector3 min = dragBounds.get_min();
    const Vector3 max = dragBounds.get_max();
    const Vector3 size = dragBounds.get_size();
    const auto clampAxis = [](float position, float visibleMin, float visibleMax, float boundsMin, float boundsMax, float boundsSize, float scale) {
        if (boundsSize < visibleMax - visibleMin)
            return (boundsMax + boundsMin) / 2.0f;
        // The gap is in content units and the scroll position in the parent's, hence the scale.
        // With the view 30 units before the low edge at scale 2, m is -60 and the position grows
        // by 60.
        const float m = (visibleMin - boundsMin) * scale;
        if (m < 0.0f)
            return position - m;
        const float o = (visibleMax - boundsMax) * scale;
        return o > 0.0f ? position - o : position;
    };
    Vector2 clamped(clampAxis(p.x, b0.x, b1.x, min.x, max.x, size.x, k.x), clampAxis(p.y, b0.y, b1.y, min.y, max.y, size.y, k.y));
    set_ScrollPosition(clamped);
    const Vector3 world = get_transform()->get_position();
    const Vector3 centre = dragBounds.get_center();
    if (scaleMode == PelFreeScaleMode::FitHeight)
        set_ScrollPosition(Vector2(clamped.x, world.y + centre.y * k.y));
    else if (scaleMode == PelFreeScaleMode::FitWidth)
        set_ScrollPosition(Vector2(world.x + centre.x * k.x, clamped.y));
}

void PelFreeLayout::Update()
{
    if (!QuarnEngine::Application::get_isPlaying())
        return;
    UpdateTouches();
    wasPressed = IsPressed();
    currentPosition = get_ScrollPosition();
#if PEL_BAR_KIT_INSTANCE
    // The bar kit's copy zooms at the end of the frame update (also after a press still below the drag
    // threshold), so a zoom set in a frame shows in that frame.
    Drag();
    ApplyZoom();
#else
    ApplyZoom();
    Drag();
#endif
}

void PelFreeLayout::Drag()
{
    ApplyMove();
    if (wasPressed)
    {
        moving = false;
        const Vector2 old = currentPosition;
        const Vector2 pointer = PointerPosition();
        // The first frame of a press only records the pointer; measuring from where the previous
        // press ended would make the content leap.
        if (PressedThisFrame())
            lastPointerPosition = pointer;
        else
        {
            currentPosition = Vector2::Subtract(currentPosition, PixelsToGui(Vector2::Subtract(pointer, lastPointerPosition)));
            lastPointerPosition = pointer;
        }
        AddVelocitySample(PixelsToGui(Vector2::Subtract(currentPosition, old)));
        // Up to the threshold nothing is written, and the next Update reads the old position back,
        // so a tap leaves the content still and a drag begins without a leap.
        if (!(movedDistance > dragThreshold))
            return;
        dragging = true;
    }
    else
    {
        dragging = false;
        if (scaleMode == PelFreeScaleMode::Zoom)
        {
            const float delta = PinchDelta();
            if (delta != 0.0f)
            {
                // The new target builds on the previous target, not on the scale shown, so quick
                // steps add up: two deltas of 0.1 from 1 lead to 1.21 even while the first is
                // still easing.
                zoomFromScale = get_transform()->get_localScale();
                zoomTargetScale = ClampScale(zoomTargetScale * (1.0f + delta));
                zoomStartTime = QuarnEngine::Time::get_time();
                // The content point at the parent's origin stays there while the scale changes.
                MoveTo(zoomEasing, Vector2::Multiply(currentPosition, zoomTargetScale.x / zoomFromScale.x), zoomDuration);
            }
        }
        // lastPressTime stands still after release, which opens a window of moveDuration for
        // coasting. While the move runs, ResetMotion clears the samples and distance of the press;
        // the move has its own copy of the target.
        if (inertia && QuarnEngine::Time::get_time() - lastPressTime < moveDuration && !moving)
            MoveTo(moveEasing, inertiaTarget, moveDuration);
        else
            ResetMotion();
    }
    // The transform must carry the new position first, because ClampToBounds reads the position
    // and the visible corners from it.
    set_ScrollPosition(currentPosition);
    ClampToBounds();
}

void PelFreeLayout::OnDrawGizmos()
{
    Ref<QuarnEngine::Transform> own = get_transform();
    const Vector3 min = dragBounds.get_min();
    const Vector3 max = dragBounds.get_max();
    // Transforming the corners makes the drawn box follow the content's position and scale.
    const Vector3 worldMin = own->TransformPoint(Vector3(min.x, min.y, 0.01f));
    const Vector3 worldMax = own->TransformPoint(Vector3(max.x, max.y, 0.01f));
    QuarnEngine::Gizmos::set_color(QuarnEngine::Color::get_red());
    QuarnEngine::Gizmos::DrawWireCube(own->TransformPoint(dragBounds.get_center()), worldMax - worldMin);
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelFreeScaleMode, PelLevelManager::kPelLibrary.assembly, PelLevelManager::kPelLibrary.nameSpace,
                      "PelFreeScaleMode")
{
    using M = PelLevelManager::PelFreeScaleMode;
    c.Item("None", M::None).Item("FitWidth", M::FitWidth).Item("FitHeight", M::FitHeight).Item("Zoom", M::Zoom);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelFreeLayout, PelLevelManager::kPelLibrary, "PelFreeLayout", PEL_FREE_LAYOUT_FIELDS)
{
    using PelLevelManager::PelFreeLayout;
    c.Base<PelLevelManager::PelDragLayout>();
    c.Method<&PelFreeLayout::OnValidate>("OnValidate");
    c.Method<&PelFreeLayout::OnDrawGizmos>("OnDrawGizmos");
    // The cast spells out the three-argument signature, so that is the MoveTo registered, whatever
    // other overloads exist.
    c.Method<static_cast<void (PelFreeLayout::*)(int32_t, QuarnEngine::Vector2, float)>(&PelFreeLayout::MoveTo)>("MoveTo");
    c.Method<&PelFreeLayout::StopMove>("StopMove");
    c.Method<&PelFreeLayout::ScrollProgress>("ScrollProgress");
}
