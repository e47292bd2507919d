// The GPU side of a mesh: device buffers and their upload, the streams and declaration of a draw,
// and the skinning data derived from the skin.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/StartupTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshBuffers.h"
#include "Runtime/Mesh/VertexFormat.h"

namespace
{
// The mesh area's hooks into the graphics device, installed by the start-up pass.
void StartMeshGpuHooks(void*) { InstallDynamicVBOHooks(); }

// The constructor runs during static initialisation and only registers StartMeshGpuHooks; the
// hooks themselves go in when the start-up pass calls it.
struct MeshGpuHooksStartupEntry
{
    MeshGpuHooksStartupEntry() { RegisterStartupCleanupCallbacks(&StartMeshGpuHooks, nullptr, 0, nullptr); }
} g_MeshGpuHooksStartupEntry;

// Maps 1, 2 and 4 bones to slots 0, 1 and 2 of m_SkinBuffers. Other counts give -1, which callers
// must test before indexing.
int SkinBufferSlot(int bonesPerVertex) { return bonesPerVertex == 1 ? 0 : bonesPerVertex == 2 ? 1 : bonesPerVertex == 4 ? 2 : -1; }

// Indices of the submesh that lie inside the buffer (a damaged file may claim more).
uint32_t MeshBufferIndexCount(const SubMesh& subMesh, size_t bufferSize)
{
    // This test must come before the subtraction below: the sizes are unsigned, so a start beyond
    // the end would wrap to a huge remainder.
    if (subMesh.firstByte >= bufferSize)
        return 0;
    // Indices are two bytes each. With a 100-byte buffer, firstByte 90 and indexCount 20, ten
    // bytes remain and the result is 5.
    return uint32_t(std::min<uint64_t>(subMesh.indexCount, (bufferSize - subMesh.firstByte) / 2));
}
} // namespace

void Mesh::DeleteSkinBuffers()
{
    // Reading a mesh invalidates its derived data on the loading thread, where it has no buffers
    // yet: the device is only looked up for a buffer to delete.
    for (VertexBuffer*& buffer : m_SkinBuffers)
    {
        if (buffer == nullptr)
            continue;
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteVertexBuffer(buffer);
        buffer = nullptr;
    }
}

// Gives the device buffers back and clears the pointers even when there is no device, so none is
// left dangling. The dirty flags are not touched: CreateMeshBuffers uploads again only once one of
// them has been set.
void Mesh::ReleaseBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
    {
        if (m_IndexBuffer != nullptr)
            device->DeleteIndexBuffer(m_IndexBuffer);
        for (VertexStreamSource& stream : m_VertexStreams)
            if (stream.buffer != nullptr)
                device->DeleteVertexBuffer(stream.buffer);
    }
    m_IndexBuffer = nullptr;
    // Resets the whole record, so that no stride outlives its buffer.
    for (VertexStreamSource& stream : m_VertexStreams)
        stream = VertexStreamSource();
    DeleteSkinBuffers();
}

// Changes only the usage value passed to the uploads, so buffers already filled are affected from
// their next upload on. Meshes that are not readable ignore the call.
void Mesh::MarkDynamic()
{
    if (m_IsReadable)
        m_BufferUsage = 1;
}

// Rewrites channels in formats the device cannot read as 32-bit floats. It works on the CPU copy,
// so it has to run before CreateMeshBuffers uploads the data.
void Mesh::ConvertUnsupportedFormats()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const VertexData& data = GetVertexData();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!data.HasChannel(channel))
            continue;
        const ChannelInfo& info = data.GetChannel(channel);
        const bool convert = (info.format == kVertexFormatFloat16 && !caps.hasHalfFloatVertices) ||
                             (info.format == kVertexFormatSNorm8 && !caps.hasSNorm8Vertices);
        if (!convert)
            continue;
        // Normals always become three floats, the size the batch layout uses too. A normal stored
        // with four components thus takes 12 bytes after conversion, not 16.
        const uint8_t dimension = channel == kVertexChannelNormal ? 3 : info.dimension;
        SetChannelFormat(channel, kVertexFormatFloat32, dimension);
    }
    SetColorOrder(true, true);
}

// Brings the device buffers up to date with the CPU data. Vertices and indices have separate dirty
// flags, so changing one does not upload the other. GetVertexBufferStreams calls this before
// draws, so the clean case must stay cheap.
void Mesh::CreateMeshBuffers()
{
    if (!m_VerticesDirty && !m_IndicesDirty)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    // Returns with the dirty flags still set, so a later call that finds a device does the upload.
    if (device == nullptr)
        return;
    // The device holds the data until its uploads have run (deferred on a render thread).
    SharedMeshData* shared = AcquireSharedMeshData();

    // A mesh whose CPU copy was dropped after loading has nothing to upload from: its buffers stay as
    // loaded. An emptied mesh lets its buffers go.
    if (m_VerticesDirty && (HasVertexData() || GetVertexCount() == 0))
    {
        const VertexData& data = shared->GetVertexData();
        DeleteSkinBuffers();
        for (int i = 0; i < kVertexStreamCount; ++i)
        {
            const StreamLayout& stream = data.GetStream(i);
            VertexStreamSource& slot = m_VertexStreams[i];
            // A stream without channels, or an emptied mesh, takes the other branch, which leaves
            // an empty slot in place. Later streams therefore keep their numbers, which the vertex
            // declaration relies on.
            if (stream.channelMask != 0 && data.GetVertexCount() != 0)
            {
                if (slot.buffer == nullptr)
                    slot.buffer = device->CreateVertexBuffer();
                if (slot.buffer != nullptr)
                {
                    // Widened before multiplying, so that the product is not computed in 32 bits
                    // where size_t is wider.
                    const size_t size = size_t(data.GetVertexCount()) * stream.stride;
                    device->UpdateVertexBuffer(slot.buffer, m_BufferUsage, m_BufferUpdateMode, size, data.GetDataPtr() + stream.offset, 1);
                    device->SetVertexBufferDebugName(slot.buffer, GetName());
                }
                slot.stride = stream.stride;
            }
            else
            {
                if (slot.buffer != nullptr)
                    device->DeleteVertexBuffer(slot.buffer);
                slot = VertexStreamSource();
            }
        }
        ChannelInfo channels[kShaderChannelCount];
        // Channels the mesh lacks are passed as default entries, so leftover fields of an absent
        // channel cannot influence which format is found.
        for (int i = 0; i < kShaderChannelCount; ++i)
            channels[i] = data.HasChannel(i) ? data.GetChannel(i) : ChannelInfo();
        m_VertexFormat = GetMeshVertexFormatManager().FindOrCreate(channels);
    }

    if (m_IndicesDirty)
    {
        const dynamic_array<uint8_t>& indices = shared->m_IndexBuffer;
        // Fewer than two bytes cannot hold even one 16-bit index, so the buffer is dropped instead
        // of being updated with nothing.
        if (indices.size() < 2)
        {
            if (m_IndexBuffer != nullptr)
                device->DeleteIndexBuffer(m_IndexBuffer);
            m_IndexBuffer = nullptr;
        }
        else
        {
            if (m_IndexBuffer == nullptr)
                m_IndexBuffer = device->CreateIndexBuffer();
            bool convert = false;
            // One quad or strip submesh is enough to take the converting path for the whole index
            // buffer.
            for (const SubMesh& subMesh : m_SubMeshes)
                convert |= subMesh.topology == kPrimitiveQuads || subMesh.topology == kPrimitiveTriangleStrip;
            if (m_IndexBuffer != nullptr && convert)
            {
                // The triangle lists made of quads and strips follow the mesh's own indices.
                dynamic_array<uint16_t> upload(kMemTempAlloc);
                // The mesh's own indices stay at the front, so every firstByte remains valid, and
                // the converted lists are appended behind them. For one submesh of two quads, 8
                // indices fill 16 bytes; its list of 12 triangle indices then starts at byte 16
                // and the upload is 40 bytes.
                upload.resize_uninitialized(indices.size() / 2);
                std::memcpy(upload.data(), indices.data(), upload.size() * 2);
                dynamic_array<int32_t> triangles(kMemTempAlloc);
                for (uint32_t i = 0; i < GetSubMeshCount(); ++i)
                {
                    SubMesh& subMesh = m_SubMeshes[i];
                    if (subMesh.topology != kPrimitiveQuads && subMesh.topology != kPrimitiveTriangleStrip)
                        continue;
                    triangles.clear();
                    // A submesh that starts beyond the index data gets an empty list, so its
                    // converted index count is 0.
                    if (MeshBufferIndexCount(subMesh, indices.size()) != 0)
                        AppendTriangles(triangles, i);
                    // Must be taken before the list is appended, while the array's size is still
                    // the offset at which the list will start.
                    subMesh.convertedFirstByte = uint32_t(upload.size() * 2);
                    subMesh.convertedIndexCount = uint32_t(triangles.size());
                    for (int32_t index : triangles)
                        upload.push_back(uint16_t(index));
                }
                // This temporary array is gone at the end of the block, whereas the branch below
                // uploads straight from the shared data acquired above.
                device->UpdateIndexBuffer(m_IndexBuffer, m_BufferUsage, m_BufferUpdateMode, upload.size() * 2, upload.data(), 0);
            }
            else if (m_IndexBuffer != nullptr)
                device->UpdateIndexBuffer(m_IndexBuffer, m_BufferUsage, m_BufferUpdateMode, indices.size(), indices.data(), 1);
            if (m_IndexBuffer != nullptr)
                device->SetIndexBufferDebugName(m_IndexBuffer, GetName());
        }
    }

    // Pairs with AcquireSharedMeshData and has to follow the last upload that reads from the
    // shared data.
    device->ReleaseSharedMeshData(shared);
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    // Also covers a change of indices alone, where the vertex branch above has not dropped the
    // skin buffers.
    DeleteSkinBuffers();
}

// Prepares a mesh for drawing and then frees the CPU data it no longer needs. The order matters:
// conversion needs the CPU copy, the upload needs the converted formats, and freeing must come
// last.
void Mesh::UploadAndTrim()
{
    InvalidateDerivedData();
    ConvertUnsupportedFormats();
    CreateMeshBuffers();
    // Without a device nothing was uploaded: freeing the CPU copy would lose the mesh's only data.
    if (m_IsReadable || HasSkin() || GetGfxDevicePtr() == nullptr)
        return;
    // Nothing will upload this mesh again: its CPU copy can go.
    Unshare();
    // Freeing follows Unshare, so that another holder of the shared data, such as a device with a
    // deferred upload, keeps its contents. Vertices and indices are kept or dropped independently.
    if (!m_KeepVertices)
        GetWritableVertexData().FreeData();
    if (!m_KeepIndices)
    {
        // The swap moves the allocation into a local array, which frees it at the end of the
        // block.
        dynamic_array<uint8_t> released(kMemVertexData);
        m_SharedData->m_IndexBuffer.swap(released);
    }
}

// Fills the record in the order the declaration numbers its streams: this mesh, the additional
// mesh, then defaults. Returns false when there is nothing to draw from. With non-zero flags the
// record's index buffer and existing streams are kept, so the caller must pass an initialised
// record.
bool Mesh::GetVertexBufferStreams(MeshBuffers& output, uint32_t wantedChannels, Mesh* additionalStreams, uint32_t flags)
{
    // A mesh that is neither readable nor keeps its vertices relies on the upload made earlier.
    if (m_IsReadable || m_KeepVertices)
        CreateMeshBuffers();
    if (m_VertexFormat == nullptr || GetVertexCount() == 0)
    {
        output = MeshBuffers();
        return false;
    }
    if (flags == 0)
    {
        output.indexBuffer = m_IndexBuffer;
        output.streamCount = 0;
    }
    // Every stream slot up to the format's last one is passed, empty ones included, so that the
    // stream numbers of the declaration name the same slots.
    auto appendStreams = [&output](const Mesh& mesh) {
        // Returns how many slots were added. If the first mesh already fills all four, the second
        // adds 0 and its format is left out of the declaration.
        const uint32_t count = mesh.m_VertexFormat->GetStreamCount();
        uint32_t added = 0;
        for (uint32_t i = 0; i < count && output.streamCount < kVertexStreamCount; ++i, ++added)
            output.streams[output.streamCount++] = mesh.m_VertexStreams[i];
        return added;
    };
    appendStreams(*this);
    VertexFormat* secondFormat = nullptr;
    uint32_t channels = wantedChannels;
    if (additionalStreams != nullptr && additionalStreams != this)
    {
        if (additionalStreams->m_IsReadable || additionalStreams->m_KeepVertices)
            additionalStreams->CreateMeshBuffers();
        // The append comes last in the condition, so it runs only for a mesh that has both a
        // format and vertices.
        if (additionalStreams->m_VertexFormat != nullptr && additionalStreams->GetVertexCount() != 0 &&
            appendStreams(*additionalStreams) != 0)
        {
            secondFormat = additionalStreams->m_VertexFormat;
            channels |= secondFormat->GetAvailableChannels();
        }
    }

    if ((flags & kMeshBuffersNoDefaultsOrDeclaration) == 0)
    {
        // Default streams take the numbers the declaration gives them; one past the record's four
        // is dropped, and the declaration leaves its channels unfed.
        VertexChannelsLayout layout;
        m_VertexFormat->BuildDeclarationLayout(channels, secondFormat, layout);
        // Streams below this number belong to the meshes. With two streams here and one in the
        // additional mesh, defaults start at stream 3.
        const uint32_t firstDefault = m_VertexFormat->GetStreamCount() + (secondFormat != nullptr ? secondFormat->GetStreamCount() : 0);
        GfxDevice& device = GetGfxDevice();
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            const VertexChannelLayout& entry = layout.channels[channel];
            if (entry.dimension == 0 || entry.stream < firstDefault || entry.stream >= kVertexStreamCount)
                continue;
            // Several channels can share one default stream; the first of them fills it and the
            // others find it already counted.
            if (output.streamCount > entry.stream)
                continue;
            const int kind = channel == kVertexChannelNormal || channel == kVertexChannelTangent ? 1 : 0;
            // The clamp keeps a count above INT32_MAX from turning negative in the conversion to
            // int.
            output.streams[entry.stream] = device.GetDefaultVertexStream(kind, int(std::min<uint32_t>(GetVertexCount(), INT32_MAX)));
            output.streamCount = entry.stream + 1u;
        }
        output.vertexDeclaration = m_VertexFormat->GetVertexDeclaration(channels, secondFormat);
    }
    return output.indexBuffer != nullptr || output.streamCount != 0;
}

// Describes one submesh as a device draw range. The index is not checked here, so callers must
// clamp it first.
DrawBuffersRange Mesh::GetSubMeshDrawRange(uint32_t submesh, bool stripFlag) const
{
    const SubMesh& subMesh = m_SubMeshes[submesh];
    DrawBuffersRange range;
    range.topology = subMesh.topology;
    range.firstIndexByte = subMesh.firstByte;
    range.indexCount = subMesh.indexCount;
    range.baseVertex = int32_t(subMesh.baseVertex);
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    range.instanceCount = subMesh.instanceCount;
    // With the flag set, strips are drawn from their converted list and quads as stored; with it
    // clear, it is the other way round. The converted offsets are valid only after
    // CreateMeshBuffers has uploaded the indices.
    if ((stripFlag && subMesh.topology == kPrimitiveTriangleStrip) || (!stripFlag && subMesh.topology == kPrimitiveQuads))
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = subMesh.convertedFirstByte;
        range.indexCount = subMesh.convertedIndexCount;
    }
    return range;
}

// The data pointer refers to the mesh's own vertex storage, so the record must not be used after
// that storage changes or is freed.
void Mesh::GetVertexDataInfo(VertexDataInfo& output) const
{
    const VertexData& data = GetVertexData();
    for (int i = 0; i < kShaderChannelCount; ++i)
        output.channels[i] = data.GetChannel(i);
    for (int i = 0; i < kVertexStreamCount; ++i)
        output.streams[i] = data.GetStream(i);
    output.data = data.GetDataPtr();
    output.vertexCount = data.GetVertexCount();
    output.dataSize = data.GetDataSize();
}

// Returns one entry per vertex in the form for 4, 2 or 1 bones, or null without a skin or for
// another count. The reduced forms are built on first request and kept in the shared data, which
// owns the returned memory. An empty cache means not built yet, so whoever changes the skin must
// empty the caches.
const void* Mesh::GetBoneInfluences(int bonesPerVertex)
{
    const dynamic_array<BoneInfluence>& skin = m_SharedData->m_Skin;
    if (skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
        case 4: return skin.data();
        case 2:
        {
            dynamic_array<BoneInfluence2>& cache = m_SharedData->m_CachedSkin2;
            if (cache.empty())
            {
                cache.resize_uninitialized(skin.size());
                for (size_t i = 0; i < skin.size(); ++i)
                {
                    // Dropping two bones loses weight, so the rest is scaled back to a sum of 1.
                    // Weights 0.5, 0.3, 0.15 and 0.05 give a total of 0.8 and become 0.625 and
                    // 0.375.
                    const float total = skin[i].weight[0] + skin[i].weight[1];
                    // With no weight on the first two bones the form cannot share it out; the
                    // first bone takes the vertex rather than every weight becoming NaN.
                    cache[i].weight[0] = total != 0.0f ? skin[i].weight[0] / total : 1.0f;
                    cache[i].weight[1] = total != 0.0f ? skin[i].weight[1] / total : 0.0f;
                    cache[i].boneIndex[0] = skin[i].boneIndex[0];
                    cache[i].boneIndex[1] = skin[i].boneIndex[1];
                }
            }
            return cache.data();
        }
        case 1:
        {
            dynamic_array<int32_t>& cache = m_SharedData->m_CachedSkin1;
            if (cache.empty())
            {
                cache.resize_uninitialized(skin.size());
                // With a single bone no weight is stored; the first influence alone moves the
                // vertex.
                for (size_t i = 0; i < skin.size(); ++i)
                    cache[i] = skin[i].boneIndex[0];
            }
            return cache.data();
        }
        default: return nullptr;
    }
}

// Tells whether every bone index of the skin lies below boneCount. The scan runs once and is
// cached in m_MaxBoneIndex: -1 means not scanned, -2 that a negative index was found. A largest
// index of 23 passes with 24 bones and fails with 23. Indices count even where their weight is
// zero.
bool Mesh::CheckBoneIndices(int32_t boneCount)
{
    if (m_MaxBoneIndex == -1)
    {
        int32_t largest = 0;
        for (const BoneInfluence& influence : m_SharedData->m_Skin)
        {
            for (int32_t index : influence.boneIndex)
            {
                if (index < 0)
                {
                    m_MaxBoneIndex = -2;
                    return false;
                }
                largest = std::max(largest, index);
            }
        }
        m_MaxBoneIndex = largest;
    }
    if (m_MaxBoneIndex == -2)
        return false;
    return m_MaxBoneIndex < boneCount;
}

// Returns the device copy of the bone influences, created on first use. The mesh keeps ownership
// and DeleteSkinBuffers ends the buffer's life, so callers should ask again rather than store the
// pointer.
VertexBuffer* Mesh::GetSkinBuffer(int bonesPerVertex)
{
    const int slot = SkinBufferSlot(bonesPerVertex);
    if (slot < 0)
        return nullptr;
    MeshBuffers streams;
    // Called for its side effect: pending changes are uploaded, which also drops outdated skin
    // buffers. It must therefore precede the look-up of the cached buffer below.
    GetVertexBufferStreams(streams, 0, nullptr, kMeshBuffersNoDefaultsOrDeclaration);
    if (m_IndexBuffer == nullptr)
        return nullptr;
    if (m_SkinBuffers[slot] != nullptr)
        return m_SkinBuffers[slot];
    const void* influences = GetBoneInfluences(bonesPerVertex);
    if (influences == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    VertexBuffer* buffer = device.CreateVertexBuffer();
    if (buffer == nullptr)
        return nullptr;
    // Has to match the element type GetBoneInfluences returns for the same bone count, or the
    // upload size would be wrong.
    const size_t perVertex = bonesPerVertex == 4 ? sizeof(BoneInfluence) : bonesPerVertex == 2 ? sizeof(BoneInfluence2) : sizeof(int32_t);
    device.UpdateVertexBuffer(buffer, 0, 0, perVertex * m_SharedData->m_Skin.size(), influences, 0);
    m_SkinBuffers[slot] = buffer;
    return buffer;
}
