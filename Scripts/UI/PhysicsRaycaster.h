#pragma once
#include <cstdint>

#include "Scripts/Engine/Ray.h"
#include "Scripts/UI/RaycasterBase.h"

namespace QuarnEngine::UI
{
// Hits of the 3D colliders under a pointer, nearest first, cast from the camera on the same object
// (else the main camera).
class PhysicsRaycaster : public RaycasterBase
{
public:
    PhysicsRaycaster();
    ~PhysicsRaycaster() override;

    void Raycast(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<RaycastResultList>& results) override;
    // The camera of this object, cached; the main camera when there is none (not cached).
    scripting::Ref<Camera> GetEventCamera() override;
    // The event camera's depth truncated; 16777215 without a camera.
    virtual int32_t GetDepth();
    // The event camera's culling mask with the event mask; -1 without a camera.
    int32_t GetFinalEventMask();
    int32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(int32_t mask) { m_EventMask = mask; }

    // Stored with the scene: the layers this raycaster can hit.
    int32_t m_EventMask = -1;

protected:
    // The event camera's ray through the pointer and the length between its clip planes; false
    // without a camera.
    bool ComputeRay(const scripting::Ref<PointerEventInfo>& eventInfo, scripting::Ref<Camera>& camera, Ray& ray, float& length);

private:
    scripting::Ref<Camera> m_EventCamera;
};
} // namespace QuarnEngine::UI
