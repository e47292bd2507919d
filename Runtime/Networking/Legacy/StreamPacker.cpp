#include "Runtime/Networking/Legacy/StreamPacker.h"

#include <cmath>
#include <cstring>

#include "Platform/PeerKit/BitStream.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/Legacy/NetworkViewID.h"

StreamPacker::StreamPacker(PeerKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                           int previousStateSize, bool reading)
    : m_Stream(stream), m_PreviousState(previousState), m_PreviousStateSize(previousState != nullptr ? previousStateSize : 0),
      m_NewState(newState), m_Reading(reading)
{
}

StreamPacker::StreamPacker(PeerKit::BitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}

int32_t StreamPacker::GetUnreadBitCount() const
{
    if (!m_Reading)
        return 0;
    const size_t unread = m_Stream.GetNumberOfUnreadBits();
    return unread > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(unread);
}

void StreamPacker::TakePrevious(void* entry, size_t size)
{
    std::memset(entry, 0, size);
    if (m_PreviousState != nullptr && m_PreviousPosition >= 0 &&
        static_cast<int64_t>(m_PreviousPosition) + static_cast<int64_t>(size) <= m_PreviousStateSize)
        std::memcpy(entry, m_PreviousState + m_PreviousPosition, size);
    m_PreviousPosition += static_cast<int32_t>(size);
}

void StreamPacker::Record(const void* entry, size_t size)
{
    const size_t end = static_cast<size_t>(m_NewStatePosition) + size;
    if (m_NewState->size() < end)
        m_NewState->resize(end);
    std::memcpy(m_NewState->data() + m_NewStatePosition, entry, size);
    m_NewStatePosition += static_cast<int32_t>(size);
}

void StreamPacker::RecordInt(int32_t value) { Record(&value, sizeof(value)); }
void StreamPacker::RecordFloat(float value) { Record(&value, sizeof(value)); }
void StreamPacker::RecordByte(uint8_t value) { Record(&value, sizeof(value)); }

void StreamPacker::RecordViewID(const NetworkViewID& value)
{
    const uint32_t entry[3] = {value.m_LevelPrefix, value.m_ID, value.m_Type};
    Record(entry, sizeof(entry));
}

// The change-bit kinds with state tracking. Writing: unchanged sends 0 and records the previous
// entry; changed sends 1, the value, records it and sets the changed flag. Reading: a 1 bit brings the
// value, a 0 bit (or no bit at all, which is an error) the previous entry; the result is recorded.
template<class T, class Equal, class Send, class Receive>
void StreamPacker::SerializeTracked(T& value, Equal unchanged, Send send, Receive receive)
{
    T previous;
    TakePrevious(&previous, sizeof(T));
    if (!m_Reading)
    {
        if (unchanged(value, previous))
        {
            m_Stream.Write0();
            Record(&previous, sizeof(T));
            return;
        }
        m_Stream.Write1();
        send(value);
        Record(&value, sizeof(T));
        m_Changed = true;
        return;
    }
    bool changed = false;
    if (!m_Stream.Read(changed))
    {
        m_NoError = false;
        value = previous;
    }
    else if (changed)
        m_NoError &= receive(value);
    else
        value = previous;
    Record(&value, sizeof(T));
}

void StreamPacker::SerializeInt(int32_t& value)
{
    auto send = [this](const int32_t& v) { m_Stream.Write(v); };
    auto receive = [this](int32_t& v) { return m_Stream.Read(v); };
    if (Tracking())
        return SerializeTracked(value, [](int32_t a, int32_t b) { return a == b; }, send, receive);
    if (m_Reading)
        m_NoError &= receive(value);
    else
    {
        send(value);
        m_Changed = true;
    }
}

void StreamPacker::SerializeChar(char& value)
{
    auto send = [this](const char& v) { m_Stream.Write(static_cast<uint8_t>(v)); };
    auto receive = [this](char& v) {
        uint8_t byte = 0;
        if (!m_Stream.Read(byte))
            return false;
        v = static_cast<char>(byte);
        return true;
    };
    if (Tracking())
        return SerializeTracked(value, [](char a, char b) { return a == b; }, send, receive);
    if (m_Reading)
        m_NoError &= receive(value);
    else
    {
        send(value);
        m_Changed = true;
    }
}

void StreamPacker::SerializeFloat(float& value, float maxDelta)
{
    auto send = [this](const float& v) { m_Stream.Write(v); };
    auto receive = [this](float& v) { return m_Stream.Read(v); };
    if (Tracking())
        return SerializeTracked(value, [maxDelta](float a, float b) { return std::fabs(a - b) <= maxDelta; }, send, receive);
    if (m_Reading)
        m_NoError &= receive(value);
    else
    {
        send(value);
        m_Changed = true;
    }
}

void StreamPacker::SerializeVector3(Vector3f& value, float maxDelta)
{
    SerializeFloat(value.x, maxDelta);
    SerializeFloat(value.y, maxDelta);
    SerializeFloat(value.z, maxDelta);
}

void StreamPacker::SerializeQuaternion(Quaternionf& value, float maxDelta)
{
    SerializeFloat(value.x, maxDelta);
    SerializeFloat(value.y, maxDelta);
    SerializeFloat(value.z, maxDelta);
    SerializeFloat(value.w, maxDelta);
}

namespace
{
struct PackedViewID
{
    uint32_t prefix, id, type;
};
} // namespace

void StreamPacker::SerializeViewID(NetworkViewID& value)
{
    if (!Tracking())
    {
        if (m_Reading)
        {
            NetworkViewID read;
            if (read.Read(m_Stream))
                value = read;
            else
                m_NoError = false;
        }
        else
        {
            value.Write(m_Stream);
            m_Changed = true;
        }
        return;
    }
    PackedViewID packed{value.m_LevelPrefix, value.m_ID, value.m_Type};
    SerializeTracked(
        packed, [](const PackedViewID& a, const PackedViewID& b) { return a.prefix == b.prefix && a.id == b.id && a.type == b.type; },
        [this](const PackedViewID& v) { NetworkViewID{v.prefix, v.id, v.type}.Write(m_Stream); },
        [this](PackedViewID& v) {
            NetworkViewID read;
            if (!read.Read(m_Stream))
                return false;
            v = PackedViewID{read.m_LevelPrefix, read.m_ID, read.m_Type};
            return true;
        });
    value = NetworkViewID{packed.prefix, packed.id, packed.type};
}

void StreamPacker::SerializeBool(uint8_t& value)
{
    if (!m_Reading)
    {
        m_Stream.Write(value != 0);
        if (!Tracking())
        {
            m_Changed = true;
            return;
        }
        uint8_t previous = 0;
        TakePrevious(&previous, 1);
        if (value == previous)
            RecordByte(previous != 0 ? 1 : 0);
        else
        {
            RecordByte(value);
            m_Changed = true;
        }
        return;
    }
    if (Tracking())
        m_PreviousPosition += 1;
    bool bit = false;
    if (m_Stream.Read(bit))
        value = bit ? 1 : 0;
    else
        m_NoError = false;
    if (Tracking())
        RecordByte(value);
}

void StreamPacker::SerializeBytes(uint8_t* bytes, size_t length)
{
    if (!m_Reading)
    {
        m_Stream.WriteBytes(bytes, length);
        m_Changed = true;
        return;
    }
    if (!m_Stream.ReadBytes(bytes, length))
        m_NoError = false;
}
