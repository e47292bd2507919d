/*
 * Recognises taps, multi-taps, long taps and charges on fingers and on the first two mouse
 * buttons, and reports them through the raise calls of GestureEvents. Update puts new fingers into
 * groups and starts one coroutine per pressed finger or button; that coroutine owns a Press, feeds
 * it the position each frame and judges the tap on release. The active lists tell Update which
 * inputs already have a routine, and the tracker tables carry tap counts from one press to the
 * next. Start must have filled those tables before a tap is counted. Two endless coroutines expire
 * old tap runs and drop finished groups.
 */
#include "Scripts/Kits/Fingrel/TapChargeDetector.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/Fingrel/FingrelLibrary.h"
#include "Scripts/Kits/Fingrel/GestureEvents.h"
#include "Scripts/Kits/Fingrel/GestureMath.h"

namespace Fingrel
{
using namespace Internal;
using QuarnEngine::Input;
using QuarnEngine::Vector2;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Button trackers must not be fewer than the tap buttons: CheckMouseMultiTap silently drops the
// tap of a button that has no tracker. The finger and multi-finger tables are only starting sizes,
// since both grow on demand.
constexpr int32_t kButtonTrackers = 2;
constexpr int32_t kFingerTrackers = 5;
constexpr int32_t kMultiFingerTrackers = 5;
constexpr int32_t kTapButtons = 2;

// Ends the multi-tap run of each tracker whose last tap is more than the interval old; a multi-finger
// tracker also goes back to one finger. A function, not a lambda in the timeout routine: the routine's
// locals are members of its frame, and a lambda's type has no linkage.
void ExpireStaleTapTrackers(const std::vector<Ref<TapTracker>>& trackers, float now, float interval, bool multiFinger)
{
    for (const Ref<TapTracker>& tracker : trackers)
        if (tracker->count > 0 && tracker->lastTapTime + interval < now)
        {
            // The zero count together with the zero position is what marks a multi-finger slot as
            // free in CheckMultiFingerMultiTap. Putting the finger count back to one also keeps a
            // freed slot from matching a group of two or more in that method's first search.
            tracker->count = 0;
            tracker->lastPos = Vector2(0.0f, 0.0f);
            if (multiFinger)
                tracker->fingerCount = 1;
        }
}
} // namespace

// One press of a finger or a mouse button, from press to release.
struct TapChargeDetector::Press
{
    int32_t index = 0;
    bool isMouse = false;
    float startTime = 0.0f;
    Vector2 startPosition;
    // Position in the previous frame. When the input is found released, this is the last position
    // known, so the movement test and the final charge report use it.
    Vector2 last;
    // Where the running charge began. StepCharge moves it whenever a charge begins, so it can
    // differ from the start position, which stays fixed for the tap and long-tap tests.
    Vector2 chargePoint;
    bool longTapDone = false;
    ChargeRun charge;

    Ref<ChargedInfo> Record(Vector2 position, float level) const { return MakeRef<ChargedInfo>(index, isMouse, position, level); }
};

float TapChargeDetector::chargeMoveTolerance = 10.0f;
Ref<TapChargeDetector> TapChargeDetector::instance;

TapChargeDetector::~TapChargeDetector() = default;

void TapChargeDetector::SetChargeMode(ChargeMode mode) { instance->chargeMode = mode; }

ChargeMode TapChargeDetector::GetChargeMode() { return instance ? instance->chargeMode : ChargeMode::Once; }

void TapChargeDetector::Awake() { instance = this; }

void TapChargeDetector::Start()
{
    // Without the filter flag the hub keeps its own multi-tap settings, while this detector still
    // counts with its own fields.
    if (multiTapFilter)
    {
        GestureEvents::SetMultiTapFilter(true);
        GestureEvents::SetMaxMultiTapCount(maxMultiTapCount);
        GestureEvents::SetMultiTapInterval(multiTapInterval);
    }
    auto fill = [](std::vector<Ref<TapTracker>>& trackers, int32_t count) {
        trackers.clear();
        for (int32_t slot = 0; slot < count; ++slot)
            trackers.push_back(MakeRef<TapTracker>(slot));
    };
    fill(buttonTrackers, kButtonTrackers);
    fill(fingerTrackers, kFingerTrackers);
    fill(multiFingerTrackers, kMultiFingerTrackers);
    // The timeout routine walks the tracker tables, so it is started after they are filled.
    StartCoroutine_Auto(TrackerTimeoutRoutine());
    StartCoroutine_Auto(GroupCleanupRoutine());
}

void TapChargeDetector::Update()
{
    const int32_t touchCount = Input::get_touchCount();
    if (touchCount >= 1)
    {
        const Ref<scripting::Array<QuarnEngine::Touch>> touches = Input::GetAllTouches();
        // Grouping comes before the tap routines are started, because a finger that its routine
        // has put on the active list no longer looks new and would be skipped here.
        if (static_cast<int32_t>(activeFingers.size()) < touchCount)
            for (const QuarnEngine::Touch& touch : *touches)
                if (!Contains(activeFingers, touch.get_fingerId()))
                    CheckFingerGroup(touch);
        for (const QuarnEngine::Touch& touch : *touches)
            if (!Contains(activeFingers, touch.get_fingerId()))
                StartCoroutine_Auto(FingerTapRoutine(touch.get_fingerId()));
        return;
    }
    // Mouse buttons are looked at only in a frame without touches. A press starts a routine; a
    // release just takes the button off the list, and the routine notices that by itself and
    // finishes the press.
    for (int32_t button = 0; button < kTapButtons; ++button)
    {
        if (Input::GetMouseButtonDown(button) && !Contains(activeButtons, button))
            StartCoroutine_Auto(MouseTapRoutine(button));
        else if (Input::GetMouseButtonUp(button) && Contains(activeButtons, button))
            RemoveFirst(activeButtons, button);
    }
}

float TapChargeDetector::Scale() const { return GestureEvents::GetDpiScale(); }

// Level of a charge from 0 to 1, worked out from the time since its start and not summed up per
// frame. With a maximum of 2 seconds, 0.5 seconds of rising gives 0 + 0.25 = 0.25; on the way back
// (offset 1, direction -1) the same time gives 1 - 0.25 = 0.75.
float TapChargeDetector::ChargeLevel(const ChargeRun& run) const
{
    const float progress = static_cast<float>(run.chargeDir) * (Now() - run.chargeStartTime) / maxChargeTime;
    return QuarnEngine::Mathf::Clamp(static_cast<float>(run.chargeOffset) + progress, 0.0f, 1.0f);
}

// Advances a charge by one frame: idle waits for the minimum time, charging reports progress until
// the level is full or the input strays, and full does nothing more. A null charge point switches
// the stray test off. The record callback builds the report, so presses and groups can share this
// code.
void TapChargeDetector::StepCharge(ChargeRun& run, Vector2 current, Vector2 last, Vector2* chargePoint, const ChargeRecordMaker& record)
{
    switch (run.chargeState)
    {
    case ChargeRun::kIdle:
        // The time runs from the press and not from the moment the charge begins, so the first
        // level reported is already above zero: just past 0.15 of 2 seconds it is about 0.075.
        if (Now() - run.chargeStartTime > minChargeTime)
        {
            run.chargeState = ChargeRun::kCharging;
            GestureEvents::RaiseChargeBegan(record(current, ChargeLevel(run)));
            if (chargePoint != nullptr)
                *chargePoint = current;
        }
        return;
    case ChargeRun::kCharging:
        break;
    default:
        return;
    }
    if (chargePoint != nullptr && Vector2::Distance(*chargePoint, current) > chargeMoveTolerance)
    {
        // The start time stays: the next frame begins a new charge at once, at the new point, with the
        // level running on.
        run.chargeState = ChargeRun::kIdle;
        // Reported at the previous position, the last one known before the input went out of
        // tolerance.
        GestureEvents::RaiseChargeEnded(record(last, ChargeLevel(run)));
        return;
    }
    const float level = ChargeLevel(run);
    const Ref<ChargedInfo> report = record(current, level);
    if (chargeMode == ChargeMode::BackAndForth)
    {
        // The exact comparison works because ChargeLevel clamps, so a level past either end comes
        // out as exactly 1 or 0. The turn restarts the clock and sets the offset to the end just
        // reached; otherwise the level would jump.
        if (level == 1.0f || level == 0.0f)
        {
            run.chargeDir = -run.chargeDir;
            run.chargeOffset = run.chargeDir == -1 ? 1 : 0;
            run.chargeStartTime = Now();
        }
        GestureEvents::RaiseChargeProgressed(report);
        return;
    }
    if (level < 1.0f)
    {
        GestureEvents::RaiseChargeProgressed(report);
        return;
    }
    report->charge = 1.0f;
    switch (chargeMode)
    {
    case ChargeMode::Repeat:
        // Going back to idle with a fresh start time means that the minimum charge time must pass
        // again before the next charge begins, all within the same press.
        run.chargeState = ChargeRun::kIdle;
        GestureEvents::RaiseChargeEnded(report);
        run.chargeStartTime = Now();
        break;
    case ChargeMode::Hold:
        // Hold reports the full level once and then stays silent. Its end is raised by EndCharge
        // when the input is released.
        run.chargeState = ChargeRun::kFull;
        GestureEvents::RaiseChargeProgressed(report);
        break;
    case ChargeMode::Once:
        run.chargeState = ChargeRun::kFull;
        GestureEvents::RaiseChargeEnded(report);
        run.chargeStartTime = kNotYet;
        break;
    default:
        break;
    }
}

// Closes a charge that is still open at release. An idle charge has nothing to close, and in Once
// mode a full charge has already raised its end in StepCharge, so raising it here would report it
// twice.
void TapChargeDetector::EndCharge(const ChargeRun& run, Vector2 last, const ChargeRecordMaker& record)
{
    if (run.chargeState == ChargeRun::kCharging || (run.chargeState == ChargeRun::kFull && chargeMode != ChargeMode::Once))
        GestureEvents::RaiseChargeEnded(record(last, ChargeLevel(run)));
}

// One frame of a held press. The stored last position must be updated at the very end, since both
// the charge step and the long-tap test read it as the position of the frame before.
void TapChargeDetector::PressFrame(Press& press, Vector2 current)
{
    StepCharge(press.charge, current, press.last, &press.chargePoint,
               [&press](Vector2 position, float level) { return press.Record(position, level); });
    // Only the distance at this moment counts, so a press that wandered off and came back can
    // still become a long tap. The flag limits it to one per press. At a density scale of 2, a
    // movement limit of 5 allows just under 10 pixels.
    if (!press.longTapDone && Now() - press.startTime > longTapTime &&
        Vector2::Distance(press.startPosition, press.last) < static_cast<float>(maxTapMovement) * Scale())
    {
        GestureEvents::RaiseLongTap(MakeRef<Tap>(1, press.index, press.isMouse, current, current));
        press.longTapDone = true;
    }
    press.last = current;
}

void TapChargeDetector::PressRelease(Press& press, bool mayTap)
{
    if (mayTap && Now() - press.startTime <= shortTapTime &&
        Vector2::Distance(press.startPosition, press.last) < static_cast<float>(maxTapMovement) * Scale())
    {
        if (press.isMouse)
            CheckMouseMultiTap(press.index, press.startPosition, press.last);
        else
            CheckFingerMultiTap(press.index, press.startPosition, press.last);
    }
    EndCharge(press.charge, press.last, [&press](Vector2 position, float level) { return press.Record(position, level); });
}

// Follows one finger until it is lifted. The finger stays on the active list for that whole time,
// which keeps Update from starting a second routine for it.
Ref<scripting::IEnumerator> TapChargeDetector::FingerTapRoutine(int32_t fingerId)
{
    activeFingers.push_back(fingerId);
    Press press;
    press.index = fingerId;
    press.startTime = Now();
    press.startPosition = press.last = press.chargePoint = GestureEvents::GetTouchByFingerId(fingerId).get_position();
    press.charge.chargeStartTime = press.startTime;
    bool inGroup = false;
    for (;;)
    {
        // The release is recognised from the position alone; the touch phase is not consulted.
        const Vector2 current = GestureEvents::GetTouchByFingerId(fingerId).get_position();
        if (IsLifted(current))
            break;
        PressFrame(press, current);
        // Asked again each frame because a second finger may join the group later. Once true it
        // stays true, so the finger is still barred from a single tap if its group has left the
        // list before the release.
        if (!inGroup)
            inGroup = IsFingerInGroup(fingerId);
        co_yield nullptr;
    }
    PressRelease(press, !inGroup);
    RemoveFirst(activeFingers, fingerId);
}

Ref<scripting::IEnumerator> TapChargeDetector::MouseTapRoutine(int32_t button)
{
    activeButtons.push_back(button);
    Press press;
    press.index = button;
    press.isMouse = true;
    press.startTime = Now();
    press.startPosition = press.last = press.chargePoint = MousePosition();
    press.charge.chargeStartTime = press.startTime;
    // The press is first evaluated one frame after it began.
    co_yield nullptr;
    // Update takes the button out of the list when it goes up.
    while (Contains(activeButtons, button))
    {
        PressFrame(press, MousePosition());
        co_yield nullptr;
    }
    PressRelease(press, true);
}

// Needs an ID of zero or more, which CheckFingerMultiTap ensures. With 5 slots, ID 7 adds slots 5,
// 6 and 7. The result refers to the tracker object and not to its place in the table, so later
// growth of the table does not move it.
TapTracker& TapChargeDetector::FingerTracker(int32_t fingerId)
{
    // A finger ID without a slot gets one, so that every finger keeps its own multi-tap run.
    while (static_cast<int32_t>(fingerTrackers.size()) <= fingerId)
        fingerTrackers.push_back(MakeRef<TapTracker>(static_cast<int32_t>(fingerTrackers.size())));
    return *fingerTrackers[static_cast<size_t>(fingerId)];
}

// Continues the tracker's run if the tap comes soon enough and close enough to the one before, or
// else starts a new run at 1. Distance is measured between the press positions of neighbouring
// taps, so a run may drift slowly. With an interval of 0.35 and a maximum of 2, taps on one spot
// at 1.0, 1.2 and 1.4 seconds count 1, 2, 1.
void TapChargeDetector::CountTap(TapTracker& tracker, int32_t index, bool isMouse, Vector2 pressPosition, Vector2 lastPosition)
{
    const float now = Now();
    if (tracker.lastTapTime > now - multiTapInterval && Vector2::Distance(pressPosition, tracker.lastPos) < multiTapSpacing * Scale())
    {
        ++tracker.count;
        tracker.lastPos = pressPosition;
        tracker.lastTapTime = now;
        GestureEvents::RaiseTap(MakeRef<Tap>(tracker.count, index, isMouse, pressPosition, lastPosition));
        // Checked after the raise, so the event still carries the full count; the next quick tap
        // then counts from 1 again.
        if (tracker.count >= maxMultiTapCount)
            tracker.count = 0;
        return;
    }
    tracker.count = 1;
    tracker.lastPos = pressPosition;
    tracker.lastTapTime = now;
    GestureEvents::RaiseTap(MakeRef<Tap>(1, index, isMouse, pressPosition, lastPosition));
}

void TapChargeDetector::CheckFingerMultiTap(int32_t fingerId, Vector2 pressPosition, Vector2 lastPosition)
{
    // Negative finger IDs never come from the input and have no slot: indexing the table with one
    // would read before it, so such a call counts nothing.
    if (fingerId < 0)
        return;
    CountTap(FingerTracker(fingerId), fingerId, false, pressPosition, lastPosition);
}

void TapChargeDetector::CheckMouseMultiTap(int32_t button, Vector2 pressPosition, Vector2 lastPosition)
{
    // Only buttons 0 and 1 have trackers: another would index past the table (or before it).
    if (button < 0 || button >= static_cast<int32_t>(buttonTrackers.size()))
        return;
    CountTap(*buttonTrackers[static_cast<size_t>(button)], button, true, pressPosition, lastPosition);
}

void TapChargeDetector::CheckFingerGroup(QuarnEngine::Touch touch)
{
    const float now = Now();
    const Vector2 position = touch.get_position();
    for (const Ref<FingerGroup>& group : fingerGroups)
    {
        // A group accepts new fingers for half the short-tap time only, 0.1 seconds with the
        // default of 0.2.
        if (!(shortTapTime * 0.5f > now - group->startTime))
            continue;
        bool near = true;
        // The new finger must be within the spread of every member at its current position, not
        // just of the nearest one.
        for (int32_t i = 0; near && i < group->fingerIds->Count(); ++i)
        {
            const Vector2 member = GestureEvents::GetTouchByFingerId((*group->fingerIds)[i]).get_position();
            near = Vector2::Distance(member, position) <= maxFingerGroupSpread * Scale();
        }
        if (near)
        {
            // IDs and down positions are appended together, so that the same index means the same
            // finger in both lists.
            group->fingerIds->Add(touch.get_fingerId());
            group->downPositions->Add(position);
            return;
        }
    }
    const Ref<FingerGroup> group = MakeRef<FingerGroup>(touch.get_fingerId(), position);
    fingerGroups.push_back(group);
    // The routine starts while the group still has one finger; others may join while it runs.
    StartCoroutine_Auto(group->Routine(Ref<TapChargeDetector>(this)));
}

// Counts a tap of a whole finger group, which is located by the mean of its positions: (100, 200)
// and (300, 200) give (200, 200). At least one position is needed, as the sum is divided by their
// number.
void TapChargeDetector::CheckMultiFingerMultiTap(int32_t fingerCount, Ref<PositionArray> positions, Ref<FingerIdArray> fingerIds)
{
    Vector2 sum;
    for (const Vector2& position : *positions)
        sum = sum + position;
    const Vector2 mean = sum / static_cast<float>(positions->Length());
    TapTracker* tracker = nullptr;
    // A run is recognised by finger count and place, so two-finger and three-finger taps on one
    // spot are counted apart. Failing a match, the first free slot is taken.
    for (const Ref<TapTracker>& candidate : multiFingerTrackers)
        if (candidate->fingerCount == fingerCount && Vector2::Distance(candidate->lastPos, mean) < multiTapSpacing * Scale())
        {
            tracker = candidate.Get();
            break;
        }
    for (size_t i = 0; tracker == nullptr && i < multiFingerTrackers.size(); ++i)
        if (multiFingerTrackers[i]->lastPos == Vector2(0.0f, 0.0f) && multiFingerTrackers[i]->count == 0)
            tracker = multiFingerTrackers[i].Get();
    if (tracker == nullptr)
    {
        // Every slot holds another run: one more slot keeps this run apart from them.
        multiFingerTrackers.push_back(MakeRef<TapTracker>(static_cast<int32_t>(multiFingerTrackers.size())));
        tracker = multiFingerTrackers.back().Get();
    }
    const float now = Now();
    // Must be read before the tap time is overwritten below. A matching slot whose last tap is too
    // old starts again at 1, as does a free one.
    const bool continues = tracker->lastTapTime > now - multiTapInterval;
    tracker->count = continues ? tracker->count + 1 : 1;
    tracker->lastPos = mean;
    tracker->fingerCount = fingerCount;
    tracker->lastTapTime = now;
    GestureEvents::RaiseTap(MakeRef<Tap>(tracker->count, fingerCount, positions, fingerIds));
    if (continues && tracker->count >= maxMultiTapCount)
        tracker->count = 0;
}

// A group of one does not count: CheckFingerGroup gives a lone finger a group too, and it must
// still be able to tap.
bool TapChargeDetector::IsFingerInGroup(int32_t fingerId) const
{
    for (const Ref<FingerGroup>& group : fingerGroups)
        if (group->fingerIds->Count() >= 2 && group->fingerIds->Contains(fingerId))
            return true;
    return false;
}

// Runs for as long as the detector does, one pass per frame. The interval is read anew each time,
// so a change to the field takes effect at the next pass.
Ref<scripting::IEnumerator> TapChargeDetector::TrackerTimeoutRoutine()
{
    for (;;)
    {
        const float now = Now();
        ExpireStaleTapTrackers(buttonTrackers, now, multiTapInterval, false);
        ExpireStaleTapTrackers(fingerTrackers, now, multiTapInterval, false);
        ExpireStaleTapTrackers(multiFingerTrackers, now, multiTapInterval, true);
        co_yield nullptr;
    }
}

Ref<scripting::IEnumerator> TapChargeDetector::GroupCleanupRoutine()
{
    for (;;)
    {
        // The groups that remain keep their order, which matters because CheckFingerGroup takes
        // the first one that fits.
        std::erase_if(fingerGroups, [](const Ref<FingerGroup>& group) { return group->finished; });
        co_yield nullptr;
    }
}
} // namespace Fingrel

SCRIPT_REGISTER_CLASS(Fingrel::ChargeMode, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "ChargeMode")
{
    using Fingrel::ChargeMode;
    c.Item("Once", ChargeMode::Once);
    c.Item("Hold", ChargeMode::Hold);
    c.Item("Repeat", ChargeMode::Repeat);
    c.Item("BackAndForth", ChargeMode::BackAndForth);
}

SCRIPT_REGISTER_CLASS(Fingrel::TapTracker, Fingrel::kGesturesLibrary.assembly, Fingrel::kGesturesLibrary.nameSpace, "TapTracker")
{
    using Fingrel::TapTracker;
    c.Field("index", &TapTracker::index);
    c.Field("count", &TapTracker::count);
    c.Field("lastTapTime", &TapTracker::lastTapTime);
    c.Field("lastPos", &TapTracker::lastPos);
    c.Field("fingerCount", &TapTracker::fingerCount);
}

// The instance fields come from the field macro in the header, so a field added there is
// registered without a change here. Static fields and methods are listed by hand.
SCRIPT_REGISTER_DECLARED_CLASS(Fingrel::TapChargeDetector, Fingrel::kGesturesLibrary, "TapChargeDetector", FINGREL_TAP_CHARGE_DETECTOR_FIELDS)
{
    using Fingrel::TapChargeDetector;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.StaticField("chargeMoveTolerance", &TapChargeDetector::chargeMoveTolerance);
    c.StaticField("instance", &TapChargeDetector::instance);
    c.Method<&TapChargeDetector::SetChargeMode>("SetChargeMode");
    c.Method<&TapChargeDetector::GetChargeMode>("GetChargeMode");
    c.Method<&TapChargeDetector::Awake>("Awake");
    c.Method<&TapChargeDetector::Start>("Start");
    c.Method<&TapChargeDetector::Update>("Update");
    c.Method<&TapChargeDetector::FingerTapRoutine>("FingerTapRoutine");
    c.Method<&TapChargeDetector::MouseTapRoutine>("MouseTapRoutine");
    c.Method<&TapChargeDetector::TrackerTimeoutRoutine>("TrackerTimeoutRoutine");
    c.Method<&TapChargeDetector::GroupCleanupRoutine>("GroupCleanupRoutine");
    c.Method<&TapChargeDetector::CheckFingerMultiTap>("CheckFingerMultiTap");
    c.Method<&TapChargeDetector::CheckMouseMultiTap>("CheckMouseMultiTap");
    c.Method<&TapChargeDetector::CheckFingerGroup>("CheckFingerGroup");
    c.Method<&TapChargeDetector::CheckMultiFingerMultiTap>("CheckMultiFingerMultiTap");
    c.Method<&TapChargeDetector::IsFingerInGroup>("IsFingerInGroup");
}
