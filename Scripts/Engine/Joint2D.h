#pragma once
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class Rigidbody2D;

// A 2D joint between the game object's body and a connected body (or the world).
class Joint2D : public Behaviour
{
public:
    ~Joint2D() override;
    // Set only; null connects the joint to the world.
    void set_connectedBody(scripting::Ref<Rigidbody2D> body);
    // Set only: whether the two joined bodies still collide with each other.
    void set_enableCollision(bool value);
};

// A joint with an anchor on the connected body.
class AnchoredJoint2D : public Joint2D
{
public:
    ~AnchoredJoint2D() override;
    Vector2 get_connectedAnchor();
    void set_connectedAnchor(Vector2 anchor);
};

// Holds the two anchors at a distance through a spring. Its members are set only.
class SpringJoint2D : public AnchoredJoint2D
{
public:
    ~SpringJoint2D() override;
    void set_distance(float distance);
    void set_dampingRatio(float ratio);
    void set_frequency(float frequency);
};
} // namespace QuarnEngine
