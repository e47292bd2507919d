#include "Tests/Harness/FakeModules.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Core/ModuleInterfaces.h"

const std::vector<Component*>& FakePhysics::OverlapSphere(const Vector3f& centre, float radius, int32_t mask)
{
    sphereQueries.push_back({centre, radius, mask});
    return m_Overlaps;
}

bool FakePhysics::CheckSphere(const Vector3f& centre, float radius, int32_t mask)
{
    sphereQueries.push_back({centre, radius, mask});
    return !m_Overlaps.empty();
}

bool FakePhysics::Raycast(const Ray& ray, float distance, RaycastHit& hit, int32_t mask)
{
    rayQueries.push_back({ray, distance, mask});
    if (m_Hits.empty())
        return false;
    hit = m_Hits.front();
    return true;
}

void FakePhysics::RaycastAll(const Ray& ray, float distance, int32_t mask, std::vector<RaycastHit>& hits)
{
    rayQueries.push_back({ray, distance, mask});
    hits.insert(hits.end(), m_Hits.begin(), m_Hits.end());
}

GameObject* FakePhysics::GetHitGameObject(const RaycastHit& hit)
{
    return hit.collider != nullptr ? hit.collider->GetGameObjectPtr() : nullptr;
}

HarnessFakes::HarnessFakes()
{
    SetIPhysics(&m_Physics);
    SetIRaycast(&m_Physics);
}

HarnessFakes::~HarnessFakes()
{
    if (GetIPhysics() == &m_Physics)
        SetIPhysics(nullptr);
    if (GetIRaycast() == &m_Physics)
        SetIRaycast(nullptr);
}

std::vector<std::string> HarnessFakes::InUse() const
{
    std::vector<std::string> names;
    if (GetIPhysics() == &m_Physics)
        names.push_back("IPhysics");
    if (GetIRaycast() == &m_Physics)
        names.push_back("IRaycast");
    return names;
}
