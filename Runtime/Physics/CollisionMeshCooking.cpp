/*
 * Turns an engine mesh into the physics kit's cooked collision form and turns cooked bytes back
 * into kit meshes. The positions and 16-bit triangles are gathered first, scaled if asked, cooked
 * into a MemoryStream and then either read back by the kit or copied out as bytes. The kit's
 * cooking object is shared state: cooking runs under one mutex, and the parameters may change only
 * while it is held. Creating a kit mesh from ready bytes skips both the cooking and the lock.
 */
#include "Runtime/Physics/CollisionMeshCooking.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Geometry/MergeDuplicateVertices.h"
#include "Runtime/Geometry/TriangleStrip.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
constexpr uint32_t kStreamGrowStep = 4096;

// The mutex is a function-local static, so it is constructed on first use and does not depend on
// the initialisation order of other globals.
Mutex& CookingMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

// The numbers are the topology values of a submesh record; ExtractCollisionData accepts 0 and 1
// and uses the other names only for its error text.
const char* TopologyName(int32_t topology)
{
    switch (topology)
    {
    case 0: return "Triangles";
    case 1: return "TriangleStrip";
    case 2: return "Quads";
    case 3: return "Lines";
    case 4: return "LineStrip";
    case 5: return "Points";
    default: return "Unknown type";
    }
}

void ReportMeshError(const Mesh& mesh, const std::string& text)
{
    ErrorStringObject(text + " " + GetMeshDescription(mesh), mesh.GetInstanceID());
}

// Called with the cooking lock held.
bool CookMeshLocked(Mesh& mesh, bool convex, const Matrix4x4f& scale, int32_t transformType, KitOutputStream& stream)
{
    KitCooking* cooking = GetKitCooking();
    if (cooking == nullptr)
        return false;
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    if (!ExtractCollisionData(mesh, vertices, indices, remap))
        return false;
    // Scaling comes after the weld, so it touches each merged position once. With type 0 the
    // matrix is not read at all.
    if (transformType != 0)
        for (Vector3f& vertex : vertices)
            vertex = scale.MultiplyPoint3(vertex);
    // The hull is computed from the points alone. The indices are not passed on, so the mirroring
    // bit has no effect on a convex mesh.
    if (convex)
    {
        KitConvexMeshDesc desc;
        desc.points = vertices.data();
        desc.pointCount = static_cast<uint32_t>(vertices.size());
        desc.pointStride = sizeof(Vector3f);
        desc.flags = kKitConvexComputeConvex;
        desc.vertexLimit = 256;
        return cooking->cookConvexMesh(desc, stream);
    }
    KitTriangleMeshDesc desc;
    desc.points = vertices.data();
    desc.pointCount = static_cast<uint32_t>(vertices.size());
    desc.pointStride = sizeof(Vector3f);
    desc.triangles = indices.data();
    desc.triangleCount = static_cast<uint32_t>(indices.size() / 3);
    // One triangle is three 16-bit indices, 6 bytes, which must agree with the 16-bit flag below.
    desc.triangleStride = 6;
    // A mirroring scale such as (-1, 1, 1) reverses the winding of every triangle, so the kit is
    // asked to flip the normals back. The test is on a bit: type 5 flips as type 4 does.
    desc.flags = kKitMesh16BitIndices | ((transformType & 4) != 0 ? kKitMeshFlipNormals : 0u);
    desc.convexEdgeThreshold = 0.001f;
    return cooking->cookTriangleMesh(desc, stream);
}
} // namespace

// The const_cast is sound because write() refuses a stream that does not own its buffer. The
// caller's bytes are borrowed and must outlive the stream. An owned stream of size 0 starts
// without a buffer and gets one at the first write.
MemoryStream::MemoryStream(const uint8_t* data, uint32_t size) : m_Owned(data == nullptr), m_Capacity(size)
{
    if (data != nullptr)
        m_Data = const_cast<uint8_t*>(data);
    else
        m_Data = size > 0 ? static_cast<uint8_t*>(AllocateAlignedWithLabel(size, 16, kMemPhysics, 0, "", __LINE__)) : nullptr;
}

MemoryStream::~MemoryStream()
{
    if (m_Owned && m_Data != nullptr)
        FreeWithLabel(m_Data, kMemPhysics);
}

uint32_t MemoryStream::write(const void* source, uint32_t count)
{
    // A stream over a caller's bytes is for reading only.
    if (!m_Owned || count == 0)
        return 0;
    // The buffer grows even when the new bytes would fill it exactly. Starting from capacity 0, a
    // write of 100 bytes allocates 4096; a following write of 5000 needs 5100, so the capacity
    // becomes 4096 + 2 * 5000 = 14096. Growing frees the old buffer, so a pointer taken from
    // GetData() does not survive a later write.
    if (m_WrittenLength + count >= m_Capacity)
    {
        const uint32_t capacity = m_Capacity + (count > kStreamGrowStep ? 2 * count : kStreamGrowStep);
        auto* grown = static_cast<uint8_t*>(AllocateAlignedWithLabel(capacity, 16, kMemPhysics, 0, "", __LINE__));
        if (m_WrittenLength > 0)
            std::memcpy(grown, m_Data, m_WrittenLength);
        if (m_Data != nullptr)
            FreeWithLabel(m_Data, kMemPhysics);
        m_Data = grown;
        m_Capacity = capacity;
    }
    std::memcpy(m_Data + m_WrittenLength, source, count);
    m_WrittenLength += count;
    return count;
}

uint32_t MemoryStream::read(void* destination, uint32_t count)
{
    // A read past the end is shortened, not refused: with capacity 10 and position 8, asking for 4
    // bytes copies 2 and returns 2, and later reads return 0.
    if (m_ReadPosition + count > m_Capacity)
        count = m_Capacity - m_ReadPosition;
    if (count > 0)
        std::memcpy(destination, m_Data + m_ReadPosition, count);
    m_ReadPosition += count;
    return count;
}

std::string GetMeshDescription(const Mesh& mesh)
{
    std::string description;
    // The owner is looked up by instance ID and may be gone; the description then starts with the
    // comma.
    if (mesh.GetInstanceOwner() != 0)
        if (Object* owner = InstanceIDMapFind(mesh.GetInstanceOwner()))
            description = DescribeHierarchyPath(owner);
    description += ", ";
    description += "Mesh asset path \"\"";
    description += " ";
    description += std::string("Mesh name \"") + mesh.GetName() + "\"";
    return description;
}

// The output arrays may be partly filled when this returns false, so callers use them only after
// true.
bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.IsReadable() || !mesh.HasVertexData())
    {
        ReportMeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }
    vertices.resize_uninitialized(vertexCount);
    mesh.GetVertices(vertices.data());
    indices.clear();
    for (uint32_t submesh = 0; submesh < mesh.GetSubMeshCount(); ++submesh)
    {
        const SubMesh& record = mesh.GetSubMesh(submesh);
        if (record.topology != 0 && record.topology != 1)
        {
            std::string text = FormatToString("Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use either \"%s\" or \"%s\".",
                                              submesh, TopologyName(record.topology), "TriangleStrip", "Triangles");
            if (record.topology == 2)
                text += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            ReportMeshError(mesh, text);
            return false;
        }
        const uint16_t* data = mesh.GetSubMeshIndexPtr(submesh);
        // An empty submesh is skipped before the pointer test, so a null index pointer is an error
        // only where indices are expected.
        if (record.indexCount == 0)
            continue;
        if (data == nullptr)
        {
            ReportMeshError(mesh, FormatToString("Failed getting triangles. Submesh %u has no indices.", submesh));
            return false;
        }
        if (record.topology == 0)
        {
            const size_t start = indices.size();
            indices.resize_uninitialized(start + record.indexCount);
            std::memcpy(indices.data() + start, data, record.indexCount * sizeof(uint16_t));
            continue;
        }
        // The room reserved must match what StripToTriangles16 writes: the strip 0 1 2 3 holds two
        // triangles and takes six slots after the indices already gathered.
        const size_t start = indices.size();
        indices.resize_uninitialized(start + 3 * static_cast<size_t>(CountTrianglesInStrip(data, static_cast<int>(record.indexCount))));
        StripToTriangles16(data, static_cast<int>(record.indexCount), indices.data() + start);
    }
    // The indices are tested against the vertex count before the weld, while they still refer to
    // the original vertices.
    for (uint16_t index : indices)
        if (index >= vertexCount)
        {
            ReportMeshError(mesh, "Failed getting triangles. An index names no vertex.");
            return false;
        }
    if (!MergeDuplicateVertices(vertices, indices, remap))
    {
        // Nothing was merged: every vertex is its own.
        remap.resize_uninitialized(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            remap[i] = static_cast<uint16_t>(i);
    }
    return true;
}

bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int32_t transformType, KitOutputStream& stream)
{
    Mutex::AutoLock lock(CookingMutex());
    return CookMeshLocked(mesh, convex, scale, transformType, stream);
}

void* CreateKitMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int32_t transformType)
{
    KitPhysics* physics = GetKitPhysics();
    if (physics == nullptr)
        return nullptr;
    MemoryStream stream(nullptr, 0);
    if (!CookMesh(mesh, convex, scale, transformType, stream))
        return nullptr;
    // A second stream over the written bytes limits the kit's reads to them. With 100 bytes
    // written into a 4096-byte buffer, reading from the first stream would run on into the
    // unwritten rest. The first stream owns the bytes and must stay alive until the kit mesh is
    // made.
    MemoryStream input(stream.GetData(), stream.GetWrittenLength());
    // The result is untyped, so the caller must cast it according to the same convex flag it
    // passed in.
    if (convex)
        return physics->createConvexMesh(input);
    return physics->createTriangleMesh(input);
}

void CookMeshToBytes(Mesh& mesh, bool convex, int32_t targetPlatform, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    KitCooking* cooking = GetKitCooking();
    if (cooking == nullptr)
        return;
    // The lock covers the change of parameters, the cooking and the restore, so no other cook here
    // can run with this platform's settings. CookMeshLocked is called directly because CookMesh
    // would take the same mutex again.
    Mutex::AutoLock lock(CookingMutex());
    const KitCookingParams saved = cooking->getParams();
    KitCookingParams params = saved;
    params.targetPlatform = targetPlatform;
    cooking->setParams(params);
    MemoryStream stream(nullptr, 0);
    if (CookMeshLocked(mesh, convex, Matrix4x4f::identity, 0, stream))
        bytes.assign(stream.GetData(), stream.GetData() + stream.GetWrittenLength());
    // This runs after a failed cook as well, so the borrowed parameters do not leak into later
    // cooks.
    cooking->setParams(saved);
}

void* CreateKitMeshFromMemory(bool convex, const void* bytes, size_t count)
{
    KitPhysics* physics = GetKitPhysics();
    // The stream counts in 32 bits, so a larger size is refused rather than cut down: 0x100000010
    // would otherwise become 16.
    if (physics == nullptr || bytes == nullptr || count == 0 || count > 0xFFFFFFFFu)
        return nullptr;
    MemoryStream input(static_cast<const uint8_t*>(bytes), static_cast<uint32_t>(count));
    if (convex)
        return physics->createConvexMesh(input);
    return physics->createTriangleMesh(input);
}
