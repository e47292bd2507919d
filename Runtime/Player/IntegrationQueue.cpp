#include "Runtime/Player/IntegrationQueue.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Runtime/Memory/Allocation.h"
#include "Runtime/Serialize/PersistentManager.h"

struct IntegrationQueue::Block
{
    uint8_t* buffer = nullptr;
    uint32_t size = 0; // a power of two
    std::atomic<uint32_t> readPosition{0};  // only ever increases; the offset is position & (size - 1)
    std::atomic<uint32_t> writePosition{0}; // likewise
    std::atomic<Block*> next{nullptr};
};

IntegrationQueue::IntegrationQueue(MemoryLabel label) : m_Label(label)
{
    Block* first = NewBlock(kFirstBlockSize);
    m_Head.store(first);
    m_Tail = first;
}

IntegrationQueue::~IntegrationQueue() { FreeBlocks(); }

IntegrationQueue::Block* IntegrationQueue::NewBlock(uint32_t size)
{
    Block* block = new Block;
    block->buffer = static_cast<uint8_t*>(AllocateWithLabel(size, m_Label, 16, __FILE__, __LINE__));
    block->size = size;
    m_Capacity.fetch_add(size);
    return block;
}

void IntegrationQueue::FreeBlock(Block* block)
{
    m_Capacity.fetch_sub(block->size);
    FreeWithLabel(block->buffer, m_Label);
    delete block;
}

void IntegrationQueue::FreeBlocks()
{
    Block* block = m_Head.load();
    while (block != nullptr)
    {
        Block* next = block->next.load();
        FreeBlock(block);
        block = next;
    }
    m_Head.store(nullptr);
    m_Tail = nullptr;
    m_BytesQueued.store(0);
}

void IntegrationQueue::Push(int32_t instanceID)
{
    if (m_Tail == nullptr)
    {
        Block* first = NewBlock(kFirstBlockSize);
        m_Head.store(first);
        m_Tail = first;
    }
    Block* tail = m_Tail;
    const uint32_t write = tail->writePosition.load();
    std::memcpy(tail->buffer + (write & (tail->size - 1)), &instanceID, sizeof(instanceID));
    tail->writePosition.fetch_add(sizeof(instanceID));
    m_BytesQueued.fetch_add(sizeof(instanceID));
    if (write + sizeof(instanceID) - tail->readPosition.load() == tail->size)
    {
        // The largest power of two not above twice the capacity less one: the capacity doubles.
        const uint32_t limit = 2 * m_Capacity.load() - 1;
        uint32_t size = kFirstBlockSize;
        while (size * 2 <= limit)
            size *= 2;
        Block* next = NewBlock(size);
        m_Tail = next;
        // Published last: the consumer frees this block only after it sees the successor.
        tail->next.store(next);
    }
}

bool IntegrationQueue::Pop(int32_t& instanceID)
{
    Block* head = m_Head.load();
    if (head == nullptr)
        return false;
    // The successor is read before the positions: once it is set, the producer is done with this block.
    Block* next = head->next.load();
    const uint32_t read = head->readPosition.load();
    uint32_t write = head->writePosition.load();
    if (write == read && next != nullptr)
    {
        m_Head.store(next);
        FreeBlock(head);
        return Pop(instanceID);
    }
    const uint32_t offset = read & (head->size - 1);
    const uint32_t readable = std::min(head->size - offset, write - read);
    if (readable < sizeof(instanceID))
        return false;
    std::memcpy(&instanceID, head->buffer + offset, sizeof(instanceID));
    head->readPosition.fetch_add(sizeof(instanceID));
    m_BytesQueued.fetch_sub(sizeof(instanceID));
    // A fully read block with a successor is freed at once.
    if (next != nullptr && read + sizeof(instanceID) == head->writePosition.load())
    {
        m_Head.store(next);
        FreeBlock(head);
    }
    return true;
}

size_t IntegrationQueue::GetBlockCount() const
{
    size_t count = 0;
    for (Block* block = m_Head.load(); block != nullptr; block = block->next.load())
        ++count;
    return count;
}

bool IntegrationQueue::IntegrateFor(int32_t budgetMilliseconds)
{
    if (m_BytesQueued.load() == 0)
        return true;
    PersistentManager& manager = GetPersistentManager();
    Mutex& lock = manager.GetIntegrationMutex();
    if (!lock.TryLock())
        return false; // the loader thread is at the table; next frame
    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        int32_t instanceID = 0;
        if (elapsed.count() >= budgetMilliseconds || !Pop(instanceID))
        {
            lock.Unlock();
            return false;
        }
        // Releases the lock before the object's post-load step runs.
        manager.IntegrateQueuedObject(instanceID);
        if (!lock.TryLock())
            return false;
    }
}
