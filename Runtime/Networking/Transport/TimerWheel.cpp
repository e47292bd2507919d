/*
 * Keeps time-outs in a ring of slots, each holding the heads of intrusive lists whose links live
 * in the connections and messages themselves, so adding and removing never allocate or search.
 * SlotFor turns a time-out into a slot counted from m_Next, the slot that comes due at m_Due. The
 * worker asks DueSlot for that slot, empties it with the Take calls and moves on with AdvanceSlot,
 * repeating until no slot is due. Init has to come before any add, because the slot arithmetic
 * divides by the ring's size.
 */
#include "Runtime/Networking/Transport/TimerWheel.h"

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportConnection.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Runtime/Networking/Transport/TransportLog.h"

// Replaces the list heads without touching the entries they led to, so a wheel in use has to be
// emptied with Clear first.
void TimerWheel::Init(uint32_t largestTimeout, uint32_t granularity, uint32_t now)
{
    m_Granularity = granularity != 0 ? granularity : 1;
    // The extra slot keeps the largest time-out in range: 2000 at a granularity of 10 gives 201
    // slots, and its 200 ticks stay below that count.
    m_Slots.assign(largestTimeout / m_Granularity + 1, Slot());
    m_Next = 0;
    m_Due = now;
}

// Empties through the Take calls rather than dropping the heads, so each entry's membership fields
// are reset and it can be added again. The ring's position and due time stay as they are.
void TimerWheel::Clear()
{
    for (int32_t slot = 0; slot < static_cast<int32_t>(m_Slots.size()); ++slot)
    {
        while (TakeConnect(slot) != nullptr)
        {
        }
        while (TakePing(slot) != nullptr)
        {
        }
        while (TakeResend(slot) != nullptr)
        {
        }
    }
}

// With a granularity of 10, 201 slots and m_Next at 199, a time-out of 35 rounds down to 3 ticks
// and wraps round to slot 1.
int32_t TimerWheel::SlotFor(uint32_t timeout, bool& inRange) const
{
    const uint32_t count = static_cast<uint32_t>(m_Slots.size());
    uint32_t ticks = timeout / m_Granularity;
    // Zero ticks would mean m_Next itself, the slot that may be being emptied right now.
    if (ticks == 0)
        ticks = 1;
    inRange = ticks < count;
    if (!inRange)
        ticks = count - 1;
    return static_cast<int32_t>((m_Next + ticks) % count);
}

// Pushes at the head, so a list runs from newest to oldest. It doesn't check membership: the
// callers must have made sure the connection is unlisted, or its old neighbours would keep
// pointing at it.
void TimerWheel::Link(TransportConnection& connection, int32_t list, int32_t slot)
{
    TransportConnection*& head = list == kTimerListPing ? m_Slots[slot].ping : m_Slots[slot].connect;
    connection.timerList = list;
    connection.timerSlot = slot;
    connection.timerPrevious = nullptr;
    connection.timerNext = head;
    if (head != nullptr)
        head->timerPrevious = &connection;
    head = &connection;
}

bool TimerWheel::AddPing(TransportConnection& connection, uint32_t timeout)
{
    // Ping and connect lists share one pair of links in the connection, so being in either blocks
    // both. Moving from one to the other takes a Remove first.
    if (connection.timerList != kTimerListNone)
    {
        TransportReportError("AddPing: Connection {%d} has already in the list", connection.connectionId);
        return false;
    }
    bool inRange = true;
    const int32_t slot = SlotFor(timeout, inRange);
    if (!inRange)
        TransportReportError("Requested timeout for ping is to big: {%d}", static_cast<int>(timeout));
    Link(connection, kTimerListPing, slot);
    return inRange;
}

bool TimerWheel::AddConnection(TransportConnection& connection, uint32_t timeout)
{
    if (connection.timerList != kTimerListNone)
    {
        TransportReportError("AddConnection: Connection {%d} has already in the list", connection.connectionId);
        return false;
    }
    bool inRange = true;
    const int32_t slot = SlotFor(timeout, inRange);
    if (!inRange)
        TransportReportError("Requested timeout for connecting request is to big: {%d}", static_cast<int>(timeout));
    Link(connection, kTimerListConnect, slot);
    return inRange;
}

bool TimerWheel::AddResend(MessageEvent* event, uint32_t timeout)
{
    // A negative timerSlot is the only mark that a message is unlisted, so it must hold before a
    // message is first added.
    if (event->timerSlot >= 0)
    {
        TransportReportError("Event has already in the list");
        return false;
    }
    bool inRange = true;
    const int32_t slot = SlotFor(timeout, inRange);
    if (!inRange)
        TransportReportError("Requested timeout for RTO timer is too big: {%d}", static_cast<int>(timeout));
    MessageEvent*& head = m_Slots[slot].resend;
    event->timerSlot = slot;
    event->timerPrevious = nullptr;
    event->timerNext = head;
    if (head != nullptr)
        head->timerPrevious = event;
    head = event;
    return inRange;
}

// Does nothing for an unlisted connection, so callers can cancel a timer without checking. The
// stored list and slot lead straight to the right head.
void TimerWheel::Remove(TransportConnection& connection)
{
    if (connection.timerList == kTimerListNone)
        return;
    Slot& slot = m_Slots[connection.timerSlot];
    TransportConnection*& head = connection.timerList == kTimerListPing ? slot.ping : slot.connect;
    // No previous entry means this one is the head, so the slot's own pointer has to move on to
    // the next.
    if (connection.timerPrevious != nullptr)
        connection.timerPrevious->timerNext = connection.timerNext;
    else
        head = connection.timerNext;
    if (connection.timerNext != nullptr)
        connection.timerNext->timerPrevious = connection.timerPrevious;
    // Resetting the membership is what lets AddPing or AddConnection take the connection again.
    connection.timerList = kTimerListNone;
    connection.timerSlot = -1;
    connection.timerPrevious = nullptr;
    connection.timerNext = nullptr;
}

void TimerWheel::Remove(MessageEvent* event)
{
    if (event->timerSlot < 0)
        return;
    MessageEvent*& head = m_Slots[event->timerSlot].resend;
    if (event->timerPrevious != nullptr)
        event->timerPrevious->timerNext = event->timerNext;
    else
        head = event->timerNext;
    if (event->timerNext != nullptr)
        event->timerNext->timerPrevious = event->timerPrevious;
    event->timerSlot = -1;
    event->timerPrevious = nullptr;
    event->timerNext = nullptr;
}

// Reports one slot at a time. With a granularity of 10, m_Due at 100 and now at 125, the slots due
// at 100, 110 and 120 come up in turn, one after each AdvanceSlot.
int32_t TimerWheel::DueSlot(uint32_t now) const
{
    if (m_Slots.empty() || !TransportTimeAfter(now, m_Due))
        return -1;
    return static_cast<int32_t>(m_Next);
}

// Call it once the slot is empty: an entry left behind would wait for a whole turn of the ring.
void TimerWheel::AdvanceSlot()
{
    m_Next = (m_Next + 1) % static_cast<uint32_t>(m_Slots.size());
    // Steps from the previous due time and not from the current clock, so a late worker doesn't
    // push back the slots that follow.
    m_Due += m_Granularity;
}

// The connection is already unlinked when it is returned, so the caller may add it again at once.
// Null means the list is empty and ends the caller's loop.
TransportConnection* TimerWheel::TakeConnect(int32_t slot)
{
    TransportConnection* connection = m_Slots[slot].connect;
    if (connection != nullptr)
        Remove(*connection);
    return connection;
}

TransportConnection* TimerWheel::TakePing(int32_t slot)
{
    TransportConnection* connection = m_Slots[slot].ping;
    if (connection != nullptr)
        Remove(*connection);
    return connection;
}

MessageEvent* TimerWheel::TakeResend(int32_t slot)
{
    MessageEvent* event = m_Slots[slot].resend;
    if (event != nullptr)
        Remove(event);
    return event;
}
