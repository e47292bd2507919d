#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

// The instance IDs a load has read and the main thread has still to integrate: a first-in first-out
// queue with exactly one producer (the loader thread) and one consumer (the main thread), in blocks
// whose sizes run 4096, 4096, 8192, 16384, ... bytes. Each block is a ring until it fills; then the
// producer moves on to a new block and never touches the full one again, so the consumer frees it
// without a lock once it has read it.
class IntegrationQueue
{
public:
    static constexpr uint32_t kFirstBlockSize = 4096;

    explicit IntegrationQueue(MemoryLabel label = kMemSerialization);
    ~IntegrationQueue();
    IntegrationQueue(const IntegrationQueue&) = delete;
    IntegrationQueue& operator=(const IntegrationQueue&) = delete;

    // Producer only.
    void Push(int32_t instanceID);
    // Consumer only; false when nothing is queued now.
    bool Pop(int32_t& instanceID);

    // Main thread: integrates queued objects until the budget (whole milliseconds) is spent or the
    // queue is empty, never waiting for the persistent manager's integration lock. True only when
    // nothing was queued on entry.
    bool IntegrateFor(int32_t budgetMilliseconds);

    // Frees every block; only once the producer is through. A later push starts a new first block.
    void FreeBlocks();

    uint32_t GetBytesQueued() const { return m_BytesQueued.load(); }
    uint32_t GetCapacity() const { return m_Capacity.load(); }
    // Consumer only.
    size_t GetBlockCount() const;

private:
    struct Block;
    Block* NewBlock(uint32_t size);
    void FreeBlock(Block* block);

    MemoryLabel m_Label;
    std::atomic<uint32_t> m_Capacity{0};
    std::atomic<uint32_t> m_BytesQueued{0};
    std::atomic<Block*> m_Head{nullptr}; // the consumer's
    Block* m_Tail = nullptr;             // the producer's
};
