/*
 * Gathers small messages for one connection and channel into packets and hands the packets to the
 * transport. SendBytes appends to the current packet, and a full packet is sent or, on a reliable
 * channel that is held up, put in a queue that FlushPending later empties from the front.
 * CheckFlush, called regularly, sends what has waited longer than the delay. Spent queue packets
 * go to a pool that all batchers share, as they share the count of waiting packets. Message order
 * on a reliable channel rests on nothing being sent past a queue that still holds packets.
 */
#include "Scripts/Networking/ChannelBatcher.h"

#include <cstring>
#include <map>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/NetworkTransport.h"
#include "Scripts/Networking/NetworkClock.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
// Free packets by storage size, so that a reused packet is never smaller than its batcher needs;
// at most kMaxFreePackets in all.
struct BatcherFreePackets
{
    std::map<int32_t, std::vector<BatchPacket>> bySize;
    size_t total = 0;
};
// Shared by all batchers and used without a lock, so batchers must not run on several threads at
// once.
BatcherFreePackets s_BatcherFreePackets;
// Sum of the queue lengths of all batchers: QueueCurrentPacket adds one, FlushPending and Dispose
// take off one for each packet that leaves.
int32_t s_BatcherPendingCount = 0;

BatcherTransportSend s_BatcherTransportSend = nullptr;

std::string BatcherText(int32_t connectionId, uint8_t channelId, int32_t length)
{
    return "connection " + std::to_string(connectionId) + " channel " + std::to_string(channelId) + " length " + std::to_string(length);
}
} // namespace

void SetBatcherTransportSend(BatcherTransportSend send) { s_BatcherTransportSend = send; }

// Both ways of sending, whole packets and long messages, pass through here, so a function set by
// SetBatcherTransportSend sees all traffic. Setting null brings back NetworkTransport.
bool BatcherSend(int32_t hostId, int32_t connectionId, uint8_t channelId, const scripting::Ref<scripting::Array<uint8_t>>& bytes,
                 int32_t length, uint8_t& error)
{
    if (s_BatcherTransportSend != nullptr)
        return s_BatcherTransportSend(hostId, connectionId, channelId, bytes, length, error);
    return NetworkTransport::Send(hostId, connectionId, channelId, bytes, length, error);
}

// The caller must know that count bytes fit after position. SendBytes writes either after Fits has
// agreed or into an emptied packet. A count of zero or less changes nothing; a negative one would
// become a huge size in memcpy.
void BatchPacket::Write(const uint8_t* bytes, int32_t count)
{
    if (count <= 0)
        return;
    std::memcpy(storage->Data() + position, bytes, static_cast<size_t>(count));
    position += count;
}

// Succeeds only if the transport both accepts the packet and reports error 0. On failure the bytes
// stay for another try when a reliable packet met OutOfResources; otherwise position goes back to
// 0 and the data is dropped. False alone therefore does not tell whether bytes remain.
bool BatchPacket::HandToTransport(int32_t hostId, int32_t connectionId, uint8_t channelId)
{
    uint8_t error = 0;
    const int32_t length = static_cast<uint16_t>(position);
    const bool sent = BatcherSend(hostId, connectionId, channelId, storage, length, error);
    if (sent && error == 0)
    {
        position = 0;
        return true;
    }
    const bool keep = reliable && error == static_cast<uint8_t>(TransportError::OutOfResources);
    if (!sent && !keep && NetworkLogLevel::ErrorsEnabled())
        NetworkLogLevel::WriteError("Failed to send batched packet: " + BatcherText(connectionId, channelId, length));
    if (error == 0)
    {
        position = 0;
        return false;
    }
    if (keep)
        return false;
    if (NetworkLogLevel::ErrorsEnabled())
        NetworkLogLevel::WriteError("Send error " + std::to_string(error) + ", packet dropped: " + BatcherText(connectionId, channelId, length));
    position = 0;
    return false;
}

// Messages get 100 bytes less than packetSize: 1400 leaves 1300 for each packet.
ChannelBatcher::ChannelBatcher(int32_t hostId, int32_t connectionId, int32_t packetSize, uint8_t channelId, bool reliable)
    : m_HostId(hostId),
      m_ConnectionId(connectionId),
      m_ChannelId(channelId),
      m_MaxPacketSize(packetSize - 100),
      m_Reliable(reliable),
      m_StatisticsStart(NetworkTimeNow())
{
    // Built in the body, where m_MaxPacketSize is sure to have its value.
    m_Current = BatchPacket(m_MaxPacketSize, reliable);
}

// The pointer overload cannot know the array's length, so the range is tested here. A count of 0
// passes.
bool ChannelBatcher::SendBytes(const scripting::Ref<scripting::Array<uint8_t>>& bytes, int32_t count)
{
    if (bytes == nullptr || count < 0 || count > bytes->Length())
    {
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("ChannelBatcher: " + std::to_string(count) + " bytes out of range of the array given");
        return false;
    }
    return SendBytes(bytes->Data(), count);
}

// Takes one of three paths: a message longer than a whole packet goes alone, one that fits is
// appended, and any other first moves the current packet out of the way.
bool ChannelBatcher::SendBytes(const uint8_t* bytes, int32_t count)
{
    if (count > m_MaxPacketSize)
    {
        if (NetworkLogLevel::DebugEnabled())
            NetworkLogLevel::WriteNote("ChannelBatcher: " + std::to_string(count) + " bytes on channel " + std::to_string(m_ChannelId) +
                                       " sent alone");
        // What waits goes first (the queue, then the current packet), so that the message sent alone
        // does not overtake it; while a reliable channel still holds refused packets it is refused.
        if (m_Reliable && !m_Pending.empty())
            FlushPending();
        // The order of the tests matters: the current packet is handed over only when the queue is
        // empty. The second IsEmpty tells a packet kept for a retry, which is queued, from a
        // dropped one, which has nothing left to queue.
        if (!m_Current.IsEmpty() && m_Pending.empty() && !m_Current.HandToTransport(m_HostId, m_ConnectionId, m_ChannelId) && m_Reliable &&
            !m_Current.IsEmpty())
            QueueCurrentPacket();
        if (!m_Pending.empty())
        {
            if (NetworkLogLevel::ErrorsEnabled())
                NetworkLogLevel::WriteError("ChannelBatcher: earlier packets of channel " + std::to_string(m_ChannelId) +
                                            " still wait; the long message is refused");
            return false;
        }
        // The transport takes a script array, so the raw bytes are copied into one of exactly this
        // length.
        scripting::Ref<scripting::Array<uint8_t>> alone = scripting::Array<uint8_t>::New(count);
        std::memcpy(alone->Data(), bytes, static_cast<size_t>(count));
        uint8_t error = 0;
        if (BatcherSend(m_HostId, m_ConnectionId, m_ChannelId, alone, count, error))
            return true;
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteError("Failed to send message alone: " + BatcherText(m_ConnectionId, m_ChannelId, count));
        return false;
    }
    if (m_Current.Fits(count))
    {
        m_Current.Write(bytes, count);
        // With no delay set, each message is flushed at once and the caller gets the flush's
        // result.
        return m_MaxDelay == 0.0f ? FlushPending() : true;
    }
    if (m_Reliable && !m_Pending.empty())
    {
        // The size test does the refusing; m_Blocked only keeps the error from being logged again
        // for every refused message.
        if (static_cast<int32_t>(m_Pending.size()) >= kMaxPendingPackets)
        {
            if (!m_Blocked && NetworkLogLevel::ErrorsEnabled())
                NetworkLogLevel::WriteError("ChannelBatcher: pending queue full (" + std::to_string(m_Pending.size()) + "), channel " +
                                            std::to_string(m_ChannelId));
            m_Blocked = true;
            return false;
        }
        // Older packets are still waiting, so this one joins the end of the queue instead of being
        // sent ahead of them.
        QueueCurrentPacket();
    }
    else if (m_Reliable)
    {
        if (!m_Current.HandToTransport(m_HostId, m_ConnectionId, m_ChannelId))
            QueueCurrentPacket();
    }
    else if (!m_Current.HandToTransport(m_HostId, m_ConnectionId, m_ChannelId))
    {
        if (NetworkLogLevel::ErrorsEnabled())
            NetworkLogLevel::WriteNote("ChannelBatcher: unreliable packet refused on channel " + std::to_string(m_ChannelId));
        return false;
    }
    // The current packet is empty here, either sent or replaced. With 1300 bytes of room and 1250
    // used, a 100-byte message ends up at the start of the next packet and position becomes 100.
    m_Current.Write(bytes, count);
    return true;
}

bool ChannelBatcher::SendWriterBytes(const scripting::Ref<NetworkDataWriter>& writer)
{
    return SendBytes(writer->Data(), static_cast<int32_t>(writer->FullPosition()));
}

// While a reliable queue holds packets, only the queue is worked on and the result is true even if
// some remain; the current packet waits for a later flush. The time is noted before the attempt,
// so a failed flush also restarts the delay.
bool ChannelBatcher::FlushPending()
{
    m_LastFlushTime = NetworkTimeNow();
    if (m_Reliable && !m_Pending.empty())
    {
        while (!m_Pending.empty())
        {
            // Stops at the first packet not taken, since sending the next one would change the
            // order.
            if (!m_Pending.front().HandToTransport(m_HostId, m_ConnectionId, m_ChannelId))
                return true;
            --s_BatcherPendingCount;
            BatchPacket sent = std::move(m_Pending.front());
            m_Pending.erase(m_Pending.begin());
            ReturnFreePacket(std::move(sent));
            // Unblocking waits until the queue is below half, so the log does not flip at the
            // limit. Were the limit 16, it would happen at 7 waiting packets.
            if (m_Blocked && static_cast<int32_t>(m_Pending.size()) < kMaxPendingPackets / 2)
            {
                if (NetworkLogLevel::WarningsEnabled())
                    NetworkLogLevel::WriteWarning("ChannelBatcher: pending queue of channel " + std::to_string(m_ChannelId) + " drained to " +
                                                  std::to_string(m_Pending.size()));
                m_Blocked = false;
            }
        }
        return true;
    }
    return m_Current.HandToTransport(m_HostId, m_ConnectionId, m_ChannelId);
}

// The move leaves m_Current without usable storage, so it must be replaced before the next write.
void ChannelBatcher::QueueCurrentPacket()
{
    ++s_BatcherPendingCount;
    m_Pending.push_back(std::move(m_Current));
    m_Current = TakeFreePacket();
}

// Looks only under this batcher's own packet size. A pooled packet may come from another batcher,
// hence the reset and the new reliable flag.
BatchPacket ChannelBatcher::TakeFreePacket()
{
    std::vector<BatchPacket>& free = s_BatcherFreePackets.bySize[m_MaxPacketSize];
    if (free.empty())
        return BatchPacket(m_MaxPacketSize, true);
    BatchPacket packet = std::move(free.back());
    free.pop_back();
    --s_BatcherFreePackets.total;
    packet.Reset();
    packet.reliable = m_Reliable;
    return packet;
}

// The limit counts packets of all sizes together; beyond it the packet is simply destroyed.
void ChannelBatcher::ReturnFreePacket(BatchPacket packet)
{
    if (s_BatcherFreePackets.total >= kMaxFreePackets)
        return;
    packet.Reset();
    s_BatcherFreePackets.bySize[packet.Capacity()].push_back(std::move(packet));
    ++s_BatcherFreePackets.total;
}

void ChannelBatcher::CheckFlush()
{
    const float now = NetworkTimeNow();
    if (now - m_LastFlushTime > m_MaxDelay && !m_Current.IsEmpty())
        FlushPending();
    // The window restarts at now, not at a fixed step: started at 10.0 and checked at 11.5, it
    // covers 1.5 and the next begins at 11.5.
    if (now - m_StatisticsStart > 1.0f)
    {
        messagesLastSecond = messagesThisSecond;
        messagesThisSecond = 0;
        m_StatisticsStart = now;
    }
}

// Waiting packets are not sent; they go to the pool and leave the shared count. A second call
// finds m_Disposed set and does not count them off again.
void ChannelBatcher::Dispose(bool disposing)
{
    if (!m_Disposed && disposing && !m_Pending.empty())
    {
        for (BatchPacket& packet : m_Pending)
        {
            --s_BatcherPendingCount;
            ReturnFreePacket(std::move(packet));
        }
        m_Pending.clear();
    }
    m_Disposed = true;
}

int32_t ChannelBatcher::SharedPendingCount() { return s_BatcherPendingCount; }

// Uses find because operator[] would add an empty list for each size asked about.
size_t ChannelBatcher::FreePacketCount(int32_t size)
{
    const auto found = s_BatcherFreePackets.bySize.find(size);
    return found != s_BatcherFreePackets.bySize.end() ? found->second.size() : 0;
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::ChannelBatcher, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "ChannelBatcher")
{
    using QuarnEngine::Networking::ChannelBatcher;
    c.Constructor<int32_t, int32_t, int32_t, uint8_t, bool>();
    // The cast picks the overload that takes an array, so calls from scripts pass the range test.
    c.Method<static_cast<bool (ChannelBatcher::*)(const scripting::Ref<scripting::Array<uint8_t>>&, int32_t)>(&ChannelBatcher::SendBytes)>(
        "SendBytes");
    c.Method<&ChannelBatcher::SendWriterBytes>("SendWriterBytes").Method<&ChannelBatcher::CheckFlush>("CheckFlush");
    c.Method<static_cast<void (ChannelBatcher::*)()>(&ChannelBatcher::Dispose)>("Dispose");
}
