#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Fingrel/GestureRecords.h"

namespace Fingrel
{
#define FINGREL_GESTURE_EVENTS_FIELDS(FIELD)           \
    FIELD(public, bool, useDpiScaling, true)           \
    FIELD(public, float, referenceDpi, 441.0f)         \
    FIELD(public, bool, multiTapFilter, false)         \
    FIELD(public, int32_t, singleTapCounter, 0)        \
    FIELD(public, int32_t, multiTapCounter, 0)         \
    FIELD(public, int32_t, maxMultiTapCount, 2)        \
    FIELD(public, float, multiTapInterval, 0.35f)

// The gesture kit's hub, placed once in a scene. Its events are class-wide, so any script subscribes
// without a reference to the hub; the detectors build records and hand them to the raise operations,
// which route them to the events by finger count. An event without handlers is not raised, and a
// handler's exception ends the raise and passes to the raiser. The hub also keeps the kit's shared
// settings: the screen-density scale of the detectors' pixel thresholds and the multi-tap filter,
// which holds a tap back until it is known that no further tap of its run follows. Main thread.
class GestureEvents final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(GestureEvents, FINGREL_GESTURE_EVENTS_FIELDS);
    GestureEvents() = default;
    ~GestureEvents() override;

    // The hub that woke last; nothing clears it when that hub goes.
    static scripting::Ref<GestureEvents> instance;

#define FINGREL_DECLARE_EVENT(Name, Argument)                               \
    static void add_##Name(const scripting::Ref<Name##Handler>& handler);   \
    static void remove_##Name(const scripting::Ref<Name##Handler>& handler);
    FINGREL_GESTURE_EVENTS(FINGREL_DECLARE_EVENT)
#undef FINGREL_DECLARE_EVENT

    // Routing by finger count. The tap, long-tap, charge and drag raises read the record's finger
    // count (a null record raises System.NullReferenceException); RaiseTap also needs a hub for its
    // filter setting and fails after raising its position events when none ever woke.
    static void RaiseTap(const scripting::Ref<Tap>& tap);
    static void RaiseLongTap(const scripting::Ref<Tap>& tap);
    static void RaiseChargeBegan(const scripting::Ref<ChargedInfo>& info);
    static void RaiseChargeProgressed(const scripting::Ref<ChargedInfo>& info);
    static void RaiseChargeEnded(const scripting::Ref<ChargedInfo>& info);
    static void RaiseDragBegan(const scripting::Ref<DragInfo>& info);
    static void RaiseDragMoved(const scripting::Ref<DragInfo>& info);
    static void RaiseDragEnded(const scripting::Ref<DragInfo>& info);
    // These pass the record on as given, null included.
    static void RaiseSwipeBegan(const scripting::Ref<SwipeInfo>& info);
    static void RaiseSwipeMoved(const scripting::Ref<SwipeInfo>& info);
    static void RaiseSwipeEnded(const scripting::Ref<SwipeInfo>& info);
    static void RaiseSwiped(const scripting::Ref<SwipeInfo>& info);
    static void RaisePinch(const scripting::Ref<PinchInfo>& info);
    static void RaiseRotate(const scripting::Ref<RotateInfo>& info);
    // The touch's position, then the whole touch.
    static void RaiseTouchDown(QuarnEngine::Touch touch);
    static void RaiseTouchUp(QuarnEngine::Touch touch);
    static void RaiseTouchHeld(QuarnEngine::Touch touch);
    static void RaiseMouseLeftDown(QuarnEngine::Vector2 position);
    static void RaiseMouseLeftUp(QuarnEngine::Vector2 position);
    static void RaiseMouseLeftHeld(QuarnEngine::Vector2 position);
    static void RaiseMouseRightDown(QuarnEngine::Vector2 position);
    static void RaiseMouseRightUp(QuarnEngine::Vector2 position);
    static void RaiseMouseRightHeld(QuarnEngine::Vector2 position);
    static void RaiseSingleTapAt(QuarnEngine::Vector2 position);
    static void RaiseDoubleTapAt(QuarnEngine::Vector2 position);
    static void RaiseTwoFingerLongTapAt(QuarnEngine::Vector2 position);

    // Settings of the live hub; without one (a destroyed hub counts as none) they change nothing.
    static void SetMultiTapFilter(bool on);
    static void SetMaxMultiTapCount(int32_t count);
    static void SetMultiTapInterval(float seconds);

    // These need a hub (System.NullReferenceException when none ever woke; GetScreenDpi only when the
    // screen reports no density).
    static float GetReferenceDpi();
    static float GetScreenDpi();
    // The factor every detector applies to its pixel thresholds, which hold at the reference density.
    static float GetDpiScale();

    // Degrees counter-clockwise from +x, 0 up to but excluding 360; (0, 0) gives 0.
    static float VectorToAngle(float x, float y);
    // The first of this frame's touches with the finger ID, or a touch with every field zero.
    static QuarnEngine::Touch GetTouchByFingerId(int32_t fingerId);
    // A screen point scaled to the current display resolution, each coordinate truncated toward zero.
    static QuarnEngine::Vector2 ScreenToResolution(float x, float y);

    void Awake();

private:
    void FilterTap(const scripting::Ref<Tap>& tap, bool multiFinger);
    scripting::Ref<scripting::IEnumerator> FilterRoutine(scripting::Ref<Tap> tap, bool multiFinger);
};
} // namespace Fingrel
