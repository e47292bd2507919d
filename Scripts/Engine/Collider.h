#pragma once
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
class PhysicMaterial;
class Rigidbody;
struct Ray;
struct RaycastHit;

// A 3D collision shape of a game object. Every member reads or writes the native collider; any member
// on a collider whose native object is gone raises System.NullReferenceException.
class Collider : public Component
{
public:
    ~Collider() override;

    // Set only: whether the collider takes part in physics.
    void set_enabled(bool value);
    // The body whose actor holds the shape, or null for a static collider.
    scripting::Ref<Rigidbody> get_attachedRigidbody();
    // Set only.
    void set_isTrigger(bool value);
    // The collider's own copy of its material, made on first use.
    scripting::Ref<PhysicMaterial> get_material();
    // Set only; null gives the collider the default material.
    void set_sharedMaterial(scripting::Ref<PhysicMaterial> material);
    // The world-space box around the collider.
    Bounds get_bounds();

    // Casts the ray against this collider only; on a hit the record's collider is this collider, on a
    // miss null.
    bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance);
    static bool Internal_Raycast(scripting::Ref<Collider> collider, Ray& ray, RaycastHit& hitInfo, float maxDistance);
    static bool INTERNAL_CALL_Internal_Raycast(scripting::Ref<Collider> collider, Ray& ray, RaycastHit& hitInfo, float maxDistance);
};

using ColliderArray = scripting::Array<scripting::Ref<Collider>>;
} // namespace QuarnEngine
