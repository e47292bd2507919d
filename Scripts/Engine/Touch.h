#pragma once
#include <cstdint>

#include "Scripts/Engine/Vector2.h"

struct TouchValue;

namespace QuarnEngine
{
enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

// One finger on the screen in one frame, laid out as the native touch record so that one copy
// moves it. A record read in one frame does not change afterwards.
struct Touch
{
    int32_t m_FingerId = 0;     // the native touch slot, 0 to 127, stable while the finger is down
    Vector2 m_Position;         // screen pixels
    Vector2 m_RawPosition;      // the view's own points, before conversion to pixels
    Vector2 m_PositionDelta;    // pixels since the previous frame
    float m_TimeDelta = 0.0f;   // seconds since the touch last changed, never negative
    int32_t m_TapCount = 0;
    TouchPhase m_Phase = TouchPhase::Began;

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    Vector2 get_rawPosition() const { return m_RawPosition; }
    Vector2 get_deltaPosition() const { return m_PositionDelta; }
    float get_deltaTime() const { return m_TimeDelta; }
    int32_t get_tapCount() const { return m_TapCount; }
    TouchPhase get_phase() const { return m_Phase; }

    // The flat native form is the record itself.
    static Touch FromNative(const TouchValue& native);
    static TouchValue ToNative(const Touch& touch);
};
} // namespace QuarnEngine
