#pragma once
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Game/GameTexts.h"

// Components that visual-effect prefabs carry to end, restart or animate themselves. Every countdown
// runs on the scaled frame time and every wait is a scaled wait: a time scale of 0 freezes them.
namespace Quarn::Game
{
#define LOOPED_EFFECT_STOPPER_FIELDS(FIELD) \
    FIELD(public, float, stopDelay, 2.5f)   \
    FIELD(private, float, remainingTime, 0.0f)

// Stops the emission of a looping effect (its particle system and the children's) stopDelay seconds
// after each enabling, and switches the object's RandomHeadingMover off with it. A delay of 0 or
// less never stops it.
class LoopedEffectStopper final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(LoopedEffectStopper, LOOPED_EFFECT_STOPPER_FIELDS);
    LoopedEffectStopper() = default;
    ~LoopedEffectStopper() override;
    void OnEnable();
    void Update();
    float get_remainingTime() const { return remainingTime; }
};

#define PARTICLE_LIFETIME_WATCHER_FIELDS(FIELD) \
    FIELD(public, bool, returnToPool, false)    \
    FIELD(public, std::string, poolName, Texts::kEffectPoolName)

// Ends an effect once none of its particle systems (children included) is alive: destroys the
// object, or with returnToPool despawns it in the spawn pool registered under poolName. It looks
// every half second, the first time half a second after enabling.
class ParticleLifetimeWatcher final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ParticleLifetimeWatcher, PARTICLE_LIFETIME_WATCHER_FIELDS);
    static constexpr float kCheckInterval = 0.5f;

    ParticleLifetimeWatcher() = default;
    ~ParticleLifetimeWatcher() override;
    void OnEnable();
    scripting::Ref<scripting::IEnumerator> WatchLoop();
};

using ParticleSystemArray = scripting::Array<scripting::Ref<QuarnEngine::ParticleSystem>>;
#define PARTICLE_RESTARTER_FIELDS(FIELD) FIELD(private, scripting::Ref<ParticleSystemArray>, systems, )

// Replays an effect on each enabling: stops and clears the particle systems of the object and its
// active children at once, and plays them again one frame later.
class ParticleRestarter final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(ParticleRestarter, PARTICLE_RESTARTER_FIELDS);
    ParticleRestarter() = default;
    ~ParticleRestarter() override;
    void OnEnable();
    scripting::Ref<scripting::IEnumerator> RestartLoop();
};

#define DESTROY_WHEN_CHILDLESS_FIELDS(FIELD)

// Destroys an effect root once it has no children left.
class DestroyWhenChildless final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(DestroyWhenChildless, DESTROY_WHEN_CHILDLESS_FIELDS);
    DestroyWhenChildless() = default;
    ~DestroyWhenChildless() override;
    void Update();
};

#define LIGHT_FLICKER_FIELDS(FIELD)                \
    FIELD(public, float, noiseOffset, 0.0f)        \
    FIELD(public, float, flickerSpeed, 1.0f)       \
    FIELD(public, float, intensityRange, 1.0f)     \
    FIELD(private, float, lowerBound, 0.0f)        \
    FIELD(private, float, upperBound, 0.0f)        \
    FIELD(private, float, baseIntensity, 0.0f)

// Flickers the light between its intensity at awake and that plus intensityRange, led by Perlin
// noise over the scaled game time. noiseOffset is stored data that nothing reads at run time.
class LightFlicker final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(LightFlicker, LIGHT_FLICKER_FIELDS);
    LightFlicker() = default;
    ~LightFlicker() override;
    void Awake();
    void Start();
    void Update();
};

#define LIGHT_INTENSITY_FADE_FIELDS(FIELD)           \
    FIELD(public, float, fadeDuration, 1.0f)         \
    FIELD(public, float, startDelay, 0.0f)           \
    FIELD(public, float, targetIntensity, 0.0f)      \
    FIELD(private, float, startIntensity, 0.0f)      \
    FIELD(public, bool, destroyWhenDone, false)      \
    FIELD(private, float, elapsed, 0.0f)             \
    FIELD(private, float, delayLeft, 0.0f)

// Fades the light from its intensity at awake towards targetIntensity over fadeDuration seconds,
// after keeping it switched off for startDelay seconds; destroys the object at the end when asked.
// The last intensity written is that of the last step short of the end, never the target itself.
class LightIntensityFade final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(LightIntensityFade, LIGHT_INTENSITY_FADE_FIELDS);
    LightIntensityFade() = default;
    ~LightIntensityFade() override;
    void Awake();
    void OnEnable();
    void Update();
};

#define EDIT_LOCK_FIELDS(FIELD)                 \
    FIELD(public, bool, locked, false)          \
    FIELD(public, std::string, lockedBy, )      \
    FIELD(public, std::string, lockReason, )    \
    FIELD(public, std::string, lockedSince, )

// An editing lock for the editing tools; the context-menu command "Unlock editing" lifts it. Nothing
// reads it at run time.
class EditLock final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(EditLock, EDIT_LOCK_FIELDS);
    EditLock() = default;
    ~EditLock() override;
    void Unlock() { locked = false; }
};
} // namespace Quarn::Game
