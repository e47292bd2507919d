#pragma once
#include <cstdint>

#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// How a force is applied: over the step (Force), at once (Impulse), at once regardless of mass
// (VelocityChange) or over the step regardless of mass (Acceleration). Other values act as Force.
enum class ForceMode : int32_t
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5,
};

// Bits of the motions a 3D rigid body does not make.
enum class RigidbodyConstraints : int32_t
{
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

// The simulated 3D body of a game object. Every member reads or writes the native body; vectors and
// rotations are fresh copies, so changing one that was read does not move the body. Any member on a
// body whose native object is gone raises System.NullReferenceException.
class Rigidbody : public Component
{
public:
    ~Rigidbody() override;

    Vector3 get_velocity();
    void set_velocity(Vector3 value);
    Vector3 get_angularVelocity();
    void set_angularVelocity(Vector3 value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    float get_mass();
    void set_mass(float value);
    bool get_useGravity();
    void set_useGravity(bool value);
    bool get_isKinematic();
    void set_isKinematic(bool value);
    bool get_freezeRotation();
    void set_freezeRotation(bool value);
    RigidbodyConstraints get_constraints();
    void set_constraints(RigidbodyConstraints value);
    Vector3 get_centerOfMass();
    void set_centerOfMass(Vector3 value);
    Vector3 get_position();
    void set_position(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);

    static void INTERNAL_CALL_AddForce(scripting::Ref<Rigidbody> self, Vector3& force, ForceMode mode);
    void AddForce(Vector3 force, ForceMode mode);
    void AddForce(Vector3 force);
    static void INTERNAL_CALL_AddRelativeForce(scripting::Ref<Rigidbody> self, Vector3& force, ForceMode mode);
    void AddRelativeForce(Vector3 force, ForceMode mode);
    static void INTERNAL_CALL_AddTorque(scripting::Ref<Rigidbody> self, Vector3& torque, ForceMode mode);
    void AddTorque(Vector3 torque, ForceMode mode);
    static void INTERNAL_CALL_AddRelativeTorque(scripting::Ref<Rigidbody> self, Vector3& torque, ForceMode mode);
    void AddRelativeTorque(Vector3 torque, ForceMode mode);
    static void INTERNAL_CALL_AddForceAtPosition(scripting::Ref<Rigidbody> self, Vector3& force, Vector3& position, ForceMode mode);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode);
    void AddForceAtPosition(Vector3 force, Vector3 position);
    static void INTERNAL_CALL_AddExplosionForce(scripting::Ref<Rigidbody> self, float explosionForce, Vector3& explosionPosition,
                                                float explosionRadius, float upwardsModifier, ForceMode mode);
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier, ForceMode mode);
    // Moves the body to the position (rotation) in the next physics step.
    static void INTERNAL_CALL_MovePosition(scripting::Ref<Rigidbody> self, Vector3& position);
    void MovePosition(Vector3 position);
    static void INTERNAL_CALL_MoveRotation(scripting::Ref<Rigidbody> self, Quaternion& rotation);
    void MoveRotation(Quaternion rotation);
    static void INTERNAL_CALL_Sleep(scripting::Ref<Rigidbody> self);
    void Sleep();
    static bool INTERNAL_CALL_IsSleeping(scripting::Ref<Rigidbody> self);
    bool IsSleeping();
    static void INTERNAL_CALL_WakeUp(scripting::Ref<Rigidbody> self);
    void WakeUp();
};
} // namespace QuarnEngine
