#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

// The engine's table of fingers on the screen. Touch callbacks between frames record events;
// once per displayed frame AdvanceTouchFrame turns them into one consistent picture in which every
// finger has exactly one phase. Scripts and the mouse emulation read that picture (the snapshot),
// never the live table. Main thread only, except the acceleration store, which has its own lock.

constexpr int32_t kMaxTouchCount = 128;
constexpr int32_t kMaxAccelerationSamples = 120;

// Touch phases.
enum : int32_t
{
    kTouchPhaseBegan = 0,
    kTouchPhaseMoved = 1,
    kTouchPhaseStationary = 2,
    kTouchPhaseEnded = 3,
    kTouchPhaseCanceled = 4,
};

// One touch as scripts see it. Fields in this order and width.
struct TouchValue
{
    int32_t fingerId = 0;          // the slot's index; reused once the finger has gone
    Vector2f position{0.0f, 0.0f}; // screen pixels, bottom-left origin
    Vector2f rawPosition{0.0f, 0.0f}; // view points as the platform gave them, top-left origin
    Vector2f deltaPosition{0.0f, 0.0f}; // pixels since the previous frame
    float deltaTime = 0.0f;        // seconds between the touch's last event before this frame and its latest
    int32_t tapCount = 0;
    int32_t phase = kTouchPhaseCanceled;
};

// One finger of the table.
struct TouchSlot
{
    TouchValue touch;
    bool hasPlatformTouch = false; // false: the slot is free
    int64_t platformTouchId = 0;
    const void* view = nullptr;
    Vector2f lastLocation{0.0f, 0.0f};
    uint32_t frameStamp = 0;       // the touch frame in which the slot last changed
    float eventTime = 0.0f;        // timestamp of the latest event, never negative
    int32_t pendingPhase = 0;      // an end that came in the frame the touch began, for the next frame
};

// The main view: touches on it, and touches on views registered with mode 1, are measured
// against it.
constexpr const void* kMainTouchView = nullptr;

// One touch of a platform callback.
struct PlatformTouch
{
    int64_t id = 0;                 // the same from began to ended
    int32_t phase = kTouchPhaseBegan;
    const void* view = kMainTouchView; // the view the touch is reported against
    Vector2f location{0.0f, 0.0f};  // points in that view, top-left origin
    Vector2f previousLocation{0.0f, 0.0f};
    Vector2f viewSize{0.0f, 0.0f};  // that view's bounds in points
    // The same in the main view's terms.
    Vector2f mainLocation{0.0f, 0.0f};
    Vector2f mainPreviousLocation{0.0f, 0.0f};
    Vector2f mainViewSize{0.0f, 0.0f};
    double timestamp = 0.0;         // seconds
    int32_t tapCount = 0;
};

// What the mouse emulation raises for the immediate-mode GUI: kind 0 press, 1 release, 2 move,
// 3 drag; position with a top-left origin.
struct EmulatedMouseEvent
{
    int32_t kind = 11;
    Vector2f position{0.0f, 0.0f};
    Vector2f delta{0.0f, 0.0f};
    int32_t button = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
};
using EmulatedMouseEventSink = void (*)(const EmulatedMouseEvent& event, void* userData);
// Where the emulated mouse events go (the GUI's event queue); null drops them.
void SetEmulatedMouseEventSink(EmulatedMouseEventSink sink, void* userData);

// The platform's touch callbacks: the touches that changed and every touch of the event.
void ProcessTouchEvents(const std::vector<PlatformTouch>& changed, const std::vector<PlatformTouch>& all);
// Once per displayed frame before the player loop: ends the frame's picture, then runs the mouse
// emulation and the game-controller poll.
void AdvanceTouchFrame();
void UpdateMouseFromTouches();

// The current frame's touches.
uint32_t GetActiveTouchCount();
bool GetActiveTouch(int32_t index, TouchValue& out);
// Touches of the snapshot that are neither ended nor cancelled.
uint32_t GetLiveTouchCount();
uint32_t GetTouchFrameNumber();
// The live table, for inspection.
const TouchSlot& GetTouchSlot(int32_t index);
// A desktop window is not a mouse the engine reports: the platform answers false.
bool IsMousePresent();

// Mode 0: the view's touches are never recorded; mode 1: they are measured against the main view.
void RegisterViewForTouches(const void* view, int32_t mode);
void UnregisterViewForTouches(const void* view);

void InitTouches();
void ShutdownTouches();
void ResetTouches();

// The acceleration store; any thread.
void AddAccelerationSample(float x, float y, float z, double timestamp);
Vector3f GetAcceleration();
void ClearAccelerationSamples();
// This frame's samples (at most 120).
int32_t GetAccelerationSampleCount();

// Screen pixels of a point in a view of the given size: x to the right, y upwards.
Vector2f ViewPointToScreen(const Vector2f& viewSize, const Vector2f& point);

// Where the touch positions and the mouse emulation take the screen's size in pixels: the size the
// engine's screen manager shows (which a requested rendering resolution sets), installed with the
// screen services. Without a source, or while it reports no size, the screen setting's size at its
// scale. Null removes it.
using TouchScreenSizeSource = void (*)(int* width, int* height);
void SetTouchScreenSizeSource(TouchScreenSizeSource source);
TouchScreenSizeSource GetTouchScreenSizeSource();
