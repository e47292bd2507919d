#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
class Collider;
class GameObject;
class Rigidbody;

// The record of one 3D collision message for one receiving script. Receivers pass it on or read the
// other party from it; the 3D physics fills it and adds the rest of its contents.
class Collision : public scripting::ScriptObject
{
public:
    Collision();
    ~Collision() override;

    // The other party's rigid body, or null.
    scripting::Ref<Rigidbody> rigidbody;
    // The other party's collider.
    scripting::Ref<Collider> collider;

    scripting::Ref<Collider> get_collider() const;
    // The other body's game object when it has a live rigid body, else the other collider's. A null
    // collider raises System.NullReferenceException; a destroyed one the same with an empty message.
    scripting::Ref<GameObject> get_gameObject() const;
};
} // namespace QuarnEngine
