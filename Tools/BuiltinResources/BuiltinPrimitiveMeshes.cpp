#include "Tools/BuiltinResources/BuiltinPrimitiveMeshes.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
// Steps around the round shapes; enough for a smooth outline at phone sizes, small in the file.
constexpr int kRoundSegments = 24;
// Rings from pole to pole of the sphere, and from pole to equator of each capsule cap.
constexpr int kSphereRings = 12;
constexpr int kCapsuleCapRings = 6;
constexpr int kPlaneCells = 10;

struct PrimitiveShape
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> triangles;

    uint16_t Add(const Vector3f& position, const Vector3f& normal, const Vector2f& uv)
    {
        positions.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return uint16_t(positions.size() - 1);
    }
};

// One point of a round shape's outline, from the bottom up: its distance from the y axis, its
// height, its normal in the (outwards, up) plane and its v. A cap point (capU +1 on top, -1 below)
// takes its coordinates from its place on the flat cap instead, so that the cap is not mirrored as
// seen from outside.
struct OutlinePoint
{
    float radius;
    float y;
    float normalOut;
    float normalUp;
    float v;
    float capU = 0.0f;
};

// Turns the outline once around the y axis. The seam column is doubled so that u runs from 0 to 1.
// Where a ring shrinks to a point (a pole or a cap's centre) its band is a fan of single triangles;
// two outline points in the same place (a crease) start a new band of vertices with no band between.
PrimitiveShape PrimitiveRevolve(const std::vector<OutlinePoint>& outline)
{
    PrimitiveShape shape;
    const int columns = kRoundSegments + 1;
    for (const OutlinePoint& point : outline)
    {
        for (int j = 0; j < columns; ++j)
        {
            const double angle = 2.0 * std::numbers::pi * (j % kRoundSegments) / kRoundSegments;
            const float c = float(std::cos(angle));
            const float s = float(std::sin(angle));
            const Vector3f position(point.radius * c, point.y, point.radius * s);
            const Vector3f normal(point.normalOut * c, point.normalUp, point.normalOut * s);
            const Vector2f uv = point.capU != 0.0f ? Vector2f(0.5f + point.capU * position.x, 0.5f + position.z)
                                                   : Vector2f(float(j) / kRoundSegments, point.v);
            shape.Add(position, normal, uv);
        }
    }
    for (size_t i = 0; i + 1 < outline.size(); ++i)
    {
        const OutlinePoint& lower = outline[i];
        const OutlinePoint& upper = outline[i + 1];
        if (lower.radius == upper.radius && lower.y == upper.y)
            continue;
        for (int j = 0; j < kRoundSegments; ++j)
        {
            const uint16_t l0 = uint16_t(i * columns + j), l1 = uint16_t(l0 + 1);
            const uint16_t u0 = uint16_t((i + 1) * columns + j), u1 = uint16_t(u0 + 1);
            // With the angle running from +x towards +z, (lower, upper, next upper) winds clockwise
            // seen from outside.
            if (upper.radius != 0.0f)
                shape.triangles.insert(shape.triangles.end(), {l0, u0, u1});
            if (lower.radius != 0.0f)
                shape.triangles.insert(shape.triangles.end(), {l0, u1, l1});
        }
    }
    return shape;
}

// A point on a sphere of the radius around (0, centreY, 0) at the latitude in degrees, with v from
// the height over the shape's whole extent.
OutlinePoint PrimitiveLatitude(float radius, float centreY, double degrees, float bottom, float top)
{
    const double latitude = degrees * std::numbers::pi / 180.0;
    // The poles exactly on the axis, so that their bands become fans.
    const float out = std::fabs(degrees) == 90.0 ? 0.0f : float(std::cos(latitude));
    const float up = degrees == 90.0 ? 1.0f : degrees == -90.0 ? -1.0f : float(std::sin(latitude));
    const float y = centreY + radius * up;
    return {radius * out, y, out, up, (y - bottom) / (top - bottom)};
}

PrimitiveShape PrimitiveSphere()
{
    std::vector<OutlinePoint> outline;
    for (int ring = 0; ring <= kSphereRings; ++ring)
        outline.push_back(PrimitiveLatitude(0.5f, 0.0f, -90.0 + 180.0 * ring / kSphereRings, -0.5f, 0.5f));
    return PrimitiveRevolve(outline);
}

// The lower cap's rings, then the upper cap's: the band between the two equators is the straight side.
PrimitiveShape PrimitiveCapsule()
{
    std::vector<OutlinePoint> outline;
    for (int ring = 0; ring <= kCapsuleCapRings; ++ring)
        outline.push_back(PrimitiveLatitude(0.5f, -0.5f, -90.0 + 90.0 * ring / kCapsuleCapRings, -1.0f, 1.0f));
    for (int ring = 0; ring <= kCapsuleCapRings; ++ring)
        outline.push_back(PrimitiveLatitude(0.5f, 0.5f, 90.0 * ring / kCapsuleCapRings, -1.0f, 1.0f));
    return PrimitiveRevolve(outline);
}

// Flat caps with their own normals: the rims are doubled, once for the cap and once for the side.
PrimitiveShape PrimitiveCylinder()
{
    return PrimitiveRevolve({
        {0.0f, -1.0f, 0.0f, -1.0f, 0.0f, -1.0f},
        {0.5f, -1.0f, 0.0f, -1.0f, 0.0f, -1.0f},
        {0.5f, -1.0f, 1.0f, 0.0f, 0.0f},
        {0.5f, 1.0f, 1.0f, 0.0f, 1.0f},
        {0.5f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f},
        {0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f},
    });
}

// A flat grid of cells x cells over the square of the side, centred at centre and facing normal,
// with v along up and u along cross(normal, up) (to the right, seen from outside); clockwise from
// outside.
void PrimitiveAddGrid(PrimitiveShape& shape, const Vector3f& centre, const Vector3f& normal, const Vector3f& up, float side, int cells)
{
    const Vector3f right = Cross(normal, up);
    const uint16_t first = uint16_t(shape.positions.size());
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column)
        {
            const float u = float(column) / float(cells);
            const float v = float(row) / float(cells);
            shape.Add(centre + right * ((u - 0.5f) * side) + up * ((v - 0.5f) * side), normal, Vector2f(u, v));
        }
    const int columns = cells + 1;
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
        {
            const uint16_t corner = uint16_t(first + row * columns + column);
            const uint16_t above = uint16_t(corner + columns);
            // (corner, above, above right) runs up, then right: clockwise seen from the normal's side.
            shape.triangles.insert(shape.triangles.end(), {corner, above, uint16_t(above + 1), corner, uint16_t(above + 1), uint16_t(corner + 1)});
        }
}

PrimitiveShape PrimitiveCube()
{
    struct Face
    {
        Vector3f normal;
        Vector3f up;
    };
    const Face faces[] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                          {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}}};
    PrimitiveShape shape;
    for (const Face& face : faces)
        PrimitiveAddGrid(shape, face.normal * 0.5f, face.normal, face.up, 1.0f, 1);
    return shape;
}

PrimitiveShape PrimitivePlane()
{
    PrimitiveShape shape;
    PrimitiveAddGrid(shape, Vector3f::zero, Vector3f(0, 1, 0), Vector3f(0, 0, 1), 10.0f, kPlaneCells);
    return shape;
}

PrimitiveShape PrimitiveQuad()
{
    PrimitiveShape shape;
    PrimitiveAddGrid(shape, Vector3f::zero, Vector3f(0, 0, -1), Vector3f(0, 1, 0), 1.0f, 1);
    return shape;
}

// Per vertex, the direction in which u grows across its triangles, made perpendicular to the
// normal; w is -1 where cross(normal, tangent) runs against the direction in which v grows.
std::vector<Vector4f> PrimitiveTangents(const PrimitiveShape& shape)
{
    std::vector<Vector3f> alongU(shape.positions.size(), Vector3f::zero);
    std::vector<Vector3f> alongV(shape.positions.size(), Vector3f::zero);
    for (size_t i = 0; i + 2 < shape.triangles.size(); i += 3)
    {
        const uint16_t a = shape.triangles[i], b = shape.triangles[i + 1], c = shape.triangles[i + 2];
        const Vector3f e1 = shape.positions[b] - shape.positions[a];
        const Vector3f e2 = shape.positions[c] - shape.positions[a];
        const float du1 = shape.uvs[b].x - shape.uvs[a].x, dv1 = shape.uvs[b].y - shape.uvs[a].y;
        const float du2 = shape.uvs[c].x - shape.uvs[a].x, dv2 = shape.uvs[c].y - shape.uvs[a].y;
        const float determinant = du1 * dv2 - du2 * dv1;
        if (std::fabs(determinant) < 1e-12f)
            continue;
        const Vector3f u = (e1 * dv2 - e2 * dv1) / determinant;
        const Vector3f v = (e2 * du1 - e1 * du2) / determinant;
        for (uint16_t corner : {a, b, c})
        {
            alongU[corner] += u;
            alongV[corner] += v;
        }
    }
    std::vector<Vector4f> tangents;
    tangents.reserve(shape.positions.size());
    for (size_t i = 0; i < shape.positions.size(); ++i)
    {
        const Vector3f& n = shape.normals[i];
        Vector3f t = NormalizeSafe(alongU[i] - n * Dot(n, alongU[i]));
        if (t == Vector3f::zero)
            t = NormalizeSafe(Cross(std::fabs(n.y) < 0.9f ? Vector3f::yAxis : Vector3f::xAxis, n));
        const float w = Dot(Cross(n, t), alongV[i]) < 0.0f ? -1.0f : 1.0f;
        tangents.emplace_back(t.x, t.y, t.z, w);
    }
    return tangents;
}

Mesh* PrimitiveMesh(const PrimitiveShape& shape, const char* name)
{
    Mesh* mesh = MakeBuiltinTriangleMesh(name, shape.positions, shape.triangles);
    if (mesh == nullptr)
        return nullptr;
    const uint32_t count = uint32_t(shape.positions.size());
    mesh->SetNormals(shape.normals.data(), count);
    mesh->SetUV(0, &shape.uvs[0].x, 2, count);
    const std::vector<Vector4f> tangents = PrimitiveTangents(shape);
    mesh->SetTangents(tangents.data(), count);
    return mesh;
}
} // namespace

Mesh* MakeBuiltinTriangleMesh(const char* name, const std::vector<Vector3f>& positions, const std::vector<uint16_t>& triangles)
{
    auto* mesh = dynamic_cast<Mesh*>(ProduceObject(ClassIDs::Mesh, 0, kMemGeometry, kCreateObjectDefault));
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(name);
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetSubMeshCount(1, false);
    mesh->SetIndices16(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

bool AddBuiltinMesh(DataFolderWriter& data, int64_t localID, Mesh* mesh, std::string& error)
{
    if (data.AddBuiltinResource(localID, mesh))
        return true;
    DestroyObjectNow(mesh);
    error = data.GetError();
    return false;
}

bool AddBuiltinPrimitiveMeshes(DataFolderWriter& data, std::string& error)
{
    struct Primitive
    {
        int64_t localID;
        const char* name;
        PrimitiveShape (*make)();
    };
    const Primitive primitives[] = {
        {kCubeMeshLocalID, "Cube", &PrimitiveCube},           {kCylinderMeshLocalID, "Cylinder", &PrimitiveCylinder},
        {kSphereMeshLocalID, "Sphere", &PrimitiveSphere},     {kCapsuleMeshLocalID, "Capsule", &PrimitiveCapsule},
        {kPlaneMeshLocalID, "Plane", &PrimitivePlane},        {kQuadMeshLocalID, "Quad", &PrimitiveQuad},
    };
    for (const Primitive& primitive : primitives)
    {
        // A writer without the mesh classes writes no primitives: the shapes are then made without a mesh.
        Mesh* mesh = PrimitiveMesh(primitive.make(), primitive.name);
        if (mesh == nullptr)
            return true;
        if (!AddBuiltinMesh(data, primitive.localID, mesh, error))
            return false;
    }
    return true;
}
