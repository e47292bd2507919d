#pragma once

struct AnimationEvent;
namespace scripting
{
class ScriptObject;
}

// Fills a script-side QuarnEngine.AnimationEvent from the native event, field by field: time, function
// name, string, object and number parameters, message options, the sender kind (1 a legacy state,
// 2 an Animator), the sending state's wrapper and copies of the Animator's state and clip information.
void FillManagedAnimationEvent(const AnimationEvent& event, scripting::ScriptObject& managed);
