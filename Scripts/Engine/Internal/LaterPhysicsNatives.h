#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct Vector3f;

// Natives of the 3D physics' script face that arrive with the 3D physics. Until then each resolves
// through the binding table under its registration string, so a call raises the missing-method error
// unless something is registered there (the scene harness registers a recording stand-in).
namespace later_physics_natives
{
using Wrapper = scripting::ScriptObject*;

// "QuarnEngine.Rigidbody::INTERNAL_CALL_MovePosition": the body, then the position.
using RigidbodyMovePosition = void (*)(Wrapper self, const Vector3f* position);
// "QuarnEngine.CharacterController::INTERNAL_CALL_Move": the controller, then the motion; the collision
// flags of the move.
using CharacterControllerMove = int32_t (*)(Wrapper self, const Vector3f* motion);
// "QuarnEngine.CharacterController::get_isGrounded": whether the last move ended touching the ground.
using CharacterControllerIsGrounded = bool (*)(Wrapper self);
// "QuarnEngine.Rigidbody::set_freezeRotation": the body, then whether physics may turn it (0) or not (1).
using RigidbodySetFreezeRotation = void (*)(Wrapper self, int32_t freeze);
} // namespace later_physics_natives
