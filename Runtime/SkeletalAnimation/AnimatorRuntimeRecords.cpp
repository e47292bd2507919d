// Creation and release of an Animator's runtime records.
#include <algorithm>
#include <new>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/BlendTree.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ClipSampling.h"
#include "Runtime/SkeletalAnimation/ControllerClipSet.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/HumanNames.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/StateMachine.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

namespace
{
// Returns a value-initialised record, or null when the allocator refuses the block, so callers
// test the result before filling it. The default alignment is the type's own but at least 8: a
// type aligned to 4 is requested at 8. Callers below pass 16 for records that carry float4 or
// xform members, and for HumanPose.
template<class T>
T* RecordsNew(skarvel::memory::Allocator& allocator, size_t alignment = alignof(T) < 8 ? 8 : alignof(T))
{
    void* memory = allocator.Allocate(sizeof(T), alignment);
    // The parentheses matter: T() starts the record from its member defaults and zeroes what a
    // plain struct leaves unset, which the null checks in the Destroy functions depend on.
    return memory != nullptr ? new (memory) T() : nullptr;
}

// Null stands for two cases, a count of 0 and a refused allocation. Callers therefore store the
// count only together with a non-null array, and the release functions loop by that stored count.
template<class T>
T* RecordsArray(uint32_t count, skarvel::memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T) < 4 ? alignof(T) : alignof(T)));
    // Every element is value-initialised, so an array of pointers starts as all nulls and an array
    // of floats as all zeros. A slot that a creator later skips, such as a missing clip or state
    // machine, is then still readable as null.
    if (elements != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            new (elements + i) T();
    return elements;
}

// Gives back the block alone. No destructor runs and nothing the block refers to is followed, so
// the owner has to release nested records first, while their references can still be read.
void RecordsFree(void* pointer, skarvel::memory::Allocator& allocator)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}

// The largest count rather than the sum, because one weight buffer is meant to fit whichever
// machine is being worked on: machines with 1, 3 and 2 motion sets give 3. Null machines are
// skipped, and a controller with no machines gives 0.
uint32_t RecordsLargestMotionSetCount(const ControllerConstant& controller)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < controller.m_StateMachineArray.count; ++s)
        if (const StateMachineConstant* machine = controller.m_StateMachineArray[s].Get())
            largest = std::max(largest, machine->m_MotionSetCount);
    return largest;
}

// Fills one layer's record in place. The references are offsets relative to their own address, so
// the state has to sit at its final place in the layer array before this runs; copying its bytes
// elsewhere afterwards would leave them pointing wrong.
void RecordsFillBlendingState(BlendingState& state, const ValueArrayConstant* description, bool hasRootMotion, bool human,
                              skarvel::memory::Allocator& allocator)
{
    state.m_DynamicValuesBlending.Set(ValueArray::Create(description, allocator));
    state.m_DynamicValuesBlendingMask.Set(ValueMask::Create(description, allocator));
    // Motion and human pose exist only for avatars that use them. A null here is a normal state,
    // not just a sign of a refused allocation, so readers have to test for it.
    state.m_MotionBlending.Set(hasRootMotion ? CreateMotionState(allocator) : nullptr);
    state.m_HumanPoseBlending.Set(human ? CreateHumanPose(allocator) : nullptr);
    state.m_BlendFactor = 0.0f;
}

// The counterpart of RecordsFillBlendingState. It releases what the state refers to but not the
// state itself, which is one element of a layer array that the caller frees as a whole.
void RecordsReleaseBlendingState(BlendingState& state, skarvel::memory::Allocator& allocator)
{
    ValueArray::Destroy(state.m_DynamicValuesBlending.Get(), allocator);
    ValueMask::Destroy(state.m_DynamicValuesBlendingMask.Get(), allocator);
    DestroyRecord(state.m_MotionBlending.Get(), allocator);
    DestroyRecord(state.m_HumanPoseBlending.Get(), allocator);
}

// A copy of an index map of count entries, or null.
int32_t* RecordsIndexArray(uint32_t count, skarvel::memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    // The entries are not written here. Each caller fills the array with BuildSkeletonNodeMap or
    // InvertSkeletonNodeMap before storing it in the constant.
    return static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * count, 4));
}

// An array the allocator refused keeps count 0 with its null reference: a count kept beside a null
// array would have every reader that trusts the count (the bone lookups, the layer walks) index it.
template<class T>
void RecordsSetArray(OffsetArray<T>& array, T* data, uint32_t count)
{
    array.data.Set(data);
    array.count = data != nullptr ? count : 0;
}
} // namespace

// Having a human rig is the whole test. Record creation asks this one question everywhere, so
// human poses are made for the same avatars in the output, the controller memory and the scratch.
bool AvatarIsHuman(const AvatarConstant* avatar) { return AvatarHumanRig(avatar) != nullptr; }

// One of three sources is enough. A bone index of -1 means the avatar has no root-motion bone, and
// a null clip set simply contributes nothing. A generic avatar with index -1 still has root motion
// when its clips carry root curves.
bool AvatarHasRootMotion(const AvatarConstant* avatar, const ControllerClipSet* clipSet)
{
    return AvatarIsHuman(avatar) || (avatar != nullptr && avatar->m_RootMotionBoneIndex != -1) || (clipSet != nullptr && clipSet->hasRootCurves);
}

// Builds the constant from parts it only borrows, and adds the node maps between skeletons that it
// owns. Skeletons, poses and rig are referenced, not copied, so they have to stay alive and in
// place for as long as the constant is used.
AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose, const SkeletonPose* defaultPose, const HumanRig* human,
                                     const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const xform& rootMotionBoneX,
                                     skarvel::memory::Allocator& allocator)
{
    AvatarConstant* constant = AvatarConstantAllocate(allocator);
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton.Set(const_cast<Skeleton*>(skeleton));
    constant->m_AvatarSkeletonPose.Set(const_cast<SkeletonPose*>(skeletonPose));
    constant->m_DefaultPose.Set(const_cast<SkeletonPose*>(defaultPose));
    constant->m_Human.Set(const_cast<HumanRig*>(human));
    constant->m_RootMotionSkeleton.Set(const_cast<Skeleton*>(rootMotionSkeleton));
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    // The human maps take precedence: an avatar that has both a human skeleton and a root-motion
    // bone gets no root-motion map. Without an avatar skeleton neither branch runs and no map is
    // made.
    if (humanSkeleton != nullptr && skeleton != nullptr)
    {
        const uint32_t humanCount = humanSkeleton->m_Node.count;
        // One entry for each human node, while the reverse map below has one for each avatar node.
        // With 25 human nodes and 60 avatar nodes the arrays hold 25 and 60 entries, so an index
        // for one must not be used on the other.
        int32_t* map = RecordsIndexArray(humanCount, allocator);
        if (map != nullptr)
            BuildSkeletonNodeMap(map, *humanSkeleton, *skeleton);
        RecordsSetArray(constant->m_HumanSkeletonIndexArray, map, humanCount);
        int32_t* reverse = RecordsIndexArray(skeleton->m_Node.count, allocator);
        // The reverse map is derived from the forward one. If the forward map was refused, a count
        // of 0 is passed with the null pointer, so there are no entries to read from it.
        if (reverse != nullptr)
            InvertSkeletonNodeMap(reverse, map, map != nullptr ? humanCount : 0, skeleton->m_Node.count);
        RecordsSetArray(constant->m_HumanSkeletonReverseIndexArray, reverse, skeleton->m_Node.count);
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr && skeleton != nullptr)
    {
        const uint32_t count = rootMotionSkeleton->m_Node.count;
        int32_t* map = RecordsIndexArray(count, allocator);
        if (map != nullptr)
            BuildSkeletonNodeMap(map, *rootMotionSkeleton, *skeleton);
        RecordsSetArray(constant->m_RootMotionSkeletonIndexArray, map, count);
    }
    return constant;
}

// Frees the three index arrays, which belong to the constant, and leaves the borrowed skeletons,
// poses and rig to their owners. Maps that were not built have null data, which RecordsFree skips.
void DestroyAvatarConstant(AvatarConstant* constant, skarvel::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    RecordsFree(constant->m_HumanSkeletonIndexArray.data.Get(), allocator);
    RecordsFree(constant->m_HumanSkeletonReverseIndexArray.data.Get(), allocator);
    RecordsFree(constant->m_RootMotionSkeletonIndexArray.data.Get(), allocator);
    allocator.Deallocate(constant);
}

// The request array starts null with a layer count of 0; whoever fills the input attaches it
// afterwards.
AnimatorStepInput* CreateAnimatorStepInput(skarvel::memory::Allocator& allocator) { return RecordsNew<AnimatorStepInput>(allocator); }

void DestroyAnimatorStepInput(AnimatorStepInput* input, skarvel::memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    // The input owns its request array even though CreateAnimatorStepInput does not make it, so
    // the array has to be a single block from this same allocator.
    RecordsFree(input->gotoStateRequests, allocator);
    allocator.Deallocate(input);
}

// Makes the root record alone, with a null controller memory. DestroyRecord on the root does not
// follow that reference, so a controller memory attached later has to be released through
// DestroyControllerMemory before the root goes.
AnimatorMemory* CreateAnimatorMemory(skarvel::memory::Allocator& allocator) { return RecordsNew<AnimatorMemory>(allocator, 16); }

MotionState* CreateMotionState(skarvel::memory::Allocator& allocator) { return RecordsNew<MotionState>(allocator, 16); }

HumanPose* CreateHumanPose(skarvel::memory::Allocator& allocator)
{
    HumanPose* pose = RecordsNew<HumanPose>(allocator, 16);
    // HumanPoseInit runs on top of the constructor, so every pose made here starts in the state
    // that function sets up rather than just with its member defaults.
    if (pose != nullptr)
        HumanPoseInit(*pose);
    return pose;
}

void DestroyRecord(void* record, skarvel::memory::Allocator& allocator) { RecordsFree(record, allocator); }

// Makes the poses for one kind of avatar: three human poses and a reference pose, or two
// root-motion poses, or none. The arrays of the other kind stay null. The controller scratch is
// not made here and stays null too.
AnimatorScratch* CreateAnimatorScratch(const AvatarConstant& avatar, skarvel::memory::Allocator& allocator)
{
    AnimatorScratch* scratch = RecordsNew<AnimatorScratch>(allocator, 16);
    if (scratch == nullptr)
        return nullptr;
    const HumanRig* human = AvatarHumanRig(&avatar);
    if (human != nullptr && !avatar.m_AvatarSkeleton.IsNull())
    {
        // The loop variable is a reference to the pointer, so the assignment reaches the scratch
        // record's own slot. A copy would lose the new pose.
        for (SkeletonPose*& pose : scratch->humanPoses)
            pose = CreateSkeletonPose(*human->m_Skeleton, allocator);
        scratch->referencePose = CreateHumanPose(allocator);
    }
    else if (avatar.m_RootMotionBoneIndex != -1 && !avatar.m_RootMotionSkeleton.IsNull())
    {
        for (SkeletonPose*& pose : scratch->rootMotionPoses)
            pose = CreateSkeletonPose(*avatar.m_RootMotionSkeleton, allocator);
    }
    return scratch;
}

// Releases both sets of poses whatever the avatar was, since unused slots are null. The controller
// scratch is not released here, so it has to go through DestroyControllerScratch before its
// pointer is lost with this record.
void DestroyAnimatorScratch(AnimatorScratch* scratch, skarvel::memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    for (SkeletonPose* pose : scratch->humanPoses)
        DestroySkeletonPose(pose, allocator);
    for (SkeletonPose* pose : scratch->rootMotionPoses)
        DestroySkeletonPose(pose, allocator);
    DestroyRecord(scratch->referencePose, allocator);
    allocator.Deallocate(scratch);
}

// Leaves values and motion null for the caller to attach. The two are treated differently at
// release: motion is freed with the output, values is not, because the bindings own it.
AnimatorStepOutput* CreateAnimatorStepOutput(const AvatarConstant& avatar, bool hasTransformHierarchy, skarvel::memory::Allocator& allocator)
{
    AnimatorStepOutput* output = RecordsNew<AnimatorStepOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    const bool human = AvatarIsHuman(&avatar);
    // A non-human avatar with a transform hierarchy gets no skeleton pose, so the pointer is null
    // in ordinary use. A human avatar gets one either way, provided it has a skeleton.
    if (!avatar.m_AvatarSkeleton.IsNull() && (!hasTransformHierarchy || human))
        output->skeletonPose = CreateSkeletonPose(*avatar.m_AvatarSkeleton, allocator);
    if (human)
    {
        output->basePose = CreateHumanPose(allocator);
        output->pose = CreateHumanPose(allocator);
    }
    return output;
}

// Motion is released here though CreateAnimatorStepOutput does not make it, so it has to come from
// CreateMotionState with this same allocator and must not be shared with another owner.
void DestroyAnimatorStepOutput(AnimatorStepOutput* output, skarvel::memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroySkeletonPose(output->skeletonPose, allocator);
    DestroyRecord(output->motion, allocator);
    DestroyRecord(output->basePose, allocator);
    DestroyRecord(output->pose, allocator);
    allocator.Deallocate(output);
}

// Makes one key cache per clip, indexed like the clip bindings, and a single sample buffer for all
// of them. With useStoredCurveCounts a cache covers just the number of curves recorded in the
// binding, otherwise all the curves of the clip.
ClipKeyCaches* CreateClipKeyCaches(const ControllerClipSet& clipSet, bool useStoredCurveCounts, skarvel::memory::Allocator& allocator)
{
    ClipKeyCaches* caches = RecordsNew<ClipKeyCaches>(allocator);
    if (caches == nullptr)
        return nullptr;
    caches->caches = RecordsArray<ClipKeyCache*>(clipSet.clipCount, allocator);
    // A refused array gives a count of 0, which skips the loop below and the one in
    // DestroyClipKeyCaches.
    caches->clipCount = caches->caches != nullptr ? clipSet.clipCount : 0;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < caches->clipCount; ++i)
    {
        const ClipBinding& binding = clipSet.clipBindings[i];
        const Clip* clip = binding.clipConstant != nullptr ? binding.clipConstant->m_Clip.Get() : nullptr;
        // The slot of a binding without a clip stays null, which keeps the index of every later
        // clip the same as in the clip set.
        if (clip == nullptr)
            continue;
        // Never more than the clip holds: the stored count names what the bindings need sampled.
        uint32_t curveCount = useStoredCurveCounts ? binding.curveCount : clip->GetCurveCount();
        curveCount = std::min(curveCount, clip->GetCurveCount());
        caches->caches[i] = CreateClipKeyCache(*clip, curveCount, allocator);
        // The buffer follows the clip's full curve count, not the limited one. Two clips with 40
        // and 90 curves and stored counts of 10 and 100 get caches for 10 and 90 curves and a
        // buffer for 90.
        largest = std::max(largest, clip->GetCurveCount());
    }
    caches->sampleBuffer = CreateClipSampleBuffer(largest, allocator);
    return caches;
}

// The caches go first, because the array that holds their pointers is freed right after.
void DestroyClipKeyCaches(ClipKeyCaches* caches, skarvel::memory::Allocator& allocator)
{
    if (caches == nullptr)
        return;
    for (uint32_t i = 0; i < caches->clipCount; ++i)
        DestroyClipKeyCache(caches->caches[i], allocator);
    RecordsFree(caches->caches, allocator);
    DestroyClipSampleBuffer(caches->sampleBuffer, allocator);
    allocator.Deallocate(caches);
}

// Builds the controller's part of the memory tree from separate allocations: a memory per state
// machine, the layer weights, the parameter values, and two blending states per layer. Two layouts
// are in use: controller.m_Values describes the parameters, valueArrayConstant the values that the
// layers blend.
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant& avatar, const ControllerClipSet&,
                                         const ValueArrayConstant* valueArrayConstant, bool hasRootMotion, skarvel::memory::Allocator& allocator)
{
    ControllerMemory* memory = RecordsNew<ControllerMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    const bool human = AvatarIsHuman(&avatar);
    const uint32_t machines = controller.m_StateMachineArray.count;
    const uint32_t layers = controller.m_LayerArray.count;
    memory->m_LayerCount = layers;
    memory->m_FirstEval = 0;
    // The references are constructed in their final array and set there, since each offset is
    // measured from its own slot. The count is stored only when the array exists, and a null
    // machine leaves its slot null so that indices still match the controller's.
    if (auto* references = RecordsArray<OffsetPtr<StateMachineMemory>>(machines, allocator))
    {
        memory->m_StateMachineMemory.data.Set(references);
        memory->m_StateMachineMemory.count = machines;
        for (uint32_t s = 0; s < machines; ++s)
            if (const StateMachineConstant* machine = controller.m_StateMachineArray[s].Get())
                references[s].Set(CreateStateMachineMemory(*machine, allocator));
    }
    if (float* weights = RecordsArray<float>(layers, allocator))
    {
        for (uint32_t i = 0; i < layers; ++i)
            weights[i] = controller.m_LayerArray[i].Get() != nullptr ? controller.m_LayerArray[i]->m_DefaultWeight : 0.0f;
        memory->m_LayerWeights.Set(weights);
    }
    ValueArray* values = ValueArray::Create(controller.m_Values.Get(), allocator);
    // Parameters take the controller's defaults when it has them; otherwise they keep what
    // ValueArray::Create gave them.
    if (values != nullptr && !controller.m_DefaultValues.IsNull())
        ValueArray::Copy(*controller.m_DefaultValues, *values);
    memory->m_Values.Set(values);
    BlendingState* interrupted = RecordsArray<BlendingState>(layers, allocator);
    BlendingState* current = RecordsArray<BlendingState>(layers, allocator);
    for (uint32_t i = 0; i < layers; ++i)
    {
        // The two arrays are tested one by one because either allocation may fail without the
        // other.
        if (interrupted != nullptr)
            RecordsFillBlendingState(interrupted[i], valueArrayConstant, hasRootMotion, human, allocator);
        if (current != nullptr)
            RecordsFillBlendingState(current[i], valueArrayConstant, hasRootMotion, human, allocator);
    }
    memory->m_InteruptedTransitionsBlendingStateArray.Set(interrupted);
    memory->m_BlendingStateArray.Set(current);
    // Evaluation walks both arrays by the layer count, so a refused one leaves no layers to walk.
    if (interrupted == nullptr || current == nullptr)
        memory->m_LayerCount = 0;
    return memory;
}

// Frees every record as a block of its own, so it fits a memory made by CreateControllerMemory. It
// must not be used on the controller memory inside a CloneAnimatorMemory copy, whose records all
// lie in one block.
void DestroyControllerMemory(ControllerMemory* memory, skarvel::memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The machine memories are released before the array of references, which is the only way to
    // reach them from here.
    for (uint32_t s = 0; s < memory->m_StateMachineMemory.count; ++s)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[s].Get(), allocator);
    RecordsFree(memory->m_StateMachineMemory.data.Get(), allocator);
    for (BlendingState* states : {memory->m_InteruptedTransitionsBlendingStateArray.Get(), memory->m_BlendingStateArray.Get()})
    {
        if (states == nullptr)
            continue;
        for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
            RecordsReleaseBlendingState(states[i], allocator);
        RecordsFree(states, allocator);
    }
    RecordsFree(memory->m_LayerWeights.Get(), allocator);
    ValueArray::Destroy(memory->m_Values.Get(), allocator);
    allocator.Deallocate(memory);
}

// Makes count slots for the leaves of a blend, each with values, a weight and, where the avatar
// has them, a motion and a human pose. A count of 0 gives a usable record with null arrays and
// capacity 0.
LeafBlendArrays* CreateLeafBlendArrays(uint32_t count, const ValueArrayConstant* valueArrayConstant, bool human, bool hasRootMotion,
                                       skarvel::memory::Allocator& allocator)
{
    LeafBlendArrays* arrays = RecordsNew<LeafBlendArrays>(allocator);
    if (arrays == nullptr || count == 0)
        return arrays;
    arrays->values = RecordsArray<ValueArray*>(count, allocator);
    arrays->motions = RecordsArray<MotionState*>(count, allocator);
    arrays->poses = RecordsArray<HumanPose*>(count, allocator);
    arrays->weights = RecordsArray<float>(count, allocator);
    // With any of the four arrays missing, capacity stays 0 and no slot is filled. The arrays that
    // did succeed remain in the record, and DestroyLeafBlendArrays frees them without looping over
    // slots.
    if (arrays->values == nullptr || arrays->motions == nullptr || arrays->poses == nullptr || arrays->weights == nullptr)
        return arrays;
    arrays->capacity = count;
    for (uint32_t i = 0; i < count; ++i)
    {
        arrays->values[i] = ValueArray::Create(valueArrayConstant, allocator);
        // The motion and pose arrays exist for every avatar; it is their entries that are null
        // when there is no root motion or no human rig. Code can index them up to capacity and
        // then test the entry.
        arrays->motions[i] = hasRootMotion ? CreateMotionState(allocator) : nullptr;
        arrays->poses[i] = human ? CreateHumanPose(allocator) : nullptr;
    }
    return arrays;
}

// Loops by capacity, which is non-zero only when all four arrays exist, so the indexing never
// meets a null array. The arrays themselves are freed after the loop.
void DestroyLeafBlendArrays(LeafBlendArrays* arrays, skarvel::memory::Allocator& allocator)
{
    if (arrays == nullptr)
        return;
    for (uint32_t i = 0; i < arrays->capacity; ++i)
    {
        ValueArray::Destroy(arrays->values[i], allocator);
        DestroyRecord(arrays->motions[i], allocator);
        DestroyRecord(arrays->poses[i], allocator);
    }
    RecordsFree(arrays->values, allocator);
    RecordsFree(arrays->motions, allocator);
    RecordsFree(arrays->poses, allocator);
    RecordsFree(arrays->weights, allocator);
    allocator.Deallocate(arrays);
}

ClipPlaybackInfo* CreateClipPlaybackInfos(uint32_t count, skarvel::memory::Allocator& allocator) { return RecordsArray<ClipPlaybackInfo>(count, allocator); }

// Searches every blend tree of every state in every machine and skips null entries at each level.
// Doubling leaves room for two trees of the largest size at once: trees with 3 and 5 leaves give
// 10, and a controller with no leaves gives 2.
uint32_t ComputeMaxLeafCount(const ControllerConstant& controller)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < controller.m_StateMachineArray.count; ++s)
    {
        const StateMachineConstant* machine = controller.m_StateMachineArray[s].Get();
        if (machine == nullptr)
            continue;
        for (uint32_t i = 0; i < machine->m_StateConstantArray.count; ++i)
            if (const StateConstant* state = machine->m_StateConstantArray[i].Get())
                for (uint32_t t = 0; t < state->m_BlendTreeConstantArray.count; ++t)
                    if (const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[t].Get())
                        largest = std::max(largest, GetBlendTreeMaxLeafCount(*tree));
    }
    return largest == 0 ? 2 : 2 * largest;
}

// Makes the working records for evaluating one controller, sized once for its largest case. A
// refused array is stored with a count or capacity of 0, so loops bounded by that number skip it.
ControllerScratch* CreateControllerScratch(const ControllerConstant& controller, const AvatarConstant& avatar, const ControllerClipSet& clipSet,
                                           const ValueArrayConstant* valueArrayConstant, bool hasRootMotion, skarvel::memory::Allocator& allocator)
{
    ControllerScratch* scratch = RecordsNew<ControllerScratch>(allocator);
    if (scratch == nullptr)
        return nullptr;
    const bool human = AvatarIsHuman(&avatar);
    const uint32_t machines = controller.m_StateMachineArray.count;
    // The leaf limit is read from the clip set, not computed here, so it has to be filled in
    // before this call. It sizes the state machine results and scratches, the leaf arrays and the
    // clip infos.
    const uint32_t leaves = clipSet.maxLeafCount;
    scratch->stateMachineScratches = RecordsArray<StateMachineScratch*>(machines, allocator);
    scratch->stateMachineResults = RecordsArray<StateMachineResult*>(machines, allocator);
    // Both arrays or neither: one count serves the two, so it stays 0 unless both exist, and
    // DestroyControllerScratch can index them together.
    if (scratch->stateMachineScratches != nullptr && scratch->stateMachineResults != nullptr)
    {
        scratch->stateMachineCount = machines;
        for (uint32_t s = 0; s < machines; ++s)
            if (const StateMachineConstant* machine = controller.m_StateMachineArray[s].Get())
            {
                scratch->stateMachineResults[s] = CreateStateMachineResult(*machine, leaves, allocator);
                scratch->stateMachineScratches[s] = CreateStateMachineScratch(*machine, leaves, allocator);
            }
    }
    // One weight buffer for all machines, hence the largest motion set count and not the total.
    const uint32_t motionSets = RecordsLargestMotionSetCount(controller);
    scratch->motionSetWeights = RecordsArray<float>(motionSets, allocator);
    scratch->motionSetWeightCount = scratch->motionSetWeights != nullptr ? motionSets : 0;
    scratch->leafArrays = CreateLeafBlendArrays(leaves, valueArrayConstant, human, hasRootMotion, allocator);
    scratch->layerValues = ValueArray::Create(valueArrayConstant, allocator);
    scratch->layerMotion = hasRootMotion ? CreateMotionState(allocator) : nullptr;
    scratch->layerPose = human ? CreateHumanPose(allocator) : nullptr;
    scratch->startValues = ValueArray::Create(valueArrayConstant, allocator);
    scratch->stopValues = ValueArray::Create(valueArrayConstant, allocator);
    scratch->leafMask = ValueMask::Create(valueArrayConstant, allocator);
    scratch->layerMask = ValueMask::Create(valueArrayConstant, allocator);
    scratch->controllerMask = ValueMask::Create(valueArrayConstant, allocator);
    // Room for each layer to play its full number of leaves in one step: 3 layers with a limit of
    // 10 leaves give 30 infos. The number in use, clipInfoCount, starts at 0.
    const uint32_t infos = controller.m_LayerArray.count * leaves;
    scratch->clipInfos = CreateClipPlaybackInfos(infos, allocator);
    scratch->clipInfoCapacity = scratch->clipInfos != nullptr ? infos : 0;
    uint32_t bools = 0;
    if (const ValueArrayConstant* parameters = controller.m_Values.Get())
        for (const ValueConstant& value : parameters->m_ValueArray)
            bools += value.m_Type == kValueTypeBool || value.m_Type == kValueTypeTrigger ? 1 : 0;
    scratch->triggerResets = RecordsArray<uint8_t>(bools, allocator);
    scratch->triggerResetCount = scratch->triggerResets != nullptr ? bools : 0;
    return scratch;
}

// Takes the scratch apart in the reverse sense of ownership: what the arrays point at first, then
// the arrays, then the record. It needs the allocator that CreateControllerScratch was given.
void DestroyControllerScratch(ControllerScratch* scratch, skarvel::memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    // The count is 0 when either pointer array was refused, so neither is indexed while null; the
    // one that was allocated is still freed below.
    for (uint32_t s = 0; s < scratch->stateMachineCount; ++s)
    {
        DestroyStateMachineResult(scratch->stateMachineResults[s], allocator);
        DestroyStateMachineScratch(scratch->stateMachineScratches[s], allocator);
    }
    RecordsFree(scratch->stateMachineScratches, allocator);
    RecordsFree(scratch->stateMachineResults, allocator);
    RecordsFree(scratch->motionSetWeights, allocator);
    DestroyLeafBlendArrays(scratch->leafArrays, allocator);
    ValueArray::Destroy(scratch->layerValues, allocator);
    DestroyRecord(scratch->layerMotion, allocator);
    DestroyRecord(scratch->layerPose, allocator);
    ValueArray::Destroy(scratch->startValues, allocator);
    ValueArray::Destroy(scratch->stopValues, allocator);
    ValueMask::Destroy(scratch->leafMask, allocator);
    ValueMask::Destroy(scratch->layerMask, allocator);
    ValueMask::Destroy(scratch->controllerMask, allocator);
    RecordsFree(scratch->clipInfos, allocator);
    RecordsFree(scratch->triggerResets, allocator);
    allocator.Deallocate(scratch);
}
