// Cooking and cooked meshes: convex hulls (Bullet's hull computer) and triangle meshes (Bullet's
// bounding-volume tree), their byte format, and the Bullet shapes of every geometry.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include "Platform/PhysicsKit/BulletKit.h"

namespace
{
// A cooked stream opens with one of these tags and then the version, and both readers refuse a
// stream where either differs. Values keep the byte order of the machine that cooks. A change to
// the layout needs a new kCookedVersion, or older data would be read as the new form.
constexpr uint32_t kConvexMagic = 0x5856434Bu;   // "KCVX"
constexpr uint32_t kTriangleMagic = 0x4952544Bu; // "KTRI"
constexpr uint32_t kCookedVersion = 1;
// Refuse counts no mobile mesh reaches before trusting them with an allocation.
constexpr uint32_t kMaxCookedElements = 1u << 24;
// Bullet keeps its convex hulls this far outside their points; kept small so that the hull is the mesh.
constexpr btScalar kConvexMargin = 0.005f;

// Created with new in KitCreateCooking and owned by the caller, who ends its life through
// release(); the pointer is dead after that call. The parameters are kept and handed back, but
// neither cook method reads them.
class KitCookingImpl final : public KitCooking
{
public:
    explicit KitCookingImpl(const KitCookingParams& params) : m_Params(params) {}
    void release() override { delete this; }
    const KitCookingParams& getParams() const override { return m_Params; }
    void setParams(const KitCookingParams& params) override { m_Params = params; }
    bool cookConvexMesh(const KitConvexMeshDesc& desc, KitOutputStream& stream) override;
    bool cookTriangleMesh(const KitTriangleMeshDesc& desc, KitOutputStream& stream) override;

private:
    KitCookingParams m_Params;
};

void WriteU32(KitOutputStream& stream, uint32_t value) { stream.write(&value, sizeof(value)); }

bool ReadU32(KitInputStream& stream, uint32_t& value) { return stream.read(&value, sizeof(value)) == sizeof(value); }

// A short read is a failure: the stream answers the number of bytes it delivered. The narrowing to
// 32 bits holds because the element cap limits the largest block to 3 * 2^24 four-byte values,
// 201326592 bytes.
bool ReadBlock(KitInputStream& stream, void* destination, size_t size)
{
    return stream.read(destination, static_cast<uint32_t>(size)) == size;
}

const float* PointAt(const void* points, uint32_t stride, uint32_t index)
{
    // The stride is widened before the multiplication, since a 32-bit product could wrap: stride
    // 512 at index 10000000 is 5120000000 bytes.
    return reinterpret_cast<const float*>(static_cast<const uint8_t*>(points) + static_cast<size_t>(stride) * index);
}

// The hull's planes from its triangles.
void ComputeHullPlanes(BulletConvexMesh& mesh)
{
    mesh.planes.clear();
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
    {
        const btVector3 a = ToBullet(mesh.vertices[mesh.triangles[t]]);
        const btVector3 b = ToBullet(mesh.vertices[mesh.triangles[t + 1]]);
        const btVector3 c = ToBullet(mesh.vertices[mesh.triangles[t + 2]]);
        // The corners wind counter-clockwise seen from outside, so this cross product points out
        // of the hull. Its length is twice the triangle's area; a sliver near zero is skipped, as
        // dividing by it would give a meaningless plane.
        btVector3 normal = (b - a).cross(c - a);
        const btScalar length = normal.length();
        if (length < 1e-12f)
            continue;
        normal /= length;
        const btScalar d = normal.dot(a);
        // Faces with more than three corners were cut into coplanar triangles, which would repeat
        // the same plane. A cube from -1 to 1 has twelve triangles and ends with six planes, such
        // as normal (1, 0, 0) with d = 1; a point x is inside when normal . x <= d for all of
        // them.
        bool duplicate = false;
        for (const KitHullPlane& plane : mesh.planes)
            duplicate = duplicate || (plane.normal.dot(normal) > 0.99999f && std::fabs(plane.d - d) < 1e-5f);
        if (!duplicate)
            mesh.planes.push_back({normal, d});
    }
}
} // namespace

KitCooking* KitCreateCooking(uint32_t version, KitFoundation&, const KitCookingParams& params)
{
    if (version != kKitVersion)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Cooking::createCooking: wrong version");
        return nullptr;
    }
    return new KitCookingImpl(params);
}

bool KitCookingImpl::cookConvexMesh(const KitConvexMeshDesc& desc, KitOutputStream& stream)
{
    if (desc.points == nullptr || desc.pointCount < 4 || desc.pointStride < 12 || desc.pointCount > kMaxCookedElements)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Cooking::cookConvexMesh: user-provided convex mesh descriptor is invalid!");
        return false;
    }
    // The points are packed without their stride and checked on the way. The refusals in this
    // method come before the first write, so a false answer leaves the stream untouched.
    std::vector<float> points(static_cast<size_t>(desc.pointCount) * 3);
    for (uint32_t i = 0; i < desc.pointCount; ++i)
    {
        const float* p = PointAt(desc.points, desc.pointStride, i);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        {
            KIT_ERROR(kKitErrorInvalidParameter, "Cooking::cookConvexMesh: the points are not finite");
            return false;
        }
        std::memcpy(&points[static_cast<size_t>(i) * 3], p, sizeof(float) * 3);
    }
    btConvexHullComputer hull;
    // The two zeros ask for no shrinking, so the hull passes through the outermost points. Points
    // inside it drop out, which is why the vertex list written below comes from the hull and not
    // from the descriptor.
    hull.compute(points.data(), sizeof(float) * 3, static_cast<int>(desc.pointCount), 0.0f, 0.0f);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Cooking::cookConvexMesh: the points have no volume");
        return false;
    }
    BulletConvexMesh mesh;
    for (int i = 0; i < hull.vertices.size(); ++i)
        mesh.vertices.push_back(FromBullet(hull.vertices[i]));
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const int origin = first->getSourceVertex();
        // For a loop 0, 1, 2, 3 the origin is 0 and the walk starts at edge 1-2, giving (0, 1, 2)
        // and (0, 2, 3); edge 3-0 targets the origin and ends it. A face of n corners gives n - 2
        // triangles.
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        // A fan over the face's loop; the hull computer's faces wind counter-clockwise seen from outside.
        while (edge->getTargetVertex() != origin)
        {
            mesh.triangles.push_back(static_cast<uint32_t>(origin));
            mesh.triangles.push_back(static_cast<uint32_t>(edge->getSourceVertex()));
            mesh.triangles.push_back(static_cast<uint32_t>(edge->getTargetVertex()));
            edge = edge->getNextEdgeOfFace();
        }
    }
    // The order here is the format KitReadConvexMesh expects: tag, version, vertex count,
    // vertices, index count, indices. The planes are not stored; the reader derives them again.
    WriteU32(stream, kConvexMagic);
    WriteU32(stream, kCookedVersion);
    WriteU32(stream, static_cast<uint32_t>(mesh.vertices.size()));
    stream.write(mesh.vertices.data(), static_cast<uint32_t>(mesh.vertices.size() * sizeof(KitVec3)));
    WriteU32(stream, static_cast<uint32_t>(mesh.triangles.size()));
    stream.write(mesh.triangles.data(), static_cast<uint32_t>(mesh.triangles.size() * sizeof(uint32_t)));
    return true;
}

bool KitCookingImpl::cookTriangleMesh(const KitTriangleMeshDesc& desc, KitOutputStream& stream)
{
    const bool shortIndices = (desc.flags & kKitMesh16BitIndices) != 0;
    const uint32_t indexSize = shortIndices ? 2 : 4;
    if (desc.points == nullptr || desc.pointCount == 0 || desc.pointStride < 12 || desc.triangles == nullptr || desc.triangleCount == 0 ||
        desc.triangleStride < indexSize * 3 || desc.pointCount > kMaxCookedElements || desc.triangleCount > kMaxCookedElements)
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Cooking::cookTriangleMesh: user-provided triangle mesh descriptor is invalid!");
        return false;
    }
    std::vector<float> vertices(static_cast<size_t>(desc.pointCount) * 3);
    for (uint32_t i = 0; i < desc.pointCount; ++i)
    {
        const float* p = PointAt(desc.points, desc.pointStride, i);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        {
            KIT_ERROR(kKitErrorInvalidParameter, "Cooking::cookTriangleMesh: the points are not finite");
            return false;
        }
        std::memcpy(&vertices[static_cast<size_t>(i) * 3], p, sizeof(float) * 3);
    }
    std::vector<int32_t> indices;
    std::vector<uint32_t> remap;
    const bool flip = (desc.flags & kKitMeshFlipNormals) != 0;
    for (uint32_t t = 0; t < desc.triangleCount; ++t)
    {
        const uint8_t* record = static_cast<const uint8_t*>(desc.triangles) + static_cast<size_t>(desc.triangleStride) * t;
        uint32_t v[3];
        for (int k = 0; k < 3; ++k)
        {
            if (shortIndices)
            {
                uint16_t value;
                std::memcpy(&value, record + 2 * k, sizeof(value));
                v[k] = value;
            }
            else
                std::memcpy(&v[k], record + 4 * k, sizeof(uint32_t));
        }
        // Runs before the degenerate test, so one bad index refuses the whole mesh even in a
        // triangle that would be dropped.
        if (v[0] >= desc.pointCount || v[1] >= desc.pointCount || v[2] >= desc.pointCount)
        {
            KIT_ERROR(kKitErrorInvalidParameter, "Cooking::cookTriangleMesh: a triangle index is out of range");
            return false;
        }
        // Degenerate triangles are left out; the remap table keeps the source index of each kept one.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue;
        // Swapping two corners reverses the winding: (0, 1, 2) becomes (0, 2, 1), and the front
        // face, which the ray cast culls by, is on the other side.
        if (flip)
            std::swap(v[1], v[2]);
        indices.push_back(static_cast<int32_t>(v[0]));
        indices.push_back(static_cast<int32_t>(v[1]));
        indices.push_back(static_cast<int32_t>(v[2]));
        // With source triangles 0, 1 and 2 where 1 repeats a corner, remap ends as {0, 2}: cooked
        // triangle 1 is source triangle 2. Indices and remap must grow together, as the count
        // written below is remap's size and stands for both.
        remap.push_back(t);
    }
    if (indices.empty())
    {
        KIT_ERROR(kKitErrorInvalidParameter, "Cooking::cookTriangleMesh: the mesh has no triangle with an area");
        return false;
    }
    WriteU32(stream, kTriangleMagic);
    WriteU32(stream, kCookedVersion);
    WriteU32(stream, desc.pointCount);
    stream.write(vertices.data(), static_cast<uint32_t>(vertices.size() * sizeof(float)));
    WriteU32(stream, static_cast<uint32_t>(remap.size()));
    stream.write(indices.data(), static_cast<uint32_t>(indices.size() * sizeof(int32_t)));
    stream.write(remap.data(), static_cast<uint32_t>(remap.size() * sizeof(uint32_t)));
    return true;
}

// Fills the mesh in stream order and stops at the first mismatch, so on false the mesh may be half
// filled and should be discarded, as createConvexMesh does. Counts are checked before the resize
// that uses them.
bool KitReadConvexMesh(KitInputStream& stream, BulletConvexMesh& mesh)
{
    uint32_t magic = 0, version = 0, vertexCount = 0, indexCount = 0;
    if (!ReadU32(stream, magic) || magic != kConvexMagic || !ReadU32(stream, version) || version != kCookedVersion)
        return false;
    if (!ReadU32(stream, vertexCount) || vertexCount < 4 || vertexCount > kMaxCookedElements)
        return false;
    mesh.vertices.resize(vertexCount);
    if (!ReadBlock(stream, mesh.vertices.data(), vertexCount * sizeof(KitVec3)))
        return false;
    if (!ReadU32(stream, indexCount) || indexCount < 12 || indexCount % 3 != 0 || indexCount > kMaxCookedElements)
        return false;
    mesh.triangles.resize(indexCount);
    if (!ReadBlock(stream, mesh.triangles.data(), indexCount * sizeof(uint32_t)))
        return false;
    // Must come before ComputeHullPlanes, which looks up vertices by these indices without a check
    // of its own.
    for (uint32_t index : mesh.triangles)
        if (index >= vertexCount)
            return false;
    for (const KitVec3& vertex : mesh.vertices)
        if (!KitIsFinite(vertex))
            return false;
    ComputeHullPlanes(mesh);
    // Fewer than four distinct planes cannot close off a volume, and the ray cast treats the
    // planes as the whole solid.
    return mesh.planes.size() >= 4;
}

bool KitReadTriangleMesh(KitInputStream& stream, BulletTriangleMesh& mesh)
{
    uint32_t magic = 0, version = 0, vertexCount = 0, triangleCount = 0;
    if (!ReadU32(stream, magic) || magic != kTriangleMagic || !ReadU32(stream, version) || version != kCookedVersion)
        return false;
    if (!ReadU32(stream, vertexCount) || vertexCount == 0 || vertexCount > kMaxCookedElements)
        return false;
    mesh.vertices.resize(static_cast<size_t>(vertexCount) * 3);
    if (!ReadBlock(stream, mesh.vertices.data(), mesh.vertices.size() * sizeof(float)))
        return false;
    if (!ReadU32(stream, triangleCount) || triangleCount == 0 || triangleCount > kMaxCookedElements)
        return false;
    mesh.indices.resize(static_cast<size_t>(triangleCount) * 3);
    mesh.remap.resize(triangleCount);
    if (!ReadBlock(stream, mesh.indices.data(), mesh.indices.size() * sizeof(int32_t)) ||
        !ReadBlock(stream, mesh.remap.data(), mesh.remap.size() * sizeof(uint32_t)))
        return false;
    for (int32_t index : mesh.indices)
        if (index < 0 || static_cast<uint32_t>(index) >= vertexCount)
            return false;
    for (float value : mesh.vertices)
        if (!std::isfinite(value))
            return false;
    mesh.Build();
    return true;
}

void BulletConvexMesh::release()
{
    if (--references == 0)
        delete this;
}

BulletTriangleMesh::~BulletTriangleMesh() = default;

void BulletTriangleMesh::release()
{
    if (--references == 0)
        delete this;
}

void BulletTriangleMesh::Build()
{
    // Bullet's array reads indices and vertices in place and does not copy them. Neither vector
    // may be resized or freed while shape is in use, or the tree's triangles would be read from
    // freed memory. This is why KitReadTriangleMesh builds last.
    meshInterface = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                                static_cast<int>(3 * sizeof(int32_t)),
                                                                static_cast<int>(vertices.size() / 3), vertices.data(),
                                                                static_cast<int>(3 * sizeof(float)));
    shape = std::make_unique<btBvhTriangleMeshShape>(meshInterface.get(), true, true);
}

KitConvexMesh* BulletPhysics::createConvexMesh(KitInputStream& stream)
{
    auto* mesh = new BulletConvexMesh();
    if (!KitReadConvexMesh(stream, *mesh))
    {
        delete mesh;
        KIT_ERROR(kKitErrorInvalidParameter, "Physics::createConvexMesh: the stream holds no cooked convex mesh");
        return nullptr;
    }
    return mesh;
}

KitTriangleMesh* BulletPhysics::createTriangleMesh(KitInputStream& stream)
{
    auto* mesh = new BulletTriangleMesh();
    if (!KitReadTriangleMesh(stream, *mesh))
    {
        delete mesh;
        KIT_ERROR(kKitErrorInvalidParameter, "Physics::createTriangleMesh: the stream holds no cooked triangle mesh");
        return nullptr;
    }
    return mesh;
}

std::unique_ptr<btCollisionShape> MakeBulletShape(const KitGeometry& geometry)
{
    if (!KitGeometryIsValid(geometry))
        return nullptr;
    switch (geometry.type)
    {
    case kKitGeometrySphere: return std::make_unique<btSphereShape>(geometry.radius);
    // Bullet's capsule height is the distance between the cap centres, without the caps: a half
    // height of 0.5 passes 1.0. The X variant lies along x, the axis the capsule ray cast assumes
    // too.
    case kKitGeometryCapsule: return std::make_unique<btCapsuleShapeX>(geometry.radius, geometry.halfHeight * 2.0f);
    case kKitGeometryBox:
    {
        auto box = std::make_unique<btBoxShape>(ToBullet(geometry.halfExtents));
        // Bullet rounds box corners by the margin; a small one keeps small boxes boxes.
        const btScalar smallest = std::min(geometry.halfExtents.x, std::min(geometry.halfExtents.y, geometry.halfExtents.z));
        // At 0.2 the formula gives 0.04, Bullet's default margin, so larger boxes keep the default
        // without a jump. A smallest half extent of 0.1 gets 0.02, and the floor of 1e-4 keeps the
        // margin from vanishing on very thin boxes.
        if (smallest < 0.2f)
            box->setMargin(std::max(smallest * 0.2f, 1e-4f));
        return box;
    }
    case kKitGeometryConvexMesh:
    {
        const auto* mesh = static_cast<const BulletConvexMesh*>(geometry.convexMesh);
        auto hull = std::make_unique<btConvexHullShape>();
        const btVector3 scale = ToBullet(geometry.scale);
        // The scale is baked into the points. Passing false skips the bounds update per point, so
        // recalcLocalAabb has to follow once they are all in.
        for (const KitVec3& vertex : mesh->vertices)
            hull->addPoint(ToBullet(vertex) * scale, false);
        hull->recalcLocalAabb();
        hull->setMargin(kConvexMargin);
        return hull;
    }
    case kKitGeometryTriangleMesh:
    {
        auto* mesh = static_cast<BulletTriangleMesh*>(geometry.triangleMesh);
        // The wrapper refers to the mesh's own tree and adds the scale, so many shapes can share
        // one tree; the mesh has to outlive the shape returned here.
        return std::make_unique<btScaledBvhTriangleMeshShape>(mesh->shape.get(), ToBullet(geometry.scale));
    }
    case kKitGeometryHeightField: return MakeHeightFieldShape(geometry);
    default: return nullptr;
    }
}
