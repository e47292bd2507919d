#pragma once
#include <cstdint>

#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
// 0 applies a force over the step; any other value applies the vector as an impulse.
enum class ForceMode2D : int32_t
{
    Force = 0,
    Impulse = 1,
};

// Bits of the motions a 2D rigid body does not make.
enum class RigidbodyConstraints2D : int32_t
{
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};

// The simulated 2D body of a game object. Every member reads or writes the native body; vectors are
// fresh copies, so changing one that was read does not move the body.
class Rigidbody2D : public Component
{
public:
    ~Rigidbody2D() override;

    Vector2 get_position();
    void set_position(Vector2 value);
    float get_rotation();
    void set_rotation(float degrees);
    Vector2 get_velocity();
    void set_velocity(Vector2 value);
    float get_angularVelocity();
    void set_angularVelocity(float value);
    float get_mass();
    void set_mass(float value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    float get_gravityScale();
    void set_gravityScale(float value);
    bool get_isKinematic();
    void set_isKinematic(bool value);
    [[deprecated("The fixedAngle is no longer supported. Use constraints instead.")]] bool get_fixedAngle() { return FixedAngleOfBody(); }
    [[deprecated("The fixedAngle is no longer supported. Use constraints instead.")]] void set_fixedAngle(bool value) { SetFixedAngleOfBody(value); }
    RigidbodyConstraints2D get_constraints();
    void set_constraints(RigidbodyConstraints2D value);

    void MovePosition(Vector2 position);
    void MoveRotation(float angle);
    bool IsSleeping();
    void Sleep();
    void WakeUp();

    // Forces act on a dynamic body; the native body decides what a kinematic or static one does.
    void AddForce(Vector2 force, ForceMode2D mode);
    void AddForce(Vector2 force);
    void AddRelativeForce(Vector2 relativeForce, ForceMode2D mode);
    void AddRelativeForce(Vector2 relativeForce);
    void AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode);
    void AddForceAtPosition(Vector2 force, Vector2 position);
    void AddTorque(float torque, ForceMode2D mode);
    void AddTorque(float torque);

    // The native calls behind the forms above; scripts see them as private.
    // What fixedAngle's script accessors run, without the obsolete notice the C++ accessors carry.
    bool FixedAngleOfBody();
    void SetFixedAngleOfBody(bool value);
    static void INTERNAL_CALL_MovePosition(scripting::Ref<Rigidbody2D> self, Vector2& position);
    static void INTERNAL_CALL_MoveRotation(scripting::Ref<Rigidbody2D> self, float angle);
    static void INTERNAL_CALL_AddForce(scripting::Ref<Rigidbody2D> self, Vector2& force, ForceMode2D mode);
    static void INTERNAL_CALL_AddRelativeForce(scripting::Ref<Rigidbody2D> self, Vector2& relativeForce, ForceMode2D mode);
    static void INTERNAL_CALL_AddForceAtPosition(scripting::Ref<Rigidbody2D> self, Vector2& force, Vector2& position, ForceMode2D mode);
};
} // namespace QuarnEngine
