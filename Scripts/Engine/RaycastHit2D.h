#pragma once
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class Rigidbody2D;
class Transform;

// The result of a 2D cast, a value copied whole. All zero (and no collider) when nothing was hit.
// The native side writes it in this layout: cast position, point, normal, distance, fraction, collider.
struct RaycastHit2D
{
    // Where the cast shape was when it hit; no accessor reads it.
    Vector2 centroid;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    scripting::Ref<Collider2D> collider;

    Vector2 get_point() const;
    Vector2 get_normal() const;
    float get_distance() const;
    float get_fraction() const;
    // The collider as it was hit, even when it has been destroyed since.
    scripting::Ref<Collider2D> get_collider() const;
    // The collider's rigid body; null without a live collider.
    scripting::Ref<Rigidbody2D> get_rigidbody() const;
    // The rigid body's transform, else the live collider's, else null.
    scripting::Ref<Transform> get_transform() const;
    // True when the collider is alive: the test scripts write as "if (hit)".
    static bool OperatorBool(const RaycastHit2D& hit);
    explicit operator bool() const { return OperatorBool(*this); }
};

using RaycastHit2DArray = scripting::Array<RaycastHit2D>;
} // namespace QuarnEngine
