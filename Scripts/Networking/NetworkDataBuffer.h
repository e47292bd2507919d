#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine::Networking
{
using NetworkBytes = scripting::Array<uint8_t>;

// A written part of a storage array: bytes offset .. offset + count - 1.
struct NetworkByteSegment
{
    scripting::Ref<NetworkBytes> array;
    int32_t offset = 0;
    int32_t count = 0;
};

// A growable byte array with one position, shared by reading and writing. Every failure is the
// out-of-range exception (System.IndexOutOfRangeException) with the buffer's text form, and leaves
// the buffer as it was.
class NetworkDataBuffer final : public scripting::ScriptObject
{
public:
    static constexpr int32_t kInitialSize = 64;
    // Storage lengths above this are logged when growth reaches them.
    static constexpr uint32_t kLargeStorageWarning = 134217728;

    NetworkDataBuffer();
    // The array itself becomes the storage (null: System.ArgumentNullException).
    explicit NetworkDataBuffer(scripting::Ref<NetworkBytes> storage);

    uint32_t Position() const { return m_Position; }
    uint32_t Length() const { return static_cast<uint32_t>(m_Storage->Length()); }
    uint32_t Remaining() const { return Length() - m_Position; }
    const scripting::Ref<NetworkBytes>& Storage() const { return m_Storage; }

    uint8_t ReadByte();
    // Copies count bytes to the start of target; a target shorter than count is refused as well.
    void ReadBytes(NetworkBytes& target, uint32_t count);
    // The next count bytes, checked against the end first; the position moves past them.
    const uint8_t* Take(uint32_t count);

    void WriteByte(uint8_t b);
    void WriteTwoBytes(uint8_t b0, uint8_t b1);
    void WriteFourBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
    void WriteBytes(const uint8_t* source, uint32_t count);
    // Grows the storage by 1.5 until position + count is below its length.
    void EnsureSpace(uint32_t count);

    NetworkByteSegment WrittenSegment() const;
    // Bytes 0-1 := position - 4, low byte first.
    void PatchMessageLength();
    void Rewind() { m_Position = 0; }
    void ResetStorage(scripting::Ref<NetworkBytes> bytes);
    std::string ToString() const;

    // Throws the out-of-range exception with the text and the buffer's text form.
    [[noreturn]] void Fail(const std::string& text) const;

private:
    scripting::Ref<NetworkBytes> m_Storage;
    uint32_t m_Position = 0;
};
} // namespace QuarnEngine::Networking
