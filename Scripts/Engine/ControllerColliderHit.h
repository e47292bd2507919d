#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// What a character controller reports when it hits a collider while moving. Receivers pass it on
// unchanged; its contents come with the physics kit.
class ControllerColliderHit : public scripting::ScriptObject
{
};
} // namespace QuarnEngine
