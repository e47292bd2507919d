#pragma once
#include "Scripts/Engine/NavMeshAgent.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/StateMachine/Actions/Animator/AnimatorActionSupport.h"

// Root motion moving a character: following a target through two float parameters of the
// controller, and handing the animator's motion to a navigation-mesh agent. Both stay active until
// their state is left.
namespace Quarn::StateMachine::Actions
{
#define ANIMATOR_FOLLOW_TARGET_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                  \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Animator>())            \
              FSM_TIP("The GameObject. An Animator component and a PlovanAnimatorMoveProxy component are required")) \
    FIELD(public, scripting::Ref<FsmGameObject>, target, , FSM_REQUIRED FSM_TIP("The Game Object to target."))     \
    FIELD(public, scripting::Ref<FsmFloat>, minimumDistance, , FSM_TIP("The minimum distance to follow."))        \
    FIELD(public, scripting::Ref<FsmFloat>, followDamping, , FSM_TIP("The damping for following up."))            \
    FIELD(public, scripting::Ref<FsmFloat>, turnDamping, , FSM_TIP("The damping for turning."))                    \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, character, )                                           \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)                                                                               \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    FIELD(private, scripting::Ref<QuarnEngine::CharacterController>, controller, )

// Eases the controller's forward parameter toward 1 while farther than the minimum distance from the
// target (toward 0 otherwise) and its turn parameter toward the side the target is on, then moves the
// character controller by the animator's motion: in Tick without a move proxy, in its callback with one.
class AnimatorFollowTarget : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorFollowTarget, ANIMATOR_FOLLOW_TARGET_FIELDS);
    // The float parameters a follower's controller must have.
    static constexpr const char* kForwardParameter = "Forward";
    static constexpr const char* kTurnParameter = "Turn";
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;
    void OnAnimatorMoved();

private:
    bool Steer();
    void Move();
};

#define ANIMATOR_SYNC_NAV_MESH_AGENT_FIELDS(FIELD)                                                                 \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                   \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Animator>())             \
              FSM_TIP("The GameObject. An Animator, a NavMeshAgent and a PlovanAnimatorMoveProxy component are required")) \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)                                                                                \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                     \
    FIELD(private, scripting::Ref<QuarnEngine::NavMeshAgent>, agent, )                                              \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, trans, )

// On every animator move, gives the agent the animator's motion per second as its velocity (none in
// a frame that took no time) and turns the object as the root. Without a move proxy it does nothing.
class AnimatorSyncNavMeshAgent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSyncNavMeshAgent, ANIMATOR_SYNC_NAV_MESH_AGENT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
    void OnAnimatorMoved();
};
} // namespace Quarn::StateMachine::Actions
