#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace PeerKit
{
class BitStream;
}
struct NetworkViewID;
struct Quaternionf;
struct Vector3f;

// Puts values into a bit stream or takes them out (one direction per packer), so one serialise
// routine serves both peers. With state tracking it compares each value with the state of the last
// exchange and sends a change bit, then records the state this exchange leaves: each value's entry in
// call order, host byte order, no padding (int and float 4 bytes, bool and char 1, a view ID 12: prefix,
// number, kind). Entries past the end of the previous state read as zero.
//
// Without state tracking, integers and floats travel as 32 bits big-endian, characters as 8 bits,
// booleans as 1 bit, view IDs compressed. Reads never fail loudly: running out of bits clears the
// no-error flag and leaves the variable unchanged (at its previous entry, with tracking).
class StreamPacker
{
public:
    StreamPacker(PeerKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState, int previousStateSize,
                 bool reading);
    StreamPacker(PeerKit::BitStream& stream, bool reading);

    void SerializeInt(int32_t& value);
    void SerializeChar(char& value);
    // One bit, the value itself (any non-zero byte is 1); no change bit.
    void SerializeBool(uint8_t& value);
    void SerializeFloat(float& value, float maxDelta);
    void SerializeVector3(Vector3f& value, float maxDelta);
    void SerializeQuaternion(Quaternionf& value, float maxDelta);
    void SerializeViewID(NetworkViewID& value);
    // Untracked packers only: the bytes as they are, no change bit.
    void SerializeBytes(uint8_t* bytes, size_t length);

    void RecordInt(int32_t value);
    void RecordFloat(float value);
    void RecordByte(uint8_t value);
    void RecordViewID(const NetworkViewID& value);

    bool IsReading() const { return m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool NoError() const { return m_NoError; }
    // What a reading packer's stream has not handed out yet; 0 while writing.
    int32_t GetUnreadBitCount() const;
    PeerKit::BitStream& GetStream() { return m_Stream; }
    int GetNewStateSize() const { return m_NewStatePosition; }

private:
    bool Tracking() const { return m_NewState != nullptr; }
    // Copies the previous entry (zero past the end) and moves the read position on.
    void TakePrevious(void* entry, size_t size);
    void Record(const void* entry, size_t size);
    template<class T, class Equal, class Send, class Receive>
    void SerializeTracked(T& value, Equal unchanged, Send send, Receive receive);

    PeerKit::BitStream& m_Stream;
    int32_t m_PreviousPosition = 0;
    const uint8_t* m_PreviousState = nullptr;
    int32_t m_PreviousStateSize = 0;
    std::vector<uint8_t>* m_NewState = nullptr;
    int32_t m_NewStatePosition = 0;
    bool m_Changed = false;
    bool m_Reading = false;
    bool m_NoError = true;
};
