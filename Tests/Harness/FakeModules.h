#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Physics/PhysicsQueries.h"

// Stand-ins for engine modules that do not exist yet, each in its owner's slot of the module
// interface table, so that callers reach it exactly as they will reach the real module and the real
// one replaces it without a caller changing. A fake answers what the test scripted and records what
// it was asked; it has no behaviour of its own.

// The 3D physics queries: IPhysics and IRaycast. Each query answers the results scripted for it, in
// the order given, whatever the shape, ray or mask asked; the questions are recorded.
class FakePhysics : public IPhysics, public IRaycast
{
public:
    struct SphereQuery
    {
        Vector3f centre;
        float radius;
        int32_t mask;
    };
    struct RayQuery
    {
        Ray ray;
        float distance;
        int32_t mask;
    };

    // The colliders every following OverlapSphere answers (CheckSphere: whether there are any).
    void ScriptOverlapSphere(std::vector<Component*> colliders) { m_Overlaps = std::move(colliders); }
    // The hits every following ray answers: Raycast the first, RaycastAll all of them.
    void ScriptRaycast(std::vector<RaycastHit> hits) { m_Hits = std::move(hits); }

    const std::vector<Component*>& OverlapSphere(const Vector3f& centre, float radius, int32_t mask) override;
    bool CheckSphere(const Vector3f& centre, float radius, int32_t mask) override;
    bool Raycast(const Ray& ray, float distance, RaycastHit& hit, int32_t mask) override;
    void RaycastAll(const Ray& ray, float distance, int32_t mask, std::vector<RaycastHit>& hits) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) override;

    std::vector<SphereQuery> sphereQueries;
    std::vector<RayQuery> rayQueries;

private:
    std::vector<Component*> m_Overlaps;
    std::vector<RaycastHit> m_Hits;
};

// Installs the fakes in their slots while it lives; slots a test filled with something else by then
// are left alone at the end. Main thread.
class HarnessFakes
{
public:
    HarnessFakes();
    ~HarnessFakes();
    HarnessFakes(const HarnessFakes&) = delete;
    HarnessFakes& operator=(const HarnessFakes&) = delete;

    FakePhysics& Physics() { return m_Physics; }

    // The slots that still hold a fake, by their owner's name ("IPhysics", "IRaycast").
    std::vector<std::string> InUse() const;

private:
    FakePhysics m_Physics;
};
