/*
 * Copies an AnimatorMemory and the records it refers to into one contiguous allocation. The same
 * tree walk runs twice: first with no block, which only adds up offsets, then over a block of the
 * measured size, which copies bytes and sets references. The Clone functions take a source record
 * and its copy, follow references in the source alone and accept a null copy while measuring. Both
 * runs must make the same placements in the same order, so the source has to stay unchanged in
 * between.
 */
#include "Runtime/SkeletalAnimation/AnimatorMemory.h"

#include <cstring>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

namespace
{
// Lays a tree out in one block, depth first, each record at the next offset aligned for it and the
// targets of its references after it. A first run without a block measures; a second one writes. The
// block starts 16-byte aligned, so alignments relative to its start are alignments in memory.
class MemoryCloneWriter
{
public:
    explicit MemoryCloneWriter(uint8_t* block) : m_Block(block) {}

    size_t GetSize() const { return m_Cursor; }

    // Room for count elements; the copy of the source's bytes when writing, else null.
    template<class T>
    T* Place(const T* source, uint32_t count, size_t alignment)
    {
        // Rounds up to the alignment: a cursor of 20 becomes 32 for alignment 16. It advances the
        // same way with and without a block, which keeps measured and written offsets equal.
        m_Cursor = (m_Cursor + alignment - 1) / alignment * alignment;
        T* at = m_Block != nullptr ? reinterpret_cast<T*>(m_Block + m_Cursor) : nullptr;
        m_Cursor += sizeof(T) * count;
        if (at != nullptr && count > 0)
            std::memcpy(static_cast<void*>(at), source, sizeof(T) * count);
        return at;
    }

    // The target of a reference, after the record that holds it; a null reference writes 0.
    template<class T, class Fix>
    void Reference(const OffsetPtr<T>& source, OffsetPtr<T>* destination, size_t alignment, uint32_t count, Fix fix)
    {
        // Followed from the source, because the copy's reference is just the bytes Place carried
        // over until Set gives it the new target.
        const T* target = source.Get();
        if (target == nullptr)
        {
            if (destination != nullptr)
                destination->Set(nullptr);
            return;
        }
        // All count elements go down side by side first, so arrays stay contiguous; what each
        // element refers to follows in the loop below.
        T* copy = Place(target, count, alignment);
        if (destination != nullptr)
            destination->Set(copy);
        // Runs while measuring too, with null copies, since nested targets must be counted.
        for (uint32_t i = 0; i < count; ++i)
            fix(target[i], copy != nullptr ? copy + i : nullptr);
    }
    template<class T>
    void Plain(const OffsetPtr<T>& source, OffsetPtr<T>* destination, size_t alignment, uint32_t count)
    {
        Reference(source, destination, alignment, count, [](const T&, T*) {});
    }
    template<class T>
    void Array(const OffsetArray<T>& source, OffsetArray<T>* destination, size_t alignment)
    {
        // Only the data reference is set; the count already arrived with the bytes of the
        // enclosing record.
        Plain(source.data, destination != nullptr ? &destination->data : nullptr, alignment, source.count);
    }

private:
    uint8_t* m_Block;
    size_t m_Cursor = 0;
};

// Serves ValueArray and ValueMask alike, which name these members the same. A reference left out
// here would keep the bytes copied from the source, and its target would be missing from the
// block.
template<class Values>
void CloneValueArrays(MemoryCloneWriter& w, const Values& source, Values* copy)
{
    auto at = [copy](auto member) { return copy != nullptr ? &(copy->*member) : nullptr; };
    w.Array(source.m_BoolValues, at(&Values::m_BoolValues), 1);
    w.Array(source.m_IntValues, at(&Values::m_IntValues), 4);
    w.Array(source.m_FloatValues, at(&Values::m_FloatValues), 4);
    w.Array(source.m_PositionValues, at(&Values::m_PositionValues), alignof(decltype(source.m_PositionValues[0])));
    w.Array(source.m_QuaternionValues, at(&Values::m_QuaternionValues), alignof(decltype(source.m_QuaternionValues[0])));
    w.Array(source.m_ScaleValues, at(&Values::m_ScaleValues), alignof(decltype(source.m_ScaleValues[0])));
}

void CloneBlendingState(MemoryCloneWriter& w, const BlendingState& source, BlendingState* copy)
{
    w.Reference(source.m_DynamicValuesBlending, copy != nullptr ? &copy->m_DynamicValuesBlending : nullptr, 8, 1,
                [&w](const ValueArray& s, ValueArray* c) { CloneValueArrays(w, s, c); });
    w.Reference(source.m_DynamicValuesBlendingMask, copy != nullptr ? &copy->m_DynamicValuesBlendingMask : nullptr, 8, 1,
                [&w](const ValueMask& s, ValueMask* c) { CloneValueArrays(w, s, c); });
    w.Plain(source.m_MotionBlending, copy != nullptr ? &copy->m_MotionBlending : nullptr, 16, 1);
    w.Plain(source.m_HumanPoseBlending, copy != nullptr ? &copy->m_HumanPoseBlending : nullptr, 16, 1);
}

void CloneControllerMemory(MemoryCloneWriter& w, const ControllerMemory& source, ControllerMemory* copy)
{
    // An array of references: the outer call places the references themselves, the inner one each
    // state machine's record, and Array then its weights.
    w.Reference(source.m_StateMachineMemory.data, copy != nullptr ? &copy->m_StateMachineMemory.data : nullptr, 8, source.m_StateMachineMemory.count,
                [&w](const OffsetPtr<StateMachineMemory>& s, OffsetPtr<StateMachineMemory>* c) {
                    w.Reference(s, c, 8, 1, [&w](const StateMachineMemory& m, StateMachineMemory* mc) {
                        w.Array(m.m_MotionSetAutoWeightArray, mc != nullptr ? &mc->m_MotionSetAutoWeightArray : nullptr, 4);
                    });
                });
    // The per-layer arrays are sized by m_LayerCount, taken from the source because the copy is
    // null while measuring.
    w.Reference(source.m_InteruptedTransitionsBlendingStateArray, copy != nullptr ? &copy->m_InteruptedTransitionsBlendingStateArray : nullptr, 8,
                source.m_LayerCount, [&w](const BlendingState& s, BlendingState* c) { CloneBlendingState(w, s, c); });
    w.Reference(source.m_BlendingStateArray, copy != nullptr ? &copy->m_BlendingStateArray : nullptr, 8, source.m_LayerCount,
                [&w](const BlendingState& s, BlendingState* c) { CloneBlendingState(w, s, c); });
    w.Plain(source.m_LayerWeights, copy != nullptr ? &copy->m_LayerWeights : nullptr, 4, source.m_LayerCount);
    w.Reference(source.m_Values, copy != nullptr ? &copy->m_Values : nullptr, 8, 1,
                [&w](const ValueArray& s, ValueArray* c) { CloneValueArrays(w, s, c); });
}

void CloneAnimatorMemoryTree(MemoryCloneWriter& w, const AnimatorMemory& source)
{
    // Placed first, so the root sits at offset 0 and the block's address is also the address of
    // the AnimatorMemory.
    AnimatorMemory* copy = w.Place(&source, 1, 16);
    w.Reference(source.m_ControllerMemory, copy != nullptr ? &copy->m_ControllerMemory : nullptr, 8, 1,
                [&w](const ControllerMemory& s, ControllerMemory* c) { CloneControllerMemory(w, s, c); });
}
} // namespace

AnimatorMemory* CloneAnimatorMemory(const AnimatorMemory& source, skarvel::memory::Allocator& allocator, size_t& outSize)
{
    MemoryCloneWriter measure(nullptr);
    CloneAnimatorMemoryTree(measure, source);
    // Set before the allocation, so the caller learns the size needed even when null is returned.
    outSize = measure.GetSize();
    auto* block = static_cast<uint8_t*>(allocator.Allocate(outSize, 16));
    if (block == nullptr)
        return nullptr;
    MemoryCloneWriter write(block);
    CloneAnimatorMemoryTree(write, source);
    return reinterpret_cast<AnimatorMemory*>(block);
}
