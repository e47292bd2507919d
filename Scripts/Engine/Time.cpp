/*
 * Gives scripts the engine's frame clock by forwarding static calls to native functions. Each Time
 * method takes its slot from the shared g_TimeSlots, gets a function from it and calls that
 * function at once, so no clock value is stored here. The registration block at the end ties the
 * same methods to script property names; a new value therefore needs a slot, a forwarding method
 * and a property line that agree.
 */
#include "Scripts/Engine/Time.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/TimeBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace time_bindings;

// Each slot pairs a native signature type with the full script name of the function, parameter
// types included. Many slots share TimeGetFloat, so the compiler accepts two swapped names; check
// the string against the member by hand.
struct TimeWrapperSlots
{
    detail::WrapperSlot<TimeGetFloat> getTime{"QuarnEngine.Time::get_time()"};
    detail::WrapperSlot<TimeGetFloat> getTimeSinceLevelLoad{"QuarnEngine.Time::get_timeSinceLevelLoad()"};
    detail::WrapperSlot<TimeGetFloat> getDeltaTime{"QuarnEngine.Time::get_deltaTime()"};
    detail::WrapperSlot<TimeGetFloat> getUnscaledTime{"QuarnEngine.Time::get_unscaledTime()"};
    detail::WrapperSlot<TimeGetFloat> getUnscaledDeltaTime{"QuarnEngine.Time::get_unscaledDeltaTime()"};
    detail::WrapperSlot<TimeGetFloat> getFixedDeltaTime{"QuarnEngine.Time::get_fixedDeltaTime()"};
    // A setter's name must carry its parameter type: System.Single is the script side's 32-bit
    // float.
    detail::WrapperSlot<TimeSetFloat> setFixedDeltaTime{"QuarnEngine.Time::set_fixedDeltaTime(System.Single)"};
    detail::WrapperSlot<TimeGetFloat> getSmoothDeltaTime{"QuarnEngine.Time::get_smoothDeltaTime()"};
    detail::WrapperSlot<TimeGetFloat> getTimeScale{"QuarnEngine.Time::get_timeScale()"};
    detail::WrapperSlot<TimeSetFloat> setTimeScale{"QuarnEngine.Time::set_timeScale(System.Single)"};
    detail::WrapperSlot<TimeGetInt> getFrameCount{"QuarnEngine.Time::get_frameCount()"};
    detail::WrapperSlot<TimeGetFloat> getRealtimeSinceStartup{"QuarnEngine.Time::get_realtimeSinceStartup()"};
};
TimeWrapperSlots g_TimeSlots;
} // namespace

// The first pair of parentheses asks the slot for the function, the second calls it. The other
// getters follow the same pattern.
float Time::get_time() { return g_TimeSlots.getTime()(); }
float Time::get_timeSinceLevelLoad() { return g_TimeSlots.getTimeSinceLevelLoad()(); }
float Time::get_deltaTime() { return g_TimeSlots.getDeltaTime()(); }
float Time::get_unscaledTime() { return g_TimeSlots.getUnscaledTime()(); }
float Time::get_unscaledDeltaTime() { return g_TimeSlots.getUnscaledDeltaTime()(); }
float Time::get_fixedDeltaTime() { return g_TimeSlots.getFixedDeltaTime()(); }
// The step is passed on unchanged, so a later get_fixedDeltaTime may return a different, limited
// number.
void Time::set_fixedDeltaTime(float step) { g_TimeSlots.setFixedDeltaTime()(step); }
float Time::get_smoothDeltaTime() { return g_TimeSlots.getSmoothDeltaTime()(); }
float Time::get_timeScale() { return g_TimeSlots.getTimeScale()(); }
void Time::set_timeScale(float scale) { g_TimeSlots.setTimeScale()(scale); }
// An integer count, hence the TimeGetInt slot instead of the float one.
int32_t Time::get_frameCount() { return g_TimeSlots.getFrameCount()(); }
float Time::get_realtimeSinceStartup() { return g_TimeSlots.getRealtimeSinceStartup()(); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Time, "QuarnEngine.dll", "QuarnEngine", "Time")
{
    using QuarnEngine::Time;
    // One accessor makes a read-only property. Only fixedDeltaTime and timeScale below name a
    // setter as well.
    c.Property<&Time::get_time>("time");
    c.Property<&Time::get_timeSinceLevelLoad>("timeSinceLevelLoad");
    c.Property<&Time::get_deltaTime>("deltaTime");
    c.Property<&Time::get_unscaledTime>("unscaledTime");
    c.Property<&Time::get_unscaledDeltaTime>("unscaledDeltaTime");
    c.Property<&Time::get_fixedDeltaTime, &Time::set_fixedDeltaTime>("fixedDeltaTime");
    c.Property<&Time::get_smoothDeltaTime>("smoothDeltaTime");
    c.Property<&Time::get_timeScale, &Time::set_timeScale>("timeScale");
    c.Property<&Time::get_frameCount>("frameCount");
    c.Property<&Time::get_realtimeSinceStartup>("realtimeSinceStartup");
}
