#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

// One collision a particle had with a world collider, in world space; the receiver is the hit
// collider's rigid body, or the collider itself when it has none.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
    int32_t receiverInstanceID;
};

// The particles of one buffer, one growable array per attribute, all of the same length (a particle
// is an index). Optional attributes have arrays only while their flag is set; the emit accumulators
// only up to numEmitAccumulators. Positions and velocities are in simulation space: the system's
// local space when it moves with its transform, world space otherwise. Touched by one thread at a
// time (the system's update job, or the main thread once the jobs are done).
struct ParticleBuffer
{
    // Bytes per particle of MakeView: 21 four-byte values.
    static constexpr size_t kBytesPerParticle = 84;

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> lifetime;      // remaining seconds; the particle dies below 0
    dynamic_array<float> startLifetime; // seconds it was born with
    dynamic_array<float> emitAccumulator[2];
    dynamic_array<ParticleCollisionEvent> collisionEvents[2];
    int32_t currentCollisionEvents = 0;
    bool usesAxisOfRotation = false;
    bool usesRotationalSpeed = false;
    bool usesCollisionEvents = false;
    int32_t numEmitAccumulators = 0;

    ParticleBuffer() = default;
    ParticleBuffer(const ParticleBuffer&) = delete;
    ParticleBuffer& operator=(const ParticleBuffer&) = delete;

    size_t Count() const { return position.size(); }
    bool Empty() const { return position.empty(); }

    // Every present array gets length n; growth reserves exactly n and leaves new entries unset.
    void Resize(size_t n);
    void SwapParticles(size_t i, size_t j);
    void CopyParticle(size_t destination, size_t source);

    // Switched on by the system before an update; idempotent.
    void EnableAxisOfRotation();
    void EnableRotationalSpeed();
    // Turning it off empties both event arrays.
    void SetUsesCollisionEvents(bool uses);
    // Accumulators from the current count up to n are sized and zeroed; lowering forgets the rest.
    void SetEmitAccumulatorCount(int32_t n);

    // Copies all of source's particles here from index at on (the caller resized this buffer).
    void AppendRange(const ParticleBuffer& source, size_t at, bool withAxis, bool withAccumulators);
    // Appends every particle of source, resizing this buffer; source is emptied.
    void MergeFrom(ParticleBuffer& source);

    // Makes every array a non-owning view of a block holding stride entries per attribute, in the
    // order position, velocity, animatedVelocity, rotation, rotationalSpeed (when used), size, color,
    // randomSeed, lifetime, startLifetime, axisOfRotation (when used), then the accumulators. The
    // views have stride entries; owned storage is released first.
    void MakeView(void* block, size_t stride);
    // The bytes MakeView needs for stride particles with this buffer's flags.
    size_t ViewBytes(size_t stride) const;

    void PushCollisionEvent(const ParticleCollisionEvent& event) { collisionEvents[currentCollisionEvents].push_back(event); }
    // The other array becomes current and is emptied; the one filled so far is PreviousCollisionEvents.
    void SwapCollisionEventBuffers();
    // By receiver instance ID ascending (equal keys in any order).
    void SortCollisionEvents();
    const dynamic_array<ParticleCollisionEvent>& CurrentCollisionEvents() const { return collisionEvents[currentCollisionEvents]; }
    const dynamic_array<ParticleCollisionEvent>& PreviousCollisionEvents() const { return collisionEvents[currentCollisionEvents ^ 1]; }
};
