/*
 * Collects touch events into a live table of slots and turns them, frame by frame, into the
 * snapshot that the touch queries and the mouse emulation work from. ProcessTouchEvents stamps the
 * slot of an event with the current frame number; AdvanceTouchFrame settles the remaining phases,
 * copies the table, raises the number and runs the emulation. Comparing stamp and number tells
 * whether a slot has already changed in this frame, is current in the snapshot or can be freed.
 * Accelerometer samples share the frame number but lie behind a mutex, as another thread may file
 * them.
 */
#include "Runtime/Input/TouchTracking.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <set>

#include "Platform/Shell/PlatformQueries.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
struct AccelerationSample
{
    float x, y, z;
    float sinceLast;
};

struct TouchModule
{
    std::array<TouchSlot, kMaxTouchCount> table;
    int32_t used = 0;
    std::array<TouchSlot, kMaxTouchCount> snapshot;
    int32_t snapshotCount = 0;
    // Read by the sensor thread when it files a sample.
    std::atomic<uint32_t> frame{1};

    std::set<const void*> ignoredViews;
    std::set<const void*> mainCoordinateViews;

    Mutex accelerationMutex;
    Vector3f acceleration{0.0f, 0.0f, 0.0f};
    double lastSampleTime = -1.0;
    uint32_t lastSampleFrame = 0;
    std::array<AccelerationSample, kMaxAccelerationSamples> samples;
    int32_t sampleCount = 0;

    // The mouse emulation's memory of the previous step.
    uint32_t previousLiveCount = 0;
    Vector2f previousMousePosition{0.0f, 0.0f};
    bool previousButtons[2] = {false, false};

    EmulatedMouseEventSink mouseEventSink = nullptr;
    void* mouseEventUserData = nullptr;

    TouchModule()
    {
        for (int32_t i = 0; i < kMaxTouchCount; ++i)
        {
            table[static_cast<size_t>(i)].touch.fingerId = i;
            snapshot[static_cast<size_t>(i)].touch.fingerId = i;
        }
    }
};

TouchModule& Module()
{
    static TouchModule module;
    return module;
}

// Also asked about pendingPhase, where 0 means that no end is waiting: 0 is the began phase, so it
// counts as not finished.
bool IsFinished(int32_t phase)
{
    return phase == kTouchPhaseEnded || phase == kTouchPhaseCanceled;
}

TouchScreenSizeSource g_TouchScreenSizeSource = nullptr;

// The screen's size in pixels as the engine shows it, read at each event.
Vector2f TouchScreenSizePixels()
{
    int width = 0, height = 0;
    if (g_TouchScreenSizeSource != nullptr)
        g_TouchScreenSizeSource(&width, &height);
    // Both sides must be positive, else the settings decide: 400 by 800 points at scale 2 give 800
    // by 1600 pixels.
    if (width > 0 && height > 0)
        return Vector2f(static_cast<float>(width), static_cast<float>(height));
    const ScreenSettings& screen = GetScreenSettings();
    return Vector2f(static_cast<float>(screen.width) * screen.scale, static_cast<float>(screen.height) * screen.scale);
}

float ScreenHeightPixels() { return TouchScreenSizePixels().y; }

// A point of the view measured in screen pixels. A view without a size maps everything to 0.
Vector2f ToScreen(const Vector2f& viewSize, const Vector2f& point)
{
    return ViewPointToScreen(viewSize, point);
}

void PushMouseEvent(const EmulatedMouseEvent& event)
{
    TouchModule& module = Module();
    if (module.mouseEventSink != nullptr)
        module.mouseEventSink(event, module.mouseEventUserData);
}
}

void SetTouchScreenSizeSource(TouchScreenSizeSource source) { g_TouchScreenSizeSource = source; }
TouchScreenSizeSource GetTouchScreenSizeSource() { return g_TouchScreenSizeSource; }

// Scales the point by its share of the view and flips y, since views count downwards and the
// screen upwards. On an 800 by 1600 screen, point (100, 200) of a 400 by 800 view gives x = 800 *
// 0.25 = 200 and y = 1600 * (1 - 0.25) = 1200.
Vector2f ViewPointToScreen(const Vector2f& viewSize, const Vector2f& point)
{
    const Vector2f screen = TouchScreenSizePixels();
    const float width = screen.x;
    const float height = screen.y;
    const float x = viewSize.x != 0.0f ? width * (point.x / viewSize.x) : 0.0f;
    const float y = viewSize.y != 0.0f ? height * (1.0f - point.y / viewSize.y) : 0.0f;
    return Vector2f(x, y);
}

void SetEmulatedMouseEventSink(EmulatedMouseEventSink sink, void* userData)
{
    Module().mouseEventSink = sink;
    Module().mouseEventUserData = userData;
}

// Works in three passes: free old slots, file the changed touches, cancel slots missing from the
// full list. It may run several times in a frame; a finger's first event in a frame restarts its
// deltas, later ones add to them.
void ProcessTouchEvents(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all)
{
    TouchModule& module = Module();
    const uint32_t frame = module.frame.load();

    // Slots whose finger ended in an earlier frame are free again.
    int32_t highest = -1;
    for (int32_t i = 0; i < module.used; ++i)
    {
        TouchSlot& slot = module.table[static_cast<size_t>(i)];
        if (slot.frameStamp < frame && IsFinished(slot.touch.phase))
            slot.hasPlatformTouch = false;
        if (slot.hasPlatformTouch)
            highest = i;
    }
    module.used = highest + 1;

    for (const PlatformTouch& event : changed)
    {
        if (module.ignoredViews.count(event.view) != 0)
            continue;

        TouchSlot* slot = nullptr;
        for (int32_t i = 0; i < module.used && slot == nullptr; ++i)
        {
            // An id is matched only to a touch that is still going on. If that touch ended in this
            // frame, or its end is waiting, an event with the same id takes another slot, so the
            // end that scripts have yet to see is not overwritten.
            TouchSlot& candidate = module.table[static_cast<size_t>(i)];
            if (candidate.hasPlatformTouch && candidate.platformTouchId == event.id &&
                (candidate.frameStamp < frame || !IsFinished(candidate.touch.phase)) && !IsFinished(candidate.pendingPhase))
                slot = &candidate;
        }
        if (slot == nullptr)
        {
            for (int32_t i = 0; i < kMaxTouchCount && slot == nullptr; ++i)
            {
                TouchSlot& candidate = module.table[static_cast<size_t>(i)];
                if (!candidate.hasPlatformTouch)
                {
                    slot = &candidate;
                    slot->hasPlatformTouch = true;
                    slot->platformTouchId = event.id;
                    module.used = std::max(module.used, i + 1);
                }
            }
            if (slot == nullptr)
            {
                ReportMessage("Out of free touches!", 0, "", __LINE__, kLogModeError, 0);
                continue;
            }
        }
        slot->view = event.view;

        TouchValue& touch = slot->touch;
        if (event.phase == kTouchPhaseBegan)
        {
            slot->eventTime = static_cast<float>(std::max(event.timestamp, 0.0));
            touch.deltaPosition = Vector2f(0.0f, 0.0f);
            touch.deltaTime = 0.0f;
            touch.tapCount = 0;
            touch.phase = kTouchPhaseBegan;
            slot->pendingPhase = 0;
        }
        else if (slot->frameStamp < frame)
        {
            touch.deltaPosition = Vector2f(0.0f, 0.0f);
            touch.deltaTime = 0.0f;
            touch.tapCount = 0;
            touch.phase = event.phase;
            slot->pendingPhase = 0;
        }
        else if (event.phase == kTouchPhaseMoved)
        {
            // Only stationary gives way to moved; a finger that began in this frame stays began,
            // so scripts do not miss its start.
            if (touch.phase == kTouchPhaseStationary)
                touch.phase = kTouchPhaseMoved;
        }
        else if (IsFinished(event.phase))
        {
            // A finger that began in this frame is reported began now and ends in the next frame.
            if (touch.phase == kTouchPhaseBegan)
                slot->pendingPhase = event.phase;
            else
                touch.phase = event.phase;
        }

        const bool mainCoordinates = event.view == kMainTouchView || module.mainCoordinateViews.count(event.view) != 0;
        const Vector2f& viewSize = mainCoordinates ? event.mainViewSize : event.viewSize;
        const Vector2f& location = mainCoordinates ? event.mainLocation : event.location;
        const Vector2f& previous = mainCoordinates ? event.mainPreviousLocation : event.previousLocation;
        touch.position = ToScreen(viewSize, location);
        touch.rawPosition = location;
        // Adds up over the frame's events: 10 to 14 and then 14 to 20 pixels give 4 + 6 = 10. Both
        // ends go through the same conversion, so the delta's y points upwards like the
        // position's.
        touch.deltaPosition += touch.position - ToScreen(viewSize, previous);
        slot->lastLocation = location;

        touch.tapCount = event.tapCount;

        const float sinceLast = static_cast<float>(event.timestamp - static_cast<double>(slot->eventTime));
        // Sums the gaps between events: with the last one at 1.00 s, events at 1.02 and 1.03 give
        // 0.02 + 0.01 = 0.03. A timestamp that runs backwards adds 0.
        touch.deltaTime += std::max(0.0f, sinceLast);
        slot->frameStamp = frame;
        touch.deltaTime = std::max(touch.deltaTime, 0.0f);
        slot->eventTime = std::max(static_cast<float>(event.timestamp), 0.0f);
    }

    // A finger the platform no longer lists has gone without telling us.
    for (int32_t i = 0; i < module.used; ++i)
    {
        TouchSlot& slot = module.table[static_cast<size_t>(i)];
        // Ended touches, and those whose end waits for the next frame, may be absent from the list
        // and must not be taken for lost.
        if (!slot.hasPlatformTouch || IsFinished(slot.touch.phase) || IsFinished(slot.pendingPhase))
            continue;
        const bool listed = std::any_of(all.begin(), all.end(), [&](const PlatformTouch& t) { return t.id == slot.platformTouchId; });
        if (!listed)
        {
            slot.touch.phase = kTouchPhaseCanceled;
            ReportMessage("Stale touch detected!", 0, "", __LINE__, kLogModeError, 0);
        }
    }
}

// The order matters: waiting ends come first, then untouched fingers become stationary, then the
// copy is taken and the number raised. Example: a tap begins and ends in frame 5, so its slot
// holds began, stamp 5 and a waiting end. The advance of frame 5 leaves it alone and shows began;
// that of frame 6 finds 5 < 6, turns it to ended and stamps it 6. The next touch callback, in
// frame 7 or later, frees the slot.
void AdvanceTouchFrame()
{
    TouchModule& module = Module();
    const uint32_t frame = module.frame.load();
    for (int32_t i = 0; i < module.used; ++i)
    {
        TouchSlot& slot = module.table[static_cast<size_t>(i)];
        if (slot.frameStamp < frame && slot.hasPlatformTouch && !IsFinished(slot.touch.phase) && IsFinished(slot.pendingPhase))
        {
            slot.touch.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
            slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
            slot.frameStamp = frame;
        }
    }
    for (int32_t i = 0; i < module.used; ++i)
    {
        TouchSlot& slot = module.table[static_cast<size_t>(i)];
        // Stamping an unmoved finger keeps it current for this frame. Finished slots are not
        // stamped again, so an ended touch stops being current after one frame even if no callback
        // comes to free its slot.
        if (slot.frameStamp < frame && slot.hasPlatformTouch && !IsFinished(slot.touch.phase))
        {
            slot.touch.phase = kTouchPhaseStationary;
            slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
            slot.frameStamp = frame;
        }
    }
    module.snapshotCount = module.used;
    std::copy(module.table.begin(), module.table.begin() + module.used, module.snapshot.begin());
    // Raised before the emulation runs: IsCurrent looks for the number one lower, which is the
    // frame just copied.
    module.frame = frame + 1;

    UpdateMouseFromTouches();
    PollGameControllers();
}

uint32_t GetTouchFrameNumber()
{
    return Module().frame;
}

const TouchSlot& GetTouchSlot(int32_t index)
{
    return Module().table[static_cast<size_t>(std::clamp(index, 0, kMaxTouchCount - 1))];
}

namespace
{
bool IsCurrent(const TouchSlot& slot, uint32_t frame)
{
    return slot.hasPlatformTouch && slot.frameStamp == frame - 1;
}
}

uint32_t GetActiveTouchCount()
{
    const TouchModule& module = Module();
    uint32_t count = 0;
    for (int32_t i = 0; i < module.snapshotCount; ++i)
        count += IsCurrent(module.snapshot[static_cast<size_t>(i)], module.frame) ? 1 : 0;
    return count;
}

// The index counts current touches, not slots: with slots 0 and 2 current, index 1 gives the touch
// with fingerId 2. On false, out is left as it was.
bool GetActiveTouch(int32_t index, TouchValue& out)
{
    const TouchModule& module = Module();
    if (index < 0)
        return false;
    int32_t seen = 0;
    for (int32_t i = 0; i < module.snapshotCount; ++i)
    {
        const TouchSlot& slot = module.snapshot[static_cast<size_t>(i)];
        if (!IsCurrent(slot, module.frame))
            continue;
        if (seen == index)
        {
            out = slot.touch;
            return true;
        }
        ++seen;
    }
    return false;
}

uint32_t GetLiveTouchCount()
{
    const TouchModule& module = Module();
    uint32_t count = 0;
    for (int32_t i = 0; i < module.snapshotCount; ++i)
    {
        const TouchSlot& slot = module.snapshot[static_cast<size_t>(i)];
        count += slot.hasPlatformTouch && !IsFinished(slot.touch.phase) ? 1 : 0;
    }
    return count;
}

bool IsMousePresent()
{
    return false;
}

// Live fingers stand for held buttons, by their number and not by which finger it is: one holds
// button 0, two hold 0 and 1, three or more hold all three. Without an input manager the events
// are still raised, from the module's own last position.
void UpdateMouseFromTouches()
{
    TouchModule& module = Module();
    InputManager* input = GetInputManager();

    const uint32_t live = GetLiveTouchCount();
    bool buttons[3];
    for (uint32_t i = 0; i < 3; ++i)
    {
        buttons[i] = i < live;
        if (input != nullptr && input->GetSimulateMouseWithTouches())
        {
            if (i < live)
                input->SetKeyState(kKeyMouse0 + static_cast<int32_t>(i), true);
            else if (i < module.previousLiveCount)
                input->SetKeyState(kKeyMouse0 + static_cast<int32_t>(i), false);
        }
    }
    module.previousLiveCount = live;

    Vector2f mousePosition = input != nullptr ? input->GetMousePosition() : module.previousMousePosition;
    Vector2f mouseDelta = input != nullptr ? input->GetMouseDelta() : Vector2f(0.0f, 0.0f);
    Vector2f scrollDelta = input != nullptr ? input->GetScrollDelta() : Vector2f(0.0f, 0.0f);
    int32_t clickCount = 1;
    // Includes fingers that ended in this frame, unlike the live count, so the release below is
    // raised at the place where the finger left.
    const uint32_t current = GetActiveTouchCount();
    if (current > 0)
    {
        Vector2f sum(0.0f, 0.0f);
        for (int32_t i = 0; i < module.snapshotCount; ++i)
        {
            const TouchSlot& slot = module.snapshot[static_cast<size_t>(i)];
            if (!IsCurrent(slot, module.frame))
                continue;
            sum += slot.touch.position;
            clickCount = std::max(clickCount, slot.touch.tapCount);
        }
        const Vector2f average = sum * (1.0f / static_cast<float>(current));
        mousePosition = average;
        mouseDelta = average - module.previousMousePosition;
        scrollDelta = Vector2f(0.0f, 0.0f);
        module.previousMousePosition = average;
        if (input != nullptr)
        {
            input->SetMousePosition(mousePosition);
            input->SetMouseDelta(mouseDelta);
            input->SetScrollDelta(scrollDelta);
        }
    }

    EmulatedMouseEvent event;
    event.position = Vector2f(mousePosition.x, ScreenHeightPixels() - mousePosition.y);
    event.delta = mouseDelta;
    event.pressure = 1.0f;
    event.clickCount = clickCount;

    const float movement = mouseDelta.x * mouseDelta.x + mouseDelta.y * mouseDelta.y + scrollDelta.x * scrollDelta.x +
                           scrollDelta.y * scrollDelta.y;
    // This is a squared length, so shifts up to 0.001 pixel raise no event. The movement goes out
    // before presses and releases, and counts as a drag only if the button was down in the
    // previous step too; with both held, button 1 is the one reported.
    if (movement > 1e-6f)
    {
        EmulatedMouseEvent move = event;
        move.kind = 2;
        move.button = 0;
        if (buttons[0] && module.previousButtons[0])
            move.kind = 3;
        if (buttons[1] && module.previousButtons[1])
        {
            move.kind = 3;
            move.button = 1;
        }
        PushMouseEvent(move);
    }
    for (int32_t button = 0; button < 2; ++button)
    {
        if (buttons[button] == module.previousButtons[button])
            continue;
        EmulatedMouseEvent change = event;
        change.kind = buttons[button] ? 0 : 1;
        change.button = button;
        PushMouseEvent(change);
        if (!buttons[button])
        {
            // A release is followed by one far off screen, so nothing stays hot under the finger.
            EmulatedMouseEvent away;
            away.kind = 1;
            away.position = Vector2f(FLT_MAX, FLT_MAX);
            PushMouseEvent(away);
        }
    }
    module.previousButtons[0] = buttons[0];
    module.previousButtons[1] = buttons[1];
}

void RegisterViewForTouches(const void* view, int32_t mode)
{
    TouchModule& module = Module();
    // Leaving both sets first keeps a view in one of them at most and lets a second call change
    // its mode. With a mode other than 0 or 1 it stays in neither and is measured by its own size.
    module.ignoredViews.erase(view);
    module.mainCoordinateViews.erase(view);
    if (view == kMainTouchView)
        return;
    if (mode == 0)
        module.ignoredViews.insert(view);
    else if (mode == 1)
        module.mainCoordinateViews.insert(view);
}

void UnregisterViewForTouches(const void* view)
{
    Module().ignoredViews.erase(view);
    Module().mainCoordinateViews.erase(view);
}

// Empties the table and hides the snapshot by its count alone. The frame number, the registered
// views and the mouse memory stay; InitTouches resets the number and the mouse memory as well.
void ResetTouches()
{
    TouchModule& module = Module();
    module.used = 0;
    module.snapshotCount = 0;
    for (int32_t i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = module.table[static_cast<size_t>(i)];
        slot.touch.fingerId = i;
        slot.hasPlatformTouch = false;
        slot.platformTouchId = 0;
        slot.frameStamp = 0;
        slot.touch.phase = kTouchPhaseCanceled;
        slot.pendingPhase = 0;
    }
}

void InitTouches()
{
    TouchModule& module = Module();
    module.frame = 1;
    ResetTouches();
    ClearAccelerationSamples();
    module.previousLiveCount = 0;
    module.previousMousePosition = Vector2f(0.0f, 0.0f);
    module.previousButtons[0] = module.previousButtons[1] = false;
}

void ShutdownTouches()
{
    ResetTouches();
    ClearAccelerationSamples();
    if (AreOrientationNotificationsRunning())
        StopOrientationNotifications();
}

// A new frame is noticed only when a sample arrives: the first one in it throws the earlier
// samples away. Until then the last reading stays available to GetAcceleration.
void AddAccelerationSample(float x, float y, float z, double timestamp)
{
    TouchModule& module = Module();
    Mutex::AutoLock lock(module.accelerationMutex);
    if (module.frame != module.lastSampleFrame)
    {
        module.sampleCount = 0;
        module.acceleration = Vector3f(0.0f, 0.0f, 0.0f);
    }
    // Once 120 samples are stored, further ones are not kept, but the reading and its time still
    // follow the newest. Samples at 10.00 and 10.01 give the second an interval of 0.01; the very
    // first gets 0, as the initial time is -1.
    if (module.sampleCount < kMaxAccelerationSamples)
    {
        const float sinceLast = module.lastSampleTime > 0.0 ? static_cast<float>(timestamp - module.lastSampleTime) : 0.0f;
        module.samples[static_cast<size_t>(module.sampleCount++)] = AccelerationSample{x, y, z, sinceLast};
    }
    module.acceleration = Vector3f(x, y, z);
    module.lastSampleTime = timestamp;
    module.lastSampleFrame = module.frame;
}

Vector3f GetAcceleration()
{
    TouchModule& module = Module();
    Mutex::AutoLock lock(module.accelerationMutex);
    return module.acceleration;
}

// The time of the last sample is kept, so the next one still measures its interval from before the
// clearing.
void ClearAccelerationSamples()
{
    TouchModule& module = Module();
    Mutex::AutoLock lock(module.accelerationMutex);
    module.sampleCount = 0;
    module.acceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

int32_t GetAccelerationSampleCount()
{
    TouchModule& module = Module();
    Mutex::AutoLock lock(module.accelerationMutex);
    return module.sampleCount;
}
