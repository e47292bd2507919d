#pragma once
#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
// The friction and bounciness a 3D collider uses, as scripts hold and pass it. Its own members arrive
// with the 3D physics.
class PhysicMaterial : public Object
{
public:
    ~PhysicMaterial() override;
};
} // namespace QuarnEngine
