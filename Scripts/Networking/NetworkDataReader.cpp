/*
 * Decodes little-endian numbers, compact integers, counted strings and byte blocks, and vectors
 * from a byte array. The position and the bounds checks live in a NetworkDataBuffer, and reads
 * made of several parts test their full size before taking the first byte, so a refused read can
 * be reported with the position still at its start. The layouts mirror those of NetworkDataWriter,
 * and values must be read in the order they were written.
 */
#include "Scripts/Networking/NetworkDataReader.h"

#include <bit>
#include <cstring>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Networking/NetworkDataWriter.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
namespace
{
uint32_t NetworkReadLittle32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
           static_cast<uint32_t>(bytes[3]) << 24;
}
} // namespace

NetworkDataReader::NetworkDataReader(scripting::Ref<NetworkBytes> bytes) : m_Buffer(scripting::MakeRef<NetworkDataBuffer>(std::move(bytes)))
{
}

// Remaining counts up to the end of the writer's storage, so it includes bytes the writer has not
// filled. If the writer's buffer grows later, this reader stays on the earlier array.
NetworkDataReader::NetworkDataReader(const scripting::Ref<NetworkDataWriter>& writer)
    : m_Buffer(scripting::MakeRef<NetworkDataBuffer>(writer->StorageArray()))
{
}

uint16_t NetworkDataReader::ReadUInt16()
{
    const uint8_t* bytes = m_Buffer->Take(2);
    // Low byte first: the bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t NetworkDataReader::ReadUInt32() { return NetworkReadLittle32(m_Buffer->Take(4)); }

// Reinterprets the four bytes as a float's bit pattern, with no numeric conversion.
float NetworkDataReader::ReadSingle() { return std::bit_cast<float>(ReadUInt32()); }

// The first byte is either the value itself or tells how many bytes follow. It is only peeked at
// until the whole length is known to be present.
uint32_t NetworkDataReader::ReadCompactUInt32()
{
    if (Remaining() < 1)
        Fail("ReadCompactUInt32 out of range:");
    const uint32_t first = m_Buffer->Storage()->Data()[Position()];
    // Up to 240 is the value, 241 to 248 bring one more byte, 249 two, 250 three, and 251 or above
    // four.
    const uint32_t extra = first <= 240 ? 0 : first <= 248 ? 1 : first == 249 ? 2 : first == 250 ? 3 : 4;
    // The whole value is checked before any byte of it is taken.
    if (Remaining() < 1 + extra)
        Fail("ReadCompactUInt32 out of range:");
    // Skips the first byte. With no extra bytes this may point just past the storage, and case 0
    // does not read through it.
    const uint8_t* bytes = m_Buffer->Take(1 + extra) + 1;
    switch (extra)
    {
    case 0:
        return first;
    case 1:
        // The bytes 243, 248 give 240 + 256 * 2 + 248 = 1000.
        return 240 + 256 * (first - 241) + bytes[0];
    case 2:
        // Starts where the two-byte form ends: 249, 0, 0 is 2288. Unlike the longer forms, the
        // high byte comes first here.
        return 2288 + 256 * static_cast<uint32_t>(bytes[0]) + bytes[1];
    case 3:
        return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16;
    default:
        return NetworkReadLittle32(bytes);
    }
}

uint16_t NetworkDataReader::PeekCount(const char* operation) const
{
    if (Remaining() < 2)
        Fail(std::string(operation) + " out of range:");
    const uint8_t* bytes = m_Buffer->Storage()->Data() + Position();
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

std::string NetworkDataReader::ReadString()
{
    const uint32_t count = PeekCount("ReadString");
    // PeekCount has made sure of two bytes, so the subtraction cannot wrap. A count of 5 with only
    // 3 bytes behind it fails before the count is taken.
    if (count > kMaxStringBytes || count > Remaining() - 2)
        Fail("ReadString of " + std::to_string(count) + " bytes out of range:");
    m_Buffer->Take(2);
    if (count == 0)
        return std::string();
    const char* bytes = reinterpret_cast<const char*>(m_Buffer->Take(count));
    // The trip through UTF-16 is what replaces malformed sequences, so the result's size can
    // differ from the count read.
    return scripting::Utf16ToUtf8(scripting::Utf8ToUtf16(std::string_view(bytes, count)));
}

scripting::Ref<NetworkBytes> NetworkDataReader::ReadBytes(int32_t count)
{
    if (count < 0 || static_cast<uint32_t>(count) > Remaining())
        Fail("ReadBytes out of range: (" + std::to_string(count) + ")");
    // Allocated before Take, so a failed allocation does not use up input.
    scripting::Ref<NetworkBytes> bytes = NetworkBytes::New(count);
    if (count > 0)
        std::memcpy(bytes->Data(), m_Buffer->Take(static_cast<uint32_t>(count)), static_cast<size_t>(count));
    return bytes;
}

// A zero count gives an empty array, which is also how a null array passed to WriteSizedBytes
// comes back.
scripting::Ref<NetworkBytes> NetworkDataReader::ReadSizedBytes()
{
    const uint32_t count = PeekCount("ReadSizedBytes");
    if (count > Remaining() - 2)
        Fail("ReadSizedBytes of " + std::to_string(count) + " bytes out of range:");
    m_Buffer->Take(2);
    return ReadBytes(static_cast<int32_t>(count));
}

Vector2 NetworkDataReader::ReadVector2()
{
    if (Remaining() < 8)
        Fail("ReadVector2 out of range:");
    // Read into a local first because C++ does not fix the order in which arguments are evaluated;
    // two reads in one call could swap x and y.
    const float x = ReadSingle();
    return Vector2(x, ReadSingle());
}

Vector3 NetworkDataReader::ReadVector3()
{
    if (Remaining() < 12)
        Fail("ReadVector3 out of range:");
    const float x = ReadSingle();
    const float y = ReadSingle();
    return Vector3(x, y, ReadSingle());
}

NetworkAssetId NetworkDataReader::ReadAssetId()
{
    NetworkAssetId id;
    // The sixteen bytes are copied in stored order, with no byte swapping.
    std::memcpy(id.bytes.data(), m_Buffer->Take(16), 16);
    return id;
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkDataReader, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "NetworkDataReader")
{
    using QuarnEngine::Networking::NetworkDataReader;
    c.Constructor<scripting::Ref<QuarnEngine::Networking::NetworkBytes>>();
    c.Constructor<scripting::Ref<QuarnEngine::Networking::NetworkDataWriter>>();
    c.Property<&NetworkDataReader::Position>("Position");
    c.Method<&NetworkDataReader::Rewind>("Rewind").Method<&NetworkDataReader::ResetStorage>("ResetStorage");
    c.Method<&NetworkDataReader::ReadByte>("ReadByte").Method<&NetworkDataReader::ReadBoolean>("ReadBoolean");
    c.Method<&NetworkDataReader::ReadInt16>("ReadInt16").Method<&NetworkDataReader::ReadUInt16>("ReadUInt16");
    c.Method<&NetworkDataReader::ReadInt32>("ReadInt32").Method<&NetworkDataReader::ReadUInt32>("ReadUInt32");
    c.Method<&NetworkDataReader::ReadSingle>("ReadSingle").Method<&NetworkDataReader::ReadCompactUInt32>("ReadCompactUInt32");
    c.Method<&NetworkDataReader::ReadObjectId>("ReadObjectId").Method<&NetworkDataReader::ReadSceneObjectId>("ReadSceneObjectId");
    c.Method<&NetworkDataReader::ReadString>("ReadString").Method<&NetworkDataReader::ReadBytes>("ReadBytes");
    c.Method<&NetworkDataReader::ReadSizedBytes>("ReadSizedBytes").Method<&NetworkDataReader::ReadVector2>("ReadVector2");
    c.Method<&NetworkDataReader::ReadVector3>("ReadVector3").Method<&NetworkDataReader::ReadAssetId>("ReadAssetId");
    c.Method<&NetworkDataReader::ToString>("ToString");
}
