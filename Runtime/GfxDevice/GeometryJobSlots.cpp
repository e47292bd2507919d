#include "Runtime/GfxDevice/GeometryJobSlots.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobScheduler.h"

namespace
{
constexpr size_t kGeometryJobInitialSlots = 64;
constexpr size_t kGeometryJobReservedSlots = 128;
constexpr uint32_t kGeometryJobSlotMask = 0xFFFFFFu;
} // namespace

void GeometryJobSlots::Init()
{
    m_Slots.clear();
    m_Slots.reserve(kGeometryJobInitialSlots);
}

void GeometryJobSlots::QueueJobs(GfxDevice& device, GeometryJobFunction function, GeometryJobRecord* records, int count)
{
    if (function == nullptr || records == nullptr || count <= 0)
        return;
    JobBatchDispatcher batch;
    if (m_Slots.capacity() < kGeometryJobReservedSlots)
        m_Slots.reserve(kGeometryJobReservedSlots);
    for (int i = 0; i < count; ++i)
    {
        GeometryJobRecord& record = records[i];
        const size_t index = record.fence & kGeometryJobSlotMask;
        if (m_Slots.size() < index + 1)
            m_Slots.resize(index + 1);
        // A slot still holding a job of an earlier batch is finished first, so that its buffer is
        // never left mapped when the slot takes the new one.
        Wait(device, index);
        void* mapped = record.buffer != nullptr ? device.BeginVertexBufferWrite(record.buffer, record.offset, record.size) : nullptr;
        Slot& slot = m_Slots[index];
        if (mapped != nullptr)
        {
            slot.buffer = record.buffer;
            slot.size = record.size;
        }
        if (record.data != nullptr)
            *static_cast<void**>(record.data) = mapped;
        batch.ScheduleJob(slot.fence, function, record.data);
    }
    batch.Kick();
}

void GeometryJobSlots::Wait(GfxDevice& device, size_t slot)
{
    if (slot >= m_Slots.size())
        return;
    Slot& entry = m_Slots[slot];
    // A job runs whether or not its buffer was mapped; the unmap waits for it either way.
    CompleteJobFence(entry.fence);
    if (entry.buffer == nullptr)
        return;
    VertexBuffer* buffer = entry.buffer;
    const size_t size = entry.size;
    entry.buffer = nullptr;
    entry.size = 0;
    device.EndVertexBufferWrite(buffer, size);
}

void GeometryJobSlots::WaitAll(GfxDevice& device)
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
        Wait(device, i);
}
