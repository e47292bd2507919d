#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GfxPatchLists.h"

class GfxDeviceClient;
class StreamRingBuffer;
struct ClientRecordingContext;
namespace ShaderLang
{
class PropertySheet;
}
using ShaderLang::PropertySheet;

// Recorded bytes and the patches that fall inside them.
struct DisplayListData
{
    std::vector<uint8_t> bytes;
    GfxPatchLists patches;

    bool HasPatches() const;
    // Writes every resolved value into the bytes at its offset.
    void PatchInPlace(const PropertySheet* sheet);
    // Writes every resolved value into the stream, in list order: floats, vectors, matrices,
    // texture bindings, buffers.
    void WritePatchValues(StreamRingBuffer& stream, const PropertySheet* sheet) const;
    // The render thread's half: reads the values in the same order and writes them into the bytes.
    void ApplyPatchValues(StreamRingBuffer& stream);
};

// The client's display list. Calling it plays the recorded bytes with the patched values, through
// the live queue when the client writes commands or at once on the calling thread otherwise, and
// then brings the client's tracked state (fog, bound program stages, stencil mask) to what it was at
// the end of the recording.
class ThreadedDisplayList : public GfxDisplayList
{
public:
    ThreadedDisplayList(MemoryLabel label, GfxDeviceClient& client, const uint8_t* bytes, uint32_t size,
                        const ClientRecordingContext& context);

    void Call(const PropertySheet* sheet) override;
    // Takes over the references the recording held to the lists it called; they are given back when
    // this list goes, so a called list lives as long as any list that calls it.
    void AdoptCalledLists(const std::vector<ThreadedDisplayList*>& lists) { m_CalledLists = lists; }

    DisplayListData& GetRecorded() { return m_Recorded; }
    const DisplayListData& GetTrackedState() const { return m_Tracked; }
    int32_t GetFogIndex() const { return m_FogIndex; }

private:
    ~ThreadedDisplayList() override;
    void ApplyTrackedState(const PropertySheet* sheet);
    // Copies a 32-byte record of the recording and its patches into the tracked bytes.
    int32_t CopyTrackedRecord(int32_t offset, int32_t length);

    GfxDeviceClient& m_Client;
    DisplayListData m_Recorded;
    DisplayListData m_Tracked;
    bool m_ShadersSet = false;
    bool m_StageBound[6] = {};
    int32_t m_FogIndex = -1;
    int32_t m_StencilMask = 0;
    std::vector<ThreadedDisplayList*> m_CalledLists;
};
