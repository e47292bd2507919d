#pragma once
#include "Scripts/UI/PhysicsRaycaster.h"

namespace QuarnEngine::UI
{
// Hits of the 2D colliders under a pointer, in the order the 2D query returns them, carrying the
// sorting of the hit object's sprite renderer.
class Physics2DRaycaster : public PhysicsRaycaster
{
public:
    Physics2DRaycaster();
    ~Physics2DRaycaster() override;

    void Raycast(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<RaycastResultList>& results) override;
};
} // namespace QuarnEngine::UI
