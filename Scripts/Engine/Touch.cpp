/*
 * Moves touch records between the native input code and scripts as raw bytes, with no conversion
 * of single fields. That works only while Touch and TouchValue share one layout, which the
 * compile-time checks hold in place before the two copy functions use it. The registrations then
 * describe the same fields and their read-only properties to the script runtime.
 */
#include "Scripts/Engine/Touch.h"

#include <cstddef>
#include <cstring>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Input/TouchTracking.h"

namespace QuarnEngine
{
// Equal sizes let one memcpy fill the whole target. A field added to one struct alone stops the
// build here.
static_assert(sizeof(Touch) == sizeof(TouchValue));
static_assert(offsetof(Touch, m_Position) == offsetof(TouchValue, position));
static_assert(offsetof(Touch, m_RawPosition) == offsetof(TouchValue, rawPosition));
// The names differ on the two sides, so the pairing goes by meaning: m_PositionDelta is
// deltaPosition, and m_TimeDelta below is deltaTime.
static_assert(offsetof(Touch, m_PositionDelta) == offsetof(TouchValue, deltaPosition));
static_assert(offsetof(Touch, m_TimeDelta) == offsetof(TouchValue, deltaTime));
static_assert(offsetof(Touch, m_TapCount) == offsetof(TouchValue, tapCount));
static_assert(offsetof(Touch, m_Phase) == offsetof(TouchValue, phase));

Touch Touch::FromNative(const TouchValue& native)
{
    Touch touch;
    // Overwrites the defaults that Touch's member initialisers have just set. The cast to void*
    // marks the raw write into a class type as intended.
    std::memcpy(static_cast<void*>(&touch), &native, sizeof(Touch));
    return touch;
}

TouchValue Touch::ToNative(const Touch& touch)
{
    TouchValue native;
    // The copy covers all of native, because the size check makes sizeof(Touch) equal to
    // sizeof(TouchValue).
    std::memcpy(static_cast<void*>(&native), &touch, sizeof(Touch));
    return native;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::TouchPhase, "QuarnEngine.dll", "QuarnEngine", "TouchPhase")
{
    using QuarnEngine::TouchPhase;
    c.Item("Began", TouchPhase::Began).Item("Moved", TouchPhase::Moved).Item("Stationary", TouchPhase::Stationary);
    c.Item("Ended", TouchPhase::Ended).Item("Canceled", TouchPhase::Canceled);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Touch, "QuarnEngine.dll", "QuarnEngine", "Touch")
{
    using QuarnEngine::Touch;
    // The fields are registered as private; scripts read them through the properties below, which
    // have no setters.
    c.Field("m_FingerId", &Touch::m_FingerId, scripting::kFieldPrivate);
    c.Field("m_Position", &Touch::m_Position, scripting::kFieldPrivate);
    c.Field("m_RawPosition", &Touch::m_RawPosition, scripting::kFieldPrivate);
    c.Field("m_PositionDelta", &Touch::m_PositionDelta, scripting::kFieldPrivate);
    c.Field("m_TimeDelta", &Touch::m_TimeDelta, scripting::kFieldPrivate);
    c.Field("m_TapCount", &Touch::m_TapCount, scripting::kFieldPrivate);
    c.Field("m_Phase", &Touch::m_Phase, scripting::kFieldPrivate);
    c.Property<&Touch::get_fingerId>("fingerId");
    c.Property<&Touch::get_position>("position");
    c.Property<&Touch::get_rawPosition>("rawPosition");
    c.Property<&Touch::get_deltaPosition>("deltaPosition");
    c.Property<&Touch::get_deltaTime>("deltaTime");
    c.Property<&Touch::get_tapCount>("tapCount");
    c.Property<&Touch::get_phase>("phase");
}
