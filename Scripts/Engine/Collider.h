#pragma once
#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
// A 3D collision shape of a game object, as physics queries hand it to scripts. Its own members
// arrive with the 3D physics.
class Collider : public Component
{
};

using ColliderArray = scripting::Array<scripting::Ref<Collider>>;
} // namespace QuarnEngine
