#pragma once

namespace Ruskel2::Internal
{
// Normalised progress over a duration, advanced by the caller's frame time.
struct ProgressTimer
{
    bool active = false;
    bool running = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float normalizedTime = 0.0f;
    float prevNormalizedTime = 0.0f;

    bool IsActive() const { return active; }
    bool IsRunning() const { return running; }
    float GetElapsed() const { return elapsed; }
    float GetDuration() const { return duration; }
    float GetNormalizedTime() const { return normalizedTime; }
    float GetPrevNormalizedTime() const { return prevNormalizedTime; }
    bool IsCompleted() const { return !running; }

    void Start(float newDuration);
    void Update(float dt);
    // Stops and clears the progress; the duration is kept.
    void Reset();
    // As Reset, with the progress (and previous progress) at the value.
    void Reset(float value);
    void Stop();
};
} // namespace Ruskel2::Internal
