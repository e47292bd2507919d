/*
 * Carries IK goals, the body pose and the look-at point between state fields and an animator. A
 * setter takes its optional target object on entry, and Work then pushes the values. The goal
 * setter repeats Work from the IK proxy's callback, while Tick in the body and look-at setters
 * calls Work only when no live proxy is held. The goal and body setters share ApplyAnimatorGoal;
 * look-at has no rotation and does its own version.
 */
#include "Scripts/StateMachine/Actions/Animator/AnimatorIKActions.h"

#include "Scripts/Engine/Debug.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// A goal pose from an object kept at Enter (offsets added when given), else from the given values
// alone; a part left None is not set.
template<class SetPosition, class SetRotation>
void ApplyAnimatorGoal(const scripting::Ref<QuarnEngine::Transform>& object, const scripting::Ref<FsmVector3>& position,
                       const scripting::Ref<FsmQuaternion>& rotation, SetPosition&& setPosition, SetRotation&& setRotation)
{
    // Liveness is tested on each call: once the object is destroyed, the fields stop being offsets
    // and are used as absolute values.
    if (IsLiveObject(object))
    {
        QuarnEngine::Vector3 p = object->get_position();
        // The offset is added along world axes: an object at (1, 2, 3) with an offset of (0, 1, 0)
        // gives (1, 3, 3), however the object is turned.
        if (IsGiven(position.Get()))
            p = QuarnEngine::Vector3::Add(p, position->ReadValue());
        setPosition(p);
        QuarnEngine::Quaternion r = object->get_rotation();
        // The offset stands on the right, so it turns in the object's own frame; swapping the
        // factors would turn it about the world axes.
        if (IsGiven(rotation.Get()))
            r = QuarnEngine::Quaternion::Multiply(r, rotation->ReadValue());
        setRotation(r);
        // Without this return the offsets would be sent again as absolute values and replace the
        // pose just set.
        return;
    }
    if (IsGiven(position.Get()))
        setPosition(position->ReadValue());
    if (IsGiven(rotation.Get()))
        setRotation(rotation->ReadValue());
}
} // namespace

void AnimatorGetIKGoal::RestoreDefaults()
{
    gameObject = nullptr;
    everyFrame = false;
    goal = nullptr;
    position = nullptr;
    rotation = nullptr;
    positionWeight = nullptr;
    rotationWeight = nullptr;
}
ANIMATOR_DEFINE_EVERY_FRAME_STEPS(AnimatorGetIKGoal, goalTransform = LiveTransformIn(goal.Get());)
void AnimatorGetIKGoal::Work()
{
    // Without a live animator the result fields keep what they held.
    if (!IsLiveObject(animator))
        return;
    if (goalTransform)
        PlaceAt(goalTransform, animator->GetIKPosition(iKGoal), animator->GetIKRotation(iKGoal));
    Store(position, animator->GetIKPosition(iKGoal));
    Store(rotation, animator->GetIKRotation(iKGoal));
    Store(positionWeight, animator->GetIKPositionWeight(iKGoal));
    Store(rotationWeight, animator->GetIKRotationWeight(iKGoal));
}

void AnimatorSetIKGoal::RestoreDefaults()
{
    gameObject = nullptr;
    goal = nullptr;
    // None rather than a zero value, so Work leaves the goal's pose alone until something is
    // given; a zero vector would send the goal to the world origin. The weights start at 1 and are
    // therefore written.
    position = NoneOf<FsmVector3>();
    rotation = NoneOf<FsmQuaternion>();
    positionWeight = FsmFloat::FromFloat(1.0f);
    rotationWeight = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}

void AnimatorSetIKGoal::Enter()
{
    scripting::Ref<QuarnEngine::GameObject> holder;
    if (!FindAnimator(*this, gameObject.Get(), holder, animator))
    {
        MarkFinished();
        return;
    }
    goalTransform = LiveTransformIn(goal.Get());
    ikProxy = holder->GetComponent<PlovanAnimatorIKProxy>();
    if (IsLiveObject(ikProxy))
        ikProxy->add_IKListeners(AnimatorIKCallback::Bind<&AnimatorSetIKGoal::OnAnimatorIKPass>(this));
    else
        QuarnEngine::Debug::Internal_Log(1, kNoIKProxyText, nullptr);
    Work();
    // Finishing does not remove the listener here; Leave does that.
    if (!everyFrame)
        MarkFinished();
}

void AnimatorSetIKGoal::OnAnimatorIKPass(int32_t)
{
    if (IsLiveObject(ikProxy))
        Work();
}

void AnimatorSetIKGoal::Leave()
{
    // Must bind the same method and object as Enter did, or the removal would not match the added
    // listener.
    if (IsLiveObject(ikProxy))
        ikProxy->remove_IKListeners(AnimatorIKCallback::Bind<&AnimatorSetIKGoal::OnAnimatorIKPass>(this));
    // Cleared so that a late callback fails the test in OnAnimatorIKPass, and so that a later
    // Enter that finds no animator leaves no old proxy behind for Leave.
    ikProxy = nullptr;
}

void AnimatorSetIKGoal::Work()
{
    if (!IsLiveObject(animator))
        return;
    QuarnEngine::Animator& target = *animator;
    const QuarnEngine::AvatarIKGoal which = iKGoal;
    // The lambdas hold target and which by reference, which works because ApplyAnimatorGoal calls
    // them before it returns and does not keep them.
    ApplyAnimatorGoal(
        goalTransform, position, rotation, [&](const QuarnEngine::Vector3& p) { target.SetIKPosition(which, p); },
        [&](const QuarnEngine::Quaternion& r) { target.SetIKRotation(which, r); });
    if (IsGiven(positionWeight.Get()))
        target.SetIKPositionWeight(which, positionWeight->ReadValue());
    if (IsGiven(rotationWeight.Get()))
        target.SetIKRotationWeight(which, rotationWeight->ReadValue());
}

void AnimatorSetBody::RestoreDefaults()
{
    gameObject = nullptr;
    bodyTarget = nullptr;
    bodyPosition = NoneOf<FsmVector3>();
    bodyRotation = NoneOf<FsmQuaternion>();
    everyFrame = false;
}
ANIMATOR_DEFINE_IK_PROXY_STEPS(AnimatorSetBody, targetTransform = LiveTransformIn(bodyTarget.Get());)
void AnimatorSetBody::Tick()
{
    if (!IsLiveObject(ikProxy))
        Work();
}
void AnimatorSetBody::Work()
{
    if (!IsLiveObject(animator))
        return;
    QuarnEngine::Animator& target = *animator;
    ApplyAnimatorGoal(
        targetTransform, bodyPosition, bodyRotation, [&](const QuarnEngine::Vector3& p) { target.set_bodyPosition(p); },
        [&](const QuarnEngine::Quaternion& r) { target.set_bodyRotation(r); });
}

void AnimatorSetLookAt::RestoreDefaults()
{
    gameObject = nullptr;
    lookAtTarget = nullptr;
    targetPosition = NoneOf<FsmVector3>();
    weight = FsmFloat::FromFloat(1.0f);
    bodyWeight = FsmFloat::FromFloat(0.3f);
    headWeight = FsmFloat::FromFloat(0.6f);
    eyesWeight = FsmFloat::FromFloat(1.0f);
    clampWeight = FsmFloat::FromFloat(0.5f);
    everyFrame = false;
}
ANIMATOR_DEFINE_IK_PROXY_STEPS(AnimatorSetLookAt, targetTransform = LiveTransformIn(lookAtTarget.Get());)
void AnimatorSetLookAt::Tick()
{
    if (!IsLiveObject(ikProxy))
        Work();
}
void AnimatorSetLookAt::Work()
{
    if (!IsLiveObject(animator))
        return;
    if (IsLiveObject(targetTransform))
    {
        QuarnEngine::Vector3 point = targetTransform->get_position();
        if (IsGiven(targetPosition.Get()))
            point = QuarnEngine::Vector3::Add(point, targetPosition->ReadValue());
        animator->SetLookAtPosition(point);
    }
    else if (IsGiven(targetPosition.Get()))
    {
        animator->SetLookAtPosition(targetPosition->ReadValue());
    }
    // Fields before the one found are read as they are, None or not.
    const auto read = [](const scripting::Ref<FsmFloat>& field) { return ValueOr(field, 0.0f); };
    // The last weight given picks the call, and those after it get fixed numbers. With the values
    // from RestoreDefaults, clampWeight is given and the call is 1, 0.3, 0.6, 1, 0.5; with
    // clampWeight and eyesWeight None it is 1, 0.3, 0.6, 0, 0.5. The tests must run from last to
    // first, since testing weight first would drop the others whenever it is given. If all five
    // are None, no weight is sent.
    if (IsGiven(clampWeight.Get()))
        animator->SetLookAtWeight(read(weight), read(bodyWeight), read(headWeight), read(eyesWeight), read(clampWeight));
    else if (IsGiven(eyesWeight.Get()))
        animator->SetLookAtWeight(read(weight), read(bodyWeight), read(headWeight), read(eyesWeight), 0.5f);
    else if (IsGiven(headWeight.Get()))
        animator->SetLookAtWeight(read(weight), read(bodyWeight), read(headWeight), 0.0f, 0.5f);
    else if (IsGiven(bodyWeight.Get()))
        animator->SetLookAtWeight(read(weight), read(bodyWeight), 1.0f, 0.0f, 0.5f);
    else if (IsGiven(weight.Get()))
        animator->SetLookAtWeight(read(weight), 0.0f, 1.0f, 0.0f, 0.5f);
}
} // namespace Quarn::StateMachine::Actions

ANIMATOR_ACTION(AnimatorGetIKGoal, ANIMATOR_GET_IK_GOAL_FIELDS, "Gets the position, rotation and weights of an IK goal. A GameObject can be set to use for the position and rotation")
ANIMATOR_ACTION(AnimatorSetIKGoal, ANIMATOR_SET_IK_GOAL_FIELDS, "Sets the position, rotation and weights of an IK goal. A GameObject can be set to control the position and rotation, or it can be manually expressed.")
ANIMATOR_ACTION(AnimatorSetBody, ANIMATOR_SET_BODY_FIELDS, "Sets the position and rotation of the body. A GameObject can be set to control the position and rotation, or it can be manually expressed.")
ANIMATOR_ACTION(AnimatorSetLookAt, ANIMATOR_SET_LOOK_AT_FIELDS, "Sets look at positions and weights.")
