#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Attribute.h"
#include "Scripts/Engine/AnimatorInfo.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class RuntimeAnimatorController;
class Transform;
class AnimatorControllerParameter;

// The IK goals of a humanoid.
enum class AvatarIKGoal : int32_t
{
    LeftFoot = 0,
    RightFoot = 1,
    LeftHand = 2,
    RightHand = 3,
};

// The body parts target matching can move.
enum class AvatarTarget : int32_t
{
    Root = 0,
    Body = 1,
    LeftFoot = 2,
    RightFoot = 3,
    LeftHand = 4,
    RightHand = 5,
};

// What an Animator does while no renderer of its hierarchy is seen.
enum class AnimatorCullingMode : int32_t
{
    AlwaysAnimate = 0,
    CullUpdateTransforms = 1,
    CullCompletely = 2,
};

// The bones of a humanoid: the body (0-23), then the left and right hands' fingers.
enum class HumanBodyBones : int32_t
{
    Hips = 0, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot, Spine, Chest, Neck, Head, LeftShoulder,
    RightShoulder, LeftUpperArm, RightUpperArm, LeftLowerArm, RightLowerArm, LeftHand, RightHand, LeftToes, RightToes, LeftEye, RightEye, Jaw,
    LeftThumbProximal, LeftThumbIntermediate, LeftThumbDistal, LeftIndexProximal, LeftIndexIntermediate, LeftIndexDistal, LeftMiddleProximal,
    LeftMiddleIntermediate, LeftMiddleDistal, LeftRingProximal, LeftRingIntermediate, LeftRingDistal, LeftLittleProximal, LeftLittleIntermediate,
    LeftLittleDistal, RightThumbProximal, RightThumbIntermediate, RightThumbDistal, RightIndexProximal, RightIndexIntermediate, RightIndexDistal,
    RightMiddleProximal, RightMiddleIntermediate, RightMiddleDistal, RightRingProximal, RightRingIntermediate, RightRingDistal, RightLittleProximal,
    RightLittleIntermediate, RightLittleDistal, LastBone,
};

using AnimatorControllerParameterArray = scripting::Array<scripting::Ref<AnimatorControllerParameter>>;

// The animator of a game object, as scripts reach it: parameters, layers, states, play and
// cross-fade requests, root motion, IK, target matching and recording. Every member reads or writes the
// native component; a destroyed one raises System.NullReferenceException.
class Animator : public Behaviour
{
public:
    ~Animator() override;

    bool get_isHuman();
    float get_humanScale();
    float GetFloat(const std::string& name);
    float GetFloat(int32_t id);
    void SetFloat(const std::string& name, float value);
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    void SetFloat(int32_t id, float value);
    void SetFloat(int32_t id, float value, float dampTime, float deltaTime);
    bool GetBool(const std::string& name);
    bool GetBool(int32_t id);
    void SetBool(int32_t id, bool value);
    int32_t GetInteger(const std::string& name);
    int32_t GetInteger(int32_t id);
    void SetInteger(int32_t id, int32_t value);
    void SetTrigger(const std::string& name);
    void SetTrigger(int32_t id);
    void ResetTrigger(const std::string& name);
    bool IsParameterControlledByCurve(const std::string& name);
    Vector3 get_deltaPosition();
    Quaternion get_deltaRotation();
    Vector3 get_rootPosition();
    Quaternion get_rootRotation();
    bool get_applyRootMotion();
    void set_applyRootMotion(bool value);
    float get_gravityWeight();
    Vector3 get_bodyPosition();
    void set_bodyPosition(Vector3 value);
    Quaternion get_bodyRotation();
    void set_bodyRotation(Quaternion value);
    Vector3 GetIKPosition(AvatarIKGoal goal);
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    Quaternion GetIKRotation(AvatarIKGoal goal);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    float GetIKPositionWeight(AvatarIKGoal goal);
    void SetIKPositionWeight(AvatarIKGoal goal, float value);
    float GetIKRotationWeight(AvatarIKGoal goal);
    void SetIKRotationWeight(AvatarIKGoal goal, float value);
    void SetLookAtPosition(Vector3 position);
    // The missing trailing weights: body 0, head 1, eyes 0, clamp 0.5.
    void SetLookAtWeight(float weight);
    void SetLookAtWeight(float weight, float bodyWeight);
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight);
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight);
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);
    void set_stabilizeFeet(bool value);
    int32_t get_layerCount();
    std::string GetLayerName(int32_t layerIndex);
    float GetLayerWeight(int32_t layerIndex);
    void SetLayerWeight(int32_t layerIndex, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    AnimatorStateInfo GetNextAnimatorStateInfo(int32_t layerIndex);
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int32_t layerIndex);
    bool IsInTransition(int32_t layerIndex);
    scripting::Ref<AnimatorControllerParameterArray> get_parameters();
    float get_feetPivotActive();
    void set_feetPivotActive(float value);
    float get_pivotWeight();
    Vector3 get_pivotPosition();
    // The target normalized time defaults to 1.
    void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget target, MatchTargetWeightMask weightMask, float startNormalizedTime);
    void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget target, MatchTargetWeightMask weightMask, float startNormalizedTime,
                     float targetNormalizedTime);
    void InterruptMatchTarget();
    void InterruptMatchTarget(bool completeMatch);
    bool get_isMatchingTarget();
    float get_speed();
    void set_speed(float value);
    // Layer -1: the layer that holds the state; normalized time negative infinity: from 0 unless the
    // layer already plays the state.
    void CrossFade(const std::string& stateName, float transitionDuration);
    void CrossFade(const std::string& stateName, float transitionDuration, int32_t layer);
    void CrossFade(const std::string& stateName, float transitionDuration, int32_t layer, float normalizedTime);
    void CrossFade(int32_t stateNameHash, float transitionDuration);
    void CrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer);
    void CrossFade(int32_t stateNameHash, float transitionDuration, int32_t layer, float normalizedTime);
    void Play(const std::string& stateName);
    void Play(const std::string& stateName, int32_t layer);
    void Play(const std::string& stateName, int32_t layer, float normalizedTime);
    void Play(int32_t stateNameHash);
    void Play(int32_t stateNameHash, int32_t layer);
    void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
    void SetTarget(AvatarTarget targetIndex, float targetNormalizedTime);
    Vector3 get_targetPosition();
    Quaternion get_targetRotation();
    scripting::Ref<Transform> GetBoneTransform(HumanBodyBones humanBoneId);
    AnimatorCullingMode get_cullingMode();
    void set_cullingMode(AnimatorCullingMode value);
    void StartPlayback();
    void StopPlayback();
    float get_playbackTime();
    void set_playbackTime(float value);
    void StartRecording(int32_t frameCount);
    void StopRecording();
    float get_recorderStartTime();
    float get_recorderStopTime();
    scripting::Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
    bool get_layersAffectMassCenter();
    void set_layersAffectMassCenter(bool value);
    float get_leftFeetBottomHeight();
    float get_rightFeetBottomHeight();
    static int32_t StringToHash(const std::string& name);

    bool get_logWarnings();
    bool CheckIfInIKPassInternal();
    // Warns (when warnings are on) that an IK member was called outside the IK pass.
    void CheckIfInIKPass();
};

// A parameter of an Animator's controller, as get_parameters lists them.
class AnimatorControllerParameter final : public scripting::ScriptObject
{
public:
    std::string m_Name;
    int32_t m_Type = 0;
    float m_DefaultFloat = 0.0f;
    int32_t m_DefaultInt = 0;
    bool m_DefaultBool = false;

    const std::string& get_name() const { return m_Name; }
    int32_t get_nameHash() const { return Animator::StringToHash(m_Name); }
    int32_t get_type() const { return m_Type; }
    void set_type(int32_t type) { m_Type = type; }
    float get_defaultFloat() const { return m_DefaultFloat; }
    int32_t get_defaultInt() const { return m_DefaultInt; }
    bool get_defaultBool() const { return m_DefaultBool; }
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const;
};

// What an animator plays: its states, parameters and transitions.
class RuntimeAnimatorController : public Object
{
public:
    ~RuntimeAnimatorController() override;
};

// A script attached to states of a controller: the Animator calls its methods named OnStateEnter,
// OnStateUpdate, OnStateExit, OnStateMove, OnStateIK (animator, state info, layer) and OnStateMachineEnter,
// OnStateMachineExit (animator, state machine path hash) when they are declared.
class StateMachineBehaviour : public ScriptableObject
{
public:
    ~StateMachineBehaviour() override;
};

// On a state-machine behaviour class: one instance serves every Animator instead of a copy for each.
class SharedBetweenAnimatorsAttribute : public System::Attribute
{
public:
    ~SharedBetweenAnimatorsAttribute() override;
};
} // namespace QuarnEngine
