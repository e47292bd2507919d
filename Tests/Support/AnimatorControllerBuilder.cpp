/*
 * Turns a test's description into a controller asset in one pass: the constant, the clip
 * references and the names are set first, and PostLoad runs last on the filled object.
 */
#include "Tests/Support/AnimatorControllerBuilder.h"

#include <utility>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

namespace skeletaltest
{
AnimatorController* MakeAnimatorController(const ControllerSpec& spec, const std::vector<AnimationClip*>& clips)
{
    auto* controller = static_cast<AnimatorController*>(ProduceObject(ClassIDs::AnimatorController, 0, kMemAnimation, kCreateObjectDefault));
    if (controller == nullptr)
        return nullptr;
    // The constant is built with the controller's own allocator, so its records live in the
    // asset's memory.
    controller->SetControllerConstant(BuildControllerConstant(spec, controller->GetAllocator()));
    std::vector<PPtr<AnimationClip>> list;
    // Null clips keep their slot as instance ID 0, so clip indices in the description still match
    // list positions.
    for (AnimationClip* clip : clips)
        list.emplace_back(clip != nullptr ? clip->GetInstanceID() : 0);
    controller->SetAnimationClips(std::move(list));
    for (const ParameterSpec& parameter : spec.parameters)
        controller->AddName(parameter.name);
    for (const LayerSpec& layer : spec.layers)
        controller->AddName(layer.name);
    for (const StateMachineSpec& machine : spec.stateMachines)
    {
        controller->AddName(machine.name);
        for (const StateSpec& state : machine.states)
            controller->AddName(state.name);
    }
    controller->PostLoad(kPostLoadCreated);
    return controller;
}
} // namespace skeletaltest
