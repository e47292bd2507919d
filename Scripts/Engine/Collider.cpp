#include "Scripts/Engine/Collider.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Internal/LaterPhysicsNatives.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct BoxColliderWrapperSlots
{
    detail::WrapperSlot<later_physics_natives::BoxColliderGetVector> getCenter{"QuarnEngine.BoxCollider::INTERNAL_get_center(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<later_physics_natives::BoxColliderSetVector> setCenter{"QuarnEngine.BoxCollider::INTERNAL_set_center(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<later_physics_natives::BoxColliderGetVector> getSize{"QuarnEngine.BoxCollider::INTERNAL_get_size(QuarnEngine.Vector3&)"};
    detail::WrapperSlot<later_physics_natives::BoxColliderSetVector> setSize{"QuarnEngine.BoxCollider::INTERNAL_set_size(QuarnEngine.Vector3&)"};
};
BoxColliderWrapperSlots g_BoxColliderSlots;
} // namespace

BoxCollider::~BoxCollider() = default;

void BoxCollider::INTERNAL_get_center(Vector3& value) { g_BoxColliderSlots.getCenter()(this, reinterpret_cast<Vector3f*>(&value)); }
void BoxCollider::INTERNAL_set_center(Vector3& value) { g_BoxColliderSlots.setCenter()(this, reinterpret_cast<const Vector3f*>(&value)); }
void BoxCollider::INTERNAL_get_size(Vector3& value) { g_BoxColliderSlots.getSize()(this, reinterpret_cast<Vector3f*>(&value)); }
void BoxCollider::INTERNAL_set_size(Vector3& value) { g_BoxColliderSlots.setSize()(this, reinterpret_cast<const Vector3f*>(&value)); }

Vector3 BoxCollider::get_center()
{
    Vector3 value;
    INTERNAL_get_center(value);
    return value;
}

void BoxCollider::set_center(Vector3 value) { INTERNAL_set_center(value); }

Vector3 BoxCollider::get_size()
{
    Vector3 value;
    INTERNAL_get_size(value);
    return value;
}

void BoxCollider::set_size(Vector3 value) { INTERNAL_set_size(value); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Collider, "QuarnEngine.dll", "QuarnEngine", "Collider")
{
    c.Base<QuarnEngine::Component>();
}

SCRIPT_REGISTER_CLASS(QuarnEngine::BoxCollider, "QuarnEngine.dll", "QuarnEngine", "BoxCollider")
{
    using QuarnEngine::BoxCollider;
    c.Base<QuarnEngine::Collider>();
    c.Method<&BoxCollider::INTERNAL_get_center>("INTERNAL_get_center", scripting::kMethodPrivate);
    c.Method<&BoxCollider::INTERNAL_set_center>("INTERNAL_set_center", scripting::kMethodPrivate);
    c.Method<&BoxCollider::INTERNAL_get_size>("INTERNAL_get_size", scripting::kMethodPrivate);
    c.Method<&BoxCollider::INTERNAL_set_size>("INTERNAL_set_size", scripting::kMethodPrivate);
    c.Property<&BoxCollider::get_center, &BoxCollider::set_center>("center");
    c.Property<&BoxCollider::get_size, &BoxCollider::set_size>("size");
}
