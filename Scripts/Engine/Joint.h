#pragma once
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class Rigidbody;

// A 3D joint between the game object's body and a connected body (or a fixed point in the world).
class Joint : public Component
{
public:
    ~Joint() override;
    // Set only; null ties the body to the world.
    void set_connectedBody(scripting::Ref<Rigidbody> body);
    Vector3 get_connectedAnchor();
    void set_connectedAnchor(Vector3 anchor);
    // Set only: whether the connected anchor follows the anchor.
    void set_autoConfigureConnectedAnchor(bool value);
    // Set only: whether the two joined bodies still collide with each other.
    void set_enableCollision(bool value);
};

// Holds the anchors between a minimum and a maximum distance through a spring. Its members are set
// only.
class SpringJoint : public Joint
{
public:
    ~SpringJoint() override;
    void set_spring(float value);
    void set_damper(float value);
    void set_minDistance(float value);
    void set_maxDistance(float value);
};
} // namespace QuarnEngine
