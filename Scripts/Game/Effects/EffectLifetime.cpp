#include "Scripts/Game/Effects/EffectLifetime.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Game/Effects/EffectMotion.h"
#include "Scripts/Kits/Dovrim/PoolRegistry.h"
#include "Scripts/Kits/Dovrim/SpawnPool.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
using scripting::Ref;
using QuarnEngine::Object;

namespace
{
bool LifetimeAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }
void LifetimeDestroyOwner(QuarnEngine::Component& component) { Object::Destroy(Ref<Object>(component.get_gameObject()), 0.0f); }
} // namespace

LoopedEffectStopper::~LoopedEffectStopper() = default;
ParticleLifetimeWatcher::~ParticleLifetimeWatcher() = default;
ParticleRestarter::~ParticleRestarter() = default;
DestroyWhenChildless::~DestroyWhenChildless() = default;
LightFlicker::~LightFlicker() = default;
LightIntensityFade::~LightIntensityFade() = default;
EditLock::~EditLock() = default;

void LoopedEffectStopper::OnEnable()
{
    remainingTime = stopDelay;
}

void LoopedEffectStopper::Update()
{
    if (!(remainingTime > 0.0f))
        return;
    remainingTime -= QuarnEngine::Time::get_deltaTime();
    if (remainingTime > 0.0f)
        return;
    GetComponent<QuarnEngine::ParticleSystem>()->Stop();
    if (const Ref<RandomHeadingMover> mover = GetComponent<RandomHeadingMover>(); LifetimeAlive(mover))
        mover->set_enabled(false);
}

void ParticleLifetimeWatcher::OnEnable()
{
    StartCoroutine(Texts::kWatchLoopRoutine);
}

Ref<scripting::IEnumerator> ParticleLifetimeWatcher::WatchLoop()
{
    co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(kCheckInterval);
    const Ref<QuarnEngine::ParticleSystem> system = GetComponent<QuarnEngine::ParticleSystem>();
    while (system->IsAlive(true))
        co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(kCheckInterval);
    if (!returnToPool)
    {
        LifetimeDestroyOwner(*this);
        co_return;
    }
    // An unregistered name raises the registry's KeyNotFoundException, which ends the watch with the
    // effect left as it is.
    const Ref<ObjectPool::SpawnPool> pool = ObjectPool::Dovrim::Pools()->Get(poolName);
    pool->Despawn(get_transform());
}

void ParticleRestarter::OnEnable()
{
    systems = GetComponentsInDescendants<QuarnEngine::ParticleSystem>(false);
    for (int32_t i = 0; i < systems->Length(); ++i)
    {
        (*systems)[i]->Stop();
        (*systems)[i]->Clear(true);
    }
    StartCoroutine(Texts::kRestartLoopRoutine);
}

Ref<scripting::IEnumerator> ParticleRestarter::RestartLoop()
{
    co_yield nullptr;
    // A kept system destroyed since the enabling fails the replay where it is reached.
    const Ref<ParticleSystemArray> kept = systems;
    for (int32_t i = 0; i < kept->Length(); ++i)
        (*kept)[i]->Play();
}

void DestroyWhenChildless::Update()
{
    if (get_transform()->get_childCount() == 0)
        LifetimeDestroyOwner(*this);
}

void LightFlicker::Awake()
{
    baseIntensity = GetComponent<QuarnEngine::Light>()->get_intensity();
}

void LightFlicker::Start()
{
    lowerBound = baseIntensity;
    upperBound = baseIntensity + intensityRange;
}

void LightFlicker::Update()
{
    const Ref<QuarnEngine::Light> light = GetComponent<QuarnEngine::Light>();
    const float t = QuarnEngine::Mathf::PerlinNoise(QuarnEngine::Time::get_time() * flickerSpeed, 0.0f);
    light->set_intensity(QuarnEngine::Mathf::Lerp(lowerBound, upperBound, t));
}

void LightIntensityFade::Awake()
{
    startIntensity = GetComponent<QuarnEngine::Light>()->get_intensity();
}

void LightIntensityFade::OnEnable()
{
    elapsed = 0.0f;
    delayLeft = startDelay;
    if (startDelay > 0.0f)
        GetComponent<QuarnEngine::Light>()->set_enabled(false);
}

void LightIntensityFade::Update()
{
    const Ref<QuarnEngine::Light> light = GetComponent<QuarnEngine::Light>();
    if (delayLeft > 0.0f)
    {
        delayLeft -= QuarnEngine::Time::get_deltaTime();
        if (delayLeft <= 0.0f)
            light->set_enabled(true);
        return;
    }
    // A zero duration gives 0 / 0, which is not below 1: the fade has ended at once.
    const float f = elapsed / fadeDuration;
    if (!(f < 1.0f))
    {
        if (destroyWhenDone)
            LifetimeDestroyOwner(*this);
        return;
    }
    light->set_intensity(QuarnEngine::Mathf::Lerp(startIntensity, targetIntensity, f));
    elapsed += QuarnEngine::Time::get_deltaTime();
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::LoopedEffectStopper, FsmStoredNames::kGameScriptsLibrary, "LoopedEffectStopper", LOOPED_EFFECT_STOPPER_FIELDS)
{
    using Quarn::Game::LoopedEffectStopper;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::ParticleSystem>());
    c.Method<&LoopedEffectStopper::OnEnable>("OnEnable");
    c.Method<&LoopedEffectStopper::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::ParticleLifetimeWatcher, FsmStoredNames::kGameScriptsLibrary, "ParticleLifetimeWatcher",
                               PARTICLE_LIFETIME_WATCHER_FIELDS)
{
    using Quarn::Game::ParticleLifetimeWatcher;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::ParticleSystem>());
    c.Method<&ParticleLifetimeWatcher::OnEnable>("OnEnable");
    c.Method<&ParticleLifetimeWatcher::WatchLoop>(Quarn::Game::Texts::kWatchLoopRoutine, scripting::kMethodPrivate);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::ParticleRestarter, FsmStoredNames::kGameScriptsLibrary, "ParticleRestarter", PARTICLE_RESTARTER_FIELDS)
{
    using Quarn::Game::ParticleRestarter;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&ParticleRestarter::OnEnable>("OnEnable");
    c.Method<&ParticleRestarter::RestartLoop>(Quarn::Game::Texts::kRestartLoopRoutine, scripting::kMethodPrivate);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::DestroyWhenChildless, FsmStoredNames::kGameScriptsLibrary, "DestroyWhenChildless", DESTROY_WHEN_CHILDLESS_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::DestroyWhenChildless::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::LightFlicker, FsmStoredNames::kGameScriptsLibrary, "LightFlicker", LIGHT_FLICKER_FIELDS)
{
    using Quarn::Game::LightFlicker;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Light>());
    c.Method<&LightFlicker::Awake>("Awake");
    c.Method<&LightFlicker::Start>("Start");
    c.Method<&LightFlicker::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::LightIntensityFade, FsmStoredNames::kGameScriptsLibrary, "LightIntensityFade", LIGHT_INTENSITY_FADE_FIELDS)
{
    using Quarn::Game::LightIntensityFade;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Light>());
    c.Method<&LightIntensityFade::Awake>("Awake");
    c.Method<&LightIntensityFade::OnEnable>("OnEnable");
    c.Method<&LightIntensityFade::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::EditLock, FsmStoredNames::kGameScriptsLibrary, "EditLock", EDIT_LOCK_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::EditLock::Unlock>("Unlock").Attr<QuarnEngine::ContextMenuEntryAttribute>(Quarn::Game::Texts::kUnlockEditingMenu);
}
