#include "Runtime/Time/TimeManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineClock.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Time/ElapsedTime.h"

QUARN_IMPLEMENT_OBJECT_CLASS(TimeManager, kConcreteClass);

namespace
{
// A frame after a level load or a pause advances by this much real time (before scaling).
constexpr float kFixedFrameStep = 0.02f;
// Real time below this between two frames counts as this much.
constexpr float kMinimumFrameStep = 0.00001f;

constexpr const char* kTimeScaleOutOfRange = "Time.timeScale is out of range. Needs to be between 0 and 100.";

// The rules for the three settings, shared by the setters and the stored record. A fixed step that is
// not a number gives the fallback; any other is clamped into its range, so that the fixed-step loop
// always ends and the physics always accepts the step.
float UsableFixedTimestep(float seconds, float fallback)
{
    if (std::isnan(seconds))
        return fallback;
    return std::clamp(seconds, TimeManager::kMinimumFixedTimestep, TimeManager::kMaximumFixedTimestep);
}

// Never below the fixed step, which a frame must be able to reach, nor above the longest fixed step:
// a frame after a stall runs a fixed step for every fixed timestep the stall lasted, up to this
// much, and without a cap (an infinite maximum, or 1e30) a frame that takes longer than the game time
// it runs gives the next one more still, without end.
float UsableMaximumTimestep(float seconds, float fixedStep, float fallback)
{
    return std::max(std::min(std::isnan(seconds) ? fallback : seconds, TimeManager::kMaximumFixedTimestep), fixedStep);
}

// A scale that is not a number, or above the range, would move the frame clock to a time the fixed
// steps never catch up with; a negative one would run it backwards.
bool IsUsableTimeScale(float scale) { return scale >= 0.0f && scale <= TimeManager::kMaximumTimeScale; }
}

float InverseDeltaTime(float delta)
{
    return delta > 0.00001f ? 1.0f / delta : 1.0f;
}

TimeManager* GetTimeManager()
{
    return static_cast<TimeManager*>(GetGlobalManager(kTimeManagerSlot));
}

namespace
{
// The engine core's view of the game clocks: whichever time manager is live.
class TimeManagerClock : public EngineClock
{
public:
    explicit TimeManagerClock(const TimeManager& manager) : m_Manager(manager) {}
    double GetFixedTime() const override { return m_Manager.GetFixedStepTime(); }
    double GetFrameTime() const override { return m_Manager.GetFrameTime(); }
    double GetCurrentTime() const override { return m_Manager.GetCurTime(); }
    int32_t GetFrameCount() const override { return m_Manager.GetFrameCount(); }

private:
    const TimeManager& m_Manager;
};
}

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode), m_Clock(&ElapsedTimeSeconds)
{
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    m_FixedTime.smoothDeltaTime = kDefaultFixedTimestep;
    m_FixedTime.invDeltaTime = 1.0f / kDefaultFixedTimestep;
    ResetTime(true);
    m_EngineClock = new TimeManagerClock(*this);
    SetEngineClock(m_EngineClock);
}

TimeManager::~TimeManager()
{
    if (&GetEngineClock() == m_EngineClock)
        SetEngineClock(nullptr);
    delete m_EngineClock;
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
}
IMPLEMENT_TRANSFER_PASSES(TimeManager)

void TimeManager::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    FinishLoading();
}

void TimeManager::FinishLoading()
{
    // The player's loads run no consistency pass: a stored value the frames cannot run on is put right
    // here, and said.
    MakeStoredValuesUsable(true);
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    MakeStoredValuesUsable(false);
}

void TimeManager::MakeStoredValuesUsable(bool tell)
{
    // A stored value that is not a number becomes the default rather than the one the setters keep: the
    // record has just overwritten that.
    ReplaceStoredValue(m_FixedTime.deltaTime, UsableFixedTimestep(m_FixedTime.deltaTime, kDefaultFixedTimestep), "Fixed Timestep",
                       "The fixed timestep must be from 0.0001 to 10 seconds.", tell);
    ReplaceStoredValue(m_MaximumTimestep, UsableMaximumTimestep(m_MaximumTimestep, m_FixedTime.deltaTime, kDefaultMaximumTimestep),
                       "Maximum Allowed Timestep", "The maximum allowed timestep must be from the fixed timestep to 10 seconds.",
                       tell);
    ReplaceStoredValue(m_TimeScale, IsUsableTimeScale(m_TimeScale) ? m_TimeScale : 1.0f, "m_TimeScale", kTimeScaleOutOfRange, tell);
}

void TimeManager::SetClock(Clock clock)
{
    m_Clock = clock != nullptr ? clock : &ElapsedTimeSeconds;
}

void TimeManager::ResetTime(bool playing)
{
    m_DynamicTime.currentTime = 0.0;
    m_DynamicTime.previousTime = 0.0;
    m_DynamicTime.deltaTime = playing ? kFixedFrameStep : 0.0f;
    m_DynamicTime.invDeltaTime = playing ? 1.0f / kFixedFrameStep : 0.0f;
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_DynamicTime.smoothingWeight = 0.0f;

    m_FixedTime.currentTime = 0.0;
    m_FixedTime.previousTime = 0.0;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    m_FirstFrameAfterReset = true;
    m_FixedDeltaNextFrame = true;
    m_FirstFixedFrameAfterReset = true;

    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_FixedStepsThisFrame = 0;
    m_ZeroTime = m_RealZeroTime = m_Clock();
    m_RealtimeStartOfFrame = 0.0;
    m_UnscaledDeltaTime = 0.0;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::NotifyLevelLoaded()
{
    m_LevelLoadOffset = -m_DynamicTime.currentTime;
    m_FirstFrameAfterReset = true;
    m_FixedDeltaNextFrame = true;
}

void TimeManager::Update(int)
{
    ++m_FrameCount;
    ++m_RenderFrameCount;
    m_FixedStepsThisFrame = 0;

    const double now = m_Clock();
    const double realTime = now - m_RealZeroTime;
    m_UnscaledDeltaTime = realTime - m_RealtimeStartOfFrame;
    m_RealtimeStartOfFrame = realTime;

    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }

    const double previous = m_DynamicTime.currentTime;
    double time;
    if (m_FixedDeltaNextFrame)
    {
        time = previous + static_cast<double>(kFixedFrameStep * m_TimeScale);
    }
    else
    {
        const double elapsed = now - m_ZeroTime;
        const double gap = elapsed - previous;
        if (gap > m_MaximumTimestep)
            time = previous + static_cast<double>(m_MaximumTimestep * m_TimeScale);
        else if (gap < kMinimumFrameStep)
            time = previous + static_cast<double>(m_TimeScale * kMinimumFrameStep);
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            time = elapsed;
        else
            time = previous + static_cast<double>(static_cast<float>(gap) * m_TimeScale);
    }

    m_DynamicTime.previousTime = previous;
    m_DynamicTime.currentTime = time;
    m_DynamicTime.deltaTime = static_cast<float>(time - previous);
    m_DynamicTime.invDeltaTime = InverseDeltaTime(m_DynamicTime.deltaTime);

    m_DynamicTime.smoothingWeight = m_DynamicTime.smoothingWeight * 0.8f + 0.2f;
    const float share = 0.2f / m_DynamicTime.smoothingWeight;
    m_FrameSmoothingShare = share;
    m_DynamicTime.smoothDeltaTime = (1.0f - share) * m_DynamicTime.smoothDeltaTime + share * m_DynamicTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    // The next frame measures from here: time lost to a cap or a pause is dropped.
    m_ZeroTime = now - time;

    if (m_FixedDeltaNextFrame)
    {
        m_FixedDeltaNextFrame = false;
        m_DynamicTime.smoothingWeight = 0.0f;
    }
}

bool TimeManager::NextFixedStep()
{
    const double next = m_FixedTime.currentTime + m_FixedTime.deltaTime;
    const bool due = next <= m_DynamicTime.currentTime || m_FirstFixedFrameAfterReset;
    if (!due || m_FixedStepsThisFrame >= kMaximumFixedStepsPerFrame)
    {
        if (due)
            DropTimeLeftOverBySteps();
        m_ActiveTime = m_DynamicTime;
        m_InFixedTimeStep = false;
        return false;
    }
    ++m_FixedStepsThisFrame;
    m_FixedTime.previousTime = m_FixedTime.currentTime;
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.currentTime = next;
    m_ActiveTime = m_FixedTime;
    m_InFixedTimeStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::DropTimeLeftOverBySteps()
{
    // Never back past the previous frame (a fixed timestep made much smaller during the frame's steps
    // could leave the fixed clock there): the frame's delta time stays at or above zero.
    const double kept = std::max(m_FixedTime.currentTime, m_DynamicTime.previousTime);
    const double dropped = m_DynamicTime.currentTime - kept;
    if (!m_ToldDroppedSteps)
    {
        m_ToldDroppedSteps = true;
        WarningStringObject(FormatToString("TimeManager: a frame had more than %d fixed steps due (fixed timestep %g, maximum allowed "
                                           "timestep %g, time scale %g); frames run at most %d and drop the game time left over, as "
                                           "after a stall (%g seconds this time).",
                                           kMaximumFixedStepsPerFrame, m_FixedTime.deltaTime, m_MaximumTimestep, m_TimeScale,
                                           kMaximumFixedStepsPerFrame, dropped),
                            GetInstanceID());
    }
    const float oldDelta = m_DynamicTime.deltaTime;
    m_DynamicTime.currentTime = kept;
    m_DynamicTime.deltaTime = static_cast<float>(m_DynamicTime.currentTime - m_DynamicTime.previousTime);
    m_DynamicTime.invDeltaTime = InverseDeltaTime(m_DynamicTime.deltaTime);
    m_DynamicTime.smoothDeltaTime += m_FrameSmoothingShare * (m_DynamicTime.deltaTime - oldDelta);
    // As Update leaves it: the next frame measures the real time since this one from the new frame time.
    m_ZeroTime += dropped;
}

void TimeManager::SetFixedDeltaTime(float seconds)
{
    // Not a number would poison every clock: the step stays as it is.
    seconds = UsableFixedTimestep(seconds, m_FixedTime.deltaTime);
    m_FixedTime.deltaTime = seconds;
    m_FixedTime.smoothDeltaTime = seconds;
    m_FixedTime.invDeltaTime = 1.0f / seconds;
    m_MaximumTimestep = std::max(m_MaximumTimestep, seconds);
}

void TimeManager::SetMaximumTimestep(float seconds)
{
    m_MaximumTimestep = UsableMaximumTimestep(seconds, m_FixedTime.deltaTime, m_MaximumTimestep);
}

void TimeManager::SetTimeScale(float scale)
{
    if (!IsUsableTimeScale(scale))
    {
        ErrorStringObject(kTimeScaleOutOfRange, GetInstanceID());
        return;
    }
    m_TimeScale = scale;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return m_Clock() - m_RealZeroTime;
}
