/*
 * Finds the six frustum planes of a matrix or camera and tests boxes against plane arrays, leaving
 * the arithmetic to native functions. The camera overload builds a combined matrix and passes it
 * to the matrix overload, which allocates the array that the native function fills. The resulting
 * array can then be handed to TestPlanesAABB.
 */
#include "Scripts/Engine/GeometryUtility.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/Bindings/MathBindings.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"

namespace QuarnEngine
{
using PlaneArray = scripting::Ref<scripting::Array<Plane>>;

PlaneArray GeometryUtility::FrustumPlanes(const Matrix4x4& worldToProjectionMatrix)
{
    // The native function fills an existing array, so all six elements must be there before the
    // call.
    PlaneArray planes = scripting::Array<Plane>::New(6);
    Internal_ExtractPlanes(planes, worldToProjectionMatrix);
    return planes;
}

PlaneArray GeometryUtility::FrustumPlanes(const scripting::Ref<Camera>& camera)
{
    // The order of the factors matters: world-to-camera applies first, then projection, and
    // swapping them gives a different matrix.
    return FrustumPlanes(Matrix4x4::Multiply(camera->get_projectionMatrix(), camera->get_worldToCameraMatrix()));
}

void GeometryUtility::Internal_ExtractPlanes(const PlaneArray& planes, const Matrix4x4& worldToProjectionMatrix)
{
    // The slot is a function-local static, so it is built on the first call and reused afterwards.
    static scripting::InternalCallSlot<math_bindings::GeometryExtractPlanes> s_Call(
        "QuarnEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes(QuarnEngine.Plane[],QuarnEngine.Matrix4x4&)");
    const Matrix4x4f m = detail::AsNative<Matrix4x4f>(worldToProjectionMatrix);
    s_Call.Get()(planes.GetObject(), &m);
}

bool GeometryUtility::TestPlanesAABB(const PlaneArray& planes, const Bounds& bounds)
{
    static scripting::InternalCallSlot<math_bindings::GeometryTestPlanesAABB> s_Call(
        "QuarnEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB(QuarnEngine.Plane[],QuarnEngine.Bounds&)");
    // A native copy of the bounds, kept in a local so that its address stays valid during the
    // call.
    const AABB box = detail::AsNative<AABB>(bounds);
    return s_Call.Get()(planes.GetObject(), &box);
}
} // namespace QuarnEngine

using QuarnEngine::GeometryUtility;
using QuarnEngine::PlaneArray;

SCRIPT_REGISTER_CLASS(GeometryUtility, "QuarnEngine.dll", "QuarnEngine", "GeometryUtility")
{
    // Both overloads share one script name, so the cast picks which function's address is taken.
    c.Method<static_cast<PlaneArray (*)(const QuarnEngine::Matrix4x4&)>(&GeometryUtility::FrustumPlanes)>("FrustumPlanes");
    c.Method<static_cast<PlaneArray (*)(const scripting::Ref<QuarnEngine::Camera>&)>(&GeometryUtility::FrustumPlanes)>("FrustumPlanes");
    c.Method<&GeometryUtility::Internal_ExtractPlanes>("Internal_ExtractPlanes", scripting::kMethodPrivate);
    c.Method<&GeometryUtility::TestPlanesAABB>("TestPlanesAABB");
}
