// Arbitrary bits through every kind the stream packer reads, tracked (against a previous state taken
// from the input) and untracked, and through the view-ID reader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/PeerKit/BitStream.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/Legacy/NetworkViewID.h"
#include "Runtime/Networking/Legacy/StreamPacker.h"

namespace
{
// Runs one packer call per kind byte, whichever direction the packer works in. Every value is
// passed by reference from a local that starts at a fixed constant, so a reading packer can
// overwrite it and a writing packer sends that constant. Nothing is carried from one kind to the
// next.
void FuzzPackAll(StreamPacker& packer, const uint8_t* kinds, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        switch (kinds[i] % 8)
        {
        case 0:
        {
            int32_t value = 1;
            packer.SerializeInt(value);
            break;
        }
        case 1:
        {
            char value = 'a';
            packer.SerializeChar(value);
            break;
        }
        case 2:
        {
            uint8_t value = 2;
            packer.SerializeBool(value);
            break;
        }
        case 3:
        {
            float value = 0.5f;
            packer.SerializeFloat(value, 1e-5f);
            break;
        }
        case 4:
        {
            Vector3f value(1, 2, 3);
            packer.SerializeVector3(value, 0.0f);
            break;
        }
        case 5:
        {
            Quaternionf value(0, 0, 0, 1);
            packer.SerializeQuaternion(value, 1e-5f);
            break;
        }
        case 6:
        {
            NetworkViewID value;
            packer.SerializeViewID(value);
            break;
        }
        default:
        {
            uint8_t bytes[5] = {};
            // The same kind byte also gives the length, 0 to 4, which stays inside the five-byte
            // array. Kind 7 asks for 7 % 5 = 2 bytes, and kind 15 for none.
            packer.SerializeBytes(bytes, kinds[i] % 5);
            break;
        }
        }
    }
}
} // namespace

// Input: one byte n, n kind bytes, one byte p, p bytes of previous state, then the bits to read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The count is cut to the bytes that follow it. With size 10 and a first byte of 200, nine
    // kinds remain, at becomes 10, and both the previous state and the bits are empty.
    size_t kindCount = data[0];
    if (kindCount > size - 1)
        kindCount = size - 1;
    const uint8_t* kinds = data + 1;
    size_t at = 1 + kindCount;
    size_t previousSize = at < size ? data[at] : 0;
    // Steps over the length byte only if there was one. This keeps at no greater than size, so the
    // unsigned subtractions below cannot wrap.
    at += at < size ? 1 : 0;
    if (previousSize > size - at)
        previousSize = size - at;
    const uint8_t* previous = data + at;
    at += previousSize;
    const uint8_t* bits = data + at;
    const size_t bitBytes = size - at;

    PeerKit::BitStream untrackedStream(bits, bitBytes, false);
    StreamPacker untracked(untrackedStream, true);
    FuzzPackAll(untracked, kinds, kindCount);

    // A second stream over the same bytes, so the tracked pass starts at the first bit again and
    // not where the untracked pass stopped.
    PeerKit::BitStream trackedStream(bits, bitBytes, false);
    std::vector<uint8_t> state;
    StreamPacker tracked(trackedStream, &state, previous, static_cast<int>(previousSize), true);
    FuzzPackAll(tracked, kinds, kindCount);

    // And the same kinds written against what was read, then read back.
    PeerKit::BitStream written;
    std::vector<uint8_t> newState;
    // Takes state as its previous state, in the position where the tracked packer took the input's
    // bytes. The new state goes to a separate vector because growing state itself could invalidate
    // the pointer passed here.
    StreamPacker writer(written, &newState, state.data(), static_cast<int>(state.size()), false);
    FuzzPackAll(writer, kinds, kindCount);

    // Starts the reader at each of the eight bit offsets within the first byte, so IDs are also
    // read off byte boundaries. With no bits left the bound is 0 and the loop does not run.
    for (size_t skip = 0; skip < 8 && skip < bitBytes * 8; ++skip)
    {
        PeerKit::BitStream ids(bits, bitBytes, false);
        ids.IgnoreBits(skip);
        NetworkViewID id;
        while (id.Read(ids))
        {
        }
    }
    return 0;
}
