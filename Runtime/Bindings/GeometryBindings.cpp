// Native implementations of the box queries and the frustum-plane members.
#include <algorithm>
#include <string>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/MathBindings.h"
#include "Runtime/Geometry/FrustumUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"

using namespace math_bindings;

namespace
{
// Planes beyond this many take no part in a box test (the culling masks are 32 bits wide).
constexpr int kMaxTestedPlanes = 32;

// Box and point are dereferenced without a null test here and in the other box queries, so the
// caller must pass valid addresses.
bool Bounds_Contains(const AABB* box, const Vector3f* point)
{
    return AABBContainsPoint(*box, *point);
}

// The helper takes the point first, so the arguments swap places. The result is squared: a point 3
// units away gives 9, to be compared with a squared radius.
float Bounds_SqrDistance(const AABB* box, const Vector3f* point)
{
    return SquaredDistanceToAABB(*point, *box);
}

// The distance goes straight into the caller's slot by reference; what it holds after a miss is
// decided by IntersectRayAABB, so read it only when the result is true.
bool Bounds_IntersectRay(const Ray* ray, const AABB* box, float* distance)
{
    return IntersectRayAABB(*ray, *box, *distance);
}

Vector3f Bounds_ClosestPoint(const AABB* box, const Vector3f* point)
{
    // The helper also yields the squared distance; it needs a variable to write to, but the script
    // member returns just the point.
    Vector3f closest;
    float sqrDistance;
    ClosestPointOnAABB(*point, *box, closest, sqrDistance);
    return closest;
}

// The planes of a script QuarnEngine.Plane[]: its elements lie in one block of 16-byte records.
Plane* PlaneArrayData(scripting::ScriptObject* planes, int32_t& length)
{
    // A null array is an error here, unlike an empty one, and both callers below inherit that.
    if (planes == nullptr)
        throw System::NullReferenceException("");
    const scripting::ScriptClass* arrayClass = planes->GetClass();
    const scripting::CollectionOps* ops = arrayClass->GetCollectionOps();
    const scripting::ScriptClass* element = arrayClass->GetElementClass();
    // The order matters: the null tests come before the element's name and size are read. The size
    // test backs the cast below, since with another stride the second plane would be read from the
    // wrong place.
    if ((arrayClass->GetFlags() & scripting::kClassArray) == 0 || ops == nullptr || element == nullptr ||
        element->GetFullName() != "QuarnEngine.Plane" || element->GetStorage().size != sizeof(Plane))
        throw System::ArgumentException("Expected an array of QuarnEngine.Plane, got " + arrayClass->GetFullName() + ".", "planes");
    length = ops->count(planes);
    // An empty array has no element 0 whose address could be taken, so null is returned and the
    // caller goes by the length.
    return length == 0 ? nullptr : static_cast<Plane*>(ops->elementAddress(planes, 0));
}

void GeometryUtility_ExtractPlanes(scripting::ScriptObject* planes, const Matrix4x4f* matrix)
{
    int32_t length = 0;
    Plane* data = PlaneArrayData(planes, length);
    // Six planes are written; a shorter array would be overrun.
    if (length < 6)
        throw System::ArgumentException("The plane array must hold at least six planes; it holds " + std::to_string(length) + ".",
                                        "planes");
    // Writes directly into the script array's own storage, so nothing is copied back; planes from
    // index 6 on keep their values.
    ExtractProjectionPlanes(*matrix, data);
}

bool GeometryUtility_TestPlanesAABB(scripting::ScriptObject* planes, const AABB* box)
{
    int32_t length = 0;
    const Plane* data = PlaneArrayData(planes, length);
    // With 40 planes the first 32 are tested and the last 8 ignored. An empty array passes a null
    // pointer with a count of 0.
    return TestPlanesAABB(data, std::min<int32_t>(length, kMaxTestedPlanes), *box);
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Bounds)
{
    RegisterBinding<BoundsContains>("QuarnEngine.Bounds::INTERNAL_CALL_Internal_Contains", &Bounds_Contains);
    RegisterBinding<BoundsSqrDistance>("QuarnEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance", &Bounds_SqrDistance);
    RegisterBinding<BoundsIntersectRay>("QuarnEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay", &Bounds_IntersectRay);
    RegisterBinding<BoundsClosestPoint>("QuarnEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint", &Bounds_ClosestPoint);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GeometryUtility)
{
    RegisterBinding<GeometryExtractPlanes>("QuarnEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes", &GeometryUtility_ExtractPlanes);
    RegisterBinding<GeometryTestPlanesAABB>("QuarnEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB", &GeometryUtility_TestPlanesAABB);
}
