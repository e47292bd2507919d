#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine::Networking
{
class NetworkDataWriter;

// The transport send every batcher uses: NetworkTransport.Send, unless a test puts a recorder in
// its place (null goes back to the transport's).
using BatcherTransportSend = bool (*)(int32_t hostId, int32_t connectionId, uint8_t channelId,
                                      const scripting::Ref<scripting::Array<uint8_t>>& bytes, int32_t length, uint8_t& error);
void SetBatcherTransportSend(BatcherTransportSend send);
bool BatcherSend(int32_t hostId, int32_t connectionId, uint8_t channelId, const scripting::Ref<scripting::Array<uint8_t>>& bytes,
                 int32_t length, uint8_t& error);

// One outgoing packet of a channel: framed messages back to back.
struct BatchPacket
{
    int32_t position = 0;
    scripting::Ref<scripting::Array<uint8_t>> storage = scripting::Array<uint8_t>::New(0);
    bool reliable = false;

    BatchPacket() = default;
    BatchPacket(int32_t size, bool inReliable) : storage(scripting::Array<uint8_t>::New(size > 0 ? size : 0)), reliable(inReliable) {}
    bool IsEmpty() const { return position == 0; }
    void Reset() { position = 0; }
    int32_t Capacity() const { return storage->Length(); }
    // Strictly below the storage's end.
    bool Fits(int32_t count) const { return static_cast<int64_t>(position) + count < Capacity(); }
    void Write(const uint8_t* bytes, int32_t count);
    // The transport's Send of the written bytes; see the batcher for what a refusal keeps.
    bool HandToTransport(int32_t hostId, int32_t connectionId, uint8_t channelId);
};

// Collects a channel's framed messages into one packet and hands it to the transport when the next
// one no longer fits or the connection's flush finds it waiting. A reliable channel keeps refused
// packets (up to 16 queued) so that nothing is lost; an unreliable one drops them.
class ChannelBatcher final : public scripting::ScriptObject
{
public:
    static constexpr int32_t kMaxPendingPackets = 16;
    static constexpr size_t kMaxFreePackets = 512;

    ChannelBatcher(int32_t hostId, int32_t connectionId, int32_t packetSize, uint8_t channelId, bool reliable);
    ~ChannelBatcher() override { Dispose(false); }

    bool SendBytes(const uint8_t* bytes, int32_t count);
    bool SendBytes(const scripting::Ref<scripting::Array<uint8_t>>& bytes, int32_t count);
    bool SendWriterBytes(const scripting::Ref<NetworkDataWriter>& writer);
    void CheckFlush();
    void Dispose() { Dispose(true); }
    void Dispose(bool disposing);

    bool FlushPending();
    void QueueCurrentPacket();
    BatchPacket TakeFreePacket();
    void ReturnFreePacket(BatchPacket packet);

    int32_t MaxPacketSize() const { return m_MaxPacketSize; }
    float GetMaxDelay() const { return m_MaxDelay; }
    void SetMaxDelay(float seconds) { m_MaxDelay = seconds; }
    bool IsReliable() const { return m_Reliable; }
    bool IsBlocked() const { return m_Blocked; }
    size_t PendingCount() const { return m_Pending.size(); }
    const BatchPacket& CurrentPacket() const { return m_Current; }
    int32_t messagesThisSecond = 0;
    int32_t messagesLastSecond = 0;

    // Shared by every batcher of the process.
    static int32_t SharedPendingCount();
    static size_t FreePacketCount(int32_t size);

private:
    BatchPacket m_Current;
    float m_LastFlushTime = 0.0f;
    int32_t m_HostId;
    int32_t m_ConnectionId;
    uint8_t m_ChannelId;
    int32_t m_MaxPacketSize;
    bool m_Reliable;
    bool m_Blocked = false;
    std::vector<BatchPacket> m_Pending;
    float m_MaxDelay = 0.01f;
    float m_StatisticsStart;
    bool m_Disposed = false;
};
} // namespace QuarnEngine::Networking
