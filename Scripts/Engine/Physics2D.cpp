#include "Scripts/Engine/Physics2D.h"

#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/Physics2DBindings.h"
#include "Runtime/Geometry/Ray.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Ray.h"

namespace QuarnEngine
{
namespace
{
namespace p2b = physics2d_bindings;

struct Physics2DWrapperSlots
{
    detail::WrapperSlot<p2b::SetGravityFn> setGravity{"QuarnEngine.Physics2D::INTERNAL_set_gravity(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::IgnoreCollisionFn> ignoreCollision{
        "QuarnEngine.Physics2D::IgnoreCollision(QuarnEngine.Collider2D,QuarnEngine.Collider2D,System.Boolean)"};
    detail::WrapperSlot<p2b::LinecastFn> linecast{
        "QuarnEngine.Physics2D::INTERNAL_CALL_Internal_Linecast(QuarnEngine.Vector2&,QuarnEngine.Vector2&,System.Int32,System.Single,"
        "System.Single,QuarnEngine.RaycastHit2D&)"};
    detail::WrapperSlot<p2b::LinecastAllFn> linecastAll{
        "QuarnEngine.Physics2D::INTERNAL_CALL_LinecastAll(QuarnEngine.Vector2&,QuarnEngine.Vector2&,System.Int32,System.Single,System.Single)"};
    detail::WrapperSlot<p2b::RaycastFn> raycast{
        "QuarnEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(QuarnEngine.Vector2&,QuarnEngine.Vector2&,System.Single,System.Int32,"
        "System.Single,System.Single,QuarnEngine.RaycastHit2D&)"};
    detail::WrapperSlot<p2b::RaycastAllFn> raycastAll{
        "QuarnEngine.Physics2D::INTERNAL_CALL_RaycastAll(QuarnEngine.Vector2&,QuarnEngine.Vector2&,System.Single,System.Int32,System.Single,"
        "System.Single)"};
    detail::WrapperSlot<p2b::CircleCastFn> circleCast{
        "QuarnEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast(QuarnEngine.Vector2&,System.Single,QuarnEngine.Vector2&,System.Single,"
        "System.Int32,System.Single,System.Single,QuarnEngine.RaycastHit2D&)"};
    detail::WrapperSlot<p2b::GetRayIntersectionFn> getRayIntersection{
        "QuarnEngine.Physics2D::INTERNAL_CALL_Internal_GetRayIntersection(QuarnEngine.Ray&,System.Single,System.Int32,QuarnEngine.RaycastHit2D&)"};
    detail::WrapperSlot<p2b::OverlapPointFn> overlapPoint{
        "QuarnEngine.Physics2D::INTERNAL_CALL_OverlapPoint(QuarnEngine.Vector2&,System.Int32,System.Single,System.Single)"};
    detail::WrapperSlot<p2b::OverlapPointAllFn> overlapPointAll{
        "QuarnEngine.Physics2D::INTERNAL_CALL_OverlapPointAll(QuarnEngine.Vector2&,System.Int32,System.Single,System.Single)"};
    detail::WrapperSlot<p2b::OverlapCircleFn> overlapCircle{
        "QuarnEngine.Physics2D::INTERNAL_CALL_OverlapCircle(QuarnEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single)"};
    detail::WrapperSlot<p2b::OverlapCircleAllFn> overlapCircleAll{
        "QuarnEngine.Physics2D::INTERNAL_CALL_OverlapCircleAll(QuarnEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single)"};
    detail::WrapperSlot<p2b::OverlapAreaAllFn> overlapAreaAll{
        "QuarnEngine.Physics2D::INTERNAL_CALL_OverlapAreaAll(QuarnEngine.Vector2&,QuarnEngine.Vector2&,System.Int32,System.Single,System.Single)"};
};
Physics2DWrapperSlots g_Physics2DSlots;

constexpr float kPhysics2DInfinity = std::numeric_limits<float>::infinity();

const Vector2f* Physics2DVector(const Vector2& value)
{
    return reinterpret_cast<const Vector2f*>(&value);
}

// The record the native side writes: the script record itself, which shares its layout.
p2b::ScriptRaycastHit2D* Physics2DHitRecord(RaycastHit2D& hit)
{
    return reinterpret_cast<p2b::ScriptRaycastHit2D*>(&hit);
}

scripting::Ref<RaycastHit2DArray> Physics2DHits(const scripting::Ref<scripting::ScriptObject>& array)
{
    return scripting::RefCast<RaycastHit2DArray>(array);
}

scripting::Ref<Collider2D> Physics2DCollider(scripting::ScriptObject* wrapper)
{
    return detail::CastReference<Collider2D>(scripting::Ref<scripting::ScriptObject>(wrapper));
}
} // namespace

void Physics2D::INTERNAL_set_gravity(Vector2& gravity) { g_Physics2DSlots.setGravity()(Physics2DVector(gravity)); }

void Physics2D::set_gravity(Vector2 gravity)
{
    Vector2 copy = gravity;
    INTERNAL_set_gravity(copy);
}

void Physics2D::IgnoreCollision(scripting::Ref<Collider2D> collider1, scripting::Ref<Collider2D> collider2, bool ignore)
{
    g_Physics2DSlots.ignoreCollision()(collider1.Get(), collider2.Get(), ignore ? 1 : 0);
}

void Physics2D::IgnoreCollision(scripting::Ref<Collider2D> collider1, scripting::Ref<Collider2D> collider2)
{
    IgnoreCollision(std::move(collider1), std::move(collider2), true);
}

int32_t Physics2D::Internal_Linecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth, RaycastHit2D& hit)
{
    return g_Physics2DSlots.linecast()(Physics2DVector(start), Physics2DVector(end), layerMask, minDepth, maxDepth, Physics2DHitRecord(hit));
}

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth)
{
    RaycastHit2D hit;
    Internal_Linecast(start, end, layerMask, minDepth, maxDepth, hit);
    return hit;
}

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int32_t layerMask)
{
    return Linecast(start, end, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity);
}

scripting::Ref<RaycastHit2DArray> Physics2D::LinecastAll(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth)
{
    return Physics2DHits(g_Physics2DSlots.linecastAll()(Physics2DVector(start), Physics2DVector(end), layerMask, minDepth, maxDepth));
}

scripting::Ref<RaycastHit2DArray> Physics2D::LinecastAll(Vector2 start, Vector2 end, int32_t layerMask)
{
    return LinecastAll(start, end, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity);
}

int32_t Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth, float maxDepth,
                                    RaycastHit2D& hit)
{
    return g_Physics2DSlots.raycast()(Physics2DVector(origin), Physics2DVector(direction), distance, layerMask, minDepth, maxDepth,
                                      Physics2DHitRecord(hit));
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth, float maxDepth)
{
    RaycastHit2D hit;
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    return Raycast(origin, direction, distance, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance)
{
    return Raycast(origin, direction, distance, Physics::DefaultRaycastLayers, -kPhysics2DInfinity, kPhysics2DInfinity);
}

scripting::Ref<RaycastHit2DArray> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                                        float maxDepth)
{
    return Physics2DHits(
        g_Physics2DSlots.raycastAll()(Physics2DVector(origin), Physics2DVector(direction), distance, layerMask, minDepth, maxDepth));
}

scripting::Ref<RaycastHit2DArray> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    return RaycastAll(origin, direction, distance, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity);
}

scripting::Ref<RaycastHit2DArray> Physics2D::RaycastAll(Vector2 origin, Vector2 direction)
{
    return RaycastAll(origin, direction, kPhysics2DInfinity, Physics::DefaultRaycastLayers, -kPhysics2DInfinity, kPhysics2DInfinity);
}

int32_t Physics2D::Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                       float maxDepth, RaycastHit2D& hit)
{
    return g_Physics2DSlots.circleCast()(Physics2DVector(origin), radius, Physics2DVector(direction), distance, layerMask, minDepth, maxDepth,
                                         Physics2DHitRecord(hit));
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                   float maxDepth)
{
    RaycastHit2D hit;
    Internal_CircleCast(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask)
{
    return CircleCast(origin, radius, direction, distance, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity);
}

int32_t Physics2D::Internal_GetRayIntersection(Ray ray, float distance, int32_t layerMask, RaycastHit2D& hit)
{
    const ::Ray native = detail::AsNative<::Ray>(ray);
    return g_Physics2DSlots.getRayIntersection()(&native, distance, layerMask, Physics2DHitRecord(hit));
}

RaycastHit2D Physics2D::GetRayIntersection(Ray ray, float distance, int32_t layerMask)
{
    RaycastHit2D hit;
    Internal_GetRayIntersection(ray, distance, layerMask, hit);
    return hit;
}

RaycastHit2D Physics2D::GetRayIntersection(Ray ray, float distance) { return GetRayIntersection(ray, distance, Physics::DefaultRaycastLayers); }

RaycastHit2D Physics2D::GetRayIntersection(Ray ray) { return GetRayIntersection(ray, kPhysics2DInfinity, Physics::DefaultRaycastLayers); }

scripting::Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point)
{
    return Physics2DCollider(
        g_Physics2DSlots.overlapPoint()(Physics2DVector(point), Physics::DefaultRaycastLayers, -kPhysics2DInfinity, kPhysics2DInfinity));
}

scripting::Ref<Collider2DArray> Physics2D::OverlapPointAll(Vector2 point, int32_t layerMask, float minDepth, float maxDepth)
{
    return CastObjectArray<Collider2D>(g_Physics2DSlots.overlapPointAll()(Physics2DVector(point), layerMask, minDepth, maxDepth));
}

scripting::Ref<Collider2DArray> Physics2D::OverlapPointAll(Vector2 point, int32_t layerMask)
{
    return OverlapPointAll(point, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity);
}

scripting::Ref<Collider2D> Physics2D::OverlapCircle(Vector2 point, float radius, int32_t layerMask)
{
    return Physics2DCollider(
        g_Physics2DSlots.overlapCircle()(Physics2DVector(point), radius, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity));
}

scripting::Ref<Collider2DArray> Physics2D::OverlapCircleAll(Vector2 point, float radius, int32_t layerMask, float minDepth, float maxDepth)
{
    return CastObjectArray<Collider2D>(g_Physics2DSlots.overlapCircleAll()(Physics2DVector(point), radius, layerMask, minDepth, maxDepth));
}

scripting::Ref<Collider2DArray> Physics2D::OverlapCircleAll(Vector2 point, float radius, int32_t layerMask)
{
    return OverlapCircleAll(point, radius, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity);
}

scripting::Ref<Collider2DArray> Physics2D::OverlapCircleAll(Vector2 point, float radius)
{
    return OverlapCircleAll(point, radius, Physics::DefaultRaycastLayers, -kPhysics2DInfinity, kPhysics2DInfinity);
}

scripting::Ref<Collider2DArray> Physics2D::OverlapAreaAll(Vector2 pointA, Vector2 pointB, int32_t layerMask, float minDepth, float maxDepth)
{
    return CastObjectArray<Collider2D>(
        g_Physics2DSlots.overlapAreaAll()(Physics2DVector(pointA), Physics2DVector(pointB), layerMask, minDepth, maxDepth));
}

scripting::Ref<Collider2DArray> Physics2D::OverlapAreaAll(Vector2 pointA, Vector2 pointB, int32_t layerMask)
{
    return OverlapAreaAll(pointA, pointB, layerMask, -kPhysics2DInfinity, kPhysics2DInfinity);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Physics2D, "QuarnEngine.dll", "QuarnEngine", "Physics2D")
{
    using QuarnEngine::Collider2D;
    using QuarnEngine::Physics2D;
    using QuarnEngine::RaycastHit2D;
    using QuarnEngine::Ray;
    using QuarnEngine::Vector2;
    using Hits = scripting::Ref<QuarnEngine::RaycastHit2DArray>;
    using Colliders = scripting::Ref<QuarnEngine::Collider2DArray>;
    using ColliderRef = scripting::Ref<Collider2D>;
    constexpr uint32_t kPrivate = scripting::kMethodPrivate;
    c.Method<&Physics2D::set_gravity>("set_gravity", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&Physics2D::INTERNAL_set_gravity>("INTERNAL_set_gravity", kPrivate);
    c.Method<static_cast<void (*)(ColliderRef, ColliderRef, bool)>(&Physics2D::IgnoreCollision)>("IgnoreCollision");
    c.Method<static_cast<void (*)(ColliderRef, ColliderRef)>(&Physics2D::IgnoreCollision)>("IgnoreCollision");
    c.Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, int32_t)>(&Physics2D::Linecast)>("Linecast");
    c.Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, int32_t, float, float)>(&Physics2D::Linecast)>("Linecast");
    c.Method<&Physics2D::Internal_Linecast>("Internal_Linecast", kPrivate);
    c.Method<static_cast<Hits (*)(Vector2, Vector2, int32_t)>(&Physics2D::LinecastAll)>("LinecastAll");
    c.Method<static_cast<Hits (*)(Vector2, Vector2, int32_t, float, float)>(&Physics2D::LinecastAll)>("LinecastAll");
    c.Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, float)>(&Physics2D::Raycast)>("Raycast");
    c.Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t)>(&Physics2D::Raycast)>("Raycast");
    c.Method<static_cast<RaycastHit2D (*)(Vector2, Vector2, float, int32_t, float, float)>(&Physics2D::Raycast)>("Raycast");
    c.Method<&Physics2D::Internal_Raycast>("Internal_Raycast", kPrivate);
    c.Method<static_cast<Hits (*)(Vector2, Vector2)>(&Physics2D::RaycastAll)>("RaycastAll");
    c.Method<static_cast<Hits (*)(Vector2, Vector2, float, int32_t)>(&Physics2D::RaycastAll)>("RaycastAll");
    c.Method<static_cast<Hits (*)(Vector2, Vector2, float, int32_t, float, float)>(&Physics2D::RaycastAll)>("RaycastAll");
    c.Method<static_cast<RaycastHit2D (*)(Vector2, float, Vector2, float, int32_t)>(&Physics2D::CircleCast)>("CircleCast");
    c.Method<static_cast<RaycastHit2D (*)(Vector2, float, Vector2, float, int32_t, float, float)>(&Physics2D::CircleCast)>("CircleCast");
    c.Method<&Physics2D::Internal_CircleCast>("Internal_CircleCast", kPrivate);
    c.Method<static_cast<RaycastHit2D (*)(Ray)>(&Physics2D::GetRayIntersection)>("GetRayIntersection");
    c.Method<static_cast<RaycastHit2D (*)(Ray, float)>(&Physics2D::GetRayIntersection)>("GetRayIntersection");
    c.Method<static_cast<RaycastHit2D (*)(Ray, float, int32_t)>(&Physics2D::GetRayIntersection)>("GetRayIntersection");
    c.Method<&Physics2D::Internal_GetRayIntersection>("Internal_GetRayIntersection", kPrivate);
    c.Method<&Physics2D::OverlapPoint>("OverlapPoint");
    c.Method<static_cast<Colliders (*)(Vector2, int32_t)>(&Physics2D::OverlapPointAll)>("OverlapPointAll");
    c.Method<static_cast<Colliders (*)(Vector2, int32_t, float, float)>(&Physics2D::OverlapPointAll)>("OverlapPointAll");
    c.Method<&Physics2D::OverlapCircle>("OverlapCircle");
    c.Method<static_cast<Colliders (*)(Vector2, float)>(&Physics2D::OverlapCircleAll)>("OverlapCircleAll");
    c.Method<static_cast<Colliders (*)(Vector2, float, int32_t)>(&Physics2D::OverlapCircleAll)>("OverlapCircleAll");
    c.Method<static_cast<Colliders (*)(Vector2, float, int32_t, float, float)>(&Physics2D::OverlapCircleAll)>("OverlapCircleAll");
    c.Method<static_cast<Colliders (*)(Vector2, Vector2, int32_t)>(&Physics2D::OverlapAreaAll)>("OverlapAreaAll");
    c.Method<static_cast<Colliders (*)(Vector2, Vector2, int32_t, float, float)>(&Physics2D::OverlapAreaAll)>("OverlapAreaAll");
}
