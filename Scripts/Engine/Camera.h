#pragma once
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Ray.h"

namespace QuarnEngine
{
// The script face of the camera component: the main camera and rays through screen points, the
// members scripts use before the rest of the camera's script face arrives.
class Camera : public Behaviour
{
public:
    // The enabled camera on the first active game object tagged as the main camera; null when none.
    static scripting::Ref<Camera> get_main();

    static Ray INTERNAL_CALL_ScreenPointToRay(const scripting::Ref<Camera>& self, Vector3& position);
    // The ray from the camera through the screen point (pixels from the bottom left; z is not used).
    Ray ScreenPointToRay(Vector3 position);
    static Vector3 INTERNAL_CALL_WorldToScreenPoint(const scripting::Ref<Camera>& self, Vector3& position);
    // The world point in screen pixels from the bottom left, with its depth before the camera in z.
    Vector3 WorldToScreenPoint(Vector3 position);
};
} // namespace QuarnEngine
