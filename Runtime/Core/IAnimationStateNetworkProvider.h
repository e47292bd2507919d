#pragma once
#include <cstdint>

class Animation;

// One animation state as state synchronisation sends it: 12 bytes, floats in native byte order.
struct AnimationStateNetworkRecord
{
    uint8_t enabled = 0; // 1 playing
    uint8_t unused[3] = {};
    float weight = 0.0f;
    float time = 0.0f; // the state's unwrapped time
};
static_assert(sizeof(AnimationStateNetworkRecord) == 12, "a state record is 12 bytes");

// How the legacy networking reads and writes the states of an Animation component (GetIAnimation-
// StateNetworkProvider; null without the animation module). Records are in the component's state order;
// a count above the component's state count is the caller's error (it takes the count from
// GetStateCount).
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    virtual int32_t GetStateCount(Animation& component) = 0;
    virtual void ReadStates(Animation& component, AnimationStateNetworkRecord* records, int32_t count) = 0;
    virtual void WriteStates(Animation& component, const AnimationStateNetworkRecord* records, int32_t count) = 0;
};
