#pragma once
#include <cstdint>
#include <vector>

struct MessageEvent;
struct TransportConnection;

// A host's timers: a ring of slots one granularity apart, covering the topology's longest time-out.
// Each slot lists the connections waiting for a connect retry or a ping, and the messages waiting
// for a resend. Worker thread only.
class TimerWheel
{
public:
    void Init(uint32_t largestTimeout, uint32_t granularity, uint32_t now);
    void Clear();

    // False when the entry is already listed (nothing changes), or when the time-out is beyond the
    // wheel (the entry then waits in the furthest slot); both are reported.
    bool AddPing(TransportConnection& connection, uint32_t timeout);
    bool AddConnection(TransportConnection& connection, uint32_t timeout);
    bool AddResend(MessageEvent* event, uint32_t timeout);
    void Remove(TransportConnection& connection);
    void Remove(MessageEvent* event);

    // The slot due before now, or -1. The caller empties its lists with the Take calls, which unlink
    // each entry before handing it out, then moves on with AdvanceSlot. Entries added meanwhile go
    // at least one slot further, so the lists being emptied never grow.
    int32_t DueSlot(uint32_t now) const;
    void AdvanceSlot();
    TransportConnection* TakeConnect(int32_t slot);
    TransportConnection* TakePing(int32_t slot);
    MessageEvent* TakeResend(int32_t slot);

    uint32_t GetSlotCount() const { return static_cast<uint32_t>(m_Slots.size()); }

private:
    struct Slot
    {
        TransportConnection* connect = nullptr;
        TransportConnection* ping = nullptr;
        MessageEvent* resend = nullptr;
    };

    int32_t SlotFor(uint32_t timeout, bool& inRange) const;
    void Link(TransportConnection& connection, int32_t list, int32_t slot);

    std::vector<Slot> m_Slots;
    uint32_t m_Next = 0;
    uint32_t m_Due = 0;
    uint32_t m_Granularity = 1;
};
