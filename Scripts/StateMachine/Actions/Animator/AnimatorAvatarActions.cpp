/*
 * Reads and changes an animator's avatar state for the state machine: body, root and target poses,
 * target matching, bones, foot and mass center settings. Each action defined here supplies
 * RestoreDefaults and Work, while the step macros from the support header generate Enter and,
 * where needed, Tick and Leave, and so decide when Work runs. Move-proxy actions work in Enter and
 * then in the proxy's callback, or in Tick without a live proxy; match target and the foot heights
 * repeat in Tick alone; the others work once and finish. Results go into the action's variables
 * before an event is raised. Registration at the end ties each class to its field list.
 */
#include "Scripts/StateMachine/Actions/Animator/AnimatorAvatarActions.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"

namespace Quarn::StateMachine::Actions
{
// Generates a whole pose action from its field names and two animator getters, which are pasted
// after `animator->` and so must be bare member names. The object to move is looked up once, in
// Enter: a later change of the object variable has no effect until the state is entered again.
// PlaceAt checks the transform anew on each step, so an object destroyed in between is skipped
// while the two variables are still stored.
#define ANIMATOR_POSE_STEPS(Action, positionName, rotationName, objectName, readPosition, readRotation) \
    void Action::RestoreDefaults()                                                                        \
    {                                                                                                     \
        gameObject = nullptr;                                                                             \
        everyFrame = false;                                                                               \
        positionName = nullptr;                                                                           \
        rotationName = nullptr;                                                                           \
        objectName = nullptr;                                                                             \
    }                                                                                                     \
    ANIMATOR_DEFINE_MOVE_PROXY_STEPS(Action, placedTransform = LiveTransformIn(objectName.Get());)        \
    void Action::Work()                                                                                   \
    {                                                                                                     \
        if (!IsLiveObject(animator))                                                                      \
            return;                                                                                       \
        Store(positionName, animator->readPosition());                                                    \
        Store(rotationName, animator->readRotation());                                                    \
        if (placedTransform)                                                                              \
            PlaceAt(placedTransform, animator->readPosition(), animator->readRotation());                 \
    }
// The third name has to match the field the class declares: the root action, like the body action,
// keeps its object in bodyGameObject.
ANIMATOR_POSE_STEPS(AnimatorGetBody, bodyPosition, bodyRotation, bodyGameObject, get_bodyPosition, get_bodyRotation)
ANIMATOR_POSE_STEPS(AnimatorGetRoot, rootPosition, rootRotation, bodyGameObject, get_rootPosition, get_rootRotation)
ANIMATOR_POSE_STEPS(AnimatorGetTarget, targetPosition, targetRotation, targetGameObject, get_targetPosition, get_targetRotation)
#undef ANIMATOR_POSE_STEPS

void AnimatorGetDelta::RestoreDefaults()
{
    gameObject = nullptr;
    deltaPosition = nullptr;
    deltaRotation = nullptr;
    everyFrame = false;
}
// No extra statements are passed, so Enter goes from subscribing straight to Work. That first
// store happens even with a live proxy, before its next callback. With everyFrame off the action
// is finished by then, yet callbacks can go on updating both variables until Leave.
ANIMATOR_DEFINE_MOVE_PROXY_STEPS(AnimatorGetDelta)
void AnimatorGetDelta::Work()
{
    if (!IsLiveObject(animator))
        return;
    Store(deltaPosition, animator->get_deltaPosition());
    Store(deltaRotation, animator->get_deltaRotation());
}

void AnimatorGetPivot::RestoreDefaults()
{
    gameObject = nullptr;
    everyFrame = false;
    pivotWeight = nullptr;
    pivotPosition = nullptr;
}
ANIMATOR_DEFINE_MOVE_PROXY_STEPS(AnimatorGetPivot)
void AnimatorGetPivot::Work()
{
    // Needed because Work also runs from Tick and the proxy callback, long after Enter found the
    // animator. Once it is gone, both variables keep their last stored values.
    if (!IsLiveObject(animator))
        return;
    Store(pivotWeight, animator->get_pivotWeight());
    Store(pivotPosition, animator->get_pivotPosition());
}

void AnimatorSetTarget::RestoreDefaults()
{
    gameObject = nullptr;
    avatarTarget = QuarnEngine::AvatarTarget::Body;
    // Work falls back to 0 for this time when no value is supplied.
    targetNormalizedTime = nullptr;
    everyFrame = false;
}
// The target is set again on each step, so a variable bound to targetNormalizedTime is read afresh
// each time.
ANIMATOR_DEFINE_MOVE_PROXY_STEPS(AnimatorSetTarget)
void AnimatorSetTarget::Work()
{
    if (IsLiveObject(animator))
        animator->SetTarget(avatarTarget, ValueOr(targetNormalizedTime, 0.0f));
}

void AnimatorGetIsMatchingTarget::RestoreDefaults()
{
    gameObject = nullptr;
    everyFrame = false;
    isMatchingActive = nullptr;
    matchingActivatedEvent = nullptr;
    matchingDeactivatedEvent = nullptr;
}
ANIMATOR_DEFINE_MOVE_PROXY_STEPS(AnimatorGetIsMatchingTarget)
void AnimatorGetIsMatchingTarget::Work()
{
    if (!IsLiveObject(animator))
        return;
    // Read once, so that the stored flag and the chosen event can't disagree within a step.
    const bool matching = animator->get_isMatchingTarget();
    Store(isMatchingActive, matching);
    // Chosen on each step, not just when the flag changes: three steps with matching active pass
    // matchingActivatedEvent on three times. Storing comes first so that whatever reacts to the
    // event finds the new value.
    RaiseEither(*this, matching, matchingActivatedEvent.Get(), matchingDeactivatedEvent.Get());
}

void AnimatorMatchTarget::RestoreDefaults()
{
    gameObject = nullptr;
    bodyPart = QuarnEngine::AvatarTarget::Root;
    target = nullptr;
    // With neither offset given, Work uses the target object's pose as it is.
    targetPosition = NoneOf<FsmVector3>();
    targetRotation = NoneOf<FsmQuaternion>();
    // These defaults differ from the fallbacks in Work: a fresh action has position weight 1 on
    // each axis, but a positionWeight with no value counts as zero on each axis.
    positionWeight = FsmVector3::FromVector3(1.0f, 1.0f, 1.0f);
    rotationWeight = FsmFloat::FromFloat(0.0f);
    startNormalizedTime = nullptr;
    targetNormalizedTime = nullptr;
    // The other repeating actions in this file start with everyFrame off; this one issues its
    // match request again in each Tick unless told otherwise.
    everyFrame = true;
}
// Only the transform is kept from Enter; its pose is read anew in Work. A moving target is
// therefore followed, while assigning another object to the target variable takes effect at the
// next Enter.
ANIMATOR_DEFINE_EVERY_FRAME_STEPS(AnimatorMatchTarget, targetTransform = LiveTransformIn(target.Get());)
void AnimatorMatchTarget::Work()
{
    if (!IsLiveObject(animator))
        return;
    // Zero and identity are the neutral start, so without a target object the two offsets act as
    // an absolute world pose.
    QuarnEngine::Vector3 position = QuarnEngine::Vector3::get_zero();
    QuarnEngine::Quaternion rotation = QuarnEngine::Quaternion::get_identity();
    // Checked on each step because the target may be destroyed after Enter. The goal then drops
    // back to the offsets alone and does not hold the last pose.
    if (IsLiveObject(targetTransform))
    {
        position = targetTransform->get_position();
        rotation = targetTransform->get_rotation();
    }
    // The offset is added along world axes and isn't turned by the target's rotation. A target at
    // (2, 0, 1) with an offset of (0, 1, 0) gives (2, 1, 1); with no target the goal is (0, 1, 0).
    if (IsGiven(targetPosition.Get()))
        position = QuarnEngine::Vector3::Add(position, targetPosition->ReadValue());
    // The target's rotation stays the left operand. Quaternion products depend on order, so
    // swapping the two changes the result whenever the rotations are about different axes.
    if (IsGiven(targetRotation.Get()))
        rotation = QuarnEngine::Quaternion::Multiply(rotation, targetRotation->ReadValue());
    const QuarnEngine::MatchTargetWeightMask mask(ValueOr(positionWeight, QuarnEngine::Vector3::get_zero()), ValueOr(rotationWeight, 0.0f));
    animator->MatchTarget(position, rotation, bodyPart, mask, ValueOr(startNormalizedTime, 0.0f), ValueOr(targetNormalizedTime, 0.0f));
}

void AnimatorInterruptMatchTarget::RestoreDefaults()
{
    gameObject = nullptr;
    completeMatch = FsmBool::FromBool(true);
}
// Work of a once-only action uses the animator without a live check, because Enter calls it
// directly after FindAnimator succeeded and nothing else calls it. Reusing such a Work in a
// repeating step would need the check added.
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorInterruptMatchTarget)
void AnimatorInterruptMatchTarget::Work() { animator->InterruptMatchTarget(ValueOr(completeMatch, true)); }

void AnimatorGetBoneGameObject::RestoreDefaults()
{
    gameObject = nullptr;
    bone = QuarnEngine::HumanBodyBones::Hips;
    boneName = FsmString::FromString("");
    boneGameObject = nullptr;
}
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorGetBoneGameObject)
void AnimatorGetBoneGameObject::Work()
{
    // The bone field counts only while boneName is absent or unset; a set name replaces it
    // entirely.
    QuarnEngine::HumanBodyBones chosen = bone;
    if (boneName && !boneName->IsUnset())
    {
        const std::string text = boneName->ReadValue();
        // A bone's own name only, in any letter case: not a number, not names joined by commas.
        const auto sameName = [&text](const std::string& name) {
            // The size test must come first: std::equal walks the full length of name and would
            // read past the end of a shorter text. It also rules out prefixes, so "Hip" (3)
            // doesn't match "Hips" (4), while "hips" does.
            return name.size() == text.size() && std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
                       // std::tolower is undefined for negative values other than EOF, which a
                       // plain char can hold for non-ASCII text, hence the casts.
                       return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                   });
        };
        // Held by reference, since `found` points into this list and is read further down.
        const std::vector<scripting::EnumValue>& bones = scripting::ClassOf<QuarnEngine::HumanBodyBones>()->GetEnumValues();
        const auto found = std::find_if(bones.begin(), bones.end(), [&](const scripting::EnumValue& item) { return sameName(item.name); });
        // A name that matches nothing does not fall back to the bone field. The error is written,
        // boneGameObject keeps its earlier value, and Enter still finishes the action.
        if (found == bones.end())
        {
            WriteError("No human bone is named \"" + text + "\".");
            return;
        }
        chosen = static_cast<QuarnEngine::HumanBodyBones>(found->value);
    }
    const scripting::Ref<QuarnEngine::Transform> found = animator->GetBoneTransform(chosen);
    // No live transform for the chosen bone ends the work without an error, again leaving
    // boneGameObject as it was.
    if (!IsLiveObject(found))
        return;
    Store(boneGameObject, found->get_gameObject());
}

// ---- avatar settings ----

void AnimatorGetIsHuman::RestoreDefaults()
{
    gameObject = nullptr;
    isHuman = nullptr;
    isHumanEvent = nullptr;
    isGenericEvent = nullptr;
}
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorGetIsHuman)
void AnimatorGetIsHuman::Work()
{
    const bool human = animator->get_isHuman();
    Store(isHuman, human);
    // Runs once per Enter, after the store, so a reaction to either event can already read
    // isHuman.
    RaiseEither(*this, human, isHumanEvent.Get(), isGenericEvent.Get());
}

// valueName is the field to reset, and `work` is a single expression pasted without its semicolon.
// Commas inside `work` are fine only within parentheses, as in a call's argument list; a bare one
// would split the macro argument.
#define ANIMATOR_ONE_VALUE_STEPS(Action, valueName, work) \
    void Action::RestoreDefaults()                        \
    {                                                     \
        gameObject = nullptr;                             \
        valueName = nullptr;                              \
    }                                                     \
    ANIMATOR_DEFINE_ONCE_STEPS(Action)                    \
    void Action::Work() { work; }
// The getters store into their field and the setters read from it. A setter without a value still
// writes its fallback, 0 or false, and doesn't leave the animator's setting untouched.
ANIMATOR_ONE_VALUE_STEPS(AnimatorGetHumanScale, humanScale, Store(humanScale, animator->get_humanScale()))
ANIMATOR_ONE_VALUE_STEPS(AnimatorGetFeetPivotActive, feetPivotActive, Store(feetPivotActive, animator->get_feetPivotActive()))
ANIMATOR_ONE_VALUE_STEPS(AnimatorSetFeetPivotActive, feetPivotActive, animator->set_feetPivotActive(ValueOr(feetPivotActive, 0.0f)))
ANIMATOR_ONE_VALUE_STEPS(AnimatorSetLayersAffectMassCenter, affectMassCenter, animator->set_layersAffectMassCenter(ValueOr(affectMassCenter, false)))
ANIMATOR_ONE_VALUE_STEPS(AnimatorSetStabilizeFeet, stabilizeFeet, animator->set_stabilizeFeet(ValueOr(stabilizeFeet, false)))
#undef ANIMATOR_ONE_VALUE_STEPS

void AnimatorGetGravityWeight::RestoreDefaults()
{
    gameObject = nullptr;
    everyFrame = false;
    gravityWeight = nullptr;
}
ANIMATOR_DEFINE_MOVE_PROXY_STEPS(AnimatorGetGravityWeight)
void AnimatorGetGravityWeight::Work()
{
    // After the animator is destroyed, gravityWeight keeps the last weight stored.
    if (IsLiveObject(animator))
        Store(gravityWeight, animator->get_gravityWeight());
}

// Uses the every-frame steps, so no proxy is involved: the height is read in Enter and, with
// everyFrame on, in each Tick. `read` is a bare getter name, and the macro adds the call
// parentheses.
#define ANIMATOR_FOOT_HEIGHT_STEPS(Action, valueName, read) \
    void Action::RestoreDefaults()                          \
    {                                                       \
        gameObject = nullptr;                               \
        valueName = nullptr;                                \
        everyFrame = false;                                 \
    }                                                       \
    ANIMATOR_DEFINE_EVERY_FRAME_STEPS(Action)               \
    void Action::Work()                                     \
    {                                                       \
        if (IsLiveObject(animator))                         \
            Store(valueName, animator->read());             \
    }
// Field names say Foot while the animator's getters say Feet; both are pasted as written, so each
// must match its own declaration.
ANIMATOR_FOOT_HEIGHT_STEPS(AnimatorGetLeftFootBottomHeight, leftFootHeight, get_leftFeetBottomHeight)
ANIMATOR_FOOT_HEIGHT_STEPS(AnimatorGetRightFootBottomHeight, rightFootHeight, get_rightFeetBottomHeight)
#undef ANIMATOR_FOOT_HEIGHT_STEPS

void AnimatorGetLayersAffectMassCenter::RestoreDefaults()
{
    gameObject = nullptr;
    affectMassCenter = nullptr;
    affectMassCenterEvent = nullptr;
    doNotAffectMassCenterEvent = nullptr;
}
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorGetLayersAffectMassCenter)
void AnimatorGetLayersAffectMassCenter::Work()
{
    // One read serves both the variable and the event choice, as in AnimatorGetIsHuman.
    const bool affect = animator->get_layersAffectMassCenter();
    Store(affectMassCenter, affect);
    RaiseEither(*this, affect, affectMassCenterEvent.Get(), doNotAffectMassCenterEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

// Each entry pairs a class with the field list it is registered under. The feet pivot getter and
// setter share one list, so an edit to that list reaches both actions.
// AnimatorIsControlledObsolete is registered like the rest, though no steps are defined for it
// above.
ANIMATOR_ACTION(AnimatorGetBody, ANIMATOR_GET_BODY_FIELDS, "Gets the avatar body mass center position and rotation. Optionally accepts a GameObject to get the body transform.")
ANIMATOR_ACTION(AnimatorGetRoot, ANIMATOR_GET_ROOT_FIELDS, "Gets the avatar body mass center position and rotation. Optionally accepts a GameObject to get the body transform.")
ANIMATOR_ACTION(AnimatorGetTarget, ANIMATOR_GET_TARGET_FIELDS, "Gets the position and rotation of the target specified by SetTarget(AvatarTarget targetIndex, float targetNormalizedTime)).\nThe position and rotation are only valid when a frame has being evaluated after the SetTarget call")
ANIMATOR_ACTION(AnimatorGetDelta, ANIMATOR_GET_DELTA_FIELDS, "Gets the avatar delta position and rotation for the last evaluated frame.")
ANIMATOR_ACTION(AnimatorGetPivot, ANIMATOR_GET_PIVOT_FIELDS, "Returns the pivot weight and/or position. The pivot is the most stable point between the avatar's left and right foot.")
ANIMATOR_ACTION(AnimatorSetTarget, ANIMATOR_SET_TARGET_FIELDS, "Sets AvatarTarget and targetNormalizedTime for the current state")
ANIMATOR_ACTION(AnimatorGetIsMatchingTarget, ANIMATOR_GET_IS_MATCHING_TARGET_FIELDS, "Returns true if automatic matching is active. Can also send events")
ANIMATOR_ACTION(AnimatorMatchTarget, ANIMATOR_MATCH_TARGET_FIELDS, "Automatically adjust the gameobject position and rotation so that the AvatarTarget reaches the matchPosition when the current state is at the specified progress")
ANIMATOR_ACTION(AnimatorInterruptMatchTarget, ANIMATOR_INTERRUPT_MATCH_TARGET_FIELDS, "Interrupts the automatic target matching. CompleteMatch will make the gameobject match the target completely at the next frame.")
ANIMATOR_ACTION(AnimatorGetBoneGameObject, ANIMATOR_GET_BONE_GAME_OBJECT_FIELDS, "Gets the GameObject mapped to this human bone id")
ANIMATOR_ACTION(AnimatorGetIsHuman, ANIMATOR_GET_IS_HUMAN_FIELDS, "Returns true if the current rig is humanoid, false if it is generic. Can also sends events")
ANIMATOR_ACTION(AnimatorGetHumanScale, ANIMATOR_GET_HUMAN_SCALE_FIELDS, "Returns the scale of the current Avatar for a humanoid rig, (1 by default if the rig is generic).")
ANIMATOR_ACTION(AnimatorGetFeetPivotActive, ANIMATOR_FEET_PIVOT_ACTIVE_FIELDS, "Returns the feet pivot. At 0% blending point is body mass center. At 100% blending point is feet pivot")
ANIMATOR_ACTION(AnimatorSetFeetPivotActive, ANIMATOR_FEET_PIVOT_ACTIVE_FIELDS, "Activates feet pivot. At 0% blending point is body mass center. At 100% blending point is feet pivot")
ANIMATOR_ACTION(AnimatorGetGravityWeight, ANIMATOR_GET_GRAVITY_WEIGHT_FIELDS, "Returns The current gravity weight based on current animations that are played")
ANIMATOR_ACTION(AnimatorGetLeftFootBottomHeight, ANIMATOR_GET_LEFT_FOOT_BOTTOM_HEIGHT_FIELDS, "Get the left foot bottom height.")
ANIMATOR_ACTION(AnimatorGetRightFootBottomHeight, ANIMATOR_GET_RIGHT_FOOT_BOTTOM_HEIGHT_FIELDS, "Get the right foot bottom height.")
ANIMATOR_ACTION(AnimatorGetLayersAffectMassCenter, ANIMATOR_GET_LAYERS_AFFECT_MASS_CENTER_FIELDS, "Returns if additionnal layers affects the mass center. Can also sends events")
ANIMATOR_ACTION(AnimatorSetLayersAffectMassCenter, ANIMATOR_SET_LAYERS_AFFECT_MASS_CENTER_FIELDS, "If true, additionnal layers affects the mass center")
ANIMATOR_ACTION(AnimatorSetStabilizeFeet, ANIMATOR_SET_STABILIZE_FEET_FIELDS, "If true, automaticaly stabilize feet during transition and blending")
ANIMATOR_ACTION(AnimatorIsControlledObsolete, ANIMATOR_IS_CONTROLLED_OBSOLETE_FIELDS, "Obsolete: does nothing.")
