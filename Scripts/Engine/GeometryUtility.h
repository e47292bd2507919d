#pragma once

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Plane.h"

namespace QuarnEngine
{
class Camera;

// Frustum planes of a matrix and box tests against planes.
struct GeometryUtility
{
    // A new array of the six planes (left, right, bottom, top, near, far) of a world-to-projection
    // matrix.
    static scripting::Ref<scripting::Array<Plane>> FrustumPlanes(const Matrix4x4& worldToProjectionMatrix);
    // The same for the camera's projection matrix times its world-to-camera matrix; a null camera
    // raises System::NullReferenceException.
    static scripting::Ref<scripting::Array<Plane>> FrustumPlanes(const scripting::Ref<Camera>& camera);
    // Native: writes the six planes into the first six elements; fewer than six raise
    // System::ArgumentException, a null array System::NullReferenceException.
    static void Internal_ExtractPlanes(const scripting::Ref<scripting::Array<Plane>>& planes, const Matrix4x4& worldToProjectionMatrix);
    // Native: false when the box lies wholly behind one of the planes (the first 32 take part).
    static bool TestPlanesAABB(const scripting::Ref<scripting::Array<Plane>>& planes, const Bounds& bounds);
};
} // namespace QuarnEngine
