#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>

#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Kits/Pelkari/PelDragLayout.h"

namespace PelLevelManager
{
enum class PelFreeScaleMode : int32_t
{
    None = 0,      // the scale is left alone
    FitWidth = 1,  // the bounds' width fills the GUI's width
    FitHeight = 2, // the bounds' height fills the GUI's height
    Zoom = 3,      // a pinch (an input axis inside the editor) zooms between the limits
};

#define PEL_FREE_LAYOUT_FIELDS(FIELD)                                                                                \
    FIELD(public, QuarnEngine::Bounds, dragBounds, (QuarnEngine::Bounds(QuarnEngine::Vector3(), QuarnEngine::Vector3(400.0f, 400.0f, 0.0f)))) \
    FIELD(public, PelFreeScaleMode, scaleMode, PelFreeScaleMode::None)                                               \
    FIELD(public, float, maxScale, 2.0f)                                                                             \
    FIELD(public, float, minScale, 0.25f)                                                                            \
    FIELD(public, bool, inertia, true)                                                                               \
    FIELD(public, bool, animateZoom, true)                                                                           \
    FIELD(public, int32_t, zoomEasing, 1)                                                                            \
    FIELD(public, float, zoomDuration, 0.5f)                                                                         \
    FIELD(private, QuarnEngine::Vector3, zoomFromScale, )                                                            \
    FIELD(private, QuarnEngine::Vector3, zoomTargetScale, )                                                          \
    FIELD(private, float, zoomStartTime, 0.0f)                                                                       \
    FIELD(private, bool, moving, false)                                                                              \
    FIELD(private, QuarnEngine::Vector3, moveOrigin, )                                                               \
    FIELD(private, QuarnEngine::Vector3, moveTarget, )                                                               \
    FIELD(private, float, moveStartTime, 0.0f)                                                                       \
    FIELD(private, float, moveAnimDuration, 0.0f)                                                                    \
    FIELD(private, int32_t, moveAnimEasing, 0)                                                                       \
    FIELD(public, QuarnEngine::Rect, legacyDragArea, )                                                               \
    FIELD(public, bool, legacyZoom, false)

// A drag layout whose content moves in any direction within dragBounds, held so that it covers the
// screen, glides on after a release, can be fitted to the GUI's width or height or zoomed between two
// limits, and can be moved to a point with an eased animation.
class PelFreeLayout final : public PelDragLayout
{
    SCRIPT_DECLARE_FIELDS(PelFreeLayout, PEL_FREE_LAYOUT_FIELDS);
    PelFreeLayout();
    ~PelFreeLayout() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnValidate();
    void OnDrawGizmos();

    void MoveTo(int32_t easing, QuarnEngine::Vector2 target, float duration);
    void MoveTo(QuarnEngine::Vector2 target) { MoveTo(0, target, 0.0f); }
    void StopMove() { moving = false; }
    bool IsMoving() const { return moving; }
    QuarnEngine::Vector2 ScrollProgress();
    QuarnEngine::Vector3 ClampScale(QuarnEngine::Vector3 scale);
    void FitScale();
    void ClampToBounds();
    float PinchDelta();
    void ApplyZoom();
    void ApplyMove();
    QuarnEngine::Vector3 get_zoomTargetScale() const { return zoomTargetScale; }

private:
    // The frame update after the zoom step: the move, the drag or release, the position write and the
    // clamp.
    void Drag();
    // The screen's bottom-left and top-right corners in the layout's local space.
    void ScreenCorners(QuarnEngine::Vector3& bottomLeft, QuarnEngine::Vector3& topRight);
};
} // namespace PelLevelManager
