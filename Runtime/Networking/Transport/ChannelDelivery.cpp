// The worker's side of channel delivery: the send step that packs queued messages into one packet
// per connection and send interval, reliable numbering with the sent window and resends, and the
// receive path of user packets with acknowledgements, the receive window and each channel's rules.
#include <algorithm>
#include <cstring>

#include "Runtime/Networking/Transport/MessageBus.h"
#include "Runtime/Networking/Transport/TransportHost.h"
#include "Runtime/Networking/Transport/TransportLibrary.h"
#include "Runtime/Networking/Transport/TransportLog.h"

namespace
{
// a is newer than b, for 8-bit sequence numbers.
bool DeliveryNewer8(uint8_t a, uint8_t b) { return (a > b && a - b < 128) || (a < b && b - a > 127); }

// Width of both the reliable id window and the reorder ring. A connection that carries no
// acknowledgements still gets 32 places.
uint32_t ReceiveWindowSize(const TransportConnection& connection) { return connection.config->config.ackWidth == 2 ? 64 : 32; }

// A shift by 64 is undefined for a 64-bit value, so the full window is answered apart. A width of
// 32 gives 0xFFFFFFFF.
uint64_t WindowBits(uint32_t width) { return width >= 64 ? ~0ull : (1ull << width) - 1; }
} // namespace

// Takes messages in sending order: the one held back, then the one set aside behind it, then the
// queue. The holder is emptied, so the caller owns the result and must write it, hold it again or
// release it.
MessageEvent* HostReactor::NextOutgoing(TransportConnection& connection)
{
    for (MessageEvent** held : {&connection.pending, &connection.pendingAfter})
    {
        if (MessageEvent* message = *held)
        {
            *held = nullptr;
            return message;
        }
    }
    return static_cast<MessageEvent*>(connection.slot->outgoing->Pop());
}

// A true answer spends one of the repeats that AcceptReliableId grants, so callers ask it last,
// and just for a packet that has nothing but its header.
bool HostReactor::AckRuleAllows(TransportConnection& connection)
{
    // The signed difference keeps the test right when the clock wraps. The delay must be exceeded:
    // with an ackDelay of 33, 33 elapsed is too early and 34 is enough.
    if (connection.ackRepeatsLeft == 0 ||
        static_cast<int32_t>(m_Now - connection.lastAckTime) <= static_cast<int32_t>(connection.config->config.ackDelay))
        return false;
    --connection.ackRepeatsLeft;
    connection.lastAckTime = m_Now;
    return true;
}

void HostReactor::SendStep(TransportConnection& connection)
{
    // One call sends at most one packet; whatever does not go into it waits for a later step.
    if (TransportTimeAfter(connection.nextSendTime, m_Now))
        return;
    // The next step is counted from the planned time, not from m_Now, so a late call does not
    // shift the rhythm. With 100 planned, an interval of 10 and a clock at 135, the next step is
    // planned for 110 and is due at once.
    connection.nextSendTime += connection.sendInterval;
    const TransportConnectionConfig& config = connection.config->config;
    // A packet may already be waiting here, either empty from an earlier step or begun by Resend
    // with messages that go out first.
    if (connection.building == nullptr)
    {
        connection.building = m_Library.GetSentPacketBus().TakePacket(config.packetSize);
        if (connection.building == nullptr)
        {
            TransportPrint("Error: Cannot allocate new packet for sending\n");
            return;
        }
        // Room for the header is set aside now and filled in by SendBuiltPacket. A length equal to
        // headerSize therefore means that no message has been written yet.
        connection.building->length = static_cast<uint16_t>(connection.headerSize);
    }
    for (;;)
    {
        MessageEvent* message = NextOutgoing(connection);
        // Taken afresh on each pass, before this message is written, so it tells whether earlier
        // passes or a resend put something into the packet.
        const bool headerOnly = connection.building->length == connection.headerSize;
        if (message == nullptr)
        {
            // An empty packet leaves just to carry acknowledgements. When the rule refuses, it
            // stays in building for the next step.
            if (!headerOnly || AckRuleAllows(connection))
                SendBuiltPacket(connection);
            return;
        }
        const uint8_t type = connection.config->ChannelType(message->channelId);
        const bool reliable = (LookupQosType(type)->flags & kQosReliable) != 0;
        // With the sent window full, a further reliable message could not be kept for resending.
        // It is held in front of the queue, so the messages behind it wait too, whatever their
        // channel.
        if (reliable && connection.sent.count >= connection.sent.capacity)
        {
            // The holder is free here: NextOutgoing empties pending before it looks anywhere else,
            // so nothing is overwritten.
            connection.pending = message;
            if (!headerOnly || AckRuleAllows(connection))
                SendBuiltPacket(connection);
            return;
        }
        // True means the message is used up, which includes a state update placeholder that found
        // nothing to send. The loop goes on filling the same packet.
        if (WriteMessage(connection, message))
            continue;
        // WriteMessage may have exchanged a placeholder for the real state update, so the pointer
        // held here can differ from the one taken above.
        connection.pending = message;
        // A message the rate limit holds back leaves an empty packet waiting under the acknowledgement
        // rule: every packet costs the limiter its header's bytes, and an empty one sent at each step
        // would use up what a low rate earns in a step and hold the message back for good.
        if (!headerOnly || AckRuleAllows(connection))
            SendBuiltPacket(connection);
        return;
    }
}

// A token bucket that takes the message's bytes when it answers true. It must be the last
// condition before a message is written, since nothing gives the tokens back.
bool HostReactor::RefillAndSpend(TransportConnection& connection, uint32_t length)
{
    RateLimiter& limiter = connection.rateLimiter;
    // A rate of zero means no limit.
    if (limiter.rate == 0)
        return true;
    const uint32_t elapsed = m_Now - limiter.lastRefill;
    // The product is formed in 64 bits so that a high rate after a long pause cannot overflow. At
    // a rate of 500, one tick earns 0 and two ticks earn 1 byte.
    const uint64_t earned = static_cast<uint64_t>(limiter.rate) * elapsed / 1000u;
    // Time that earned less than a byte stays to be counted with the next refill: refilled at every
    // send step, a rate below one byte per step would otherwise never earn a byte.
    if (earned > 0)
    {
        // An idle connection saves up no more than one bucket, which bounds the burst that can
        // follow.
        limiter.tokens = static_cast<uint32_t>(std::min<uint64_t>(limiter.bucket, limiter.tokens + earned));
        limiter.lastRefill = m_Now;
    }
    if (length <= limiter.tokens)
    {
        limiter.tokens -= length;
        return true;
    }
    // A message larger than the whole bucket leaves when the bucket is full; otherwise it never would.
    if (limiter.tokens >= limiter.bucket)
    {
        // With a bucket of 1000, a message of 1200 waits until 1000 tokens are there and takes
        // them all; the other 200 are not owed.
        limiter.tokens = 0;
        return true;
    }
    return false;
}

// An AllCostReliable channel waits a fixed time. Others wait for a round trip plus the peer's
// acknowledgement delay and two send intervals, capped by the configured timeout. A round trip of
// 100, a delay of 33 and an interval of 10 give 114 + 49.5 + 20, cut to 183.
uint32_t HostReactor::ResendTimeout(const TransportConnection& connection, uint8_t type) const
{
    const TransportConnectionConfig& config = connection.config->config;
    if (type == static_cast<uint8_t>(QosType::AllCostReliable))
        return config.allCostTimeout;
    const uint32_t adaptive =
        static_cast<uint32_t>(1.14 * connection.roundTripTime + 1.5 * config.ackDelay + 2.0 * connection.sendInterval);
    return std::min(config.resendTimeout, adaptive);
}

// Joins following messages of the same channel into this one, so that they share one header and
// one reliable id. Behind the header the body becomes a run of sub-length and payload pairs,
// starting with this message's own payload.
void HostReactor::CombineMessages(TransportConnection& connection, MessageEvent* message)
{
    const TransportConnectionConfig& config = connection.config->config;
    // Below 256 every length that may join fits one byte. A larger setting needs two bytes, even
    // for short messages.
    const uint32_t s = config.maxCombinedReliableMessageSize < 256 ? 1 : 2;
    const uint32_t h = LookupQosType(static_cast<int>(QosType::Reliable))->headerSize;
    const uint32_t free = config.packetSize - connection.building->length;
    // The message after this one: the held one, else the queue's next. What is left over is held
    // again, behind the message being written (which SendStep holds when it is not written).
    MessageEvent* next = NextOutgoing(connection);
    // Only messages up to the largest combined size join, as the connection setting defines it: that
    // size chooses the width of the sub-lengths, which a longer message could overflow.
    auto combinable = [&](const MessageEvent* candidate) {
        return candidate != nullptr && candidate->packet != nullptr && candidate->channelId == message->channelId &&
               candidate->length <= config.maxCombinedReliableMessageSize;
    };
    // Nothing is changed unless at least one neighbour fits. With a header of 5, one-byte
    // sub-lengths and messages of 25 and 15, the test asks for 25 + 2 + 15 = 42 free bytes, while
    // the joined message takes 37, since the neighbour's header is not copied. The last condition
    // guards the message's own buffer, where the joining is done.
    if (!combinable(next) || free < message->length + 2 * s + next->length ||
        message->length + 2 * s + next->length - h > message->packet->capacity)
    {
        // The neighbour is already off the queue, so it must be set aside here or it would be
        // lost. A null is stored just the same.
        connection.pendingAfter = next;
        return;
    }
    uint8_t* bytes = message->packet->Bytes();
    const uint32_t payload = message->length - h;
    // Opens a gap for the first sub-length. The ranges overlap, hence memmove; the header bytes in
    // front need no care because WriteMessage fills them in later.
    std::memmove(bytes + h + s, bytes + h, payload);
    if (s == 1)
        bytes[h] = static_cast<uint8_t>(payload);
    else
        WriteU16BE(bytes + h, static_cast<uint16_t>(payload));
    message->length = static_cast<uint16_t>(message->length + s);
    uint32_t appended = 0;
    // The subtraction cannot wrap: the test above left room for both messages, and every pass
    // keeps the length within free. The count limits the messages appended, so a limit of 10
    // allows 11 payloads including the first.
    while (combinable(next) && appended < config.maxCombinedReliableMessageCount && free - message->length >= next->length - h + s &&
           message->length + s + next->length - h <= message->packet->capacity)
    {
        const uint32_t sub = next->length - h;
        if (s == 1)
            bytes[message->length] = static_cast<uint8_t>(sub);
        else
            WriteU16BE(bytes + message->length, static_cast<uint16_t>(sub));
        std::memcpy(bytes + message->length + s, next->packet->Bytes() + h, sub);
        message->length = static_cast<uint16_t>(message->length + s + sub);
        // The payload has been copied, so the neighbour is done with and gets no reliable id or
        // resend timer of its own.
        ReleaseMessageEvent(next);
        ++appended;
        // Both holders are empty at this point, so the queue can be read directly without
        // upsetting the order.
        next = static_cast<MessageEvent*>(connection.slot->outgoing->Pop());
    }
    // Becomes the top bit of the length field, and keeps WriteMessage from joining the message a
    // second time when it was held back and is offered again.
    message->combined = true;
    connection.pendingAfter = next;
}

// On true the message has been used up and the reference is null. On false it names the message
// the caller must hold, and no reliable id or sequence number has been used.
bool HostReactor::WriteMessage(TransportConnection& connection, MessageEvent*& message)
{
    const uint8_t channel = message->channelId;
    const uint8_t type = connection.config->ChannelType(channel);
    const QosTypeInfo& qos = *LookupQosType(type);
    // A state update without a packet is a placeholder in the queue; the value itself lies in the
    // channel's slot. Taking it at the last moment sends the newest one. An update held back
    // earlier has its packet already and passes by here.
    if ((qos.flags & kQosStateUpdate) != 0 && message->packet == nullptr)
    {
        MessageEvent* newest = connection.slot->channels[channel].outgoingStateUpdate.exchange(nullptr);
        ReleaseMessageEvent(message);
        message = newest;
        if (message == nullptr)
            return true;
    }
    PacketBuffer* packet = connection.building;
    const uint32_t free = connection.config->config.packetSize - packet->length;
    const bool reliable = (qos.flags & kQosReliable) != 0;
    if (reliable)
    {
        if (connection.sent.count >= connection.sent.capacity)
            return false;
        // Messages of the plain Reliable type are the ones joined. The joined message must be
        // complete before its length is tested below.
        if (type == static_cast<uint8_t>(QosType::Reliable) && !message->combined &&
            message->length <= connection.config->config.maxCombinedReliableMessageSize)
            CombineMessages(connection, message);
    }
    // The fit is tested first, so a message that has to wait for the next packet costs no tokens.
    // Numbers are given out after this line, because a number spent on a held message would leave
    // a gap at the peer.
    if (message->length > free || !RefillAndSpend(connection, message->length))
        return false;
    uint8_t* bytes = message->packet->Bytes();
    bytes[0] = channel;
    // The length covers the header, and the top bit marks a joined message: 37 bytes joined are
    // written as 0x8025. The receiver masks that bit off, so a length must stay below 0x8000.
    WriteU16BE(bytes + 1, static_cast<uint16_t>(message->length | (message->combined ? 0x8000u : 0u)));
    uint32_t offset = 3;
    if (reliable)
    {
        // The id is written into the message's own buffer, not just into the packet, so that
        // Resend can copy the same numbered bytes again.
        WriteU16BE(bytes + 3, ++connection.lastSentReliableId);
        offset = 5;
    }
    if ((qos.flags & kQosFragmented) != 0)
    {
        bytes[offset] = message->fragmentId;
        bytes[offset + 1] = message->fragmentIndex;
        bytes[offset + 2] = message->fragmentCount;
    }
    else if ((qos.flags & (kQosSequenced | kQosStateUpdate)) != 0)
    {
        // One counter per channel, wrapping from 255 to 0. The receiver compares with that wrap in
        // mind.
        bytes[offset] = ++connection.channels[channel].outgoingSequence;
    }
    std::memcpy(packet->Bytes() + packet->length, bytes, message->length);
    packet->length = static_cast<uint16_t>(packet->length + message->length);
    if (!reliable)
    {
        ReleaseMessageEvent(message);
        message = nullptr;
        return true;
    }
    // The packet that carries this message shows the acknowledgements as well, so the wait for a
    // bare acknowledgement packet starts again.
    connection.lastAckTime = m_Now;
    SentWindow& sent = connection.sent;
    // The head moves once for each reliable id given out, so it marks the newest id.
    // ApplyAcknowledgements finds a message by its distance from that id and would hit the wrong
    // entry if the two fell out of step.
    sent.head = (sent.head + 1) % sent.capacity;
    sent.entries[sent.head] = message;
    sent.acknowledged[sent.head] = false;
    ++sent.count;
    // The sent window now owns the message and keeps it until it is acknowledged and every older
    // one has been too.
    m_Timers.AddResend(message, ResendTimeout(connection, type));
    message = nullptr;
    return true;
}

void HostReactor::SendBuiltPacket(TransportConnection& connection)
{
    PacketBuffer* packet = connection.building;
    RateLimiter& limiter = connection.rateLimiter;
    // The header is charged after the fact and cannot be refused, so the tokens stop at zero
    // instead of wrapping.
    if (limiter.rate != 0)
        limiter.tokens = limiter.tokens > connection.headerSize ? limiter.tokens - connection.headerSize : 0;
    uint8_t* bytes = packet->Bytes();
    if (connection.relay.state == kRelayRouted)
    {
        WriteU16BE(bytes, connection.relay.ownNode);
        WriteU16BE(bytes + 2, connection.relay.peerNode);
    }
    uint8_t* header = bytes + connection.headerOffset;
    WriteU16BE(header, connection.peerConnectionId);
    // Every packet gets a fresh id, even when it carries resent messages, because the receiver
    // drops a packet id it has seen before.
    WriteU16BE(header + 2, ++connection.packetIdCounter);
    WriteU16BE(header + 4, connection.ownSession);
    const uint32_t width = connection.config->config.ackWidth;
    if (width == 1)
    {
        WriteU16BE(header + 6, connection.lastReceivedReliableId);
        // Bit 0 stands for the last received id and bit n for the id n before it. With a last id
        // of 10 and a mask of binary 1011, ids 10, 9 and 7 have arrived and 8 is missing.
        WriteU32BE(header + 8, static_cast<uint32_t>(connection.receivedMask));
    }
    else if (width == 2)
    {
        WriteU16BE(header + 6, connection.lastReceivedReliableId);
        // Unlike the other header fields the wide mask is little-endian, and HandleUserPacket
        // reads it that way. Both ends must change together.
        WriteU64LE(header + 8, connection.receivedMask);
    }
    // A failed send is reported and the packet let go. Reliable messages in it are still in the
    // sent window with their timers running.
    if (packet->length >= 7 && !SendDatagram(bytes, packet->length, connection.peerAddress, connection.peerAddressLength))
        TransportPrint("Error: sent failed\n");
    ReleasePacket(packet);
    connection.building = nullptr;
}

// Puts an unacknowledged message into the packet being built, which leaves with the next send
// step. Every path but the one for a closed connection sets the timer again; without it the
// message would not be tried any more.
void HostReactor::Resend(MessageEvent* message)
{
    TransportConnection& connection = m_Host.GetConnection(message->connectionId);
    const int32_t state = connection.slot->LoadState();
    if (state == kSlotFree || state == kSlotDisconnectRequested || state == kSlotDisconnected || state == kSlotReserved)
        return;
    const TransportConnectionConfig& config = connection.config->config;
    // The packet under construction has no room left, so the message tries again shortly instead
    // of waiting a whole resend timeout.
    if (connection.building != nullptr && message->length > config.packetSize - connection.building->length)
    {
        m_Timers.AddResend(message, config.minUpdateTimeout);
        return;
    }
    if (connection.building == nullptr)
    {
        connection.building = m_Library.GetSentPacketBus().TakePacket(config.packetSize);
        if (connection.building == nullptr)
        {
            TransportPrint("Error: no free messages for send packet\n");
            m_Timers.AddResend(message, config.minUpdateTimeout);
            return;
        }
        connection.building->length = static_cast<uint16_t>(connection.headerSize);
    }
    PacketBuffer* packet = connection.building;
    // The bytes already hold their header, id and sequence from the first sending. The same id
    // lets the receiver recognise a copy it has.
    std::memcpy(packet->Bytes() + packet->length, message->packet->Bytes(), message->length);
    packet->length = static_cast<uint16_t>(packet->length + message->length);
    m_Timers.AddResend(message, ResendTimeout(connection, connection.config->ChannelType(message->channelId)));
}

void HostReactor::Malformed(TransportConnection& connection) { CloseConnection(connection, TransportError::MalformedMessage); }

// Marks sent messages as received by the peer, then frees the window from its oldest end.
void HostReactor::ApplyAcknowledgements(TransportConnection& connection, uint16_t acknowledged, uint64_t mask)
{
    SentWindow& sent = connection.sent;
    // How far the acknowledged id lies behind the newest one sent, counted modulo 65536: last sent
    // 2 and acknowledged 65535 give 3. An id not sent yet gives a huge distance and is refused
    // below.
    uint32_t back = static_cast<uint16_t>(connection.lastSentReliableId - acknowledged);
    if (back > 512)
    {
        TransportPrint("Warning: Incoming message has out of window acknowledged id; connection {%d} ack Id {%d} out Id {%d}\n",
                       connection.connectionId, acknowledged, connection.lastSentReliableId);
        return;
    }
    // Each further mask bit stands for the next older id. The walk ends at the oldest message
    // still held, since acknowledgements for older ones are mere repeats.
    for (; back < sent.count && mask != 0; ++back, mask >>= 1)
    {
        if ((mask & 1u) == 0)
            continue;
        // The capacity is added before subtracting to stay above zero: head 2, capacity 64 and a
        // distance of 5 give place 61.
        const uint32_t place = (sent.head + sent.capacity - back) % sent.capacity;
        if (sent.acknowledged[place])
            continue;
        sent.acknowledged[place] = true;
        MessageEvent* message = sent.entries[place];
        // The timer goes before the buffer does, since Resend reads the packet without testing it
        // for null.
        m_Timers.Remove(message);
        if (message->packet != nullptr)
        {
            ReleasePacket(message->packet);
            message->packet = nullptr;
        }
    }
    // Entries leave strictly in order, so that a place keeps matching its id. With 5, 6 and 7 sent
    // and 6 and 7 acknowledged, the count stays 3; once 5 is acknowledged, all three leave.
    while (sent.count > 0)
    {
        const uint32_t oldest = (sent.head + sent.capacity - (sent.count - 1)) % sent.capacity;
        if (!sent.acknowledged[oldest])
            break;
        ReleaseMessageEvent(sent.entries[oldest]);
        sent.entries[oldest] = nullptr;
        sent.acknowledged[oldest] = false;
        --sent.count;
    }
}

// Answers true when the message is to be delivered, and records its id in the mask that outgoing
// packets show to the peer.
bool HostReactor::AcceptReliableId(TransportConnection& connection, uint16_t id)
{
    const uint32_t width = ReceiveWindowSize(connection);
    const uint64_t bits = WindowBits(width);
    uint64_t mask = connection.receivedMask & bits;
    const uint16_t last = connection.lastReceivedReliableId;
    const uint32_t older = static_cast<uint16_t>(last - id);
    // The 16-bit difference tells old from new across the wrap. With a last id of 10, id 12 gives
    // 65534 and counts as 2 newer, while id 8 gives 2 and counts as older.
    if (older > 32766)
    {
        const uint32_t newer = static_cast<uint16_t>(id - last);
        if (newer > width)
        {
            TransportPrint("Warning: receive reliable message younger than window size last was {%d} incoming is {%d}\n", last, id);
            return false;
        }
        connection.ackRepeatsLeft = 3;
        // The oldest places shift out of the window: each must hold a received message.
        const uint64_t leaving = newer >= 64 ? ~0ull : ((1ull << newer) - 1) << (width - newer);
        // Moving on past a missing id would make it impossible to acknowledge later. The new
        // message is refused instead and stays unacknowledged, so the peer's timer brings it
        // again.
        if ((mask & leaving) != leaving)
        {
            TransportPrint("Warning: not all old messages was acknowledged\n");
            return false;
        }
        // Bit 0 becomes the new id: a mask of 1 moved by 3 gives binary 1001. A move by the whole
        // width is answered apart, as shifting by 64 would be undefined.
        mask = newer >= width ? 1u : ((mask << newer) | 1u) & bits;
        connection.receivedMask = mask;
        connection.lastReceivedReliableId = id;
        return true;
    }
    if (older > width)
    {
        TransportPrint("Warning: receive reliable message older then window size\n");
        return false;
    }
    // Granted for a duplicate too, because a repeated message suggests that the peer has not seen
    // its acknowledgement.
    connection.ackRepeatsLeft = 3;
    const uint64_t bit = 1ull << (older % width);
    if ((mask & bit) != 0)
        return false;
    connection.receivedMask = mask | bit;
    return true;
}

void HostReactor::Deliver(MessageEvent* event) { m_Host.DeliverEvent(event); }

void HostReactor::HandOver(TransportConnection& connection, MessageEvent* event)
{
    SlotChannelRecord& shared = connection.slot->channels[event->channelId];
    // The update is in the slot before any placeholder is queued, so whoever takes the placeholder
    // finds it there. The exchange returns an update that nobody has picked up yet.
    if (MessageEvent* older = shared.incomingStateUpdate.exchange(event))
    {
        // A placeholder for the older one is still queued; it will take this one.
        ReleaseMessageEvent(older);
        return;
    }
    MessageEvent* placeholder = m_Host.GetReceivedEventBus().TakeEvent();
    if (placeholder == nullptr)
        return;
    placeholder->hostTag = event->hostTag;
    placeholder->hostId = event->hostId;
    placeholder->connectionId = event->connectionId;
    placeholder->channelId = event->channelId;
    Deliver(placeholder);
}

// Holds early messages in a ring whose head is the place of the expected sequence number, and
// delivers them without gaps.
void HostReactor::Reorder(TransportConnection& connection, MessageEvent* event, uint8_t sequence)
{
    WorkerChannelRecord& record = connection.channels[event->channelId];
    const uint32_t places = ReceiveWindowSize(connection);
    // Counted modulo 256, so an old number looks far ahead and is dropped: expected 5 and received
    // 3 give 254. With 32 places and the head at 30, a message 5 ahead goes to place 3.
    const uint32_t ahead = static_cast<uint8_t>(sequence - record.expectedSequence);
    const uint32_t place = (record.reorderHead + ahead) % places;
    if (ahead >= places || record.reorder[place] != nullptr)
    {
        ReleaseMessageEvent(event);
        return;
    }
    record.reorder[place] = event;
    // Delivers the unbroken run from the head and stops at the first empty place. Expected number
    // and head must advance together, or later messages would land in wrong places.
    while (MessageEvent* ready = record.reorder[record.reorderHead])
    {
        record.reorder[record.reorderHead] = nullptr;
        Deliver(ready);
        ++record.expectedSequence;
        record.reorderHead = static_cast<uint8_t>((record.reorderHead + 1) % places);
    }
}

void HostReactor::HandleUserPacket(TransportConnection& connection, PacketBuffer* packet)
{
    const int32_t state = connection.slot->LoadState();
    if (state != kSlotConnectedWaiting && state != kSlotConnected && state != kSlotAccepted)
        return;
    if (!FromPeer(connection, packet))
        return;
    const uint8_t* bytes = packet->Bytes();
    // The session is checked before a user packet may promote an accepted connection: a packet of
    // another session would otherwise bring up a connection its peer never confirmed.
    if (ReadU16BE(bytes + 4) != connection.peerSession)
    {
        TransportPrint("Warning: received user packet belongs to wrong session\n");
        return;
    }
    const uint16_t packetId = ReadU16BE(bytes + 2);
    int32_t lost = 0;
    if (state == kSlotAccepted)
    {
        Promote(connection, packetId);
    }
    else if (!AcceptPacketId(connection, packetId, lost))
    {
        TransportPrint("Warning: Packet has been already received, connection {%d}\n", connection.connectionId);
        return;
    }
    CountReceivedPacket(connection, lost);
    const size_t length = packet->length;
    // A packet shorter than the base header makes the unsigned difference wrap to a huge value,
    // which this test refuses as well.
    if (length - kUserHeaderBaseSize > m_ReceiveSize)
    {
        TransportPrint("Warning: received not well-formed packet, connection {%d} will be closed\n", connection.connectionId);
        Malformed(connection);
        return;
    }
    const TransportConnectionConfig& config = connection.config->config;
    // Two bytes of id plus a mask of eight or four bytes, matching what SendBuiltPacket writes.
    const size_t ackBytes = config.ackWidth == 2 ? 10 : config.ackWidth == 1 ? 6 : 0;
    if (length - kUserHeaderBaseSize < ackBytes)
    {
        TransportPrint("Warning: received packet too short to hold regular acks, connection {%d} will be closed\n", connection.connectionId);
        Malformed(connection);
        return;
    }
    // Applied before the messages are read, so the sent window gains room even when messages
    // further on are dropped.
    if (config.ackWidth == 1)
        ApplyAcknowledgements(connection, ReadU16BE(bytes + 6), ReadU32BE(bytes + 8));
    else if (config.ackWidth == 2)
        ApplyAcknowledgements(connection, ReadU16BE(bytes + 6), ReadU64LE(bytes + 8));

    size_t offset = kUserHeaderBaseSize + ackBytes;
    size_t remaining = length - offset;
    MessageBus& events = m_Host.GetReceivedEventBus();
    const uint8_t channels = connection.config->channelCount;
    while (remaining > 0)
    {
        if (remaining < 3)
        {
            TransportPrint("Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection {%d}\n",
                           connection.connectionId);
            Malformed(connection);
            return;
        }
        const uint8_t channel = bytes[offset];
        // Must come before the channel is used, as it indexes the channel types and records below.
        if (channel >= channels)
        {
            TransportPrint("Warning: Received packet contains message for non-existing channel. Possible hack attack, connection will be "
                           "closed. Connection {%d}, channel {%d}\n",
                           connection.connectionId, channel);
            Malformed(connection);
            return;
        }
        const uint16_t lengthField = ReadU16BE(bytes + offset + 1);
        const size_t messageLength = lengthField & 0x7FFFu;
        const QosTypeInfo& qos = *LookupQosType(connection.config->ChannelType(channel));
        // The reads of id, sequence and fragment bytes below make no length test of their own and
        // rely on this minimum.
        if (messageLength > remaining || messageLength < qos.headerSize)
        {
            TransportPrint("Warning: this packet is not well formed. Possible hack attack, connection will be closed. Connection {%d}\n",
                           connection.connectionId);
            Malformed(connection);
            return;
        }
        MessageEvent* event = m_Host.QueuedEventCount() > static_cast<int32_t>(events.GetCapacity()) ? nullptr : events.TakeEvent();
        // Skips the message but goes on with the packet. A reliable one has not reached
        // AcceptReliableId yet, so it is not acknowledged and the peer sends it again.
        if (event == nullptr)
        {
            connection.receivedBytes += static_cast<uint32_t>(messageLength);
            connection.droppedBytes += static_cast<uint32_t>(messageLength);
            offset += messageLength;
            remaining -= messageLength;
            continue;
        }
        connection.receivedBytes += static_cast<uint32_t>(messageLength);
        event->hostTag = m_Host.GetInstanceTag();
        event->hostId = m_Host.GetHostId();
        event->connectionId = connection.connectionId;
        event->channelId = channel;
        event->combined = (lengthField & 0x8000u) != 0;
        // The event points into the packet's bytes instead of copying them, so each event holds
        // its own reference for as long as it lives.
        RetainPacket(packet);
        event->packet = packet;
        uint8_t* data = packet->Bytes() + offset + 3;
        size_t dataLength = messageLength - 3;
        offset += messageLength;
        remaining -= messageLength;
        if ((qos.flags & kQosReliable) != 0)
        {
            const uint16_t id = ReadU16BE(data);
            data += 2;
            dataLength -= 2;
            if (!AcceptReliableId(connection, id))
            {
                ReleaseMessageEvent(event);
                continue;
            }
        }
        WorkerChannelRecord& record = connection.channels[channel];
        if ((qos.flags & (kQosStateUpdate | kQosSequenced)) != 0)
        {
            const uint8_t sequence = *data;
            event->data = data + 1;
            event->length = static_cast<uint16_t>(dataLength - 1);
            // Reliable sequenced messages wait for missing ones in the ring. Otherwise a message
            // no newer than the last one is dropped: after 250, number 3 counts as newer and 249
            // does not.
            if ((qos.flags & kQosSequenced) != 0 && (qos.flags & kQosReliable) != 0)
            {
                Reorder(connection, event, sequence);
            }
            else if (DeliveryNewer8(sequence, record.lastReceivedSequence))
            {
                record.lastReceivedSequence = sequence;
                if ((qos.flags & kQosStateUpdate) != 0)
                    HandOver(connection, event);
                else
                    Deliver(event);
            }
            else
            {
                ReleaseMessageEvent(event);
            }
            continue;
        }
        // Fragments are passed on one by one with their numbers; they are not put together here.
        if ((qos.flags & kQosFragmented) != 0)
        {
            event->fragmentId = data[0];
            event->fragmentIndex = data[1];
            event->fragmentCount = data[2];
            data += 3;
            dataLength -= 3;
        }
        event->data = data;
        event->length = static_cast<uint16_t>(dataLength);
        Deliver(event);
    }
}
