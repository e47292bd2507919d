#pragma once
#include "Runtime/Core/IAnimationStateNetworkProvider.h"

// The animation module's answer to state synchronisation: it builds the component's states first, reads
// (enabled, weight, time) per state and writes them back (switching a state on restarts its reference
// time; the time goes through AnimationState::SetTime).
class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int32_t GetStateCount(Animation& component) override;
    void ReadStates(Animation& component, AnimationStateNetworkRecord* records, int32_t count) override;
    void WriteStates(Animation& component, const AnimationStateNetworkRecord* records, int32_t count) override;
};

// Made under the network label and stored (SetIAnimationStateNetworkProvider) with the animation
// manager, destroyed with it and freed under the label.
void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();
