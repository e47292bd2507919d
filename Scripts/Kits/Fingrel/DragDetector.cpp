/*
 * Polls touches and mouse buttons in Update, starts coroutines that each follow one input, and
 * raises the drag events through GestureEvents. Each routine keeps its start point, last point and
 * dragging flag as locals, so several can run side by side. A finger or button routine lists its
 * input as it starts, which stops Update from starting a second one. A finger routine takes its
 * own entry out, whereas Update removes a button's entry and thereby ends that routine.
 * Multi-finger routines go by touch count instead and end when it changes.
 */
#include "Scripts/Kits/Fingrel/DragDetector.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Input.h"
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
// A drag that ends sooner than this after its begin is a flick.
constexpr float kFlickTime = 0.5f;
// Neighbouring fingers move the same way when their normalized movements agree this much.
constexpr float kSameDirection = 0.85f;
constexpr int32_t kMouseButtons = 4;

// The mean position of the first count touches.
Vector2 MeanPosition(const scripting::Array<QuarnEngine::Touch>& touches, int32_t count)
{
    // The count must be at least 1, as it is the divisor, and at most the array's length. Touches
    // at (100, 200) and (300, 400) give (200, 300).
    Vector2 sum;
    for (int32_t i = 0; i < count; ++i)
        sum = sum + touches[i].get_position();
    return sum / static_cast<float>(count);
}
} // namespace

DragDetector::~DragDetector() = default;

// Worked out again at each test, so a changed setting also reaches running routines. A setting of
// 15 at a scale of 2 asks for more than 30 pixels.
float DragDetector::MinDistance() const { return static_cast<float>(minDragDistance) * GestureEvents::GetDpiScale(); }

void DragDetector::Update()
{
    const int32_t touchCount = Input::get_touchCount();
    // Forgets the last multi-finger count, so two fingers that drop to one and return to two get a
    // new routine. Going from 2 to 3 and back needs no reset, as the count differs each time.
    if (touchCount <= 1)
        lastTouchCount = 1;
    if (touchCount > 0)
    {
        const Ref<scripting::Array<QuarnEngine::Touch>> touches = Input::GetAllTouches();
        if (allowSimultaneousDrags)
        {
            for (const QuarnEngine::Touch& touch : *touches)
                if (!Contains(activeFingers, touch.get_fingerId()))
                    StartCoroutine_Auto(FingerDragRoutine(touch.get_fingerId()));
        }
        else if (touchCount == 1 && activeFingers.empty())
        {
            StartCoroutine_Auto(FingerDragRoutine((*touches)[0].get_fingerId()));
        }
        if (touchCount >= 2 && touchCount != lastTouchCount)
        {
            lastTouchCount = touchCount;
            StartCoroutine_Auto(MultiFingerDragRoutine(touchCount));
        }
        return;
    }
    for (int32_t button = 0; button < kMouseButtons; ++button)
    {
        if (Input::GetMouseButtonDown(button) && !Contains(activeButtons, button))
            StartCoroutine_Auto(MouseDragRoutine(button));
        else if (Input::GetMouseButtonUp(button) && Contains(activeButtons, button))
            RemoveFirst(activeButtons, button);
    }
}

Ref<scripting::IEnumerator> DragDetector::FingerDragRoutine(int32_t fingerId)
{
    activeFingers.push_back(fingerId);
    bool dragging = false;
    const Vector2 start = GestureEvents::GetTouchByFingerId(fingerId).get_position();
    Vector2 last = start;
    float dragStart = kNotYet;
    for (;;)
    {
        const int32_t touchCount = Input::get_touchCount();
        // Without simultaneous drags, a second finger ends this drag. Once a single finger is
        // left, Update starts a new routine from where that finger then is.
        if (allowSimultaneousDrags ? touchCount < 1 : touchCount != 1)
            break;
        const QuarnEngine::Touch touch = GestureEvents::GetTouchByFingerId(fingerId);
        // This test comes before last is updated, so the end report keeps the last position stored
        // while the finger was down.
        if (IsLifted(touch.get_position()))
            break;
        const Vector2 current = touch.get_position();
        if (touch.get_phase() == QuarnEngine::TouchPhase::Moved)
        {
            if (!dragging)
            {
                if (Vector2::Distance(start, current) > MinDistance())
                {
                    dragging = true;
                    // The begin report carries the whole way from the start, later moves only the
                    // step since last. With a minimum of 15 pixels, a finger going from x 100 to
                    // 112, 118 and 125 reports nothing, then 18, then 7, and its end report gives
                    // the total of 25.
                    GestureEvents::RaiseDragBegan(MakeRef<DragInfo>(1, fingerId, false, current, current - start));
                    dragStart = Now();
                }
            }
            else if (current != last)
            {
                GestureEvents::RaiseDragMoved(MakeRef<DragInfo>(1, fingerId, false, current, current - last));
            }
            last = current;
        }
        else if (dragging && reportStationary)
        {
            GestureEvents::RaiseDragMoved(MakeRef<DragInfo>(1, fingerId, false, current, Vector2()));
        }
        co_yield nullptr;
    }
    // Only a begun drag has set dragStart. One begun at 2.0 s and ended at 2.3 s is a flick; ended
    // at 2.5 s it is not.
    if (dragging)
        GestureEvents::RaiseDragEnded(MakeRef<DragInfo>(1, fingerId, Now() - dragStart < kFlickTime, false, last, last - start));
    RemoveFirst(activeFingers, fingerId);
}

Ref<scripting::IEnumerator> DragDetector::MouseDragRoutine(int32_t button)
{
    activeButtons.push_back(button);
    bool dragging = false;
    const Vector2 start = MousePosition();
    Vector2 last = start;
    float dragStart = kNotYet;
    // Update takes the button out of the list when it goes up.
    while (Contains(activeButtons, button))
    {
        const Vector2 current = MousePosition();
        if (!dragging)
        {
            if (Vector2::Distance(start, current) > MinDistance())
            {
                dragging = true;
                GestureEvents::RaiseDragBegan(MakeRef<DragInfo>(1, button, true, current, current - start));
                dragStart = Now();
            }
        }
        else if (current != last)
        {
            GestureEvents::RaiseDragMoved(MakeRef<DragInfo>(1, button, true, current, current - last));
        }
        else if (reportStationary)
        {
            // The mouse routine has no touch phase to go by, so an unchanged position counts as
            // stationary.
            GestureEvents::RaiseDragMoved(MakeRef<DragInfo>(1, button, true, current, Vector2()));
        }
        last = current;
        co_yield nullptr;
    }
    if (dragging)
        GestureEvents::RaiseDragEnded(MakeRef<DragInfo>(1, button, Now() - dragStart < kFlickTime, true, last, last - start));
}

Ref<scripting::IEnumerator> DragDetector::MultiFingerDragRoutine(int32_t fingerCount)
{
    if (fingerCount < 2)
        co_return;
    bool dragging = false;
    const Ref<scripting::Array<QuarnEngine::Touch>> firstTouches = Input::GetAllTouches();
    const Vector2 start = MeanPosition(*firstTouches, firstTouches->Length());
    Vector2 last = start;
    float dragStart = kNotYet;
    while (Input::get_touchCount() == fingerCount)
    {
        const Ref<scripting::Array<QuarnEngine::Touch>> touches = Input::GetAllTouches();
        // The loop condition has just matched the touch count to fingerCount, which keeps the
        // indexes below within the array.
        const Vector2 current = MeanPosition(*touches, fingerCount);
        bool allMoving = true;
        for (int32_t i = 0; i < fingerCount; ++i)
            allMoving = allMoving && (*touches)[i].get_phase() == QuarnEngine::TouchPhase::Moved;
        bool sameDirection = allMoving;
        for (int32_t k = 0; sameDirection && k + 1 < fingerCount; ++k)
        {
            const Vector2 a = (*touches)[k].get_deltaPosition().get_normalized();
            const Vector2 b = (*touches)[k + 1].get_deltaPosition().get_normalized();
            // The dot product of two unit vectors is the cosine of the angle between them: 30
            // degrees gives about 0.87 and passes, 40 degrees about 0.77 and fails. Each finger is
            // compared with the next one in the array.
            sameDirection = Vector2::Dot(a, b) >= kSameDirection;
        }
        if (allMoving && sameDirection)
        {
            if (dragging)
            {
                if (current != last)
                    GestureEvents::RaiseDragMoved(MakeRef<DragInfo>(fingerCount, 0, false, false, current, current - last));
            }
            else if (Vector2::Distance(start, current) > MinDistance())
            {
                dragging = true;
                GestureEvents::RaiseDragBegan(MakeRef<DragInfo>(fingerCount, current, current - start));
                dragStart = Now();
            }
        }
        else if (dragging && reportStationary)
        {
            GestureEvents::RaiseDragMoved(MakeRef<DragInfo>(fingerCount, current, Vector2()));
        }
        // Updated even when the fingers rest or disagree, which does not end the drag. The next
        // move report then covers only its own step, while the end report is measured from start.
        last = current;
        co_yield nullptr;
    }
    if (dragging)
        GestureEvents::RaiseDragEnded(MakeRef<DragInfo>(fingerCount, 0, Now() - dragStart < kFlickTime, false, last, last - start));
}
} // namespace Fingrel

// The field list holds just the settings; the active lists and the last touch count are not
// registered.
SCRIPT_REGISTER_DECLARED_CLASS(Fingrel::DragDetector, Fingrel::kGesturesLibrary, "DragDetector", FINGREL_DRAG_DETECTOR_FIELDS)
{
    using Fingrel::DragDetector;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&DragDetector::Update>("Update");
    c.Method<&DragDetector::FingerDragRoutine>("FingerDragRoutine");
    c.Method<&DragDetector::MouseDragRoutine>("MouseDragRoutine");
    c.Method<&DragDetector::MultiFingerDragRoutine>("MultiFingerDragRoutine");
}
