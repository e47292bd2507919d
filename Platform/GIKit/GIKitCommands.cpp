/*
 * Carries commands from one producing thread to one consuming thread through a byte ring without a
 * lock. The producer calls Reserve, constructs the command in the space returned, then calls
 * Commit; the consumer uses Peek, executes, then calls Pop. The producer alone stores m_Write and
 * the consumer alone stores m_Read, each with release order matched by the other side's acquire
 * load, so an entry's bytes are visible before the position that exposes them.
 */
#include "Platform/GIKit/GIKitCommands.h"

#include <cstring>

namespace Enlighten
{
struct CommandRing::EntryHeader
{
    uint32_t size; // the whole entry: header and command, a multiple of 16
    uint32_t wrap; // 1: filler to the end of the storage, the next entry starts at 0
    uint64_t reserved;
};
static_assert(sizeof(CommandRing::EntryHeader) == 16, "commands start 16-byte aligned");

CommandRing::~CommandRing()
{
    // Commands left unexecuted still need their destructors run. This acts as the consumer, so
    // neither thread may still be using the ring.
    while (Peek() != nullptr)
        Pop();
    Geo::GeoFree(m_Storage, "CommandRing");
}

bool CommandRing::Initialise(size_t capacity)
{
    capacity = (capacity + 15) / 16 * 16;
    m_Storage = static_cast<uint8_t*>(Geo::GeoAlloc(capacity, 16, "CommandRing"));
    if (m_Storage == nullptr)
        return false;
    m_Capacity = capacity;
    return true;
}

void* CommandRing::Reserve(size_t size)
{
    if (m_Storage == nullptr)
        return nullptr;
    const uint64_t total = sizeof(EntryHeader) + (size + 15) / 16 * 16;
    // Half the capacity is the limit so that an entry fits an empty ring at any index: a filler is
    // shorter than the entry that forced it, so the two together stay below the capacity.
    if (total > m_Capacity / 2)
        return nullptr;
    const uint64_t read = m_Read.load(std::memory_order_acquire);
    uint64_t write = m_Write.load(std::memory_order_relaxed);
    const uint64_t index = write % m_Capacity;
    const uint64_t untilEnd = m_Capacity - index;
    const bool wraps = total > untilEnd;
    const uint64_t needed = (wraps ? untilEnd : 0) + total;
    // Filler counts as used space: at index 960 of 1024, a 128-byte entry needs 64 + 128 = 192
    // free bytes.
    if (write - read + needed > m_Capacity)
        return nullptr;
    if (wraps)
    {
        EntryHeader filler{static_cast<uint32_t>(untilEnd), 1u, 0};
        std::memcpy(m_Storage + index, &filler, sizeof(filler));
        write += untilEnd;
    }
    EntryHeader header{static_cast<uint32_t>(total), 0u, 0};
    std::memcpy(m_Storage + write % m_Capacity, &header, sizeof(header));
    m_ReservedStart = write;
    m_Reserved = write + total;
    return m_Storage + write % m_Capacity + sizeof(EntryHeader);
}

void CommandRing::Commit()
{
    if (m_Reserved != 0)
        m_Write.store(m_Reserved, std::memory_order_release);
    m_Reserved = 0;
}

Command* CommandRing::Peek()
{
    if (m_Storage == nullptr)
        return nullptr;
    uint64_t read = m_Read.load(std::memory_order_relaxed);
    const uint64_t write = m_Write.load(std::memory_order_acquire);
    while (read != write)
    {
        EntryHeader header;
        std::memcpy(&header, m_Storage + read % m_Capacity, sizeof(header));
        if (header.wrap == 0)
            return reinterpret_cast<Command*>(m_Storage + read % m_Capacity + sizeof(EntryHeader));
        read += header.size;
        m_Read.store(read, std::memory_order_release);
    }
    return nullptr;
}

void CommandRing::Pop()
{
    // Peek also moves m_Read past any filler, so the position loaded below is that of the
    // command's own header.
    Command* command = Peek();
    if (command == nullptr)
        return;
    const uint64_t read = m_Read.load(std::memory_order_relaxed);
    EntryHeader header;
    std::memcpy(&header, m_Storage + read % m_Capacity, sizeof(header));
    command->~Command();
    m_Read.store(read + header.size, std::memory_order_release);
}

bool CommandRing::IsEmpty() const { return m_Read.load(std::memory_order_acquire) == m_Write.load(std::memory_order_acquire); }
} // namespace Enlighten
