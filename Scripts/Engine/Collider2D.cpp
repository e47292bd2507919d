#include "Scripts/Engine/Collider2D.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/Physics2DBindings.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Rigidbody2D.h"

namespace QuarnEngine
{
namespace
{
namespace p2b = physics2d_bindings;

struct Collider2DWrapperSlots
{
    detail::WrapperSlot<p2b::GetBool> getIsTrigger{"QuarnEngine.Collider2D::get_isTrigger()"};
    detail::WrapperSlot<p2b::SetBool> setIsTrigger{"QuarnEngine.Collider2D::set_isTrigger(System.Boolean)"};
    detail::WrapperSlot<p2b::GetVector2> getOffset{"QuarnEngine.Collider2D::INTERNAL_get_offset(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::GetWrapper> getAttachedRigidbody{"QuarnEngine.Collider2D::get_attachedRigidbody()"};
    detail::WrapperSlot<p2b::GetInt> getShapeCount{"QuarnEngine.Collider2D::get_shapeCount()"};
    detail::WrapperSlot<p2b::GetWrapper> getSharedMaterial{"QuarnEngine.Collider2D::get_sharedMaterial()"};
    detail::WrapperSlot<p2b::SetWrapper> setSharedMaterial{"QuarnEngine.Collider2D::set_sharedMaterial(QuarnEngine.PhysicsMaterial2D)"};
    detail::WrapperSlot<p2b::GetFloat> getRadius{"QuarnEngine.CircleCollider2D::get_radius()"};
    detail::WrapperSlot<p2b::SetFloat> setRadius{"QuarnEngine.CircleCollider2D::set_radius(System.Single)"};
    detail::WrapperSlot<p2b::GetVector2> getSize{"QuarnEngine.BoxCollider2D::INTERNAL_get_size(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::SetVector2> setSize{"QuarnEngine.BoxCollider2D::INTERNAL_set_size(QuarnEngine.Vector2&)"};
    detail::WrapperSlot<p2b::SetPointsFn> setEdgePoints{"QuarnEngine.EdgeCollider2D::set_points(QuarnEngine.Vector2[])"};
    detail::WrapperSlot<p2b::GetPointsFn> getPolygonPoints{"QuarnEngine.PolygonCollider2D::get_points()"};
    detail::WrapperSlot<p2b::SetPointsFn> setPolygonPoints{"QuarnEngine.PolygonCollider2D::set_points(QuarnEngine.Vector2[])"};
    detail::WrapperSlot<p2b::GetPathFn> getPath{"QuarnEngine.PolygonCollider2D::GetPath(System.Int32)"};
    detail::WrapperSlot<p2b::SetPathFn> setPath{"QuarnEngine.PolygonCollider2D::SetPath(System.Int32,QuarnEngine.Vector2[])"};
    detail::WrapperSlot<p2b::GetInt> getPathCount{"QuarnEngine.PolygonCollider2D::get_pathCount()"};
    detail::WrapperSlot<p2b::SetInt> setPathCount{"QuarnEngine.PolygonCollider2D::set_pathCount(System.Int32)"};
    detail::WrapperSlot<p2b::GetInt> getTotalPointCount{"QuarnEngine.PolygonCollider2D::GetTotalPointCount()"};
    detail::WrapperSlot<p2b::CreatePrimitiveFn> createPrimitive{
        "QuarnEngine.PolygonCollider2D::INTERNAL_CALL_CreatePrimitive(QuarnEngine.PolygonCollider2D,System.Int32,QuarnEngine.Vector2&,"
        "QuarnEngine.Vector2&)"};
};
Collider2DWrapperSlots g_Collider2DSlots;

using detail::AsNative;

// A point list as the native side answers it, seen as a Vector2 array (null stays null).
scripting::Ref<Vector2Array> Collider2DPointList(const scripting::Ref<scripting::ScriptObject>& array)
{
    return scripting::RefCast<Vector2Array>(array);
}
} // namespace

PhysicsMaterial2D::~PhysicsMaterial2D() = default;
Collider2D::~Collider2D() = default;
CircleCollider2D::~CircleCollider2D() = default;
BoxCollider2D::~BoxCollider2D() = default;
EdgeCollider2D::~EdgeCollider2D() = default;
PolygonCollider2D::~PolygonCollider2D() = default;

bool Collider2D::get_isTrigger() { return g_Collider2DSlots.getIsTrigger()(this) != 0; }
void Collider2D::set_isTrigger(bool value) { g_Collider2DSlots.setIsTrigger()(this, value ? 1 : 0); }

Vector2 Collider2D::get_offset()
{
    Vector2f value{};
    g_Collider2DSlots.getOffset()(this, &value);
    return AsNative<Vector2>(value);
}

scripting::Ref<Rigidbody2D> Collider2D::get_attachedRigidbody()
{
    return detail::CastReference<Rigidbody2D>(scripting::Ref<scripting::ScriptObject>(g_Collider2DSlots.getAttachedRigidbody()(this)));
}

int32_t Collider2D::get_shapeCount() { return g_Collider2DSlots.getShapeCount()(this); }

scripting::Ref<PhysicsMaterial2D> Collider2D::get_sharedMaterial()
{
    return detail::CastReference<PhysicsMaterial2D>(scripting::Ref<scripting::ScriptObject>(g_Collider2DSlots.getSharedMaterial()(this)));
}

void Collider2D::set_sharedMaterial(scripting::Ref<PhysicsMaterial2D> material) { g_Collider2DSlots.setSharedMaterial()(this, material.Get()); }

float CircleCollider2D::get_radius() { return g_Collider2DSlots.getRadius()(this); }
void CircleCollider2D::set_radius(float radius) { g_Collider2DSlots.setRadius()(this, radius); }

Vector2 BoxCollider2D::get_size()
{
    Vector2f value{};
    g_Collider2DSlots.getSize()(this, &value);
    return AsNative<Vector2>(value);
}

void BoxCollider2D::set_size(Vector2 size)
{
    const Vector2f local = AsNative<Vector2f>(size);
    g_Collider2DSlots.setSize()(this, &local);
}

void EdgeCollider2D::set_points(scripting::Ref<Vector2Array> points) { g_Collider2DSlots.setEdgePoints()(this, points.Get()); }

scripting::Ref<Vector2Array> PolygonCollider2D::get_points() { return Collider2DPointList(g_Collider2DSlots.getPolygonPoints()(this)); }
void PolygonCollider2D::set_points(scripting::Ref<Vector2Array> points) { g_Collider2DSlots.setPolygonPoints()(this, points.Get()); }
scripting::Ref<Vector2Array> PolygonCollider2D::GetPath(int32_t index) { return Collider2DPointList(g_Collider2DSlots.getPath()(this, index)); }
void PolygonCollider2D::SetPath(int32_t index, scripting::Ref<Vector2Array> points) { g_Collider2DSlots.setPath()(this, index, points.Get()); }
int32_t PolygonCollider2D::get_pathCount() { return g_Collider2DSlots.getPathCount()(this); }
void PolygonCollider2D::set_pathCount(int32_t count) { g_Collider2DSlots.setPathCount()(this, count); }
int32_t PolygonCollider2D::GetTotalPointCount() { return g_Collider2DSlots.getTotalPointCount()(this); }

void PolygonCollider2D::INTERNAL_CALL_CreatePrimitive(scripting::Ref<PolygonCollider2D> self, int32_t sides, Vector2& scale, Vector2& offset)
{
    g_Collider2DSlots.createPrimitive()(self.Get(), sides, reinterpret_cast<const Vector2f*>(&scale), reinterpret_cast<const Vector2f*>(&offset));
}

void PolygonCollider2D::CreatePrimitive(int32_t sides, Vector2 scale, Vector2 offset)
{
    INTERNAL_CALL_CreatePrimitive(scripting::Ref<PolygonCollider2D>(this), sides, scale, offset);
}
void PolygonCollider2D::CreatePrimitive(int32_t sides, Vector2 scale) { CreatePrimitive(sides, scale, Vector2::get_zero()); }
void PolygonCollider2D::CreatePrimitive(int32_t sides) { CreatePrimitive(sides, Vector2::get_one(), Vector2::get_zero()); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::PhysicsMaterial2D, "QuarnEngine.dll", "QuarnEngine", "PhysicsMaterial2D")
{
    c.Base<QuarnEngine::Object>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Collider2D, "QuarnEngine.dll", "QuarnEngine", "Collider2D")
{
    using QuarnEngine::Collider2D;
    c.Base<QuarnEngine::Behaviour>();
    c.Property<&Collider2D::get_isTrigger, &Collider2D::set_isTrigger>("isTrigger");
    c.Property<&Collider2D::get_offset>("offset");
    c.Property<&Collider2D::get_attachedRigidbody>("attachedRigidbody");
    c.Property<&Collider2D::get_shapeCount>("shapeCount");
    c.Property<&Collider2D::get_sharedMaterial, &Collider2D::set_sharedMaterial>("sharedMaterial");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::CircleCollider2D, "QuarnEngine.dll", "QuarnEngine", "CircleCollider2D")
{
    using QuarnEngine::CircleCollider2D;
    c.Base<QuarnEngine::Collider2D>();
    c.Property<&CircleCollider2D::get_radius, &CircleCollider2D::set_radius>("radius");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::BoxCollider2D, "QuarnEngine.dll", "QuarnEngine", "BoxCollider2D")
{
    using QuarnEngine::BoxCollider2D;
    c.Base<QuarnEngine::Collider2D>();
    c.Property<&BoxCollider2D::get_size, &BoxCollider2D::set_size>("size");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::EdgeCollider2D, "QuarnEngine.dll", "QuarnEngine", "EdgeCollider2D")
{
    c.Base<QuarnEngine::Collider2D>();
    // Set only: there is no getter.
    c.Method<&QuarnEngine::EdgeCollider2D::set_points>("set_points", scripting::kMethodPublic | scripting::kMethodSpecialName);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::PolygonCollider2D, "QuarnEngine.dll", "QuarnEngine", "PolygonCollider2D")
{
    using QuarnEngine::PolygonCollider2D;
    using QuarnEngine::Vector2;
    c.Base<QuarnEngine::Collider2D>();
    c.Property<&PolygonCollider2D::get_points, &PolygonCollider2D::set_points>("points");
    c.Method<&PolygonCollider2D::GetPath>("GetPath");
    c.Method<&PolygonCollider2D::SetPath>("SetPath");
    c.Property<&PolygonCollider2D::get_pathCount, &PolygonCollider2D::set_pathCount>("pathCount");
    c.Method<&PolygonCollider2D::GetTotalPointCount>("GetTotalPointCount");
    c.Method<&PolygonCollider2D::INTERNAL_CALL_CreatePrimitive>("INTERNAL_CALL_CreatePrimitive", scripting::kMethodPrivate);
    c.Method<static_cast<void (PolygonCollider2D::*)(int32_t, Vector2, Vector2)>(&PolygonCollider2D::CreatePrimitive)>("CreatePrimitive");
    c.Method<static_cast<void (PolygonCollider2D::*)(int32_t, Vector2)>(&PolygonCollider2D::CreatePrimitive)>("CreatePrimitive");
    c.Method<static_cast<void (PolygonCollider2D::*)(int32_t)>(&PolygonCollider2D::CreatePrimitive)>("CreatePrimitive");
}
