#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/CollisionPlaneCache.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Serialize/PPtr.h"

class ParticleSystem;
class Transform;
struct ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemRunState;

// Makes particles bounce off up to six planes given by transforms, or off the colliders of the 3D
// physics world. World collision at quality above 0 answers most particles from a cache of planes by
// cell and direction, and queries the world only for a rotating window of particles the size of the
// frame's budget.
class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int32_t kPlanes = 0;
    static constexpr int kMaxPlanes = 6;

    int32_t type = kPlanes; // any other value is world collision
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    uint32_t collidesWith = 0xFFFFFFFFu;
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    PPtr<Transform> planes[kMaxPlanes];

    CollisionModule() : ParticleSystemModule(false) {}

    bool IsWorld() const { return type != kPlanes; }
    void PreparePlanes(const ParticleSystemSettings& settings, ParticleSystemRunState& state) const;
    static void ReleasePlanes(ParticleSystemRunState& state);
    // Collides particles [first, count) after a step of length dt.
    void Update(ParticleSystem& system, const ParticleSystemSettings& settings, ParticleSystemRunState& state, ParticleBuffer& ps,
                size_t first, float dt);
    void CheckConsistency();

    const CollisionPlaneCache& GetPlaneCache() const { return m_Cache; }

    static const char* GetTypeString() { return "CollisionModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    CollisionPlaneCache m_Cache;
};
