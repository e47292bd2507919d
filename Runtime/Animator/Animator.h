/*
 * Turns settings, parameters and play requests from scripts into animated transforms and
 * properties. Requests and parameter values meet in a set of heap records (step input, memory,
 * output, scratch) that exist between BindRuntimeData and ReleaseRuntimeData; before that their
 * pointers are null. The manager then drives the step methods from PrepareStep through evaluation,
 * events, root motion and IK to the scene output. Some of these are static job entry points and
 * others run on the main thread, so both sides share the records and have to meet at the job
 * fence. Results go back to scripts as small value records and integer status codes.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animator/AvatarPlayback.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ReferrerList.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/HumanPose.h"

// Forward declarations are enough for these types because the class holds and passes them only
// through pointers, references, PPtr or vectors of pointers. Types held by value, such as
// AvatarPlayback, JobFence and ReferrerNode, need their full headers above.
class AnimationClip;
class Avatar;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct AnimatorBindings;
struct AnimatorMemory;
struct AnimatorScratch;
struct AnimatorStepInput;
struct AnimatorStepOutput;
struct AvatarConstant;
struct AvatarTransformTable;
struct ClipKeyCaches;
struct ControllerBindingSet;
struct ControllerConstant;
struct SkeletonPose;
struct StateMachineBehaviourVectorDescription;

// The state record scripts get (seven 32-bit fields).
struct AnimatorStateInfo
{
    uint32_t nameHash = 0;
    uint32_t pathHash = 0;
    uint32_t fullPathHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    uint32_t tagHash = 0;
    // An int32_t rather than a bool, so the record is 7 * 4 = 28 bytes with no padding. Changing a
    // type or the order here changes the layout for whoever reads it as raw memory.
    int32_t loop = 0;
};

// The transition record scripts get (24 bytes).
struct AnimatorTransitionInfo
{
    uint32_t fullPathHash = 0;
    uint32_t userNameHash = 0;
    uint32_t nameHash = 0;
    float normalizedTime = 0.0f;
    // Takes one byte at offset 16; three bytes of padding follow so that transitionType lands at
    // offset 20 and the size comes to 24. The padding has no defined value, so compare two records
    // field by field, not with memcmp.
    bool anyState = false;
    int32_t transitionType = 0;
};

// A parameter as scripts list it.
struct AnimatorParameterRecord
{
    // The string makes this record unfit for a raw memory copy, unlike the two records above. It
    // has to be copied and destroyed as a C++ object.
    std::string name;
    int32_t type = 0;
    float defaultFloat = 0.0f;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

// Status of a parameter operation.
enum AnimatorParameterStatus : int32_t
{
    // Success is zero, so a status used directly as a condition is true on failure. Compare with
    // kParameterOK instead.
    kParameterOK = 0,
    kParameterTypeMismatch = 1,
    kParameterDoesNotExist = 2,
    kParameterNoRuntimeData = 3,
    kParameterControlledByCurve = 4,
    kParameterRecorderPlayback = 5,
};

// How the Animator's state-machine behaviours are reached by the runtime.
class IStateMachineBehaviourSender
{
public:
    virtual bool CanContinue() = 0;
    // Returns a reference to the sender's own list, not a snapshot. Code that changes the list
    // while a caller iterates over it can invalidate that caller's iterators.
    virtual const std::vector<int32_t>& GetBehaviours() = 0;
    virtual const StateMachineBehaviourVectorDescription* GetDescription() = 0;
    // The word "class" in the return type also declares Animator, which is defined further down
    // and is not among the forward declarations above.
    virtual class Animator* GetAnimator() = 0;

protected:
    // Protected and not virtual: a sender can't be deleted through this interface, so its lifetime
    // stays with the object that implements it.
    ~IStateMachineBehaviourSender() = default;
};

// The component that plays an animator controller on its game object's hierarchy through the
// skeletal runtime, optionally through an avatar. It owns its runtime records, joins the Animator
// manager that updates it every frame (or fixed step), decides with its renderers whether it is seen,
// applies root motion and answers the script API. Main thread, except the evaluation jobs of the
// manager, which touch only this Animator's records.
class Animator : public Behaviour, public IStateMachineBehaviourSender
{
    QUARN_DECLARE_OBJECT_CLASS(Animator, Behaviour)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kSerializedVersion = 3;

    // The modes are unscoped enums over int32_t, and the getters, setters and fields use plain
    // int32_t. The compiler therefore accepts any integer as a mode and does not catch one that
    // has no enumerator.
    enum CullingMode : int32_t
    {
        kCullAlwaysAnimate = 0,
        kCullUpdateTransforms = 1,
        kCullCompletely = 2,
    };
    enum UpdateMode : int32_t
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };
    enum RecorderMode : int32_t
    {
        kRecorderNormal = 0,
        kRecorderPlayback = 1,
        kRecorderRecord = 2,
    };
    // These are bits, not consecutive values, so both passes can be active at once. With both set
    // the mask is 2 | 4 = 6 and CheckIfInIKPass sees 6 & 4 = 4, true; with root motion alone it
    // sees 2 & 4 = 0, false. New passes need a free bit.
    enum ActivePass : uint32_t
    {
        kPassRootMotion = 2,
        kPassIK = 4,
    };

    explicit Animator(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Animator() override;

    static void InitializeClass();
    static void CleanupClass();

    // The object model.
    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    void Deactivate(int32_t reason) override;
    void JoinManagers() override;
    void LeaveManagers() override;

    // IStateMachineBehaviourSender.
    bool CanContinue() override { return IsInitialized(); }
    const std::vector<int32_t>& GetBehaviours() override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription* GetDescription() override;
    // The interface is the second base, so its subobject normally has another address than the
    // Animator. Going through this method gives the adjusted pointer, which a reinterpreting cast
    // of the interface pointer would not.
    Animator* GetAnimator() override { return this; }

    // Runtime data.
    void BindRuntimeData();
    void ReleaseRuntimeData();
    bool IsInitialized() const;
    // Not const, unlike IsInitialized. The const getters, such as GetFloat and GetLayerCount,
    // can't call it on themselves and have to cope with an Animator that has no runtime data.
    bool EnsureInitialized();
    void CompactMemory();
    void OnTransformChanged(int32_t flags);
    void UpdateManagerRegistration();

    // Settings.
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    int32_t GetCullingMode() const { return m_CullingMode; }
    // A different mode collects the culling renderers again; the same mode changes nothing.
    void SetCullingMode(int32_t mode);
    // The renderers of the hierarchy whose visibility decides whether the Animator is seen (on load, on a
    // new culling mode, when a renderer is added).
    void CollectCullingRenderers();
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    // Only stores the flag. Neither the runtime records nor the manager registration is touched
    // here, so the new value counts from the next time it is read.
    void SetApplyRootMotion(bool value) { m_ApplyRootMotion = value; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool value) { m_LinearVelocityBlending = value; }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    // Changes the flag alone and builds no bindings again. The output step depends on it to decide
    // whether the pose goes into transforms.
    void SetHasTransformHierarchy(bool value) { m_HasTransformHierarchy = value; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    bool GetLogWarnings() const { return m_LogWarnings; }

    // Avatar and body.
    bool IsHuman() const;
    float GetHumanScale() const;
    float GetFeetBottomHeight(bool left) const;
    Transform* GetBoneTransform(int32_t humanBone);
    const AvatarConstant* GetAvatarConstant();
    bool GetStabilizeFeet() const;
    void SetStabilizeFeet(bool value);
    float GetFeetPivotActive() const;
    void SetFeetPivotActive(float value);
    bool GetLayersAffectMassCenter() const;
    void SetLayersAffectMassCenter(bool value);
    Vector3f GetRootPosition() const;
    Quaternionf GetRootRotation() const;
    // Returns a copy of the stored delta, zero until a step has written one; the matching rotation
    // starts at identity, so applying both before the first step moves nothing.
    Vector3f GetDeltaPosition() const { return m_DeltaPosition; }
    Quaternionf GetDeltaRotation() const { return m_DeltaRotation; }
    Vector3f GetPivotPosition() const { return m_PivotPosition; }
    float GetPivotWeight() const;
    float GetGravityWeight() const;
    Vector3f GetBodyPosition() const;
    void SetBodyPosition(const Vector3f& position);
    Quaternionf GetBodyRotation() const;
    void SetBodyRotation(const Quaternionf& rotation);
    Vector3f GetTargetPosition() const { return m_TargetPosition; }
    Quaternionf GetTargetRotation() const;

    // Parameters (identifiers are the CRC-32 of the names), layers, states and play requests.
    static uint32_t StringToHash(const char* name);
    // The result is the status and the value comes back through the reference. Check the status
    // first, since 0.0 is also an ordinary parameter value and can't signal a failure.
    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    int32_t GetBool(uint32_t id, bool& value) const;
    int32_t SetFloat(uint32_t id, float value);
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t SetBool(uint32_t id, bool value);
    // Triggers take the same path as bools: setting one is SetBool with true and resetting it is
    // SetBool with false. Any change to the checks in SetBool therefore applies to triggers too,
    // including the status returned.
    int32_t SetTrigger(uint32_t id) { return SetBool(id, true); }
    int32_t ResetTrigger(uint32_t id) { return SetBool(id, false); }
    int32_t SetFloatDamp(uint32_t id, float value, float dampTime, float deltaTime);
    int32_t IsParameterControlledByCurve(uint32_t id) const;
    // The status text for a failed operation on the parameter, "" for none.
    static std::string ParameterStatusText(int32_t status, const std::string& name);
    std::vector<AnimatorParameterRecord> GetParameters();
    int32_t GetLayerCount() const;
    std::string GetLayerName(int32_t layer);
    float GetLayerWeight(int32_t layer);
    void SetLayerWeight(int32_t layer, float weight);
    // The bool tells whether `info` may be used. A default record has zero hashes and times, so
    // its contents alone do not show that a layer was invalid.
    bool GetCurrentAnimatorStateInfo(int32_t layer, AnimatorStateInfo& info);
    bool GetNextAnimatorStateInfo(int32_t layer, AnimatorStateInfo& info);
    bool GetAnimatorTransitionInfo(int32_t layer, AnimatorTransitionInfo& info);
    bool IsInTransition(int32_t layer);
    void Play(int32_t stateId, int32_t layer, float normalizedTime);
    void CrossFade(int32_t stateId, float transitionDuration, int32_t layer, float normalizedTime);
    // Takes the layer first and the state second, the reverse of Play and CrossFade. Both are
    // int32_t, so swapped arguments compile without a warning.
    void GotoState(int32_t layer, int32_t stateId, float normalizedTime, float transitionDuration, float transitionTime);

    // IK and target matching (inside "OnAnimatorIK" for the IK goals).
    Vector3f GetIKPosition(int32_t goal);
    void SetIKPosition(int32_t goal, const Vector3f& position);
    Quaternionf GetIKRotation(int32_t goal);
    void SetIKRotation(int32_t goal, const Quaternionf& rotation);
    float GetIKPositionWeight(int32_t goal);
    void SetIKPositionWeight(int32_t goal, float weight);
    float GetIKRotationWeight(int32_t goal);
    void SetIKRotationWeight(int32_t goal, float weight);
    void SetLookAtPosition(const Vector3f& position);
    void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);
    bool CheckIfInIKPass() const { return (m_ActivePasses & kPassIK) != 0; }
    // The array size in the parameter is not enforced, as it decays to a pointer; the caller must
    // supply four readable floats. They correspond in number to the three position weights and one
    // rotation weight kept in the fields below.
    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, int32_t targetIndex, const float weightMask[4], float startNormalizedTime,
                     float targetNormalizedTime);
    void SetTarget(int32_t targetIndex, float targetNormalizedTime);
    void InterruptMatchTarget(bool completeMatch);
    // The start time doubles as the active flag. The default of -1 means no match, while 0 is a
    // valid start, hence >= and not >; a match starting at 0.25 also reads as active.
    bool IsMatchingTarget() const { return m_MatchStartTime >= 0.0f; }

    // Recording and playback.
    void StartRecording(int32_t frameCount);
    void StopRecording();
    void StartPlayback();
    void StopPlayback();
    float GetPlaybackTime() const;
    void SetPlaybackTime(float time);
    float GetRecorderStartTime() const;
    float GetRecorderStopTime() const;
    int32_t GetRecorderMode() const { return m_RecorderMode; }
    // Playback, or recording with a negative speed.
    bool IsPlaybackLike() const;

    // The manager's passes (AnimatorManager.cpp).
    void PrepareStep(float time);
    void StepStateMachinesOnMainThread();
    // Static with a void pointer so that it can serve as a plain job function. Pass the Animator
    // pointer itself: a pointer to its IStateMachineBehaviourSender base turned into void* would
    // be cast back to the wrong address. The same holds for the three other jobs.
    static void EvaluateJob(void* animator);
    void FireAnimationEvents();
    bool SendBehaviourMessages(uint32_t mask);
    void RootMotionStep();
    // IK goals are set by scripts from inside this callback, so it has to run before IKJob solves
    // them; goals set afterwards would miss that solve.
    void AnimatorIKCallback(int32_t layer);
    static void RetargetJob(void* animator);
    static void IKJob(void* animator);
    static void WriteOutputJob(void* animator);
    // The main-thread part of the output: the pose into the transforms (with a transform hierarchy),
    // then properties, pending transform changes or exposed transforms, and the recorder.
    void WriteTransformsOutput();
    void WriteOutputToScene(float deltaTime);
    // The first of the layer's current, next and exit states with that full path identifier.
    bool FindStateInfoByFullPath(int32_t layer, uint32_t fullPathId, AnimatorStateInfo& info) const;
    // The frame's global skeleton pose; `owned` tells the caller to release it with ReleaseGlobalSkeletonPose.
    SkeletonPose* GetGlobalSkeletonPose(bool& owned);
    void ReleaseGlobalSkeletonPose(SkeletonPose* pose);

    // For the manager, the module and tests.
    int32_t& ManagerIndex() { return m_ManagerIndex; }
    // Returned by reference, like ManagerIndex, so that the manager can write the position
    // straight into the Animator. The two indices are separate, so membership in one list says
    // nothing about the other.
    int32_t& PhysicsManagerIndex() { return m_PhysicsManagerIndex; }
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    // Hands out the fence itself, not a copy. Main-thread code that reads or writes the records
    // has to wait on it while a job may be running, or the two race.
    JobFence& GetJobFence() { return m_JobFence; }
    AnimatorMemory* GetAnimatorMemory() const { return m_AnimatorMemory; }
    // The method is const but the record it returns is writable: const protects the pointer, not
    // what it points to. Do not keep the pointer across ReleaseRuntimeData, and expect null before
    // binding.
    AnimatorStepInput* GetStepInput() const { return m_AnimatorStepInput; }
    AnimatorStepOutput* GetStepOutput() const { return m_AnimatorStepOutput; }
    AnimatorScratch* GetScratch() const { return m_AnimatorScratch; }
    const AnimatorBindings* GetGenericBindings() const { return m_GenericBindings; }
    const AvatarTransformTable* GetAvatarBindings() const { return m_AvatarBindings; }
    const ControllerConstant* GetControllerConstant() const { return m_ControllerConstant; }
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }
    const std::vector<AnimationClip*>& GetClips() const { return m_Clips; }
    uint32_t GetActivePasses() const { return m_ActivePasses; }
    size_t GetMemoryBlockSize() const { return m_MemoryBlockSize; }
    const AvatarPlayback& GetRecorder() const { return m_AvatarPlayback; }
    bool IsHumanAvatar() const;
    bool GetMultiThreadedStateMachine() const { return m_MultiThreadedStateMachine; }
    int32_t GetLayerCountForIK() const;
    bool LayerHasIKPass(int32_t layer) const;

private:
    void RemoveCullingRenderers();
    // Static, so it has no `this` and its context comes in through userData. The culling list
    // holds raw pointers, so a renderer that is going away must leave the list before its memory
    // is gone.
    static void OnRendererEvent(void* userData, Object* renderer, int32_t eventCode);
    void CollectAnimatedRenderers();
    void ReleaseAnimatedRenderers();
    void InstantiateStateMachineBehaviours(RuntimeAnimatorController& controller);
    void DestroyStateMachineBehaviours();
    void CollectClips();
    void ApplyBuiltinRootMotion();
    void EvaluateAnimator();
    void MatchTargetStep();
    bool ValidateLayer(int32_t layer) const;
    bool GetStateInfo(int32_t layer, int which, AnimatorStateInfo& info) const;
    // `type` and `index` are meaningful only when this returns true. Both the kind of value and
    // its position are needed, because an identifier alone does not say where the value lies.
    bool ParameterFind(uint32_t id, uint32_t& type, uint32_t& index) const;
    // Gives a status code where ParameterFind gives a bool, because a write can be refused for
    // more reasons than a missing identifier, such as a curve that controls the parameter.
    int32_t ParameterSetCheck(uint32_t id, uint32_t& type, uint32_t& index) const;
    void SeekPlayback(float time);
    HumanPose* IKPose() const;
    Transform* RootTransform() const;

    // Manager membership.
    int32_t m_ManagerIndex = -1;
    // -1 can't be a valid list position, so it stands for not being registered.
    int32_t m_PhysicsManagerIndex = -1;
    bool m_Visible = false;
    // Stored.
    int32_t m_CullingMode = kCullAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    uint32_t m_ActivePasses = 0;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    // Runtime records.
    skarvel::memory::SkarvelAllocator m_Allocator;
    // These are raw pointers, so destroying the Animator frees nothing by itself; the records have
    // to be released explicitly, and pointers left non-null afterwards would dangle.
    AvatarConstant* m_AvatarConstant = nullptr;
    AnimatorStepInput* m_AnimatorStepInput = nullptr;
    AnimatorStepOutput* m_AnimatorStepOutput = nullptr;
    AnimatorMemory* m_AnimatorMemory = nullptr;
    AnimatorScratch* m_AnimatorScratch = nullptr;
    // Pointer to const: the controller's data is only read through it, while everything that
    // changes during playback goes into the Animator's own memory. The clip set bindings below are
    // read the same way.
    const ControllerConstant* m_ControllerConstant = nullptr;
    ClipKeyCaches* m_ClipKeyCaches = nullptr;
    AnimatorBindings* m_GenericBindings = nullptr;
    AvatarTransformTable* m_AvatarBindings = nullptr;
    const ControllerBindingSet* m_ControllerClipSetBindings = nullptr;
    size_t m_MemoryBlockSize = 0;
    // Tells whether m_AvatarConstant belongs to this Animator or is borrowed. Release has to
    // respect it: freeing a borrowed constant would break its owner, and skipping an owned one
    // would leak. Keep it in step with each change of the pointer.
    bool m_OwnsAvatarConstant = false;
    JobFence m_JobFence;
    // Root motion and target matching.
    Vector3f m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_DeltaRotation = Quaternionf::identity;
    Vector3f m_PivotPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_TargetPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_TargetRotation = Quaternionf::identity;
    // Negative means no match is running; IsMatchingTarget tests just this field, so ending a
    // match means making it negative again.
    float m_MatchStartTime = -1.0f;
    int32_t m_MatchStateID = -1;
    Vector3f m_MatchTargetPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_MatchTargetRotation = Quaternionf::identity;
    // By default position counts in full on each axis, while the rotation weight below is zero and
    // leaves rotation out.
    Vector3f m_MatchPositionWeight = Vector3f(1.0f, 1.0f, 1.0f);
    float m_MatchRotationWeight = 0.0f;
    bool m_MatchComplete = false;
    // Stored settings.
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    float m_Speed = 1.0f;
    bool m_LogWarnings = true;
    // Renderers and behaviours.
    std::vector<Renderer*> m_CullingRenderers;
    // Kept apart from the culling renderers because the two lists are collected and dropped by
    // different methods; a change to one must not be taken as a change to the other.
    std::vector<Renderer*> m_AnimatedRenderers;
    // Integers instead of pointers, so an entry has to be resolved to its object before use and
    // does not keep that object alive.
    std::vector<int32_t> m_StateMachineBehaviours;
    bool m_MultiThreadedStateMachine = true;
    // The controller and the avatar each get their own node, so replacing one can drop its
    // registration without disturbing the other.
    ReferrerNode m_ControllerListener;
    ReferrerNode m_AvatarListener;
    // Recording.
    AvatarPlayback m_AvatarPlayback;
    int32_t m_RecorderMode = kRecorderNormal;
    // The step and the position of playback are separate values: one says how far to advance, the
    // other where playback stands.
    float m_PlaybackDeltaTime = 0.0f;
    float m_PlaybackTime = 0.0f;
    // Stored settings.
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_HasTransformHierarchy = true;
    // Raw pointers that do not keep the clips alive. The list reflects the controller it was
    // collected from and has to be collected again when that changes.
    std::vector<AnimationClip*> m_Clips;
};
