// Native implementations of the particle script API: QuarnEngine.ParticleSystem and the legacy
// QuarnEngine.ParticleEmitter and QuarnEngine.ParticleAnimator. They find the native component and
// convert values; the behaviour is the particle area's.
#include "Runtime/Bindings/ParticleSystemBindings.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace particle_bindings;

namespace
{
template<class T>
T& ParticleBindingTarget(Wrapper self, int32_t classID, const char* className)
{
    Object& object = UnwrapNativeObject(self);
    // A wrapper of another class would otherwise be cast to this one and its memory read and written
    // as a particle system's.
    if (!IsDerivedFrom(object.GetClassID(), classID))
        ThrowArgumentException("The object is not a %s", className);
    return static_cast<T&>(object);
}

// The system, with no particle job running on it any more.
ParticleSystem& System(Wrapper self)
{
    ParticleSystem& system = ParticleBindingTarget<ParticleSystem>(self, ClassIDs::ParticleSystem, "ParticleSystem");
    ParticleSystem::SyncJobs();
    return system;
}

float ParticleSystem_GetStartDelay(Wrapper self) { return System(self).GetSettings().startDelay; }
void ParticleSystem_SetStartDelay(Wrapper self, float value) { System(self).GetSettings().startDelay = value; }
int32_t ParticleSystem_GetIsPlaying(Wrapper self) { return System(self).IsPlaying() ? 1 : 0; }
int32_t ParticleSystem_GetIsStopped(Wrapper self) { return System(self).IsStopped() ? 1 : 0; }
int32_t ParticleSystem_GetIsPaused(Wrapper self) { return System(self).IsPaused() ? 1 : 0; }
int32_t ParticleSystem_GetLoop(Wrapper self) { return System(self).GetSettings().looping ? 1 : 0; }
void ParticleSystem_SetLoop(Wrapper self, int32_t value) { System(self).GetSettings().looping = value != 0; }
float ParticleSystem_GetTime(Wrapper self) { return System(self).GetRunState().time; }
void ParticleSystem_SetTime(Wrapper self, float value) { System(self).GetRunState().time = value; }
float ParticleSystem_GetDuration(Wrapper self) { return System(self).GetSettings().lengthInSec; }
float ParticleSystem_GetPlaybackSpeed(Wrapper self) { return System(self).GetSettings().speed; }
void ParticleSystem_SetPlaybackSpeed(Wrapper self, float value) { System(self).GetSettings().speed = value; }
int32_t ParticleSystem_GetParticleCount(Wrapper self)
{
    const size_t count = System(self).GetParticleCount();
    return count > size_t(INT32_MAX) ? INT32_MAX : int32_t(count);
}
int32_t ParticleSystem_GetEnableEmission(Wrapper self) { return System(self).GetEmissionModule().GetEnabled() ? 1 : 0; }
void ParticleSystem_SetEnableEmission(Wrapper self, int32_t value)
{
    ParticleSystem& system = System(self);
    system.GetRunState().closedFormInvalidated = true;
    system.GetEmissionModule().SetEnabled(value != 0);
}
float ParticleSystem_GetEmissionRate(Wrapper self) { return System(self).GetEmissionModule().settings.rate.scalar; }
void ParticleSystem_SetEmissionRate(Wrapper self, float value)
{
    ParticleSystem& system = System(self);
    system.GetRunState().closedFormInvalidated = true;
    system.GetEmissionModule().settings.rate.SetScalar(value);
}
void ParticleSystem_SetStartSpeed(Wrapper self, float value)
{
    ParticleSystem& system = System(self);
    system.GetRunState().closedFormInvalidated = true;
    system.GetInitialModule().startSpeed.SetScalar(value);
}
void ParticleSystem_SetStartSize(Wrapper self, float value) { System(self).GetInitialModule().startSize.SetScalar(value); }
void ParticleSystem_SetStartColor(Wrapper self, const ColorRGBAf* value)
{
    ParticleSystem& system = System(self);
    // The colour comes by reference from the caller: a null one would be read through.
    if (value != nullptr)
        system.GetInitialModule().startColor.maxColor = PackColorRGBA32(*value);
}
void ParticleSystem_SetStartRotation(Wrapper self, float value) { System(self).GetInitialModule().startRotation.SetScalar(value); }
float ParticleSystem_GetStartLifetime(Wrapper self) { return System(self).GetInitialModule().startLifetime.scalar; }
void ParticleSystem_SetStartLifetime(Wrapper self, float value)
{
    ParticleSystem& system = System(self);
    system.GetRunState().closedFormInvalidated = true;
    system.GetInitialModule().startLifetime.SetScalar(value);
}
float ParticleSystem_GetGravityModifier(Wrapper self) { return System(self).GetInitialModule().gravityModifier; }
void ParticleSystem_SetGravityModifier(Wrapper self, float value)
{
    ParticleSystem& system = System(self);
    system.GetRunState().closedFormInvalidated = true;
    system.GetInitialModule().gravityModifier = value;
}
int32_t ParticleSystem_GetMaxParticles(Wrapper self) { return System(self).GetInitialModule().maxNumParticles; }
void ParticleSystem_SetMaxParticles(Wrapper self, int32_t value) { System(self).GetInitialModule().maxNumParticles = value; }
void ParticleSystem_Simulate(Wrapper self, float t, int32_t restart) { System(self).Simulate(t, restart != 0); }
void ParticleSystem_Play(Wrapper self) { System(self).Play(true); }
void ParticleSystem_Stop(Wrapper self) { System(self).Stop(); }
void ParticleSystem_Pause(Wrapper self) { System(self).Pause(); }
void ParticleSystem_Clear(Wrapper self) { System(self).Clear(true); }
int32_t ParticleSystem_IsAlive(Wrapper self) { return System(self).IsAlive() ? 1 : 0; }
void ParticleSystem_Emit(Wrapper system, int32_t count) { System(system).Emit(count); }

ParticleEmitter& Emitter(Wrapper self) { return ParticleBindingTarget<ParticleEmitter>(self, ClassIDs::ParticleEmitter, "ParticleEmitter"); }
void ParticleEmitter_SetEmit(Wrapper self, int32_t value) { Emitter(self).SetEmit(value != 0); }
int32_t ParticleEmitter_GetParticleCount(Wrapper self)
{
    const size_t count = Emitter(self).GetParticleCount();
    return count > size_t(INT32_MAX) ? INT32_MAX : int32_t(count);
}

void ParticleAnimator_SetAutodestruct(Wrapper self, int32_t value)
{
    ParticleBindingTarget<ParticleAnimator>(self, ClassIDs::ParticleAnimator, "ParticleAnimator").SetAutodestruct(value != 0);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_ParticleSystem)
{
    RegisterBinding<GetFloat>("QuarnEngine.ParticleSystem::get_startDelay", &ParticleSystem_GetStartDelay);
    RegisterBinding<SetFloat>("QuarnEngine.ParticleSystem::set_startDelay", &ParticleSystem_SetStartDelay);
    RegisterBinding<GetBool>("QuarnEngine.ParticleSystem::get_isPlaying", &ParticleSystem_GetIsPlaying);
    RegisterBinding<GetBool>("QuarnEngine.ParticleSystem::get_isStopped", &ParticleSystem_GetIsStopped);
    RegisterBinding<GetBool>("QuarnEngine.ParticleSystem::get_isPaused", &ParticleSystem_GetIsPaused);
    RegisterBinding<GetBool>("QuarnEngine.ParticleSystem::get_loop", &ParticleSystem_GetLoop);
    RegisterBinding<SetBool>("QuarnEngine.ParticleSystem::set_loop", &ParticleSystem_SetLoop);
    RegisterBinding<GetFloat>("QuarnEngine.ParticleSystem::get_time", &ParticleSystem_GetTime);
    RegisterBinding<SetFloat>("QuarnEngine.ParticleSystem::set_time", &ParticleSystem_SetTime);
    RegisterBinding<GetFloat>("QuarnEngine.ParticleSystem::get_duration", &ParticleSystem_GetDuration);
    RegisterBinding<GetFloat>("QuarnEngine.ParticleSystem::get_playbackSpeed", &ParticleSystem_GetPlaybackSpeed);
    RegisterBinding<SetFloat>("QuarnEngine.ParticleSystem::set_playbackSpeed", &ParticleSystem_SetPlaybackSpeed);
    RegisterBinding<GetInt>("QuarnEngine.ParticleSystem::get_particleCount", &ParticleSystem_GetParticleCount);
    RegisterBinding<GetBool>("QuarnEngine.ParticleSystem::get_enableEmission", &ParticleSystem_GetEnableEmission);
    RegisterBinding<SetBool>("QuarnEngine.ParticleSystem::set_enableEmission", &ParticleSystem_SetEnableEmission);
    RegisterBinding<GetFloat>("QuarnEngine.ParticleSystem::get_emissionRate", &ParticleSystem_GetEmissionRate);
    RegisterBinding<SetFloat>("QuarnEngine.ParticleSystem::set_emissionRate", &ParticleSystem_SetEmissionRate);
    RegisterBinding<SetFloat>("QuarnEngine.ParticleSystem::set_startSpeed", &ParticleSystem_SetStartSpeed);
    RegisterBinding<SetFloat>("QuarnEngine.ParticleSystem::set_startSize", &ParticleSystem_SetStartSize);
    RegisterBinding<SetColor>("QuarnEngine.ParticleSystem::INTERNAL_set_startColor", &ParticleSystem_SetStartColor);
    RegisterBinding<SetFloat>("QuarnEngine.ParticleSystem::set_startRotation", &ParticleSystem_SetStartRotation);
    RegisterBinding<GetFloat>("QuarnEngine.ParticleSystem::get_startLifetime", &ParticleSystem_GetStartLifetime);
    RegisterBinding<SetFloat>("QuarnEngine.ParticleSystem::set_startLifetime", &ParticleSystem_SetStartLifetime);
    RegisterBinding<GetFloat>("QuarnEngine.ParticleSystem::get_gravityModifier", &ParticleSystem_GetGravityModifier);
    RegisterBinding<SetFloat>("QuarnEngine.ParticleSystem::set_gravityModifier", &ParticleSystem_SetGravityModifier);
    RegisterBinding<GetInt>("QuarnEngine.ParticleSystem::get_maxParticles", &ParticleSystem_GetMaxParticles);
    RegisterBinding<SetInt>("QuarnEngine.ParticleSystem::set_maxParticles", &ParticleSystem_SetMaxParticles);
    RegisterBinding<Simulate>("QuarnEngine.ParticleSystem::Internal_Simulate", &ParticleSystem_Simulate);
    RegisterBinding<Control>("QuarnEngine.ParticleSystem::Internal_Play", &ParticleSystem_Play);
    RegisterBinding<Control>("QuarnEngine.ParticleSystem::Internal_Stop", &ParticleSystem_Stop);
    RegisterBinding<Control>("QuarnEngine.ParticleSystem::Internal_Pause", &ParticleSystem_Pause);
    RegisterBinding<Control>("QuarnEngine.ParticleSystem::Internal_Clear", &ParticleSystem_Clear);
    RegisterBinding<GetBool>("QuarnEngine.ParticleSystem::Internal_IsAlive", &ParticleSystem_IsAlive);
    RegisterBinding<Emit>("QuarnEngine.ParticleSystem::INTERNAL_CALL_Emit", &ParticleSystem_Emit);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_ParticleEmitter)
{
    RegisterBinding<SetBool>("QuarnEngine.ParticleEmitter::set_emit", &ParticleEmitter_SetEmit);
    RegisterBinding<GetInt>("QuarnEngine.ParticleEmitter::get_particleCount", &ParticleEmitter_GetParticleCount);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_ParticleAnimator)
{
    RegisterBinding<SetBool>("QuarnEngine.ParticleAnimator::set_autodestruct", &ParticleAnimator_SetAutodestruct);
}
