#pragma once
#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
// A 3D collider. Trigger messages carry one; the 3D physics members come with the physics kit.
class Collider : public Component
{
};
} // namespace QuarnEngine
