// The allocators of the skeletal runtime and the one-block copy of an Animator's memory tree.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

namespace
{
using skarvel::memory::ChainedAllocator;
using skarvel::memory::InPlaceAllocator;
using skarvel::memory::SkarvelAllocator;

// Checks where the in-place and chained allocators put memory and when they refuse it, then uses
// them to test CloneAnimatorMemory. MemoryTree builds a source tree from many separate
// allocations, and the clone must gather it into a single block that refers only to itself. The
// clone tests need the size it reports: one uses it as the bounds of the block, the other to find
// the smallest region that can take the copy.
TEST(SkeletalAllocatorTest, InPlaceAllocationFillsTheRegionExactlyAndRefusesOneByteMore)
{
    // The 16-byte alignment lets the first request start at the region's first byte with no
    // padding, which the byte counts below depend on.
    alignas(16) uint8_t region[64];
    InPlaceAllocator exact(region, sizeof(region));
    EXPECT_EQ(exact.Allocate(8, 16), region);
    // The first request ends at offset 8, already a multiple of 4, so 8 + 56 = 64 fills the region
    // to its last byte and leaves no room for even one more.
    EXPECT_EQ(exact.Allocate(56, 4), region + 8) << "the aligned end equals the region's end";
    EXPECT_EQ(exact.Allocate(1, 1), nullptr);

    InPlaceAllocator over(region, sizeof(region));
    EXPECT_EQ(over.Allocate(65, 1), nullptr);
    EXPECT_EQ(over.GetUsed(), 0u) << "a refused request leaves the cursor";
    over.Deallocate(region);
    // Had the refused 65 bytes moved the cursor, the full 64 would no longer fit.
    EXPECT_EQ(over.Allocate(64, 1), region);
}

TEST(SkeletalAllocatorTest, ChainedRequestsLargerThanABlockGetTheirOwnBlockAndNothingIsFreedAlone)
{
    ChainedAllocator chained(256);
    void* small = chained.Allocate(16, 16);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(chained.GetBlockCount(), 1);
    void* large = chained.Allocate(1000, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(chained.GetBlockCount(), 2);
    // A request of 1000 aligned to 16 needs up to 15 spare bytes, because the block's own start
    // may be badly aligned: 256 + 1000 + 15 = 1271.
    EXPECT_EQ(chained.GetCapacity(), 256u + 1000u + 15u) << "the big block holds the request plus its alignment slack";
    // Giving back a single allocation releases no block; only Reset empties the allocator.
    chained.Deallocate(small);
    EXPECT_EQ(chained.GetBlockCount(), 2);
    chained.Reset();
    EXPECT_TRUE(chained.IsEmpty());
}

// A small tree: a controller memory with one state machine, one layer whose blending state has values
// and a motion but no human pose.
struct MemoryTree
{
    // Declared first and so destroyed last. The destructor below returns every piece of the tree
    // to it.
    SkarvelAllocator allocator{kMemAnimation};
    AnimatorMemory* root = nullptr;
    ValueArrayConstant* description = nullptr;

    MemoryTree()
    {
        description = ValueArrayConstant::Create(kValueTypeFloat, 2, allocator);
        root = CreateAnimatorMemory(allocator);
        // The objects are constructed in raw memory from the allocator, so they must go back
        // through Deallocate and never through delete.
        auto* controller = new (allocator.Allocate(sizeof(ControllerMemory), 8)) ControllerMemory();
        // The controller's array holds references to state machines, not the machines themselves,
        // so even a single machine needs this separate one-element array.
        auto* machines = new (allocator.Allocate(sizeof(OffsetPtr<StateMachineMemory>), 8)) OffsetPtr<StateMachineMemory>();
        auto* machine = new (allocator.Allocate(sizeof(StateMachineMemory), 8)) StateMachineMemory();
        machine->m_CurrentStateIndex = 3;
        auto* weights = static_cast<float*>(allocator.Allocate(sizeof(float) * 2, 4));
        weights[0] = 0.25f;
        weights[1] = 0.75f;
        machine->m_MotionSetAutoWeightArray.data.Set(weights);
        machine->m_MotionSetAutoWeightArray.count = 2;
        machines->Set(machine);
        controller->m_StateMachineMemory.data.Set(machines);
        controller->m_StateMachineMemory.count = 1;
        controller->m_LayerCount = 1;
        // Both blending states share one allocation, the interrupted one first and the current one
        // second. Only the address of the first may be handed back to the allocator.
        auto* blending = new (allocator.Allocate(sizeof(BlendingState) * 2, 8)) BlendingState[2];
        for (int i = 0; i < 2; ++i)
        {
            blending[i].m_DynamicValuesBlending.Set(ValueArray::Create(description, allocator));
            blending[i].m_MotionBlending.Set(CreateMotionState(allocator));
        }
        // Set in the current state alone, so a copy that confused the two states would not show
        // the 7.
        blending[1].m_DynamicValuesBlending->m_FloatValues[1] = 7.0f;
        controller->m_InteruptedTransitionsBlendingStateArray.Set(&blending[0]);
        controller->m_BlendingStateArray.Set(&blending[1]);
        auto* layerWeights = static_cast<float*>(allocator.Allocate(sizeof(float), 4));
        *layerWeights = 0.5f;
        controller->m_LayerWeights.Set(layerWeights);
        controller->m_Values.Set(ValueArray::Create(description, allocator));
        controller->m_FirstEval = 2;
        root->m_ControllerMemory.Set(controller);
        root->m_PivotWeight = 0.3f;
    }
    ~MemoryTree()
    {
        // The tree is taken down from its leaves. Each pointer is stored in its parent, so a
        // parent freed first would take with it the only way to reach its children.
        ControllerMemory* controller = root->m_ControllerMemory.Get();
        StateMachineMemory* machine = controller->GetStateMachine(0);
        allocator.Deallocate(machine->m_MotionSetAutoWeightArray.data.Get());
        allocator.Deallocate(machine);
        allocator.Deallocate(controller->m_StateMachineMemory.data.Get());
        // The interrupted state's pointer is the one that holds the start of the shared
        // allocation; m_BlendingStateArray points at its second element.
        BlendingState* blending = controller->m_InteruptedTransitionsBlendingStateArray.Get();
        for (int i = 0; i < 2; ++i)
        {
            ValueArray::Destroy(blending[i].m_DynamicValuesBlending.Get(), allocator);
            DestroyRecord(blending[i].m_MotionBlending.Get(), allocator);
        }
        allocator.Deallocate(blending);
        allocator.Deallocate(controller->m_LayerWeights.Get());
        ValueArray::Destroy(controller->m_Values.Get(), allocator);
        allocator.Deallocate(controller);
        DestroyRecord(root, allocator);
        ValueArrayConstant::Destroy(description, allocator);
    }
};

bool Inside(const void* pointer, const void* block, size_t size)
{
    // The end is excluded, so a pointer just past the block counts as outside.
    return pointer >= block && static_cast<const uint8_t*>(pointer) < static_cast<const uint8_t*>(block) + size;
}

TEST(CloneAnimatorMemoryTest, TheCopyIsOneBlockWhoseReferencesAllPointInsideIt)
{
    size_t size = 0;
    AnimatorMemory* copy = nullptr;
    // Declared outside the inner scope because the copy must outlive the tree it was made from.
    SkarvelAllocator target(kMemAnimation);
    {
        MemoryTree tree;
        copy = CloneAnimatorMemory(*tree.root, target, size);
    }
    // The source is gone: the copy stands alone.
    ASSERT_NE(copy, nullptr);
    const ControllerMemory* controller = copy->m_ControllerMemory.Get();
    // Asserted before the first read through the pointer. If the reference still led to the freed
    // source, the test stops here and does not read memory that is gone.
    ASSERT_TRUE(Inside(controller, copy, size));
    EXPECT_EQ(copy->m_PivotWeight, 0.3f);
    EXPECT_EQ(controller->m_FirstEval, 2u);
    const StateMachineMemory* machine = controller->GetStateMachine(0);
    ASSERT_TRUE(Inside(machine, copy, size));
    EXPECT_EQ(machine->m_CurrentStateIndex, 3u);
    EXPECT_TRUE(Inside(machine->m_MotionSetAutoWeightArray.begin(), copy, size));
    EXPECT_EQ(machine->m_MotionSetAutoWeightArray[1], 0.75f);
    const BlendingState& current = *controller->m_BlendingStateArray;
    ASSERT_TRUE(Inside(current.m_DynamicValuesBlending.Get(), copy, size));
    EXPECT_EQ(current.m_DynamicValuesBlending->m_FloatValues[1], 7.0f);
    EXPECT_TRUE(Inside(current.m_DynamicValuesBlending->m_FloatValues.begin(), copy, size));
    EXPECT_TRUE(Inside(current.m_MotionBlending.Get(), copy, size));
    EXPECT_TRUE(current.m_HumanPoseBlending.IsNull()) << "a null reference stays null";
    EXPECT_EQ(*controller->m_LayerWeights, 0.5f);
    // One call frees the root and everything below it, since the whole copy is a single
    // allocation.
    target.Deallocate(copy);
}

TEST(CloneAnimatorMemoryTest, AnInPlaceTargetTakesTheCopyOnlyWhenItHoldsTheReportedSize)
{
    MemoryTree tree;
    size_t size = 0;
    // This first clone serves only to learn the size, from an allocator that can grow as needed.
    ChainedAllocator measure;
    ASSERT_NE(CloneAnimatorMemory(*tree.root, measure, size), nullptr);
    std::vector<uint8_t> storage(size + 16);
    // Rounds the address up to a multiple of 16: one that ends in 8 moves up by 8, one already
    // aligned stays. At most 15 bytes are lost, which the 16 extra bytes of storage cover.
    auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(storage.data()) + 15) & ~uintptr_t(15));
    // One byte short of the need, so the refusal is tested right at the limit.
    InPlaceAllocator tooSmall(aligned, size - 1);
    size_t reported = 0;
    EXPECT_EQ(CloneAnimatorMemory(*tree.root, tooSmall, reported), nullptr);
    EXPECT_EQ(reported, size) << "a refused copy still says what it needs";
    // The same storage can be used again, because the clone that was refused returned no copy
    // there.
    InPlaceAllocator exact(aligned, size);
    EXPECT_NE(CloneAnimatorMemory(*tree.root, exact, reported), nullptr);

    // A root as its constructor leaves it, with no controller attached, is the smallest tree there
    // is to clone.
    AnimatorMemory lonely;
    ChainedAllocator alone;
    AnimatorMemory* copy = CloneAnimatorMemory(lonely, alone, reported);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reported, sizeof(AnimatorMemory)) << "without a controller the block is the root alone";
    EXPECT_TRUE(copy->m_ControllerMemory.IsNull());
}
} // namespace
