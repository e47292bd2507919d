#pragma once
#include <cstdint>
#include <string>

namespace PeerKit
{
class BitStream;
}

// The name of a networked object on the wire: a scene ID (kind 1), loaded from scene data with the
// level prefix current at load, or an allocated ID (kind 0) handed out in batches by the server. The
// unassigned ID is all zero (allocated number 0, which is never handed out).
struct NetworkViewID
{
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = 0;

    enum Kind : uint32_t
    {
        kAllocatedID = 0,
        kSceneID = 1,
    };

    static NetworkViewID SceneID(uint32_t id) { return NetworkViewID{0, id, kSceneID}; }
    static NetworkViewID AllocatedID(uint32_t id) { return NetworkViewID{0, id, kAllocatedID}; }
    static NetworkViewID Unassigned() { return NetworkViewID{}; }
    bool IsUnassigned() const { return m_LevelPrefix == 0 && m_ID == 0 && m_Type == 0; }

    // The compressed form: 16 or 32 bits by size (see the .cpp); a value too large for both writes
    // nothing.
    void Write(PeerKit::BitStream& stream) const;
    // Resets to unassigned, then reads the compressed form; false only when too few bits are left.
    bool Read(PeerKit::BitStream& stream);
    // The whole record, 96 bits: kind, number, prefix, each 32 bits big-endian.
    void WriteRaw(PeerKit::BitStream& stream) const;
    bool ReadRaw(PeerKit::BitStream& stream);

    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    std::string ToString() const;

    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }
};
