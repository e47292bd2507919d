#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/TouchControls/Internal/StickEnums.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"

namespace Ruskel2
{
class ZoneTouchEmulator;
namespace Internal
{
class AnalogShaping;
class AnalogValueBinding;
class GestureSettings;
class GestureTracker;
class MultiTouchBinding;
class MultiTouchThresholds;
class OnOffBinding;
class ScrollBinding;
class StickShaping;
class StickState;
class TouchEmulationBinding;
class TouchState;
} // namespace Internal

// The multi-finger touch area. Up to three fingers are accepted at once; the fingers down together form
// one gesture source whose centre is tracked, so that one, two and three fingers each have their own
// presses, holds, long presses, taps, drags, swipes, scroll steps and virtual joystick. Two fingers also
// pinch and twist. A gesture can be handed over to another control, and everything is written into the
// rig through bindings. Per-count queries take a finger count of 1 to 3; any other count answers false,
// 0 or (0, 0). Main thread only.
class SuperTouchZone : public TouchControl
{
public:
    static constexpr int32_t kMaxFingers = 3;

    class ZoneFinger;
    class ZoneFingerCountConfig;
    class ZoneFingerGroup;

    // The orders in which the two-finger gestures are arbitrated (the values of gesturePriority).
    struct GestureOrder
    {
        static constexpr int32_t TwistPinchSwipe = 0;
        static constexpr int32_t TwistSwipePinch = 1;
        static constexpr int32_t PinchTwistSwipe = 2;
        static constexpr int32_t PinchSwipeTwist = 3;
        static constexpr int32_t SwipeTwistPinch = 4;
        static constexpr int32_t SwipePinchTwist = 5;
    };

    SuperTouchZone();
    ~SuperTouchZone() override;

    // Per finger count: the group's screen tracker answers presses, taps and positions (pixels), its
    // local tracker (in the zone's rotated frame) drags, swipes and scroll steps.
    bool IsPressed(int32_t fingers) const;
    bool JustPressed(int32_t fingers) const;
    bool JustReleased(int32_t fingers) const;
    bool IsHoldPressed(int32_t fingers) const;
    bool JustHoldPressed(int32_t fingers) const;
    bool JustHoldReleased(int32_t fingers) const;
    bool IsLongPressed(int32_t fingers) const;
    bool JustLongPressed(int32_t fingers) const;
    bool JustLongReleased(int32_t fingers) const;
    bool JustTapped(int32_t fingers, int32_t tapCount) const;
    bool JustLongTapped(int32_t fingers) const;
    float GetPressTime(int32_t fingers) const;
    QuarnEngine::Vector2 GetPosition(int32_t fingers) const;
    QuarnEngine::Vector2 GetStartPosition(int32_t fingers) const;
    QuarnEngine::Vector2 GetTapPosition(int32_t fingers) const;
    bool IsSwiping(int32_t fingers) const;
    bool JustStartedSwiping(int32_t fingers) const;
    QuarnEngine::Vector2 GetDrag(int32_t fingers) const;
    QuarnEngine::Vector2 GetDragDelta(int32_t fingers) const;
    QuarnEngine::Vector2 GetSmoothDrag(int32_t fingers) const;
    QuarnEngine::Vector2 GetSmoothDragDelta(int32_t fingers) const;
    QuarnEngine::Vector2 GetSwipeVector(int32_t fingers) const;
    QuarnEngine::Vector2 GetSwipeVectorDelta(int32_t fingers) const;
    QuarnEngine::Vector2 GetScrollSteps(int32_t fingers) const;
    QuarnEngine::Vector2 GetScrollDelta(int32_t fingers) const;
    Internal::DirectionCode GetSwipeDirection(int32_t fingers) const;

    // Zone-wide pinch (pixels) and twist (degrees; 0 is up, clockwise positive, not wrapped at 180).
    bool IsPinching() const { return pinching; }
    bool JustStartedPinching() const { return pinchJustStarted; }
    // Present distance over the distance at which the pinch began: above 1 spreads, below 1 pinches in.
    float GetPinchScale() const;
    float GetPinchScaleDelta() const;
    float GetPinchDistanceDelta() const { return pinchDistance - pinchStartDistance; }
    float GetPinchFrameDelta() const { return pinchDistance - prevPinchDistance; }
    bool IsTwisting() const { return twisting; }
    bool JustStartedTwisting() const { return twistJustStarted; }
    float GetTwistAngle() const { return twistAngle; }
    float GetTwistFrameDelta() const { return twistAngle - prevTwistAngle; }
    int32_t GetTwistStepDelta() const { return twistSteps - prevTwistSteps; }
    int32_t GetPinchStepDelta() const { return pinchSteps - prevPinchSteps; }
    const scripting::Ref<Internal::MultiTouchThresholds>& GetThresholds() const { return thresholds; }
    // Clamped to [0, 1] (not a number counts as 0); every finger state and tracker smooths over this
    // times 0.1 s.
    void SetTouchSmoothing(float value);

    // The group of the finger count (1 to 3), none for any other count.
    ZoneFingerGroup* GetFingerGroup(int32_t fingers) const;
    // The number of fingers pressed this frame.
    int32_t GetActiveCount() const { return activeCount; }
    // min(maxFingers, 3), at least 0: the finger slots and counts in use.
    int32_t GetUsableFingerCount() const;

    void ClearControlState() override;
    void ReleaseAllTouches() override;
    bool OnTouchStart(PointerTouch* touch, TouchControl* sender, TouchStartMode startMode) override;
    bool OnTouchEnd(PointerTouch* touch, TouchEndMode endMode) override;
    bool OnTouchMove(PointerTouch* touch) override;
    bool AcceptsSwipeOnto(PointerTouch* touch) override;
    bool AcceptsSwipeOntoFromList(PointerTouch* touch) override;
    bool LetsFingerPassOn(PointerTouch* touch) override;
    bool AcceptsDirectPress(PointerTouch* touch) override;
    bool AcceptsRelayedPress(TouchControl* sender, PointerTouch* touch) override;

    // Configuration
    scripting::Ref<Internal::MultiTouchThresholds> thresholds;
    // Fingers accepted at once; only 1 to 3 are used.
    int32_t maxFingers = 3;
    float touchSmoothing = 0.5f;
    // Lifting one finger of a group locks the zone until all are up, and a group that waited longer
    // than multiFingerDelay for its fingers locks it too.
    bool waitForAllFingers = false;
    // How long a finger group waits for more fingers, in seconds; also the lock timeout.
    float multiFingerDelay = 0.5f;
    bool swipeBlocksPinch = false;
    bool twistBlocksPinch = false;
    bool swipeBlocksTwist = false;
    bool pinchBlocksTwist = false;
    bool pinchCancelsSwipe = false;
    bool twistCancelsSwipe = false;
    bool twistStartsPinch = false;
    bool swipeStartsPinch = false;
    bool pinchStartsSwipe = false;
    bool twistStartsSwipe = false;
    bool swipeStartsTwist = false;
    bool pinchStartsTwist = false;
    // One of GestureOrder, 0 to 5; other values count as 0.
    int32_t gesturePriority = 0;
    // Group i handles i + 1 fingers and is driven by config i; one slot per accepted finger.
    scripting::Ref<scripting::Array<scripting::Ref<ZoneFingerGroup>>> fingerGroups;
    scripting::Ref<scripting::Array<scripting::Ref<ZoneFingerCountConfig>>> fingerCountConfigs;
    scripting::Ref<scripting::Array<scripting::Ref<ZoneFinger>>> fingers;

    // Run time: the pressed fingers of this frame, in slot order (the first activeCount are set).
    ZoneFinger* activeFingers[kMaxFingers] = {};
    int32_t activeCount = 0;
    int32_t prevActiveCount = 0;
    bool fingersLocked = false;
    bool waitingForFingers = false;
    float waitTimer = 0.0f;
    bool pinching = false;
    bool pinchJustStarted = false;
    bool twisting = false;
    bool twistJustStarted = false;
    float initialPinchDistance = 0.1f;
    float pinchStartDistance = 0.1f;
    float pinchDistance = 0.1f;
    float prevPinchDistance = 0.1f;
    float initialTwistAngle = 0.0f;
    float twistStartAngle = 0.0f;
    float twistAngle = 0.0f;
    float prevTwistAngle = 0.0f;
    int32_t prevTwistSteps = 0;
    int32_t twistSteps = 0;
    int32_t prevPinchSteps = 0;
    int32_t pinchSteps = 0;

    // Outputs
    scripting::Ref<Internal::TouchEmulationBinding> touchEmulationBinding;
    scripting::Ref<Internal::AnalogShaping> twistAnalogConfig;
    scripting::Ref<Internal::AnalogShaping> pinchAnalogConfig;
    scripting::Ref<Internal::AnalogValueBinding> twistAxisBinding;
    scripting::Ref<Internal::AnalogValueBinding> twistDeltaBinding;
    scripting::Ref<Internal::OnOffBinding> twistRightBinding;
    scripting::Ref<Internal::OnOffBinding> twistLeftBinding;
    scripting::Ref<Internal::ScrollBinding> pinchScrollBinding;
    scripting::Ref<Internal::ScrollBinding> twistScrollBinding;
    scripting::Ref<Internal::AnalogValueBinding> pinchAxisBinding;
    scripting::Ref<Internal::AnalogValueBinding> pinchDeltaBinding;
    scripting::Ref<Internal::OnOffBinding> pinchInBinding;
    scripting::Ref<Internal::OnOffBinding> spreadBinding;

    // Touch emulation (engine key codes, 0 none): keyboard mode holds, moves, turns and spreads emulated
    // fingers without a pointer; pointer mode turns one pointer into two or three fingers.
    bool reportEmulationKeys = false;
    int32_t oneFingerKey = 0;
    int32_t twoFingerKey = 0;
    int32_t threeFingerKey = 0;
    int32_t moveUpKey = 0;
    int32_t moveRightKey = 0;
    int32_t moveDownKey = 0;
    int32_t moveLeftKey = 0;
    int32_t twistRightKey = 0;
    int32_t twistLeftKey = 0;
    int32_t pinchInKey = 0;
    int32_t spreadKey = 0;
    int32_t mouseMoveKey = 306;
    int32_t mouseTwistKey = 304;
    int32_t mouseSpreadKey = 304;
    int32_t mouseThreeFingerKey = 0;
    // Pointer axes, 0 x, 1 y.
    int32_t mouseSpreadAxis = 0;
    int32_t mouseTwistAxis = 1;
    // Per second, in shorter screen sides; degrees per second; the share of the shorter side (at least 30
    // pixels) of pointer travel that turns 90 degrees.
    float keyboardMoveSpeed = 0.25f;
    float keyboardSpreadSpeed = 0.25f;
    float keyboardTwistSpeed = 45.0f;
    float mouseTwistScale = 0.3f;
    // Its markers are drawn in the marker settings' GUI pass, which covers every zone of the active rig;
    // the zone has no GUI pass of its own, so that no marker is drawn twice.
    scripting::Ref<ZoneTouchEmulator> emulator;
    // False unless reportEmulationKeys; then whether the key is one of the fifteen emulation keys.
    bool IsEmulationKey(int32_t key) const;

protected:
    void OnControlInit() override;
    void OnControlDestroy() override;
    void OnControlUpdate() override;
    void OnCollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                   const scripting::Ref<QuarnEngine::Object>& undoObject) override;
    bool OnIsBoundToKey(int32_t keyCode, InputRig* rigObject) override;
    bool OnIsBoundToAxis(const std::string& axisName, InputRig* rigObject) override;
    bool OnIsEmulatingTouches() override;
    bool OnIsEmulatingMousePosition() override;

private:
    // Stored data of the wrong shape (missing objects, arrays of the wrong length) is made whole again
    // and reported.
    void RepairStoredData();
    bool IsWhole() const;
    // Repairs, then hands each group its config and the smoothing.
    void MakeWhole();
    ZoneFinger* FindSlot(const PointerTouch* touch) const;
    // The slot that would take the touch, none when the zone refuses it.
    ZoneFinger* SlotAccepting(const PointerTouch* touch) const;
    bool AcceptsTouch(const PointerTouch* touch) const;
    QuarnEngine::Vector2 ToLocalFrame(QuarnEngine::Vector2 screenPoint);
    void UpdateFingerCount(bool fingerReleased, QuarnEngine::Vector2 centreScreen, QuarnEngine::Vector2 centreLocal);
    void SetGroupFingerCount(int32_t count, bool startPending, QuarnEngine::Vector2 centreScreen, QuarnEngine::Vector2 centreLocal);
    void UpdatePinchAndTwist();
    void ArbitrateGestures(bool pinchDetected, bool twistDetected);
    void StartPinch();
    void StartTwist();
    void StartSwipe(bool runFollowUps);
    void WriteToRig();
    const ZoneFingerGroup* GroupOf(int32_t fingers) const;
    const Internal::GestureTracker* ScreenTrackerOf(int32_t fingers) const;
    const Internal::GestureTracker* LocalTrackerOf(int32_t fingers) const;
};

// One accepted finger: its pointer record, and its states in screen pixels and in the zone's frame.
class SuperTouchZone::ZoneFinger : public scripting::ScriptObject
{
public:
    ZoneFinger();
    explicit ZoneFinger(SuperTouchZone* owner);

    bool IsFree() const { return !touch; }
    void ResetStates();

    // Not owned: the zone holds its slots.
    SuperTouchZone* zone = nullptr;
    // None while the slot is free.
    scripting::Ref<PointerTouch> touch;
    TouchStartMode startMode = TouchStartMode::Direct;
    // The rig's emulated touch for this finger, -1 for none.
    int32_t touchId = -1;
    scripting::Ref<Internal::TouchState> screenState;
    scripting::Ref<Internal::TouchState> localState;
};

// What one finger count drives: its bindings, the controls its gestures are handed over to, its gesture
// recognition and its joystick.
class SuperTouchZone::ZoneFingerCountConfig : public scripting::ScriptObject
{
public:
    ZoneFingerCountConfig();
    ~ZoneFingerCountConfig() override;

    scripting::Ref<Internal::MultiTouchBinding> binding;
    // Enables the hand-over to the targets below.
    bool enabled = false;
    scripting::Ref<TouchControl> pressTarget;
    scripting::Ref<TouchControl> holdPressTarget;
    scripting::Ref<TouchControl> longPressTarget;
    scripting::Ref<TouchControl> holdPressSwipeTarget;
    scripting::Ref<TouchControl> holdPressUpTarget;
    scripting::Ref<TouchControl> holdPressRightTarget;
    scripting::Ref<TouchControl> holdPressDownTarget;
    scripting::Ref<TouchControl> holdPressLeftTarget;
    scripting::Ref<TouchControl> longPressSwipeTarget;
    scripting::Ref<TouchControl> longPressUpTarget;
    scripting::Ref<TouchControl> longPressRightTarget;
    scripting::Ref<TouchControl> longPressDownTarget;
    scripting::Ref<TouchControl> longPressLeftTarget;
    scripting::Ref<Internal::GestureSettings> gestureConfig;
    scripting::Ref<Internal::StickShaping> joystickConfig;
};

// One finger count at run time: the centre of its fingers fed to two gesture trackers (screen pixels and
// the zone's rotated frame), its joystick and its hand-over touch. The zone drives it.
class SuperTouchZone::ZoneFingerGroup : public scripting::ScriptObject
{
public:
    ZoneFingerGroup();
    ZoneFingerGroup(SuperTouchZone* owner, int32_t fingers);
    ~ZoneFingerGroup() override;

    int32_t GetFingerCount() const { return fingerCount; }
    Internal::GestureTracker* GetScreenTracker() const { return screenTracker.Get(); }
    Internal::GestureTracker* GetLocalTracker() const { return localTracker.Get(); }
    Internal::StickState* GetJoystickState() const { return joystickState.Get(); }

    // The zone's commands.
    void SetConfig(const scripting::Ref<ZoneFingerCountConfig>& newConfig);
    void SetSmoothingTime(float seconds);
    void ResetState();
    // Takes the zone's active fingers and begins at the centres (pending: the trackers wait).
    void Begin(bool startPending, QuarnEngine::Vector2 screenCentre, QuarnEngine::Vector2 localCentre);
    // A pending group's trackers press at the stored start centres.
    void StartPending();
    // Merged: into a larger group (the press is cancelled, no tap); otherwise released at the targets.
    void End(bool merged);
    void SetCentres(QuarnEngine::Vector2 screenCentre, QuarnEngine::Vector2 localCentre);
    void Update();
    void ReleaseHandover();
    void CancelTapsForPress();

    // Not owned: the zone holds its groups.
    SuperTouchZone* zone = nullptr;
    scripting::Ref<Internal::GestureTracker> screenTracker;
    scripting::Ref<Internal::GestureTracker> localTracker;
    float pendingTime = 0.0f;
    // The group's fingers, the first fingerCount set while active.
    ZoneFinger* fingerSlots[kMaxFingers] = {};
    int32_t fingerCount = 1;
    bool active = false;
    bool pending = false;
    QuarnEngine::Vector2 startCentreScreen;
    QuarnEngine::Vector2 startCentreLocal;
    QuarnEngine::Vector2 centreScreen;
    QuarnEngine::Vector2 centreLocal;
    bool allMouse = false;
    scripting::Ref<Internal::StickState> joystickState;
    scripting::Ref<ZoneFingerCountConfig> config;
    scripting::Ref<PointerTouch> handoverTouch;

private:
    void UpdateHandover();
    bool HandOver(const scripting::Ref<TouchControl>& target);
    const scripting::Ref<TouchControl>* DirectionTarget(bool longPress) const;
};
} // namespace Ruskel2
