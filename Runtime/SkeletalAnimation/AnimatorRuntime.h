#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/HumanPose.h"

namespace skarvel::memory
{
class Allocator;
}
class BehaviourCallbackContext;
struct AvatarConstant;
struct ClipKeyCache;
struct ClipSampleBuffer;
struct ControllerClipSet;
struct ControllerConstant;
struct GotoStateRequest;
struct HumanRig;
struct Skeleton;
struct SkeletonPose;
struct StateMachineResult;
struct StateMachineScratch;
struct ValueArray;
struct ValueArrayConstant;
struct ValueMask;

// The per-Animator records of the skeletal runtime besides its memory tree: what the Animator writes
// before a step, what the evaluation produces, and the scratch the evaluation works in. All of them are
// made once, sized for the largest case, when the Animator binds its avatar and controller, so that
// evaluation never allocates.

struct AnimatorStepInput
{
    // One play request per layer.
    GotoStateRequest* gotoStateRequests = nullptr;
    uint32_t layerCount = 0;
    float deltaTime = 0.0f;
    // The body part of an active target match (0 root, 1 body, 2-5 the goals), and when it is reached.
    int32_t targetIndex = -1;
    float targetNormalizedTime = 1.0f;
    float feetPivotActive = 1.0f;
    bool stabilizeFeet = false;
    bool layersAffectMassCenter = false;
    bool linearVelocityBlending = false;
    // Set only while the state machines step on the main thread.
    BehaviourCallbackContext* behaviourCallbacks = nullptr;
};

struct AnimatorStepOutput
{
    // The bound values (owned by the bindings).
    ValueArray* values = nullptr;
    SkeletonPose* skeletonPose = nullptr;
    // Avatars with root motion.
    MotionState* motion = nullptr;
    // Human avatars: every layer, and the layers whose body mask holds the root.
    HumanPose* basePose = nullptr;
    HumanPose* pose = nullptr;
};

// One clip a leaf played this step, for the clip queries and the animation events.
struct ClipPlaybackInfo
{
    int32_t clipId = -1;
    int32_t layerIndex = -1;
    float weight = 0.0f;
    float fromTime = 0.0f;
    float toTime = 0.0f;
    float speed = 1.0f;
    uint32_t stateId = 0;
    bool firstEvaluation = false;
};

struct LeafBlendArrays
{
    ValueArray** values = nullptr;
    MotionState** motions = nullptr;
    HumanPose** poses = nullptr;
    float* weights = nullptr;
    uint32_t capacity = 0;
};

struct ControllerScratch
{
    StateMachineScratch** stateMachineScratches = nullptr;
    StateMachineResult** stateMachineResults = nullptr;
    uint32_t stateMachineCount = 0;
    float* motionSetWeights = nullptr;
    uint32_t motionSetWeightCount = 0;
    LeafBlendArrays* leafArrays = nullptr;
    // The blend of the leaves of the layer being evaluated; its references point at the records below.
    ValueArray* layerValues = nullptr;
    MotionState* layerMotion = nullptr;
    HumanPose* layerPose = nullptr;
    uint32_t clipInfoCount = 0;
    uint32_t clipInfoCapacity = 0;
    ClipPlaybackInfo* clipInfos = nullptr;
    ValueArray* startValues = nullptr;
    ValueArray* stopValues = nullptr;
    ValueMask* leafMask = nullptr;
    ValueMask* layerMask = nullptr;
    ValueMask* controllerMask = nullptr;
    // One byte per bool value of the parameters: a transition consumed that trigger.
    uint8_t* triggerResets = nullptr;
    uint32_t triggerResetCount = 0;
    bool recomputeHints = false;
    bool ikRequested = false;
    bool writeRequested = false;
};

struct AnimatorScratch
{
    // Human avatars: three poses of the human skeleton.
    SkeletonPose* humanPoses[3] = {nullptr, nullptr, nullptr};
    // Avatars with a root-motion bone: two poses of the root-motion skeleton.
    SkeletonPose* rootMotionPoses[2] = {nullptr, nullptr};
    HumanPose* referencePose = nullptr;
    ControllerScratch* controllerScratch = nullptr;
    // The avatar transform after this step's root motion.
    xform rootX;
    // Left foot linear and angular, right foot linear and angular: the maxima of the step's clips.
    float feetSpeeds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool ikOnFeet = false;
};

struct ClipKeyCaches
{
    uint32_t clipCount = 0;
    ClipKeyCache** caches = nullptr;
    ClipSampleBuffer* sampleBuffer = nullptr;
};

// What the evaluation reads of the bindings of a controller's curves to one hierarchy: the default of
// every bound value, per skeleton node the value indices of its position, rotation and scale (-1 none),
// per layer whether it may move the root, and the constants and clip set they were made for.
struct AnimatorBindingMemory
{
    ValueArray* defaults = nullptr;
    // The values the evaluation writes and the bindings write back to the scene.
    ValueArray* values = nullptr;
    std::vector<std::array<int32_t, 3>> skeletonValueIndices;
    std::vector<uint8_t> layerRootMotion;
    const AvatarConstant* avatar = nullptr;
    const ControllerConstant* controller = nullptr;
    const ControllerClipSet* clipSet = nullptr;
};

// The three kinds of avatar every routine tells apart.
bool AvatarIsHuman(const AvatarConstant* avatar);
// Human, or a root-motion bone, or root curves in the clip set.
bool AvatarHasRootMotion(const AvatarConstant* avatar, const ControllerClipSet* clipSet);

// ---- creation and release (every record from the allocator; a refused allocation leaves a null) ----

AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose, const SkeletonPose* defaultPose, const HumanRig* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const xform& rootMotionBoneX,
                                     skarvel::memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, skarvel::memory::Allocator& allocator);
AnimatorStepInput* CreateAnimatorStepInput(skarvel::memory::Allocator& allocator);
void DestroyAnimatorStepInput(AnimatorStepInput* input, skarvel::memory::Allocator& allocator);
AnimatorMemory* CreateAnimatorMemory(skarvel::memory::Allocator& allocator);
AnimatorScratch* CreateAnimatorScratch(const AvatarConstant& avatar, skarvel::memory::Allocator& allocator);
void DestroyAnimatorScratch(AnimatorScratch* scratch, skarvel::memory::Allocator& allocator);
AnimatorStepOutput* CreateAnimatorStepOutput(const AvatarConstant& avatar, bool hasTransformHierarchy, skarvel::memory::Allocator& allocator);
void DestroyAnimatorStepOutput(AnimatorStepOutput* output, skarvel::memory::Allocator& allocator);
ClipKeyCaches* CreateClipKeyCaches(const ControllerClipSet& clipSet, bool useStoredCurveCounts, skarvel::memory::Allocator& allocator);
void DestroyClipKeyCaches(ClipKeyCaches* caches, skarvel::memory::Allocator& allocator);
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar, const ControllerClipSet& clipSet,
                                         const ValueArrayConstant* valueArrayConstant, bool hasRootMotion, skarvel::memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, skarvel::memory::Allocator& allocator);
ControllerScratch* CreateControllerScratch(const ControllerConstant& controller, const AvatarConstant& avatar, const ControllerClipSet& clipSet,
                                           const ValueArrayConstant* valueArrayConstant, bool hasRootMotion, skarvel::memory::Allocator& allocator);
void DestroyControllerScratch(ControllerScratch* scratch, skarvel::memory::Allocator& allocator);
LeafBlendArrays* CreateLeafBlendArrays(uint32_t count, const ValueArrayConstant* valueArrayConstant, bool human, bool hasRootMotion,
                                       skarvel::memory::Allocator& allocator);
void DestroyLeafBlendArrays(LeafBlendArrays* arrays, skarvel::memory::Allocator& allocator);
ClipPlaybackInfo* CreateClipPlaybackInfos(uint32_t count, skarvel::memory::Allocator& allocator);
// A single record made by these creators (the AnimatorMemory tree's root, a MotionState, a HumanPose).
void DestroyRecord(void* record, skarvel::memory::Allocator& allocator);
// A MotionState with every transform identity.
MotionState* CreateMotionState(skarvel::memory::Allocator& allocator);
HumanPose* CreateHumanPose(skarvel::memory::Allocator& allocator);
// Twice the largest leaf count of any blend tree of the controller, 2 when that is 0.
uint32_t ComputeMaxLeafCount(const ControllerConstant& controller);

// ---- evaluation ----

// Steps every state machine by the input's delta time; stops when the callback context says the
// Animator cannot continue (the remaining machines and the trigger resets are then skipped).
void StepStateMachines(const AvatarConstant* avatarConstant, const AnimatorStepInput& input, AnimatorStepOutput& output, AnimatorMemory& memory,
                       AnimatorScratch& scratch, const ControllerConstant* controllerConstant, const ControllerClipSet* clipSet);
// The layers' leaves into values, root motion and a human pose, blended into the output.
void EvaluateControllerLayers(const AnimatorBindingMemory& bindings, const AnimatorStepInput& input, AnimatorStepOutput& output,
                              AnimatorMemory& memory, AnimatorScratch& scratch, ClipKeyCaches* clipKeyCaches);
