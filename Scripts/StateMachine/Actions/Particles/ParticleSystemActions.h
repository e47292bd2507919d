#pragma once

#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Playing, pausing and stopping an object's particle systems. Pause and stop can play the system
// again when the state is left; on an object without a particle system they do nothing and stay
// active until the state is left.
namespace Quarn::StateMachine::Actions
{
#define PARTICLE_SYSTEM_PAUSE_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                            \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::ParticleSystem>()) FSM_TIP("The GameObject with the particle system.")) \
    FIELD(public, scripting::Ref<FsmBool>, playOnLeave, , FSM_TIP("Plays again when state exits"))          \
    FIELD(private, scripting::Ref<QuarnEngine::ParticleSystem>, particleSystem, )

class ParticleSystemPause : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ParticleSystemPause, PARTICLE_SYSTEM_PAUSE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};

#define PARTICLE_SYSTEM_PLAY_FIELDS(FIELD)                                                                    \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                            \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::ParticleSystem>()) FSM_TIP("The GameObject with the particle systems.")) \
    FIELD(public, scripting::Ref<FsmBool>, includeChildren, , FSM_TIP("Play All particles even on children"))

// Plays every particle system of the object, and with includeChildren those of its children, then
// finishes.
class ParticleSystemPlay : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ParticleSystemPlay, PARTICLE_SYSTEM_PLAY_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define PARTICLE_SYSTEM_STOP_FIELDS(FIELD)                                                                    \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                            \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::ParticleSystem>()) FSM_TIP("The GameObject with the particle system.")) \
    FIELD(public, scripting::Ref<FsmBool>, playOnLeave, , FSM_TIP("start playing again when state exits"))  \
    FIELD(private, scripting::Ref<QuarnEngine::ParticleSystem>, particleSystem, )

class ParticleSystemStop : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ParticleSystemStop, PARTICLE_SYSTEM_STOP_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};
} // namespace Quarn::StateMachine::Actions
