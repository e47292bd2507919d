// Creation and release of a state machine's runtime records: its memory, its workspace of blend-tree
// sets and its per-step output.
#include <algorithm>
#include <new>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/BlendTree.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/StateMachine.h"

namespace
{
// The storage comes back raw, so the placement new matters: it runs the default member
// initialisers, which leave the pointers null and the counts 0. A failed allocation is passed on
// as null for the caller to handle.
template<class T>
T* StateRecordNew(skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), 8);
    return memory != nullptr ? new (memory) T() : nullptr;
}

// Null stands both for a count of 0 and for a failed allocation, so callers set a matching count
// or capacity only when they hold a pointer. T() zeroes plain types: floats start at 0 and pointer
// elements at null.
template<class T>
T* StateRecordArray(uint32_t count, skarvel::memory::Allocator& allocator, size_t alignment)
{
    if (count == 0)
        return nullptr;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignment));
    if (elements != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            new (elements + i) T();
    return elements;
}

// The null check lets the destroy functions release a record that was only partly built.
void StateRecordFree(void* pointer, skarvel::memory::Allocator& allocator)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}

// The blend-tree scratch of a motion set serves whichever state is evaluated, so it has to fit the
// largest tree of the whole machine. Trees of 4, 9 and 6 nodes give 9; a machine without trees
// gives 0.
uint32_t StateRecordMaxNodeCount(const StateMachineConstant& constant)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantArray.count; ++s)
    {
        const StateConstant* state = constant.m_StateConstantArray[s].Get();
        if (state == nullptr)
            continue;
        // A state may hold fewer motion sets than the machine, so both counts bound the index.
        for (uint32_t m = 0; m < constant.m_MotionSetCount && m < state->GetMotionSetCount(); ++m)
            if (const BlendTreeConstant* tree = state->GetBlendTree(m))
                largest = std::max(largest, tree->m_NodeArray.count);
    }
    return largest;
}

// The five arrays of one leaf list; a list whose arrays are not all there holds no leaf.
void StateRecordListArrays(LeafList& list, uint32_t maxLeafCount, skarvel::memory::Allocator& allocator)
{
    list.weights = StateRecordArray<float>(maxLeafCount, allocator, 4);
    list.clipIndices = StateRecordArray<uint32_t>(maxLeafCount, allocator, 4);
    list.directions = StateRecordArray<float>(maxLeafCount, allocator, 4);
    list.mirrors = StateRecordArray<bool>(maxLeafCount, allocator, 1);
    list.cycleOffsets = StateRecordArray<float>(maxLeafCount, allocator, 4);
    const bool complete =
        list.weights != nullptr && list.clipIndices != nullptr && list.directions != nullptr && list.mirrors != nullptr && list.cycleOffsets != nullptr;
    // Arrays that were allocated stay in an incomplete list so that StateRecordReleaseList can
    // free them; the capacity of 0 alone marks the list as unusable.
    list.capacity = complete ? maxLeafCount : 0;
}

// Frees whichever of the five arrays exist but leaves the pointers in place, so the list must be
// discarded along with its owner.
void StateRecordReleaseList(LeafList& list, skarvel::memory::Allocator& allocator)
{
    for (void* array : {static_cast<void*>(list.weights), static_cast<void*>(list.clipIndices), static_cast<void*>(list.directions),
                        static_cast<void*>(list.mirrors), static_cast<void*>(list.cycleOffsets)})
        StateRecordFree(array, allocator);
}
} // namespace

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, skarvel::memory::Allocator& allocator)
{
    StateMachineMemory* memory = StateRecordNew<StateMachineMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    memory->m_MotionSetCount = constant.m_MotionSetCount;
    memory->m_CurrentStateIndex = constant.m_DefaultState;
    // The weight array's count is set only together with its data. If the allocation fails, the
    // memory is still returned, without weights.
    if (float* weights = StateRecordArray<float>(constant.m_MotionSetCount, allocator, 4))
    {
        memory->m_MotionSetAutoWeightArray.data.Set(weights);
        memory->m_MotionSetAutoWeightArray.count = constant.m_MotionSetCount;
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, skarvel::memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    StateRecordFree(memory->m_MotionSetAutoWeightArray.data.Get(), allocator);
    allocator.Deallocate(memory);
}

// Null means that the set itself could not be allocated. With a count of 0, or when one of the
// three pointer arrays is missing, the set is returned with count 0 and has no entries to use.
BlendTreeSet* CreateBlendTreeSet(uint32_t count, uint32_t maxNodeCount, uint32_t maxLeafCount, skarvel::memory::Allocator& allocator)
{
    BlendTreeSet* set = StateRecordNew<BlendTreeSet>(allocator);
    if (set == nullptr || count == 0)
        return set;
    set->inputs = StateRecordArray<BlendTreeQuery*>(count, allocator, 8);
    set->outputs = StateRecordArray<BlendTreeResult*>(count, allocator, 8);
    set->workspaces = StateRecordArray<BlendTreeScratch*>(count, allocator, 8);
    if (set->inputs == nullptr || set->outputs == nullptr || set->workspaces == nullptr)
        return set;
    // Set only once all three arrays exist, because DestroyBlendTreeSet indexes each of them up to
    // this count.
    set->count = count;
    for (uint32_t m = 0; m < count; ++m)
    {
        set->inputs[m] = CreateBlendTreeQuery(allocator);
        set->outputs[m] = CreateBlendTreeResult(maxLeafCount, allocator);
        set->workspaces[m] = CreateBlendTreeScratch(maxNodeCount, allocator);
    }
    return set;
}

void DestroyBlendTreeSet(BlendTreeSet* set, skarvel::memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t m = 0; m < set->count; ++m)
    {
        DestroyBlendTreeQuery(set->inputs[m], allocator);
        DestroyBlendTreeResult(set->outputs[m], allocator);
        DestroyBlendTreeScratch(set->workspaces[m], allocator);
    }
    StateRecordFree(set->inputs, allocator);
    StateRecordFree(set->outputs, allocator);
    StateRecordFree(set->workspaces, allocator);
    allocator.Deallocate(set);
}

// Makes one blend-tree entry per motion set up front, which lets the step run without allocating.
// The value description and the trigger bytes stay null until the pass assigns them.
StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, uint32_t maxLeafCount, skarvel::memory::Allocator& allocator)
{
    StateMachineScratch* workspace = StateRecordNew<StateMachineScratch>(allocator);
    if (workspace != nullptr)
        workspace->blendTrees = CreateBlendTreeSet(constant.m_MotionSetCount, StateRecordMaxNodeCount(constant), maxLeafCount, allocator);
    return workspace;
}

// Only the blend trees belong to the workspace. valueConstants and triggerResets are assigned from
// outside and are not freed here.
void DestroyStateMachineScratch(StateMachineScratch* workspace, skarvel::memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyBlendTreeSet(workspace->blendTrees, allocator);
    allocator.Deallocate(workspace);
}

StateMachineResult* CreateStateMachineResult(const StateMachineConstant& constant, uint32_t maxLeafCount, skarvel::memory::Allocator& allocator)
{
    StateMachineResult* output = StateRecordNew<StateMachineResult>(allocator);
    if (output == nullptr)
        return nullptr;
    output->current.leafLists = StateRecordArray<LeafList>(constant.m_MotionSetCount, allocator, 8);
    output->next.leafLists = StateRecordArray<LeafList>(constant.m_MotionSetCount, allocator, 8);
    // Both sides must have their lists before any are counted. If one allocation failed, the count
    // is 0 and no loop over motion sets touches the missing side.
    output->motionSetCount = output->current.leafLists != nullptr && output->next.leafLists != nullptr ? constant.m_MotionSetCount : 0;
    // Motion set by motion set: the current side's arrays, then the next side's.
    if (maxLeafCount != 0)
        for (uint32_t m = 0; m < output->motionSetCount; ++m)
        {
            StateRecordListArrays(output->current.leafLists[m], maxLeafCount, allocator);
            StateRecordListArrays(output->next.leafLists[m], maxLeafCount, allocator);
        }
    return output;
}

void DestroyStateMachineResult(StateMachineResult* output, skarvel::memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // This relies on motionSetCount being unchanged since creation. A count of 0 after a failed
    // creation loses nothing, since no leaf arrays were allocated in that case.
    for (uint32_t m = 0; m < output->motionSetCount; ++m)
    {
        StateRecordReleaseList(output->current.leafLists[m], allocator);
        StateRecordReleaseList(output->next.leafLists[m], allocator);
    }
    // The lists hold the pointers to the leaf arrays, so they can go only after the loop has
    // released those.
    StateRecordFree(output->current.leafLists, allocator);
    StateRecordFree(output->next.leafLists, allocator);
    output->current.leafLists = nullptr;
    output->next.leafLists = nullptr;
    allocator.Deallocate(output);
}
