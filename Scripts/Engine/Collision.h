#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class Collider;
class GameObject;
class Rigidbody;

// One point of a 3D contact, as the receiver sees it. The colliders are instance IDs, readable after
// the colliders are gone.
struct ContactPoint
{
    Vector3 point;
    // Facing the receiver.
    Vector3 normal;
    // The receiver's own collider (0 when none); no accessor reads it.
    int32_t thisColliderInstanceID = 0;
    // The other party's collider (0 when none); no accessor reads it.
    int32_t otherColliderInstanceID = 0;

    Vector3 get_point() const { return point; }
    Vector3 get_normal() const { return normal; }
};

using ContactPointArray = scripting::Array<ContactPoint>;

// The report of one 3D collision message for one receiving script. The engine fills a new one, with
// a new contact-point array, for every script it calls; scripts only read it and may keep it.
class Collision : public scripting::ScriptObject
{
public:
    Collision();
    ~Collision() override;

    // The relative velocity of the two bodies, as seen from the receiver.
    Vector3 velocityDifference;
    // The other party's rigid body, or null.
    scripting::Ref<Rigidbody> rigidbody;
    // The other party's collider.
    scripting::Ref<Collider> collider;
    scripting::Ref<ContactPointArray> contacts;

    Vector3 get_velocityDifference() const { return velocityDifference; }
    scripting::Ref<Collider> get_collider() const;
    scripting::Ref<ContactPointArray> get_contactPoints() const;
    // The other body's game object when it has a live rigid body, else the other collider's. A null
    // collider raises System.NullReferenceException; a destroyed one the same with an empty message.
    scripting::Ref<GameObject> get_gameObject() const;
};
} // namespace QuarnEngine
