/*
 * Places new particles on a shape and turns their velocity along it. Start draws an offset and a
 * direction per particle from the module's own generator, and ApplySample takes both through the
 * emitter scale and matrix into the particle buffer. For a mesh shape BindMesh has to run first:
 * it links the mesh, has RebuildMeshData copy vertices and triangle areas, and reseeds the
 * generator. GetBounds works out its boxes separately from the sampling code, so a change to a
 * shape in Start needs a matching change there. Results depend on the order of draws: adding or
 * moving one shifts the particles after it.
 */
#include "Runtime/Particles/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleMeshAccess.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/ParticleTransfer.h"

namespace
{
constexpr float kShapeTwoPi = 6.28318530717958647692f;

float ShapePhi(float u) { return (1.0f - u) * kShapeTwoPi; }
// The square root spreads points evenly over a disc's area. A draw of 0.75 gives 0.5, so a quarter
// of the draws fall inside half the radius, which holds a quarter of the area.
float ShapeRho(float u) { return std::sqrt(1.0f - u); }

// A point on the unit sphere from two draws.
Vector3f ShapeSpherePoint(float u1, float u2)
{
    // Equal steps in z cut a sphere into bands of equal area, so a z linear in the draw gives an
    // even spread. A draw of 0.25 gives z = 0.5 and a ring radius of about 0.866.
    const float z = 1.0f - 2.0f * u1;
    const float phi = ShapePhi(u2);
    // Rounding can push 1 - z * z just below zero near the poles, and the square root would then
    // give NaN.
    const float r = std::sqrt(std::max(1.0f - z * z, 0.0f));
    return Vector3f(r * std::cos(phi), r * std::sin(phi), z);
}

// Vectors too short to have a usable direction become zero instead of being divided by almost
// nothing.
Vector3f ShapeNormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// Gives null for an empty reference and also when the id resolves to an object that is not a Mesh.
Mesh* ShapeResolveMesh(const PPtr<Mesh>& reference)
{
    const int32_t id = reference.GetInstanceID();
    return id != 0 ? dynamic_cast<Mesh*>(ResolvePPtr(id)) : nullptr;
}
} // namespace

ShapeModule::ShapeModule() : ParticleSystemModule(true)
{
    random.Seed(0);
}

ShapeModule::~ShapeModule() { UnbindMesh(); }

// Works on one particle in place: its position and velocity must already hold the start values,
// because the offset is added to the first and the speed is read from the second. The direction
// may have any length, as it is normalised here.
void ShapeModule::ApplySample(const Matrix4x4f& matrix, const Vector3f& emitterScale, ParticleBuffer& ps, size_t i, Vector3f offset,
                              Vector3f direction, bool useRandomDirection)
{
    if (useRandomDirection)
    {
        // Two separate statements fix which draw comes first; as arguments of one call their order
        // would be up to the compiler.
        const float u1 = random.NextFloat();
        const float u2 = random.NextFloat();
        direction = ShapeSpherePoint(u1, u2);
    }
    direction = ShapeNormalizeOrZero(direction);
    offset = Scale(offset, emitterScale);
    const Vector3f translation = matrix.GetPosition();
    // The position already contains the emitter's place, so the translation is taken out again.
    // With the emitter at x = 10 and an offset of 1, the matrix gives 11, the difference is 1 and
    // the particle ends at 11 rather than 21.
    offset = matrix.MultiplyPoint3(offset) - translation;
    ps.position[i] = ps.position[i] + offset;
    // Only the length of the old velocity survives. A zero direction, as from a mesh without
    // normals, leaves the particle standing still.
    ps.velocity[i] = matrix.MultiplyVector3(direction * Magnitude(ps.velocity[i]));
    if (ps.usesAxisOfRotation)
    {
        // This is the cross product of the z axis with the direction, so it is perpendicular to
        // both. It shrinks to nothing as the direction nears z; below a length of 0.1 (0.01
        // squared) the offset is used in the same way, and after that the y axis.
        Vector3f axis(-direction.y, direction.x, 0.0f);
        auto lengthSquared = [](const Vector3f& v) { return double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z; };
        if (lengthSquared(axis) <= 0.01)
        {
            axis = Vector3f(-offset.y, offset.x, 0.0f);
            if (lengthSquared(axis) <= 0.01)
                axis = Vector3f(0.0f, 1.0f, 0.0f);
        }
        ps.axisOfRotation[i] = Normalize(axis);
    }
}

// Handles the particles from first up to the current count and leaves earlier ones alone. An
// unknown type, or a mesh shape with no samples, returns at once and leaves the new particles as
// they came in.
void ShapeModule::Start(const ParticleSystemRunState& state, ParticleBuffer& ps, const Matrix4x4f& matrix, size_t first)
{
    const float R = radius;
    const float A = angle * kShapeTwoPi / 360.0f;
    const float sA = std::sin(A);
    const float cA = std::cos(A);
    const Vector3f& scale = state.emitterScale;
    const size_t count = ps.Count();
    for (size_t i = first; i < count; ++i)
    {
        switch (type)
        {
        case kShapeSphereVolume:
        case kShapeHemisphereVolume:
        {
            const float u1 = random.NextFloat();
            const float u2 = random.NextFloat();
            const float u3 = random.NextFloat();
            // Volume grows with the cube of the radius, so the cube root keeps the density even: a
            // draw of 0.125 gives half the radius, which encloses an eighth of the volume.
            Vector3f offset = ShapeSpherePoint(u1, u2) * (R * std::cbrt(u3));
            // Mirroring the lower half upwards keeps the spread even without rejecting points or
            // using extra draws.
            if (type == kShapeHemisphereVolume)
                offset.z = std::fabs(offset.z);
            ApplySample(matrix, scale, ps, i, offset, offset, randomDirection);
            break;
        }
        case kShapeSphereSurface:
        case kShapeHemisphereSurface:
        {
            const float u1 = random.NextFloat();
            const float u2 = random.NextFloat();
            Vector3f offset = ShapeSpherePoint(u1, u2) * R;
            if (type == kShapeHemisphereSurface)
                offset.z = std::fabs(offset.z);
            ApplySample(matrix, scale, ps, i, offset, offset, randomDirection);
            break;
        }
        case kShapeConeBase:
        {
            const float phi = ShapePhi(random.NextFloat());
            const float rho = ShapeRho(random.NextFloat());
            const float dx = std::cos(phi) * rho;
            const float dy = std::sin(phi) * rho;
            float ex = dx, ey = dy;
            // A random direction for the cone base comes from a second disc point, so it still
            // lies within the cone's angle. That is why ApplySample gets false here: its own
            // random direction could point anywhere.
            if (randomDirection)
            {
                const float phi2 = ShapePhi(random.NextFloat());
                const float rho2 = ShapeRho(random.NextFloat());
                ex = std::cos(phi2) * rho2;
                ey = std::sin(phi2) * rho2;
            }
            // The sideways part grows with the distance from the centre. At an angle of 25 degrees
            // a particle from the middle goes straight along z, and one from the rim leans out by
            // the full 25 degrees.
            ApplySample(matrix, scale, ps, i, Vector3f(R * dx, R * dy, 0.0f), Vector3f(sA * ex, sA * ey, cA), false);
            break;
        }
        case kShapeBoxVolume:
        {
            const float hx = boxX / 2.0f, hy = boxY / 2.0f, hz = boxZ / 2.0f;
            const float u1 = random.NextFloat();
            const float u2 = random.NextFloat();
            const float u3 = random.NextFloat();
            // Each axis runs from plus half the size to minus half. With boxX = 2 a draw of 0.25
            // gives 0.75 - 0.25 = 0.5.
            const Vector3f offset(hx * (1.0f - u1) - hx * u1, hy * (1.0f - u2) - hy * u2, hz * (1.0f - u3) - hz * u3);
            ApplySample(matrix, scale, ps, i, offset, Vector3f(0.0f, 0.0f, 1.0f), randomDirection);
            break;
        }
        case kShapeMeshSurface:
        {
            // The samples can be empty while a mesh is bound, when it has no positions in the
            // expected format. The check also guards the modulo below against a zero size.
            if (m_BoundMesh == nullptr || m_SampleVertices.empty() || m_SampleTriangles.empty())
                return;
            if (placementMode == kMeshPlacementVertex)
            {
                // Picks by vertex, not by area, so densely modelled parts of the mesh emit more
                // particles.
                const SampleVertex& v = m_SampleVertices[random.NextUInt() % m_SampleVertices.size()];
                ApplySample(matrix, scale, ps, i, v.position, v.normal, randomDirection);
                ps.color[i] = MultiplyColor32(ps.color[i], v.color);
            }
            else
            {
                Vector3f offset, direction;
                ColorRGBA32 color;
                SampleMesh(placementMode == kMeshPlacementEdge, offset, direction, color);
                ApplySample(matrix, scale, ps, i, offset, direction, randomDirection);
                ps.color[i] = MultiplyColor32(ps.color[i], color);
            }
            break;
        }
        case kShapeConeBaseRim:
        case kShapeConeVolumeRim:
        {
            const float phi = ShapePhi(random.NextFloat());
            float cx = std::cos(phi), cy = std::sin(phi);
            const float cl = std::sqrt(cx * cx + cy * cy);
            if (cl > 0.00001f)
            {
                cx /= cl;
                cy /= cl;
            }
            else
                cx = cy = 0.0f;
            if (type == kShapeConeBaseRim)
            {
                float ex = cx, ey = cy;
                if (randomDirection)
                {
                    const float phi2 = ShapePhi(random.NextFloat());
                    const float rho2 = ShapeRho(random.NextFloat());
                    ex = std::cos(phi2) * rho2;
                    ey = std::sin(phi2) * rho2;
                }
                ApplySample(matrix, scale, ps, i, Vector3f(R * cx, R * cy, 0.0f), Vector3f(sA * ex, sA * ey, cA), false);
            }
            else
            {
                const Vector3f direction(sA * cx, sA * cy, cA);
                const Vector3f n = ShapeNormalizeOrZero(direction);
                const float u2 = random.NextFloat();
                // The length is measured along the slanted direction, not along z: with length 5
                // and a draw of 0.5 the particle starts 2.5 units up the slope from its rim point.
                const Vector3f offset = Vector3f(R * cx, R * cy, 0.0f) + n * (length * u2);
                ApplySample(matrix, scale, ps, i, offset, direction, randomDirection);
            }
            break;
        }
        case kShapeConeVolume:
        {
            const float phi = ShapePhi(random.NextFloat());
            const float rho = ShapeRho(random.NextFloat());
            const float dx = std::cos(phi) * rho;
            const float dy = std::sin(phi) * rho;
            const Vector3f direction(sA * dx, sA * dy, cA);
            // The disc point shortens the sideways part, so the direction is not of unit length
            // away from the rim. Without normalising, length would be covered only in part.
            const Vector3f n = ShapeNormalizeOrZero(direction);
            const float u3 = random.NextFloat();
            const Vector3f offset = Vector3f(R * dx, R * dy, 0.0f) + n * (length * u3);
            ApplySample(matrix, scale, ps, i, offset, direction, randomDirection);
            break;
        }
        case kShapeDisc:
        case kShapeDiscRim:
        {
            // The arc starts at the x axis: with arc = 90 a draw of 0.5 gives 45 degrees.
            const float theta = arc * kShapeTwoPi / 360.0f * (1.0f - random.NextFloat());
            const float r = type == kShapeDisc ? R * (1.0f - random.NextFloat()) : R;
            const Vector3f offset(r * std::cos(theta), r * std::sin(theta), 0.0f);
            ApplySample(matrix, scale, ps, i, offset, offset, randomDirection);
            break;
        }
        case kShapeLineSegment:
        {
            const float u1 = random.NextFloat();
            ApplySample(matrix, scale, ps, i, Vector3f(R * (1.0f - u1) - R * u1, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f),
                        randomDirection);
            break;
        }
        default: return;
        }
    }
}

// Needs at least one sample triangle, which Start checks before calling. It picks a triangle by
// area, then a point in it by three weights that sum to one, and blends the corner values with
// them.
void ShapeModule::SampleMesh(bool edge, Vector3f& offset, Vector3f& direction, ColorRGBA32& color)
{
    // Walks the running sum of areas up to a random share of the total. With areas 3 and 1, a draw
    // of 0.5 gives a target of 2 and the first triangle, a draw of 0.1 gives 3.6 and the second.
    // If rounding keeps the sum below the target, index 0 stays chosen, which is the largest
    // triangle after sorting.
    const float target = (1.0f - random.NextFloat()) * m_TotalArea;
    size_t chosen = 0;
    float sum = 0.0f;
    for (size_t t = 0; t < m_SampleTriangles.size(); ++t)
    {
        sum += m_SampleTriangles[t].area;
        if (sum >= target)
        {
            chosen = t;
            break;
        }
    }
    float m = random.NextFloat();
    float o = random.NextFloat();
    // Two free draws cover a parallelogram; the half outside the triangle is folded back in. Draws
    // of 0.8 and 0.6 become 0.2 and 0.4, leaving 0.4 for the third weight.
    if (m + o > 1.0f)
    {
        m = 1.0f - m;
        o = 1.0f - o;
    }
    float w = 1.0f - m - o;
    if (edge)
    {
        // Moves the point onto an edge by sharing one weight equally between the other two, so the
        // sum stays one. Weights 0.2, 0.4, 0.4 become 0.4, 0, 0.6 here. The shared weight is
        // zeroed last because both lines above read it.
        if ((random.NextUInt() & 1u) != 0)
        {
            m = m + o / 2.0f;
            w = w + o / 2.0f;
            o = 0.0f;
        }
        else
        {
            o = o + m / 2.0f;
            w = w + m / 2.0f;
            m = 0.0f;
        }
    }
    const SampleTriangle& triangle = m_SampleTriangles[chosen];
    const SampleVertex& v0 = m_SampleVertices[triangle.indices[0]];
    const SampleVertex& v1 = m_SampleVertices[triangle.indices[1]];
    const SampleVertex& v2 = m_SampleVertices[triangle.indices[2]];
    offset = v0.position * m + v1.position * o + v2.position * w;
    direction = v0.normal * m + v1.normal * o + v2.normal * w;
    auto channel = [&](uint8_t ColorRGBA32::*c) {
        return (float(v0.color.*c) * m + float(v1.color.*c) * o + float(v2.color.*c) * w) / 255.0f;
    };
    color = PackColorRGBA32(ColorRGBAf(channel(&ColorRGBA32::r), channel(&ColorRGBA32::g), channel(&ColorRGBA32::b),
                                       channel(&ColorRGBA32::a)));
}

void ShapeModule::GetBounds(const Vector3f& emitterScale, float a, float b, Vector3f& outMin, Vector3f& outMax) const
{
    const float R = radius;
    const float A = angle * kShapeTwoPi / 360.0f;
    const float sA = std::sin(A);
    const float cA = std::cos(A);
    Vector3f pMin(0.0f, 0.0f, 0.0f), pMax(0.0f, 0.0f, 0.0f);
    switch (type)
    {
    case kShapeSphereVolume:
    case kShapeSphereSurface: pMin = Vector3f(-R, -R, -R), pMax = Vector3f(R, R, R); break;
    case kShapeHemisphereVolume:
    case kShapeHemisphereSurface: pMin = Vector3f(-R, -R, 0.0f), pMax = Vector3f(R, R, R); break;
    case kShapeConeBase:
    case kShapeConeBaseRim: pMin = Vector3f(-R, -R, 0.0f), pMax = Vector3f(R, R, 0.0f); break;
    case kShapeBoxVolume:
        pMax = Vector3f(boxX, boxY, boxZ) * 0.5f;
        pMin = -pMax;
        break;
    case kShapeMeshSurface:
        if (m_BoundMesh != nullptr)
        {
            pMin = m_BoundMesh->GetBounds().GetMin();
            pMax = m_BoundMesh->GetBounds().GetMax();
        }
        break;
    case kShapeConeVolume:
    case kShapeConeVolumeRim:
    {
        // Widest at the far end of the rim: radius 1, length 5 and 30 degrees give 1 + 5 x 0.5 =
        // 3.5.
        const float h = R + length * sA;
        pMin = Vector3f(-h, -h, 0.0f);
        // Inside the volume the direction is normalised from a point of the disc, so towards the
        // centre it nears +z and a particle reaches the whole length; on the rim it stays at the angle.
        // A volume box ending at length x cos(angle) would leave those particles outside the bounds,
        // and the system would be culled while they are still on screen.
        pMax = Vector3f(h, h, type == kShapeConeVolume ? length : length * cA);
        break;
    }
    case kShapeDisc:
    case kShapeDiscRim: pMin = Vector3f(-R, -R, -0.1f), pMax = Vector3f(R, R, 0.1f); break;
    case kShapeLineSegment: pMin = Vector3f(-R, -0.1f, -0.1f), pMax = Vector3f(R, 0.1f, 0.1f); break;
    default: break;
    }
    // Only the start box is scaled, as ApplySample scales the offset but not the velocity.
    pMin = Scale(pMin, emitterScale);
    pMax = Scale(pMax, emitterScale);

    Vector3f dMin(-1.0f, -1.0f, -1.0f), dMax(1.0f, 1.0f, 1.0f);
    // The cone base shapes keep random directions inside the cone, so they use the cone's
    // direction box below. For the others a random direction can point anywhere, and only the size
    // of the travel distances counts.
    if (randomDirection && type != kShapeConeBase && type != kShapeConeBaseRim)
    {
        a = std::fabs(a);
        b = std::fabs(b);
    }
    else
    {
        switch (type)
        {
        case kShapeHemisphereVolume:
        case kShapeHemisphereSurface: dMin = Vector3f(-1.0f, -1.0f, 0.0f); break;
        case kShapeConeBase:
        case kShapeConeBaseRim:
        case kShapeConeVolume:
        case kShapeConeVolumeRim: dMin = Vector3f(-sA, -sA, 0.0f), dMax = Vector3f(sA, sA, 1.0f); break;
        case kShapeBoxVolume: dMin = Vector3f(0.0f, 0.0f, 0.0f), dMax = Vector3f(0.0f, 0.0f, 1.0f); break;
        case kShapeLineSegment: dMin = Vector3f(0.0f, 0.0f, 0.0f), dMax = Vector3f(0.0f, 1.0f, 0.0f); break;
        default: break;
        }
    }
    // A sphere of radius 1 at unit scale, with a = 5 and b = 10, gives -11 to 11 on each axis.
    outMin = Min(Min(pMin, pMin + dMin * b), Min(dMin * a, dMax * a));
    outMax = Max(Max(pMax, pMax + dMax * b), Max(dMin * a, dMax * a));
}

// Relinking the same mesh does nothing. Otherwise the old link is cleared before the node is
// reused for the new mesh; without an owner the mesh is remembered but no link is made.
void ShapeModule::LinkMesh(Mesh* mesh)
{
    if (mesh == m_BoundMesh)
        return;
    if (m_MeshLink != nullptr)
        m_MeshLink->Clear();
    m_BoundMesh = mesh;
    if (mesh != nullptr && m_Owner != nullptr)
    {
        if (m_MeshLink == nullptr)
            m_MeshLink = new ReferrerNode(m_Owner);
        mesh->AddUser(*m_MeshLink);
    }
}

void ShapeModule::BindMesh(Object& owner, const ParticleSystemSettings& settings)
{
    // The link node is built for one owner, so a new owner needs a new node. Resetting the bound
    // mesh as well keeps LinkMesh from returning early when the mesh is unchanged.
    if (m_Owner != &owner && m_MeshLink != nullptr)
    {
        m_MeshLink->Clear();
        delete m_MeshLink;
        m_MeshLink = nullptr;
        m_BoundMesh = nullptr;
    }
    // LinkMesh reads the owner, so it has to be set first. The samples are rebuilt even when the
    // mesh stays the same, which picks up changed mesh data.
    m_Owner = &owner;
    LinkMesh(ShapeResolveMesh(m_Mesh));
    RebuildMeshData();
    ResetSeed(settings);
}

void ShapeModule::UnbindMesh()
{
    if (m_MeshLink != nullptr)
    {
        m_MeshLink->Clear();
        delete m_MeshLink;
        m_MeshLink = nullptr;
    }
    m_BoundMesh = nullptr;
    m_SampleVertices.clear();
    m_SampleTriangles.clear();
    m_TotalArea = 0.0f;
}

// Null means whichever mesh is bound; a different mesh is ignored. Unlike UnbindMesh this keeps
// the link node for the next bind.
void ShapeModule::OnMeshDeleted(const Mesh* mesh)
{
    if (mesh != nullptr && mesh != m_BoundMesh)
        return;
    if (m_MeshLink != nullptr)
        m_MeshLink->Clear();
    m_BoundMesh = nullptr;
    m_SampleVertices.clear();
    m_SampleTriangles.clear();
    m_TotalArea = 0.0f;
}

void ShapeModule::RebuildMeshData()
{
    m_SampleVertices.clear();
    m_SampleTriangles.clear();
    m_TotalArea = 0.0f;
    if (m_BoundMesh == nullptr)
        return;
    const Mesh& mesh = *m_BoundMesh;
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    if (!GetParticleMeshTriangles(mesh, triangles))
    {
        // Another topology: no mesh emission until the mesh is bound again.
        if (m_MeshLink != nullptr)
            m_MeshLink->Clear();
        m_BoundMesh = nullptr;
        return;
    }
    const ParticleMeshChannel positions = GetParticleMeshChannel(mesh, kVertexChannelPosition, kVertexFormatFloat32, 3);
    if (positions.data == nullptr)
        return;
    const ParticleMeshChannel normals = GetParticleMeshChannel(mesh, kVertexChannelNormal, kVertexFormatFloat32, 3);
    const ParticleMeshChannel colors = GetParticleMeshChannel(mesh, kVertexChannelColor, kVertexFormatUNorm8, 4);
    const uint32_t vertexCount = mesh.GetVertexCount();
    // The new elements hold no defined values, so the loop has to write every field of each
    // sample.
    m_SampleVertices.resize_uninitialized(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        SampleVertex& sample = m_SampleVertices[v];
        // The data is interleaved by stride, and copying bytes makes no demand on the alignment of
        // the source.
        std::memcpy(&sample.position, positions.data + size_t(v) * positions.stride, sizeof(Vector3f));
        if (normals.data != nullptr)
            std::memcpy(&sample.normal, normals.data + size_t(v) * normals.stride, sizeof(Vector3f));
        else
            sample.normal = Vector3f(0.0f, 0.0f, 0.0f);
        if (colors.data != nullptr)
            std::memcpy(&sample.color, colors.data + size_t(v) * colors.stride, sizeof(ColorRGBA32));
        else
            sample.color = ColorRGBA32(255, 255, 255, 255);
    }
    m_SampleTriangles.reserve(triangles.size() / 3);
    // An incomplete group at the end is dropped: 7 indices give two triangles.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        SampleTriangle triangle;
        triangle.indices[0] = triangles[t];
        triangle.indices[1] = triangles[t + 1];
        triangle.indices[2] = triangles[t + 2];
        triangle.area = TriangleArea(m_SampleVertices[triangle.indices[0]].position, m_SampleVertices[triangle.indices[1]].position,
                                     m_SampleVertices[triangle.indices[2]].position);
        m_TotalArea += triangle.area;
        m_SampleTriangles.push_back(triangle);
    }
    // Largest first lets the search in SampleMesh stop early. The order is free to change because
    // each triangle carries its own vertex indices.
    std::sort(m_SampleTriangles.begin(), m_SampleTriangles.end(),
              [](const SampleTriangle& a, const SampleTriangle& b) { return a.area > b.area; });
}

void ShapeModule::ResetSeed(const ParticleSystemSettings& settings)
{
    // A set seed repeats the same sequence of draws after each reset; zero takes a fresh one from
    // NextAutoRandomSeed.
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}

void ShapeModule::CheckConsistency()
{
    // The last enum value is the upper limit, so a shape added after it would be clamped back to
    // the line until this bound moves too.
    type = std::clamp(type, 0, int32_t(kShapeLineSegment));
    placementMode = std::clamp(placementMode, 0, int32_t(kMeshPlacementTriangle));
    angle = std::clamp(angle, 0.0f, 90.0f);
    radius = std::max(radius, 0.01f);
    length = std::max(length, 0.0f);
    boxX = std::max(boxX, 0.0f);
    boxY = std::max(boxY, 0.0f);
    boxZ = std::max(boxZ, 0.0f);
    arc = std::clamp(arc, 0.0f, 360.0f);
}

template<class TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    // Only settings are transferred. The generator, link and samples are runtime state that
    // BindMesh sets up again after loading.
    transfer.SetFieldVersion(2);
    TransferEnabled(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(radius, "radius");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxX, "boxX");
    transfer.Transfer(boxY, "boxY");
    transfer.Transfer(boxZ, "boxZ");
    transfer.Transfer(arc, "arc");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(randomDirection, "randomDirection");
    transfer.Align();
}

QUARN_INSTANTIATE_PARTICLE_TRANSFER(ShapeModule)
