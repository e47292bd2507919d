// The scene queries: the manager's operations behind the scripts' Physics class, the filter and
// collectors they hand the kit, and SceneRaycast, the engine's IRaycast for cameras and particles.
#include "Runtime/Physics/PhysicsQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Utilities/SegmentBounds.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// Stands in for an unbounded length; FiniteDistance swaps infinity for it, so the kit's casts get
// a finite distance.
constexpr float kQueryLargestFloat = 3.4028235e38f;
// Most shapes one RaycastBatch call considers; it sizes both the touch buffer and the candidate
// list there.
constexpr int kBatchCandidateLimit = 256;

float FiniteDistance(float distance) { return std::isinf(distance) ? kQueryLargestFloat : distance; }

KitVec3 ToKit(const Vector3f& v) { return KitVec3{v.x, v.y, v.z}; }
Vector3f FromKit(const KitVec3& v) { return Vector3f(v.x, v.y, v.z); }

// The shared filter of the queries: the layer mask and the collider ignore lists decide; triggers are
// seen only when the manager says queries hit them; hits at distance 0 (starting inside) are dropped.
class CastFilter final : public KitQueryFilterCallback
{
public:
    // The two verdicts must agree: queries that want one hit pass kKitHitBlock with true, queries
    // that collect hits pass kKitHitTouch with false. A block lets the kit cut the query short at
    // that hit, while a touch lets it go on to shapes behind.
    CastFilter(int32_t postType, int32_t mask, bool preReportsBlock, bool triggers)
        : m_PostType(postType), m_Mask(mask), m_PreBlock(preReportsBlock), m_Triggers(triggers)
    {
    }

    int32_t preFilter(const KitFilterData& queryData, const KitShape* shape, const KitRigidActor* actor, uint32_t&) override
    {
        if (actor != nullptr && actor == m_IgnoredActor)
            return kKitHitNone;
        if (!m_Triggers && (shape->getFlags() & kKitShapeTrigger) != 0)
            return kKitHitNone;
        const KitFilterData shapeData = shape->getQueryFilterData();
        // The low five bits of word0 are the shape's layer number, used as a bit position in the
        // mask. On layer 8 the test is 1 << 8 = 256, so mask 0x100 accepts the shape and mask 0x1
        // drops it.
        if ((m_Mask & (1 << (shapeData.word0 & 31))) != 0 && !PhysicsManager::ShapesIgnoreEachOther(queryData, shapeData))
            return m_PreBlock ? kKitHitBlock : kKitHitTouch;
        return kKitHitNone;
    }

    int32_t postFilter(const KitFilterData&, const KitQueryHit& hit) override
    {
        // Written as a negated comparison so that a NaN distance is dropped as well as zero and
        // negative ones.
        if (!(hit.distance > 0.0f))
            return kKitHitNone;
        return m_PostType;
    }

private:
    int32_t m_PostType;
    const KitRigidActor* m_IgnoredActor = nullptr;
    int32_t m_Mask;
    bool m_PreBlock;
    bool m_Triggers;
};

// With no manager there is no setting to read, and the answer falls back to true.
bool HitTriggers()
{
    const PhysicsManager* manager = GetPhysicsManager();
    return manager == nullptr || manager->GetRaycastsHitTriggers();
}

// The layer mask does not go in here: it travels in the CastFilter, and this data carries just the
// flags that say what to visit and which filter calls to make.
KitQueryFilterData FilterWithFlags(uint32_t flags)
{
    KitQueryFilterData data;
    data.flags = flags;
    return data;
}

// Turns a kit hit into the script form. The collider comes from the shape's userData, so a hit
// without a shape yields a null collider and keeps the faceID at 0xFFFFFFFF.
void FillRaycastHit(const KitQueryHit& hit, RaycastHit& out, bool sweep)
{
    out.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
    out.point = FromKit(hit.position);
    out.normal = FromKit(hit.normal);
    out.distance = hit.distance;
    out.faceID = 0xFFFFFFFFu;
    if (hit.shape != nullptr && hit.shape->getGeometryType() == kKitGeometryTriangleMesh && hit.faceIndex != 0xFFFFFFFFu)
    {
        const KitTriangleMesh* mesh = hit.shape->getGeometry().triangleMesh;
        // The kit's face index counts triangles in the cooked order; the remap table leads back to
        // the source mesh. If entry 5 of the table holds 12, a hit on cooked triangle 5 is
        // reported as face 12.
        if (mesh != nullptr && hit.faceIndex < mesh->getNbTriangles())
            out.faceID = mesh->getTrianglesRemap()[hit.faceIndex];
    }
    // CapsuleCast does not ask the kit for kKitHitUV, so u and v are not read for a sweep.
    out.uv = sweep ? Vector2f(0.0f, 0.0f) : Vector2f(hit.u, hit.v);
}

// Touches batch after batch into the manager's result vector.
class RaycastCallback final : public KitHitCallback
{
public:
    // The buffer's size is the batch size and not a limit on the results, which grow in m_Out. The
    // buffer must outlive the query, because the kit writes into it.
    RaycastCallback(std::vector<KitQueryHit>& buffer, std::vector<RaycastHit>& out)
        : KitHitCallback(buffer.data(), static_cast<uint32_t>(buffer.size())), m_Out(out)
    {
    }
    bool processTouches(const KitQueryHit* hits, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            RaycastHit& hit = m_Out.emplace_back();
            FillRaycastHit(hits[i], hit, false);
        }
        // True asks the kit to carry on with the next batch; false would end the query with the
        // hits so far.
        return true;
    }

private:
    std::vector<RaycastHit>& m_Out;
};

class OverlapCallback final : public KitHitCallback
{
public:
    OverlapCallback(std::vector<KitQueryHit>& buffer, std::vector<Collider*>& out)
        : KitHitCallback(buffer.data(), static_cast<uint32_t>(buffer.size())), m_Out(out)
    {
    }
    bool processTouches(const KitQueryHit* hits, uint32_t count) override
    {
        // Adds one entry per touched shape without looking for repeats.
        for (uint32_t i = 0; i < count; ++i)
            if (hits[i].shape != nullptr)
                m_Out.push_back(static_cast<Collider*>(hits[i].shape->userData));
        return true;
    }

private:
    std::vector<Collider*>& m_Out;
};

// The capsule between two points: along d, centred between them; d's x axis turned onto d.
KitTransform CapsulePoseFromPoints(const Vector3f& point1, const Vector3f& point2, float& halfHeight)
{
    const Vector3f d = point2 - point1;
    const float length = Magnitude(d);
    // Half the distance between the two points, without the radius. For (0,0,0) and (0,2,0) the
    // length is 2, halfHeight is 1 and the centre is (0,1,0).
    halfHeight = length * 0.5f;
    const Vector3f centre = (point1 + point2) * 0.5f;
    // A half turn about z, which takes +x to -x. It is kept when d points along -x, where the
    // formula below would give a quaternion of almost zero length, and when both points coincide
    // and the direction does not matter.
    KitQuat rotation{0.0f, 0.0f, 1.0f, 0.0f};
    if (length + d.x >= 1e-4f)
    {
        // The shortest turn from +x to d before scaling: the cross product of x and d, then length
        // plus their dot product. For d = (0,2,0) this is (0,0,2,2), normalised to about
        // (0,0,0.707,0.707), a quarter turn about z.
        Quaternionf q(0.0f, -d.z, d.y, length + d.x);
        q = Normalize(q);
        rotation = KitQuat{q.x, q.y, q.z, q.w};
    }
    return KitTransform{rotation, ToKit(centre)};
}

// The engine's IRaycast over the manager's scene.
class SceneRaycast final : public IRaycast
{
public:
    int32_t RaycastBatch(const SegmentRecord* segments, size_t count, RaycastSegmentHit* hits, int32_t mask, bool staticsOnly) override;
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit, int32_t mask) override
    {
        PhysicsManager* manager = GetPhysicsManager();
        return manager != nullptr && manager->RaycastClosest(ray, hit, mask, distance);
    }
    void RaycastAll(const Ray& ray, float distance, int32_t mask, std::vector<RaycastHit>& hits) override
    {
        PhysicsManager* manager = GetPhysicsManager();
        if (manager == nullptr)
            return;
        const std::vector<RaycastHit>& found = manager->RaycastAll(ray, mask, distance);
        // Appends a copy and keeps what the caller already had in the list; the manager's own
        // vector is cleared by the next RaycastAll.
        hits.insert(hits.end(), found.begin(), found.end());
    }
    // A collider that belongs to a body reports the body's game object, which can differ from the
    // one the collider sits on. Returns null when the hit has no collider.
    GameObject* GetHitGameObject(const RaycastHit& hit) override
    {
        if (hit.collider == nullptr)
            return nullptr;
        const Collider* collider = static_cast<const Collider*>(hit.collider);
        if (Rigidbody* body = collider->GetRigidbody())
            return body->GetGameObjectPtr();
        return collider->GetGameObjectPtr();
    }
};

// Owned by the two functions below: InstallSceneRaycast makes it and UninstallSceneRaycast deletes
// it.
SceneRaycast* g_SceneRaycast = nullptr;

KitBounds GrowBounds(const KitBounds& bounds, float amount)
{
    return KitBounds{KitVec3{bounds.minimum.x - amount, bounds.minimum.y - amount, bounds.minimum.z - amount},
                     KitVec3{bounds.maximum.x + amount, bounds.maximum.y + amount, bounds.maximum.z + amount}};
}

bool SegmentMeetsBounds(const SegmentRecord& segment, const KitBounds& bounds)
{
    SegmentBox box;
    for (int i = 0; i < 3; ++i)
    {
        // Indexing from x relies on x, y and z lying next to each other in KitVec3. A range of 2
        // to 6 becomes centre 4 and extent 2.
        const float low = (&bounds.minimum.x)[i], high = (&bounds.maximum.x)[i];
        box.center[i] = (low + high) * 0.5f;
        box.extent[i] = (high - low) * 0.5f;
    }
    return SegmentBoundsOverlapAny(segment, &box, 1);
}
} // namespace

// May be called again: the existing object is reused and merely registered once more.
void InstallSceneRaycast()
{
    if (g_SceneRaycast == nullptr)
        g_SceneRaycast = new SceneRaycast();
    SetIRaycast(g_SceneRaycast);
}

void UninstallSceneRaycast()
{
    // Clears the registration only while it still points at this object, so another IRaycast put
    // in its place stays. This must come before the delete, or the engine would hold a dangling
    // pointer.
    if (GetIRaycast() == g_SceneRaycast)
        SetIRaycast(nullptr);
    delete g_SceneRaycast;
    g_SceneRaycast = nullptr;
}

// Finds the nearest accepted hit by reporting each accepted shape as blocking, which leaves one
// block in the buffer. On false the caller's hit is left as it was.
bool PhysicsManager::RaycastClosest(const Ray& ray, RaycastHit& hit, int32_t mask, float distance)
{
    KitScene* scene = GetKitScene();
    if (scene == nullptr)
        return false;
    KitHitBuffer buffer;
    CastFilter filter(kKitHitBlock, mask, true, HitTriggers());
    const uint32_t flags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPrefilter | kKitQueryPostfilter;
    scene->raycast(ToKit(ray.origin), ToKit(ray.direction), FiniteDistance(distance), buffer, kKitHitPosition | kKitHitDistance |
                   kKitHitNormal | kKitHitUV, FilterWithFlags(flags), &filter);
    if (!buffer.hasBlock)
        return false;
    FillRaycastHit(buffer.block, hit, false);
    return true;
}

// Answers only whether something is hit: kKitQueryAnyHit lets the kit stop at the first accepted
// shape, which need not be the nearest, and no position or normal is asked for.
bool PhysicsManager::RaycastAny(const Ray& ray, int32_t mask, float distance)
{
    KitScene* scene = GetKitScene();
    if (scene == nullptr)
        return false;
    KitHitBuffer buffer;
    CastFilter filter(kKitHitBlock, mask, true, HitTriggers());
    const uint32_t flags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPrefilter | kKitQueryPostfilter | kKitQueryAnyHit;
    scene->raycast(ToKit(ray.origin), ToKit(ray.direction), FiniteDistance(distance), buffer, 0, FilterWithFlags(flags), &filter);
    return buffer.hasBlock;
}

// The reference is to a member of the manager, so its contents last until the next RaycastAll. The
// hits are stored as the kit delivers them and are not sorted by distance here.
const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, int32_t mask, float distance)
{
    // Cleared before the scene is checked, so that a call without a scene returns an empty list
    // and not the previous answer.
    m_RaycastResults.clear();
    KitScene* scene = GetKitScene();
    if (scene == nullptr)
        return m_RaycastResults;
    RaycastCallback callback(m_RaycastTouches, m_RaycastResults);
    CastFilter filter(kKitHitTouch, mask, false, HitTriggers());
    const uint32_t flags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPrefilter | kKitQueryPostfilter;
    scene->raycast(ToKit(ray.origin), ToKit(ray.direction), FiniteDistance(distance), callback, kKitHitPosition | kKitHitDistance |
                   kKitHitNormal | kKitHitUV, FilterWithFlags(flags), &filter);
    return m_RaycastResults;
}

bool PhysicsManager::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction, RaycastHit& hit,
                                 float distance, int32_t mask)
{
    KitScene* scene = GetKitScene();
    // The negated comparison turns away NaN along with zero and negative radii.
    if (scene == nullptr || !(radius > 0.0f))
        return false;
    float halfHeight = 0.0f;
    const KitTransform pose = CapsulePoseFromPoints(point1, point2, halfHeight);
    KitHitBuffer buffer;
    CastFilter filter(kKitHitBlock, mask, true, HitTriggers());
    const uint32_t flags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPrefilter | kKitQueryPostfilter;
    scene->sweep(KitGeometry::Capsule(radius, halfHeight), pose, ToKit(direction), FiniteDistance(distance), buffer,
                 kKitHitPosition | kKitHitDistance | kKitHitNormal, FilterWithFlags(flags), &filter, 0.0f);
    if (!buffer.hasBlock)
        return false;
    FillRaycastHit(buffer.block, hit, true);
    return true;
}

// Returns the manager's own list, which the next call overwrites. A bad radius or a missing scene
// gives an empty list, as the clear comes first.
const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& centre, float radius, int32_t mask)
{
    m_OverlapResults.clear();
    KitScene* scene = GetKitScene();
    if (scene == nullptr || !(radius > 0.0f))
        return m_OverlapResults;
    OverlapCallback callback(m_OverlapTouches, m_OverlapResults);
    CastFilter filter(kKitHitTouch, mask, false, HitTriggers());
    // No postfilter flag here: an overlap has no travel distance, and postFilter drops hits whose
    // distance is not above 0.
    const uint32_t flags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPrefilter;
    scene->overlap(KitGeometry::Sphere(radius), KitTransform{KitQuat{0, 0, 0, 1}, ToKit(centre)}, callback, FilterWithFlags(flags), &filter);
    return m_OverlapResults;
}

bool PhysicsManager::CheckSphere(const Vector3f& centre, float radius, int32_t mask)
{
    KitScene* scene = GetKitScene();
    if (scene == nullptr || !(radius > 0.0f))
        return false;
    KitHitBuffer buffer;
    CastFilter filter(kKitHitBlock, mask, true, HitTriggers());
    const uint32_t flags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPrefilter | kKitQueryAnyHit | kKitQueryNoBlock;
    scene->overlap(KitGeometry::Sphere(radius), KitTransform{KitQuat{0, 0, 0, 1}, ToKit(centre)}, buffer, FilterWithFlags(flags), &filter);
    return buffer.hasBlock;
}

// Gathers the shapes near the whole batch with one box overlap, then tests each segment against
// that short list instead of querying the scene per segment. The array hits must have room for
// count entries; results are packed without gaps, so segmentTag and not the position tells which
// segment a hit belongs to.
int32_t SceneRaycast::RaycastBatch(const SegmentRecord* segments, size_t count, RaycastSegmentHit* hits, int32_t mask, bool staticsOnly)
{
    KitScene* scene = GetKitScene();
    if (scene == nullptr || segments == nullptr || count == 0)
        return 0;
    float low[3], high[3];
    ComputeSegmentsBounds(segments, count, low, high);
    // The margin gives thickness to a flat batch. With all segments at height 0 the box runs from
    // -0.00001 to 0.00001 in y, and half.y is 0.00001 instead of 0, which the test before the
    // overlap would refuse.
    const KitBounds all = GrowBounds(KitBounds{KitVec3{low[0], low[1], low[2]}, KitVec3{high[0], high[1], high[2]}}, 1e-5f);
    const KitVec3 centre{(all.minimum.x + all.maximum.x) * 0.5f, (all.minimum.y + all.maximum.y) * 0.5f, (all.minimum.z + all.maximum.z) * 0.5f};
    const KitVec3 half{(all.maximum.x - all.minimum.x) * 0.5f, (all.maximum.y - all.minimum.y) * 0.5f, (all.maximum.z - all.minimum.z) * 0.5f};
    // The touch buffer and the candidate list are temporary memory of this call.
    dynamic_array<KitQueryHit> touches(kMemTempAlloc);
    touches.resize_initialized(kBatchCandidateLimit);
    dynamic_array<const KitShape*> candidates(kMemTempAlloc);
    candidates.reserve(kBatchCandidateLimit);
    struct Collector final : public KitHitCallback
    {
        Collector(dynamic_array<KitQueryHit>& buffer, dynamic_array<const KitShape*>& out)
            : KitHitCallback(buffer.data(), static_cast<uint32_t>(buffer.size())), found(out)
        {
        }
        // The first batch fills the candidate list; the rest are left out.
        bool processTouches(const KitQueryHit* batch, uint32_t n) override
        {
            for (uint32_t i = 0; i < n && found.size() < static_cast<size_t>(kBatchCandidateLimit); ++i)
                found.push_back(batch[i].shape);
            // Ends the overlap after one batch, so a call looks at no more than
            // kBatchCandidateLimit shapes.
            return false;
        }
        dynamic_array<const KitShape*>& found;
    } collector(touches, candidates);
    CastFilter filter(kKitHitTouch, mask, false, HitTriggers());
    const uint32_t flags = staticsOnly ? (kKitQueryStatic | kKitQueryPrefilter) : (kKitQueryStatic | kKitQueryDynamic | kKitQueryPrefilter);
    if (half.x > 0.0f && half.y > 0.0f && half.z > 0.0f)
        scene->overlap(KitGeometry::Box(half), KitTransform{KitQuat{0, 0, 0, 1}, centre}, collector, FilterWithFlags(flags), &filter);
    // Both lists run parallel to candidates: index c means the same shape in all three. They are
    // filled once here so that the segment loop need not work them out again for each pair.
    std::vector<KitBounds> bounds;
    std::vector<KitTransform> poses;
    for (const KitShape* shape : candidates)
    {
        const KitTransform pose = KitTransformMultiply(shape->getActor()->getGlobalPose(), shape->getLocalPose());
        poses.push_back(pose);
        bounds.push_back(GrowBounds(KitGeometryQuery::getWorldBounds(shape->getGeometry(), pose, 1.0f), 1e-5f));
    }
    int32_t written = 0;
    for (size_t s = 0; s < count; ++s)
    {
        const SegmentRecord& segment = segments[s];
        const Vector3f start(segment.start[0], segment.start[1], segment.start[2]);
        const Vector3f end(segment.end[0], segment.end[1], segment.end[2]);
        const Vector3f along = end - start;
        const float length = Magnitude(along);
        // Too short to give a direction; skipping it also avoids dividing by zero below. Such a
        // segment gets no record.
        if (length <= 1e-6f)
            continue;
        const Vector3f direction = along / length;
        bool found = false;
        float best = std::numeric_limits<float>::infinity();
        KitQueryHit nearest;
        for (size_t c = 0; c < candidates.size(); ++c)
        {
            // The cheap box test comes first and spares the exact raycast for shapes the segment
            // cannot reach.
            if (!SegmentMeetsBounds(segment, bounds[c]))
                continue;
            const Collider* collider = static_cast<const Collider*>(candidates[c]->userData);
            // Triggers are left out here whatever the manager's setting says, unlike in the single
            // queries. SupportsIsTrigger is asked first, before the trigger state is read.
            if (collider == nullptr || (collider->SupportsIsTrigger() && collider->GetIsTrigger()))
                continue;
            KitQueryHit hit;
            if (KitGeometryQuery::raycast(ToKit(start), ToKit(direction), candidates[c]->getGeometry(), poses[c], length, kKitHitPosition |
                                          kKitHitNormal | kKitHitDistance, 1, &hit) == 0)
                continue;
            // Squared distances order hits the same way as distances and save a square root.
            const float squared = SqrMagnitude(FromKit(hit.position) - start);
            // Strictly less, so of two equally near hits the earlier candidate stays.
            if (squared < best)
            {
                best = squared;
                nearest = hit;
                // The geometry raycast was given a geometry and a pose but no shape, so the shape
                // is noted here for the collider lookup after the loop.
                nearest.shape = const_cast<KitShape*>(candidates[c]);
                found = true;
            }
        }
        if (!found)
            continue;
        // Not null: candidates without a collider were skipped before they could become the
        // nearest.
        const Collider* collider = static_cast<const Collider*>(nearest.shape->userData);
        const Rigidbody* body = collider->GetRigidbody();
        RaycastSegmentHit& out = hits[written++];
        out.segmentTag = segment.tag;
        out.point[0] = nearest.position.x;
        out.point[1] = nearest.position.y;
        out.point[2] = nearest.position.z;
        out.normal[0] = nearest.normal.x;
        out.normal[1] = nearest.normal.y;
        out.normal[2] = nearest.normal.z;
        out.colliderInstanceID = collider->GetInstanceID();
        // A collider without a body reports its own ID in both fields.
        out.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
    }
    return written;
}

// Converts the queries to segment records, runs RaycastBatch and appends the hits to the caller's
// list, which is not cleared. The return value counts only the hits added by this call.
int32_t IRaycast::BatchIntersect(const SegmentQuery* queries, int32_t count, std::vector<SegmentHit>& hits, int32_t mask, bool staticOnly)
{
    if (queries == nullptr || count <= 0)
        return 0;
    std::vector<SegmentRecord> segments(static_cast<size_t>(count));
    for (int32_t q = 0; q < count; ++q)
    {
        SegmentRecord& segment = segments[static_cast<size_t>(q)];
        // The tag is the position in the batch, not the query's own index field, and comes back as
        // queryIndex.
        segment.tag = q;
        for (int i = 0; i < 3; ++i)
        {
            segment.start[i] = queries[q].from[i];
            segment.end[i] = queries[q].to[i];
        }
    }
    // One slot per query is enough, since RaycastBatch writes at most one hit for a segment.
    std::vector<RaycastSegmentHit> found(segments.size());
    const int32_t written = RaycastBatch(segments.data(), segments.size(), found.data(), mask, staticOnly);
    for (int32_t h = 0; h < written; ++h)
    {
        const RaycastSegmentHit& hit = found[static_cast<size_t>(h)];
        hits.push_back(SegmentHit{hit.segmentTag, Vector3f(hit.point[0], hit.point[1], hit.point[2]),
                                  Vector3f(hit.normal[0], hit.normal[1], hit.normal[2]), hit.colliderInstanceID, hit.rigidbodyInstanceID});
    }
    return written;
}
