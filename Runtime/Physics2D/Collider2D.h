#pragma once
#include "Runtime/BaseClasses/Behaviour.h"

class Rigidbody2D;

// The base of the 2D colliders, as far as the world manager, its contact filter and the rigid body use
// it. Each fixture a collider makes carries the collider as its user data. The concrete colliders
// (shapes, materials, triggers, offsets) derive from it.
class Collider2D : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Collider2D, Behaviour)
    explicit Collider2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Behaviour(label, mode) {}

    // Makes the physics library evaluate every pair of this collider's fixtures again.
    virtual void Refilter() = 0;
    // The rigid body whose physics body holds this collider's fixtures, or null (the ground body).
    virtual Rigidbody2D* GetAttachedRigidbody() const = 0;
    // Rebuilds the fixtures, leaving the given body out when choosing where they go.
    virtual void RecreateShapes(const Rigidbody2D* ignoredBody) = 0;
    virtual void DestroyShapes() = 0;
};
