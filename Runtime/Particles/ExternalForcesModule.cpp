/*
 * Takes a snapshot of the wind zones into the run state and then adds their force to particle
 * velocities. PrepareZones has to run before Update, which reads the snapshot and never touches
 * the live wind list. Zones are stored in world space and converted to simulation space in Update,
 * so the conversion follows the current transform.
 */
#include "Runtime/Particles/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/WindSourceList.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/ParticleTransfer.h"

void ExternalForcesModule::PrepareZones(ParticleSystemRunState& state, double timeSinceLevelLoad)
{
    state.forceZones.clear();
    WindSourceLink* head = WindSourceList();
    if (head == nullptr)
        return;
    size_t count = 0;
    // The list is circular and its head is not a zone, so the walk starts after the head and ends
    // on returning to it.
    for (WindSourceLink* link = head->next; link != head; link = link->next)
        ++count;
    state.forceZones.reserve(count);
    const float a = float(timeSinceLevelLoad) * 3.14159265358979f;
    for (WindSourceLink* link = head->next; link != head; link = link->next)
    {
        // The cast relies on the link lying at the very start of a WindSource.
        const WindSource& source = *reinterpret_cast<const WindSource*>(link);
        Transform* transform = source.gameObject != nullptr ? QueryTransform(*source.gameObject) : nullptr;
        // A zone whose object is gone has no position or axis to read.
        if (transform == nullptr)
            continue;
        ForceZone zone;
        zone.position = transform->GetPosition();
        zone.direction = transform->GetLocalToWorldMatrix().GetAxisZ();
        zone.mode = source.mode;
        zone.radius = source.radius;
        // Since a is time times pi, a pulse frequency of 1 gives the fastest of the three cosines
        // a period of 2 seconds.
        const float b = a * source.windPulseFrequency;
        // The averaged cosines stay within about -1 to 1, so strength swings around windMain by at
        // most windPulseMagnitude of it. With main 2 and magnitude 0.5, time 0 gives 2 x (0.5 x
        // 0.999 + 1), about 3.
        zone.strength =
            source.windMain * (source.windPulseMagnitude * ((std::cos(b) + std::cos(0.375f * b) + std::cos(0.05f * b)) * 0.333f) + 1.0f);
        state.forceZones.push_back(zone);
    }
}

void ExternalForcesModule::ReleaseZones(ParticleSystemRunState& state)
{
    // The local array takes over the storage and gives it up at the end of the scope.
    dynamic_array<ForceZone> released;
    state.forceZones.swap(released);
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps,
                                  size_t first, size_t end, float dt) const
{
    // World to simulation space: the identity when particles already live in world space.
    Matrix4x4f m = Matrix4x4f::identity;
    if (settings.moveWithTransform)
        Matrix4x4f::InvertAffine(state.localToWorld, m);
    const AABB bounds((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
    for (const ForceZone& zone : state.forceZones)
    {
        const float s = zone.strength * multiplier;
        if (zone.mode == 0)
        {
            // A directional zone pushes all particles equally, so the vector is worked out once.
            // Modes other than 0 and 1 add nothing.
            const Vector3f push = m.MultiplyVector3(zone.direction) * (s * dt);
            for (size_t i = first; i < end; ++i)
                ps.velocity[i] = ps.velocity[i] + push;
        }
        else if (zone.mode == 1)
        {
            const Vector3f c = m.MultiplyPoint3(zone.position);
            // Skips a sphere that does not reach the particles' bounds, so the bounds must be
            // current. Written as a negation, it also skips a NaN distance.
            if (!(SquaredDistanceToAABB(c, bounds) < zone.radius * zone.radius))
                continue;
            for (size_t i = first; i < end; ++i)
            {
                const Vector3f d = c - ps.position[i];
                const float distance = Magnitude(d);
                // A particle almost at the centre has no usable direction and gets no pull.
                const Vector3f n = distance > 0.00001f ? d / distance : Vector3f(0.0f, 0.0f, 0.0f);
                // A zero radius would divide a particle at the centre 0 by 0 and spread a NaN into
                // its velocity; such a sphere touches nothing and pulls nobody.
                const float k = zone.radius != 0.0f ? std::clamp(distance / zone.radius, 0.0f, 1.0f) : 1.0f;
                // The pull is full near the centre, 0.75 of it at half the radius and zero from
                // the edge outwards. A negative strength pushes away instead.
                ps.velocity[i] = ps.velocity[i] + n * (s * (1.0f - k * k) * dt);
            }
        }
    }
}

template<class TransferFunction>
void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(multiplier, "multiplier");
}

QUARN_INSTANTIATE_PARTICLE_TRANSFER(ExternalForcesModule)
