/*
 * Carries Animator calls from scripts to the native engine and describes the Animator classes to
 * the script runtime. A call converts its arguments to native types, picks its entry from one
 * shared table of slots, passes the wrapper along and converts the result back. Shorter overloads
 * fill in defaults and end in the longest one, and state names are hashed on the way. The IK goal
 * and look-at members first run a check that can log a warning but never stops them. The state and
 * transition records match names by comparing hashes from the same native hash function that the
 * play calls use.
 */
#include "Scripts/Engine/Animator.h"

#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Bindings/AnimatorBindings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Transform.h"

namespace QuarnEngine
{
namespace
{
namespace natives = animator_bindings;
// The template argument gives the type of the native call, while the text handed to a slot names
// the entry it stands for. The compiler does not compare the two, so a change to one has to be
// made in the other by hand.
template<class F>
using Slot = detail::WrapperSlot<F>;

// GetCurrentAnimatorStateInfo and GetNextAnimatorStateInfo turn the native record into the script
// one through AsNative, so a field added on one side only has to stop the build. The check sees
// the size alone: two fields of equal size that trade places on one side would still pass it.
static_assert(sizeof(QuarnEngine::AnimatorStateInfo) == sizeof(::AnimatorStateInfo));
// The same guard for the record that GetAnimatorTransitionInfo converts.
static_assert(sizeof(QuarnEngine::AnimatorTransitionInfo) == sizeof(::AnimatorTransitionInfo));

// One slot for each native entry that the methods below call. A slot is used in two steps: the
// first pair of parentheses yields the native function, the second calls it. The signature text
// uses script type names even where the native argument has another shape, as with the weight
// mask, which travels as plain floats.
struct AnimatorWrapperSlots
{
    Slot<natives::GetBool> getIsHuman{"QuarnEngine.Animator::get_isHuman()"};
    Slot<natives::GetFloat> getHumanScale{"QuarnEngine.Animator::get_humanScale()"};
    // Reading a float exists by name and by id as two separate entries; the name form sends the
    // text itself and does not go through StringToHash here.
    Slot<natives::GetFloatByName> getFloatString{"QuarnEngine.Animator::GetFloatString(System.String)"};
    Slot<natives::GetFloatByID> getFloatID{"QuarnEngine.Animator::GetFloatID(System.Int32)"};
    Slot<natives::SetFloatByName> setFloatString{"QuarnEngine.Animator::SetFloatString(System.String,System.Single)"};
    // The damped setters are entries of their own, not the plain ones with optional arguments, so
    // the plain SetFloat never passes a damp time of zero in their place.
    Slot<natives::SetFloatDampByName> setFloatStringDamp{
        "QuarnEngine.Animator::SetFloatStringDamp(System.String,System.Single,System.Single,System.Single)"};
    Slot<natives::SetFloatByID> setFloatID{"QuarnEngine.Animator::SetFloatID(System.Int32,System.Single)"};
    Slot<natives::SetFloatDampByID> setFloatIDDamp{"QuarnEngine.Animator::SetFloatIDDamp(System.Int32,System.Single,System.Single,System.Single)"};
    Slot<natives::GetBoolByName> getBoolString{"QuarnEngine.Animator::GetBoolString(System.String)"};
    Slot<natives::GetBoolByID> getBoolID{"QuarnEngine.Animator::GetBoolID(System.Int32)"};
    // Bools and integers have a setter by id only, though they can be read by name too. A caller
    // that holds a name gets the id from StringToHash first.
    Slot<natives::SetBoolByID> setBoolID{"QuarnEngine.Animator::SetBoolID(System.Int32,System.Boolean)"};
    Slot<natives::GetIntegerByName> getIntegerString{"QuarnEngine.Animator::GetIntegerString(System.String)"};
    Slot<natives::GetIntegerByID> getIntegerID{"QuarnEngine.Animator::GetIntegerID(System.Int32)"};
    Slot<natives::SetIntegerByID> setIntegerID{"QuarnEngine.Animator::SetIntegerID(System.Int32,System.Int32)"};
    Slot<natives::TriggerByName> setTriggerString{"QuarnEngine.Animator::SetTriggerString(System.String)"};
    Slot<natives::TriggerByID> setTriggerID{"QuarnEngine.Animator::SetTriggerID(System.Int32)"};
    Slot<natives::TriggerByName> resetTriggerString{"QuarnEngine.Animator::ResetTriggerString(System.String)"};
    Slot<natives::ControlledByCurveByName> isControlledByCurve{"QuarnEngine.Animator::IsParameterControlledByCurveString(System.String)"};
    // The INTERNAL_get entries return nothing and write through a pointer instead, which is why
    // their getters go through ReadVector3 and ReadQuaternion.
    Slot<natives::GetVector3> getDeltaPosition{"QuarnEngine.Animator::INTERNAL_get_deltaPosition(QuarnEngine.Vector3&)"};
    Slot<natives::GetQuaternion> getDeltaRotation{"QuarnEngine.Animator::INTERNAL_get_deltaRotation(QuarnEngine.Quaternion&)"};
    Slot<natives::GetVector3> getRootPosition{"QuarnEngine.Animator::INTERNAL_get_rootPosition(QuarnEngine.Vector3&)"};
    Slot<natives::GetQuaternion> getRootRotation{"QuarnEngine.Animator::INTERNAL_get_rootRotation(QuarnEngine.Quaternion&)"};
    Slot<natives::GetBool> getApplyRootMotion{"QuarnEngine.Animator::get_applyRootMotion()"};
    Slot<natives::SetBool> setApplyRootMotion{"QuarnEngine.Animator::set_applyRootMotion(System.Boolean)"};
    Slot<natives::GetFloat> getGravityWeight{"QuarnEngine.Animator::get_gravityWeight()"};
    Slot<natives::GetVector3> getBodyPosition{"QuarnEngine.Animator::INTERNAL_get_bodyPosition(QuarnEngine.Vector3&)"};
    Slot<natives::SetVector3> setBodyPosition{"QuarnEngine.Animator::INTERNAL_set_bodyPosition(QuarnEngine.Vector3&)"};
    Slot<natives::GetQuaternion> getBodyRotation{"QuarnEngine.Animator::INTERNAL_get_bodyRotation(QuarnEngine.Quaternion&)"};
    Slot<natives::SetQuaternion> setBodyRotation{"QuarnEngine.Animator::INTERNAL_set_bodyRotation(QuarnEngine.Quaternion&)"};
    // Unlike the body and root getters, the IK goal getters hand their value back as a return
    // value, so they need no local to be filled. The matching setters still take a pointer.
    Slot<natives::GoalVector3> getIKPosition{"QuarnEngine.Animator::GetIKPositionInternal(QuarnEngine.AvatarIKGoal)"};
    Slot<natives::SetGoalVector3> setIKPosition{
        "QuarnEngine.Animator::INTERNAL_CALL_SetIKPositionInternal(QuarnEngine.Animator,QuarnEngine.AvatarIKGoal,QuarnEngine.Vector3&)"};
    Slot<natives::GoalQuaternion> getIKRotation{"QuarnEngine.Animator::GetIKRotationInternal(QuarnEngine.AvatarIKGoal)"};
    Slot<natives::SetGoalQuaternion> setIKRotation{
        "QuarnEngine.Animator::INTERNAL_CALL_SetIKRotationInternal(QuarnEngine.Animator,QuarnEngine.AvatarIKGoal,QuarnEngine.Quaternion&)"};
    Slot<natives::GoalFloat> getIKPositionWeight{"QuarnEngine.Animator::GetIKPositionWeightInternal(QuarnEngine.AvatarIKGoal)"};
    Slot<natives::SetGoalFloat> setIKPositionWeight{"QuarnEngine.Animator::SetIKPositionWeightInternal(QuarnEngine.AvatarIKGoal,System.Single)"};
    Slot<natives::GoalFloat> getIKRotationWeight{"QuarnEngine.Animator::GetIKRotationWeightInternal(QuarnEngine.AvatarIKGoal)"};
    Slot<natives::SetGoalFloat> setIKRotationWeight{"QuarnEngine.Animator::SetIKRotationWeightInternal(QuarnEngine.AvatarIKGoal,System.Single)"};
    // Has the same native type as setBodyPosition, so the compiler would accept either slot in
    // place of the other; only the member name and the text keep them apart.
    Slot<natives::SetVector3> setLookAtPosition{"QuarnEngine.Animator::INTERNAL_CALL_SetLookAtPositionInternal(QuarnEngine.Animator,QuarnEngine.Vector3&)"};
    Slot<natives::SetLookAtWeight> setLookAtWeight{
        "QuarnEngine.Animator::SetLookAtWeightInternal(System.Single,System.Single,System.Single,System.Single,System.Single)"};
    Slot<natives::SetBool> setStabilizeFeet{"QuarnEngine.Animator::set_stabilizeFeet(System.Boolean)"};
    Slot<natives::GetInt> getLayerCount{"QuarnEngine.Animator::get_layerCount()"};
    Slot<natives::LayerName> getLayerName{"QuarnEngine.Animator::GetLayerName(System.Int32)"};
    Slot<natives::LayerFloat> getLayerWeight{"QuarnEngine.Animator::GetLayerWeight(System.Int32)"};
    Slot<natives::SetLayerFloat> setLayerWeight{"QuarnEngine.Animator::SetLayerWeight(System.Int32,System.Single)"};
    // The current and next state share one native type. Swapping these two slots would compile and
    // quietly report the wrong state.
    Slot<natives::LayerStateInfo> getCurrentStateInfo{"QuarnEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)"};
    Slot<natives::LayerStateInfo> getNextStateInfo{"QuarnEngine.Animator::GetNextAnimatorStateInfo(System.Int32)"};
    Slot<natives::LayerTransitionInfo> getTransitionInfo{"QuarnEngine.Animator::GetAnimatorTransitionInfo(System.Int32)"};
    Slot<natives::LayerBool> isInTransition{"QuarnEngine.Animator::IsInTransition(System.Int32)"};
    Slot<natives::GetParameters> getParameters{"QuarnEngine.Animator::get_parameters()"};
    Slot<natives::GetFloat> getFeetPivotActive{"QuarnEngine.Animator::get_feetPivotActive()"};
    Slot<natives::SetFloat> setFeetPivotActive{"QuarnEngine.Animator::set_feetPivotActive(System.Single)"};
    Slot<natives::GetFloat> getPivotWeight{"QuarnEngine.Animator::get_pivotWeight()"};
    Slot<natives::GetVector3> getPivotPosition{"QuarnEngine.Animator::INTERNAL_get_pivotPosition(QuarnEngine.Vector3&)"};
    // The two adjacent literals are joined into one signature by the compiler. The break falls
    // inside a type name, so no space may slip in on either side of it.
    Slot<natives::MatchTarget> matchTarget{"QuarnEngine.Animator::INTERNAL_CALL_MatchTarget(QuarnEngine.Animator,QuarnEngine.Vector3&,QuarnEngine."
                                           "Quaternion&,QuarnEngine.AvatarTarget,QuarnEngine.MatchTargetWeightMask&,System.Single,System.Single)"};
    Slot<natives::SetBool> interruptMatchTarget{"QuarnEngine.Animator::InterruptMatchTarget(System.Boolean)"};
    Slot<natives::GetBool> getIsMatchingTarget{"QuarnEngine.Animator::get_isMatchingTarget()"};
    Slot<natives::GetFloat> getSpeed{"QuarnEngine.Animator::get_speed()"};
    Slot<natives::SetFloat> setSpeed{"QuarnEngine.Animator::set_speed(System.Single)"};
    // The layer comes third here, after the duration, but second in play below. All the numbers
    // convert to one another, so a call with the wrong order would still compile.
    Slot<natives::CrossFade> crossFade{"QuarnEngine.Animator::CrossFade(System.Int32,System.Single,System.Int32,System.Single)"};
    Slot<natives::Play> play{"QuarnEngine.Animator::Play(System.Int32,System.Int32,System.Single)"};
    Slot<natives::SetTarget> setTarget{"QuarnEngine.Animator::SetTarget(QuarnEngine.AvatarTarget,System.Single)"};
    Slot<natives::GetVector3> getTargetPosition{"QuarnEngine.Animator::INTERNAL_get_targetPosition(QuarnEngine.Vector3&)"};
    Slot<natives::GetQuaternion> getTargetRotation{"QuarnEngine.Animator::INTERNAL_get_targetRotation(QuarnEngine.Quaternion&)"};
    Slot<natives::GetBoneTransform> getBoneTransform{"QuarnEngine.Animator::GetBoneTransform(QuarnEngine.HumanBodyBones)"};
    Slot<natives::GetInt> getCullingMode{"QuarnEngine.Animator::get_cullingMode()"};
    Slot<natives::SetInt> setCullingMode{"QuarnEngine.Animator::set_cullingMode(QuarnEngine.AnimatorCullingMode)"};
    Slot<natives::Action> startPlayback{"QuarnEngine.Animator::StartPlayback()"};
    Slot<natives::Action> stopPlayback{"QuarnEngine.Animator::StopPlayback()"};
    Slot<natives::GetFloat> getPlaybackTime{"QuarnEngine.Animator::get_playbackTime()"};
    Slot<natives::SetFloat> setPlaybackTime{"QuarnEngine.Animator::set_playbackTime(System.Single)"};
    Slot<natives::SetInt> startRecording{"QuarnEngine.Animator::StartRecording(System.Int32)"};
    Slot<natives::Action> stopRecording{"QuarnEngine.Animator::StopRecording()"};
    Slot<natives::GetFloat> getRecorderStartTime{"QuarnEngine.Animator::get_recorderStartTime()"};
    Slot<natives::GetFloat> getRecorderStopTime{"QuarnEngine.Animator::get_recorderStopTime()"};
    Slot<natives::GetController> getController{"QuarnEngine.Animator::get_runtimeAnimatorController()"};
    Slot<natives::GetBool> getLayersAffectMassCenter{"QuarnEngine.Animator::get_layersAffectMassCenter()"};
    Slot<natives::SetBool> setLayersAffectMassCenter{"QuarnEngine.Animator::set_layersAffectMassCenter(System.Boolean)"};
    Slot<natives::GetFloat> getLeftFeetBottomHeight{"QuarnEngine.Animator::get_leftFeetBottomHeight()"};
    Slot<natives::GetFloat> getRightFeetBottomHeight{"QuarnEngine.Animator::get_rightFeetBottomHeight()"};
    // The one entry that is called without a wrapper: the hash depends on no Animator, which lets
    // the records below use it as well.
    Slot<natives::StringToHash> stringToHash{"QuarnEngine.Animator::StringToHash(System.String)"};
    Slot<natives::GetBool> getLogWarnings{"QuarnEngine.Animator::get_logWarnings()"};
    Slot<natives::GetBool> checkIfInIKPass{"QuarnEngine.Animator::CheckIfInIKPassInternal()"};
};
// Shared by every Animator wrapper. It keeps nothing about a single one, since the wrapper goes
// along as an argument of each call that needs it.
AnimatorWrapperSlots g_AnimatorSlots;

using detail::AsNative;

// Works for getters that write their answer through a pointer. The template parameter lets it take
// a slot of whatever native type has that shape.
template<class F>
Vector3 ReadVector3(Slot<F>& slot, Animator* self)
{
    // Starts at zero so that the result is defined, namely (0, 0, 0), even if the native call were
    // to leave the value unwritten.
    Vector3f value(0.0f, 0.0f, 0.0f);
    slot()(self, &value);
    return AsNative<Vector3>(value);
}

// The counterpart of ReadVector3 for rotations, with the same fill and convert steps.
template<class F>
Quaternion ReadQuaternion(Slot<F>& slot, Animator* self)
{
    // All four parts start at zero, which is not the identity rotation (0, 0, 0, 1). A value left
    // unwritten would therefore come out as a quaternion of length zero, not as "no rotation".
    Quaternionf value(0.0f, 0.0f, 0.0f, 0.0f);
    slot()(self, &value);
    return AsNative<Quaternion>(value);
}

// Stands in for a start time that the caller left out. No finite time equals it, so an explicit 0
// and an omitted time reach the native side as different values. Replacing it with 0 would erase
// that difference.
constexpr float kFromStart = -std::numeric_limits<float>::infinity();
// Logged by CheckIfInIKPass alone, so the text is the same whichever IK member was called.
constexpr const char* kIKPassWarning =
    "An IK member of the Animator was called outside OnAnimatorIK: its value is used only by the IK pass of the same frame.";
} // namespace

// Defaulted here instead of in the class body, so its code is generated where the includes above
// have made the types complete.
Animator::~Animator() = default;

bool Animator::get_isHuman() { return g_AnimatorSlots.getIsHuman()(this); }
float Animator::get_humanScale() { return g_AnimatorSlots.getHumanScale()(this); }
// The text is lent to the native side as a pointer that is good only while the string lives, which
// covers the call. No length goes with it, so a name that contains a null character is cut off
// there.
float Animator::GetFloat(const std::string& name) { return g_AnimatorSlots.getFloatString()(this, name.c_str()); }
float Animator::GetFloat(int32_t id) { return g_AnimatorSlots.getFloatID()(this, id); }
void Animator::SetFloat(const std::string& name, float value) { g_AnimatorSlots.setFloatString()(this, name.c_str(), value); }
// Damping is not computed here. The target value, the damp time and the time step go on unchanged,
// so a caller that wants a gradual change has to call again with each step's deltaTime.
void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime)
{
    g_AnimatorSlots.setFloatStringDamp()(this, name.c_str(), value, dampTime, deltaTime);
}
// The id is expected to be a hash of the parameter name, as StringToHash gives it. Keeping that
// hash and reusing it spares sending the text on each call.
void Animator::SetFloat(int32_t id, float value) { g_AnimatorSlots.setFloatID()(this, id, value); }
void Animator::SetFloat(int32_t id, float value, float dampTime, float deltaTime) { g_AnimatorSlots.setFloatIDDamp()(this, id, value, dampTime, deltaTime); }
bool Animator::GetBool(const std::string& name) { return g_AnimatorSlots.getBoolString()(this, name.c_str()); }
bool Animator::GetBool(int32_t id) { return g_AnimatorSlots.getBoolID()(this, id); }
// Only the id form exists, so a named bool is set as SetBool(StringToHash(name), value).
void Animator::SetBool(int32_t id, bool value) { g_AnimatorSlots.setBoolID()(this, id, value); }
int32_t Animator::GetInteger(const std::string& name) { return g_AnimatorSlots.getIntegerString()(this, name.c_str()); }
int32_t Animator::GetInteger(int32_t id) { return g_AnimatorSlots.getIntegerID()(this, id); }
void Animator::SetInteger(int32_t id, int32_t value) { g_AnimatorSlots.setIntegerID()(this, id, value); }
// A trigger takes no value: raising it and clearing it are separate native entries, not one call
// with true or false. Raising works by name or id, clearing by name only.
void Animator::SetTrigger(const std::string& name) { g_AnimatorSlots.setTriggerString()(this, name.c_str()); }
void Animator::SetTrigger(int32_t id) { g_AnimatorSlots.setTriggerID()(this, id); }
void Animator::ResetTrigger(const std::string& name) { g_AnimatorSlots.resetTriggerString()(this, name.c_str()); }
bool Animator::IsParameterControlledByCurve(const std::string& name) { return g_AnimatorSlots.isControlledByCurve()(this, name.c_str()); }

// This and the similar getters below pass the slot itself, not the function it yields; ReadVector3
// and ReadQuaternion do the lookup and the call.
Vector3 Animator::get_deltaPosition() { return ReadVector3(g_AnimatorSlots.getDeltaPosition, this); }
Quaternion Animator::get_deltaRotation() { return ReadQuaternion(g_AnimatorSlots.getDeltaRotation, this); }
Vector3 Animator::get_rootPosition() { return ReadVector3(g_AnimatorSlots.getRootPosition, this); }
Quaternion Animator::get_rootRotation() { return ReadQuaternion(g_AnimatorSlots.getRootRotation, this); }
bool Animator::get_applyRootMotion() { return g_AnimatorSlots.getApplyRootMotion()(this); }
void Animator::set_applyRootMotion(bool value) { g_AnimatorSlots.setApplyRootMotion()(this, value); }
float Animator::get_gravityWeight() { return g_AnimatorSlots.getGravityWeight()(this); }
Vector3 Animator::get_bodyPosition() { return ReadVector3(g_AnimatorSlots.getBodyPosition, this); }
void Animator::set_bodyPosition(Vector3 value)
{
    // The native setter takes a pointer to its own vector type, so the converted value needs a
    // named local that outlives the call. The pointer must not be kept by the callee, because the
    // local ends with this method.
    const Vector3f local = AsNative<Vector3f>(value);
    g_AnimatorSlots.setBodyPosition()(this, &local);
}
Quaternion Animator::get_bodyRotation() { return ReadQuaternion(g_AnimatorSlots.getBodyRotation, this); }
void Animator::set_bodyRotation(Quaternion value)
{
    // Converted as it stands: the rotation is not normalised here, so a quaternion that is not of
    // unit length reaches the native side that way.
    const Quaternionf local = AsNative<Quaternionf>(value);
    g_AnimatorSlots.setBodyRotation()(this, &local);
}

// Shared first step of the IK goal and look-at members. It returns nothing and throws nothing of
// its own, so the caller goes on to the native call even when the warning was logged.
void Animator::CheckIfInIKPass()
{
    // The order matters for cost and meaning. With warnings switched off the test ends at its
    // first half and the IK pass is not asked about at all; with them on, a warning appears only
    // if the second call answers false.
    if (get_logWarnings() && !CheckIfInIKPassInternal())
        Debug::LogWarning(scripting::Box(std::string(kIKPassWarning)));
}

// The check also covers reads. With warnings on and no IK pass running, the caller gets one
// warning and then still receives whatever position the native side returns.
Vector3 Animator::GetIKPosition(AvatarIKGoal goal)
{
    CheckIfInIKPass();
    // The goal travels as a plain int, and its range is not checked here. The enumerator values
    // must therefore agree with the numbering on the native side.
    return AsNative<Vector3>(g_AnimatorSlots.getIKPosition()(this, int32_t(goal)));
}
// Sets the position alone. Its weight is a separate native value, changed through
// SetIKPositionWeight.
void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position)
{
    CheckIfInIKPass();
    const Vector3f local = AsNative<Vector3f>(position);
    g_AnimatorSlots.setIKPosition()(this, int32_t(goal), &local);
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal)
{
    CheckIfInIKPass();
    // This entry returns the quaternion itself, so there is no zero-filled local as in
    // ReadQuaternion.
    return AsNative<Quaternion>(g_AnimatorSlots.getIKRotation()(this, int32_t(goal)));
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation)
{
    CheckIfInIKPass();
    const Quaternionf local = AsNative<Quaternionf>(rotation);
    g_AnimatorSlots.setIKRotation()(this, int32_t(goal), &local);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal)
{
    CheckIfInIKPass();
    return g_AnimatorSlots.getIKPositionWeight()(this, int32_t(goal));
}
// The weight is not clamped here: 1.5 or -1 would be passed on as given. Position and rotation
// weights of a goal are independent, with an entry for each.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float value)
{
    CheckIfInIKPass();
    g_AnimatorSlots.setIKPositionWeight()(this, int32_t(goal), value);
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal)
{
    CheckIfInIKPass();
    return g_AnimatorSlots.getIKRotationWeight()(this, int32_t(goal));
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float value)
{
    CheckIfInIKPass();
    g_AnimatorSlots.setIKRotationWeight()(this, int32_t(goal), value);
}
// Gives only the point to look at. How strongly the body, head and eyes follow is set apart from
// it, by SetLookAtWeight.
void Animator::SetLookAtPosition(Vector3 position)
{
    CheckIfInIKPass();
    const Vector3f local = AsNative<Vector3f>(position);
    g_AnimatorSlots.setLookAtPosition()(this, &local);
}
// Fills in body 0, head 1, eyes 0 and clamp 0.5. SetLookAtWeight(0.8f) thus arrives as (0.8, 0, 1,
// 0, 0.5). The defaults are written out again in each shorter overload, so changing one means
// changing it in every overload that supplies it.
void Animator::SetLookAtWeight(float weight) { SetLookAtWeight(weight, 0.0f, 1.0f, 0.0f, 0.5f); }
// SetLookAtWeight(0.8f, 0.3f) becomes (0.8, 0.3, 1, 0, 0.5): the head weight still defaults to 1
// here, not to the body weight.
void Animator::SetLookAtWeight(float weight, float bodyWeight) { SetLookAtWeight(weight, bodyWeight, 1.0f, 0.0f, 0.5f); }
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight) { SetLookAtWeight(weight, bodyWeight, headWeight, 0.0f, 0.5f); }
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight)
{
    SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, 0.5f);
}
// The shorter overloads end here, so the IK check belongs in this one alone. Put in the others
// too, it would log the same warning twice for one call.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    CheckIfInIKPass();
    g_AnimatorSlots.setLookAtWeight()(this, weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}
void Animator::set_stabilizeFeet(bool value) { g_AnimatorSlots.setStabilizeFeet()(this, value); }

int32_t Animator::get_layerCount() { return g_AnimatorSlots.getLayerCount()(this); }
std::string Animator::GetLayerName(int32_t layerIndex) { return g_AnimatorSlots.getLayerName()(this, layerIndex); }
// The layer index goes through unchecked, here and in the other layer calls. A caller that loops
// over layers takes its bound from get_layerCount.
float Animator::GetLayerWeight(int32_t layerIndex) { return g_AnimatorSlots.getLayerWeight()(this, layerIndex); }
void Animator::SetLayerWeight(int32_t layerIndex, float weight) { g_AnimatorSlots.setLayerWeight()(this, layerIndex, weight); }
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    // The native call returns a record by value and AsNative makes the script one from it. What
    // the caller holds is a snapshot: it does not follow the Animator as the state plays on, so it
    // has to be fetched again.
    return AsNative<AnimatorStateInfo>(g_AnimatorSlots.getCurrentStateInfo()(this, layerIndex));
}
// Same conversion as for the current state, from a slot of the same type. IsInTransition is the
// separate call that tells whether the layer is changing state.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int32_t layerIndex)
{
    return AsNative<AnimatorStateInfo>(g_AnimatorSlots.getNextStateInfo()(this, layerIndex));
}
AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int32_t layerIndex)
{
    return AsNative<AnimatorTransitionInfo>(g_AnimatorSlots.getTransitionInfo()(this, layerIndex));
}
bool Animator::IsInTransition(int32_t layerIndex) { return g_AnimatorSlots.isInTransition()(this, layerIndex); }
scripting::Ref<AnimatorControllerParameterArray> Animator::get_parameters()
{
    // The native side returns a less specific reference, and this cast gives it the array type
    // that scripts see.
    return scripting::RefCast<AnimatorControllerParameterArray>(g_AnimatorSlots.getParameters()(this));
}
float Animator::get_feetPivotActive() { return g_AnimatorSlots.getFeetPivotActive()(this); }
void Animator::set_feetPivotActive(float value) { g_AnimatorSlots.setFeetPivotActive()(this, value); }
float Animator::get_pivotWeight() { return g_AnimatorSlots.getPivotWeight()(this); }
Vector3 Animator::get_pivotPosition() { return ReadVector3(g_AnimatorSlots.getPivotPosition, this); }

// Leaves the end of the matching window at 1. With a start of 0.2 the native call receives the
// pair 0.2 and 1.
void Animator::MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget target, MatchTargetWeightMask weightMask, float start)
{
    MatchTarget(matchPosition, matchRotation, target, weightMask, start, 1.0f);
}
// Gathers the script-side values into native form and sends them in one call. Position, rotation
// and mask are passed as pointers to locals, which end when the method returns.
void Animator::MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget target, MatchTargetWeightMask weightMask, float start,
                           float targetTime)
{
    const Vector3f position = AsNative<Vector3f>(matchPosition);
    const Quaternionf rotation = AsNative<Quaternionf>(matchRotation);
    // The mask is flattened to x, y, z and then the rotation weight. A position weight of (1, 0,
    // 1) with rotation weight 0.5 becomes {1, 0, 1, 0.5}. The receiver knows the parts only by
    // their place in the array, so this order must not change.
    const float mask[4] = {weightMask.m_PositionXYZWeight.x, weightMask.m_PositionXYZWeight.y, weightMask.m_PositionXYZWeight.z,
                           weightMask.m_RotationWeight};
    g_AnimatorSlots.matchTarget()(this, &position, &rotation, int32_t(target), mask, start, targetTime);
}
// Without an argument the match is interrupted with completeMatch true; a caller that wants false
// has to say so through the other overload.
void Animator::InterruptMatchTarget() { InterruptMatchTarget(true); }
void Animator::InterruptMatchTarget(bool completeMatch) { g_AnimatorSlots.interruptMatchTarget()(this, completeMatch); }
bool Animator::get_isMatchingTarget() { return g_AnimatorSlots.getIsMatchingTarget()(this); }
float Animator::get_speed() { return g_AnimatorSlots.getSpeed()(this); }
void Animator::set_speed(float value) { g_AnimatorSlots.setSpeed()(this, value); }

// CrossFade("Run", 0.25f) becomes CrossFade(hash of "Run", 0.25, -1, minus infinity). The name is
// hashed once here, and then the id overload does the rest, because the native entry accepts only
// a hash.
void Animator::CrossFade(const std::string& stateName, float duration) { CrossFade(StringToHash(stateName), duration, -1, kFromStart); }
void Animator::CrossFade(const std::string& stateName, float duration, int32_t layer) { CrossFade(StringToHash(stateName), duration, layer, kFromStart); }
void Animator::CrossFade(const std::string& stateName, float duration, int32_t layer, float time) { CrossFade(StringToHash(stateName), duration, layer, time); }
// The omitted layer is passed as -1 and the omitted time as kFromStart. Neither is resolved here,
// so both are read by the native side.
void Animator::CrossFade(int32_t hash, float duration) { CrossFade(hash, duration, -1, kFromStart); }
void Animator::CrossFade(int32_t hash, float duration, int32_t layer) { CrossFade(hash, duration, layer, kFromStart); }
// The other five overloads all arrive here. An explicit time, negative or above 1 included, is
// passed on without change.
void Animator::CrossFade(int32_t hash, float duration, int32_t layer, float time) { g_AnimatorSlots.crossFade()(this, hash, duration, layer, time); }
// Play("Run") becomes Play(hash of "Run", -1, minus infinity). These overloads take the layer
// before the time and have no duration, unlike CrossFade.
void Animator::Play(const std::string& stateName) { Play(StringToHash(stateName), -1, kFromStart); }
void Animator::Play(const std::string& stateName, int32_t layer) { Play(StringToHash(stateName), layer, kFromStart); }
void Animator::Play(const std::string& stateName, int32_t layer, float time) { Play(StringToHash(stateName), layer, time); }
void Animator::Play(int32_t hash) { Play(hash, -1, kFromStart); }
void Animator::Play(int32_t hash, int32_t layer) { Play(hash, layer, kFromStart); }
// The single way from Play to the native side, so both the name and the id forms behave alike from
// here on.
void Animator::Play(int32_t hash, int32_t layer, float time) { g_AnimatorSlots.play()(this, hash, layer, time); }

// The target is sent as its number, so the values of AvatarTarget must agree with the native
// numbering, just as the IK goals must.
void Animator::SetTarget(AvatarTarget target, float time) { g_AnimatorSlots.setTarget()(this, int32_t(target), time); }
Vector3 Animator::get_targetPosition() { return ReadVector3(g_AnimatorSlots.getTargetPosition, this); }
Quaternion Animator::get_targetRotation() { return ReadQuaternion(g_AnimatorSlots.getTargetRotation, this); }
scripting::Ref<Transform> Animator::GetBoneTransform(HumanBodyBones bone)
{
    // The native result is first held as a reference to a general script object and then cast to
    // Transform. The bone goes in as its number with no range check, so LastBone, which closes the
    // list, is passed on like a real bone.
    return detail::CastReference<Transform>(scripting::Ref<scripting::ScriptObject>(g_AnimatorSlots.getBoneTransform()(this, int32_t(bone))));
}
// The int is cast straight to the enum. A number with no enumerator would come out as that same
// number, so a switch over the result should not assume that the named cases are all there is.
AnimatorCullingMode Animator::get_cullingMode() { return AnimatorCullingMode(g_AnimatorSlots.getCullingMode()(this)); }
void Animator::set_cullingMode(AnimatorCullingMode value) { g_AnimatorSlots.setCullingMode()(this, int32_t(value)); }
void Animator::StartPlayback() { g_AnimatorSlots.startPlayback()(this); }
void Animator::StopPlayback() { g_AnimatorSlots.stopPlayback()(this); }
float Animator::get_playbackTime() { return g_AnimatorSlots.getPlaybackTime()(this); }
void Animator::set_playbackTime(float value) { g_AnimatorSlots.setPlaybackTime()(this, value); }
// The frame count goes to the native side as given, zero and negative values included; nothing
// here gives them a meaning.
void Animator::StartRecording(int32_t frameCount) { g_AnimatorSlots.startRecording()(this, frameCount); }
void Animator::StopRecording() { g_AnimatorSlots.stopRecording()(this); }
float Animator::get_recorderStartTime() { return g_AnimatorSlots.getRecorderStartTime()(this); }
float Animator::get_recorderStopTime() { return g_AnimatorSlots.getRecorderStopTime()(this); }
scripting::Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    // The same two steps as in GetBoneTransform: hold the result as a general object, then cast it
    // to the controller type.
    return detail::CastReference<RuntimeAnimatorController>(scripting::Ref<scripting::ScriptObject>(g_AnimatorSlots.getController()(this)));
}
bool Animator::get_layersAffectMassCenter() { return g_AnimatorSlots.getLayersAffectMassCenter()(this); }
void Animator::set_layersAffectMassCenter(bool value) { g_AnimatorSlots.setLayersAffectMassCenter()(this, value); }
float Animator::get_leftFeetBottomHeight() { return g_AnimatorSlots.getLeftFeetBottomHeight()(this); }
float Animator::get_rightFeetBottomHeight() { return g_AnimatorSlots.getRightFeetBottomHeight()(this); }
// Static, and the source of the ids used throughout: parameter ids, state hashes for Play and
// CrossFade, and the name tests of the records below. Taking them from one function is what makes
// the comparisons valid, so a hash made by another method must not be mixed in.
int32_t Animator::StringToHash(const std::string& name) { return g_AnimatorSlots.stringToHash()(name.c_str()); }
// Read by CheckIfInIKPass to decide whether the IK check is worth making.
bool Animator::get_logWarnings() { return g_AnimatorSlots.getLogWarnings()(this); }
bool Animator::CheckIfInIKPassInternal() { return g_AnimatorSlots.checkIfInIKPass()(this); }

// ---- records ----

bool AnimatorStateInfo::MatchesName(const std::string& name) const
{
    // Hashed once and compared three times, so the native call is not repeated for each form of
    // the name.
    const int32_t hash = Animator::StringToHash(name);
    // The short name, the path and the full path are equally good matches. Because only hashes are
    // compared, two different texts with the same hash cannot be told apart, and a short name also
    // matches states that share it elsewhere.
    return hash == m_FullPath || hash == m_Name || hash == m_Path;
}
// The tag is kept apart from the names: a text equal to the state's name does not match here
// unless its hash equals the tag's.
bool AnimatorStateInfo::MatchesTag(const std::string& tag) const { return Animator::StringToHash(tag) == m_Tag; }
// Accepts the transition's name or its full path. The user name is left out on purpose of the
// split with MatchesUserName, so a match there does not count as a match here.
bool AnimatorTransitionInfo::MatchesName(const std::string& name) const
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_Name || hash == m_FullPath;
}
bool AnimatorTransitionInfo::MatchesUserName(const std::string& name) const { return Animator::StringToHash(name) == m_UserName; }

// Value equality for parameters: the name, the type and all three defaults have to agree. The
// defaults are compared whatever the type is, so two bool parameters that differ only in their
// default float are unequal.
bool AnimatorControllerParameter::EqualsObject(const scripting::Value& other) const
{
    // Values that hold no object are refused before GetObject is called on them.
    if (other.GetKind() != scripting::ValueKind::Object)
        return false;
    // The cast yields null for an object of an unrelated class and for a null object pointer, and
    // both end in false below.
    const auto* that = dynamic_cast<const AnimatorControllerParameter*>(other.GetObject());
    // The cast alone would let a derived class through; the typeid test demands exactly this
    // class.
    if (that == nullptr || typeid(*that) != typeid(AnimatorControllerParameter))
        return false;
    // The floats are compared exactly, with no tolerance. A default float that is NaN makes the
    // parameter unequal even to itself.
    return m_Name == that->m_Name && m_Type == that->m_Type && m_DefaultFloat == that->m_DefaultFloat && m_DefaultInt == that->m_DefaultInt &&
           m_DefaultBool == that->m_DefaultBool;
}

// Uses the name alone. Equal parameters have equal names and so get equal hashes, as Equals
// requires. Two parameters that differ only in type or default share a hash, which is allowed and
// merely puts them in the same bucket. This is not the hash of StringToHash, so the result must
// not serve as a parameter id.
int32_t AnimatorControllerParameter::GetHashCode() const
{
    // FNV-1a over the name's UTF-8 bytes: stable from run to run.
    uint32_t hash = 2166136261u;
    // The byte is unsigned so that UTF-8 bytes from 128 up are not sign-extended, which would
    // disturb the upper bits of the hash. The product wraps modulo 2^32, as unsigned arithmetic
    // does. For the name "a" the loop runs once: 2166136261 xor 97, times 16777619, leaves
    // 3826002220.
    for (unsigned char byte : m_Name)
        hash = (hash ^ byte) * 16777619u;
    // Keeps the 32 bits and reads them as signed, so the result is often negative: 3826002220 for
    // "a" becomes -468965076. An empty name skips the loop and returns the starting value, read
    // the same way.
    return int32_t(hash);
}

// These three classes add no cleanup of their own; their destructors are only placed in this
// source file.
RuntimeAnimatorController::~RuntimeAnimatorController() = default;
StateMachineBehaviour::~StateMachineBehaviour() = default;
SharedBetweenAnimatorsAttribute::~SharedBetweenAnimatorsAttribute() = default;
} // namespace QuarnEngine

// Scripts see the names given as text, while the values come from the C++ enumerators. Those same
// values are what the IK methods send as ints.
SCRIPT_REGISTER_CLASS(QuarnEngine::AvatarIKGoal, "QuarnEngine.dll", "QuarnEngine", "AvatarIKGoal")
{
    using G = QuarnEngine::AvatarIKGoal;
    c.Item("LeftFoot", G::LeftFoot).Item("RightFoot", G::RightFoot).Item("LeftHand", G::LeftHand).Item("RightHand", G::RightHand);
}

// Holds the two whole-body targets as well as hands and feet, so its numbers are not
// interchangeable with those of AvatarIKGoal.
SCRIPT_REGISTER_CLASS(QuarnEngine::AvatarTarget, "QuarnEngine.dll", "QuarnEngine", "AvatarTarget")
{
    using T = QuarnEngine::AvatarTarget;
    c.Item("Root", T::Root).Item("Body", T::Body).Item("LeftFoot", T::LeftFoot).Item("RightFoot", T::RightFoot).Item("LeftHand", T::LeftHand);
    c.Item("RightHand", T::RightHand);
}

// The names that scripts use for the value read and written by cullingMode.
SCRIPT_REGISTER_CLASS(QuarnEngine::AnimatorCullingMode, "QuarnEngine.dll", "QuarnEngine", "AnimatorCullingMode")
{
    using M = QuarnEngine::AnimatorCullingMode;
    c.Item("AlwaysAnimate", M::AlwaysAnimate).Item("CullUpdateTransforms", M::CullUpdateTransforms).Item("CullCompletely", M::CullCompletely);
}

// Registers the bones from a table in a loop instead of item by item. The position in the table is
// the bone's value, so the table has to follow the order of the enum.
SCRIPT_REGISTER_CLASS(QuarnEngine::HumanBodyBones, "QuarnEngine.dll", "QuarnEngine", "HumanBodyBones")
{
    // The table has 55 names, from "Hips" at index 0 to "LastBone" at index 54. A new bone has to
    // be inserted at the same place here and in the enum; otherwise each later name would be bound
    // to its neighbour's value.
    static const char* const kNames[] = {
        "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine", "Chest", "Neck", "Head",
        "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand", "LeftToes",
        "RightToes", "LeftEye", "RightEye", "Jaw", "LeftThumbProximal", "LeftThumbIntermediate", "LeftThumbDistal", "LeftIndexProximal",
        "LeftIndexIntermediate", "LeftIndexDistal", "LeftMiddleProximal", "LeftMiddleIntermediate", "LeftMiddleDistal", "LeftRingProximal",
        "LeftRingIntermediate", "LeftRingDistal", "LeftLittleProximal", "LeftLittleIntermediate", "LeftLittleDistal", "RightThumbProximal",
        "RightThumbIntermediate", "RightThumbDistal", "RightIndexProximal", "RightIndexIntermediate", "RightIndexDistal", "RightMiddleProximal",
        "RightMiddleIntermediate", "RightMiddleDistal", "RightRingProximal", "RightRingIntermediate", "RightRingDistal", "RightLittleProximal",
        "RightLittleIntermediate", "RightLittleDistal", "LastBone"};
    // The bound is inclusive, so LastBone is registered as well. It also means that LastBone must
    // equal the table's last index, 54: a larger value would read past the end of the table, a
    // smaller one would leave names out.
    for (int32_t i = 0; i <= int32_t(QuarnEngine::HumanBodyBones::LastBone); ++i)
        c.Item(kNames[i], QuarnEngine::HumanBodyBones(i));
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AnimatorStateInfo, "QuarnEngine.dll", "QuarnEngine", "AnimatorStateInfo")
{
    using QuarnEngine::AnimatorStateInfo;
    // The fields are private to scripts, which read them through the properties below. No property
    // here has a setter, so scripts see the record as read-only.
    c.Field("m_Name", &AnimatorStateInfo::m_Name, scripting::kFieldPrivate);
    c.Field("m_Path", &AnimatorStateInfo::m_Path, scripting::kFieldPrivate);
    c.Field("m_FullPath", &AnimatorStateInfo::m_FullPath, scripting::kFieldPrivate);
    c.Field("m_NormalizedTime", &AnimatorStateInfo::m_NormalizedTime, scripting::kFieldPrivate);
    c.Field("m_Length", &AnimatorStateInfo::m_Length, scripting::kFieldPrivate);
    c.Field("m_Tag", &AnimatorStateInfo::m_Tag, scripting::kFieldPrivate);
    c.Field("m_Loop", &AnimatorStateInfo::m_Loop, scripting::kFieldPrivate);
    c.Property<&AnimatorStateInfo::get_shortNameHash>("shortNameHash");
    // Still available to old scripts, with a message that sends them to fullPathHash. The short
    // name has a property of its own, shortNameHash.
    c.Property<&AnimatorStateInfo::get_nameHash>("nameHash").Attr<System::ObsoleteAttribute>(std::string("Use AnimatorStateInfo.fullPathHash instead."));
    c.Property<&AnimatorStateInfo::get_fullPathHash>("fullPathHash");
    c.Property<&AnimatorStateInfo::get_normalizedTime>("normalizedTime");
    c.Property<&AnimatorStateInfo::get_length>("length");
    c.Property<&AnimatorStateInfo::get_tagHash>("tagHash");
    c.Property<&AnimatorStateInfo::get_loop>("loop");
    // Lets scripts test a name without hashing it themselves; those that already hold a hash can
    // compare it with the hash properties directly.
    c.Method<&AnimatorStateInfo::MatchesName>("MatchesName");
    c.Method<&AnimatorStateInfo::MatchesTag>("MatchesTag");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AnimatorTransitionInfo, "QuarnEngine.dll", "QuarnEngine", "AnimatorTransitionInfo")
{
    using QuarnEngine::AnimatorTransitionInfo;
    c.Field("m_FullPath", &AnimatorTransitionInfo::m_FullPath, scripting::kFieldPrivate);
    c.Field("m_UserName", &AnimatorTransitionInfo::m_UserName, scripting::kFieldPrivate);
    c.Field("m_Name", &AnimatorTransitionInfo::m_Name, scripting::kFieldPrivate);
    c.Field("m_NormalizedTime", &AnimatorTransitionInfo::m_NormalizedTime, scripting::kFieldPrivate);
    c.Field("m_AnyState", &AnimatorTransitionInfo::m_AnyState, scripting::kFieldPrivate);
    // Has no property under its own name. Scripts see isEntry and isExit instead, next to
    // anyState.
    c.Field("m_TransitionType", &AnimatorTransitionInfo::m_TransitionType, scripting::kFieldPrivate);
    c.Property<&AnimatorTransitionInfo::get_fullPathHash>("fullPathHash");
    c.Property<&AnimatorTransitionInfo::get_nameHash>("nameHash");
    c.Property<&AnimatorTransitionInfo::get_userNameHash>("userNameHash");
    c.Property<&AnimatorTransitionInfo::get_normalizedTime>("normalizedTime");
    c.Property<&AnimatorTransitionInfo::get_anyState>("anyState");
    c.Property<&AnimatorTransitionInfo::get_isEntry>("isEntry");
    c.Property<&AnimatorTransitionInfo::get_isExit>("isExit");
    c.Method<&AnimatorTransitionInfo::MatchesName>("MatchesName");
    c.Method<&AnimatorTransitionInfo::MatchesUserName>("MatchesUserName");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AnimatorClipInfo, "QuarnEngine.dll", "QuarnEngine", "AnimatorClipInfo")
{
    using QuarnEngine::AnimatorClipInfo;
    // Scripts get no property for these two fields from this registration, which only makes the
    // private layout known.
    c.Field("m_ClipInstanceID", &AnimatorClipInfo::m_ClipInstanceID, scripting::kFieldPrivate);
    c.Field("m_Weight", &AnimatorClipInfo::m_Weight, scripting::kFieldPrivate);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::MatchTargetWeightMask, "QuarnEngine.dll", "QuarnEngine", "MatchTargetWeightMask")
{
    using QuarnEngine::MatchTargetWeightMask;
    c.Field("m_PositionXYZWeight", &MatchTargetWeightMask::m_PositionXYZWeight, scripting::kFieldPrivate);
    c.Field("m_RotationWeight", &MatchTargetWeightMask::m_RotationWeight, scripting::kFieldPrivate);
    // The only constructor with arguments: the position weights first, then the rotation weight,
    // which is also the order in which MatchTarget flattens the mask.
    c.Constructor<QuarnEngine::Vector3, float>();
    // Unlike the state and transition records, the mask is input from scripts, so its properties
    // can be written as well as read.
    c.Property<&MatchTargetWeightMask::get_positionXYZWeight, &MatchTargetWeightMask::set_positionXYZWeight>("positionXYZWeight");
    c.Property<&MatchTargetWeightMask::get_rotationWeight, &MatchTargetWeightMask::set_rotationWeight>("rotationWeight");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AnimatorControllerParameter, "QuarnEngine.dll", "QuarnEngine", "AnimatorControllerParameter")
{
    using QuarnEngine::AnimatorControllerParameter;
    c.Field("m_Name", &AnimatorControllerParameter::m_Name, scripting::kFieldPrivate);
    c.Field("m_Type", &AnimatorControllerParameter::m_Type, scripting::kFieldPrivate);
    c.Field("m_DefaultFloat", &AnimatorControllerParameter::m_DefaultFloat, scripting::kFieldPrivate);
    c.Field("m_DefaultInt", &AnimatorControllerParameter::m_DefaultInt, scripting::kFieldPrivate);
    c.Field("m_DefaultBool", &AnimatorControllerParameter::m_DefaultBool, scripting::kFieldPrivate);
    c.Property<&AnimatorControllerParameter::get_name>("name");
    c.Property<&AnimatorControllerParameter::get_nameHash>("nameHash");
    // The type is the only property of the parameter with a setter. Since Equals looks at the type
    // and GetHashCode does not, changing it alters equality but leaves the hash as it was.
    c.Property<&AnimatorControllerParameter::get_type, &AnimatorControllerParameter::set_type>("type");
    c.Property<&AnimatorControllerParameter::get_defaultFloat>("defaultFloat");
    c.Property<&AnimatorControllerParameter::get_defaultInt>("defaultInt");
    c.Property<&AnimatorControllerParameter::get_defaultBool>("defaultBool");
    // Registered as a pair under the names the script runtime's collections look for. Change what
    // one of them compares only with the other in mind: equal objects must keep equal hashes.
    c.Method<&AnimatorControllerParameter::EqualsObject>("Equals").Method<&AnimatorControllerParameter::GetHashCode>("GetHashCode");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Animator, "QuarnEngine.dll", "QuarnEngine", "Animator")
{
    using QuarnEngine::Animator;
    using QuarnEngine::AvatarIKGoal;
    using Text = const std::string&;
    using V3 = QuarnEngine::Vector3;
    using Q = QuarnEngine::Quaternion;
    using Mask = QuarnEngine::MatchTargetWeightMask;
    using Target = QuarnEngine::AvatarTarget;
    c.Base<QuarnEngine::Behaviour>();
    c.Property<&Animator::get_isHuman>("isHuman");
    c.Property<&Animator::get_humanScale>("humanScale");
    // The cast picks one overload, since the bare name of an overloaded method does not say which
    // is meant. Its parameter list must match the declaration exactly, which is why Text is a
    // const reference and not a plain string.
    c.Method<static_cast<float (Animator::*)(Text)>(&Animator::GetFloat)>("GetFloat");
    c.Method<static_cast<float (Animator::*)(int32_t)>(&Animator::GetFloat)>("GetFloat");
    c.Method<static_cast<void (Animator::*)(Text, float)>(&Animator::SetFloat)>("SetFloat");
    c.Method<static_cast<void (Animator::*)(Text, float, float, float)>(&Animator::SetFloat)>("SetFloat");
    c.Method<static_cast<void (Animator::*)(int32_t, float)>(&Animator::SetFloat)>("SetFloat");
    c.Method<static_cast<void (Animator::*)(int32_t, float, float, float)>(&Animator::SetFloat)>("SetFloat");
    c.Method<static_cast<bool (Animator::*)(Text)>(&Animator::GetBool)>("GetBool");
    c.Method<static_cast<bool (Animator::*)(int32_t)>(&Animator::GetBool)>("GetBool");
    // Needs no cast because SetBool has a single overload. Adding a second would make this line
    // ambiguous, and both would then need the cast form used for GetBool.
    c.Method<&Animator::SetBool>("SetBool");
    c.Method<static_cast<int32_t (Animator::*)(Text)>(&Animator::GetInteger)>("GetInteger");
    c.Method<static_cast<int32_t (Animator::*)(int32_t)>(&Animator::GetInteger)>("GetInteger");
    c.Method<&Animator::SetInteger>("SetInteger");
    c.Method<static_cast<void (Animator::*)(Text)>(&Animator::SetTrigger)>("SetTrigger");
    c.Method<static_cast<void (Animator::*)(int32_t)>(&Animator::SetTrigger)>("SetTrigger");
    c.Method<&Animator::ResetTrigger>("ResetTrigger");
    c.Method<&Animator::IsParameterControlledByCurve>("IsParameterControlledByCurve");
    // Registered with a getter alone, so scripts can read the motion of the step but not assign
    // it. The body position and rotation below take a setter too.
    c.Property<&Animator::get_deltaPosition>("deltaPosition");
    c.Property<&Animator::get_deltaRotation>("deltaRotation");
    c.Property<&Animator::get_rootPosition>("rootPosition");
    c.Property<&Animator::get_rootRotation>("rootRotation");
    c.Property<&Animator::get_applyRootMotion, &Animator::set_applyRootMotion>("applyRootMotion");
    c.Property<&Animator::get_gravityWeight>("gravityWeight");
    c.Property<&Animator::get_bodyPosition, &Animator::set_bodyPosition>("bodyPosition");
    c.Property<&Animator::get_bodyRotation, &Animator::set_bodyRotation>("bodyRotation");
    c.Method<&Animator::GetIKPosition>("GetIKPosition");
    c.Method<&Animator::SetIKPosition>("SetIKPosition");
    c.Method<&Animator::GetIKRotation>("GetIKRotation");
    c.Method<&Animator::SetIKRotation>("SetIKRotation");
    c.Method<&Animator::GetIKPositionWeight>("GetIKPositionWeight");
    c.Method<&Animator::SetIKPositionWeight>("SetIKPositionWeight");
    c.Method<&Animator::GetIKRotationWeight>("GetIKRotationWeight");
    c.Method<&Animator::SetIKRotationWeight>("SetIKRotationWeight");
    c.Method<&Animator::SetLookAtPosition>("SetLookAtPosition");
    // All five lengths are registered one by one: C++ overloads reach scripts only through their
    // own entry, so a new one has to be added here as well.
    c.Method<static_cast<void (Animator::*)(float)>(&Animator::SetLookAtWeight)>("SetLookAtWeight");
    c.Method<static_cast<void (Animator::*)(float, float)>(&Animator::SetLookAtWeight)>("SetLookAtWeight");
    c.Method<static_cast<void (Animator::*)(float, float, float)>(&Animator::SetLookAtWeight)>("SetLookAtWeight");
    c.Method<static_cast<void (Animator::*)(float, float, float, float)>(&Animator::SetLookAtWeight)>("SetLookAtWeight");
    c.Method<static_cast<void (Animator::*)(float, float, float, float, float)>(&Animator::SetLookAtWeight)>("SetLookAtWeight");
    // Has a setter but no getter, so it is registered as a public method with the special-name
    // flag instead of as a property.
    c.Method<&Animator::set_stabilizeFeet>("set_stabilizeFeet", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Property<&Animator::get_layerCount>("layerCount");
    c.Method<&Animator::GetLayerName>("GetLayerName");
    c.Method<&Animator::GetLayerWeight>("GetLayerWeight");
    c.Method<&Animator::SetLayerWeight>("SetLayerWeight");
    c.Method<&Animator::GetCurrentAnimatorStateInfo>("GetCurrentAnimatorStateInfo");
    c.Method<&Animator::GetNextAnimatorStateInfo>("GetNextAnimatorStateInfo");
    c.Method<&Animator::GetAnimatorTransitionInfo>("GetAnimatorTransitionInfo");
    c.Method<&Animator::IsInTransition>("IsInTransition");
    c.Property<&Animator::get_parameters>("parameters");
    c.Property<&Animator::get_feetPivotActive, &Animator::set_feetPivotActive>("feetPivotActive");
    c.Property<&Animator::get_pivotWeight>("pivotWeight");
    c.Property<&Animator::get_pivotPosition>("pivotPosition");
    c.Method<static_cast<void (Animator::*)(V3, Q, Target, Mask, float)>(&Animator::MatchTarget)>("MatchTarget");
    c.Method<static_cast<void (Animator::*)(V3, Q, Target, Mask, float, float)>(&Animator::MatchTarget)>("MatchTarget");
    // Both overloads share a name, and the empty parameter list in the cast selects the one that
    // passes true.
    c.Method<static_cast<void (Animator::*)()>(&Animator::InterruptMatchTarget)>("InterruptMatchTarget");
    c.Method<static_cast<void (Animator::*)(bool)>(&Animator::InterruptMatchTarget)>("InterruptMatchTarget");
    c.Property<&Animator::get_isMatchingTarget>("isMatchingTarget");
    c.Property<&Animator::get_speed, &Animator::set_speed>("speed");
    // Six entries for CrossFade: three lengths by name and three by hash. The cast tells them
    // apart by the first parameter, text or int.
    c.Method<static_cast<void (Animator::*)(Text, float)>(&Animator::CrossFade)>("CrossFade");
    c.Method<static_cast<void (Animator::*)(Text, float, int32_t)>(&Animator::CrossFade)>("CrossFade");
    c.Method<static_cast<void (Animator::*)(Text, float, int32_t, float)>(&Animator::CrossFade)>("CrossFade");
    c.Method<static_cast<void (Animator::*)(int32_t, float)>(&Animator::CrossFade)>("CrossFade");
    c.Method<static_cast<void (Animator::*)(int32_t, float, int32_t)>(&Animator::CrossFade)>("CrossFade");
    c.Method<static_cast<void (Animator::*)(int32_t, float, int32_t, float)>(&Animator::CrossFade)>("CrossFade");
    // Play follows the same pattern, but with the layer in second place, as its declarations have
    // it.
    c.Method<static_cast<void (Animator::*)(Text)>(&Animator::Play)>("Play");
    c.Method<static_cast<void (Animator::*)(Text, int32_t)>(&Animator::Play)>("Play");
    c.Method<static_cast<void (Animator::*)(Text, int32_t, float)>(&Animator::Play)>("Play");
    c.Method<static_cast<void (Animator::*)(int32_t)>(&Animator::Play)>("Play");
    c.Method<static_cast<void (Animator::*)(int32_t, int32_t)>(&Animator::Play)>("Play");
    c.Method<static_cast<void (Animator::*)(int32_t, int32_t, float)>(&Animator::Play)>("Play");
    c.Method<&Animator::SetTarget>("SetTarget");
    c.Property<&Animator::get_targetPosition>("targetPosition");
    c.Property<&Animator::get_targetRotation>("targetRotation");
    c.Method<&Animator::GetBoneTransform>("GetBoneTransform");
    c.Property<&Animator::get_cullingMode, &Animator::set_cullingMode>("cullingMode");
    c.Method<&Animator::StartPlayback>("StartPlayback");
    c.Method<&Animator::StopPlayback>("StopPlayback");
    c.Property<&Animator::get_playbackTime, &Animator::set_playbackTime>("playbackTime");
    c.Method<&Animator::StartRecording>("StartRecording");
    c.Method<&Animator::StopRecording>("StopRecording");
    c.Property<&Animator::get_recorderStartTime>("recorderStartTime");
    c.Property<&Animator::get_recorderStopTime>("recorderStopTime");
    c.Property<&Animator::get_runtimeAnimatorController>("runtimeAnimatorController");
    c.Property<&Animator::get_layersAffectMassCenter, &Animator::set_layersAffectMassCenter>("layersAffectMassCenter");
    c.Property<&Animator::get_leftFeetBottomHeight>("leftFeetBottomHeight");
    c.Property<&Animator::get_rightFeetBottomHeight>("rightFeetBottomHeight");
    // A static member, so its address is an ordinary function pointer and no Animator is involved
    // in the call.
    c.Method<&Animator::StringToHash>("StringToHash");
    // This and the two IK checks after it are registered as private: they serve the wrapper's own
    // warning and are not meant to be called from scripts.
    c.Method<&Animator::get_logWarnings>("get_logWarnings", scripting::kMethodPrivate | scripting::kMethodSpecialName);
    c.Method<&Animator::CheckIfInIKPassInternal>("CheckIfInIKPassInternal", scripting::kMethodPrivate);
    c.Method<&Animator::CheckIfInIKPass>("CheckIfInIKPass", scripting::kMethodPrivate);
    (void)sizeof(AvatarIKGoal);
}

// Registers nothing but its base. Scripts can hold a controller, as runtimeAnimatorController
// returns it, but find no members of its own here.
SCRIPT_REGISTER_CLASS(QuarnEngine::RuntimeAnimatorController, "QuarnEngine.dll", "QuarnEngine", "RuntimeAnimatorController")
{
    c.Base<QuarnEngine::Object>();
}

// Only the base is bound; this entry adds no callbacks or fields.
SCRIPT_REGISTER_CLASS(QuarnEngine::StateMachineBehaviour, "QuarnEngine.dll", "QuarnEngine", "StateMachineBehaviour")
{
    c.Base<QuarnEngine::ScriptableObject>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SharedBetweenAnimatorsAttribute, "QuarnEngine.dll", "QuarnEngine", "SharedBetweenAnimatorsAttribute")
{
    c.Base<System::Attribute>();
}
