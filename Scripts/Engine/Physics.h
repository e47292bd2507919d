#pragma once
#include <cstdint>

#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The script face of the 3D physics world: the sphere queries, before the rest of its script face
// arrives.
class Physics : public scripting::ScriptObject
{
public:
    // Every layer but layer 2, "Ignore Raycast".
    static constexpr int32_t DefaultRaycastLayers = -5;
    static constexpr int32_t AllLayers = -1;

    static scripting::Ref<ColliderArray> INTERNAL_CALL_OverlapSphere(Vector3& position, float radius, int32_t layerMask);
    // The colliders that touch or lie inside the sphere, on the layers of the mask (bit n for layer n).
    static scripting::Ref<ColliderArray> OverlapSphere(Vector3 position, float radius, int32_t layerMask);
    // Every layer, layer 2 included.
    static scripting::Ref<ColliderArray> OverlapSphere(Vector3 position, float radius);

    static bool INTERNAL_CALL_CheckSphere(Vector3& position, float radius, int32_t layerMask);
    static bool CheckSphere(Vector3 position, float radius, int32_t layerMask);
};
} // namespace QuarnEngine
