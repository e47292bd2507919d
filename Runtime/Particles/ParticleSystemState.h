#pragma once
#include <cstdint>

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Utilities/dynamic_array.h"

class ParticleSystem;

// A system's own serialized settings.
struct ParticleSystemSettings
{
    float lengthInSec = 5.0f; // one cycle; clamped to [0.1, 100000] after every transfer
    float startDelay = 0.0f;  // at least 0 after every transfer
    float speed = 1.0f;       // playback speed; at least 0 after every transfer
    uint32_t randomSeed = 0;  // 0: a fresh automatic seed at every reset
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    // Particles live in the system's local space and move with its transform; off: world space.
    bool moveWithTransform = true;

    void Clamp();
};

// The sub-emitter kinds.
enum SubEmitterKind : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
};

// A child system's emission as the parent copies it before its job: the parent never touches the
// child while the jobs run.
struct SubEmitterRecord
{
    EmissionSettings emission;
    float lifetimeScalar = 0.0f;
    float startDelay = 0.0f;
    // The child's cycle, or the largest float when it loops.
    float cycleLength = 0.0f;
    ParticleSystem* system = nullptr;
};

// One trigger of a child, recorded in the job and carried out on the main thread.
struct SubEmitterEvent
{
    float interval = 0.0f;
    float carriedFraction = 0.0f;
    Vector3f position{0.0f, 0.0f, 0.0f}; // world space
    Vector3f velocity{0.0f, 0.0f, 0.0f}; // world space
    int32_t kind = 0;
    int32_t slot = 0;
    int32_t count = 0;
    int32_t spread = 0; // how many of count are spread over dt
    float dt = 0.0f;
    float time = 0.0f;  // child-cycle time of the emission
    float age = 0.0f;   // time the event has waited
};

// What one sub-step of a closed-form update would have emitted.
struct EmissionReplayBatch
{
    float time = 0.0f;
    float age = 0.0f;
    float spreadOffset = 0.0f;
    float spreadInterval = 0.0f;
    int32_t count = 0;
    uint64_t spreadCount = 0;
};

// A wind zone as the external-forces module sees it for one frame.
struct ForceZone
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f direction{0.0f, 0.0f, 0.0f}; // the zone's z axis with its scale
    int32_t mode = 0;   // 0 directional, 1 spherical
    float radius = 0.0f;
    float strength = 0.0f;
};

// Everything of a system that changes while it plays; not serialized.
struct ParticleSystemRunState
{
    float accumulatedTime = 0.0f; // scaled time not yet consumed by steps
    float delayRemaining = 0.0f;
    bool playing = false;
    bool stopped = true; // the next Play restarts from time 0
    bool stopEmitting = false;
    int64_t collisionBudget = 0;
    uint64_t collisionCursor = 0;
    bool isSubEmitter = false;
    bool deferSubEmitterEvents = false;
    bool supportsClosedForm = true;
    bool closedFormInvalidated = false;
    bool culled = false;
    double cullTime = 0.0;
    int32_t loopCount = 0;
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    Vector3f emitterVelocity{0.0f, 0.0f, 0.0f};
    Vector3f emitterScale{1.0f, 1.0f, 1.0f};
    Vector3f boundsMin{0.0f, 0.0f, 0.0f};
    Vector3f boundsMax{0.0f, 0.0f, 0.0f};
    float time = 0.0f; // within the cycle, 0 to lengthInSec

    // This frame's sub-emitter records by kind.
    dynamic_array<SubEmitterRecord> subEmitters[3];
    // The frame's force zones and collision planes (at most six).
    dynamic_array<ForceZone> forceZones;
    dynamic_array<Plane> collisionPlanes;
    // Deferred triggers: at most capacity of them are kept.
    dynamic_array<SubEmitterEvent> subEmitterEvents;
    int32_t subEmitterEventCapacity = 0;
    dynamic_array<EmissionReplayBatch> replayBatches;
    EmissionState emissionState;
};

// The conversion of a module's vectors into simulation space: needed when exactly one of the two
// spaces is world space; then localToWorld (values given in local space, world simulation) or its
// inverse (values given in world space, local simulation). Otherwise identity and false.
bool SimulationSpaceMatrix(bool worldSimulation, bool valuesInWorldSpace, const Matrix4x4f& localToWorld, Matrix4x4f& out);
// The same, with the reverse conversion as well.
bool SimulationSpaceMatrices(bool worldSimulation, bool valuesInWorldSpace, const Matrix4x4f& localToWorld, Matrix4x4f& forward,
                             Matrix4x4f& reverse);
// The 3x3 part of the matrix applied to a vector.
inline Vector3f RotateByMatrix(const Matrix4x4f& m, const Vector3f& v) { return m.MultiplyVector3(v); }
