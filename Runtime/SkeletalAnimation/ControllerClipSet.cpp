/*
 * Builds and releases the tables that tie a controller's clips, parameters and layers to bound
 * values. CreateControllerClipSet sizes the arrays and fills them with empty entries,
 * CreateClipBindingMaps then gives a single clip binding its index maps, and
 * DestroyControllerClipSet frees everything. All three must be given the same allocator. A failed
 * array allocation leaves a null pointer with a zero count, so a partly built set can still be
 * destroyed.
 */
#include "Runtime/SkeletalAnimation/ControllerClipSet.h"

#include <new>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

ControllerClipSet* CreateControllerClipSet(const ControllerConstant* controllerConstant, uint32_t clipCount, skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ControllerClipSet), 8);
    if (memory == nullptr)
        return nullptr;
    auto* set = new (memory) ControllerClipSet();
    // Without a controller the set allows two leaves and has no layers or parameters.
    set->maxLeafCount = controllerConstant != nullptr ? ComputeMaxLeafCount(*controllerConstant) : 2;
    set->layerCount = controllerConstant != nullptr ? controllerConstant->m_LayerArray.count : 0;
    if (clipCount > 0)
        if (void* bindings = allocator.Allocate(sizeof(ClipBinding) * clipCount, 8))
        {
            set->clipBindings = static_cast<ClipBinding*>(bindings);
            for (uint32_t i = 0; i < clipCount; ++i)
                new (set->clipBindings + i) ClipBinding();
            // Set only once every binding is constructed, because destruction walks this many
            // entries.
            set->clipCount = clipCount;
        }
    const ValueArrayConstant* parameters = controllerConstant != nullptr ? controllerConstant->m_Values.Get() : nullptr;
    const uint32_t parameterCount = parameters != nullptr ? parameters->m_ValueArray.count : 0;
    if (parameterCount > 0)
        if (void* indices = allocator.Allocate(sizeof(int32_t) * parameterCount, 4))
        {
            set->parameterBindingIndices = static_cast<int32_t*>(indices);
            for (uint32_t i = 0; i < parameterCount; ++i)
                set->parameterBindingIndices[i] = -1;
            set->parameterCount = parameterCount;
        }
    if (set->layerCount > 0)
        if (void* masks = allocator.Allocate(sizeof(ValueMask*) * set->layerCount, 8))
        {
            // Destruction hands every entry to ValueMask::Destroy, so unfilled ones must be null,
            // not leftover bytes.
            set->layerMasks = static_cast<ValueMask**>(masks);
            for (uint32_t i = 0; i < set->layerCount; ++i)
                set->layerMasks[i] = nullptr;
        }
    // Unlike the other counts, layerCount was set before its array was allocated, so a failure has
    // to take it back.
    if (set->layerMasks == nullptr)
        set->layerCount = 0;
    return set;
}

// Counts come in the order position, rotation, scale, float, int. The old pointers are overwritten
// without being freed, so the binding must not own maps yet. False means at least one allocation
// failed; the remaining maps are still made, and every pointer is either null or valid.
bool CreateClipBindingMaps(ClipBinding& binding, const uint32_t counts[5], skarvel::memory::Allocator& allocator)
{
    int16_t** maps[5] = {&binding.positionIndex, &binding.rotationIndex, &binding.scaleIndex, &binding.floatIndex, &binding.intIndex};
    bool complete = true;
    for (int k = 0; k < 5; ++k)
    {
        *maps[k] = nullptr;
        // An empty map stays null and is no failure.
        if (counts[k] == 0)
            continue;
        *maps[k] = static_cast<int16_t*>(allocator.Allocate(sizeof(int16_t) * counts[k], 2));
        if (*maps[k] == nullptr)
        {
            complete = false;
            continue;
        }
        for (uint32_t i = 0; i < counts[k]; ++i)
            (*maps[k])[i] = -1;
    }
    return complete;
}

void DestroyControllerClipSet(ControllerClipSet* set, skarvel::memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The maps go first, as their pointers live inside the clipBindings array freed next.
    for (uint32_t i = 0; i < set->clipCount; ++i)
        for (int16_t* map : {set->clipBindings[i].positionIndex, set->clipBindings[i].rotationIndex, set->clipBindings[i].scaleIndex,
                             set->clipBindings[i].floatIndex, set->clipBindings[i].intIndex})
            if (map != nullptr)
                allocator.Deallocate(map);
    if (set->clipBindings != nullptr)
        allocator.Deallocate(set->clipBindings);
    if (set->parameterBindingIndices != nullptr)
        allocator.Deallocate(set->parameterBindingIndices);
    for (uint32_t i = 0; i < set->layerCount; ++i)
        ValueMask::Destroy(set->layerMasks[i], allocator);
    if (set->layerMasks != nullptr)
        allocator.Deallocate(set->layerMasks);
    // Nothing here assigns valueArrayConstant, yet the set owns it, so whoever fills it must use
    // this allocator.
    ValueArrayConstant::Destroy(set->valueArrayConstant, allocator);
    allocator.Deallocate(set);
}
