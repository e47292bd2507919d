#include "Scripts/Kits/TouchControls/InputTouch.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"

namespace Ruskel2
{
namespace
{
InputTouch InputTouchMakeInvalid()
{
    // Only the phase is set here; the other fields keep what the default constructor gives them.
    InputTouch touch;
    touch.phase = QuarnEngine::TouchPhase::Canceled;
    return touch;
}
} // namespace

const InputTouch InputTouch::invalid = InputTouchMakeInvalid();
scripting::Ref<InputTouch::TouchArray> InputTouch::s_ConversionBuffer;

InputTouch InputTouch::FromEngine(const QuarnEngine::Touch& touch)
{
    // Members other than the six assigned below stay at their defaults.
    InputTouch converted;
    converted.phase = touch.get_phase();
    converted.deltaTime = touch.get_deltaTime();
    converted.fingerId = touch.get_fingerId();
    converted.tapCount = touch.get_tapCount();
    converted.position = touch.get_position();
    converted.rawPosition = touch.get_rawPosition();
    return converted;
}

scripting::Ref<InputTouch::TouchArray> InputTouch::GetEmptyArray()
{
    // Built on the first call, not during static initialisation; every later call returns this
    // same zero-length array, so callers share one object.
    static const scripting::Ref<TouchArray> s_Empty = TouchArray::New(0);
    return s_Empty;
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::InputTouch, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "InputTouch")
{
    using Ruskel2::InputTouch;
    c.Field("phase", &InputTouch::phase);
    c.Field("deltaTime", &InputTouch::deltaTime);
    c.Field("fingerId", &InputTouch::fingerId);
    c.Field("tapCount", &InputTouch::tapCount);
    c.Field("position", &InputTouch::position);
    c.Field("rawPosition", &InputTouch::rawPosition);
}
