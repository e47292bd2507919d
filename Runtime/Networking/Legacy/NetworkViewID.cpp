#include "Runtime/Networking/Legacy/NetworkViewID.h"

#include <cstdio>

#include "Platform/PeerKit/BitStream.h"

namespace
{
// A field of n bits goes out from the bytes of its 32-bit little-endian form, right-aligned: the low
// byte's 8 bits first, the last byte giving only its low bits (a 10-bit field: bits 7..0, then 9..8).
void WriteViewIDField(PeerKit::BitStream& stream, uint32_t value, unsigned bits)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 24)};
    stream.WriteBits(bytes, bits, true);
}

uint32_t ReadViewIDField(PeerKit::BitStream& stream, unsigned bits)
{
    uint8_t bytes[4] = {};
    stream.ReadBits(bytes, bits, true);
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) | (static_cast<uint32_t>(bytes[2]) << 16) |
           (static_cast<uint32_t>(bytes[3]) << 24);
}
} // namespace

// First bit: 0 for the 16-bit form; 1 and a second bit, 0 for the 32-bit form (1 would announce a
// 64-bit form that nothing writes). Then 1 for an allocated ID, 0 for a scene ID.
//   scene, number <= 1023, prefix <= 15:      0 0, prefix in 4 bits, number in 10 bits
//   scene, number <= 16383, prefix <= 32767:  1 0 0, prefix in 15 bits, number in 14 bits
//   allocated, number <= 16383:               0 1, number in 14 bits
//   allocated, number <= 536870911:           1 0 1, number in 29 bits
void NetworkViewID::Write(PeerKit::BitStream& stream) const
{
    if (m_Type != kAllocatedID)
    {
        if (m_ID <= 1023 && m_LevelPrefix <= 15)
        {
            stream.Write0();
            stream.Write0();
            WriteViewIDField(stream, m_LevelPrefix, 4);
            WriteViewIDField(stream, m_ID, 10);
        }
        else if (m_ID <= 16383 && m_LevelPrefix <= 32767)
        {
            stream.Write1();
            stream.Write0();
            stream.Write0();
            WriteViewIDField(stream, m_LevelPrefix, 15);
            WriteViewIDField(stream, m_ID, 14);
        }
        return;
    }
    if (m_ID <= 16383)
    {
        stream.Write0();
        stream.Write1();
        WriteViewIDField(stream, m_ID, 14);
    }
    else if (m_ID <= 536870911)
    {
        stream.Write1();
        stream.Write0();
        stream.Write1();
        WriteViewIDField(stream, m_ID, 29);
    }
}

bool NetworkViewID::Read(PeerKit::BitStream& stream)
{
    *this = Unassigned();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool bit = false;
    stream.Read(bit);
    unsigned size = 16;
    if (bit)
    {
        stream.Read(bit);
        size = bit ? 64 : 32;
        if (stream.GetNumberOfUnreadBits() < size - 2)
            return false;
    }
    bool allocated = false;
    stream.Read(allocated);
    m_Type = allocated ? kAllocatedID : kSceneID;
    if (size == 64)
        return true;
    if (allocated)
        m_ID = ReadViewIDField(stream, size == 32 ? 29 : 14);
    else
    {
        m_LevelPrefix = ReadViewIDField(stream, size == 32 ? 15 : 4);
        m_ID = ReadViewIDField(stream, size == 32 ? 14 : 10);
    }
    return true;
}

void NetworkViewID::WriteRaw(PeerKit::BitStream& stream) const
{
    stream.Write(m_Type);
    stream.Write(m_ID);
    stream.Write(m_LevelPrefix);
}

bool NetworkViewID::ReadRaw(PeerKit::BitStream& stream)
{
    NetworkViewID read;
    if (!stream.Read(read.m_Type) || !stream.Read(read.m_ID) || !stream.Read(read.m_LevelPrefix))
        return false;
    *this = read;
    return true;
}

std::string NetworkViewID::ToString() const
{
    char text[128];
    if (m_Type == kSceneID)
        std::snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %u", m_ID);
    return text;
}
