#pragma once
#include <cstdint>

// The game clocks the engine core reads: the time manager provides them and installs itself here;
// tests install a SettableEngineClock. Times are in seconds.
class EngineClock
{
public:
    virtual ~EngineClock() = default;
    // The time of the fixed step being simulated.
    virtual double GetFixedTime() const = 0;
    // The time of the current frame.
    virtual double GetFrameTime() const = 0;
    // The fixed-step clock while a fixed step runs, the frame clock otherwise.
    virtual double GetCurrentTime() const = 0;
    // Incremented once at the start of every frame.
    virtual int32_t GetFrameCount() const = 0;
};

// A clock whose values are set by hand; `inFixedStep` picks what GetCurrentTime answers.
class SettableEngineClock : public EngineClock
{
public:
    double GetFixedTime() const override { return fixedTime; }
    double GetFrameTime() const override { return frameTime; }
    double GetCurrentTime() const override { return inFixedStep ? fixedTime : frameTime; }
    int32_t GetFrameCount() const override { return frameCount; }

    double fixedTime = 0.0;
    double frameTime = 0.0;
    int32_t frameCount = 0;
    bool inFixedStep = false;
};

// Installs (or, with null, removes) the clock. Not owned. Without one, every clock reads 0.
void SetEngineClock(const EngineClock* clock);
const EngineClock& GetEngineClock();
