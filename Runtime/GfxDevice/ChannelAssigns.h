#pragma once
#include <cstdint>

// Which shader channels a draw feeds into which program input slots. Slot bytes name their source
// channel, 255 for none; the two masks are kept in step by Bind and Unbind.
class ChannelAssigns
{
public:
    enum { kSlotCount = 28, kNoChannel = 255 };

    ChannelAssigns() { Init(); }

    void Init();
    // Feeds the channel into the slot. A slot of -1 only marks the channel as used.
    void Bind(int channel, int slot);
    void Unbind(int slot);

    uint32_t GetTargetMask() const { return m_TargetMask; }
    uint32_t GetSourceMask() const { return m_SourceMask; }
    // The channel feeding the slot, or -1.
    int GetSourceForTarget(int slot) const;
    bool IsEmpty() const { return m_TargetMask == 0; }

    friend bool operator==(const ChannelAssigns&, const ChannelAssigns&) = default;

private:
    uint32_t m_TargetMask;
    uint32_t m_SourceMask;
    uint8_t m_Channels[kSlotCount];
};
