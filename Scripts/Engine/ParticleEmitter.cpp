/*
 * Connects two legacy particle components to the native engine. Each method takes its function
 * from a shared slot table and calls it with itself as the target, and the registrations then
 * publish both classes as components.
 */
#include "Scripts/Engine/ParticleEmitter.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ParticleSystemBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace ppb = particle_bindings;

// One table serves both classes, so the class name inside each string matters.
struct LegacyParticleWrapperSlots
{
    detail::WrapperSlot<ppb::SetBool> setEmit{"QuarnEngine.ParticleEmitter::set_emit(System.Boolean)"};
    detail::WrapperSlot<ppb::GetInt> getParticleCount{"QuarnEngine.ParticleEmitter::get_particleCount()"};
    detail::WrapperSlot<ppb::SetBool> setAutodestruct{"QuarnEngine.ParticleAnimator::set_autodestruct(System.Boolean)"};
};
LegacyParticleWrapperSlots g_LegacyParticleSlots;
} // namespace

// The flag crosses to the native side as 1 or 0.
void ParticleEmitter::set_emit(bool value) { g_LegacyParticleSlots.setEmit()(this, value ? 1 : 0); }
int32_t ParticleEmitter::get_particleCount() { return g_LegacyParticleSlots.getParticleCount()(this); }
void ParticleAnimator::set_autodestruct(bool value) { g_LegacyParticleSlots.setAutodestruct()(this, value ? 1 : 0); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::ParticleEmitter, "QuarnEngine.dll", "QuarnEngine", "ParticleEmitter")
{
    using QuarnEngine::ParticleEmitter;
    // The class has no getter for this flag, so the setter is registered as a public method
    // carrying the special-name mark that .NET puts on property accessors.
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::Component>();
    c.Method<&ParticleEmitter::set_emit>("set_emit", kSpecial);
    // Without a setter argument the property is read-only.
    c.Property<&ParticleEmitter::get_particleCount>("particleCount");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::ParticleAnimator, "QuarnEngine.dll", "QuarnEngine", "ParticleAnimator")
{
    using QuarnEngine::ParticleAnimator;
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::Component>();
    c.Method<&ParticleAnimator::set_autodestruct>("set_autodestruct", kSpecial);
}
