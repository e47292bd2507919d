/*
 * Hands out 32-bit handles that each own a reference to a script object, kept in one process-wide
 * table of slots under one mutex. Creating a handle fills a freed slot or appends one, and reading
 * or freeing it goes through Find, which turns a zero, freed or stale handle into null. Freeing
 * changes the slot's generation before the slot returns to the free list, so the next handle for
 * that slot has a different number.
 */
#include "Platform/ScriptRuntime/StrongHandles.h"

#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Threads/Mutex.h"

namespace scripting
{
namespace
{
// A handle is the slot index + 1 in its low 24 bits and the slot's generation in its high 8,
// so that a handle freed twice, or used after its slot was reused, finds nothing.
constexpr uint32_t kIndexBits = 24;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

struct HandleTable
{
    struct Slot
    {
        Ref<ScriptObject> object;
        uint8_t generation = 1;
        bool used = false;
    };
    Mutex mutex;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    uint32_t count = 0;
};

HandleTable& Handles()
{
    // Never deleted, so handles still work in code that runs during static destruction.
    static HandleTable* s_Table = new HandleTable();
    return *s_Table;
}

// The caller must hold the table's mutex, and the returned pointer is good only until it is
// released, as a growing vector moves the slots.
HandleTable::Slot* Find(HandleTable& table, uint32_t handle)
{
    uint32_t index = (handle & kIndexMask);
    if (index == 0 || index > table.slots.size())
        return nullptr;
    HandleTable::Slot& slot = table.slots[index - 1];
    if (!slot.used || slot.generation != static_cast<uint8_t>(handle >> kIndexBits))
        return nullptr;
    return &slot;
}
} // namespace

uint32_t NewStrongHandle(ScriptObject* object, bool)
{
    if (object == nullptr)
        return 0;
    HandleTable& table = Handles();
    Mutex::AutoLock lock(table.mutex);
    uint32_t index;
    if (!table.freeSlots.empty())
    {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    else
    {
        // The index + 1 has to fit in 24 bits, so the table stops at 16777215 slots and the caller
        // gets 0, no handle.
        if (table.slots.size() >= kIndexMask)
            return 0;
        table.slots.emplace_back();
        index = static_cast<uint32_t>(table.slots.size() - 1);
    }
    HandleTable::Slot& slot = table.slots[index];
    slot.object = Ref<ScriptObject>(object);
    slot.used = true;
    ++table.count;
    // The first slot ever used gives 1 | (1 << 24), which is 0x01000001.
    return (index + 1) | (static_cast<uint32_t>(slot.generation) << kIndexBits);
}

ScriptObject* GetHandleTarget(uint32_t handle)
{
    HandleTable& table = Handles();
    Mutex::AutoLock lock(table.mutex);
    HandleTable::Slot* slot = Find(table, handle);
    return slot != nullptr ? slot->object.Get() : nullptr;
}

void FreeManagedHandle(uint32_t handle)
{
    Ref<ScriptObject> released;
    {
        HandleTable& table = Handles();
        Mutex::AutoLock lock(table.mutex);
        HandleTable::Slot* slot = Find(table, handle);
        if (slot == nullptr)
            return;
        released = std::move(slot->object);
        slot->used = false;
        slot->generation = static_cast<uint8_t>(slot->generation + 1 == 0 ? 1 : slot->generation + 1);
        table.freeSlots.push_back((handle & kIndexMask) - 1);
        --table.count;
    }
    // The object's destructor runs outside the table's lock.
}

uint32_t GetStrongHandleCount()
{
    HandleTable& table = Handles();
    Mutex::AutoLock lock(table.mutex);
    return table.count;
}
} // namespace scripting
