/*
 * Encodes values into a NetworkDataBuffer in the layouts NetworkDataReader decodes. Values of
 * several parts reserve their full size first, so a refused write leaves no partial value, and the
 * smaller writes that follow find the room already there. A message starts with BeginMessage,
 * which reserves a length field ahead of the kind; the field holds zero until the buffer's
 * PatchMessageLength fills it in.
 */
#include "Scripts/Networking/NetworkDataWriter.h"

#include <bit>
#include <cstring>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
NetworkDataWriter::NetworkDataWriter() : m_Buffer(scripting::MakeRef<NetworkDataBuffer>()) {}

NetworkDataWriter::NetworkDataWriter(scripting::Ref<NetworkBytes> bytes) : m_Buffer(scripting::MakeRef<NetworkDataBuffer>(std::move(bytes))) {}

// Copies just the bytes before the position, so the result is independent of later writes, and is
// empty right after a rewind.
scripting::Ref<NetworkBytes> NetworkDataWriter::ToArray() const
{
    const uint32_t length = m_Buffer->Position();
    scripting::Ref<NetworkBytes> bytes = NetworkBytes::New(static_cast<int32_t>(length));
    if (length > 0)
        std::memcpy(bytes->Data(), Data(), length);
    return bytes;
}

void NetworkDataWriter::WriteUInt16(uint16_t value) { m_Buffer->WriteTwoBytes(static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)); }

void NetworkDataWriter::WriteUInt32(uint32_t value)
{
    // Low byte first: 0x01020304 is stored as 4, 3, 2, 1.
    m_Buffer->WriteFourBytes(static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF), static_cast<uint8_t>((value >> 16) & 0xFF),
                             static_cast<uint8_t>(value >> 24));
}

// Stores the exact bit pattern, so 1.0 (0x3F800000) becomes 0, 0, 0x80, 0x3F.
void NetworkDataWriter::WriteSingle(float value) { WriteUInt32(std::bit_cast<uint32_t>(value)); }

// Small values take fewer bytes, and the first byte tells the reader which form follows. Each form
// goes out in a single buffer call, so it is written whole or not at all. The limits and offsets
// here must change together with ReadCompactUInt32.
void NetworkDataWriter::WriteCompactUInt32(uint32_t value)
{
    if (value <= 240)
    {
        WriteByte(static_cast<uint8_t>(value));
    }
    else if (value <= 2287)
    {
        // For 1000 the rest is 760, which is 2 * 256 + 248, so the bytes are 243, 248. The top
        // value 2287 gives 248, 255.
        m_Buffer->WriteTwoBytes(static_cast<uint8_t>(241 + (value - 240) / 256), static_cast<uint8_t>((value - 240) % 256));
    }
    else if (value <= 67823)
    {
        // The offset 2288 stretches two bytes up to 2288 + 65535 = 67823, with the high byte
        // first.
        const uint8_t bytes[3] = {249, static_cast<uint8_t>((value - 2288) / 256), static_cast<uint8_t>((value - 2288) % 256)};
        m_Buffer->WriteBytes(bytes, 3);
    }
    else if (value <= 16777215)
    {
        // From here on the value is stored without an offset, low byte first: 67824 becomes 250,
        // 240, 8, 1.
        m_Buffer->WriteFourBytes(250, static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                                 static_cast<uint8_t>((value >> 16) & 0xFF));
    }
    else
    {
        const uint8_t bytes[5] = {251, static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                                  static_cast<uint8_t>((value >> 16) & 0xFF), static_cast<uint8_t>(value >> 24)};
        m_Buffer->WriteBytes(bytes, 5);
    }
}

void NetworkDataWriter::WriteString(const std::string& value)
{
    // The limit applies to bytes, while the message reports UTF-16 length: twenty euro signs are
    // 60 bytes but 20 characters.
    if (value.size() > kMaxStringBytes)
        m_Buffer->Fail("WriteString: string is too long (" + std::to_string(scripting::Utf16Length(value)) + " characters)");
    // Room for the count and the bytes first, so that a refused write leaves nothing behind.
    m_Buffer->EnsureSpace(static_cast<uint32_t>(2 + value.size()));
    // The count is in bytes, and an empty string is stored as the count alone.
    WriteUInt16(static_cast<uint16_t>(value.size()));
    m_Buffer->WriteBytes(reinterpret_cast<const uint8_t*>(value.data()), static_cast<uint32_t>(value.size()));
}

void NetworkDataWriter::WriteSizedBytes(const scripting::Ref<NetworkBytes>& bytes, int32_t count)
{
    if (bytes == nullptr)
    {
        // A null array is written as a zero count whatever count was passed, so a reader cannot
        // tell it from an empty one.
        WriteUInt16(0);
        return;
    }
    // A count below the array's length is allowed and writes just the leading bytes.
    if (count < 0 || count > kMaxSizedCount || count > bytes->Length())
        m_Buffer->Fail("WriteSizedBytes: count " + std::to_string(count) + " out of range of " + std::to_string(bytes->Length()) + " bytes:");
    m_Buffer->EnsureSpace(static_cast<uint32_t>(2 + count));
    WriteUInt16(static_cast<uint16_t>(count));
    m_Buffer->WriteBytes(bytes->Data(), static_cast<uint32_t>(count));
}

void NetworkDataWriter::WriteSizedArray(const scripting::Ref<NetworkBytes>& bytes)
{
    // Length is not asked of a null array; WriteSizedBytes handles that case. An array over the
    // size limit is refused, not cut short.
    WriteSizedBytes(bytes, bytes == nullptr ? 0 : bytes->Length());
}

void NetworkDataWriter::WriteVector2(Vector2 value)
{
    // Without this, growth could fail between the components and leave x behind on its own.
    m_Buffer->EnsureSpace(8);
    WriteSingle(value.x);
    WriteSingle(value.y);
}

void NetworkDataWriter::WriteVector3(Vector3 value)
{
    // Covers all three floats, which ReadVector3 expects in the order x, y, z.
    m_Buffer->EnsureSpace(12);
    WriteSingle(value.x);
    WriteSingle(value.y);
    WriteSingle(value.z);
}

void NetworkDataWriter::BeginMessage(int16_t kind)
{
    // Drops whatever was written before but keeps the storage, so a reused writer does not have to
    // grow again for messages of similar size.
    m_Buffer->Rewind();
    // Holds the place of the length, which is not known until the body has been written.
    m_Buffer->WriteTwoBytes(0, 0);
    WriteInt16(kind);
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkDataWriter, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "NetworkDataWriter")
{
    using QuarnEngine::Networking::NetworkDataWriter;
    c.Constructor<scripting::Ref<QuarnEngine::Networking::NetworkBytes>>();
    c.Property<&NetworkDataWriter::Position>("Position");
    c.Method<&NetworkDataWriter::Rewind>("Rewind").Method<&NetworkDataWriter::ToArray>("ToArray");
    c.Method<&NetworkDataWriter::StorageArray>("StorageArray");
    c.Method<&NetworkDataWriter::WriteByte>("WriteByte").Method<&NetworkDataWriter::WriteBoolean>("WriteBoolean");
    c.Method<&NetworkDataWriter::WriteInt16>("WriteInt16").Method<&NetworkDataWriter::WriteUInt16>("WriteUInt16");
    c.Method<&NetworkDataWriter::WriteInt32>("WriteInt32").Method<&NetworkDataWriter::WriteUInt32>("WriteUInt32");
    c.Method<&NetworkDataWriter::WriteSingle>("WriteSingle").Method<&NetworkDataWriter::WriteCompactUInt32>("WriteCompactUInt32");
    c.Method<&NetworkDataWriter::WriteObjectId>("WriteObjectId").Method<&NetworkDataWriter::WriteSceneObjectId>("WriteSceneObjectId");
    c.Method<&NetworkDataWriter::WriteString>("WriteString").Method<&NetworkDataWriter::WriteSizedBytes>("WriteSizedBytes");
    c.Method<&NetworkDataWriter::WriteSizedArray>("WriteSizedArray").Method<&NetworkDataWriter::WriteVector2>("WriteVector2");
    c.Method<&NetworkDataWriter::WriteVector3>("WriteVector3").Method<&NetworkDataWriter::WriteAssetId>("WriteAssetId");
    c.Method<&NetworkDataWriter::BeginMessage>("BeginMessage").Method<&NetworkDataWriter::EndMessage>("EndMessage");
}
