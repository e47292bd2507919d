// The script thread's side of channel delivery: Send, which checks a message and queues it (split
// into fragments, or handed over as the newest state update), and the reading side of Receive, which
// splits combined messages, assembles fragments and copies payloads.
#include <algorithm>
#include <cstring>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Runtime/Networking/Transport/TransportLog.h"

namespace
{
// Fragmented-message ids run from 1 to 255 and wrap: a is newer than b as 8-bit sequence numbers.
// Compared as 16-bit numbers, every id after the wrap would count as older than a message left
// incomplete at 255, and the channel would drop all its messages from then on.
bool AccessNewer8(uint8_t a, uint8_t b) { return (a > b && a - b < 128) || (a < b && b - a > 127); }

// Honest peers have at most a window of fragments in flight; anything beyond this is dropped.
constexpr size_t kMaxParkedFragments = 256;

uint8_t NextFragmentId(uint8_t id) { return static_cast<uint8_t>(id == 255 ? 1 : id + 1); }

void ResetFragmentTable(SlotChannelRecord& record)
{
    for (SlotChannelRecord::Fragment& fragment : record.fragments)
    {
        if (fragment.packet != nullptr)
            ReleasePacket(fragment.packet);
        fragment = SlotChannelRecord::Fragment();
    }
    record.fragmentMessageId = 0;
    record.fragmentCount = 0;
    record.fragmentsReceived = 0;
}
} // namespace

bool TransportHost::Send(int connectionId, int channelId, const uint8_t* data, int size, TransportError& error)
{
    if (size > kMaxTransportMessageSize)
    {
        TransportReportError("Max message size cannot be greater than %d", kMaxTransportMessageSize);
        error = TransportError::MessageTooLarge;
        return false;
    }
    if (size <= 0)
    {
        TransportReportError("Cannot send message of 0 bytes length");
        error = TransportError::MalformedMessage;
        return false;
    }
    error = TransportError::Ok;
    if (data == nullptr)
    {
        TransportReportError("Data buffer is not initialized");
        error = TransportError::InvalidOperation;
        return false;
    }
    if (!ValidConnectionId(connectionId))
    {
        error = TransportError::InvalidConnection;
        return false;
    }
    ConnectionSlot& slot = m_Slots[connectionId];
    const CompiledConnectionConfig& compiled = *slot.config;
    if (channelId < 0 || channelId >= compiled.channelCount)
    {
        TransportReportError("Wrong channelId {%d} for connectionId {%d}", channelId, connectionId);
        error = TransportError::InvalidChannel;
        return false;
    }
    if (slot.LoadState() != kSlotConnected)
    {
        TransportReportWarning("Attempt to send to not connected connection {%d}", connectionId);
        error = TransportError::InvalidConnection;
        return false;
    }
    const TransportConnectionConfig& config = compiled.config;
    const int32_t free = static_cast<int32_t>(config.maxSentMessageQueueSize) - slot.outgoing->Count();
    if (free <= 0)
    {
        TransportReportLog("no free events for message");
        error = TransportError::OutOfResources;
        return false;
    }
    const QosTypeInfo& qos = *LookupQosType(compiled.ChannelType(static_cast<uint32_t>(channelId)));
    // A message is written only into a packet with room for the connection's header, its channel's
    // header and its bytes: anything longer would wait at the head of its queue for good.
    const uint32_t connectionHeader =
        static_cast<uint32_t>(UserHeaderSize(config.ackWidth)) + (slot.relayed.load(std::memory_order_relaxed) ? kRelayPrefixSize : 0);
    const uint32_t piece = (qos.flags & kQosFragmented) != 0 ? std::min<uint32_t>(size, std::max<uint32_t>(config.fragmentSize, 1)) : size;
    const bool tooLong = (qos.flags & kQosFragmented) == 0 && (size > config.packetSize || size >= 32768);
    if (tooLong || connectionHeader + qos.headerSize + piece > config.packetSize)
    {
        TransportReportLog("Channel {%d} for connection {%d} does not support fragmented messages; MTU: {%d}, message length: {%d} ", channelId,
                           connectionId, config.packetSize, size);
        error = TransportError::MessageTooLarge;
        return false;
    }
    if ((qos.flags & kQosFragmented) != 0)
        return SendFragments(slot, channelId, qos, data, size, free, error) != 0;

    PacketBuffer* buffer = m_Library.GetSentMessagesBus().TakePacket(qos.headerSize + static_cast<size_t>(size));
    if (buffer == nullptr)
    {
        TransportReportError("No memory to allocate message with len {%d} ", size);
        error = TransportError::OutOfResources;
        return false;
    }
    MessageEvent* event = m_SentEvents->TakeEvent();
    if (event == nullptr)
    {
        TransportReportLog("No free outgoing events for connectionId {%d}, channelId {%d}", connectionId, channelId);
        ReleasePacket(buffer);
        error = TransportError::OutOfResources;
        return false;
    }
    std::memcpy(buffer->Bytes() + qos.headerSize, data, static_cast<size_t>(size));
    buffer->length = static_cast<uint16_t>(qos.headerSize + size);
    event->packet = buffer;
    event->data = buffer->Bytes();
    event->length = buffer->length;
    event->hostTag = m_InstanceTag;
    event->hostId = m_HostId;
    event->connectionId = static_cast<uint16_t>(connectionId);
    event->channelId = static_cast<uint8_t>(channelId);
    if ((qos.flags & kQosStateUpdate) != 0)
    {
        MessageEvent* placeholder = m_SentEvents->TakeEvent();
        if (placeholder == nullptr)
        {
            TransportReportLog("No free outgoing events for connectionId {%d}, channelId {%d}", connectionId, channelId);
            ReleaseMessageEvent(event);
            error = TransportError::OutOfResources;
            return false;
        }
        if (MessageEvent* older = slot.channels[channelId].outgoingStateUpdate.exchange(event))
        {
            // Its placeholder is still queued and will carry this one.
            ReleaseMessageEvent(older);
            ReleaseMessageEvent(placeholder);
            return true;
        }
        placeholder->hostTag = m_InstanceTag;
        placeholder->hostId = m_HostId;
        placeholder->connectionId = event->connectionId;
        placeholder->channelId = event->channelId;
        event = placeholder;
    }
    if (!slot.outgoing->Push(event))
    {
        ReleaseMessageEvent(event);
        error = TransportError::OutOfResources;
        return false;
    }
    return true;
}

int TransportHost::SendFragments(ConnectionSlot& slot, int channelId, const QosTypeInfo& qos, const uint8_t* data, int size, int32_t free,
                                 TransportError& error)
{
    const uint32_t fragmentSize = std::max<uint32_t>(slot.config->config.fragmentSize, 1);
    const uint32_t count = (static_cast<uint32_t>(size) + fragmentSize - 1) / fragmentSize;
    if (count > static_cast<uint32_t>(free) || count > kFragmentTablePlaces || count > m_SentEvents->GetCapacity())
    {
        TransportReportLog("no free events for long message");
        error = TransportError::OutOfResources;
        return 0;
    }
    MessageEvent* events[kFragmentTablePlaces] = {};
    auto releaseTaken = [&events, count]() {
        for (uint32_t i = 0; i < count; ++i)
            if (events[i] != nullptr)
                ReleaseMessageEvent(events[i]);
    };
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t bytes = std::min<uint32_t>(fragmentSize, static_cast<uint32_t>(size) - i * fragmentSize);
        PacketBuffer* buffer = m_Library.GetSentMessagesBus().TakePacket(qos.headerSize + bytes);
        if (buffer == nullptr)
        {
            releaseTaken();
            TransportReportLog("no free memory for long message");
            error = TransportError::MessageTooLarge;
            return 0;
        }
        events[i] = m_SentEvents->TakeEvent();
        if (events[i] == nullptr)
        {
            ReleasePacket(buffer);
            releaseTaken();
            TransportReportLog("No free outgoing events for connectionId {%d}, channelId {%d}", slot.id, channelId);
            error = TransportError::OutOfResources;
            return 0;
        }
        std::memcpy(buffer->Bytes() + qos.headerSize, data + i * fragmentSize, bytes);
        buffer->length = static_cast<uint16_t>(qos.headerSize + bytes);
        events[i]->packet = buffer;
        events[i]->data = buffer->Bytes();
        events[i]->length = buffer->length;
    }
    SlotChannelRecord& record = slot.channels[channelId];
    record.fragmentedMessageId = static_cast<uint8_t>(record.fragmentedMessageId == 255 ? 1 : record.fragmentedMessageId + 1);
    for (uint32_t i = 0; i < count; ++i)
    {
        MessageEvent* event = events[i];
        event->hostTag = m_InstanceTag;
        event->hostId = m_HostId;
        event->connectionId = slot.id;
        event->channelId = static_cast<uint8_t>(channelId);
        event->fragmentId = record.fragmentedMessageId;
        event->fragmentCount = static_cast<uint8_t>(count);
        event->fragmentIndex = static_cast<uint8_t>(i);
        if (!slot.outgoing->Push(event))
        {
            for (uint32_t j = i; j < count; ++j)
                ReleaseMessageEvent(events[j]);
            error = TransportError::OutOfResources;
            return 0;
        }
    }
    return 1;
}

void TransportHost::ClearSlotReceiveRecords(ConnectionSlot& slot)
{
    for (uint32_t channel = 0; channel < slot.config->channelCount; ++channel)
    {
        SlotChannelRecord& record = slot.channels[channel];
        ResetFragmentTable(record);
        for (MessageEvent* parked : record.parkedFragments)
            ReleaseMessageEvent(parked);
        record.parkedFragments.clear();
        record.expectedFragmentId = 1;
        record.fragmentedMessageId = 0;
        for (std::atomic<MessageEvent*>* handOver : {&record.incomingStateUpdate, &record.outgoingStateUpdate})
            if (MessageEvent* event = handOver->exchange(nullptr))
                ReleaseMessageEvent(event);
    }
}

namespace
{
// Puts a fragment into the table of its message. False when it does not belong there (another count,
// or a place already taken): the caller drops it.
bool StoreFragment(SlotChannelRecord& record, MessageEvent* event)
{
    if (record.fragmentMessageId == 0)
    {
        ResetFragmentTable(record);
        record.fragmentMessageId = event->fragmentId;
        record.fragmentCount = event->fragmentCount;
    }
    SlotChannelRecord::Fragment& place = record.fragments[event->fragmentIndex];
    if (event->fragmentId != record.fragmentMessageId || event->fragmentCount != record.fragmentCount || place.packet != nullptr)
        return false;
    place.packet = event->packet;
    place.data = event->data;
    place.length = event->length;
    event->packet = nullptr;
    ++record.fragmentsReceived;
    return true;
}
} // namespace

TransportHost::ReadResult TransportHost::ReadFragment(MessageEvent* event, bool fresh, uint8_t* buffer, int bufferSize, int& receivedSize)
{
    ConnectionSlot& slot = m_Slots[event->connectionId];
    SlotChannelRecord& record = slot.channels[event->channelId];
    const bool reliable = (LookupQosType(slot.config->ChannelType(event->channelId))->flags & kQosReliable) != 0;
    if (fresh)
    {
        if (event->fragmentCount == 0 || event->fragmentIndex >= event->fragmentCount || event->fragmentCount > kFragmentTablePlaces)
        {
            ReleaseMessageEvent(event);
            return ReadResult::Skip;
        }
        // A reliable channel assembles its messages in the order they were sent, parking fragments of
        // a later message: a resend may bring them before the last fragment of the one in progress,
        // and giving that one up for the newer would lose a message the sender saw acknowledged.
        if (reliable)
        {
            if (event->fragmentId != record.expectedFragmentId)
            {
                if (record.parkedFragments.size() < kMaxParkedFragments)
                    record.parkedFragments.push_back(event);
                else
                    ReleaseMessageEvent(event);
                return ReadResult::Skip;
            }
        }
        else if (record.fragmentMessageId != 0 && event->fragmentId != record.fragmentMessageId)
        {
            // An unreliable channel gives up the message in progress for a newer one.
            if (!AccessNewer8(event->fragmentId, record.fragmentMessageId))
            {
                ReleaseMessageEvent(event);
                return ReadResult::Skip;
            }
            ResetFragmentTable(record);
        }
        if (!StoreFragment(record, event) || record.fragmentsReceived < record.fragmentCount)
        {
            ReleaseMessageEvent(event);
            return ReadResult::Skip;
        }
    }
    size_t total = 0;
    for (uint32_t i = 0; i < record.fragmentCount; ++i)
        total += record.fragments[i].length;
    receivedSize = static_cast<int>(total);
    if (total > static_cast<size_t>(std::max(bufferSize, 0)))
    {
        m_CurrentEvent = event;
        return ReadResult::TooLarge;
    }
    size_t offset = 0;
    for (uint32_t i = 0; i < record.fragmentCount; ++i)
    {
        std::memcpy(buffer + offset, record.fragments[i].data, record.fragments[i].length);
        offset += record.fragments[i].length;
    }
    const uint8_t completed = record.fragmentMessageId;
    ResetFragmentTable(record);
    ReleaseMessageEvent(event);
    if (!reliable)
        return ReadResult::Delivered;
    // The next message's fragments may be parked already; a complete one is read by the next call.
    record.expectedFragmentId = NextFragmentId(completed);
    MessageEvent* last = nullptr;
    std::vector<MessageEvent*>& parked = record.parkedFragments;
    size_t kept = 0;
    for (MessageEvent* waiting : parked)
    {
        if (waiting->fragmentId != record.expectedFragmentId)
        {
            parked[kept++] = waiting;
            continue;
        }
        if (last != nullptr)
            ReleaseMessageEvent(last);
        last = nullptr;
        if (StoreFragment(record, waiting))
            last = waiting;
        else
            ReleaseMessageEvent(waiting);
    }
    parked.resize(kept);
    if (last != nullptr && record.fragmentMessageId != 0 && record.fragmentsReceived == record.fragmentCount)
        m_CurrentEvent = last;
    else if (last != nullptr)
        ReleaseMessageEvent(last);
    return ReadResult::Delivered;
}

TransportHost::ReadResult TransportHost::ReadMessage(MessageEvent* event, int& connectionId, int& channelId, uint8_t* buffer, int bufferSize,
                                                     int& receivedSize)
{
    const bool fresh = m_CurrentEvent == nullptr;
    m_CurrentEvent = nullptr;
    ConnectionSlot& slot = m_Slots[event->connectionId];
    if (event->channelId >= slot.config->channelCount)
    {
        ReleaseMessageEvent(event);
        return ReadResult::Skip;
    }
    const QosTypeInfo& qos = *LookupQosType(slot.config->ChannelType(event->channelId));
    // A state-update event without bytes stands for the newest one handed over. (A completing
    // fragment's bytes have moved to the fragment table.)
    if (event->packet == nullptr && (qos.flags & kQosStateUpdate) != 0)
    {
        MessageEvent* newest = slot.channels[event->channelId].incomingStateUpdate.exchange(nullptr);
        ReleaseMessageEvent(event);
        if (newest == nullptr)
            return ReadResult::Skip;
        event = newest;
    }
    connectionId = event->connectionId;
    channelId = event->channelId;
    const size_t capacity = static_cast<size_t>(std::max(bufferSize, 0));
    if (event->combined)
    {
        const size_t s = slot.config->config.maxCombinedReliableMessageSize < 256 ? 1 : 2;
        const size_t at = event->readOffset;
        if (at + s > event->length)
        {
            ReleaseMessageEvent(event);
            return ReadResult::Skip;
        }
        const size_t sub = s == 1 ? event->data[at] : ReadU16BE(event->data + at);
        if (at + s + sub > event->length)
        {
            ReleaseMessageEvent(event);
            return ReadResult::Skip;
        }
        receivedSize = static_cast<int>(sub);
        if (sub > capacity)
        {
            m_CurrentEvent = event;
            return ReadResult::TooLarge;
        }
        if (sub > 0)
            std::memcpy(buffer, event->data + at + s, sub);
        event->readOffset = static_cast<uint16_t>(at + s + sub);
        if (event->readOffset >= event->length)
            ReleaseMessageEvent(event);
        else
            m_CurrentEvent = event;
        return ReadResult::Delivered;
    }
    if ((qos.flags & kQosFragmented) != 0)
        return ReadFragment(event, fresh, buffer, bufferSize, receivedSize);
    if (event->packet == nullptr)
    {
        ReleaseMessageEvent(event);
        return ReadResult::Skip;
    }
    receivedSize = event->length;
    if (event->length > capacity)
    {
        m_CurrentEvent = event;
        return ReadResult::TooLarge;
    }
    if (event->length > 0)
        std::memcpy(buffer, event->data, event->length);
    ReleaseMessageEvent(event);
    return ReadResult::Delivered;
}

TransportEventType TransportHost::Receive(int& connectionId, int& channelId, uint8_t* buffer, int bufferSize, int& receivedSize,
                                          TransportError& error)
{
    if (MessageEvent* current = m_CurrentEvent)
    {
        if (current->hostTag != m_InstanceTag || current->connectionId == 0)
        {
            m_CurrentEvent = nullptr;
            ReleaseMessageEvent(current);
        }
        else
        {
            const ReadResult result = ReadMessage(current, connectionId, channelId, buffer, bufferSize, receivedSize);
            if (result == ReadResult::TooLarge)
                error = TransportError::MessageTooLarge;
            if (result != ReadResult::Skip)
                return TransportEventType::Data;
        }
    }
    while (MessageEvent* event = TakeEvent())
    {
        if (event->hostTag != m_InstanceTag || !ValidConnectionId(event->connectionId))
        {
            if (event->hostTag == m_InstanceTag && event->connectionId == 0)
            {
                ReleaseMessageEvent(event);
                connectionId = 0;
                channelId = 0;
                receivedSize = 0;
                return TransportEventType::Broadcast;
            }
            ReleaseMessageEvent(event);
            continue;
        }
        if (event->channelId == 255)
        {
            ConnectionSlot& slot = m_Slots[event->connectionId];
            const int32_t state = slot.LoadState();
            const uint16_t id = event->connectionId;
            ReleaseMessageEvent(event);
            if (state == kSlotConnectedWaiting)
            {
                slot.PublishState(kSlotConnected);
                connectionId = id;
                channelId = 0;
                receivedSize = 0;
                return TransportEventType::Connected;
            }
            if (state == kSlotDisconnected)
            {
                ClearSlotReceiveRecords(slot);
                error = static_cast<TransportError>(slot.pendingReason.exchange(0, std::memory_order_seq_cst));
                slot.PublishState(kSlotFree);
                connectionId = id;
                channelId = 0;
                receivedSize = 0;
                return TransportEventType::Disconnected;
            }
            continue;
        }
        const ReadResult result = ReadMessage(event, connectionId, channelId, buffer, bufferSize, receivedSize);
        if (result == ReadResult::Skip)
            continue;
        if (result == ReadResult::TooLarge)
            error = TransportError::MessageTooLarge;
        return TransportEventType::Data;
    }
    return TransportEventType::NoEvent;
}
