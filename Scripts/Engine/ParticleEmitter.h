#pragma once
#include <cstdint>

#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
// The legacy particle emitter component.
class ParticleEmitter : public Component
{
public:
    // Switches continuous emission on or off.
    void set_emit(bool value);
    int32_t get_particleCount();
};

// The legacy particle animator component.
class ParticleAnimator : public Component
{
public:
    // True destroys the game object once its effect is over.
    void set_autodestruct(bool value);
};
} // namespace QuarnEngine
