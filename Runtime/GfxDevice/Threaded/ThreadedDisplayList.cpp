#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Jobs/StreamRingBuffer.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

namespace
{
int32_t PropertyOf(const GfxPatch& patch) { return static_cast<int32_t>(static_cast<uint32_t>(patch.key)); }

bool IsDefault(int source) { return source == kPropertySourceMissing || source == kPropertySourceUnset; }

float ResolveFloat(const GfxPatch& patch, const PropertySheet* sheet)
{
    if (patch.source != nullptr)
        return *static_cast<const float*>(patch.source);
    int source = kPropertySourceMissing;
    const float* value = LookUpFloatProperty(nullptr, sheet, PropertyOf(patch), &source);
    return IsDefault(source) || value == nullptr ? 0.0f : *value;
}

Vector4f ResolveVector(const GfxPatch& patch, const PropertySheet* sheet)
{
    if (patch.source != nullptr)
        return *static_cast<const Vector4f*>(patch.source);
    int source = kPropertySourceMissing;
    const Vector4f* value = LookUpVectorProperty(nullptr, sheet, PropertyOf(patch), &source);
    return IsDefault(source) || value == nullptr ? Vector4f(0.0f, 0.0f, 0.0f, 0.0f) : *value;
}

Matrix4x4f ResolveMatrix(const GfxPatch& patch, const PropertySheet* sheet)
{
    if (patch.source != nullptr)
        return *static_cast<const Matrix4x4f*>(patch.source);
    int source = kPropertySourceMissing;
    const Matrix4x4f* value = LookUpMatrixProperty(nullptr, sheet, PropertyOf(patch), &source);
    if (IsDefault(source) || value == nullptr)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        return identity;
    }
    return *value;
}

uint64_t ResolveBuffer(const GfxPatch& patch, const PropertySheet* sheet)
{
    if (patch.source != nullptr)
        return *static_cast<const uint64_t*>(patch.source);
    int source = kPropertySourceMissing;
    const uint64_t* value = LookUpBufferProperty(nullptr, sheet, PropertyOf(patch), &source);
    return IsDefault(source) || value == nullptr ? 0 : *value;
}

// The binding of a texture patch now; false when nothing can say, and the recorded one stays.
bool ResolveTexture(const GfxPatch& patch, GfxTextureBinding& binding)
{
    return BindingOfTextureProperty(reinterpret_cast<const void*>(static_cast<uintptr_t>(patch.key)), &binding);
}

// The 13 bytes of a binding a replay writes: the texture, the 32-bit value and the low 4 bits of
// the dimension byte, whose high 4 bits keep what was recorded.
void WriteBinding(uint8_t* target, const GfxTextureBinding& binding)
{
    std::memcpy(target, &binding.texID, 8);
    std::memcpy(target + 8, &binding.mipBias, 4);
    target[12] = static_cast<uint8_t>((target[12] & 0xF0u) | (binding.flags & 0x0Fu));
}

// A patch whose offset does not lie inside the bytes is never written.
bool Fits(const std::vector<uint8_t>& bytes, int64_t offset, size_t size)
{
    return offset >= 0 && static_cast<uint64_t>(offset) <= bytes.size() && size <= bytes.size() - static_cast<size_t>(offset);
}
} // namespace

bool DisplayListData::HasPatches() const
{
    return !patches.floats.empty() || !patches.vectors.empty() || !patches.matrices.empty() || !patches.buffers.empty() ||
           !patches.textures.empty();
}

void DisplayListData::PatchInPlace(const PropertySheet* sheet)
{
    for (const GfxPatch& patch : patches.floats)
        if (Fits(bytes, patch.offset, 4))
        {
            const float value = ResolveFloat(patch, sheet);
            std::memcpy(bytes.data() + patch.offset, &value, 4);
        }
    for (const GfxPatch& patch : patches.vectors)
        if (Fits(bytes, patch.offset, 16))
        {
            const Vector4f value = ResolveVector(patch, sheet);
            std::memcpy(bytes.data() + patch.offset, &value, 16);
        }
    for (const GfxPatch& patch : patches.matrices)
        if (Fits(bytes, patch.offset, 64))
        {
            const Matrix4x4f value = ResolveMatrix(patch, sheet);
            std::memcpy(bytes.data() + patch.offset, &value, 64);
        }
    for (const GfxPatch& patch : patches.textures)
    {
        GfxTextureBinding binding;
        if (Fits(bytes, patch.offset, 13) && ResolveTexture(patch, binding))
            WriteBinding(bytes.data() + patch.offset, binding);
    }
    for (const GfxPatch& patch : patches.buffers)
        if (Fits(bytes, patch.offset, 8))
        {
            const uint64_t value = ResolveBuffer(patch, sheet);
            std::memcpy(bytes.data() + patch.offset, &value, 8);
        }
}

void DisplayListData::WritePatchValues(StreamRingBuffer& stream, const PropertySheet* sheet) const
{
    for (const GfxPatch& patch : patches.floats)
        stream.WriteValueType<float>(ResolveFloat(patch, sheet));
    for (const GfxPatch& patch : patches.vectors)
    {
        const Vector4f value = ResolveVector(patch, sheet);
        if (void* target = stream.GetWriteDataPointer(16, 4))
            std::memcpy(target, &value, 16);
    }
    for (const GfxPatch& patch : patches.matrices)
    {
        const Matrix4x4f value = ResolveMatrix(patch, sheet);
        if (void* target = stream.GetWriteDataPointer(64, 4))
            std::memcpy(target, &value, 64);
    }
    for (const GfxPatch& patch : patches.textures)
    {
        // The recorded binding goes again when nothing can resolve the record now.
        GfxTextureBinding binding;
        if (Fits(bytes, patch.offset, sizeof(binding)))
            std::memcpy(&binding, bytes.data() + patch.offset, sizeof(binding));
        ResolveTexture(patch, binding);
        if (void* target = stream.GetWriteDataPointer(16, 8))
            std::memcpy(target, &binding, 16);
    }
    for (const GfxPatch& patch : patches.buffers)
        stream.WriteValueType<uint64_t>(ResolveBuffer(patch, sheet));
}

void DisplayListData::ApplyPatchValues(StreamRingBuffer& stream)
{
    for (const GfxPatch& patch : patches.floats)
    {
        const float value = stream.ReadValueType<float>();
        if (Fits(bytes, patch.offset, 4))
            std::memcpy(bytes.data() + patch.offset, &value, 4);
    }
    for (const GfxPatch& patch : patches.vectors)
    {
        const void* source = stream.GetReadDataPointer(16, 4);
        if (source != nullptr && Fits(bytes, patch.offset, 16))
            std::memcpy(bytes.data() + patch.offset, source, 16);
    }
    for (const GfxPatch& patch : patches.matrices)
    {
        const void* source = stream.GetReadDataPointer(64, 4);
        if (source != nullptr && Fits(bytes, patch.offset, 64))
            std::memcpy(bytes.data() + patch.offset, source, 64);
    }
    for (const GfxPatch& patch : patches.textures)
    {
        GfxTextureBinding binding;
        const void* source = stream.GetReadDataPointer(16, 8);
        if (source == nullptr || !Fits(bytes, patch.offset, 13))
            continue;
        std::memcpy(&binding, source, sizeof(binding));
        WriteBinding(bytes.data() + patch.offset, binding);
    }
    for (const GfxPatch& patch : patches.buffers)
    {
        const uint64_t value = stream.ReadValueType<uint64_t>();
        if (Fits(bytes, patch.offset, 8))
            std::memcpy(bytes.data() + patch.offset, &value, 8);
    }
}

ThreadedDisplayList::ThreadedDisplayList(MemoryLabel label, GfxDeviceClient& client, const uint8_t* bytes, uint32_t size,
                                         const ClientRecordingContext& context)
    : GfxDisplayList(label), m_Client(client)
{
    m_Recorded.patches = context.patches;
    if (bytes != nullptr && size > 0)
        m_Recorded.bytes.assign(bytes, bytes + size);
    m_ShadersSet = context.shadersSet;
    for (int i = 0; i < 6; ++i)
        m_StageBound[i] = context.stageBound[i];
    m_FogIndex = context.fogPosition < 0 ? context.fogPosition : CopyTrackedRecord(context.fogPosition, 32);
    m_StencilMask = context.stencilMask;
}

int32_t ThreadedDisplayList::CopyTrackedRecord(int32_t offset, int32_t length)
{
    if (!Fits(m_Recorded.bytes, offset, static_cast<size_t>(length)))
        return -1;
    const int32_t landed = static_cast<int32_t>(m_Tracked.bytes.size());
    m_Tracked.bytes.insert(m_Tracked.bytes.end(), m_Recorded.bytes.begin() + offset, m_Recorded.bytes.begin() + offset + length);
    auto copyInside = [&](const std::vector<GfxPatch>& from, std::vector<GfxPatch>& to) {
        for (const GfxPatch& patch : from)
            if (patch.offset >= offset && patch.offset < offset + length)
            {
                GfxPatch moved = patch;
                moved.offset = patch.offset - offset + landed;
                to.push_back(moved);
            }
    };
    copyInside(m_Recorded.patches.floats, m_Tracked.patches.floats);
    copyInside(m_Recorded.patches.vectors, m_Tracked.patches.vectors);
    copyInside(m_Recorded.patches.matrices, m_Tracked.patches.matrices);
    copyInside(m_Recorded.patches.buffers, m_Tracked.patches.buffers);
    return landed;
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* list : m_CalledLists)
        list->DropReference();
}

void ThreadedDisplayList::Call(const PropertySheet* sheet)
{
    if (m_Client.IsWriting())
    {
        // The queued call's reference; a call recorded into another list is that recording's.
        AddReference();
        if (m_Client.IsRecording())
            m_Client.GetCurrentContext().calledLists.push_back(this);
        StreamRingBuffer& stream = *m_Client.GetCurrentStream();
        stream.WriteValueType<uint32_t>(kGfxCmd_CallDisplayList);
        stream.WriteValueType<uint64_t>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)));
        m_Recorded.WritePatchValues(stream, sheet);
    }
    else if (GfxDeviceWorker* worker = m_Client.GetWorker())
    {
        m_Recorded.PatchInPlace(sheet);
        worker->CallImmediate(this);
    }
    ApplyTrackedState(sheet);
}

void ThreadedDisplayList::ApplyTrackedState(const PropertySheet* sheet)
{
    if (!m_Tracked.bytes.empty())
        m_Tracked.PatchInPlace(sheet);
    if (m_FogIndex == -2)
        m_Client.SetTrackedFogMode(kFogDisabled);
    else if (m_FogIndex >= 0 && Fits(m_Tracked.bytes, m_FogIndex, sizeof(GfxFogParams)))
    {
        GfxFogParams fog;
        std::memcpy(&fog, m_Tracked.bytes.data() + m_FogIndex, sizeof(fog));
        m_Client.SetTrackedFog(fog);
    }
    if (m_ShadersSet)
        m_Client.SetCurrentStageBound(m_StageBound);
    m_Client.SetStencilRefMask(m_StencilMask);
}
