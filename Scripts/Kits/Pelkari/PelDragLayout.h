#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Touch.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace PelLevelManager
{
class PelGuiRoot;

// The layout kind a stored bare drag layout is replaced by.
enum class PelLegacyLayoutKind : int32_t
{
    Free = 0,
    Paged = 1,
};

// The pinch of the free layout's zoom: the level screens' copy only (the bar kit's copy zooms by the
// input axis alone).
#if PEL_BAR_KIT_INSTANCE
#define PEL_DRAG_LAYOUT_PINCH_FIELD(FIELD)
#else
#define PEL_DRAG_LAYOUT_PINCH_FIELD(FIELD) FIELD(protected, float, pinchDistance, 0.0f)
#endif

#define PEL_DRAG_LAYOUT_FIELDS(FIELD)                                                            \
    FIELD(public, int32_t, moveEasing, 1)                                                        \
    FIELD(public, float, moveDuration, 0.5f)                                                     \
    FIELD(protected, QuarnEngine::Vector2, lastPointerPosition, )                                \
    FIELD(protected, QuarnEngine::Vector2, averageVelocity, )                                    \
    FIELD(public, int32_t, maxVelocitySamples, 5)                                                \
    FIELD(protected, float, movedDistance, 0.0f)                                                 \
    FIELD(public, float, dragThreshold, 50.0f)                                                   \
    FIELD(protected, QuarnEngine::Vector2, currentPosition, )                                    \
    FIELD(protected, QuarnEngine::Vector2, inertiaTarget, )                                      \
    FIELD(protected, bool, releasedThisFrame, false)                                             \
    FIELD(protected, scripting::Ref<PelGuiRoot>, guiRoot, )                                      \
    FIELD(public, PelLegacyLayoutKind, legacyKind, PelLegacyLayoutKind::Paged)                   \
    FIELD(public, QuarnEngine::Rect, legacyArea, (QuarnEngine::Rect(-200.0f, -200.0f, 400.0f, 400.0f))) \
    FIELD(public, bool, legacyScaling, false)                                                    \
    FIELD(public, float, legacyMaxScale, 2.0f)                                                   \
    FIELD(public, float, legacyMinScale, 0.25f)                                                  \
    PEL_DRAG_LAYOUT_PINCH_FIELD(FIELD)                                                           \
    FIELD(protected, bool, wasPressed, false)                                                    \
    FIELD(protected, float, lastPressTime, 0.0f)                                                 \
    FIELD(protected, QuarnEngine::Vector2, lastPressPosition, )                                  \
    FIELD(public, bool, dragging, false)

// The base of the layouts whose content (the children of its object) the player drags: it moves its
// own transform (the scroll position is the negated local position). It tracks one finger on the
// device (the left mouse button inside the editor, and in every build in the bar kit's copy), turns pixels into GUI units through the GUI root
// above it, keeps velocity samples of the current press and an inertia target, and eases through the
// tweening library's curves. A bare one, as stored by earlier versions, replaces itself at start by
// the kind its legacy setting names.
class PelDragLayout : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelDragLayout, PEL_DRAG_LAYOUT_FIELDS);
    // Seconds of velocity the inertia carries the content on by.
    static constexpr float kInertiaSeconds = 0.12f;

    PelDragLayout();
    ~PelDragLayout() override;

    virtual void Awake();
    virtual void Start();
    virtual void Update();
    void LateUpdate();

    QuarnEngine::Vector2 get_ScrollPosition();
    void set_ScrollPosition(QuarnEngine::Vector2 value);
    float get_lastPressTime() const { return lastPressTime; }
    void set_lastPressTime(float value) { lastPressTime = value; }
    QuarnEngine::Vector2 get_lastPressPosition() const { return lastPressPosition; }
    void set_lastPressPosition(QuarnEngine::Vector2 value) { lastPressPosition = value; }

    void UpdateTouches();
    bool IsPressed();
    bool PressedThisFrame();
    bool ReleasedThisFrame();
    QuarnEngine::Vector2 PointerPosition();
    QuarnEngine::Vector2 PixelsToGui(QuarnEngine::Vector2 pixels);
    void AddVelocitySample(QuarnEngine::Vector2 movement);
    void ResetMotion();
    void ComputeInertiaTarget();

    static QuarnEngine::Vector2 EaseVector2(int32_t easing, QuarnEngine::Vector2 from, QuarnEngine::Vector2 to, float t);
    static QuarnEngine::Vector3 EaseVector3(int32_t easing, QuarnEngine::Vector3 from, QuarnEngine::Vector3 to, float t);

    QuarnEngine::Vector2 get_currentPosition() const { return currentPosition; }
    QuarnEngine::Vector2 get_averageVelocity() const { return averageVelocity; }
    QuarnEngine::Vector2 get_inertiaTarget() const { return inertiaTarget; }
    float get_movedDistance() const { return movedDistance; }
    bool HasTrackedTouch() const { return m_TrackedTouch.has_value(); }
    int32_t ExtraTouchCount() const { return static_cast<int32_t>(m_ExtraTouches.size()); }

protected:
    std::deque<QuarnEngine::Vector2> m_VelocitySamples;
    std::optional<QuarnEngine::Touch> m_TrackedTouch;
    std::vector<QuarnEngine::Touch> m_ExtraTouches;
};
} // namespace PelLevelManager
