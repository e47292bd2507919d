#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

// Natives of the animator's script face that arrive with the animator. Until then each resolves through
// the binding table under its registration string, so a call raises the missing-method error unless
// something is registered there.
namespace later_animator_natives
{
using Wrapper = scripting::ScriptObject*;

// "QuarnEngine.Animator::SetTriggerString" and "QuarnEngine.Animator::ResetTriggerString": the animator,
// then the trigger parameter's name.
using AnimatorTriggerByName = void (*)(Wrapper self, const char* name);
// "QuarnEngine.Animator::get_runtimeAnimatorController": the controller's wrapper, or null.
using AnimatorGetController = Wrapper (*)(Wrapper self);
} // namespace later_animator_natives
