/*
 * Turns the touches on one zone into presses, taps, swipes, pinches and twists per number of
 * fingers, and writes the results to the input rig. Touch callbacks only queue presses, moves and
 * releases on finger slots, in screen and local coordinates; the frame update applies them,
 * gathers the pressed slots, and starts or ends the group that serves exactly that many fingers.
 * Each group feeds one centre point to its two gesture trackers, and pinch and twist are then
 * measured from the two-finger group. The order inside a frame matters: slots, finger count,
 * groups, pinch and twist, then output. Scripts can replace the stored parts, so most entry points
 * check that the zone is whole and repair it before using them.
 */
#include "Scripts/Kits/TouchControls/SuperTouchZone.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/AnalogShaping.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/GestureSettings.h"
#include "Scripts/Kits/TouchControls/Internal/GestureTracker.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/MultiTouchBinding.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/Internal/TouchThresholds.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/Kits/TouchControls/ZoneTouchEmulator.h"

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace Ruskel2
{
using Internal::GestureTracker;
using Internal::KitMath;

namespace
{
// Factor from touchSmoothing, which runs from 0 to 1, to the smoothing time handed to slots and
// groups: a setting of 0.5 gives 0.5 * 0.1 = 0.05.
constexpr float kSmoothingSpan = 0.1f;
// Pinch distances never fall below this, so that the scale quotients stay finite.
constexpr float kMinPinchDistance = 0.1f;
// Shorter lines between the two fingers give no twist direction.
constexpr float kMinTwistLineSqr = 0.1f;

using GroupArray = scripting::Array<scripting::Ref<SuperTouchZone::ZoneFingerGroup>>;
using ConfigArray = scripting::Array<scripting::Ref<SuperTouchZone::ZoneFingerCountConfig>>;
using FingerArray = scripting::Array<scripting::Ref<SuperTouchZone::ZoneFinger>>;

// The three gestures in the order each arbitration setting visits them.
enum class ZoneGesture
{
    Twist,
    Pinch,
    Swipe,
};
// The row is chosen by gesturePriority. A gesture visited earlier can clear the detection of a
// later one before that one gets its say. In row 0, for instance, a detected twist with
// twistBlocksPinch set removes the pinch first, so the pinch can no longer block the twist.
constexpr ZoneGesture kGestureOrders[6][3] = {
    {ZoneGesture::Twist, ZoneGesture::Pinch, ZoneGesture::Swipe}, {ZoneGesture::Twist, ZoneGesture::Swipe, ZoneGesture::Pinch},
    {ZoneGesture::Pinch, ZoneGesture::Twist, ZoneGesture::Swipe}, {ZoneGesture::Pinch, ZoneGesture::Swipe, ZoneGesture::Twist},
    {ZoneGesture::Swipe, ZoneGesture::Twist, ZoneGesture::Pinch}, {ZoneGesture::Swipe, ZoneGesture::Pinch, ZoneGesture::Twist},
};

// A range of 0 or less (only from damaged thresholds) gives no output rather than an infinite one.
float ZoneRatio(float value, float range) { return range > 0.0f ? value / range : 0.0f; }

// Degrees clockwise from up of the line's direction.
float ZoneLineAngle(Vector2 v) { return std::atan2(v.x, v.y) * (180.0f / 3.14159265358979f); }

// The null test comes first because the other two tests go through the handle.
bool ZoneTargetUsable(const scripting::Ref<TouchControl>& target) { return target && !target->IsDestroyed() && !target->IsHidden(); }

// Brings an array to exactly kMaxFingers non-null entries, keeping the entries it already has.
// Appends what it found to problems, with "; " in front of each item. Returns true only when the
// array itself was replaced, not when single entries were filled in.
template<class T>
bool ZoneRepairArray(scripting::Ref<scripting::Array<scripting::Ref<T>>>& items, const char* field, std::string& problems)
{
    bool repaired = false;
    if (!items || items->Length() != SuperTouchZone::kMaxFingers)
    {
        problems += std::string("; ") + field + " does not hold " + std::to_string(SuperTouchZone::kMaxFingers) + " entries";
        scripting::Ref<scripting::Array<scripting::Ref<T>>> whole = scripting::Array<scripting::Ref<T>>::New(SuperTouchZone::kMaxFingers);
        // Keeps as many old entries as fit both lengths; a null array copies nothing, and surplus
        // entries of a longer one are dropped.
        for (int32_t i = 0; items && i < items->Length() && i < SuperTouchZone::kMaxFingers; ++i)
            (*whole)[i] = (*items)[i];
        items = whole;
        repaired = true;
    }
    for (int32_t i = 0; i < SuperTouchZone::kMaxFingers; ++i)
    {
        if ((*items)[i])
            continue;
        // After a rebuild the length message already covers the gaps, so the single entries are
        // filled without further messages.
        if (!repaired)
            problems += std::string("; ") + field + " entry " + std::to_string(i) + " is missing";
        (*items)[i] = scripting::MakeRef<T>();
    }
    return repaired;
}

// Fills one missing object with a default one and notes it in problems. An object that is present
// stays untouched, whatever its contents.
template<class T>
void ZoneRepairObject(scripting::Ref<T>& object, const char* field, std::string& problems)
{
    if (object)
        return;
    problems += std::string("; ") + field + " is missing";
    object = scripting::MakeRef<T>();
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Finger slots, finger-count configurations, finger groups

SuperTouchZone::ZoneFinger::ZoneFinger() : ZoneFinger(nullptr) {}

// The slot keeps the same finger twice, once in screen coordinates and once in the zone's local
// frame. A default-constructed slot has no zone, which RepairStoredData takes as the sign to
// replace it.
SuperTouchZone::ZoneFinger::ZoneFinger(SuperTouchZone* owner)
    : zone(owner), screenState(scripting::MakeRef<Internal::TouchState>()), localState(scripting::MakeRef<Internal::TouchState>())
{
}

// Leaves touch and touchId alone; ClearControlState lets go of those separately, because other
// objects have to be told about them.
void SuperTouchZone::ZoneFinger::ResetStates()
{
    screenState->Reset();
    localState->Reset();
}

// The three parts exist from the start, so a fresh configuration already passes the checks in
// IsWhole.
SuperTouchZone::ZoneFingerCountConfig::ZoneFingerCountConfig()
    : binding(scripting::MakeRef<Internal::MultiTouchBinding>()), gestureConfig(scripting::MakeRef<Internal::GestureSettings>()),
      joystickConfig(scripting::MakeRef<Internal::StickShaping>())
{
}

SuperTouchZone::ZoneFingerCountConfig::~ZoneFingerCountConfig() = default;

// Yields a group without a zone, as ZoneRepairArray creates it to fill a gap. RepairStoredData
// then swaps it for one that has the right owner and finger count.
SuperTouchZone::ZoneFingerGroup::ZoneFingerGroup() : ZoneFingerGroup(nullptr, 1) {}

// The finger count is clamped to 1..kMaxFingers, which keeps the loops over fingerSlots and
// activeFingers inside their arrays. One handoverTouch record is reused for every touch this group
// passes on to another control.
SuperTouchZone::ZoneFingerGroup::ZoneFingerGroup(SuperTouchZone* owner, int32_t fingers)
    : zone(owner), screenTracker(scripting::MakeRef<GestureTracker>()), localTracker(scripting::MakeRef<GestureTracker>()),
      fingerCount(std::clamp(fingers, 1, kMaxFingers)), joystickState(scripting::MakeRef<Internal::StickState>()),
      handoverTouch(scripting::MakeRef<PointerTouch>())
{
}

SuperTouchZone::ZoneFingerGroup::~ZoneFingerGroup() = default;

// Points both trackers at the zone's shared thresholds and at this configuration's gesture
// settings. MakeWhole calls it for every group after a repair, because IsWhole demands that a
// group hold the very configuration object stored at its index.
void SuperTouchZone::ZoneFingerGroup::SetConfig(const scripting::Ref<ZoneFingerCountConfig>& newConfig)
{
    config = newConfig;
    scripting::Ref<Internal::TouchThresholds> shared = zone != nullptr ? scripting::Ref<Internal::TouchThresholds>(zone->thresholds.Get()) : nullptr;
    scripting::Ref<Internal::GestureSettings> settings = config ? config->gestureConfig : nullptr;
    screenTracker->SetThresholds(shared);
    screenTracker->SetConfig(settings);
    localTracker->SetThresholds(shared);
    localTracker->SetConfig(settings);
    // Unlike the trackers, which are handed a null setting, the stick keeps its former shaping
    // when the configuration has none.
    if (config && config->joystickConfig)
        joystickState->SetConfig(config->joystickConfig);
}

// Both trackers get the same time, so that screen and local results lag the fingers equally.
void SuperTouchZone::ZoneFingerGroup::SetSmoothingTime(float seconds)
{
    screenTracker->SetSmoothingTime(seconds);
    localTracker->SetSmoothingTime(seconds);
}

// Forgets the gesture without queueing a release and without touching handoverTouch.
// ClearControlState therefore runs ReleaseAllTouches first, which cancels a touch that was handed
// over.
void SuperTouchZone::ZoneFingerGroup::ResetState()
{
    screenTracker->Reset();
    localTracker->Reset();
    joystickState->Reset();
    active = pending = false;
    pendingTime = 0.0f;
    std::fill(std::begin(fingerSlots), std::end(fingerSlots), nullptr);
}

// Takes over the first fingerCount entries of the zone's activeFingers, so that list must already
// be filled for this frame. With startPending the press is held back and the trackers learn
// nothing until StartPending runs.
void SuperTouchZone::ZoneFingerGroup::Begin(bool startPending, Vector2 screenCentre, Vector2 localCentre)
{
    // Starts true and is cleared by a missing slot or by one whose press flag is not set, so a
    // single differing finger is enough to make it false.
    allMouse = true;
    for (int32_t i = 0; i < kMaxFingers; ++i)
    {
        // Entries past fingerCount are nulled, so that no finger of an earlier gesture stays
        // referenced.
        fingerSlots[i] = i < fingerCount && zone != nullptr ? zone->activeFingers[i] : nullptr;
        if (i < fingerCount && (fingerSlots[i] == nullptr || !fingerSlots[i]->screenState->GetPressFlag()))
            allMouse = false;
    }
    active = true;
    // The wait is timed from zero for this gesture; Update adds the frame times.
    pending = startPending;
    pendingTime = 0.0f;
    startCentreScreen = centreScreen = screenCentre;
    startCentreLocal = centreLocal = localCentre;
    // Without a wait the press is queued at once with no elapsed time. Start and present centre
    // are still the same point here.
    if (!pending)
    {
        screenTracker->QueuePress(allMouse, startCentreScreen, centreScreen, 0.0f);
        localTracker->QueuePress(allMouse, startCentreLocal, centreLocal, 0.0f);
    }
}

// Ends the wait and queues the press that Begin held back. Update calls it when the delay has
// passed or a finger drags, and End calls it when the fingers lift early.
void SuperTouchZone::ZoneFingerGroup::StartPending()
{
    // Makes repeated calls harmless: Update may call this once per dragging finger, and End calls
    // it without checking first.
    if (!pending)
        return;
    pending = false;
    // The wait counts as part of the press: two fingers held past the delay are no longer a tap.
    screenTracker->QueuePress(allMouse, startCentreScreen, centreScreen, pendingTime);
    // The press is queued from the original start centre to the present one, so movement made
    // during the wait still counts as drag.
    localTracker->QueuePress(allMouse, startCentreLocal, centreLocal, pendingTime);
}

// Ends the group's gesture either as cancelled (merged) or as an ordinary release. The release is
// only queued, so the trackers report it after their next update, when the group is already
// inactive.
void SuperTouchZone::ZoneFingerGroup::End(bool merged)
{
    // Lets callers end a group without knowing its state, as SetGroupFingerCount does right before
    // Begin.
    if (!active)
        return;
    if (merged)
    {
        // Merged into a larger group: the press is cancelled, so that it reports no tap or long tap.
        pending = false;
        screenTracker->QueueReleaseAtTarget(true);
        localTracker->QueueReleaseAtTarget(true);
    }
    else
    {
        // Fingers lifted during the wait still need a press before their release, otherwise a
        // quick tap with several fingers would go unnoticed.
        StartPending();
        screenTracker->QueueReleaseAtTarget(false);
        localTracker->QueueReleaseAtTarget(false);
    }
    // Inactive groups hold no slots. UpdatePinchAndTwist checks both facts before it measures
    // anything.
    active = false;
    std::fill(std::begin(fingerSlots), std::end(fingerSlots), nullptr);
}

// Only stores the centres. Update passes them to the trackers, and only while the group is active
// and no longer pending.
void SuperTouchZone::ZoneFingerGroup::SetCentres(Vector2 screenCentre, Vector2 localCentre)
{
    centreScreen = screenCentre;
    centreLocal = localCentre;
}

// Used when a press with another number of fingers begins, so that a tap sequence of this group is
// not carried on across it.
void SuperTouchZone::ZoneFingerGroup::CancelTapsForPress()
{
    screenTracker->CancelTap();
    localTracker->CancelTap();
}

// Runs once per frame for every group, active or not, because a group that has ended still needs
// its trackers to process the queued release. Checks the fingers first, then queues movement,
// updates the trackers, and finally feeds the stick and the handover from the fresh results.
void SuperTouchZone::ZoneFingerGroup::Update()
{
    // While the press is held back the trackers know of no finger, so they are told to keep a
    // running tap sequence open for it.
    screenTracker->SetHoldTapSequence(pending);
    localTracker->SetHoldTapSequence(pending);

    if (active)
    {
        // One lifted finger ends the whole group. This also covers a finger exchanged for another
        // within one frame when waitForAllFingers is off: the count stays the same, so
        // UpdateFingerCount leaves the groups alone, but the old slot is no longer pressed.
        bool allPressed = true;
        for (int32_t i = 0; i < fingerCount; ++i)
            if (fingerSlots[i] == nullptr || !fingerSlots[i]->screenState->IsPressed())
                allPressed = false;
        if (!allPressed)
            End(false);
    }
    if (active)
    {
        // Compared in squared form to save a root: with a tap distance of 10 the limit is 100, and
        // a finger that travelled 11 exceeds it with 121. Without thresholds the limit is 0 and
        // any travel counts as a drag.
        const float tapDistanceSqr = zone != nullptr && zone->thresholds ? zone->thresholds->GetTapMaxDistancePxSqr() : 0.0f;
        for (int32_t i = 0; i < fingerCount; ++i)
        {
            // The fingers are tested one by one, because the group's centre can stand still while
            // two fingers move apart.
            if (fingerSlots[i]->screenState->maxDragSqr <= tapDistanceSqr)
                continue;
            // A finger that travelled too far makes the gesture a drag at once.
            screenTracker->BlockTap();
            localTracker->BlockTap();
            StartPending();
        }
        // Tested after the drag check, so a wait cut short by a drag already passes on its
        // position in the same frame.
        if (pending)
        {
            pendingTime += KitMath::GetFrameTime();
            // The comparison is strict: a wait exactly as long as multiFingerDelay is still a
            // wait. When it ends here, the queued press itself carries the present centre.
            if (zone == nullptr || pendingTime > zone->multiFingerDelay)
                StartPending();
        }
        else
        {
            screenTracker->SetTargetPosition(centreScreen);
            localTracker->SetTargetPosition(centreLocal);
        }
    }

    // Has to follow all the queueing above, so that a press, move or release of this frame is seen
    // by the handover below and by the zone's later steps.
    screenTracker->Update();
    localTracker->Update();

    // Turns a swipe into stick input. The screen tracker decides whether there is a swipe, while
    // the local tracker supplies the direction.
    if (config && zone != nullptr && zone->thresholds)
    {
        // The drag is scaled by the joystick range: with a range of 100 the factor is 0.01, so a
        // drag of 50 becomes 0.5. A range of 0 gives factor 0 and thus no deflection.
        if (localTracker->IsPressed() && screenTracker->swiped)
            joystickState->AddAnalogInput(localTracker->GetSmoothDragVector() * ZoneRatio(1.0f, zone->thresholds->GetDragJoystickRangePx()));
        // Also runs in frames without a swipe, so that the stick state learns that no input
        // arrived.
        joystickState->Update();
    }

    UpdateHandover();
}

// Cancels the touch passed to another control. A record that is no longer pressed but still has
// controls attached is released as well, so that no control keeps holding it.
void SuperTouchZone::ZoneFingerGroup::ReleaseHandover()
{
    if (handoverTouch->IsPressed() || handoverTouch->GetControlCount() > 0)
        handoverTouch->Release(TouchEndMode::Cancelled);
}

// Presses the group's own touch record onto another control as a relayed touch. Returns false only
// when there is no usable target or no zone; true means that the target was asked, even if it
// refused.
bool SuperTouchZone::ZoneFingerGroup::HandOver(const scripting::Ref<TouchControl>& target)
{
    if (!ZoneTargetUsable(target) || zone == nullptr)
        return false;
    // The record keeps the gesture's real start, so the target can tell how far the fingers had
    // already moved.
    handoverTouch->Press(zone->GetCanvasCamera(), allMouse, screenTracker->GetStartPosition(), screenTracker->GetPosition());
    // A refused touch is let go again at once; left pressed, it would make UpdateHandover follow a
    // touch that nobody holds.
    if (!target->OnTouchStart(handoverTouch.Get(), zone, TouchStartMode::Relayed))
        handoverTouch->Release(TouchEndMode::Cancelled);
    return true;
}

// Picks the target for a hold or long press that has turned into a swipe. Returns null when no
// direction applies, and may return a pointer to an empty handle when that direction has no
// target; the caller checks both. config must not be null.
const scripting::Ref<TouchControl>* SuperTouchZone::ZoneFingerGroup::DirectionTarget(bool longPress) const
{
    const ZoneFingerCountConfig& c = *config;
    const scripting::Ref<TouchControl>* up = longPress ? &c.longPressUpTarget : &c.holdPressUpTarget;
    const scripting::Ref<TouchControl>* right = longPress ? &c.longPressRightTarget : &c.holdPressRightTarget;
    const scripting::Ref<TouchControl>* down = longPress ? &c.longPressDownTarget : &c.holdPressDownTarget;
    const scripting::Ref<TouchControl>* left = longPress ? &c.longPressLeftTarget : &c.holdPressLeftTarget;
    // With none of the four directions set, one common swipe target serves a swipe in any
    // direction. As soon as one is set, the common target is ignored.
    if (!*up && !*right && !*down && !*left)
    {
        if (localTracker->swiped)
            return longPress ? &c.longPressSwipeTarget : &c.holdPressSwipeTarget;
        return nullptr;
    }
    // With only a left target set, a swipe up yields the empty up handle, and the caller goes on
    // to the plain target.
    switch (localTracker->swipeDirection->dir)
    {
    case Internal::DirectionCode::Up: return up;
    case Internal::DirectionCode::Right: return right;
    case Internal::DirectionCode::Down: return down;
    case Internal::DirectionCode::Left: return left;
    // Reached for no direction and for codes other than the four above, such as diagonal ones.
    default: return nullptr;
    }
}

// Passes the gesture on to another control, or keeps feeding one that was passed on before. The
// choice goes from the press target over the long press to the hold press.
void SuperTouchZone::ZoneFingerGroup::UpdateHandover()
{
    // Once a touch is handed over it stays with its target until the fingers lift; later holds or
    // swipes do not pick a new one.
    if (handoverTouch->IsPressed())
    {
        // The release is reported as a normal one, so the target can complete its own tap or
        // click.
        if (!screenTracker->IsPressed())
        {
            handoverTouch->Release(TouchEndMode::Released);
            return;
        }
        const Vector2 p = screenTracker->GetPosition();
        handoverTouch->MoveIfChanged(zone != nullptr ? zone->GetCanvasCamera() : nullptr, p.x, p.y);
        return;
    }
    if (!config || !config->enabled)
        return;

    // A press target takes every press at its start. Hold and long-press targets are therefore not
    // considered at all while one is set.
    if (config->pressTarget)
    {
        if (screenTracker->JustPressed())
            HandOver(config->pressTarget);
        return;
    }
    // Long press is examined first, because a press that has become long has normally passed the
    // hold stage too.
    for (const bool longPress : {true, false})
    {
        if (longPress ? !localTracker->longPressed : !localTracker->holdPressed)
            continue;
        const scripting::Ref<TouchControl>* target = DirectionTarget(longPress);
        // A directional target wins over the plain one. If it is empty or unusable, the plain
        // target below gets the touch.
        if (target != nullptr && *target && HandOver(*target))
            return;
        // Returns even without a long-press target, so a long press never falls back to the hold
        // targets.
        if (longPress)
        {
            HandOver(config->longPressTarget);
            return;
        }
        if (screenTracker->holdPressed)
            HandOver(config->holdPressTarget);
        return;
    }
}

// ---------------------------------------------------------------------------------------------------
// The zone

SuperTouchZone::SuperTouchZone()
    : thresholds(scripting::MakeRef<Internal::MultiTouchThresholds>()), fingerGroups(GroupArray::New(kMaxFingers)),
      fingerCountConfigs(ConfigArray::New(kMaxFingers)), fingers(FingerArray::New(kMaxFingers)),
      touchEmulationBinding(scripting::MakeRef<Internal::TouchEmulationBinding>()),
      twistAnalogConfig(scripting::MakeRef<Internal::AnalogShaping>()), pinchAnalogConfig(scripting::MakeRef<Internal::AnalogShaping>()),
      twistAxisBinding(scripting::MakeRef<Internal::AnalogValueBinding>()), twistDeltaBinding(scripting::MakeRef<Internal::AnalogValueBinding>()),
      twistRightBinding(scripting::MakeRef<Internal::OnOffBinding>()), twistLeftBinding(scripting::MakeRef<Internal::OnOffBinding>()),
      pinchScrollBinding(scripting::MakeRef<Internal::ScrollBinding>()), twistScrollBinding(scripting::MakeRef<Internal::ScrollBinding>()),
      pinchAxisBinding(scripting::MakeRef<Internal::AnalogValueBinding>()), pinchDeltaBinding(scripting::MakeRef<Internal::AnalogValueBinding>()),
      pinchInBinding(scripting::MakeRef<Internal::OnOffBinding>()), spreadBinding(scripting::MakeRef<Internal::OnOffBinding>())
{
    // Index i serves i + 1 fingers: groups and configurations are counted from one finger, while
    // slots are simply numbered.
    for (int32_t i = 0; i < kMaxFingers; ++i)
    {
        (*fingerGroups)[i] = scripting::MakeRef<ZoneFingerGroup>(this, i + 1);
        (*fingerCountConfigs)[i] = scripting::MakeRef<ZoneFingerCountConfig>();
        (*fingers)[i] = scripting::MakeRef<ZoneFinger>(this);
    }
    emulator = scripting::MakeRef<ZoneTouchEmulator>(this);
}

SuperTouchZone::~SuperTouchZone() = default;

// Tells whether the key drives the touch emulation, so that OnIsBoundToKey can report it as used.
// Answers false for every key while reportEmulationKeys is off.
bool SuperTouchZone::IsEmulationKey(int32_t key) const
{
    // Key 0 is no key, though unset emulation keys hold it.
    if (!reportEmulationKeys || key == 0)
        return false;
    for (int32_t emulationKey : {oneFingerKey, twoFingerKey, threeFingerKey, moveUpKey, moveRightKey, moveDownKey, moveLeftKey, twistRightKey,
                                 twistLeftKey, pinchInKey, spreadKey, mouseMoveKey, mouseTwistKey, mouseSpreadKey, mouseThreeFingerKey})
        if (emulationKey == key)
            return true;
    return false;
}

// A negative setting counts as 0, which leaves no usable slot and makes the zone refuse every
// touch.
int32_t SuperTouchZone::GetUsableFingerCount() const { return std::clamp(maxFingers, 0, kMaxFingers); }

// Stores the setting and passes the resulting time to every slot and group. MakeWhole repeats the
// call after a repair, since newly built parts have not received it yet.
void SuperTouchZone::SetTouchSmoothing(float value)
{
    // NaN is handled separately because std::clamp would pass it through: both of its comparisons
    // are false.
    touchSmoothing = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const float seconds = touchSmoothing * kSmoothingSpan;
    // The null checks allow a call before the zone has been repaired.
    for (int32_t i = 0; fingers && i < fingers->Length(); ++i)
        if ((*fingers)[i])
        {
            (*fingers)[i]->screenState->SetSmoothingTime(seconds);
            (*fingers)[i]->localState->SetSmoothingTime(seconds);
        }
    for (int32_t i = 0; fingerGroups && i < fingerGroups->Length(); ++i)
        if ((*fingerGroups)[i])
            (*fingerGroups)[i]->SetSmoothingTime(seconds);
}

// Finger counts start at 1 and indices at 0, so two fingers give entry 1. Returns null outside the
// range; OnControlUpdate relies on that for a count of 0.
SuperTouchZone::ZoneFingerGroup* SuperTouchZone::GetFingerGroup(int32_t fingerCount) const
{
    if (fingerCount < 1 || fingerCount > kMaxFingers || !fingerGroups || fingerCount > fingerGroups->Length())
        return nullptr;
    return (*fingerGroups)[fingerCount - 1].Get();
}

const SuperTouchZone::ZoneFingerGroup* SuperTouchZone::GroupOf(int32_t fingerCount) const { return GetFingerGroup(fingerCount); }

// Null for a finger count without a group, which the queries below turn into their neutral answer.
const GestureTracker* SuperTouchZone::ScreenTrackerOf(int32_t fingerCount) const
{
    const ZoneFingerGroup* group = GroupOf(fingerCount);
    return group != nullptr ? group->screenTracker.Get() : nullptr;
}

const GestureTracker* SuperTouchZone::LocalTrackerOf(int32_t fingerCount) const
{
    const ZoneFingerGroup* group = GroupOf(fingerCount);
    return group != nullptr ? group->localTracker.Get() : nullptr;
}

// Applied to every point given to a localState, so the differences between those points are drags
// in the zone's own axes.
Vector2 SuperTouchZone::ToLocalFrame(Vector2 screenPoint)
{
    const Vector3 v = WorldToLocalDirection(screenPoint);
    return Vector2(v.x, v.y);
}

// ---------------------------------------------------------------------------------------------------
// Queries

#define ZONE_SCREEN_QUERY(expr, none)                                                                                                  \
    const GestureTracker* t = ScreenTrackerOf(fingerCount);                                                                            \
    return t != nullptr ? (expr) : (none)
// Both macros expect a parameter named fingerCount and make up the whole body of a query,
// declaring t and returning. They differ only in the tracker: presses, times and positions come
// from the screen tracker, swipes, drags and scrolling from the local one.
#define ZONE_LOCAL_QUERY(expr, none)                                                                                                   \
    const GestureTracker* t = LocalTrackerOf(fingerCount);                                                                             \
    return t != nullptr ? (expr) : (none)

// Queries take the number of fingers and look at that group alone: with two fingers down, the
// one-finger group normally answers false. A number outside 1..kMaxFingers also gives false, zero
// or a zero vector.
bool SuperTouchZone::IsPressed(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->IsPressed(), false); }
bool SuperTouchZone::JustPressed(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->JustPressed(), false); }
bool SuperTouchZone::JustReleased(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->JustReleased(), false); }
bool SuperTouchZone::IsHoldPressed(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->holdPressed, false); }
bool SuperTouchZone::JustHoldPressed(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->JustHoldPressed(), false); }
bool SuperTouchZone::JustHoldReleased(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->JustHoldReleased(), false); }
bool SuperTouchZone::IsLongPressed(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->longPressed, false); }
bool SuperTouchZone::JustLongPressed(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->JustLongPressed(), false); }
bool SuperTouchZone::JustLongReleased(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->JustLongReleased(), false); }
// fingerCount selects the group, tapCount the length of the tap sequence asked for.
bool SuperTouchZone::JustTapped(int32_t fingerCount, int32_t tapCount) const { ZONE_SCREEN_QUERY(t->IsTapReported(tapCount), false); }
bool SuperTouchZone::JustLongTapped(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->longTapReported, false); }
float SuperTouchZone::GetPressTime(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->pressDuration, 0.0f); }
// The position is that of the fingers' common centre as the tracker sees it, not that of a single
// finger.
Vector2 SuperTouchZone::GetPosition(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->GetPosition(), Vector2()); }
Vector2 SuperTouchZone::GetStartPosition(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->GetStartPosition(), Vector2()); }
Vector2 SuperTouchZone::GetTapPosition(int32_t fingerCount) const { ZONE_SCREEN_QUERY(t->tapPosition, Vector2()); }
// From here on the answers come from the local tracker, so vectors and directions are in the
// zone's local frame and not comparable with GetPosition.
bool SuperTouchZone::IsSwiping(int32_t fingerCount) const { ZONE_LOCAL_QUERY(t->swiped, false); }
bool SuperTouchZone::JustStartedSwiping(int32_t fingerCount) const { ZONE_LOCAL_QUERY(t->swipeJustStarted, false); }
Vector2 SuperTouchZone::GetDrag(int32_t fingerCount) const { ZONE_LOCAL_QUERY(t->GetDragVector(), Vector2()); }
Vector2 SuperTouchZone::GetDragDelta(int32_t fingerCount) const { ZONE_LOCAL_QUERY(t->GetFrameDelta(), Vector2()); }
Vector2 SuperTouchZone::GetSmoothDrag(int32_t fingerCount) const { ZONE_LOCAL_QUERY(t->GetSmoothDragVector(), Vector2()); }
Vector2 SuperTouchZone::GetSmoothDragDelta(int32_t fingerCount) const { ZONE_LOCAL_QUERY(t->GetSmoothFrameDelta(), Vector2()); }
Vector2 SuperTouchZone::GetSwipeVector(int32_t fingerCount) const { ZONE_LOCAL_QUERY(t->swipeVector, Vector2()); }
Vector2 SuperTouchZone::GetSwipeVectorDelta(int32_t fingerCount) const { ZONE_LOCAL_QUERY(t->GetSwipeDelta(), Vector2()); }
Vector2 SuperTouchZone::GetScrollSteps(int32_t fingerCount) const { ZONE_LOCAL_QUERY(t->scrollSteps, Vector2()); }
Vector2 SuperTouchZone::GetScrollDelta(int32_t fingerCount) const { ZONE_LOCAL_QUERY(t->GetScrollDelta(), Vector2()); }
// None stands both for no direction yet and for a finger count without a group.
Internal::DirectionCode SuperTouchZone::GetSwipeDirection(int32_t fingerCount) const
{
    ZONE_LOCAL_QUERY(t->swipeDirection->dir, Internal::DirectionCode::None);
}

#undef ZONE_SCREEN_QUERY
#undef ZONE_LOCAL_QUERY

// Present finger distance over the distance at the start: 200 at the start and 300 now give 1.5.
// The floor under the divisor rules out a division by zero.
float SuperTouchZone::GetPinchScale() const { return pinchDistance / std::max(kMinPinchDistance, pinchStartDistance); }
// The same quotient against the previous frame, so 1 means that the distance did not change.
float SuperTouchZone::GetPinchScaleDelta() const { return pinchDistance / std::max(kMinPinchDistance, prevPinchDistance); }

// ---------------------------------------------------------------------------------------------------
// Life cycle

void SuperTouchZone::RepairStoredData()
{
    // Each repair adds an item starting with "; ", and all of them are logged as one message at
    // the end.
    std::string problems;
    ZoneRepairObject(thresholds, "thresholds", problems);
    // The array has to be complete before the loop below, which dereferences each entry.
    ZoneRepairArray(fingerCountConfigs, "fingerCountConfigs", problems);
    for (int32_t i = 0; i < kMaxFingers; ++i)
    {
        ZoneFingerCountConfig& config = *(*fingerCountConfigs)[i];
        // Builds the full path for the message, for example "fingerCountConfigs[0].binding is
        // missing".
        const std::string path = "fingerCountConfigs[" + std::to_string(i) + "].";
        ZoneRepairObject(config.binding, (path + "binding").c_str(), problems);
        ZoneRepairObject(config.gestureConfig, (path + "gestureConfig").c_str(), problems);
        ZoneRepairObject(config.joystickConfig, (path + "joystickConfig").c_str(), problems);
    }
    ZoneRepairObject(touchEmulationBinding, "touchEmulationBinding", problems);
    ZoneRepairObject(twistAnalogConfig, "twistAnalogConfig", problems);
    ZoneRepairObject(pinchAnalogConfig, "pinchAnalogConfig", problems);
    ZoneRepairObject(twistAxisBinding, "twistAxisBinding", problems);
    ZoneRepairObject(twistDeltaBinding, "twistDeltaBinding", problems);
    ZoneRepairObject(twistRightBinding, "twistRightBinding", problems);
    ZoneRepairObject(twistLeftBinding, "twistLeftBinding", problems);
    ZoneRepairObject(pinchScrollBinding, "pinchScrollBinding", problems);
    ZoneRepairObject(twistScrollBinding, "twistScrollBinding", problems);
    ZoneRepairObject(pinchAxisBinding, "pinchAxisBinding", problems);
    ZoneRepairObject(pinchDeltaBinding, "pinchDeltaBinding", problems);
    ZoneRepairObject(pinchInBinding, "pinchInBinding", problems);
    ZoneRepairObject(spreadBinding, "spreadBinding", problems);
    // Every comparison with NaN is false, so the test for the end of the delay would never succeed
    // and a waiting group would not start by time.
    if (std::isnan(multiFingerDelay))
    {
        problems += "; multiFingerDelay is not a number (0.5 stands in)";
        multiFingerDelay = 0.5f;
    }

    // The slots and groups are run-time records: they are rebuilt whole, owned by this zone.
    std::string ignored;
    // Their messages are dropped, because rebuilding run-time records loses no stored setting.
    ZoneRepairArray(fingerGroups, "fingerGroups", ignored);
    ZoneRepairArray(fingers, "fingers", ignored);
    for (int32_t i = 0; i < kMaxFingers; ++i)
    {
        scripting::Ref<ZoneFingerGroup>& group = (*fingerGroups)[i];
        // A group must point back to this zone and match its index. Entries just filled in by
        // ZoneRepairArray have no zone and are replaced here as well.
        if (group->zone != this || group->fingerCount != i + 1)
            group = scripting::MakeRef<ZoneFingerGroup>(this, i + 1);
        scripting::Ref<ZoneFinger>& finger = (*fingers)[i];
        // A slot taken from another zone would write into that zone's touches, so it is replaced
        // rather than adopted.
        if (finger->zone != this || !finger->screenState || !finger->localState)
            finger = scripting::MakeRef<ZoneFinger>(this);
    }

    // substr(2) cuts the "; " in front of the first item. The zone is passed along as the context
    // object of the message.
    if (!problems.empty())
        QuarnEngine::Debug::LogError(GetClass()->GetName() + " on '" + get_name() + "': damaged data: " + problems.substr(2),
                                     scripting::Ref<QuarnEngine::Object>(this));
}

// Checks, without changing anything, that every part the frame code dereferences is present. It
// runs every frame, so that MakeWhole with its repairs and messages runs only when something is
// missing.
bool SuperTouchZone::IsWhole() const
{
    // Array presence and length are settled first, since the loop below indexes up to kMaxFingers.
    if (!thresholds || !fingerGroups || !fingerCountConfigs || !fingers || fingerGroups->Length() != kMaxFingers ||
        fingerCountConfigs->Length() != kMaxFingers || fingers->Length() != kMaxFingers)
        return false;
    for (int32_t i = 0; i < kMaxFingers; ++i)
    {
        const ZoneFingerGroup* group = (*fingerGroups)[i].Get();
        const ZoneFingerCountConfig* config = (*fingerCountConfigs)[i].Get();
        const ZoneFinger* finger = (*fingers)[i].Get();
        // The group must hold the same configuration object as the array. If a script puts another
        // one into fingerCountConfigs, this fails, and MakeWhole hands the new one to the group.
        if (group == nullptr || config == nullptr || finger == nullptr || group->zone != this || group->config.Get() != config ||
            finger->zone != this || !config->binding || !config->gestureConfig || !config->joystickConfig || !finger->screenState ||
            !finger->localState)
            return false;
    }
    return touchEmulationBinding && twistAnalogConfig && pinchAnalogConfig && twistAxisBinding && twistDeltaBinding && twistRightBinding &&
           twistLeftBinding && pinchScrollBinding && twistScrollBinding && pinchAxisBinding && pinchDeltaBinding && pinchInBinding &&
           spreadBinding;
}

// Repairs first and connects second: the groups need their configurations and the smoothing time
// after every rebuild, and the trackers must receive the present thresholds object.
void SuperTouchZone::MakeWhole()
{
    RepairStoredData();
    for (int32_t i = 0; i < kMaxFingers; ++i)
        (*fingerGroups)[i]->SetConfig((*fingerCountConfigs)[i]);
    SetTouchSmoothing(touchSmoothing);
}

// The parts must be whole and connected before the states are cleared.
void SuperTouchZone::OnControlInit()
{
    MakeWhole();
    ClearControlState();
}

// Cancels held and handed-over touches, so that no other control keeps a touch coming from a zone
// that is gone.
void SuperTouchZone::OnControlDestroy() { ClearControlState(); }

// Returns the zone to the state without fingers: cancels its touches, forgets all gestures and
// resets the measurements. Configuration is left as it is.
void SuperTouchZone::ClearControlState()
{
    // A script may have replaced parts since the last frame.
    if (!IsWhole())
        MakeWhole();
    // Must come before the resets, because it finds the touches through the slots and cancels the
    // handovers of the groups.
    ReleaseAllTouches();
    for (int32_t i = 0; i < kMaxFingers; ++i)
    {
        (*fingerGroups)[i]->ResetState();
        ZoneFinger& finger = *(*fingers)[i];
        finger.ResetStates();
        // A touchId of 0 or more names an emulated touch at the rig. It has to be ended here,
        // because the slot state was just reset and WriteToRig will not see a release for it.
        if (finger.touchId >= 0 && rig)
            rig->EndEmulatedTouch(finger.touchId, true);
        finger.touchId = -1;
    }
    std::fill(std::begin(activeFingers), std::end(activeFingers), nullptr);
    activeCount = prevActiveCount = 0;
    fingersLocked = waitingForFingers = false;
    waitTimer = 0.0f;
    pinching = pinchJustStarted = twisting = twistJustStarted = false;
    // The floor value instead of 0 makes the pinch scales 0.1 / 0.1 = 1, which means no change.
    initialPinchDistance = pinchStartDistance = pinchDistance = prevPinchDistance = kMinPinchDistance;
    initialTwistAngle = twistStartAngle = twistAngle = prevTwistAngle = 0.0f;
    prevTwistSteps = twistSteps = prevPinchSteps = pinchSteps = 0;
}

// ---------------------------------------------------------------------------------------------------
// Touch protocol

SuperTouchZone::ZoneFinger* SuperTouchZone::FindSlot(const PointerTouch* touch) const
{
    // The null test is more than a guard: free slots hold a null touch, so searching for null
    // would find one of them.
    if (touch == nullptr || !fingers)
        return nullptr;
    for (int32_t i = 0; i < fingers->Length(); ++i)
        if ((*fingers)[i] && (*fingers)[i]->touch.Get() == touch)
            return (*fingers)[i].Get();
    return nullptr;
}

// Finds the slot a new touch would get, without taking it. Refuses a touch that already has a
// slot, and any new one once the fingers are locked in waitForAllFingers mode.
SuperTouchZone::ZoneFinger* SuperTouchZone::SlotAccepting(const PointerTouch* touch) const
{
    if (touch == nullptr || !fingers || (waitForAllFingers && fingersLocked) || FindSlot(touch) != nullptr)
        return nullptr;
    // Slots past maxFingers stay unused, even though all kMaxFingers of them exist.
    const int32_t usable = std::min(GetUsableFingerCount(), fingers->Length());
    for (int32_t i = 0; i < usable; ++i)
        if ((*fingers)[i] && (*fingers)[i]->IsFree())
            return (*fingers)[i].Get();
    return nullptr;
}

// Common to all the ways onto the zone; the methods below only add the condition of their own way.
bool SuperTouchZone::AcceptsTouch(const PointerTouch* touch) const { return !IsHidden() && SlotAccepting(touch) != nullptr; }

bool SuperTouchZone::AcceptsDirectPress(PointerTouch* touch) { return !noDirectTouch && AcceptsTouch(touch); }
// Only this way asks for canBeSwipedOnto; the next method takes a swipe without it.
bool SuperTouchZone::AcceptsSwipeOntoFromList(PointerTouch* touch) { return canBeSwipedOnto && AcceptsTouch(touch); }
bool SuperTouchZone::AcceptsSwipeOnto(PointerTouch* touch) { return AcceptsTouch(touch); }
bool SuperTouchZone::AcceptsRelayedPress(TouchControl*, PointerTouch* touch) { return AcceptsTouch(touch); }

// Only a touch held by a slot may move on. The decision uses the way it came onto the zone, which
// OnTouchStart stored in the slot.
bool SuperTouchZone::LetsFingerPassOn(PointerTouch* touch)
{
    const ZoneFinger* slot = FindSlot(touch);
    return slot != nullptr && LetsTouchSwipeOverFor(touch, slot->touch.Get(), slot->startMode);
}

// Takes a touch into a free slot or gives it to the emulator. Returns true when the zone keeps it,
// in which case the caller must not offer it to another control. The press shows up in the queries
// only after the next frame update.
bool SuperTouchZone::OnTouchStart(PointerTouch* touch, TouchControl* sender, TouchStartMode startMode)
{
    if (!IsInitialized() || IsDestroyed())
        return false;
    // A zone that has no slot for the touch (full, or locked while waiting for its fingers) refuses it,
    // emulator or not, so that it stays free for other controls.
    ZoneFinger* slot = SlotAccepting(touch);
    if (slot == nullptr)
        return false;
    // A direct pointer goes to the emulator, which presses the zone with its emulated fingers instead.
    if (emulator && emulator->TryTakeTouch(touch, sender))
        return true;
    slot->touch = touch;
    slot->startMode = startMode;
    // A finger relayed or swiped onto the zone starts where it is now.
    const Vector2 start = startMode == TouchStartMode::Direct ? touch->startPosition : touch->position;
    // Both states get the same press in their own coordinates. They must always be fed in pairs,
    // since the frame update reads positions from both but tests the press on the screen state
    // only.
    slot->screenState->QueuePress(touch->isMouse, start, touch->position, 0.0f);
    slot->localState->QueuePress(touch->isMouse, ToLocalFrame(start), ToLocalFrame(touch->position), 0.0f);
    touch->Attach(this);
    return true;
}

// Passes on the new position; the gesture reacts in the next frame update. Returns false for a
// touch that the zone does not hold.
bool SuperTouchZone::OnTouchMove(PointerTouch* touch)
{
    // The emulator reads its pointer itself, and such a touch has no slot to move.
    if (emulator && emulator->HoldsTouch(touch))
        return true;
    ZoneFinger* slot = FindSlot(touch);
    if (slot == nullptr)
        return false;
    slot->screenState->SetTargetPosition(touch->position);
    slot->localState->SetTargetPosition(ToLocalFrame(touch->position));
    // Comes after the queueing, so that the last position is recorded before the touch may leave
    // the zone.
    ReleaseIfSwipedOff(touch, slot->startMode);
    return true;
}

// Queues the release and frees the slot at once. The slot's states keep processing that release in
// the next update, even if a new touch has taken the slot by then.
bool SuperTouchZone::OnTouchEnd(PointerTouch* touch, TouchEndMode endMode)
{
    if (emulator && emulator->EndTouch(touch, endMode != TouchEndMode::Released))
        return true;
    ZoneFinger* slot = FindSlot(touch);
    if (slot == nullptr)
        return false;
    // Only a regular lift counts as a release; every other way of ending cancels the press.
    const bool cancelled = endMode != TouchEndMode::Released;
    slot->screenState->QueueReleaseAtTarget(cancelled);
    slot->localState->QueueReleaseAtTarget(cancelled);
    slot->touch = nullptr;
    return true;
}

// Cancels everything the zone holds or has passed on: emulated fingers, slots, groups and
// handovers. Taps are not reported for any of them.
void SuperTouchZone::ReleaseAllTouches()
{
    if (emulator)
        emulator->ReleaseAll(true);
    for (int32_t i = 0; fingers && i < fingers->Length(); ++i)
    {
        ZoneFinger* slot = (*fingers)[i].Get();
        if (slot == nullptr || slot->IsFree())
            continue;
        // This copy keeps the record alive: OnTouchEnd clears slot->touch while Detach is still
        // running on it.
        const scripting::Ref<PointerTouch> held = slot->touch;
        held->Detach(this, TouchEndMode::Cancelled);
        // Detaching ends the touch through OnTouchEnd; a record that did not call back is let go here.
        if (slot->touch)
        {
            slot->touch = nullptr;
            slot->screenState->QueueReleaseAtTarget(true);
            slot->localState->QueueReleaseAtTarget(true);
        }
    }
    for (int32_t i = 0; fingerGroups && i < fingerGroups->Length(); ++i)
        if (ZoneFingerGroup* group = (*fingerGroups)[i].Get())
        {
            // Ending as merged cancels the press, whereas an ordinary end could report a tap.
            group->End(true);
            group->ReleaseHandover();
        }
    // The next update then takes 0 as its previous count, so fingers that arrive afterwards start
    // a new gesture.
    activeCount = 0;
}

// ---------------------------------------------------------------------------------------------------
// Frame update

void SuperTouchZone::OnControlUpdate()
{
    if (!IsWhole())
        MakeWhole();
    // Runs before the slots are read, so that what it does to the emulated fingers counts in this
    // same frame.
    if (emulator)
        emulator->Update();
    // Must be saved before the count is rebuilt, since UpdateFingerCount works from the change
    // between the two.
    prevActiveCount = activeCount;
    activeCount = 0;
    bool fingerReleased = false;
    // Applies the queued input and packs the pressed slots to the front in slot order. If only
    // slot 1 is pressed, activeFingers[0] is slot 1 and activeCount is 1.
    for (int32_t i = 0; i < kMaxFingers; ++i)
    {
        ZoneFinger* finger = (*fingers)[i].Get();
        finger->screenState->Update();
        finger->localState->Update();
        if (finger->screenState->IsPressed())
            activeFingers[activeCount++] = finger;
        else if (finger->screenState->JustReleased())
            fingerReleased = true;
    }
    // Clears the rest, so that no slot of an earlier frame is left behind the pressed ones.
    std::fill(std::begin(activeFingers) + activeCount, std::end(activeFingers), nullptr);

    Vector2 centreScreen;
    Vector2 centreLocal;
    if (activeCount > 0)
    {
        // The centre is the middle of the box around the fingers, not their average: x positions
        // 0, 10 and 100 give 50, not 36.7. A finger between the outer ones thus does not shift it.
        Vector2 minS = activeFingers[0]->screenState->GetPosition();
        Vector2 maxS = minS;
        Vector2 minL = activeFingers[0]->localState->GetPosition();
        Vector2 maxL = minL;
        for (int32_t i = 1; i < activeCount; ++i)
        {
            minS = Vector2::Min(minS, activeFingers[i]->screenState->GetPosition());
            maxS = Vector2::Max(maxS, activeFingers[i]->screenState->GetPosition());
            minL = Vector2::Min(minL, activeFingers[i]->localState->GetPosition());
            maxL = Vector2::Max(maxL, activeFingers[i]->localState->GetPosition());
        }
        centreScreen = minS + (maxS - minS) * 0.5f;
        centreLocal = minL + (maxL - minL) * 0.5f;
        if (rig)
            rig->WakeTouchControls();
    }
    else
    {
        // With every finger up the lock is lifted, and the next touch may start a new gesture.
        waitTimer = 0.0f;
        fingersLocked = false;
        waitingForFingers = false;
    }

    // Starts and ends groups before they are updated, so a new group handles its press in this
    // frame.
    UpdateFingerCount(fingerReleased, centreScreen, centreLocal);

    // Only the group that matches the present count follows the fingers; with no finger down there
    // is none.
    if (ZoneFingerGroup* current = GetFingerGroup(activeCount))
        current->SetCentres(centreScreen, centreLocal);
    for (int32_t i = 0; i < kMaxFingers; ++i)
        (*fingerGroups)[i]->Update();
    // A separate pass after all updates, because JustPressed is settled only then. A press by one
    // group breaks off the tap sequences of the others, so one finger followed by two does not add
    // up to a double tap.
    for (int32_t i = 0; i < kMaxFingers; ++i)
    {
        if (!(*fingerGroups)[i]->screenTracker->JustPressed())
            continue;
        for (int32_t j = 0; j < kMaxFingers; ++j)
            if (j != i)
                (*fingerGroups)[j]->CancelTapsForPress();
    }

    // Needs the two-finger tracker's state of this frame, and WriteToRig in turn needs the pinch
    // and twist computed here.
    UpdatePinchAndTwist();
    WriteToRig();
}

// Decides which group is in charge when the number of fingers changes. With waitForAllFingers new
// groups start pending and a lifted finger ends the gesture; otherwise each change hands over to
// the matching group at once.
void SuperTouchZone::UpdateFingerCount(bool fingerReleased, Vector2 centreScreen, Vector2 centreLocal)
{
    // With a single usable finger there is nothing to wait for, so the direct way below applies.
    if (waitForAllFingers && maxFingers > 1)
    {
        // fingerReleased covers a finger lifted and another set down in the same frame, which
        // leaves the count unchanged.
        if (activeCount != prevActiveCount || fingerReleased)
        {
            if (activeCount < prevActiveCount || fingerReleased)
            {
                // A finger left the gesture: nothing more happens until every finger is up.
                fingersLocked = activeCount > 0;
                // No group serves 0 fingers, so this only ends the active one. As no group is
                // smaller than 0, it ends as a regular release and may still report a tap.
                SetGroupFingerCount(0, false, centreScreen, centreLocal);
            }
            else
            {
                // The time runs from the first finger. Further fingers move the gesture to a
                // larger group but do not restart the timer.
                if (prevActiveCount == 0)
                {
                    waitingForFingers = true;
                    waitTimer = 0.0f;
                }
                // Started as pending, so a larger group can still take over before this one
                // reports a press.
                SetGroupFingerCount(activeCount, true, centreScreen, centreLocal);
            }
        }
        else if (activeCount > 0 && waitingForFingers)
        {
            waitTimer += KitMath::GetFrameTime();
            // From now on SlotAccepting refuses further fingers, until all are up.
            if (waitTimer > multiFingerDelay)
                fingersLocked = true;
        }
        return;
    }

    if (activeCount == prevActiveCount)
        return;
    waitTimer = 0.0f;
    // Without waiting, the first finger presses its group at once, and a second one cancels that
    // press in favour of the two-finger group.
    SetGroupFingerCount(activeCount, false, centreScreen, centreLocal);
    fingersLocked = false;
    // The fingers left behind are what remains of a larger gesture, not a tap of their own.
    if (activeCount < prevActiveCount)
        if (ZoneFingerGroup* group = GetFingerGroup(activeCount))
        {
            group->screenTracker->DisableTap();
            group->localTracker->DisableTap();
        }
}

// Starts the group for exactly count fingers and ends the others. A smaller active group ends as
// merged, so going from one finger to two cancels the one-finger press; a larger one ends
// normally, so going from two to one may still report a two-finger tap.
void SuperTouchZone::SetGroupFingerCount(int32_t count, bool startPending, Vector2 centreScreen, Vector2 centreLocal)
{
    for (int32_t i = 0; i < kMaxFingers; ++i)
    {
        ZoneFingerGroup& group = *(*fingerGroups)[i];
        if (group.fingerCount == count)
        {
            // Cancels a gesture of the same group that is still running, so that Begin starts from
            // an inactive group.
            group.End(true);
            group.Begin(startPending, centreScreen, centreLocal);
            if (count == 2 && activeFingers[0] != nullptr && activeFingers[1] != nullptr)
            {
                // Remembers the distance and angle at the moment both fingers are down.
                // UpdatePinchAndTwist picks them up when the press reaches the tracker, which may
                // be later if the group is pending.
                const Vector2 line = activeFingers[1]->screenState->GetSmoothPosition() - activeFingers[0]->screenState->GetSmoothPosition();
                initialPinchDistance = std::max(kMinPinchDistance, line.get_magnitude());
                initialTwistAngle = ZoneLineAngle(line);
            }
        }
        else if (group.active)
            group.End(group.fingerCount < count);
        // Also reaches smaller groups that are no longer active: their earlier tap must not
        // combine with what follows.
        if (count > 0 && group.fingerCount < count)
            group.CancelTapsForPress();
    }
}

// ---------------------------------------------------------------------------------------------------
// Pinch and twist

void SuperTouchZone::UpdatePinchAndTwist()
{
    // Saved before anything is recomputed; the frame deltas are the differences to these values.
    prevPinchDistance = pinchDistance;
    prevTwistAngle = twistAngle;
    prevPinchSteps = pinchSteps;
    prevTwistSteps = twistSteps;
    pinchJustStarted = twistJustStarted = false;

    // Index 1 is the two-finger group, the only one that pinches and twists.
    ZoneFingerGroup& group = *(*fingerGroups)[1];
    const GestureTracker& tracker = *group.screenTracker;
    if (tracker.JustPressed())
    {
        // The previous angle starts at the new gesture's too: kept from the last gesture, the press
        // frame would report that gesture's whole twist, negated, as its twist frame delta.
        pinchStartDistance = pinchDistance = prevPinchDistance = initialPinchDistance;
        // twistStartAngle is the absolute angle of the line between the fingers, while twistAngle
        // counts from there and so starts at 0.
        twistStartAngle = initialTwistAngle;
        twistAngle = prevTwistAngle = 0.0f;
        pinching = twisting = false;
        pinchSteps = prevPinchSteps = twistSteps = prevTwistSteps = 0;
        return;
    }
    // Between gestures the last distance becomes the start, which brings GetPinchScale back to 1.
    if (!tracker.IsPressed())
    {
        pinchStartDistance = pinchDistance;
        twistStartAngle = twistAngle;
        pinching = twisting = false;
        return;
    }

    // The fingers of a group that already ended keep the last values until the tracker lets go.
    const ZoneFinger* a = group.fingerSlots[0];
    const ZoneFinger* b = group.fingerSlots[1];
    bool pinchDetected = false;
    bool twistDetected = false;
    // Measured only while the group still owns both slots.
    if (group.active && a != nullptr && b != nullptr)
    {
        pinchDistance = std::max(kMinPinchDistance, Vector2::Distance(a->screenState->GetPosition(), b->screenState->GetPosition()));
        // Either direction starts a pinch: with a threshold of 20 and a start of 200, it begins
        // below 180 or above 220.
        pinchDetected = !pinching && std::fabs(pinchStartDistance - pinchDistance) > thresholds->GetPinchStartThresholdPx();

        const Vector2 line = b->screenState->GetSmoothPosition() - a->screenState->GetSmoothPosition();
        if (line.get_sqrMagnitude() > kMinTwistLineSqr)
        {
            // Accumulated, so that a turn past half a circle keeps counting.
            const float absolute = prevTwistAngle + twistStartAngle;
            // Example: start angle 10 and previous twist 170 give absolute 180. A line now at -170
            // lies 10 further on, so the twist becomes 180 + 10 - 10 = 180 instead of jumping back
            // by nearly a full turn.
            twistAngle = absolute + QuarnEngine::Mathf::AngleDifference(absolute, ZoneLineAngle(line)) - twistStartAngle;
        }
        // Fingers close together turn their line by a large angle with little movement, so a twist
        // can start only beyond a minimum distance.
        twistDetected = !twisting && pinchDistance > thresholds->GetTwistMinDistancePx() &&
                        std::fabs(twistAngle) > thresholds->twistStartThresholdDeg;
    }

    // Counted positive when the fingers close, opposite to the pinch axis: from 200 to 140 the
    // value passed is 60.
    pinchSteps = KitMath::StepCount(pinchStartDistance - pinchDistance, thresholds->GetPinchScrollStepPx());
    // Without a positive step size there are no scroll steps.
    twistSteps = thresholds->twistScrollStepDeg > 0.0f ? KitMath::StepCount(twistAngle, thresholds->twistScrollStepDeg) : 0;

    ArbitrateGestures(pinchDetected, twistDetected);
}

// Settles which of the detected gestures may start in this frame. Blocking only removes new
// detections; a pinch or twist that is already running goes on. The remaining ones are started at
// the end, once all the rules have been applied.
void SuperTouchZone::ArbitrateGestures(bool pinchDetected, bool twistDetected)
{
    ZoneFingerGroup& group = *(*fingerGroups)[1];
    // A swipe that starts in this very frame already counts and can block the others.
    const bool swiping = group.localTracker->swiped || group.localTracker->swipeJustStarted;
    bool cancelSwipe = false;
    // A value without a row in the table falls back to row 0.
    const int32_t order = gesturePriority >= 0 && gesturePriority < 6 ? gesturePriority : 0;
    for (const ZoneGesture gesture : kGestureOrders[order])
    {
        switch (gesture)
        {
        case ZoneGesture::Twist:
            // A twist from an earlier frame keeps blocking, not only a new one. One whose
            // detection was cleared earlier in the order no longer has a say.
            if (twisting || twistDetected)
            {
                if (twistBlocksPinch)
                    pinchDetected = false;
                if (twistCancelsSwipe)
                    cancelSwipe = true;
            }
            break;
        case ZoneGesture::Pinch:
            if (pinching || pinchDetected)
            {
                if (pinchBlocksTwist)
                    twistDetected = false;
                if (pinchCancelsSwipe)
                    cancelSwipe = true;
            }
            break;
        case ZoneGesture::Swipe:
            // Looks at the swipe as the trackers report it; cancelSwipe takes effect only after
            // the loop, so even a swipe about to be cancelled can block here.
            if (swiping)
            {
                if (swipeBlocksPinch)
                    pinchDetected = false;
                if (swipeBlocksTwist)
                    twistDetected = false;
            }
            break;
        }
    }

    // Both trackers are blocked together, so that screen and local results agree. A swipe that
    // just started and is not cancelled sets off its linked gestures.
    if (cancelSwipe)
    {
        group.screenTracker->BlockSwipe();
        group.localTracker->BlockSwipe();
    }
    else if (group.localTracker->swipeJustStarted)
        StartSwipe(true);

    if (pinchDetected)
        StartPinch();
    if (twistDetected)
        StartTwist();
}

// Marks the swipe as started in both trackers and starts the gestures linked to it. Pinch and
// twist can call back here, but the chain ends: they set their flag before going on and return at
// once when it is already set.
void SuperTouchZone::StartSwipe(bool runFollowUps)
{
    ZoneFingerGroup& group = *(*fingerGroups)[1];
    // Read before the two calls below, which are meant to change it.
    const bool wasSwiping = group.screenTracker->swiped && group.localTracker->swiped;
    group.screenTracker->StartSwipe();
    group.localTracker->StartSwipe();
    // A swipe that was already running sets off its linked gestures only when ArbitrateGestures
    // asks for it, not when a pinch or twist merely makes sure of the swipe.
    if (wasSwiping && !runFollowUps)
        return;
    if (swipeStartsTwist)
        StartTwist();
    if (swipeStartsPinch)
        StartPinch();
}

// Starts the pinch directly, whatever distance has been reached, which lets a swipe or twist bring
// it along.
void SuperTouchZone::StartPinch()
{
    if (pinching)
        return;
    // Set before the linked gestures start, since those may call StartPinch again.
    pinching = pinchJustStarted = true;
    if (pinchStartsSwipe)
        StartSwipe(false);
    if (pinchStartsTwist)
        StartTwist();
}

// The counterpart of StartPinch, with the same protection against calling itself in a circle.
void SuperTouchZone::StartTwist()
{
    if (twisting)
        return;
    twisting = twistJustStarted = true;
    if (twistStartsSwipe)
        StartSwipe(false);
    if (twistStartsPinch)
        StartPinch();
}

// ---------------------------------------------------------------------------------------------------
// Outputs

void SuperTouchZone::WriteToRig()
{
    // Without a rig the gestures are still tracked and can be queried; only the output is missing.
    InputRig* target = rig.Get();
    if (target == nullptr)
        return;
    if (touchEmulationBinding->enabled)
    {
        // Every slot is reported, not only the pressed ones: a finger lifted this frame ends its touch.
        for (int32_t i = 0; i < kMaxFingers; ++i)
        {
            // touchId links the slot to its touch at the rig. ClearControlState ends that touch by
            // the same number when the zone is cleared in mid-press.
            ZoneFinger& finger = *(*fingers)[i];
            if (finger.screenState->IsPressed() || finger.screenState->JustReleased())
                target->UpdateEmulatedTouch(finger.screenState.Get(), finger.touchId);
        }
    }
    // Idle groups are bound too, because their trackers still report releases and taps after the
    // group has ended.
    for (int32_t i = 0; i < kMaxFingers; ++i)
    {
        ZoneFingerGroup& group = *(*fingerGroups)[i];
        if (group.config && group.config->binding)
            group.config->binding->Bind(group.screenTracker.Get(), group.localTracker.Get(), group.joystickState.Get(), target);
    }
    // The scroll bindings are called in every frame and receive the change in steps, so steady
    // fingers scroll no further.
    pinchScrollBinding->Bind(GetPinchStepDelta(), target);
    twistScrollBinding->Bind(GetTwistStepDelta(), target);
    if (pinching)
    {
        // Positive while spreading: from 200 to 260 the change is 60, and a range of 120 makes
        // that 0.5 before the analog shaping.
        const float change = pinchDistance - pinchStartDistance;
        pinchAxisBinding->SetAnalog(Internal::AxisSource::Analog, target,
                                    pinchAnalogConfig->GetAnalogValue(ZoneRatio(change, thresholds->GetPinchAnalogRangePx())));
        // Only the movement of this frame, which bypasses the analog shaping.
        pinchDeltaBinding->SetAnalog(Internal::AxisSource::NormalizedDelta, target,
                                     ZoneRatio(pinchDistance - prevPinchDistance, thresholds->GetPinchDeltaRangePx()));
        // The digital outputs depend on the change since the gesture began, so they stay pressed
        // while the fingers are held apart. A change exactly on the threshold presses neither.
        const float digital = thresholds->GetPinchDigitalThresholdPx();
        if (change > digital)
            spreadBinding->Press(true, target, false);
        // The mirror of the spread test.
        if (change < -digital)
            pinchInBinding->Press(true, target, false);
    }
    if (twisting)
    {
        // Twist to the right is positive: 45 degrees with a range of 90 gives 0.5 before the
        // shaping.
        twistAxisBinding->SetAnalog(Internal::AxisSource::Analog, target,
                                    twistAnalogConfig->GetAnalogValue(ZoneRatio(twistAngle, thresholds->twistAnalogRangeDeg)));
        twistDeltaBinding->SetAnalog(Internal::AxisSource::NormalizedDelta, target,
                                     ZoneRatio(twistAngle - prevTwistAngle, thresholds->twistDeltaRangeDeg));
        // Measured against the whole twist since the gesture began, not against the movement of
        // one frame.
        const float digital = thresholds->twistDigitalThresholdDeg;
        if (twistAngle > digital)
            twistRightBinding->Press(true, target, false);
        // The mirror of the twist-right test.
        if (twistAngle < -digital)
            twistLeftBinding->Press(true, target, false);
    }
}

// ---------------------------------------------------------------------------------------------------
// Bindings

namespace
{
// The zone's own bindings in the order they are asked and listed.
enum class ZoneEntryKind
{
    Digital,
    Axis,
    // Listed by its parts, under the label.
    Scroll,
};
// One row of the table shared by the listing and the two lookups. The pointer is borrowed from the
// zone's handle, so a row is valid only while the zone keeps that binding.
struct ZoneBindingEntry
{
    Internal::InputBindingBase* binding;
    const char* label;
    // Axis promises that binding really is an AnalogValueBinding; OnCollectBindingSummaries casts
    // on that promise without checking.
    ZoneEntryKind kind;
    // Read only for Axis rows; the other kinds just carry a matching value.
    Internal::AxisSource source;
};
} // namespace

// Declares a local array named own. The users dereference its pointers without a test, so the zone
// must have been made whole beforehand. A new pinch or twist binding has to be added here to be
// both listed and found.
#define ZONE_OWN_BINDINGS(zone)                                                                                                         \
    const ZoneBindingEntry own[] = {                                                                                                   \
        {(zone).twistAxisBinding.Get(), Texts::kBindingLabelTwistAxis, ZoneEntryKind::Axis, Internal::AxisSource::Analog},                           \
        {(zone).twistDeltaBinding.Get(), Texts::kBindingLabelTwistDelta, ZoneEntryKind::Axis, Internal::AxisSource::NormalizedDelta},                 \
        {(zone).twistLeftBinding.Get(), Texts::kBindingLabelTwistLeft, ZoneEntryKind::Digital, Internal::AxisSource::Digital},                          \
        {(zone).twistRightBinding.Get(), Texts::kBindingLabelTwistRight, ZoneEntryKind::Digital, Internal::AxisSource::Digital},                        \
        {(zone).pinchAxisBinding.Get(), Texts::kBindingLabelPinchAxis, ZoneEntryKind::Axis, Internal::AxisSource::Analog},                           \
        {(zone).pinchDeltaBinding.Get(), Texts::kBindingLabelPinchDelta, ZoneEntryKind::Axis, Internal::AxisSource::NormalizedDelta},                 \
        {(zone).pinchInBinding.Get(), Texts::kBindingLabelPinchIn, ZoneEntryKind::Digital, Internal::AxisSource::Digital},                              \
        {(zone).spreadBinding.Get(), Texts::kBindingLabelSpread, ZoneEntryKind::Digital, Internal::AxisSource::Digital},                                \
        {(zone).pinchScrollBinding.Get(), Texts::kBindingLabelPinchScroll, ZoneEntryKind::Scroll, Internal::AxisSource::ScrollSteps},                      \
        {(zone).twistScrollBinding.Get(), Texts::kBindingLabelTwistScroll, ZoneEntryKind::Scroll, Internal::AxisSource::ScrollSteps},                      \
    }

void SuperTouchZone::OnCollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                               const scripting::Ref<QuarnEngine::Object>& undoObject)
{
    if (!IsWhole())
        MakeWhole();
    // Either every finger count is listed or only those up to the number of fingers now on the
    // zone: with two fingers down, the entries for one and two.
    const int32_t counts = list.listAllSubBindings ? kMaxFingers : std::min(activeCount, kMaxFingers);
    for (int32_t n = 1; n <= counts; ++n)
    {
        const scripting::Ref<ZoneFingerCountConfig>& config = (*fingerCountConfigs)[n - 1];
        if (config && config->binding)
            list.AddBinding(config->binding.Get(), std::to_string(n) + (n == 1 ? Texts::kBindingLabelOneFinger : Texts::kBindingLabelFingers),
                            parentPath, undoObject);
    }
    list.AddBinding(touchEmulationBinding.Get(), Texts::kBindingLabelTouchEmulation, parentPath, undoObject);
    // With fewer than two fingers there is no pinch or twist to list, unless the full list is
    // asked for.
    if (maxFingers < 2 && !list.listAllSubBindings)
        return;
    ZONE_OWN_BINDINGS(*this);
    for (const ZoneBindingEntry& entry : own)
    {
        switch (entry.kind)
        {
        case ZoneEntryKind::Axis:
            // AddAxisBinding needs the concrete type, which the table guarantees for this kind.
            list.AddAxisBinding(static_cast<Internal::AnalogValueBinding*>(entry.binding), entry.source, entry.label, parentPath, undoObject);
            break;
        case ZoneEntryKind::Scroll:
            // A scroll binding adds its own parts, so the label becomes a part of their path
            // instead of an entry.
            entry.binding->CollectBindingSummaries(list, undoObject, parentPath + entry.label + Texts::kBindingPathSeparator);
            break;
        case ZoneEntryKind::Digital: list.AddBinding(entry.binding, entry.label, parentPath, undoObject); break;
        }
    }
}

// Asks the configurations within maxFingers, then the zone's own bindings, and last the emulation
// keys. Bindings for finger counts that cannot occur do not claim a key.
bool SuperTouchZone::OnIsBoundToKey(int32_t keyCode, InputRig* rigObject)
{
    if (!IsWhole())
        MakeWhole();
    for (int32_t i = 0; i < GetUsableFingerCount(); ++i)
        if ((*fingerCountConfigs)[i]->binding->UsesKey(keyCode, rigObject))
            return true;
    ZONE_OWN_BINDINGS(*this);
    for (const ZoneBindingEntry& entry : own)
        if (entry.binding->UsesKey(keyCode, rigObject))
            return true;
    return IsEmulationKey(keyCode);
}

// The same search as for keys, except that the emulation has no part in it: its mouse axes are not
// reported.
bool SuperTouchZone::OnIsBoundToAxis(const std::string& axisName, InputRig* rigObject)
{
    if (!IsWhole())
        MakeWhole();
    for (int32_t i = 0; i < GetUsableFingerCount(); ++i)
        if ((*fingerCountConfigs)[i]->binding->UsesAxis(axisName, rigObject))
            return true;
    ZONE_OWN_BINDINGS(*this);
    for (const ZoneBindingEntry& entry : own)
        if (entry.binding->UsesAxis(axisName, rigObject))
            return true;
    return false;
}

#undef ZONE_OWN_BINDINGS

// True when the zone's own emulation binding or that of a usable finger count produces touches.
bool SuperTouchZone::OnIsEmulatingTouches()
{
    if (!IsWhole())
        MakeWhole();
    if (touchEmulationBinding->EmulatesTouches())
        return true;
    for (int32_t i = 0; i < GetUsableFingerCount(); ++i)
        if ((*fingerCountConfigs)[i]->binding->EmulatesTouches())
            return true;
    return false;
}

// Only the finger-count bindings can drive the pointer position; the zone's own bindings are not
// asked.
bool SuperTouchZone::OnIsEmulatingMousePosition()
{
    if (!IsWhole())
        MakeWhole();
    for (int32_t i = 0; i < GetUsableFingerCount(); ++i)
        if ((*fingerCountConfigs)[i]->binding->EmulatesPointerPosition())
            return true;
    return false;
}
} // namespace Ruskel2

// Makes the slot known to the script runtime under its field names. The link back to the zone is
// not registered; a slot without the right one is replaced in RepairStoredData.
SCRIPT_REGISTER_CLASS(Ruskel2::SuperTouchZone::ZoneFinger, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "ZoneFinger")
{
    using F = Ruskel2::SuperTouchZone::ZoneFinger;
    c.NestedIn<Ruskel2::SuperTouchZone>();
    c.Field("touch", &F::touch, scripting::kFieldPrivate);
    c.Field("startMode", &F::startMode, scripting::kFieldPrivate);
    c.Field("touchId", &F::touchId, scripting::kFieldPrivate);
    c.Field("screenState", &F::screenState, scripting::kFieldPrivate);
    c.Field("localState", &F::localState, scripting::kFieldPrivate);
}

// Registered without the private flag throughout, since these are the settings made per finger
// count.
SCRIPT_REGISTER_CLASS(Ruskel2::SuperTouchZone::ZoneFingerCountConfig, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "ZoneFingerCountConfig")
{
    using C = Ruskel2::SuperTouchZone::ZoneFingerCountConfig;
    c.NestedIn<Ruskel2::SuperTouchZone>();
    c.Field("binding", &C::binding);
    c.Field("enabled", &C::enabled);
    c.Field("pressTarget", &C::pressTarget);
    c.Field("holdPressTarget", &C::holdPressTarget);
    c.Field("longPressTarget", &C::longPressTarget);
    c.Field("holdPressSwipeTarget", &C::holdPressSwipeTarget);
    c.Field("holdPressUpTarget", &C::holdPressUpTarget);
    c.Field("holdPressRightTarget", &C::holdPressRightTarget);
    c.Field("holdPressDownTarget", &C::holdPressDownTarget);
    c.Field("holdPressLeftTarget", &C::holdPressLeftTarget);
    c.Field("longPressSwipeTarget", &C::longPressSwipeTarget);
    c.Field("longPressUpTarget", &C::longPressUpTarget);
    c.Field("longPressRightTarget", &C::longPressRightTarget);
    c.Field("longPressDownTarget", &C::longPressDownTarget);
    c.Field("longPressLeftTarget", &C::longPressLeftTarget);
    c.Field("gestureConfig", &C::gestureConfig);
    c.Field("joystickConfig", &C::joystickConfig);
}

// The owner, the finger count and the finger slots are not registered. RepairStoredData checks the
// first two and rebuilds a group that does not fit its place.
SCRIPT_REGISTER_CLASS(Ruskel2::SuperTouchZone::ZoneFingerGroup, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "ZoneFingerGroup")
{
    using G = Ruskel2::SuperTouchZone::ZoneFingerGroup;
    c.NestedIn<Ruskel2::SuperTouchZone>();
    c.Field("screenTracker", &G::screenTracker, scripting::kFieldPrivate);
    c.Field("localTracker", &G::localTracker, scripting::kFieldPrivate);
    c.Field("pendingTime", &G::pendingTime, scripting::kFieldPrivate);
    c.Field("active", &G::active, scripting::kFieldPrivate);
    c.Field("pending", &G::pending, scripting::kFieldPrivate);
    c.Field("startCentreScreen", &G::startCentreScreen, scripting::kFieldPrivate);
    c.Field("startCentreLocal", &G::startCentreLocal, scripting::kFieldPrivate);
    c.Field("centreScreen", &G::centreScreen, scripting::kFieldPrivate);
    c.Field("centreLocal", &G::centreLocal, scripting::kFieldPrivate);
    c.Field("allMouse", &G::allMouse, scripting::kFieldPrivate);
    c.Field("joystickState", &G::joystickState, scripting::kFieldPrivate);
    c.Field("config", &G::config, scripting::kFieldPrivate);
    c.Field("handoverTouch", &G::handoverTouch, scripting::kFieldPrivate);
}

// Settings are registered plainly and most run-time values as private. The emulator and
// activeFingers do not appear: the constructor creates the one, and each frame update refills the
// other.
SCRIPT_REGISTER_CLASS(Ruskel2::SuperTouchZone, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SuperTouchZone")
{
    using Z = Ruskel2::SuperTouchZone;
    c.Base<Ruskel2::TouchControl>();
    c.Field("thresholds", &Z::thresholds);
    c.Field("maxFingers", &Z::maxFingers).Attr<QuarnEngine::FieldHintAttribute>("How many fingers can be used on this zone at the same time?");
    // Writing this field alone does not reach the trackers. SetTouchSmoothing, registered below,
    // passes the value on, and MakeWhole does so after a repair.
    c.Field("touchSmoothing", &Z::touchSmoothing);
    c.Field("waitForAllFingers", &Z::waitForAllFingers);
    c.Field("multiFingerDelay", &Z::multiFingerDelay);
    c.Field("swipeBlocksPinch", &Z::swipeBlocksPinch);
    c.Field("twistBlocksPinch", &Z::twistBlocksPinch);
    c.Field("swipeBlocksTwist", &Z::swipeBlocksTwist);
    c.Field("pinchBlocksTwist", &Z::pinchBlocksTwist);
    c.Field("pinchCancelsSwipe", &Z::pinchCancelsSwipe);
    c.Field("twistCancelsSwipe", &Z::twistCancelsSwipe);
    c.Field("twistStartsPinch", &Z::twistStartsPinch);
    c.Field("swipeStartsPinch", &Z::swipeStartsPinch);
    c.Field("pinchStartsSwipe", &Z::pinchStartsSwipe);
    c.Field("twistStartsSwipe", &Z::twistStartsSwipe);
    c.Field("swipeStartsTwist", &Z::swipeStartsTwist);
    c.Field("pinchStartsTwist", &Z::pinchStartsTwist);
    // An index into the table of gesture orders, 0 to 5; other values act as 0.
    c.Field("gesturePriority", &Z::gesturePriority);
    // These three arrays are open to scripts, which is why IsWhole checks their length and entries
    // again in every frame.
    c.Field("fingerGroups", &Z::fingerGroups);
    c.Field("fingerCountConfigs", &Z::fingerCountConfigs);
    c.Field("fingers", &Z::fingers);
    c.Field("activeCount", &Z::activeCount, scripting::kFieldPrivate);
    c.Field("prevActiveCount", &Z::prevActiveCount, scripting::kFieldPrivate);
    c.Field("fingersLocked", &Z::fingersLocked, scripting::kFieldPrivate);
    c.Field("waitingForFingers", &Z::waitingForFingers, scripting::kFieldPrivate);
    c.Field("waitTimer", &Z::waitTimer, scripting::kFieldPrivate);
    c.Field("pinching", &Z::pinching, scripting::kFieldPrivate);
    c.Field("pinchJustStarted", &Z::pinchJustStarted, scripting::kFieldPrivate);
    c.Field("twisting", &Z::twisting, scripting::kFieldPrivate);
    c.Field("twistJustStarted", &Z::twistJustStarted, scripting::kFieldPrivate);
    // Working values of the two-finger gesture; ClearControlState and each new two-finger press
    // set them anew.
    c.Field("initialPinchDistance", &Z::initialPinchDistance, scripting::kFieldPrivate);
    c.Field("pinchStartDistance", &Z::pinchStartDistance, scripting::kFieldPrivate);
    c.Field("pinchDistance", &Z::pinchDistance, scripting::kFieldPrivate);
    c.Field("prevPinchDistance", &Z::prevPinchDistance, scripting::kFieldPrivate);
    c.Field("initialTwistAngle", &Z::initialTwistAngle, scripting::kFieldPrivate);
    c.Field("twistStartAngle", &Z::twistStartAngle, scripting::kFieldPrivate);
    c.Field("twistAngle", &Z::twistAngle, scripting::kFieldPrivate);
    c.Field("prevTwistAngle", &Z::prevTwistAngle, scripting::kFieldPrivate);
    c.Field("prevTwistSteps", &Z::prevTwistSteps, scripting::kFieldPrivate);
    c.Field("twistSteps", &Z::twistSteps, scripting::kFieldPrivate);
    c.Field("prevPinchSteps", &Z::prevPinchSteps, scripting::kFieldPrivate);
    c.Field("pinchSteps", &Z::pinchSteps, scripting::kFieldPrivate);
    c.Field("touchEmulationBinding", &Z::touchEmulationBinding);
    c.Field("twistAnalogConfig", &Z::twistAnalogConfig);
    c.Field("pinchAnalogConfig", &Z::pinchAnalogConfig);
    c.Field("twistAxisBinding", &Z::twistAxisBinding);
    c.Field("twistDeltaBinding", &Z::twistDeltaBinding);
    c.Field("twistRightBinding", &Z::twistRightBinding);
    c.Field("twistLeftBinding", &Z::twistLeftBinding);
    c.Field("pinchScrollBinding", &Z::pinchScrollBinding);
    c.Field("twistScrollBinding", &Z::twistScrollBinding);
    c.Field("pinchAxisBinding", &Z::pinchAxisBinding);
    c.Field("pinchDeltaBinding", &Z::pinchDeltaBinding);
    c.Field("pinchInBinding", &Z::pinchInBinding);
    c.Field("spreadBinding", &Z::spreadBinding);
    c.Field("reportEmulationKeys", &Z::reportEmulationKeys);
    c.Field("oneFingerKey", &Z::oneFingerKey);
    c.Field("twoFingerKey", &Z::twoFingerKey);
    c.Field("threeFingerKey", &Z::threeFingerKey);
    c.Field("moveUpKey", &Z::moveUpKey);
    c.Field("moveRightKey", &Z::moveRightKey);
    c.Field("moveDownKey", &Z::moveDownKey);
    c.Field("moveLeftKey", &Z::moveLeftKey);
    c.Field("twistRightKey", &Z::twistRightKey);
    c.Field("twistLeftKey", &Z::twistLeftKey);
    c.Field("pinchInKey", &Z::pinchInKey);
    c.Field("spreadKey", &Z::spreadKey);
    c.Field("mouseMoveKey", &Z::mouseMoveKey);
    c.Field("mouseTwistKey", &Z::mouseTwistKey);
    c.Field("mouseSpreadKey", &Z::mouseSpreadKey);
    c.Field("mouseThreeFingerKey", &Z::mouseThreeFingerKey);
    c.Field("mouseSpreadAxis", &Z::mouseSpreadAxis);
    c.Field("mouseTwistAxis", &Z::mouseTwistAxis);
    c.Field("keyboardMoveSpeed", &Z::keyboardMoveSpeed);
    c.Field("keyboardSpreadSpeed", &Z::keyboardSpreadSpeed);
    c.Field("keyboardTwistSpeed", &Z::keyboardTwistSpeed);
    c.Field("mouseTwistScale", &Z::mouseTwistScale);
    // The queries are callable by name from scripts. They give the state of the last frame update,
    // so touches that arrive afterwards are not yet included.
    c.Method<&Z::IsPressed>("IsPressed");
    c.Method<&Z::JustPressed>("JustPressed");
    c.Method<&Z::JustReleased>("JustReleased");
    c.Method<&Z::IsHoldPressed>("IsHoldPressed");
    c.Method<&Z::JustHoldPressed>("JustHoldPressed");
    c.Method<&Z::JustHoldReleased>("JustHoldReleased");
    c.Method<&Z::IsLongPressed>("IsLongPressed");
    c.Method<&Z::JustLongPressed>("JustLongPressed");
    c.Method<&Z::JustLongReleased>("JustLongReleased");
    c.Method<&Z::JustTapped>("JustTapped");
    c.Method<&Z::JustLongTapped>("JustLongTapped");
    c.Method<&Z::GetPressTime>("GetPressTime");
    c.Method<&Z::GetPosition>("GetPosition");
    c.Method<&Z::GetStartPosition>("GetStartPosition");
    c.Method<&Z::GetTapPosition>("GetTapPosition");
    c.Method<&Z::IsSwiping>("IsSwiping");
    c.Method<&Z::JustStartedSwiping>("JustStartedSwiping");
    c.Method<&Z::GetDrag>("GetDrag");
    c.Method<&Z::GetDragDelta>("GetDragDelta");
    c.Method<&Z::GetSmoothDrag>("GetSmoothDrag");
    c.Method<&Z::GetSmoothDragDelta>("GetSmoothDragDelta");
    c.Method<&Z::GetSwipeVector>("GetSwipeVector");
    c.Method<&Z::GetSwipeVectorDelta>("GetSwipeVectorDelta");
    c.Method<&Z::GetScrollSteps>("GetScrollSteps");
    c.Method<&Z::GetScrollDelta>("GetScrollDelta");
    c.Method<&Z::GetSwipeDirection>("GetSwipeDirection");
    c.Method<&Z::IsPinching>("IsPinching");
    c.Method<&Z::JustStartedPinching>("JustStartedPinching");
    c.Method<&Z::GetPinchScale>("GetPinchScale");
    c.Method<&Z::GetPinchScaleDelta>("GetPinchScaleDelta");
    c.Method<&Z::GetPinchDistanceDelta>("GetPinchDistanceDelta");
    c.Method<&Z::GetPinchFrameDelta>("GetPinchFrameDelta");
    c.Method<&Z::IsTwisting>("IsTwisting");
    c.Method<&Z::JustStartedTwisting>("JustStartedTwisting");
    c.Method<&Z::GetTwistAngle>("GetTwistAngle");
    c.Method<&Z::GetTwistFrameDelta>("GetTwistFrameDelta");
    c.Method<&Z::GetTwistStepDelta>("GetTwistStepDelta");
    c.Method<&Z::GetPinchStepDelta>("GetPinchStepDelta");
    c.Method<&Z::GetThresholds>("GetThresholds");
    c.Method<&Z::SetTouchSmoothing>("SetTouchSmoothing");
}
