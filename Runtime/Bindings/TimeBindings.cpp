// Native implementations of QuarnEngine.Time: the clocks of the time manager, narrowed to the script
// side's 32-bit floats.
#include "Runtime/Bindings/TimeBindings.h"

#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Time/TimeManager.h"

using namespace time_bindings;

namespace
{
template<class T, T (TimeManager::*Getter)() const>
T ReadTimeManager()
{
    const TimeManager* manager = GetTimeManager();
    return manager != nullptr ? (manager->*Getter)() : T();
}

float Time_GetTime() { return static_cast<float>(ReadTimeManager<double, &TimeManager::GetCurTime>()); }
float Time_GetTimeSinceLevelLoad() { return static_cast<float>(ReadTimeManager<double, &TimeManager::GetTimeSinceLevelLoad>()); }
float Time_GetDeltaTime() { return ReadTimeManager<float, &TimeManager::GetDeltaTime>(); }
float Time_GetUnscaledTime() { return static_cast<float>(ReadTimeManager<double, &TimeManager::GetUnscaledTime>()); }
float Time_GetUnscaledDeltaTime() { return static_cast<float>(ReadTimeManager<double, &TimeManager::GetUnscaledDeltaTime>()); }
float Time_GetFixedDeltaTime() { return ReadTimeManager<float, &TimeManager::GetFixedDeltaTime>(); }
float Time_GetSmoothDeltaTime() { return ReadTimeManager<float, &TimeManager::GetSmoothDeltaTime>(); }
float Time_GetTimeScale() { return ReadTimeManager<float, &TimeManager::GetTimeScale>(); }
int32_t Time_GetFrameCount() { return ReadTimeManager<int32_t, &TimeManager::GetFrameCount>(); }
float Time_GetRealtimeSinceStartup() { return static_cast<float>(ReadTimeManager<double, &TimeManager::GetRealtimeSinceStartup>()); }

void Time_SetFixedDeltaTime(float seconds)
{
    if (TimeManager* manager = GetTimeManager())
        manager->SetFixedDeltaTime(seconds);
}

void Time_SetTimeScale(float scale)
{
    if (TimeManager* manager = GetTimeManager())
        manager->SetTimeScale(scale);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Time)
{
    RegisterBinding<TimeGetFloat>("QuarnEngine.Time::get_time", &Time_GetTime);
    RegisterBinding<TimeGetFloat>("QuarnEngine.Time::get_timeSinceLevelLoad", &Time_GetTimeSinceLevelLoad);
    RegisterBinding<TimeGetFloat>("QuarnEngine.Time::get_deltaTime", &Time_GetDeltaTime);
    RegisterBinding<TimeGetFloat>("QuarnEngine.Time::get_unscaledTime", &Time_GetUnscaledTime);
    RegisterBinding<TimeGetFloat>("QuarnEngine.Time::get_unscaledDeltaTime", &Time_GetUnscaledDeltaTime);
    RegisterBinding<TimeGetFloat>("QuarnEngine.Time::get_fixedDeltaTime", &Time_GetFixedDeltaTime);
    RegisterBinding<TimeSetFloat>("QuarnEngine.Time::set_fixedDeltaTime", &Time_SetFixedDeltaTime);
    RegisterBinding<TimeGetFloat>("QuarnEngine.Time::get_smoothDeltaTime", &Time_GetSmoothDeltaTime);
    RegisterBinding<TimeGetFloat>("QuarnEngine.Time::get_timeScale", &Time_GetTimeScale);
    RegisterBinding<TimeSetFloat>("QuarnEngine.Time::set_timeScale", &Time_SetTimeScale);
    RegisterBinding<TimeGetInt>("QuarnEngine.Time::get_frameCount", &Time_GetFrameCount);
    RegisterBinding<TimeGetFloat>("QuarnEngine.Time::get_realtimeSinceStartup", &Time_GetRealtimeSinceStartup);
}
