#pragma once
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class GameObject;
class Rigidbody2D;

// One point of a 2D contact, as the receiver sees it.
struct ContactPoint2D
{
    Vector2 point;
    // Facing the receiver.
    Vector2 normal;
    // The other party's collider.
    scripting::Ref<Collider2D> collider;
    // The receiver's own collider; no accessor reads it.
    scripting::Ref<Collider2D> otherCollider;

    Vector2 get_point() const;
    Vector2 get_normal() const;
};

using ContactPoint2DArray = scripting::Array<ContactPoint2D>;

// The report of one 2D collision message for one receiving script. The engine fills a new one, with
// a new contact-point array, for every script it calls; scripts only read it and may keep it.
class Collision2D : public scripting::ScriptObject
{
public:
    ~Collision2D() override;

    // The other party's rigid body, or null.
    scripting::Ref<Rigidbody2D> rigidbody;
    // The other party's collider.
    scripting::Ref<Collider2D> collider;
    scripting::Ref<ContactPoint2DArray> contactPoints;
    // The relative velocity of the two bodies, as seen from the receiver.
    Vector2 velocityDifference;
    // Whether the contact is enabled; no accessor reads it.
    bool enabled = false;

    scripting::Ref<Collider2D> get_collider() const;
    scripting::Ref<ContactPoint2DArray> get_contactPoints() const;
    Vector2 get_velocityDifference() const;
    // The other body's game object when it has a live rigid body, else the other collider's. A null
    // collider raises System.NullReferenceException; a destroyed one the same with an empty message.
    scripting::Ref<GameObject> get_gameObject() const;
};
} // namespace QuarnEngine
