#pragma once
#include <cstdint>
#include <vector>

// Touch phases as the touch table reads them.
enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

// One finger on the screen as the platform reports it.
struct ShellTouch
{
    int64_t id = 0;        // the same for one finger from began to ended; the mouse is kMouseTouchId
    int phase = kTouchBegan;
    float x = 0.0f;        // view points from the top-left corner
    float y = 0.0f;
    double timestamp = 0.0; // seconds, never negative
    int tapCount = 1;
};

constexpr int64_t kMouseTouchId = -1;

// Receives every touch callback: the touches that changed, and every touch on the screen at that
// moment (the changed ones included; the others stationary). Main thread only.
class TouchSink
{
public:
    virtual ~TouchSink() = default;
    virtual void ProcessTouches(const std::vector<ShellTouch>& changed, const std::vector<ShellTouch>& all) = 0;
};
