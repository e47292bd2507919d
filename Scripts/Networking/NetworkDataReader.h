#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Networking/NetworkDataBuffer.h"
#include "Scripts/Networking/NetworkIds.h"

namespace QuarnEngine::Networking
{
class NetworkDataWriter;

// Reads the library's encodings back from a byte array. Every read checks the bytes left before it
// moves: a short or malformed input raises the buffer's out-of-range exception and reads nothing.
class NetworkDataReader final : public scripting::ScriptObject
{
public:
    static constexpr uint32_t kMaxStringBytes = 32767;

    // Over the array itself, no copy.
    explicit NetworkDataReader(scripting::Ref<NetworkBytes> bytes);
    // Over the writer's storage array, from position 0 to the storage's end.
    explicit NetworkDataReader(const scripting::Ref<NetworkDataWriter>& writer);

    uint32_t Position() const { return m_Buffer->Position(); }
    uint32_t Remaining() const { return m_Buffer->Remaining(); }
    void Rewind() { m_Buffer->Rewind(); }
    void ResetStorage(scripting::Ref<NetworkBytes> bytes) { m_Buffer->ResetStorage(std::move(bytes)); }

    uint8_t ReadByte() { return m_Buffer->ReadByte(); }
    // True only for the byte 1.
    bool ReadBoolean() { return ReadByte() == 1; }
    int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
    uint16_t ReadUInt16();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    uint32_t ReadUInt32();
    float ReadSingle();
    uint32_t ReadCompactUInt32();
    NetworkObjectId ReadObjectId() { return NetworkObjectId(ReadCompactUInt32()); }
    SceneObjectId ReadSceneObjectId() { return SceneObjectId(ReadCompactUInt32()); }
    // Malformed UTF-8 becomes U+FFFD.
    std::string ReadString();
    scripting::Ref<NetworkBytes> ReadBytes(int32_t count);
    scripting::Ref<NetworkBytes> ReadSizedBytes();
    Vector2 ReadVector2();
    Vector3 ReadVector3();
    NetworkAssetId ReadAssetId();
    std::string ToString() const { return m_Buffer->ToString(); }

    // Throws the buffer's out-of-range exception.
    [[noreturn]] void Fail(const std::string& text) const { m_Buffer->Fail(text); }

private:
    // The uint16 count at the position, not taken yet.
    uint16_t PeekCount(const char* operation) const;

    scripting::Ref<NetworkDataBuffer> m_Buffer;
};
} // namespace QuarnEngine::Networking
