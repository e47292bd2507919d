#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Networking/NetworkDataBuffer.h"
#include "Scripts/Networking/NetworkIds.h"

namespace QuarnEngine::Networking
{
// Appends values in the library's encodings (little-endian) and frames messages as
// [payload length: uint16][kind: int16][payload]. A refused write leaves the writer unchanged.
class NetworkDataWriter final : public scripting::ScriptObject
{
public:
    static constexpr uint32_t kMaxStringBytes = 32767;
    static constexpr int32_t kMaxSizedCount = 65535;

    NetworkDataWriter();
    // The array becomes the storage.
    explicit NetworkDataWriter(scripting::Ref<NetworkBytes> bytes);

    // The low 16 bits of the position, signed.
    int16_t Position() const { return static_cast<int16_t>(m_Buffer->Position()); }
    uint32_t FullPosition() const { return m_Buffer->Position(); }
    void Rewind() { m_Buffer->Rewind(); }
    // A new array of the bytes written.
    scripting::Ref<NetworkBytes> ToArray() const;
    // The storage itself, which may be longer than what was written.
    const scripting::Ref<NetworkBytes>& StorageArray() const { return m_Buffer->Storage(); }
    NetworkByteSegment WrittenSegment() const { return m_Buffer->WrittenSegment(); }
    const uint8_t* Data() const { return m_Buffer->Storage()->Data(); }

    void WriteByte(uint8_t value) { m_Buffer->WriteByte(value); }
    void WriteBoolean(bool value) { m_Buffer->WriteByte(value ? 1 : 0); }
    void WriteInt16(int16_t value) { WriteUInt16(static_cast<uint16_t>(value)); }
    void WriteUInt16(uint16_t value);
    void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
    void WriteUInt32(uint32_t value);
    void WriteSingle(float value);
    void WriteCompactUInt32(uint32_t value);
    void WriteObjectId(NetworkObjectId id) { WriteCompactUInt32(id.value); }
    void WriteSceneObjectId(SceneObjectId id) { WriteCompactUInt32(id.value); }
    // Count of UTF-8 bytes, then the bytes; more than 32767 bytes is refused.
    void WriteString(const std::string& value);
    // A count, then the first count bytes of the array; null writes count 0. A count outside
    // 0..65535 or past the array's end is refused.
    void WriteSizedBytes(const scripting::Ref<NetworkBytes>& bytes, int32_t count);
    void WriteSizedArray(const scripting::Ref<NetworkBytes>& bytes);
    void WriteVector2(Vector2 value);
    void WriteVector3(Vector3 value);
    void WriteAssetId(const NetworkAssetId& id) { m_Buffer->WriteBytes(id.bytes.data(), 16); }
    void WriteRaw(const uint8_t* bytes, uint32_t count) { m_Buffer->WriteBytes(bytes, count); }

    // Position 0, two zero bytes for the length, the kind as int16.
    void BeginMessage(int16_t kind);
    // Stores the payload length into the first two bytes.
    void EndMessage() { m_Buffer->PatchMessageLength(); }

private:
    scripting::Ref<NetworkDataBuffer> m_Buffer;
};
} // namespace QuarnEngine::Networking
