/*
 * Lets an animation's root motion carry a character, either through a CharacterController or by
 * feeding a NavMeshAgent. Enter caches the components and hooks a callback into the move proxy,
 * and Leave unhooks it. The follower splits its work: Tick steers by writing animator parameters,
 * and the resulting motion is applied in Tick or in the callback, but not in both. Components are
 * tested again in later calls, since they can be destroyed while the state is active.
 */
#include "Scripts/StateMachine/Actions/Animator/AnimatorMovementActions.h"

#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"

namespace Quarn::StateMachine::Actions
{
void AnimatorFollowTarget::RestoreDefaults()
{
    gameObject = nullptr;
    target = nullptr;
    minimumDistance = FsmFloat::FromFloat(1.0f);
    followDamping = FsmFloat::FromFloat(0.25f);
    turnDamping = FsmFloat::FromFloat(0.25f);
}

// The animator speed is set outright and not multiplied, so each entry draws a new value around 1,
// from 0.6 to 1.4, and repeated entries do not add up.
void AnimatorFollowTarget::Enter()
{
    character = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveObject(character))
    {
        MarkFinished();
        return;
    }
    moveProxy = character->GetComponent<PlovanAnimatorMoveProxy>();
    if (IsLiveObject(moveProxy))
        moveProxy->add_MoveListeners(AnimatorMoveCallback::Bind<&AnimatorFollowTarget::OnAnimatorMoved>(this));
    animator = character->GetComponent<QuarnEngine::Animator>();
    controller = character->GetComponent<QuarnEngine::CharacterController>();
    // Each follower runs at a speed of its own.
    if (IsLiveObject(animator))
        animator->set_speed(1.0f + QuarnEngine::Random::Range(-0.4f, 0.4f));
}

void AnimatorFollowTarget::Tick()
{
    // Steer stands first in the condition so that it runs with or without a proxy; with one, only
    // the moving is left to the callback.
    if (Steer() && !IsLiveObject(moveProxy))
        Move();
}

void AnimatorFollowTarget::OnAnimatorMoved()
{
    // A follower whose target is gone stands still, as it does without a proxy.
    if (IsLiveObject(GameObjectIn(target.Get())))
        Move();
}

void AnimatorFollowTarget::Leave()
{
    // Binding the same method and object again is what identifies the listener, so this must match
    // the expression in Enter.
    if (IsLiveObject(moveProxy))
        moveProxy->remove_MoveListeners(AnimatorMoveCallback::Bind<&AnimatorFollowTarget::OnAnimatorMoved>(this));
    // Cleared so that a later Enter that returns early leaves nothing for Leave to unhook.
    moveProxy = nullptr;
}

bool AnimatorFollowTarget::Steer()
{
    const scripting::Ref<QuarnEngine::GameObject> followed = GameObjectIn(target.Get());
    // A field set to None reads as 0 here, not as the 1 or 0.25 that RestoreDefaults gives.
    const float followTime = ValueOr(followDamping, 0.0f);
    const float turnTime = ValueOr(turnDamping, 0.0f);
    const float minimum = ValueOr(minimumDistance, 0.0f);
    if (!IsLiveObject(animator) || !IsLiveObject(followed))
        return false;
    const QuarnEngine::Vector3 goal = followed->get_transform()->get_position();
    // The distance runs from the animator's root along all three axes, so a difference in height
    // counts too.
    const QuarnEngine::Vector3 root = animator->get_rootPosition();
    if (QuarnEngine::Vector3::Distance(goal, root) > minimum)
    {
        animator->SetFloat(kForwardParameter, 1.0f, followTime, QuarnEngine::Time::get_deltaTime());
        const QuarnEngine::Vector3 forward = QuarnEngine::Quaternion::MultiplyVector(animator->get_rootRotation(), QuarnEngine::Vector3(0.0f, 0.0f, 1.0f));
        const QuarnEngine::Vector3 toward = QuarnEngine::Vector3::Subtract(goal, root).get_normalized();
        // With level vectors this is the sine of the angle to the target, positive to the right:
        // 30 degrees right gives 0.5.
        const float side = QuarnEngine::Vector3::Cross(forward, toward).y;
        // The sine shrinks again behind the character, so there a full turn is used: 150 degrees
        // right gives 1 and not 0.5. Straight behind, where side is 0, it turns left.
        const float turn = QuarnEngine::Vector3::Dot(forward, toward) > 0.0f ? side : (side > 0.0f ? 1.0f : -1.0f);
        animator->SetFloat(kTurnParameter, turn, turnTime, QuarnEngine::Time::get_deltaTime());
    }
    else
    {
        // At exactly the minimum distance this branch is taken, and the turn parameter keeps its
        // last value.
        animator->SetFloat(kForwardParameter, 0.0f, followTime, QuarnEngine::Time::get_deltaTime());
    }
    return true;
}

void AnimatorFollowTarget::Move()
{
    if (!IsLiveObject(animator) || !IsLiveObject(controller) || !IsLiveObject(character))
        return;
    QuarnEngine::Vector3 motion = animator->get_deltaPosition();
    QuarnEngine::CharacterController::INTERNAL_CALL_Move(controller, motion);
    character->get_transform()->set_rotation(animator->get_rootRotation());
}

void AnimatorSyncNavMeshAgent::RestoreDefaults() { gameObject = nullptr; }

void AnimatorSyncNavMeshAgent::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> holder = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveObject(holder))
    {
        MarkFinished();
        return;
    }
    agent = holder->GetComponent<QuarnEngine::NavMeshAgent>();
    animator = holder->GetComponent<QuarnEngine::Animator>();
    // A missing animator ends the action, but a missing agent does not: OnAnimatorMoved then
    // returns at once.
    if (!IsLiveObject(animator))
    {
        MarkFinished();
        return;
    }
    trans = holder->get_transform();
    moveProxy = holder->GetComponent<PlovanAnimatorMoveProxy>();
    if (IsLiveObject(moveProxy))
        moveProxy->add_MoveListeners(AnimatorMoveCallback::Bind<&AnimatorSyncNavMeshAgent::OnAnimatorMoved>(this));
}

void AnimatorSyncNavMeshAgent::OnAnimatorMoved()
{
    if (!IsLiveObject(agent) || !IsLiveObject(animator))
        return;
    const float frameTime = QuarnEngine::Time::get_deltaTime();
    // A root motion of 0.05 units in 0.02 seconds becomes 2.5 units per second. The test avoids a
    // division by zero when the frame time is 0.
    const QuarnEngine::Vector3 velocity =
        frameTime > 0.0f ? QuarnEngine::Vector3::Divide(animator->get_deltaPosition(), frameTime) : QuarnEngine::Vector3::get_zero();
    agent->set_velocity(velocity);
    if (IsLiveObject(trans))
        trans->set_rotation(animator->get_rootRotation());
}

void AnimatorSyncNavMeshAgent::Leave()
{
    if (IsLiveObject(moveProxy))
        moveProxy->remove_MoveListeners(AnimatorMoveCallback::Bind<&AnimatorSyncNavMeshAgent::OnAnimatorMoved>(this));
    moveProxy = nullptr;
}
} // namespace Quarn::StateMachine::Actions

ANIMATOR_ACTION(AnimatorFollowTarget, ANIMATOR_FOLLOW_TARGET_FIELDS, "Follow a target")
ANIMATOR_ACTION(AnimatorSyncNavMeshAgent, ANIMATOR_SYNC_NAV_MESH_AGENT_FIELDS, "Synchronize a NavMesh Agent velocity and rotation with the animator process.")
