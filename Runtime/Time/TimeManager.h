#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferUtility.h"

// One clock of the time manager: where it stands, where it stood one step ago, and the step.
struct TimeRecord
{
    double currentTime = 0.0;     // seconds
    double previousTime = 0.0;
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    float smoothingWeight = 0.0f;
    float invDeltaTime = 0.0f;
};

// The engine's game time (global manager slot 7). Once per frame Update moves the frame clock on
// by the real time since the previous frame, scaled by the time scale and capped by the maximum
// allowed timestep; NextFixedStep then hands out fixed steps until the fixed-step clock has caught up
// with the frame clock. While a fixed step runs every query answers with the fixed-step values.
// Main thread only.
class TimeManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    using Clock = double (*)();

    static constexpr float kDefaultFixedTimestep = 0.02f;
    static constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;
    static constexpr float kMinimumFixedTimestep = 0.0001f;
    static constexpr float kMaximumFixedTimestep = 10.0f;
    static constexpr float kMaximumTimeScale = 100.0f;
    // The most fixed steps one frame runs. Each setting may be within its range while their product is
    // not (a fixed timestep of 0.0001, a maximum of 10 and a scale of 100 ask for ten million steps a
    // frame), and a frame that takes longer than the game time it runs makes the next one longer still.
    // The defaults run at most 17 after a stall (a third of a second in steps of 0.02), 167 at a time
    // scale of 10; ordinary play a handful.
    static constexpr int32_t kMaximumFixedStepsPerFrame = 1000;

    explicit TimeManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~TimeManager() override;

    void PostLoad(int32_t loadMode) override;
    // Puts the stored values right without a word, as FinishLoading does with one.
    void CheckConsistency() override;
    // After a record was read: a stored value the frames cannot run on (a fixed step that is not a
    // number or outside 0.0001 to 10 seconds, a maximum below it or above 10 seconds, a time scale
    // outside 0 to 100) is replaced, with a warning naming both values; then the fixed clock's inverse
    // and smoothed steps follow the stored step.
    void FinishLoading();

    // The start of every frame. The argument is not used.
    void Update(int unused = 0);
    // One fixed step per true answer; the player loop asks until false. After
    // kMaximumFixedStepsPerFrame steps in one frame the game time still left over is dropped, as a long
    // stall's rest is: the frame clock goes back to the fixed clock (told once).
    bool NextFixedStep();
    void ResetTime(bool playing = true);
    void NotifyLevelLoaded();
    void SetFirstFrameAfterPause() { m_FixedDeltaNextFrame = true; }

    void SetFixedDeltaTime(float seconds);
    // Refuses (with an error) values above 100, below 0 or not a number.
    void SetTimeScale(float scale);
    // Kept from the fixed step to 10 seconds; not a number leaves it as it is.
    void SetMaximumTimestep(float seconds);

    // The four clocks other subsystems schedule by. The fixed-step clock is the time of the fixed
    // step being (or last) simulated; the frame clock the time of the current frame; the current
    // clock is the fixed-step clock while a fixed step runs and the frame clock otherwise; the frame
    // count grows by one at the start of every frame.
    double GetFixedStepTime() const { return m_FixedTime.currentTime; }
    double GetFrameTime() const { return m_DynamicTime.currentTime; }
    double GetCurTime() const { return m_ActiveTime.currentTime; }
    int32_t GetFrameCount() const { return m_FrameCount; }

    // What the script API reads.
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.currentTime + m_LevelLoadOffset; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    double GetUnscaledTime() const { return m_RealtimeStartOfFrame; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }
    bool IsUsingFixedTimeStep() const { return m_InFixedTimeStep; }
    // Read from the clock at the call.
    double GetRealtimeSinceStartup() const;

    // Stored by the player loop every frame; nothing here reads it.
    void SetVSyncFrameRate(int32_t rate) { m_VSyncFrameRate = rate; }
    int32_t GetVSyncFrameRate() const { return m_VSyncFrameRate; }

    // The clock the manager reads (ElapsedTimeSeconds unless replaced, as tests do). Takes effect
    // for the next reading; call ResetTime to start over on it.
    void SetClock(Clock clock);

private:
    // The setters' rules applied to the stored values; with tell, each value replaced is said.
    void MakeStoredValuesUsable(bool tell);
    // The frame has run its most fixed steps and more are due: the frame clock goes back to the fixed
    // clock, and the next frame measures from there.
    void DropTimeLeftOverBySteps();

    TimeRecord m_FixedTime;
    TimeRecord m_DynamicTime;
    TimeRecord m_ActiveTime;
    bool m_FirstFrameAfterReset = false;
    bool m_FixedDeltaNextFrame = false;
    bool m_FirstFixedFrameAfterReset = false;
    int32_t m_FrameCount = 0;
    int32_t m_RenderFrameCount = 0;
    double m_ZeroTime = 0.0;
    double m_RealZeroTime = 0.0;
    double m_LevelLoadOffset = 0.0;
    double m_RealtimeStartOfFrame = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    bool m_InFixedTimeStep = false;
    int32_t m_FixedStepsThisFrame = 0;
    // The share the frame's delta time had in the smoothed delta time, kept for a drop to redo it.
    float m_FrameSmoothingShare = 0.0f;
    bool m_ToldDroppedSteps = false;
    float m_TimeScale = 1.0f;
    float m_MaximumTimestep = kDefaultMaximumTimestep;
    int32_t m_VSyncFrameRate = -1;
    Clock m_Clock;
    class EngineClock* m_EngineClock = nullptr; // installed for the engine core while this manager lives
};

// The time manager of global manager slot 7, or null.
TimeManager* GetTimeManager();
// 1 / delta when delta > 0.00001, else 1.
float InverseDeltaTime(float delta);
