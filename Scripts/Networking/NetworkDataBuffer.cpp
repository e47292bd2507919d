/*
 * Reads and writes bytes in one growable array through a single position, so written data has to
 * be rewound before it can be read back. Writes reserve room through EnsureSpace, which may swap
 * in a larger array, while reads are checked against the array's length and not against how much
 * was written. The position advances only after a check has passed and stays at or below the
 * length, which keeps Remaining from wrapping below zero.
 */
#include "Scripts/Networking/NetworkDataBuffer.h"

#include <cstring>
#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Networking/NetworkLogLevel.h"
#include "Scripts/Networking/NetworkNames.h"

namespace QuarnEngine::Networking
{
NetworkDataBuffer::NetworkDataBuffer() : m_Storage(NetworkBytes::New(kInitialSize)) {}

// Goes through ResetStorage so that a null array is refused here too.
NetworkDataBuffer::NetworkDataBuffer(scripting::Ref<NetworkBytes> storage) { ResetStorage(std::move(storage)); }

void NetworkDataBuffer::ResetStorage(scripting::Ref<NetworkBytes> bytes)
{
    if (bytes == nullptr)
        throw System::ArgumentNullException("bytes");
    m_Storage = std::move(bytes);
    m_Position = 0;
}

std::string NetworkDataBuffer::ToString() const
{
    return "NetworkDataBuffer size:" + std::to_string(Length()) + " position:" + std::to_string(m_Position);
}

void NetworkDataBuffer::Fail(const std::string& text) const { throw System::IndexOutOfRangeException(text + " " + ToString()); }

uint8_t NetworkDataBuffer::ReadByte()
{
    if (m_Position >= Length())
        Fail("ReadByte out of range:");
    return m_Storage->Data()[m_Position++];
}

// The pointer leads straight into the storage, so use it before a write or ResetStorage can
// replace that array.
const uint8_t* NetworkDataBuffer::Take(uint32_t count)
{
    if (count > Remaining())
        Fail("read of " + std::to_string(count) + " bytes out of range:");
    const uint8_t* bytes = m_Storage->Data() + m_Position;
    m_Position += count;
    return bytes;
}

void NetworkDataBuffer::ReadBytes(NetworkBytes& target, uint32_t count)
{
    if (count == 0)
        return;
    // Both limits are tested before Take moves the position, so a target that is too short costs
    // no input.
    if (count > Remaining() || count > static_cast<uint32_t>(target.Length()))
        Fail("ReadBytes out of range: (" + std::to_string(count) + ")");
    std::memcpy(target.Data(), Take(count), count);
}

void NetworkDataBuffer::WriteByte(uint8_t b)
{
    EnsureSpace(1);
    m_Storage->Data()[m_Position++] = b;
}

void NetworkDataBuffer::WriteTwoBytes(uint8_t b0, uint8_t b1)
{
    EnsureSpace(2);
    // The address is taken after EnsureSpace, because growth moves the bytes to another array.
    uint8_t* at = m_Storage->Data() + m_Position;
    at[0] = b0;
    at[1] = b1;
    m_Position += 2;
}

void NetworkDataBuffer::WriteFourBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    EnsureSpace(4);
    uint8_t* at = m_Storage->Data() + m_Position;
    at[0] = b0;
    at[1] = b1;
    at[2] = b2;
    at[3] = b3;
    m_Position += 4;
}

void NetworkDataBuffer::WriteBytes(const uint8_t* source, uint32_t count)
{
    if (count == 0)
        return;
    EnsureSpace(count);
    std::memcpy(m_Storage->Data() + m_Position, source, count);
    m_Position += count;
}

void NetworkDataBuffer::EnsureSpace(uint32_t count)
{
    // Summed in 64 bits, since a position and a count that each fit uint32 can together exceed it.
    const uint64_t needed = static_cast<uint64_t>(m_Position) + count;
    // A write that would exactly fill the storage grows it too: at length 64 and position 60, four
    // bytes need 64, which is not below 64, so the length becomes 96.
    if (needed < Length())
        return;
    // A script array holds at most the largest int32 of bytes.
    constexpr uint64_t kMaxLength = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (needed >= kMaxLength)
        Fail("EnsureSpace of " + std::to_string(count) + " bytes out of range:");
    uint64_t length = static_cast<uint64_t>(static_cast<float>(Length()) * 1.5f);
    for (;;)
    {
        // Tested for each candidate length, so one big growth can log several times.
        if (length > kLargeStorageWarning && NetworkLogLevel::WarningsEnabled())
            NetworkLogLevel::WriteWarning("NetworkDataBuffer grows to " + std::to_string(length) + " bytes");
        if (needed < length)
            break;
        const uint64_t next = static_cast<uint64_t>(static_cast<float>(length) * 1.5f);
        // Storage of 0 or 1 bytes does not grow by 1.5: it takes what the write needs.
        length = next > length ? next : needed + 1;
    }
    // The needed size is already known to be below the cap, so the shortened length still holds
    // the write.
    if (length > kMaxLength)
        length = kMaxLength;
    scripting::Ref<NetworkBytes> grown = NetworkBytes::New(static_cast<int32_t>(length));
    // Copies the whole old storage, not just the part before the position, so that bytes beyond a
    // rewound position survive growth.
    if (Length() > 0)
        std::memcpy(grown->Data(), m_Storage->Data(), Length());
    m_Storage = std::move(grown);
}

// Shares the storage without copying: later writes over the same bytes show through the segment
// until growth replaces the array.
NetworkByteSegment NetworkDataBuffer::WrittenSegment() const
{
    NetworkByteSegment segment;
    segment.array = m_Storage;
    segment.count = static_cast<int32_t>(m_Position);
    return segment;
}

void NetworkDataBuffer::PatchMessageLength()
{
    if (Length() < 2)
        Fail("PatchMessageLength out of range:");
    // Expects the position at the message's end and leaves it there. The 4 covers the length field
    // and the kind that NetworkDataWriter::BeginMessage puts first: at position 10 the length is
    // 6, stored as 6, 0.
    const uint16_t length = static_cast<uint16_t>(m_Position - 4);
    m_Storage->Data()[0] = static_cast<uint8_t>(length & 0xFF);
    m_Storage->Data()[1] = static_cast<uint8_t>(length >> 8);
}
} // namespace QuarnEngine::Networking

SCRIPT_REGISTER_CLASS(QuarnEngine::Networking::NetworkDataBuffer, QuarnEngine::Networking::kNetworkingAssembly,
                      QuarnEngine::Networking::kNetworkingNamespace, "NetworkDataBuffer")
{
    using QuarnEngine::Networking::NetworkDataBuffer;
    c.Constructor<scripting::Ref<QuarnEngine::Networking::NetworkBytes>>();
    c.Property<&NetworkDataBuffer::Position>("Position");
    c.Method<&NetworkDataBuffer::ReadByte>("ReadByte");
    c.Method<&NetworkDataBuffer::WriteByte>("WriteByte").Method<&NetworkDataBuffer::WriteTwoBytes>("WriteTwoBytes");
    c.Method<&NetworkDataBuffer::WriteFourBytes>("WriteFourBytes").Method<&NetworkDataBuffer::EnsureSpace>("EnsureSpace");
    c.Method<&NetworkDataBuffer::PatchMessageLength>("PatchMessageLength").Method<&NetworkDataBuffer::Rewind>("Rewind");
    c.Method<&NetworkDataBuffer::ResetStorage>("ResetStorage").Method<&NetworkDataBuffer::ToString>("ToString");
}
