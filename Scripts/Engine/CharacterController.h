#pragma once
#include <cstdint>

#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The capsule a character walks with, moved by calls rather than by forces. Most of its members arrive
// with the 3D physics; those here reach their natives through the binding table already.
class CharacterController : public Collider
{
public:
    ~CharacterController() override;

    // Moves by the motion, sliding along what it meets; the sides it touched as collision flags. A null
    // self raises System.NullReferenceException.
    static int32_t INTERNAL_CALL_Move(const scripting::Ref<CharacterController>& self, Vector3& motion);
    int32_t Move(Vector3 motion);
    // Whether the controller touched the ground during its last move.
    bool get_isGrounded();
};
} // namespace QuarnEngine
