/*
 * Copies the enabled flag, weight and time of a component's animation states to and from plain
 * records, and creates and destroys the one provider object that does it. Records match states by
 * position only, so both sides need the same state order.
 */
#include "Runtime/Animation/AnimationStateNetworkProvider.h"

#include <new>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/Allocation.h"

int32_t AnimationStateNetworkProvider::GetStateCount(Animation& component)
{
    component.BuildStates();
    return int32_t(component.GetStates().size());
}

void AnimationStateNetworkProvider::ReadStates(Animation& component, AnimationStateNetworkRecord* records, int32_t count)
{
    // BuildStates runs before each access. When there are fewer states than records, the remaining
    // records stay untouched.
    for (int32_t i = 0; i < count; ++i)
    {
        component.BuildStates();
        if (size_t(i) >= component.GetStates().size())
            return;
        const AnimationState& state = *component.GetStates()[size_t(i)];
        records[i].enabled = state.IsEnabled() ? 1 : 0;
        records[i].weight = state.GetWeight();
        records[i].time = float(state.GetTime());
    }
}

void AnimationStateNetworkProvider::WriteStates(Animation& component, const AnimationStateNetworkRecord* records, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        component.BuildStates();
        if (size_t(i) >= component.GetStates().size())
            return;
        AnimationState& state = *component.GetStates()[size_t(i)];
        // Switching on restarts the reference time, so the next update advances from the time
        // written below. SetWeight leaves a running fade active, which continues from the new
        // weight.
        state.SetEnabled(records[i].enabled != 0);
        state.SetWeight(records[i].weight);
        state.SetTime(records[i].time);
    }
}

void CreateAnimationStateNetworkProvider()
{
    // A second call keeps the existing provider.
    if (GetIAnimationStateNetworkProvider() != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(AnimationStateNetworkProvider), kMemNetwork, alignof(AnimationStateNetworkProvider), "", __LINE__);
    SetIAnimationStateNetworkProvider(new (memory) AnimationStateNetworkProvider());
}

void DestroyAnimationStateNetworkProvider()
{
    if (IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider())
    {
        // The object was built by placement new, so its destructor is called by hand and the
        // memory goes back under the label it was allocated with.
        provider->~IAnimationStateNetworkProvider();
        FreeWithLabel(provider, kMemNetwork);
    }
    // With the pointer cleared, a later create makes a new provider.
    SetIAnimationStateNetworkProvider(nullptr);
}
