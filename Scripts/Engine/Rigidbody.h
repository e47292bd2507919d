#pragma once
#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
// A 3D rigid body of a game object, as collision reports hand it to scripts. Its own members arrive
// with the 3D physics.
class Rigidbody : public Component
{
};
} // namespace QuarnEngine
