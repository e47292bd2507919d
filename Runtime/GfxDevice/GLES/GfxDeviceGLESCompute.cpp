// The GLES device's random-write targets and its memory-barrier bookkeeping.
#include <algorithm>
#include <cstdint>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesTranslation.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// After an issue, every kind a draw can observe: all but command, pixel buffer, texture update and
// buffer update.
constexpr uint32_t kGlesDrawBarriers = 0x3C2F;

bool GlesRandomWriteIndexValid(int index)
{
    if (static_cast<unsigned>(index) < static_cast<unsigned>(GfxDeviceGLES::kRandomWriteSlotCount))
        return true;
    ReportMessage("Random write target index out of bounds", 0, "", __LINE__, kLogModeWarning, 0);
    return false;
}
} // namespace

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!GetGraphicsCaps().hasComputeShaders || !GlesRandomWriteIndexValid(index))
        return;
    m_HighestRandomWriteSlot = std::max(m_HighestRandomWriteSlot, index);
    m_RandomWriteTextures[index] = texture;
    m_RandomWriteBuffers[index] = 0;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (!GetGraphicsCaps().hasComputeShaders || !GlesRandomWriteIndexValid(index))
        return;
    m_HighestRandomWriteSlot = std::max(m_HighestRandomWriteSlot, index);
    m_RandomWriteBuffers[index] = buffer;
    m_RandomWriteTextures[index] = TextureID();
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    if (!GetGraphicsCaps().hasComputeShaders)
        return;
    for (int i = 0; i <= m_HighestRandomWriteSlot; ++i)
    {
        m_RandomWriteTextures[i] = TextureID();
        m_RandomWriteBuffers[i] = 0;
    }
    m_HighestRandomWriteSlot = -1;
}

void GfxDeviceGLES::IssueBarrierIfNeeded(uint64_t resourceStamp, int kind)
{
    if (kind < 0 || kind >= kBarrierKindCount || m_BarrierStamps[kind] >= resourceStamp)
        return;
    if (m_Api.gl.MemoryBarrier != nullptr)
        m_Api.gl.MemoryBarrier(kGlesMemoryBarrier[kind]);
    m_BarrierStamps[kind] = m_BarrierCounter++;
    m_PendingBarriers &= ~kGlesMemoryBarrier[kind];
}

void GfxDeviceGLES::AddPendingBarrier(uint64_t resourceStamp, int kind)
{
    if (kind >= 0 && kind < kBarrierKindCount && m_BarrierStamps[kind] < resourceStamp)
        m_PendingBarriers |= kGlesMemoryBarrier[kind];
}

void GfxDeviceGLES::IssuePendingBarriers()
{
    if (m_PendingBarriers == 0)
        return;
    const uint32_t issued = m_PendingBarriers & m_AllowedBarriers;
    if (issued != 0 && m_Api.gl.MemoryBarrier != nullptr)
        m_Api.gl.MemoryBarrier(issued);
    for (int kind = 0; kind < kBarrierKindCount; ++kind)
        if ((issued & kGlesMemoryBarrier[kind]) != 0)
        {
            m_BarrierStamps[kind] = m_BarrierCounter;
            m_PendingBarriers &= ~kGlesMemoryBarrier[kind];
        }
    ++m_BarrierCounter;
    m_AllowedBarriers = kGlesDrawBarriers;
}
