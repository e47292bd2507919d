#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
class Transform;

// The script side of the particle system component. The control members act, by default, on the
// system and every particle system of its hierarchy: the children's systems, depth first, parent
// before children; a child without a particle system ends its branch.
class ParticleSystem : public Component
{
public:
    float get_startDelay();
    void set_startDelay(float value);
    bool get_isPlaying();
    bool get_isStopped();
    bool get_isPaused();
    bool get_loop();
    void set_loop(bool value);
    float get_time();
    void set_time(float value);
    float get_duration();
    float get_playbackSpeed();
    void set_playbackSpeed(float value);
    int32_t get_particleCount();
    bool get_enableEmission();
    void set_enableEmission(bool value);
    float get_emissionRate();
    void set_emissionRate(float value);
    void set_startSpeed(float value);
    void set_startSize(float value);
    void set_startColor(Color value);
    void INTERNAL_set_startColor(Color& value);
    void set_startRotation(float value);
    float get_startLifetime();
    void set_startLifetime(float value);
    float get_gravityModifier();
    void set_gravityModifier(float value);
    int32_t get_maxParticles();
    void set_maxParticles(int32_t value);

    // This system only.
    void Internal_Simulate(float t, bool restart);
    void Internal_Play();
    void Internal_Stop();
    void Internal_Pause();
    void Internal_Clear();
    bool Internal_IsAlive();

    void Simulate(float t);
    void Simulate(float t, bool includeChildren);
    void Simulate(float t, bool includeChildren, bool restart);
    void Play();
    void Play(bool includeChildren);
    void Stop();
    void Stop(bool includeChildren);
    void Pause();
    void Pause(bool includeChildren);
    void Clear();
    void Clear(bool includeChildren);
    // With children: true as soon as one system of the hierarchy is alive.
    bool IsAlive();
    bool IsAlive(bool includeChildren);
    // Emits count particles at once.
    void Emit(int32_t count);
    static void INTERNAL_CALL_Emit(scripting::Ref<ParticleSystem> self, int32_t count);

private:
    // The systems of the root's hierarchy, root first; null when the root's native object is gone.
    static scripting::Ref<scripting::Array<scripting::Ref<ParticleSystem>>> CollectSystemsOfHierarchy(scripting::Ref<ParticleSystem> root);
    static void CollectChildSystems(scripting::Ref<Transform> transform, scripting::Ref<scripting::List<scripting::Ref<ParticleSystem>>> list);
    // The hierarchy's systems for a with-children member; a dead root raises the null-reference error.
    scripting::Ref<scripting::Array<scripting::Ref<ParticleSystem>>> SystemsForCall(bool includeChildren);

    friend struct ParticleSystemRegistration;
};
} // namespace QuarnEngine
