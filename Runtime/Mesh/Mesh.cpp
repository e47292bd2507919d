/*
 * Holds a mesh's geometry: vertices in channels, 16-bit indices cut into submeshes, skin and
 * bounds. Vertices, indices, skin and bind poses live in a reference-counted block that several
 * meshes may share, so Unshare has to run before the block is written. The vertex and index
 * setters check their input, change the block, and then set dirty flags, mark collision shapes
 * stale where positions or indices changed, and message the mesh's users. PostLoad gives the mesh
 * its pool number and uploads it when there is a device; ReleaseBeforeDestroy gives these up again
 * before the destructor runs.
 */
#include "Runtime/Mesh/Mesh.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/IndexHandlePool.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Mesh, kConcreteClass);

namespace
{
// Renderers identify meshes by a number from this pool. Made on first use, kept for the process.
IndexHandlePool& GetMeshIDPool()
{
    // Only the pointer is static, so no destructor of the pool runs at exit and a mesh destroyed
    // during shutdown can still give its number back.
    static IndexHandlePool* pool = new IndexHandlePool(kMemGeometry);
    return *pool;
}

// Both supported devices read the four colour bytes as stored, so bringing colours into their
// order changes no byte; only the mesh's flag records it.
constexpr bool kDevicePrefersMeshColorOrder = true;

// Copies the two bytes instead of casting the pointer, because a firstByte read from a file may be
// odd and the address then unaligned for a uint16_t.
uint16_t ReadMeshIndex(const uint8_t* bytes)
{
    uint16_t index;
    std::memcpy(&index, bytes, sizeof(index));
    return index;
}

// Indices of a submesh that actually lie inside the buffer: a submesh read from a damaged file may
// claim more than is there.
uint32_t AvailableIndexCount(const SubMesh& subMesh, size_t bufferSize)
{
    // Tested first because the subtraction below is unsigned and would wrap. With a buffer of 100
    // bytes, a firstByte of 90 and 12 claimed indices, the result is 5.
    if (subMesh.firstByte >= bufferSize)
        return 0;
    return uint32_t(std::min<uint64_t>(subMesh.indexCount, (bufferSize - subMesh.firstByte) / 2));
}

// A zero length would divide to NaN and a tiny one has no reliable direction, so vectors of length
// 0.00001 or less become zero.
Vector3f NormalizeMeshVectorOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f::zero;
}
}

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SharedData(NewThreadShared<SharedMeshData>(kMemVertexData)), m_Users(this)
{
    // A new mesh has one empty submesh, so SetIndices accepts submesh 0 without a call to
    // SetSubMeshCount.
    m_SubMeshes.push_back(SubMesh());
}

// Repeats the releases of ReleaseBeforeDestroy for a mesh destroyed without it. The null test
// covers a mesh whose reference was already dropped there.
Mesh::~Mesh()
{
    ReleaseBuffers();
    m_CollisionShapes.Release();
    m_Users.Clear();
    m_BoundsListeners.UnlinkAll();
    if (m_SharedData != nullptr)
        m_SharedData->DropReference();
    m_SharedData = nullptr;
}

// Users and listeners are told while the geometry still exists and before their lists are cleared;
// afterwards the messages would reach no one. Setting the shared pointer to null keeps the
// destructor from dropping the same reference twice.
void Mesh::ReleaseBeforeDestroy()
{
    SendMeshMessage(EngineMessages::OnDidModifyMeshDelete);
    m_Users.Clear();
    NotifyIntermediateMeshUsers(m_BoundsListeners, MeshListenerList::kMeshDestroyed);
    m_BoundsListeners.UnlinkAll();
    m_CollisionShapes.Release();
    ReleaseBuffers();
    m_VerticesDirty = true;
    m_IndicesDirty = true;
    // The mesh is destroyed next; only the destructor looks at the pointer after this.
    if (m_SharedData != nullptr)
        m_SharedData->DropReference();
    m_SharedData = nullptr;
    if (m_PoolID != 0)
    {
        IndexHandlePool& pool = GetMeshIDPool();
        pool.Free(pool.GetEntry(m_PoolID));
        // Zero means the mesh has no number. Clearing it keeps a second call from freeing an entry
        // that another mesh may hold by then.
        m_PoolID = 0;
    }
    Super::ReleaseBeforeDestroy();
}

void Mesh::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // InstantiateForOwner runs PostLoad again on a mesh it takes over. A number is drawn only if
    // there is none, so the mesh stays known to renderers under the old one.
    if (m_PoolID == 0)
        m_PoolID = GetMeshIDPool().AllocateIndex();
    // Without a device (tools, tests of the geometry alone) the mesh keeps its CPU copy.
    if (HasGfxDevice())
        UploadAndTrim();
}

void Mesh::PostLoadOnLoadingThread()
{
    Super::PostLoadOnLoadingThread();
    m_CollisionShapes.CreateRequested(this);
}

// Geometry sharing ---------------------------------------------------------------------------------

void Mesh::Unshare()
{
    // With a single reference the mesh is the sole holder and may write in place. Otherwise it
    // copies the block and drops its share, which leaves the other holders' data as it was.
    // References into the block that were taken before this call may then point to the others'
    // copy, so take them afterwards.
    if (m_SharedData->GetReferenceCount() == 1)
        return;
    SharedMeshData* copy = NewThreadShared<SharedMeshData>(kMemVertexData, *m_SharedData);
    m_SharedData->DropReference();
    m_SharedData = copy;
}

// The caller gets a reference of its own and has to drop it. While it is held, Unshare makes this
// mesh copy the block before a write, so the caller's data stays as it was.
SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    m_SharedData->AddReference();
    return m_SharedData;
}

// Vertex channels ----------------------------------------------------------------------------------

VertexStreamMasks Mesh::GetStreamsForResize() const
{
    if (HasSkin() || m_Shapes.HasChannels())
        return kSplitStreamMasks;
    VertexStreamMasks streams = GetVertexData().GetStreamMasks();
    // Channels not placed in streams 1 to 3 go to stream 0, including ones the mesh does not have
    // yet, so that a channel added by the resize has a stream.
    streams.masks[0] |= kVertexChannelMaskAll & ~(streams.masks[1] | streams.masks[2] | streams.masks[3]);
    return streams;
}

// Callers run Unshare first, since vertices and skin are changed in place. If the resize fails,
// the method returns before it touches the skin or the dirty flag.
bool Mesh::ResizeVertexData(uint32_t vertexCount, uint32_t addMask, uint32_t removeMask, const VertexFormatTable& formats)
{
    if (!GetWritableVertexData().Resize(vertexCount, addMask, removeMask, GetStreamsForResize(), formats))
        return false;
    dynamic_array<BoneInfluence>& skin = m_SharedData->m_Skin;
    // The skin holds one entry per vertex, so it follows the vertex count, and added vertices get
    // a default influence. A mesh without a skin stays without one.
    if (!skin.empty())
        skin.resize_initialized(vertexCount, BoneInfluence());
    m_VerticesDirty = true;
    return true;
}

void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channels)
{
    ResizeVertices(vertexCount, channels, 0, GetDefaultVertexFormatTable());
}

// Turns the wanted channels into a difference: with position and normal present and position and
// UV wanted, UV is added and normal removed. Channels in explicitChannels are passed on as added
// even if the mesh has them. A call that changes nothing returns before Unshare, so the geometry
// stays shared.
void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channels, uint32_t explicitChannels, const VertexFormatTable& formats)
{
    const uint32_t current = GetAvailableChannels();
    if (vertexCount == GetVertexCount() && explicitChannels == 0 && channels == current)
        return;
    Unshare();
    ResizeVertexData(vertexCount, explicitChannels | (channels & ~current), current & ~channels, formats);
}

// Passes the channel as added even when it is present, with a format table that differs from the
// default in this one entry.
void Mesh::SetChannelFormat(int channel, uint8_t format, uint8_t dimension)
{
    Unshare();
    VertexFormatTable formats = GetDefaultVertexFormatTable();
    formats.entries[channel] = {format, dimension};
    ResizeVertexData(GetVertexCount(), 1u << channel, 0, formats);
}

void Mesh::RemoveChannel(int channel)
{
    Unshare();
    ResizeVertexData(GetVertexCount(), 0, 1u << channel, GetDefaultVertexFormatTable());
}

// Wraps the caller's array as vertex data with a single channel and lets CopyChannels fill it. The
// array must have room for GetVertexCount() elements of the given format and dimension. It is
// zeroed first, so whatever the copy does not write reads as zero.
void Mesh::ReadChannel(int channel, void* output, uint8_t format, uint8_t dimension) const
{
    const uint32_t count = GetVertexCount();
    std::memset(output, 0, size_t(count) * GetChannelFormatSize(format) * dimension);
    VertexData view;
    view.MakeChannelView(output, count, channel, format, dimension);
    CopyChannels(count, 1u << channel, GetVertexData(), view);
}

// The reverse of ReadChannel. It neither unshares the geometry nor changes the layout: callers
// have done both before, and the input must hold one element for each vertex.
void Mesh::WriteChannel(int channel, const void* input, uint8_t format, uint8_t dimension)
{
    const uint32_t count = GetVertexCount();
    VertexData view;
    // The view is only read from.
    view.MakeChannelView(const_cast<void*>(input), count, channel, format, dimension);
    CopyChannels(count, 1u << channel, view, GetWritableVertexData());
}

// Scans the whole buffer rather than submesh by submesh and stops at the first index that is too
// large. With a vertex count of 4, index 4 already counts, since valid ones end at 3.
bool Mesh::IndicesReference(uint32_t vertexCount) const
{
    const dynamic_array<uint8_t>& buffer = GetIndexBuffer();
    for (size_t at = 0; at + 1 < buffer.size(); at += 2)
    {
        if (ReadMeshIndex(buffer.data() + at) >= vertexCount)
            return true;
    }
    return false;
}

// Both checks come before any change, so a refused call leaves the mesh as it was. To go below the
// number of vertices the indices use, the indices have to be cleared first. Null positions set the
// count without writing any values.
void Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (count > kMaxVertexCount)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return;
    }
    const uint32_t previousCount = GetVertexCount();
    if (count < previousCount && IndicesReference(count))
    {
        ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.",
                          GetInstanceID());
        return;
    }
    Unshare();
    if (count != previousCount)
    {
        const uint32_t channels = GetAvailableChannels();
        ResizeVertices(count, channels | kVertexChannelMaskPosition);
        // Vertices added to a mesh that already had some get default values in its other channels.
        // Position is left out because it comes from the caller.
        const uint32_t others = GetAvailableChannels() & ~kVertexChannelMaskPosition;
        if (count > previousCount && previousCount > 0 && others != 0)
            GetWritableVertexData().FillDefaults(previousCount, count - previousCount, others);
    }
    const ChannelInfo& position = GetVertexData().GetChannel(kVertexChannelPosition);
    if (position.format != kVertexFormatFloat32 || position.dimension != 3)
        SetChannelFormat(kVertexChannelPosition, kVertexFormatFloat32, 3);
    if (positions != nullptr)
        WriteChannel(kVertexChannelPosition, positions, kVertexFormatFloat32, 3);
    SetChannelsDirty(kVertexChannelMaskPosition, false);
    // Moving the same number of vertices leaves the bounds as they were until something else
    // recomputes or sets them.
    if (count != previousCount)
        RecalculateBoundsAndNotify();
}

void Mesh::GetVertices(Vector3f* output) const
{
    ReadChannel(kVertexChannelPosition, output, kVertexFormatFloat32, 3);
}

// A set or dimension out of range is ignored without an error, and an empty input removes the
// channel. Otherwise the channel is laid out with the given number of floats: two components take
// 8 bytes per vertex, four take 16.
void Mesh::SetUV(int set, const float* values, int dimension, uint32_t count)
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    Unshare();
    const int channel = kVertexChannelTexCoord0 + set;
    if (values != nullptr && count != 0)
    {
        if (count != GetVertexCount())
        {
            const char* name = set == 1 ? "uv2" : "uv";
            ErrorStringObject(std::string("Mesh.") + name +
                                  " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                              GetInstanceID());
            return;
        }
        SetChannelFormat(channel, kVertexFormatFloat32, uint8_t(dimension));
        WriteChannel(channel, values, kVertexFormatFloat32, uint8_t(dimension));
    }
    else
        RemoveChannel(channel);
    SetChannelsDirty(1u << channel, false);
}

void Mesh::GetUV(int set, float* output, int dimension) const
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    ReadChannel(kVertexChannelTexCoord0 + set, output, kVertexFormatFloat32, uint8_t(dimension));
}

// The count is tested before Unshare, so a refused call leaves the geometry shared. Null values or
// a count of 0 remove the channel and are no error.
void Mesh::SetFloatChannel(int channel, const void* values, uint8_t dimension, uint32_t count, const char* name)
{
    if (values != nullptr && count != 0 && count != GetVertexCount())
    {
        ErrorStringObject(std::string("Mesh.") + name + " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                          GetInstanceID());
        return;
    }
    Unshare();
    if (values != nullptr && count != 0)
    {
        SetChannelFormat(channel, kVertexFormatFloat32, dimension);
        WriteChannel(channel, values, kVertexFormatFloat32, dimension);
    }
    else
        RemoveChannel(channel);
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    SetFloatChannel(kVertexChannelNormal, normals, 3, count, "normals");
}

void Mesh::GetNormals(Vector3f* output) const { ReadChannel(kVertexChannelNormal, output, kVertexFormatFloat32, 3); }

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    SetFloatChannel(kVertexChannelTangent, tangents, 4, count, "tangents");
}

void Mesh::GetTangents(Vector4f* output) const { ReadChannel(kVertexChannelTangent, output, kVertexFormatFloat32, 4); }

// Colours affect neither bounds nor collision shapes, so it is enough to set the vertex flag and
// tell the users. m_ColorsInDeviceOrder describes the stored bytes and therefore changes together
// with them; without colours it is false.
void Mesh::SetColorChannel(const void* colors, uint32_t count, uint8_t format, bool deviceOrder)
{
    Unshare();
    if (colors == nullptr || count == 0)
    {
        RemoveChannel(kVertexChannelColor);
        m_VerticesDirty = true;
        NotifyUsers(EngineMessages::OnDidModifyMesh);
        m_ColorsInDeviceOrder = false;
        return;
    }
    if (count != GetVertexCount())
    {
        ErrorStringObject("Mesh.colors is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                          GetInstanceID());
        return;
    }
    SetChannelFormat(kVertexChannelColor, format, 4);
    WriteChannel(kVertexChannelColor, colors, format, 4);
    m_ColorsInDeviceOrder = deviceOrder;
    m_VerticesDirty = true;
    NotifyUsers(EngineMessages::OnDidModifyMesh);
}

void Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    SetColorChannel(colors, count, kVertexFormatUNorm8, kDevicePrefersMeshColorOrder);
}

// Float colours have no byte order, so their flag is false; SetColorOrder keeps to the same rule.
void Mesh::SetColors(const ColorRGBAf* colors, uint32_t count) { SetColorChannel(colors, count, kVertexFormatFloat32, false); }

void Mesh::GetColors32(ColorRGBA32* output) const
{
    ReadChannel(kVertexChannelColor, output, kVertexFormatUNorm8, 4);
}

void Mesh::GetColors(ColorRGBAf* output) const
{
    ReadChannel(kVertexChannelColor, output, kVertexFormatFloat32, 4);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    // Comes before the reference to the source's vertices is taken: when source is this mesh,
    // Unshare may replace the block that reference points into.
    Unshare();
    const VertexData& sourceVertices = source.GetVertexData();
    const uint32_t channels = sourceVertices.GetCurrentChannels();
    {
        // The copy is complete before it is swapped in, so a mesh can be its own source. The old
        // vertices go away with the local object at the end of this block.
        VertexData copy(sourceVertices, channels);
        GetWritableVertexData().Swap(copy);
    }
    VertexData& vertices = GetWritableVertexData();
    const uint32_t count = vertices.GetVertexCount();

    // Channels in another format or with too few components are copied but not transformed.
    const auto isFloatChannel = [&](int channel, uint32_t dimension) {
        const ChannelInfo& info = vertices.GetChannel(channel);
        return vertices.GetDataPtr() != nullptr && vertices.HasChannel(channel) && info.format == kVertexFormatFloat32 &&
               info.dimension >= dimension;
    };
    const auto forEachVector = [&](int channel, auto&& transform) {
        uint8_t* element = vertices.GetChannelPointer(channel);
        const uint32_t stride = vertices.GetChannelStride(channel);
        for (uint32_t vertex = 0; vertex < count; ++vertex, element += stride)
        {
            float values[3];
            std::memcpy(values, element, sizeof(values));
            const Vector3f result = transform(Vector3f(values[0], values[1], values[2]));
            const float out[3] = {result.x, result.y, result.z};
            std::memcpy(element, out, sizeof(out));
        }
    };
    if (isFloatChannel(kVertexChannelPosition, 3))
        forEachVector(kVertexChannelPosition, [&](const Vector3f& p) { return matrix.MultiplyPoint3(p); });
    if (isFloatChannel(kVertexChannelNormal, 3))
    {
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
        // Scaling x by 2 turns the surface direction (1, -1, 0) into (2, -1, 0) and the normal (1,
        // 1, 0) into (0.5, 1, 0) before it is normalised, and their dot product is still 0.
        Matrix3x3f normalMatrix(matrix);
        normalMatrix.InvertTranspose();
        forEachVector(kVertexChannelNormal, [&](const Vector3f& n) { return NormalizeMeshVectorOrZero(normalMatrix.MultiplyVector3(n)); });
    }
    if (isFloatChannel(kVertexChannelTangent, 3))
    {
        // Tangents lie in the surface and turn with it, so they take the matrix itself and not its
        // inverse transpose.
        const Matrix3x3f upper(matrix);
        // The w component (handedness) stays where it is: only x, y and z are rewritten.
        forEachVector(kVertexChannelTangent, [&](const Vector3f& t) { return NormalizeMeshVectorOrZero(upper.MultiplyVector3(t)); });
    }

    // Skipped when the mesh is its own source, where indices, submeshes and skin are already in
    // place.
    if (&source != this)
    {
        m_SharedData->m_IndexBuffer = source.m_SharedData->m_IndexBuffer;
        m_SubMeshes = source.m_SubMeshes;
        m_SharedData->m_Skin = source.m_SharedData->m_Skin;
    }
    m_ColorsInDeviceOrder = source.m_ColorsInDeviceOrder;
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionShapes.MarkForRebuild();
    SetChannelsDirty(channels, true);
    InvalidateDerivedData();
}

// Works in place, so a second call undoes the first. A single byte left at the end stays as it is.
void Mesh::SwapIndexBytes()
{
    Unshare();
    dynamic_array<uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    for (size_t at = 0; at + 1 < buffer.size(); at += 2)
        std::swap(buffer[at], buffer[at + 1]);
}

void Mesh::SetColorOrder(bool intoDeviceOrder, bool rewrite)
{
    const ChannelInfo& color = GetVertexData().GetChannel(kVertexChannelColor);
    // Only colours stored as UNorm8 can be in device order. For float or missing colours the flag
    // is cleared.
    if (intoDeviceOrder && (!GetVertexData().HasChannel(kVertexChannelColor) || color.format != kVertexFormatUNorm8))
    {
        m_ColorsInDeviceOrder = false;
        return;
    }
    const bool wanted = intoDeviceOrder && kDevicePrefersMeshColorOrder;
    if (m_ColorsInDeviceOrder == wanted)
        return;
    // Rewriting would store every colour with the same 32-bit value on the supported devices, so
    // the bytes stay as they are.
    (void)rewrite;
    m_ColorsInDeviceOrder = wanted;
}

// Submeshes and indices ----------------------------------------------------------------------------

void Mesh::SetSubMeshCount(uint32_t count, bool recomputeBounds)
{
    Unshare();
    const uint32_t current = GetSubMeshCount();
    dynamic_array<uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    if (count == 0)
    {
        buffer.clear();
        m_SubMeshes.clear();
    }
    else if (count < current)
    {
        // Submeshes lie in the buffer in order, so cutting it at the first removed one drops the
        // indices of all that are removed. With starts at 0, 600 and 900 and a count of 1, 600
        // bytes remain. The start is read before the list itself is cut.
        buffer.resize_uninitialized(std::min<size_t>(m_SubMeshes[count].firstByte, buffer.size()));
        m_SubMeshes.resize_uninitialized(count);
    }
    else if (count > current)
    {
        SubMesh appended;
        appended.topology = kPrimitiveTriangles;
        // All new submeshes start at the buffer's end. When one of them is filled, SetIndices
        // moves the later ones on.
        appended.firstByte = uint32_t(buffer.size());
        m_SubMeshes.resize_initialized(count, appended);
        if (recomputeBounds)
            RecalculateBoundsAndNotify();
    }
}

bool Mesh::SetIndices32(const uint32_t* indices, uint32_t count, uint32_t submesh, int32_t topology)
{
    return SetIndices(indices, count, submesh, topology, kIndicesMarkCollisionStale);
}

bool Mesh::SetIndices16(const uint16_t* indices, uint32_t count, uint32_t submesh, int32_t topology)
{
    return SetIndices(indices, count, submesh, topology, kIndicesMarkCollisionStale | kIndices16Bit);
}

// Replaces the indices of one submesh and keeps the buffer packed. The checks come before the
// first change, so a refused call leaves indices and submeshes as they were. With kIndicesOnlySize
// the input is not read and the slice is only resized.
bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t submesh, int32_t topology, uint32_t flags)
{
    Unshare();
    const bool onlySize = (flags & kIndicesOnlySize) != 0;
    if (indices == nullptr && count != 0 && !onlySize)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (submesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                          GetInstanceID());
        return false;
    }
    const bool sixteenBit = (flags & kIndices16Bit) != 0;
    const auto indexAt = [&](uint32_t i) -> uint32_t {
        return sixteenBit ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
    };
    if (!onlySize)
    {
        const uint32_t vertexCount = GetVertexCount();
        for (uint32_t i = 0; i < count; ++i)
        {
            // The index is tested before it is cut to 16 bits below: with 100 vertices, 65537 is
            // refused instead of being stored as 1.
            if (indexAt(i) >= vertexCount)
            {
                ErrorStringObject("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: " +
                                      std::to_string(count) + ", VertexCount: " + std::to_string(vertexCount),
                                  GetInstanceID());
                return false;
            }
        }
    }

    dynamic_array<uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    SubMesh& target = m_SubMeshes[submesh];
    const size_t sliceStart = std::min<size_t>(target.firstByte, buffer.size());
    // Counts only bytes that are really in the buffer, so a submesh that claims more than is there
    // cannot make the sizes below wrap under zero.
    const size_t oldSliceSize = std::min<size_t>(size_t(AvailableIndexCount(target, buffer.size())) * 2, buffer.size() - sliceStart);
    const uint64_t newSliceSize = uint64_t(count) * 2;
    const uint64_t newBufferSize = uint64_t(buffer.size()) - oldSliceSize + newSliceSize;
    // SubMesh::firstByte is a 32-bit offset, so the buffer must not outgrow that range.
    if (newBufferSize > UINT32_MAX)
    {
        ErrorStringObject("Failed setting triangles. The index buffer would exceed 4 GB with " + std::to_string(count) +
                              " indices.",
                          GetInstanceID());
        return false;
    }

    // Resize the submesh's slice in place; the indices after it move with it.
    const size_t tailStart = sliceStart + oldSliceSize;
    // Two submeshes of 6 indices each take 24 bytes. Giving the first one 9 indices makes the
    // buffer 24 - 12 + 18 = 30 bytes, and the tail of 12 bytes moves from offset 12 to 18.
    const size_t tailSize = buffer.size() - tailStart;
    if (newSliceSize > oldSliceSize)
    {
        const size_t oldSize = buffer.size();
        // Growing resizes first to make room for the tail, while shrinking moves the tail first
        // because the resize would cut it off. The old and new ranges may overlap, hence memmove.
        buffer.resize_initialized(size_t(newBufferSize), 0);
        std::memmove(buffer.data() + sliceStart + newSliceSize, buffer.data() + tailStart, tailSize);
        // A call that only sizes the slice writes no indices, yet the vertex range and bounds
        // computed below read them, so a grown slice starts as zeros.
        std::memset(buffer.data() + sliceStart, 0, size_t(newSliceSize));
        (void)oldSize;
    }
    else if (newSliceSize < oldSliceSize)
    {
        std::memmove(buffer.data() + sliceStart + newSliceSize, buffer.data() + tailStart, tailSize);
        buffer.resize_uninitialized(size_t(newBufferSize));
    }
    target.firstByte = uint32_t(sliceStart);
    target.indexCount = count;
    target.topology = topology;
    // Each start follows from the submesh before it, so the loop runs upwards and after the
    // target's new count is stored. In the example above the second submesh now starts at 0 + 2 *
    // 9 = 18.
    for (uint32_t later = submesh + 1; later < GetSubMeshCount(); ++later)
        m_SubMeshes[later].firstByte = m_SubMeshes[later - 1].firstByte + 2 * m_SubMeshes[later - 1].indexCount;
    if (!onlySize)
    {
        uint8_t* out = buffer.data() + sliceStart;
        for (uint32_t i = 0; i < count; ++i, out += 2)
        {
            const uint16_t index = uint16_t(indexAt(i));
            std::memcpy(out, &index, sizeof(index));
        }
    }

    // Vertex range and bounds are derived from the stored indices, so they come after the copy.
    // Only this submesh is redone, since the others keep their indices.
    UpdateSubMeshVertexRange(submesh);
    if ((flags & kIndicesDontUpdateBounds) == 0)
    {
        RecalculateSubMeshBounds(submesh);
        NotifyBoundsChanged();
    }
    if ((flags & kIndicesMarkCollisionStale) != 0)
        m_CollisionShapes.MarkForRebuild();
    SetChannelsDirty(0, true);
    return true;
}

// The pointer leads straight into the index buffer, so a later call that resizes the buffer or
// unshares the geometry can make it stale. It is null when the submesh does not exist or starts
// outside the buffer.
const uint16_t* Mesh::GetSubMeshIndexPtr(uint32_t submesh) const
{
    const dynamic_array<uint8_t>& buffer = GetIndexBuffer();
    if (submesh >= GetSubMeshCount() || buffer.empty() || m_SubMeshes[submesh].firstByte >= buffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(buffer.data() + m_SubMeshes[submesh].firstByte);
}

// Stores the span from the smallest to the largest index: 4, 7 and 5 give firstVertex 4 and
// vertexCount 4, although vertex 6 is not used. Without indices both are 0.
void Mesh::UpdateSubMeshVertexRange(uint32_t submesh)
{
    SubMesh& target = m_SubMeshes[submesh];
    const dynamic_array<uint8_t>& buffer = GetIndexBuffer();
    const uint32_t count = AvailableIndexCount(target, buffer.size());
    if (count == 0)
    {
        target.firstVertex = 0;
        target.vertexCount = 0;
        return;
    }
    uint32_t smallest = UINT32_MAX;
    uint32_t largest = 0;
    const uint8_t* bytes = buffer.data() + target.firstByte;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t index = ReadMeshIndex(bytes + 2 * size_t(i));
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
    target.firstVertex = smallest;
    target.vertexCount = largest - smallest + 1;
}

// A quad counts as two triangles, and incomplete primitives are dropped: 10 quad indices give 10 /
// 4 * 2 = 4, with the division first. A triangle strip of 5 indices gives 3. The sum is kept in 64
// bits and held to INT32_MAX at the end.
int32_t Mesh::GetPrimitiveCount() const
{
    int64_t total = 0;
    for (const SubMesh& subMesh : m_SubMeshes)
    {
        const int64_t n = subMesh.indexCount;
        int64_t primitives = 0;
        switch (subMesh.topology)
        {
        case kPrimitiveTriangles: primitives = n / 3; break;
        case kPrimitiveTriangleStrip: primitives = n - 2; break;
        case kPrimitiveQuads: primitives = n / 4 * 2; break;
        case kPrimitiveLines: primitives = n / 2; break;
        case kPrimitiveLineStrip: primitives = n - 1; break;
        case kPrimitivePoints: primitives = n; break;
        default: break;
        }
        // A strip too short for one primitive contributes nothing rather than a negative count.
        total += std::max<int64_t>(primitives, 0);
    }
    return int32_t(std::min<int64_t>(total, INT32_MAX));
}

// Appends without clearing, so that GetTriangles can join several submeshes in one list. The
// submesh number must be valid, which both callers see to. A submesh of lines or points logs an
// error and adds nothing.
void Mesh::AppendTriangles(dynamic_array<int32_t>& output, uint32_t submesh) const
{
    const SubMesh& subMesh = m_SubMeshes[submesh];
    if (subMesh.topology != kPrimitiveTriangles && subMesh.topology != kPrimitiveTriangleStrip &&
        subMesh.topology != kPrimitiveQuads)
    {
        ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
        return;
    }
    const dynamic_array<uint8_t>& buffer = GetIndexBuffer();
    const uint32_t count = AvailableIndexCount(subMesh, buffer.size());
    if (count == 0)
        return;
    const uint8_t* bytes = buffer.data() + subMesh.firstByte;
    const auto at = [&](uint32_t i) { return int32_t(ReadMeshIndex(bytes + 2 * size_t(i))); };
    if (subMesh.topology == kPrimitiveTriangles)
    {
        for (uint32_t i = 0; i < count; ++i)
            output.push_back(at(i));
    }
    else if (subMesh.topology == kPrimitiveQuads)
    {
        for (uint32_t i = 0; i + 4 <= count; i += 4)
        {
            const int32_t a = at(i), b = at(i + 1), c = at(i + 2), d = at(i + 3);
            for (int32_t index : {a, b, c, a, c, d})
                output.push_back(index);
        }
    }
    else
    {
        for (uint32_t j = 0; j + 2 < count; ++j)
        {
            const int32_t a = at(j), b = at(j + 1), c = at(j + 2);
            // Triangles with a repeated index have no area; strips use them to join separate
            // pieces. They are left out, but j still counts them, which keeps the winding of the
            // later triangles right.
            if (a == b || a == c || b == c)
                continue;
            // Every second triangle of a strip runs the other way round, so its first two indices
            // are swapped: the strip 0 1 2 3 gives 0 1 2 and 2 1 3.
            if (j % 2 == 0)
            {
                output.push_back(a);
                output.push_back(b);
            }
            else
            {
                output.push_back(b);
                output.push_back(a);
            }
            output.push_back(c);
        }
    }
}

void Mesh::GetTriangles(dynamic_array<int32_t>& output) const
{
    output.clear();
    for (uint32_t submesh = 0; submesh < GetSubMeshCount(); ++submesh)
        AppendTriangles(output, submesh);
}

void Mesh::GetTriangles(dynamic_array<int32_t>& output, uint32_t submesh) const
{
    // Cleared before the check, so a refused call returns an empty list and not the caller's old
    // contents.
    output.clear();
    if (submesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    AppendTriangles(output, submesh);
}

// Bounds and normals -------------------------------------------------------------------------------

void Mesh::RecalculateBounds()
{
    // The positions are read out once and serve both the mesh's box and the submesh boxes. The
    // mesh's box covers all vertices, whether an index uses them or not, while a submesh box
    // covers only those its indices name.
    const uint32_t count = GetVertexCount();
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.resize_uninitialized(count);
    if (count != 0)
        GetVertices(positions.data());
    if (count == 0)
        m_LocalAABB = AABBZero;
    else
    {
        AABBMinMax box = AABBMinMax::Empty();
        for (const Vector3f& p : positions)
            box.Encapsulate(p);
        // Each blend shape vertex is stored as an offset, so the box takes in the base position
        // plus that offset: x of 1 with an offset of 0.5 stretches it to 1.5.
        for (const BlendShapeVertex& shapeVertex : m_Shapes.vertices)
        {
            if (shapeVertex.index < count)
                box.Encapsulate(positions[shapeVertex.index] + shapeVertex.vertex);
        }
        m_LocalAABB = box.ToAABB();
    }
    for (uint32_t submesh = 0; submesh < GetSubMeshCount(); ++submesh)
        ComputeSubMeshBounds(submesh, positions.data(), count);
}

// Reads all positions even for one submesh, since its indices may name any vertex. SetIndices pays
// this cost on each call without kIndicesDontUpdateBounds. The mesh's own box is left alone.
void Mesh::RecalculateSubMeshBounds(uint32_t submesh)
{
    const uint32_t count = GetVertexCount();
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.resize_uninitialized(count);
    if (count != 0)
        GetVertices(positions.data());
    ComputeSubMeshBounds(submesh, positions.data(), count);
}

void Mesh::ComputeSubMeshBounds(uint32_t submesh, const Vector3f* positions, uint32_t vertexCount)
{
    SubMesh& target = m_SubMeshes[submesh];
    const dynamic_array<uint8_t>& buffer = GetIndexBuffer();
    const uint32_t count = AvailableIndexCount(target, buffer.size());
    AABBMinMax box = AABBMinMax::Empty();
    const uint8_t* bytes = count != 0 ? buffer.data() + target.firstByte : nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t index = ReadMeshIndex(bytes + 2 * size_t(i));
        // An index past the last vertex is skipped, as it would read beyond the positions array.
        if (index < vertexCount)
            box.Encapsulate(positions[index]);
    }
    // Without a usable index the box is still empty, and zero bounds are stored instead of
    // converting it.
    target.localAABB = box.IsEmpty() ? AABBZero : box.ToAABB();
}

void Mesh::SetSubMeshBounds(uint32_t submesh, const AABB& bounds)
{
    if (submesh < GetSubMeshCount())
        m_SubMeshes[submesh].localAABB = bounds;
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

void Mesh::RecalculateBoundsAndNotify()
{
    RecalculateBounds();
    NotifyBoundsChanged();
}

// Reaches two separate groups: the users in m_Users by message and the listeners linked in
// m_BoundsListeners. It computes nothing, so the new bounds must be stored before the call.
void Mesh::NotifyBoundsChanged()
{
    SendMeshMessage(EngineMessages::OnDidModifyMeshBounds);
    NotifyIntermediateMeshUsers(m_BoundsListeners, MeshListenerList::kBoundsChanged);
}

void Mesh::RecalculateNormals()
{
    Unshare();
    const uint32_t count = GetVertexCount();
    if (count != 0)
    {
        // Both channels are brought to three floats, and the normal channel is added here if the
        // mesh has none.
        for (int channel : {kVertexChannelPosition, kVertexChannelNormal})
        {
            const ChannelInfo& info = GetVertexData().GetChannel(channel);
            if (!GetVertexData().HasChannel(channel) || info.format != kVertexFormatFloat32 || info.dimension != 3)
                SetChannelFormat(channel, kVertexFormatFloat32, 3);
        }
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        // The triangles of all submeshes go into one list, so a vertex shared between submeshes
        // gets one common normal.
        GetTriangles(triangles);
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        positions.resize_uninitialized(count);
        GetVertices(positions.data());
        dynamic_array<Vector3f> normals(count, Vector3f::zero, kMemTempAlloc);
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        {
            const uint32_t a = uint32_t(triangles[i]), b = uint32_t(triangles[i + 1]), c = uint32_t(triangles[i + 2]);
            if (a >= count || b >= count || c >= count)
                continue;
            // The cross product is as long as twice the triangle's area and is added without
            // normalising, so large triangles weigh more: legs of 2 and 1 at a right angle give
            // length 2. Triangles that share a vertex are smoothed together, while duplicated
            // vertices at a hard edge keep separate normals.
            const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
            normals[a] = normals[a] + face;
            normals[b] = normals[b] + face;
            normals[c] = normals[c] + face;
        }
        for (Vector3f& normal : normals)
        {
            const float length = Magnitude(normal);
            // A vertex that no triangle uses, or whose faces cancel out, keeps a zero normal
            // instead of being divided by zero.
            if (length > 0.0f)
                normal = normal / length;
        }
        WriteChannel(kVertexChannelNormal, normals.data(), kVertexFormatFloat32, 3);
    }
    m_VerticesDirty = true;
    NotifyUsers(EngineMessages::OnDidModifyMesh);
}

// State --------------------------------------------------------------------------------------------

void Mesh::Clear(bool keepVertexLayout)
{
    Unshare();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    m_SharedData->m_IndexBuffer.clear();
    // Read before the vertices are reset, because the mesh may have no channels left afterwards
    // and SetChannelsDirty has to be told which ones were there.
    const uint32_t formerChannels = GetAvailableChannels();
    if (GetVertexCount() != 0)
    {
        // Keeping the layout only takes the vertex count to 0, while the other branch starts again
        // from empty vertex data.
        if (keepVertexLayout)
            ResizeVertexData(0, 0, 0, GetDefaultVertexFormatTable());
        else
            GetWritableVertexData().ResetToEmpty();
        m_VerticesDirty = true;
    }
    if (!m_SharedData->m_Skin.empty())
        m_SharedData->m_Skin.clear();
    m_ColorsInDeviceOrder = false;
    InvalidateDerivedData();
    SetChannelsDirty(formerChannels, true);
}

void Mesh::SetChannelsDirty(uint32_t channels, bool indicesChanged)
{
    if (channels != 0)
        m_VerticesDirty = true;
    if (indicesChanged)
        m_IndicesDirty = true;
    // Collision shapes depend on positions and indices alone, so changed normals, tangents or UVs
    // do not cause a rebuild.
    if ((channels & kVertexChannelMaskPosition) != 0 || indicesChanged)
        m_CollisionShapes.MarkForRebuild();
    SendMeshMessage(EngineMessages::OnDidModifyMesh);
}

void Mesh::NotifyUsers(const MessageDefinition& message)
{
    SendMeshMessage(message);
}

void Mesh::SendMeshMessage(const MessageDefinition& message)
{
    MessagePayload payload;
    payload.type = ClassIDs::Mesh;
    payload.pointer = this;
    m_Users.SendMessage(message, payload);
}

void Mesh::InvalidateDerivedData()
{
    // The cached skins are part of the shared block, so clearing them is a write and other holders
    // must not lose theirs. Unshare runs only if there is something to clear, which otherwise
    // spares a copy of the whole geometry.
    if (!m_SharedData->m_CachedSkin2.empty() || !m_SharedData->m_CachedSkin1.empty())
    {
        Unshare();
        m_SharedData->m_CachedSkin2.clear();
        m_SharedData->m_CachedSkin1.clear();
    }
    m_MaxBoneIndex = -1;
    DeleteSkinBuffers();
}

// The caller passes one influence per vertex, the size ResizeVertexData keeps up later. An empty
// input removes the skin.
void Mesh::SetSkin(const BoneInfluence* influences, uint32_t count)
{
    Unshare();
    dynamic_array<BoneInfluence>& skin = m_SharedData->m_Skin;
    if (influences == nullptr || count == 0)
        skin.clear();
    else
        skin.assign(influences, influences + count);
    InvalidateDerivedData();
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, uint32_t count)
{
    Unshare();
    dynamic_array<Matrix4x4f>& bindPoses = m_SharedData->m_BindPose;
    if (poses == nullptr || count == 0)
        bindPoses.clear();
    else
        bindPoses.assign(poses, poses + count);
    InvalidateDerivedData();
}

// The hashes belong to the mesh itself and not to the shared block, so no Unshare is needed.
void Mesh::SetBoneNameHashes(const uint32_t* hashes, uint32_t count)
{
    if (hashes == nullptr || count == 0)
        m_BoneNameHashes.clear();
    else
        m_BoneNameHashes.assign(hashes, hashes + count);
}

// Instancing ---------------------------------------------------------------------------------------

void Mesh::CopyStateFrom(const Mesh& source)
{
    // The copy shares the source's geometry until either of them writes.
    SharedMeshData* shared = source.AcquireSharedMeshData();
    // The new reference is taken before the old one is dropped; if a mesh is copied onto itself,
    // the drop could otherwise free the block.
    m_SharedData->DropReference();
    m_SharedData = shared;
    // State outside the shared block is copied field by field, so a new field of that kind has to
    // be added here. m_PoolID and m_InstanceOwner are left out because they belong to the
    // individual mesh.
    m_MeshCompression = source.m_MeshCompression;
    m_IsReadable = source.m_IsReadable;
    m_KeepVertices = source.m_KeepVertices;
    m_KeepIndices = source.m_KeepIndices;
    m_MeshUsageFlags = source.m_MeshUsageFlags;
    m_SubMeshes = source.m_SubMeshes;
    m_Shapes.vertices = source.m_Shapes.vertices;
    m_Shapes.shapes = source.m_Shapes.shapes;
    m_Shapes.channels = source.m_Shapes.channels;
    m_Shapes.fullWeights = source.m_Shapes.fullWeights;
    m_BoneNameHashes = source.m_BoneNameHashes;
    m_RootBoneNameHash = source.m_RootBoneNameHash;
    m_LocalAABB = source.m_LocalAABB;
    m_ColorsInDeviceOrder = source.m_ColorsInDeviceOrder;
    // The copy shares geometry but not device buffers, so both flags are set.
    m_VerticesDirty = true;
    m_IndicesDirty = true;
}

// Gives the owner a mesh of its own. One already made for it is returned as it is, so repeated
// calls do not pile up copies. A mesh with vertex data is copied, one without is reset and taken
// over in place, and null leads to a new mesh. The result is null if no object could be made.
Mesh* Mesh::InstantiateForOwner(Mesh* mesh, Object* owner)
{
    const int32_t ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    if (mesh != nullptr && mesh->m_InstanceOwner == ownerID)
        return mesh;
    if (!IsInPlayMode())
        WarningStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use MeshFilter.sharedMesh instead.",
                            ownerID);
    if (mesh != nullptr && mesh->HasVertexData())
    {
        auto* instance = static_cast<Mesh*>(ProduceObject(ClassIDs::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        if (instance == nullptr)
            return nullptr;
        // The state is copied before PostLoad, because PostLoad uploads the geometry when there is
        // a device.
        instance->CopyStateFrom(*mesh);
        instance->PostLoad(kPostLoadCreated);
        const std::string name = std::string(mesh->GetName()) + " Instance";
        instance->SetName(name.c_str());
        // Recording the owner makes the next call with this instance return it at once.
        instance->m_InstanceOwner = ownerID;
        return instance;
    }
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(ProduceObject(ClassIDs::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        if (mesh == nullptr)
            return nullptr;
    }
    mesh->ResetToDefaults();
    mesh->SetName(owner != nullptr ? owner->GetName() : "");
    mesh->m_InstanceOwner = ownerID;
    mesh->PostLoad(kPostLoadCreated);
    return mesh;
}

// Like the null case of InstantiateForOwner, but without an owner, a name or the edit mode
// warning.
Mesh* CreateMeshObject()
{
    auto* mesh = static_cast<Mesh*>(ProduceObject(ClassIDs::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->ResetToDefaults();
    mesh->PostLoad(kPostLoadCreated);
    return mesh;
}
