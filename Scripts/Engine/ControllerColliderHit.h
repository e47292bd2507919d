#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class GameObject;

// What a character controller reports, with "OnControllerColliderHit", for each collider it touched
// during a move. The engine makes a new one per touch; scripts only read it.
class ControllerColliderHit : public scripting::ScriptObject
{
public:
    ~ControllerColliderHit() override;

    // The controller that moved.
    scripting::Ref<CharacterController> controller;
    // The collider it touched.
    scripting::Ref<Collider> collider;
    Vector3 point;
    Vector3 normal;
    Vector3 motionDirection;
    float motionLength = 0.0f;
    // Always false when the engine makes the record; no accessor reads it.
    bool push = false;

    scripting::Ref<Collider> get_collider() const { return collider; }
    Vector3 get_point() const { return point; }
    Vector3 get_normal() const { return normal; }
    Vector3 get_motionDirection() const { return motionDirection; }
    float get_motionLength() const { return motionLength; }
    // The touched collider's game object; a null collider raises System.NullReferenceException.
    scripting::Ref<GameObject> get_gameObject() const;
};
} // namespace QuarnEngine
