#pragma once
#include <cstdint>

// Receives the hardware keyboard's keys, and the mouse's right and middle buttons, as they go down and
// up, numbered as ShellKeyCode. A key goes
// down once until it goes up; a key still held when the application stops being active goes up
// then. Main thread only.
class KeySink
{
public:
    virtual ~KeySink() = default;
    virtual void KeyChanged(int32_t code, bool pressed) = 0;
};
