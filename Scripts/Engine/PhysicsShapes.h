#pragma once
#include <cstdint>

#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// A box of the given size around the centre, in the game object's local space.
class BoxCollider : public Collider
{
public:
    ~BoxCollider() override;
    Vector3 get_center();
    void set_center(Vector3 value);
    Vector3 get_size();
    void set_size(Vector3 value);
};

// A sphere of the radius around the centre, in the game object's local space.
class SphereCollider : public Collider
{
public:
    ~SphereCollider() override;
    Vector3 get_center();
    void set_center(Vector3 value);
    float get_radius();
    void set_radius(float value);
};

// A capsule along the local axis of the direction index (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider
{
public:
    ~CapsuleCollider() override;
    Vector3 get_center();
    void set_center(Vector3 value);
    float get_radius();
    void set_radius(float value);
    float get_height();
    void set_height(float value);
    int32_t get_direction();
    void set_direction(int32_t value);
};

// A capsule moved by its scripts, not by forces: it slides along what it touches and climbs steps.
// Touches during a move reach the game object as "OnControllerColliderHit".
class CharacterController : public Collider
{
public:
    ~CharacterController() override;

    // Moves by speed times the frame time under gravity; the speed is taken only while grounded, in
    // the air the last grounded speed goes on. Answers whether the controller stands on something.
    static bool INTERNAL_CALL_SimpleMove(scripting::Ref<CharacterController> self, Vector3& speed);
    bool SimpleMove(Vector3 speed);
    // Moves by the motion; answers the collision flags of the move: 1 the sides touched something,
    // 2 the top, 4 the bottom.
    static int32_t INTERNAL_CALL_Move(scripting::Ref<CharacterController> self, Vector3& motion);
    int32_t Move(Vector3 motion);

    bool get_isGrounded();
    Vector3 get_velocity();
    // The flags of the last move.
    int32_t get_collisionFlags();
    float get_radius();
    void set_radius(float value);
    float get_height();
    void set_height(float value);
    Vector3 get_center();
    void set_center(Vector3 value);
    float get_slopeLimit();
    void set_slopeLimit(float value);
    float get_stepOffset();
    void set_stepOffset(float value);
    // Set only: whether other bodies collide with the controller.
    void set_detectCollisions(bool value);
};
} // namespace QuarnEngine
