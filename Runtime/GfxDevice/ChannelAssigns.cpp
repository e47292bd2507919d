/*
 * Records in a byte per slot which channel feeds it, with bit masks beside the bytes for quick
 * tests.
 */
#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <cstring>

void ChannelAssigns::Init()
{
    m_TargetMask = 0;
    m_SourceMask = 0;
    std::memset(m_Channels, kNoChannel, sizeof(m_Channels));
}

void ChannelAssigns::Bind(int channel, int slot)
{
    // Channel numbers become bits of a 32-bit mask, and shifting by 32 or more is undefined.
    if (channel < 0 || channel >= 32)
        return;
    if (slot >= 0 && slot < kSlotCount)
    {
        m_Channels[slot] = static_cast<uint8_t>(channel);
        m_TargetMask |= 1u << slot;
    }
    m_SourceMask |= 1u << channel;
}

void ChannelAssigns::Unbind(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    m_TargetMask &= ~(1u << slot);
    m_Channels[slot] = kNoChannel;
}

int ChannelAssigns::GetSourceForTarget(int slot) const
{
    if (slot < 0 || slot >= kSlotCount || m_Channels[slot] == kNoChannel)
        return -1;
    return m_Channels[slot];
}
