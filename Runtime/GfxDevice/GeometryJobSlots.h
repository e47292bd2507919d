#pragma once
#include <cstddef>
#include <vector>

#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Utilities/IndexHandlePool.h"

class GfxDevice;
class VertexBuffer;
struct GeometryJobRecord;

using GeometryJobFunction = void (*)(void* data);

// Vertex buffers filled by jobs on the job workers. The device maps each job's part of its buffer,
// schedules the job into the fence of the slot its fence id names (the id's low 24 bits) and unmaps
// once that slot is waited for. Mapping, unmapping and the slots stay on the thread that owns the
// device; the jobs only write into the memory they were given. Records that name the recording
// client's stand-ins are translated to the real buffers by the client before they arrive here.
//
// The fence ids come from the device's fence table: a slot index in the low 24 bits and a
// generation in the high 8, so that a wait on an id that was waited for already, or freed with all
// the others, finds it no longer live and leaves alone the job that holds the slot now.
class GeometryJobSlots
{
public:
    GeometryJobSlots() : m_Fences(kMemGfxDevice) {}

    // Empty, with room for 64 slots; run by the device's constructor.
    void Init();
    // Maps, schedules and submits the jobs of the records in order. A job whose buffer cannot be
    // mapped still runs, with a null pointer in its data, and leaves its slot idle.
    void QueueJobs(GfxDevice& device, GeometryJobFunction function, GeometryJobRecord* records, int count);
    // Waits for the slot's job and unmaps its buffer; an idle or unknown slot returns at once.
    void Wait(GfxDevice& device, size_t slot);
    void WaitAll(GfxDevice& device);
    size_t GetSlotCount() const { return m_Slots.size(); }

    // The fence table: a new live fence id, whether one is still live, and its release (one or all).
    IndexHandlePool& GetFenceTable() { return m_Fences; }

private:
    struct Slot
    {
        VertexBuffer* buffer = nullptr; // null while the slot is idle
        size_t size = 0;                // the bytes that were mapped
        JobFence fence;
    };
    std::vector<Slot, stl_allocator<Slot, kMemGfxDevice>> m_Slots;
    IndexHandlePool m_Fences;
};
