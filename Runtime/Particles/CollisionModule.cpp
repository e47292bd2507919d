/*
 * Bounces particles off either a set of planes or the physics world, then applies damping,
 * lifetime loss, sub-emitters, events and kills. PreparePlanes must fill state.collisionPlanes
 * before Update runs in plane mode; ReleasePlanes drops them afterwards. Update works in two
 * phases: it first finds at most one plane per particle, by plane test, physics query or cache
 * lookup, and then resolves the contacts in one loop that may shrink the buffer. In cached mode, a
 * cursor and a budget kept in the run state spread the queries over successive calls.
 */
#include "Runtime/Particles/CollisionModule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/ParticleTransfer.h"
#include "Runtime/Physics/PhysicsQueries.h"

namespace
{
// Stands in the plane's distance to mean "no collision"; the apply loop tests for exactly this
// value.
constexpr float kCollisionNone = std::numeric_limits<float>::max();

// One entry per particle, under the particle's own index, which is why the array covers the whole
// buffer and not just the updated range.
struct CollisionResult
{
    Plane plane{Vector3f(0.0f, 0.0f, 0.0f), kCollisionNone};
    // True when the query covered precisely this step's movement, so a hit is known to lie on it.
    // Cached and lengthened queries leave it false, and the apply loop then checks the crossing
    // itself.
    bool exact = false;
    // 0 for plane-mode hits, which raise no events, and -1 for a world query or lookup that found
    // nothing.
    int32_t colliderID = 0;
    int32_t bodyID = 0;
};

// Tallies of the search phase: queried is charged to the budget, and all three zero means there is
// nothing to apply.
struct CollisionCounts
{
    size_t queried = 0;
    size_t cached = 0;
    size_t found = 0;
};

// The unit vector and 1 / length, scaling by the largest component first so that neither overflows;
// a zero vector gives (0, 1, 0) and 0.
Vector3f CollisionNormalizeWithInverseLength(const Vector3f& v, float& inverseLength)
{
    const float largest = std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
    // Written as a negated comparison so that a NaN also takes the fallback.
    if (!(largest > 0.0f))
    {
        inverseLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }
    const Vector3f scaled = v / largest;
    const float length = Magnitude(scaled);
    // For (0, 3, 4), largest is 4, scaled is (0, 0.75, 1) with length 1.25, and the inverse is 1 /
    // (1.25 * 4) = 0.2.
    inverseLength = 1.0f / (length * largest);
    return scaled / length;
}

Vector3f CollisionUnitOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

// Rebuilds the plane list from the referenced transforms, using each one's up axis as the normal
// and its position as a point on the plane. References that are empty or don't resolve to a
// Transform are skipped, so the list can be shorter than the slots.
void CollisionModule::PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemRunState& state) const
{
    state.collisionPlanes.clear();
    for (const PPtr<Transform>& reference : planes)
    {
        const int32_t id = reference.GetInstanceID();
        Transform* transform = id != 0 ? dynamic_cast<Transform*>(ResolvePPtr(id)) : nullptr;
        if (transform == nullptr)
            continue;
        Vector3f n = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        Vector3f p = transform->GetPosition();
        // Particles that move with the transform are stored in local space, so the planes have to
        // be brought there too.
        if (settings.moveWithTransform)
        {
            n = state.worldToLocal.MultiplyVector3(n);
            p = state.worldToLocal.MultiplyPoint3(p);
        }
        float inverseLength;
        const Vector3f unit = CollisionNormalizeWithInverseLength(n, inverseLength);
        // The matrix may scale the normal, so the distance is scaled by the same inverse length. A
        // normal (0, 2, 0) through (0, 3, 0) gives -6 * 0.5 = -3, and a particle at height 3 then
        // measures 0 from the plane.
        state.collisionPlanes.push_back(Plane(unit, -Dot(n, p) * inverseLength));
    }
}

void CollisionModule::ReleasePlanes(ParticleSystemRunState& state)
{
    // Swapping with a local array hands over the storage, which is released when the local goes
    // out of scope.
    dynamic_array<Plane> released;
    state.collisionPlanes.swap(released);
}

void CollisionModule::Update(ParticleSystem& system, const ParticleSystemSettings& settings, ParticleSystemRunState& state,
                             ParticleBuffer& ps, size_t first, float dt)
{
    const size_t count = ps.Count();
    if (first >= count)
        return;
    ps.SetUsesCollisionEvents(collisionMessages);

    const bool world = IsWorld();
    const bool useCache = world && quality > 0;
    // Resumes where the previous call's cursor stopped, but never before first; a cursor at or
    // past the end starts again from first.
    const size_t start = state.collisionCursor < count ? std::max(first, size_t(state.collisionCursor)) : first;
    const int64_t budget = state.collisionBudget;

    dynamic_array<CollisionResult> results(kMemTempJobAlloc);
    results.resize_initialized(count, CollisionResult());
    CollisionCounts counts;

    if (!world)
    {
        for (size_t i = first; i < count; ++i)
        {
            // The first plane within the radius wins, in list order, even when a later one is
            // penetrated more deeply.
            for (const Plane& plane : state.collisionPlanes)
            {
                if (Dot(plane.normal, ps.position[i]) + plane.distance <= particleRadius)
                {
                    results[i].plane = plane;
                    results[i].colliderID = results[i].bodyID = 0;
                    ++counts.found;
                    break;
                }
            }
        }
    }
    else if (IRaycast* raycast = GetIRaycast())
    {
        const bool local = settings.moveWithTransform;
        // Without the cache every particle from first on is queried, whatever the budget.
        size_t windowStart = first;
        size_t windowEnd = count;
        if (useCache)
        {
            windowStart = start;
            // Only the window gets fresh queries and the rest use the cache. With first 0, count
            // 200, cursor 100 and budget 50, particles 100 to 149 are queried and 150 are looked
            // up. The sum is made in 64 bits before it is cut to count.
            windowEnd = budget > 0 ? size_t(std::min<uint64_t>(count, uint64_t(start) + uint64_t(budget))) : start;
            windowEnd = std::max(windowEnd, windowStart);
            counts.cached = (windowStart - first) + (count - windowEnd);
        }
        counts.queried = windowEnd - windowStart;
        const float reach = 4.0f * voxelSize > voxelSize ? 4.0f * voxelSize : voxelSize;

        std::vector<SegmentQuery> queries;
        queries.reserve(counts.queried);
        for (size_t i = windowStart; i < windowEnd; ++i)
        {
            // Position has already been advanced, so the start of the step is found by going back
            // along the total velocity.
            Vector3f from = ps.position[i] - (ps.velocity[i] + ps.animatedVelocity[i]) * dt;
            Vector3f to = ps.position[i];
            // For the cache, the segment follows the movement but has a fixed reach instead of the
            // step's length. Its hit may lie beyond the particle, and is stored for later steps. A
            // particle that hasn't moved yields a segment of zero length.
            if (useCache)
                to = from + CollisionUnitOrZero(to - from) * reach;
            results[i].exact = !useCache;
            results[i].colliderID = results[i].bodyID = -1;
            if (local)
            {
                // Physics works in world space, so local particles are converted for the query and
                // their hits converted back below.
                from = state.localToWorld.MultiplyPoint3(from);
                to = state.localToWorld.MultiplyPoint3(to);
            }
            queries.push_back(SegmentQuery{int32_t(i), from, to});
        }
        std::vector<SegmentHit> hits;
        if (!queries.empty())
            raycast->BatchIntersect(queries.data(), int32_t(queries.size()), hits, int32_t(collidesWith), useCache);
        for (const SegmentHit& hit : hits)
        {
            // queryIndex counts within the batch, while query.index is the particle: with a window
            // starting at 100, batch entry 3 belongs to particle 103. Indexes outside the batch
            // are ignored.
            if (hit.queryIndex < 0 || size_t(hit.queryIndex) >= queries.size())
                continue;
            const SegmentQuery& query = queries[size_t(hit.queryIndex)];
            Vector3f point = hit.point;
            Vector3f normal = hit.normal;
            if (local)
            {
                point = state.worldToLocal.MultiplyPoint3(point);
                normal = state.worldToLocal.MultiplyVector3(normal);
            }
            CollisionResult& result = results[size_t(query.index)];
            result.plane = Plane(normal, -Dot(point, normal));
            result.colliderID = hit.colliderInstanceID;
            result.bodyID = hit.bodyInstanceID;
            // Keyed by the world-space segment, as in the lookup below; the plane itself is stored
            // in simulation space, so a cached result needs no conversion.
            if (useCache)
                m_Cache.Store(query.from, query.to - query.from, result.plane, result.colliderID, result.bodyID, voxelSize);
        }
        if (useCache)
        {
            auto lookUp = [&](size_t i) {
                CollisionResult& result = results[i];
                result.exact = false;
                result.colliderID = result.bodyID = -1;
                Vector3f from = ps.position[i] - (ps.velocity[i] + ps.animatedVelocity[i]) * dt;
                Vector3f position = ps.position[i];
                if (local)
                {
                    from = state.localToWorld.MultiplyPoint3(from);
                    position = state.localToWorld.MultiplyPoint3(position);
                }
                Plane plane;
                int32_t a, b;
                // A miss leaves the plane at its "no collision" default, and the apply loop passes
                // over the particle.
                if (m_Cache.Lookup(from, position - from, plane, a, b, voxelSize))
                {
                    result.plane = plane;
                    result.colliderID = a;
                    result.bodyID = b;
                }
            };
            for (size_t i = first; i < windowStart; ++i)
                lookUp(i);
            for (size_t i = windowEnd; i < count; ++i)
                lookUp(i);
        }
    }

    // Advances by the whole budget even when fewer particles were left. From 100 with budget 500
    // and count 200, the cursor becomes 600, which makes the next call with that count start from
    // first; 100 queries are charged and 400 remain.
    state.collisionCursor = uint64_t(start) + uint64_t(std::max<int64_t>(budget, 0));
    const int64_t left = budget - int64_t(counts.queried);
    state.collisionBudget = left > 0 ? left : 0;
    if (counts.queried + counts.cached + counts.found == 0)
        return;

    // Apply: move back to the contact, reflect, take away lifetime, kill what is too slow or spent.
    const float offset = world ? 0.00001f : particleRadius;
    const dynamic_array<SubEmitterRecord>& collisionRecords = state.subEmitters[kSubEmitterCollision];
    // Counts the live particles. It is separate from count because kills shorten the range during
    // the loop.
    size_t running = count;
    for (size_t i = first; i < running;)
    {
        const CollisionResult& result = results[i];
        if (result.plane.distance == kCollisionNone)
        {
            ++i;
            continue;
        }
        const Vector3f n = result.plane.normal;
        const float d = result.plane.distance;
        const Vector3f P = ps.position[i];
        const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
        Vector3f contact;
        if (world)
        {
            const Vector3f s = v * dt;
            const float h = Dot(n, s);
            // A step along the plane has no crossing point, found by a query or not: an exact result
            // with h 0 would divide by zero below and put the particle at an infinite or NaN contact.
            if (h == 0.0f || (!result.exact && h >= 0.0f))
            {
                ++i;
                continue;
            }
            // Fraction of the step at which the plane is crossed. Falling from height 1 to -1
            // through a plane at 0 gives h = -2 and f = -1 / -2 = 0.5. For inexact results, a
            // value outside 0 to 1 means the plane wasn't crossed in this step.
            const float f = -(d + Dot(n, P - s)) / h;
            if (!result.exact && (f < 0.0f || f > 1.0f))
            {
                ++i;
                continue;
            }
            // The small offset along the normal places the contact just off the surface.
            contact = P - s + s * f + n * offset;
        }
        else
        {
            const float e = d + Dot(n, P);
            const float h = Dot(n, v);
            if (e > particleRadius || h == 0.0f)
            {
                ++i;
                continue;
            }
            // Moves along the velocity to where the distance equals the radius. At distance 0.3
            // with radius 0.5 and h = -2, f is 0.2 / -2 = -0.1, which backs the particle up by 0.2
            // to distance 0.5.
            const float f = -(e - particleRadius) / h;
            contact = P + v * f;
        }

        // Mirrors the part of the movement beyond the contact, shrinks it by dampen, then scales
        // its normal part by bounce. An overshoot of 0.2 with no damping ends 0.1 above the
        // contact for bounce 0.5, and on it for bounce 0.
        Vector3f o = P - contact;
        o = o - n * (2.0f * Dot(o, n));
        o = o * (1.0f - dampen);
        ps.position[i] = contact + o - n * ((1.0f - bounce) * Dot(n, o));
        // The velocity gets the same treatment, so position and motion agree. The animated part is
        // subtracted because only velocity is stored.
        Vector3f w = v - n * (2.0f * Dot(v, n));
        w = w * (1.0f - dampen);
        ps.velocity[i] = w - n * ((1.0f - bounce) * Dot(n, w)) - ps.animatedVelocity[i];
        // Runs before the kill test, while slot i still holds this particle, so a particle that
        // dies from the impact triggers its sub-emitters too.
        for (size_t k = 0; k < collisionRecords.size(); ++k)
            system.TriggerSubEmitter(collisionRecords[k], ps, kSubEmitterCollision, int32_t(k), i, 0.0f, 0.0001f, 1.0f, nullptr);
        // The loss is a fraction of the starting lifetime, not of what remains: 0.25 of a 4 second
        // life takes 1 second at each hit.
        ps.lifetime[i] -= energyLossOnCollision * ps.startLifetime[i];
        if (ps.usesCollisionEvents && result.colliderID != 0)
        {
            ParticleCollisionEvent event;
            event.intersection = contact;
            event.normal = n;
            // Events carry the velocity from before the bounce.
            event.velocity = v;
            if (settings.moveWithTransform)
            {
                event.intersection = state.localToWorld.MultiplyPoint3(contact);
                event.normal = state.localToWorld.MultiplyVector3(n);
                event.velocity = state.localToWorld.MultiplyVector3(v);
            }
            event.colliderInstanceID = result.colliderID;
            event.receiverInstanceID = result.bodyID;
            ps.PushCollisionEvent(event);
        }
        const Vector3f after = ps.velocity[i] + ps.animatedVelocity[i];
        if (ps.lifetime[i] < 0.0f || SqrMagnitude(after) < minKillSpeed * minKillSpeed)
        {
            // The last live result is moved into this slot before KillParticle receives running,
            // and i isn't advanced, so the same index is examined again with its new occupant.
            results[i] = results[running - 1];
            system.KillParticle(ps, i, running);
            continue;
        }
        ++i;
    }
    // The buffer is cut to the survivors only after the loop, as the loop relies on the old slots.
    ps.Resize(running);
    if (ps.usesCollisionEvents)
        ps.SortCollisionEvents();
}

void CollisionModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    // Bounce may exceed 1, which sends a particle away faster than it arrived; the upper bound is
    // 2.
    bounce = std::clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = std::clamp(energyLossOnCollision, 0.0f, 1.0f);
    // The lower bound keeps the contact distance in plane mode above zero.
    particleRadius = std::max(particleRadius, 0.01f);
}

template<class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(planes[0], "plane0");
    transfer.Transfer(planes[1], "plane1");
    transfer.Transfer(planes[2], "plane2");
    transfer.Transfer(planes[3], "plane3");
    transfer.Transfer(planes[4], "plane4");
    transfer.Transfer(planes[5], "plane5");
    transfer.Transfer(dampen, "dampen");
    transfer.Transfer(bounce, "bounce");
    transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(particleRadius, "particleRadius");
    transfer.Align();
    BitField mask{collidesWith};
    transfer.Transfer(mask, "collidesWith");
    transfer.Transfer(quality, "quality");
    transfer.Align();
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
}

// The template body is visible only here, so the instantiations have to be made in this source
// file.
QUARN_INSTANTIATE_PARTICLE_TRANSFER(CollisionModule)
