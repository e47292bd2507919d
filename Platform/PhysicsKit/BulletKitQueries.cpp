// Narrow queries on single geometries: ray casts (exact for spheres, boxes, capsules and hulls;
// Bullet's mesh tree for triangle meshes, its grid walk for height fields), convex sweeps (Bullet's
// convex casts) and world bounds.
#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "Platform/PhysicsKit/BulletKit.h"

namespace
{
constexpr btScalar kQueryInfinity = std::numeric_limits<btScalar>::infinity();

struct LocalRay
{
    btVector3 origin;
    btVector3 direction;
};

// The origin is moved and turned, the direction is just turned, hence the basis alone. A pose has
// no scale, so t measured along the local ray is the world distance too; a geometry's scale is
// handled in its own test.
LocalRay ToLocal(const KitVec3& origin, const KitVec3& direction, const KitTransform& pose)
{
    const btTransform inverse = ToBullet(pose).inverse();
    return LocalRay{inverse * ToBullet(origin), inverse.getBasis() * ToBullet(direction)};
}

// The entering distance of a ray into a sphere; false when it misses or only leaves it.
bool RaySphere(const btVector3& origin, const btVector3& direction, const btVector3& centre, btScalar radius, btScalar& t)
{
    // Solves |m + t * direction|^2 = radius^2, with b holding half the linear term. From (-5, 0,
    // 0) along +x at a unit sphere in the origin: b = -5, c = 24, discriminant 1, t = 5 - 1 = 4.
    // The smaller root is the entry; from inside it is negative, so the answer is false.
    const btVector3 m = origin - centre;
    const btScalar b = m.dot(direction);
    const btScalar c = m.dot(m) - radius * radius;
    const btScalar a = direction.dot(direction);
    const btScalar discriminant = b * b - a * c;
    if (discriminant < 0.0f)
        return false;
    t = (-b - btSqrt(discriminant)) / a;
    return t >= 0.0f;
}

// What the local tests report. When inside is set the other fields keep their defaults and t stays
// infinite, so KitRaycastGeometry has to look at inside before it compares t with the range. The
// triangle mesh test alone fills face, u and v.
struct LocalHit
{
    btScalar t = kQueryInfinity;
    btVector3 normal{0.0f, 0.0f, 0.0f};
    bool inside = false;
    uint32_t face = 0xFFFFFFFFu;
    btScalar u = 0.0f, v = 0.0f;
};

bool RaycastSphereLocal(const LocalRay& ray, btScalar radius, LocalHit& hit)
{
    if (ray.origin.length2() <= radius * radius)
        return hit.inside = true;
    btScalar t;
    if (!RaySphere(ray.origin, ray.direction, btVector3(0, 0, 0), radius, t))
        return false;
    hit.t = t;
    hit.normal = (ray.origin + ray.direction * t).normalized();
    return true;
}

// Cuts the ray with three slabs and keeps the latest entry and the earliest exit. With half
// extents of 1, origin (-5, 0.5, 0) and direction +x, the x slab gives 4 and 6, y and z are
// parallel and contain the origin, so the hit is at t = 4 with normal (-1, 0, 0).
bool RaycastBoxLocal(const LocalRay& ray, const btVector3& half, LocalHit& hit)
{
    if (std::fabs(ray.origin.x()) <= half.x() && std::fabs(ray.origin.y()) <= half.y() && std::fabs(ray.origin.z()) <= half.z())
        return hit.inside = true;
    btScalar enter = -kQueryInfinity, leave = kQueryInfinity;
    int axis = -1;
    btScalar sign = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const btScalar o = ray.origin[i], d = ray.direction[i], h = half[i];
        if (std::fabs(d) < 1e-12f)
        {
            if (o < -h || o > h)
                return false;
            continue;
        }
        btScalar t0 = (-h - o) / d, t1 = (h - o) / d;
        // Moving along the positive axis the ray enters through the negative face, so the normal's
        // sign is -1; when the distances come out swapped it travels the other way and enters the
        // positive face.
        btScalar s = -1.0f;
        if (t0 > t1)
        {
            std::swap(t0, t1);
            s = 1.0f;
        }
        if (t0 > enter)
        {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
    }
    if (axis < 0 || enter > leave || enter < 0.0f)
        return false;
    hit.t = enter;
    hit.normal = btVector3(0, 0, 0);
    hit.normal[axis] = sign;
    return true;
}

bool RaycastCapsuleLocal(const LocalRay& ray, btScalar radius, btScalar halfHeight, LocalHit& hit)
{
    const btScalar x = std::clamp(ray.origin.x(), -halfHeight, halfHeight);
    if ((ray.origin - btVector3(x, 0, 0)).length2() <= radius * radius)
        return hit.inside = true;
    btScalar best = kQueryInfinity;
    btVector3 normal;
    // The cylinder part: (oy + t dy)^2 + (oz + t dz)^2 = r^2 with the hit's x within the half height.
    const btScalar a = ray.direction.y() * ray.direction.y() + ray.direction.z() * ray.direction.z();
    if (a > 1e-12f)
    {
        const btScalar b = ray.origin.y() * ray.direction.y() + ray.origin.z() * ray.direction.z();
        const btScalar c = ray.origin.y() * ray.origin.y() + ray.origin.z() * ray.origin.z() - radius * radius;
        const btScalar discriminant = b * b - a * c;
        if (discriminant >= 0.0f)
        {
            const btScalar t = (-b - btSqrt(discriminant)) / a;
            // The equation describes an endless cylinder, so a hit beyond the half height is
            // dropped and left to the end spheres. Radius 1, half height 2, from (0, 5, 0) along
            // -y: a = 1, b = -5, c = 24, t = 4, hx = 0, kept with normal (0, 1, 0).
            const btScalar hx = ray.origin.x() + ray.direction.x() * t;
            if (t >= 0.0f && std::fabs(hx) <= halfHeight)
            {
                best = t;
                const btVector3 p = ray.origin + ray.direction * t;
                normal = btVector3(0.0f, p.y(), p.z()).normalized();
            }
        }
    }
    for (btScalar end : {-halfHeight, halfHeight})
    {
        btScalar t;
        // The origin is outside the whole capsule by now, so the smallest entry among the side and
        // both spheres is on its outer surface; entries hidden within the solid come later.
        if (RaySphere(ray.origin, ray.direction, btVector3(end, 0, 0), radius, t) && t < best)
        {
            best = t;
            normal = (ray.origin + ray.direction * t - btVector3(end, 0, 0)).normalized();
        }
    }
    if (best == kQueryInfinity)
        return false;
    hit.t = best;
    hit.normal = normal;
    return true;
}

bool RaycastConvexLocal(const LocalRay& ray, const BulletConvexMesh& mesh, const btVector3& scale, LocalHit& hit)
{
    // Points x with n . x <= d for every plane are inside; along the ray each plane bounds t from one side.
    btScalar enter = -kQueryInfinity, leave = kQueryInfinity;
    btVector3 normal(0, 0, 0);
    bool inside = true;
    for (const KitHullPlane& plane : mesh.planes)
    {
        // The plane of the scaled hull: n / s, renormalised with its offset.
        btVector3 n(plane.normal.x() / scale.x(), plane.normal.y() / scale.y(), plane.normal.z() / scale.z());
        // For a point x of the scaled hull the plane reads (n / s) . x <= d, and dividing both
        // sides by the length makes n a unit vector again. Normal (1, 0, 0), d = 1 and scale 2
        // give length 0.5 and an offset of 1 / 0.5 = 2.
        const btScalar length = n.length();
        n /= length;
        const btScalar distance = plane.d / length - n.dot(ray.origin);
        const btScalar denominator = n.dot(ray.direction);
        if (distance < 0.0f)
            inside = false;
        if (std::fabs(denominator) < 1e-12f)
        {
            if (distance < 0.0f)
                return false;
            continue;
        }
        const btScalar t = distance / denominator;
        // Heading against the normal the ray goes into this plane's half space, so t is a lower
        // bound, and the latest such plane is the face hit; otherwise it comes out, an upper
        // bound.
        if (denominator < 0.0f)
        {
            if (t > enter)
            {
                enter = t;
                normal = n;
            }
        }
        else
            leave = std::min(leave, t);
    }
    if (inside)
        return hit.inside = true;
    if (enter > leave || enter < 0.0f)
        return false;
    hit.t = enter;
    hit.normal = normal;
    return true;
}

class MeshRayCallback final : public btTriangleRaycastCallback
{
public:
    MeshRayCallback(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangleIndex) override
    {
        // Keeps the nearest triangle. Returning the fraction makes Bullet use it as the new limit,
        // so later triangles beyond it are skipped. The start value of 2 is above the largest
        // fraction, 1, so a first hit replaces it.
        if (fraction < bestFraction)
        {
            bestFraction = fraction;
            bestNormal = normal;
            bestTriangle = triangleIndex;
        }
        return fraction;
    }
    btScalar bestFraction = 2.0f;
    btVector3 bestNormal{0, 0, 0};
    int bestTriangle = -1;
};

bool RaycastMeshLocal(const LocalRay& ray, const BulletTriangleMesh& mesh, const btVector3& scale, btScalar maxDistance, LocalHit& hit)
{
    // The tree holds unscaled vertices, so the ray is divided by the scale in place of scaling the
    // mesh. Scaling is linear, which keeps the fraction along the ray the same in both spaces:
    // fraction 0.25 with a reach of 100 is t = 25.
    const btVector3 inverseScale(1.0f / scale.x(), 1.0f / scale.y(), 1.0f / scale.z());
    // An unlimited distance is cut to 1e7, as an infinite end point would turn the arithmetic into
    // NaN.
    const btScalar reach = std::min<btScalar>(maxDistance, 1e7f);
    const btVector3 from = ray.origin * inverseScale;
    const btVector3 to = (ray.origin + ray.direction * reach) * inverseScale;
    MeshRayCallback callback(from, to);
    // A mirroring scale turns faces around: the winding test runs on the unscaled mesh, so flip the
    // ray's notion of front by flipping the callback's faces with it.
    if (scale.x() * scale.y() * scale.z() < 0.0f)
        callback.m_flags = 0;
    mesh.shape->performRaycast(&callback, from, to);
    if (callback.bestTriangle < 0)
        return false;
    hit.t = callback.bestFraction * reach;
    // Normals take the inverse of the scale, not the scale itself, to stay perpendicular to the
    // stretched surface; that changes their length, so they are normalised below.
    btVector3 normal = callback.bestNormal * inverseScale;
    if (normal.dot(ray.direction) > 0.0f)
        normal = -normal;
    hit.normal = normal.normalized();
    // This counts the triangles of the cooked mesh, from which degenerate source triangles were
    // dropped; remap leads back to the source index.
    hit.face = static_cast<uint32_t>(callback.bestTriangle);
    // Barycentric coordinates of the hit on the triangle, in the unscaled mesh.
    const size_t base = static_cast<size_t>(callback.bestTriangle) * 3;
    if (base + 2 < mesh.indices.size())
    {
        auto vertex = [&](int k) {
            const size_t i = static_cast<size_t>(mesh.indices[base + static_cast<size_t>(k)]) * 3;
            return btVector3(mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]);
        };
        const btVector3 a = vertex(0), b = vertex(1), c = vertex(2);
        const btVector3 p = from + (to - from) * callback.bestFraction;
        // Solves p = a + u * (b - a) + v * (c - a) by dot products; u weighs the second corner and
        // v the third. A triangle with almost no area leaves both at zero.
        const btVector3 v0 = b - a, v1 = c - a, v2 = p - a;
        const btScalar d00 = v0.dot(v0), d01 = v0.dot(v1), d11 = v1.dot(v1), d20 = v2.dot(v0), d21 = v2.dot(v1);
        const btScalar denominator = d00 * d11 - d01 * d01;
        if (std::fabs(denominator) > 1e-20f)
        {
            hit.u = (d11 * d20 - d01 * d21) / denominator;
            hit.v = (d00 * d21 - d01 * d20) / denominator;
        }
    }
    return true;
}

// Cached local bounds of a triangle mesh's vertices.
void MeshLocalBounds(const BulletTriangleMesh& mesh, btVector3& minimum, btVector3& maximum)
{
    // Starts with an inverted box, so the first vertex sets both corners. The walk covers the
    // whole mesh at each call, a cost getWorldBounds pays for triangle meshes.
    minimum = btVector3(kQueryInfinity, kQueryInfinity, kQueryInfinity);
    maximum = -minimum;
    for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3)
    {
        const btVector3 v(mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]);
        minimum.setMin(v);
        maximum.setMax(v);
    }
}
} // namespace

bool KitRaycastGeometry(const KitVec3& origin, const KitVec3& unitDir, const KitGeometry& geometry, const KitTransform& pose,
                        float maxDistance, KitQueryHit& out)
{
    if (!KitGeometryIsValid(geometry))
        return false;
    const LocalRay ray = ToLocal(origin, unitDir, pose);
    LocalHit hit;
    bool found = false;
    switch (geometry.type)
    {
    case kKitGeometrySphere: found = RaycastSphereLocal(ray, geometry.radius, hit); break;
    case kKitGeometryBox: found = RaycastBoxLocal(ray, ToBullet(geometry.halfExtents), hit); break;
    case kKitGeometryCapsule: found = RaycastCapsuleLocal(ray, geometry.radius, geometry.halfHeight, hit); break;
    case kKitGeometryConvexMesh:
        found = RaycastConvexLocal(ray, *static_cast<const BulletConvexMesh*>(geometry.convexMesh), ToBullet(geometry.scale), hit);
        break;
    case kKitGeometryTriangleMesh:
        found = RaycastMeshLocal(ray, *static_cast<const BulletTriangleMesh*>(geometry.triangleMesh), ToBullet(geometry.scale), maxDistance,
                                 hit);
        break;
    case kKitGeometryHeightField:
        found = KitRaycastHeightFieldLocal(geometry, ray.origin, ray.direction, std::min<btScalar>(maxDistance, 1e7f), hit.t, hit.normal);
        break;
    default: break;
    }
    if (!found)
        return false;
    // The result is cleared once a shape is hit and before the range check, so a false answer can
    // still have wiped it; its content counts after true alone.
    out = KitQueryHit();
    if (hit.inside)
    {
        out.initialOverlap = true;
        out.distance = 0.0f;
        out.position = origin;
        out.normal = KitVec3{-unitDir.x, -unitDir.y, -unitDir.z};
        return true;
    }
    // The sphere, box, capsule and hull tests know nothing of the range, so it is enforced here.
    if (hit.t > maxDistance)
        return false;
    const btTransform world = ToBullet(pose);
    out.distance = hit.t;
    out.position = FromBullet(ToBullet(origin) + ToBullet(unitDir) * hit.t);
    out.normal = FromBullet(world.getBasis() * hit.normal);
    out.faceIndex = hit.face;
    out.u = hit.u;
    out.v = hit.v;
    return true;
}

namespace KitGeometryQuery
{
uint32_t raycast(const KitVec3& origin, const KitVec3& unitDir, const KitGeometry& geometry, const KitTransform& pose, float maxDistance,
                 uint32_t, uint32_t maxHits, KitQueryHit* hits, bool)
{
    if (maxHits == 0 || hits == nullptr)
        return 0;
    return KitRaycastGeometry(origin, unitDir, geometry, pose, maxDistance, hits[0]) ? 1u : 0u;
}

KitBounds getWorldBounds(const KitGeometry& geometry, const KitTransform& pose, float inflation)
{
    const btTransform world = ToBullet(pose);
    const btMatrix3x3& basis = world.getBasis();
    btVector3 centre = world.getOrigin();
    btVector3 extent(0, 0, 0);
    // World extents of a turned box: each row of the absolute rotation dotted with the half
    // extents. Half extents (2, 1, 1) turned 90 degrees about z give (1, 2, 1).
    auto fromLocalBox = [&](const btVector3& localCentre, const btVector3& half) {
        centre = world * localCentre;
        extent = btVector3(basis[0].absolute().dot(half), basis[1].absolute().dot(half), basis[2].absolute().dot(half));
    };
    switch (geometry.type)
    {
    case kKitGeometrySphere: extent = btVector3(geometry.radius, geometry.radius, geometry.radius); break;
    case kKitGeometryBox: fromLocalBox(btVector3(0, 0, 0), ToBullet(geometry.halfExtents)); break;
    case kKitGeometryCapsule:
    {
        const btVector3 axis = basis.getColumn(0) * geometry.halfHeight;
        extent = axis.absolute() + btVector3(geometry.radius, geometry.radius, geometry.radius);
        break;
    }
    case kKitGeometryConvexMesh:
    {
        btVector3 minimum(kQueryInfinity, kQueryInfinity, kQueryInfinity), maximum = -minimum;
        for (const KitVec3& vertex : static_cast<const BulletConvexMesh*>(geometry.convexMesh)->vertices)
        {
            const btVector3 p = world * (ToBullet(vertex) * ToBullet(geometry.scale));
            minimum.setMin(p);
            maximum.setMax(p);
        }
        centre = (minimum + maximum) * 0.5f;
        extent = (maximum - minimum) * 0.5f;
        break;
    }
    case kKitGeometryTriangleMesh:
    {
        btVector3 minimum, maximum;
        MeshLocalBounds(*static_cast<const BulletTriangleMesh*>(geometry.triangleMesh), minimum, maximum);
        const btVector3 scale = ToBullet(geometry.scale);
        // A negative scale swaps the corners: from -1 to 3 with scale -2 gives 2 and -6, so low
        // and high are sorted again to -6 and 2.
        btVector3 a = minimum * scale, b = maximum * scale;
        btVector3 low = a, high = a;
        low.setMin(b);
        high.setMax(b);
        fromLocalBox((low + high) * 0.5f, (high - low) * 0.5f);
        break;
    }
    case kKitGeometryHeightField:
    {
        btVector3 minimum, maximum;
        KitHeightFieldLocalBounds(geometry, minimum, maximum);
        fromLocalBox((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
        break;
    }
    default: break;
    }
    // inflation is a factor here, not a length: 1 keeps the box, 1.1 makes it ten percent larger
    // about its centre.
    extent *= inflation;
    return KitBounds{FromBullet(centre - extent), FromBullet(centre + extent)};
}
} // namespace KitGeometryQuery

// Shapes for sweeping, grown by inflation as a length. Surfaces have no convex form and give null,
// which KitSweepAgainst turns into no hit. The hull grows through its margin, with 0.001 as a
// floor when inflation is zero.
std::unique_ptr<btConvexShape> MakeConvexCastShape(const KitGeometry& geometry, float inflation)
{
    switch (geometry.type)
    {
    case kKitGeometrySphere: return std::make_unique<btSphereShape>(geometry.radius + inflation);
    case kKitGeometryCapsule: return std::make_unique<btCapsuleShapeX>(geometry.radius + inflation, geometry.halfHeight * 2.0f);
    case kKitGeometryBox:
        return std::make_unique<btBoxShape>(ToBullet(geometry.halfExtents) + btVector3(inflation, inflation, inflation));
    case kKitGeometryConvexMesh:
    {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const KitVec3& vertex : static_cast<const BulletConvexMesh*>(geometry.convexMesh)->vertices)
            hull->addPoint(ToBullet(vertex) * ToBullet(geometry.scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(std::max(inflation, 0.001f));
        return hull;
    }
    default: return nullptr;
    }
}

bool KitSweepAgainst(btCollisionWorld&, const KitGeometry& geometry, const KitTransform& pose, const KitVec3& unitDir, float distance,
                     float inflation, BulletShape& target, KitQueryHit& out)
{
    std::unique_ptr<btConvexShape> cast = MakeConvexCastShape(geometry, inflation);
    if (!cast)
        return false;
    const btTransform from = ToBullet(pose);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + ToBullet(unitDir) * distance);
    btCollisionObject& object = target.QueryObject();
    btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
    btCollisionWorld::objectQuerySingle(cast.get(), from, to, &object, object.getCollisionShape(), object.getWorldTransform(), result, 0.0f);
    if (!result.hasHit())
        return false;
    out = KitQueryHit();
    // The fraction runs from 0 to 1 over the sweep, so distance has to be finite;
    // BulletScene::sweep passes a clamped one. A fraction of zero means the shapes already touched
    // at the start.
    out.distance = result.m_closestHitFraction * distance;
    out.position = FromBullet(result.m_hitPointWorld);
    btVector3 normal = result.m_hitNormalWorld;
    if (normal.length2() > 1e-12f)
        normal.normalize();
    out.normal = FromBullet(normal);
    out.initialOverlap = result.m_closestHitFraction <= 0.0f;
    return true;
}
