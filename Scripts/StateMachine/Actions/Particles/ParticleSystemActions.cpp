#include "Scripts/StateMachine/Actions/Particles/ParticleSystemActions.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// The object's particle system, kept in the slot; none when the object or its system is missing.
scripting::Ref<QuarnEngine::ParticleSystem> FindParticleSystem(const FsmAction& action, const FsmOwnerOrObject* selector,
                                                               scripting::Ref<QuarnEngine::ParticleSystem>& slot)
{
    const scripting::Ref<QuarnEngine::GameObject> holder = ResolveTarget(action, selector);
    if (!IsLiveObject(holder))
        return nullptr;
    slot = holder->GetComponent<QuarnEngine::ParticleSystem>();
    return IsLiveObject(slot) ? slot : nullptr;
}

void PlayAgainOnLeave(const scripting::Ref<QuarnEngine::ParticleSystem>& system, const scripting::Ref<FsmBool>& playOnLeave)
{
    if (IsLiveObject(system) && ValueOr(playOnLeave, false))
        system->Play();
}
} // namespace

void ParticleSystemPause::RestoreDefaults()
{
    gameObject = nullptr;
    playOnLeave = nullptr;
}

void ParticleSystemPause::Enter()
{
    if (const scripting::Ref<QuarnEngine::ParticleSystem> system = FindParticleSystem(*this, gameObject.Get(), particleSystem))
    {
        // The system and its child systems, as a stop does.
        system->Pause();
        MarkFinished();
    }
}

void ParticleSystemPause::Leave()
{
    PlayAgainOnLeave(particleSystem, playOnLeave);
}

void ParticleSystemPlay::RestoreDefaults()
{
    gameObject = nullptr;
    includeChildren = FsmBool::FromBool(true);
}

void ParticleSystemPlay::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> holder = ResolveTarget(*this, gameObject.Get());
    if (IsLiveObject(holder))
    {
        // The engine's play with its default takes the systems on the children below each system
        // along, so those play without includeChildren too; includeChildren adds every system among
        // the descendants, those under a child without a system of its own as well.
        if (const auto own = holder->GetComponents<QuarnEngine::ParticleSystem>())
            for (const scripting::Ref<QuarnEngine::ParticleSystem>& system : *own)
                system->Play();
        if (ValueOr(includeChildren, false))
            if (const auto all = holder->GetComponentsInDescendants<QuarnEngine::ParticleSystem>())
                for (const scripting::Ref<QuarnEngine::ParticleSystem>& system : *all)
                    system->Play();
    }
    MarkFinished();
}

void ParticleSystemStop::RestoreDefaults()
{
    gameObject = nullptr;
    playOnLeave = nullptr;
}

void ParticleSystemStop::Enter()
{
    if (const scripting::Ref<QuarnEngine::ParticleSystem> system = FindParticleSystem(*this, gameObject.Get(), particleSystem))
    {
        system->Stop();
        MarkFinished();
    }
}

void ParticleSystemStop::Leave()
{
    PlayAgainOnLeave(particleSystem, playOnLeave);
}
} // namespace Quarn::StateMachine::Actions

#define PARTICLE_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_ADD_ON_ACTION(Type, FIELDS, FsmAction, "Sparrane", tooltip)
PARTICLE_ACTION(ParticleSystemPause, PARTICLE_SYSTEM_PAUSE_FIELDS, "Pauses a particle system, optionally playing it again when the state exits.")
PARTICLE_ACTION(ParticleSystemPlay, PARTICLE_SYSTEM_PLAY_FIELDS, "Plays the particle systems of a GameObject, optionally those of its children too.")
PARTICLE_ACTION(ParticleSystemStop, PARTICLE_SYSTEM_STOP_FIELDS, "Stops a particle system, optionally playing it again when the state exits.")
#undef PARTICLE_ACTION
