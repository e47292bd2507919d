#pragma once
#include <cstdint>
#include <functional>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Ruskel2::Internal
{
// Turns variable frame times into a whole number of fixed steps; time short of a step waits in the
// accumulator for the next update.
class FixedStepTicker : public scripting::ScriptObject
{
public:
    explicit FixedStepTicker(int32_t stepsPerSecond = 120);

    // At least one step per second.
    void SetStepsPerSecond(int32_t stepsPerSecond);
    float GetStepInterval() const { return stepInterval; }
    float GetElapsedInSteps() const { return elapsedInSteps; }
    float GetAccumulator() const { return accumulator; }
    int32_t GetTotalSteps() const { return totalSteps; }
    int32_t GetStepsThisUpdate() const { return stepsThisUpdate; }

    void Reset();
    void Update(float dt);
    // Calls the callback once per step of the last update, with this ticker's step current; an empty
    // callback raises System.NullReferenceException when there are steps to run.
    void RunSteps(const std::function<void()>& callback);
    void MakeCurrent();

    // The step length of the ticker whose steps are being executed.
    static float currentStepInterval;

    float stepInterval = 1.0f;
    float elapsedInSteps = 0.0f;
    float accumulator = 0.0f;
    int32_t totalSteps = 0;
    int32_t stepsThisUpdate = 0;
};
} // namespace Ruskel2::Internal
