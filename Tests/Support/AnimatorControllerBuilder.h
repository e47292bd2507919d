#pragma once
// Animator controller assets over controller constants built from a description
// (ControllerConstantBuilder.h), for the tests that run an Animator on one.
#include <vector>

#include "Tests/Support/ControllerConstantBuilder.h"

class AnimationClip;
class AnimatorController;

namespace skeletaltest
{
// A new controller asset, loaded, holding the description's constant, the clips (a null one stays an empty
// reference) and the names of the description's parameters, layers, machines and states, so that its
// identifiers read back as names; null when the AnimatorController class is not registered.
AnimatorController* MakeAnimatorController(const ControllerSpec& spec, const std::vector<AnimationClip*>& clips = {});
} // namespace skeletaltest
