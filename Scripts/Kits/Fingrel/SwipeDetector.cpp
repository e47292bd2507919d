/*
 * Follows each pressed finger or mouse button with its own coroutine and reports its movement as
 * swipes. Update starts these routines, and the two active lists record which inputs are being
 * followed. SwipeRoutine compares positions frame by frame, opens a swipe on movement and closes
 * it when a limit is broken or the input ends. SwipeStart, SwipeProgress and SwipeEnd turn those
 * moments into hub events, with SwipeEnd also deciding whether the stroke counts as a full swipe.
 */
#include "Scripts/Kits/Fingrel/SwipeDetector.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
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
// Buttons 0 and 1 are watched; the same number is the index stored in activeButtons and passed on
// in SwipeInfo.
constexpr int32_t kSwipeButtons = 2;

// Points exactly on the border still count as on the screen: with a width of 1080, x = 1080 is
// inside and 1080.5 is outside. The size is read on each call, so a resize takes effect at once.
bool OffScreen(Vector2 point)
{
    return point.x < 0.0f || point.x > static_cast<float>(QuarnEngine::Screen::get_width()) || point.y < 0.0f ||
           point.y > static_cast<float>(QuarnEngine::Screen::get_height());
}
} // namespace

SwipeDetector::~SwipeDetector() = default;

void SwipeDetector::Update()
{
    const int32_t touchCount = Input::get_touchCount();
    if (touchCount == 0)
    {
        for (int32_t button = 0; button < kSwipeButtons; ++button)
        {
            if (Input::GetMouseButtonDown(button) && !Contains(activeButtons, button))
                StartCoroutine_Auto(MouseSwipeRoutine(button));
            else if (Input::GetMouseButtonUp(button) && Contains(activeButtons, button))
                RemoveFirst(activeButtons, button);
        }
        return;
    }
    const Ref<scripting::Array<QuarnEngine::Touch>> touches = Input::GetAllTouches();
    if (allowMultiSwipe)
    {
        for (const QuarnEngine::Touch& touch : *touches)
            if (!Contains(activeFingers, touch.get_fingerId()))
                StartCoroutine_Auto(FingerSwipeRoutine(touch.get_fingerId()));
    }
    else if (touchCount == 1 && activeFingers.size() != 1)
    {
        // In single-swipe mode a routine starts only while one finger is down, and InputLasts ends
        // it as soon as a second one lands.
        StartCoroutine_Auto(FingerSwipeRoutine((*touches)[0].get_fingerId()));
    }
}

bool SwipeDetector::InputLasts(int32_t index, bool isMouse) const
{
    if (isMouse)
        return Contains(activeButtons, index);
    const int32_t touchCount = Input::get_touchCount();
    // The count is tested first, so the finger is looked up only when there are touches.
    return touchCount > 0 && (allowMultiSwipe || touchCount == 1) && !IsLifted(GestureEvents::GetTouchByFingerId(index).get_position());
}

Vector2 SwipeDetector::PositionOf(int32_t index, bool isMouse) const
{
    return isMouse ? MousePosition() : GestureEvents::GetTouchByFingerId(index).get_position();
}

Ref<scripting::IEnumerator> SwipeDetector::FingerSwipeRoutine(int32_t fingerId) { return SwipeRoutine(fingerId, false); }

Ref<scripting::IEnumerator> SwipeDetector::MouseSwipeRoutine(int32_t button) { return SwipeRoutine(button, true); }

Ref<scripting::IEnumerator> SwipeDetector::SwipeRoutine(int32_t index, bool isMouse)
{
    (isMouse ? activeButtons : activeFingers).push_back(index);
    float startTime = Now();
    Vector2 reference;
    bool swiping = false;
    Vector2 last = PositionOf(index, isMouse);
    Vector2 swipeStart = last;
    Vector2 nextStart = last;
    int32_t frames = 0;
    // Waits a frame so that the first comparison has an earlier position to work with.
    co_yield nullptr;
    while (InputLasts(index, isMouse))
    {
        const Vector2 current = PositionOf(index, isMouse);
        const Vector2 delta = current - last;
        const float moved = delta.get_magnitude();
        const int32_t frame = frames++;
        if (swiping)
        {
            // The reference direction follows the first frames of the swipe.
            if (frame == 0 || frame == 1)
                reference = (reference + delta) * 0.5f;
            // A resting input skips the tests, but its time keeps running, so the first movement
            // after a long rest can be cut for duration.
            if (moved > 0.0f)
            {
                SwipeProgress(index, isMouse, swipeStart, current, startTime);
                const float elapsed = Now() - startTime;
                // All four tests are evaluated before any cut is made. Speed is the straight
                // distance from the swipe's start over its whole time, not the speed of this
                // frame: 30 pixels in 0.1 seconds give 300 and pass the default minimum of 150, 30
                // pixels in 0.25 seconds give 120 and fail. Direction, by contrast, uses this
                // frame's movement alone.
                const bool failures[] = {
                    OffScreen(current),
                    elapsed > maxSwipeDuration,
                    std::fabs(Vector2::Angle(reference, delta)) > maxDirectionChange,
                    std::fabs(Vector2::Distance(current, swipeStart) / elapsed) < minSwipeSpeed,
                };
                // Each failing test cuts the swipe again with the same data.
                for (bool failed : failures)
                {
                    if (!failed)
                        continue;
                    swiping = false;
                    SwipeEnd(index, isMouse, swipeStart, current, startTime);
                    // The next swipe starts from the cut point, not from where its first movement
                    // is noticed: after a cut at (100, 50), a move to (104, 50) opens a swipe from
                    // (100, 50).
                    nextStart = current;
                }
            }
        }
        else if (moved > 0.0f)
        {
            startTime = Now();
            swipeStart = nextStart;
            swiping = true;
            reference = delta;
            // Makes the next pass frame 1, whose movement is averaged into the reference; after
            // that the reference stays fixed. Steps of (10, 0) and then (10, 4) give (10, 2).
            frames = 1;
            SwipeStart(index, isMouse, swipeStart, current, startTime);
        }
        last = current;
        co_yield nullptr;
    }
    // Ends at the last position seen, because a lifted finger may have no current one.
    if (swiping)
        SwipeEnd(index, isMouse, swipeStart, last, startTime);
    // Buttons were already removed by Update, which is what ended their loop; fingers are removed
    // here.
    if (!isMouse)
        RemoveFirst(activeFingers, index);
}

void SwipeDetector::SwipeStart(int32_t index, bool isMouse, Vector2 start, Vector2 current, float startTime)
{
    GestureEvents::RaiseSwipeBegan(MakeRef<SwipeInfo>(index, isMouse, start, current, current - start, startTime));
}

void SwipeDetector::SwipeProgress(int32_t index, bool isMouse, Vector2 start, Vector2 current, float startTime)
{
    GestureEvents::RaiseSwipeMoved(MakeRef<SwipeInfo>(index, isMouse, start, current, current - start, startTime));
}

void SwipeDetector::SwipeEnd(int32_t index, bool isMouse, Vector2 start, Vector2 end, float startTime)
{
    // With this option a cut made while the input is still held raises nothing, although
    // SwipeRoutine goes on to open a new swipe at the next movement. A mouse swipe that lasted too
    // long stays silent even on release.
    if (onlyOnRelease)
    {
        if (isMouse)
        {
            if (Contains(activeButtons, index) || Now() - startTime > maxSwipeDuration)
                return;
        }
        else
        {
            // Asks the touch list and not activeFingers, since the routine removes its finger only
            // after this call.
            const Ref<scripting::Array<QuarnEngine::Touch>> touches = Input::GetAllTouches();
            for (const QuarnEngine::Touch& touch : *touches)
                if (touch.get_fingerId() == index)
                    return;
        }
    }
    const Ref<SwipeInfo> info = MakeRef<SwipeInfo>(index, isMouse, start, end, end - start, startTime);
    GestureEvents::RaiseSwipeEnded(info);
    // Short strokes have raised their ended event by now and lose only Swiped. The default 15 at a
    // density scale of 2 asks for 30 pixels.
    if ((end - start).get_magnitude() < minSwipeDistance * GestureEvents::GetDpiScale())
        return;
    const float gameTime = QuarnEngine::Time::get_time();
    // The last time is shared by all fingers and buttons. With the default 0.5, a swipe at 3.0
    // holds back one at 3.4 but not one at 3.5. It also stops a cut with two failed tests from
    // raising Swiped twice, as the second call sees a difference of 0.
    if (gameTime - lastSwipeTime < minSwipeInterval)
        return;
    lastSwipeTime = gameTime;
    GestureEvents::RaiseSwiped(info);
}

// Shorter form that treats the index as a finger.
void SwipeDetector::SwipeEnd(int32_t index, Vector2 start, Vector2 end, float startTime) { SwipeEnd(index, false, start, end, startTime); }
} // namespace Fingrel

SCRIPT_REGISTER_DECLARED_CLASS(Fingrel::SwipeDetector, Fingrel::kGesturesLibrary, "SwipeDetector", FINGREL_SWIPE_DETECTOR_FIELDS)
{
    using Fingrel::SwipeDetector;
    using QuarnEngine::Vector2;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&SwipeDetector::Update>("Update");
    c.Method<&SwipeDetector::FingerSwipeRoutine>("FingerSwipeRoutine");
    c.Method<&SwipeDetector::MouseSwipeRoutine>("MouseSwipeRoutine");
    c.Method<&SwipeDetector::SwipeStart>("SwipeStart");
    c.Method<&SwipeDetector::SwipeProgress>("SwipeProgress");
    // The casts pick one overload each, since the bare method name would be ambiguous; both are
    // registered under the same name.
    c.Method<static_cast<void (SwipeDetector::*)(int32_t, bool, Vector2, Vector2, float)>(&SwipeDetector::SwipeEnd)>("SwipeEnd");
    c.Method<static_cast<void (SwipeDetector::*)(int32_t, Vector2, Vector2, float)>(&SwipeDetector::SwipeEnd)>("SwipeEnd");
}
