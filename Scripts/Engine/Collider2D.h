#pragma once
#include <cstdint>

#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class Rigidbody2D;

using Vector2Array = scripting::Array<Vector2>;

// The friction and bounciness a 2D collider shares with others; scripts pass it around.
class PhysicsMaterial2D : public Object
{
public:
    ~PhysicsMaterial2D() override;
};

// A 2D collision shape of a game object. Every member reads or writes the native collider.
class Collider2D : public Behaviour
{
public:
    ~Collider2D() override;

    bool get_isTrigger();
    void set_isTrigger(bool value);
    Vector2 get_offset();
    // The rigid body the collider belongs to, or null.
    scripting::Ref<Rigidbody2D> get_attachedRigidbody();
    // The number of physics shapes the collider has right now.
    int32_t get_shapeCount();
    scripting::Ref<PhysicsMaterial2D> get_sharedMaterial();
    void set_sharedMaterial(scripting::Ref<PhysicsMaterial2D> material);
};

using Collider2DArray = scripting::Array<scripting::Ref<Collider2D>>;

class CircleCollider2D : public Collider2D
{
public:
    ~CircleCollider2D() override;
    float get_radius();
    void set_radius(float radius);
};

class BoxCollider2D : public Collider2D
{
public:
    ~BoxCollider2D() override;
    Vector2 get_size();
    void set_size(Vector2 size);
};

class EdgeCollider2D : public Collider2D
{
public:
    ~EdgeCollider2D() override;
    // Points the native collider refuses are logged ("Invalid points assigned to 2D edge collider.").
    void set_points(scripting::Ref<Vector2Array> points);
};

class PolygonCollider2D : public Collider2D
{
public:
    ~PolygonCollider2D() override;
    // The first path's points.
    scripting::Ref<Vector2Array> get_points();
    void set_points(scripting::Ref<Vector2Array> points);
    // Index checks are the native side's (System.ArgumentException).
    scripting::Ref<Vector2Array> GetPath(int32_t index);
    void SetPath(int32_t index, scripting::Ref<Vector2Array> points);
    int32_t get_pathCount();
    void set_pathCount(int32_t count);
    int32_t GetTotalPointCount();

    // Replaces the polygon by a regular polygon of the given sides, scaled and moved. Two sides or fewer,
    // or a scale axis of zero or less, are logged and leave the collider as it was.
    static void INTERNAL_CALL_CreatePrimitive(scripting::Ref<PolygonCollider2D> self, int32_t sides, Vector2& scale, Vector2& offset);
    void CreatePrimitive(int32_t sides, Vector2 scale, Vector2 offset);
    void CreatePrimitive(int32_t sides, Vector2 scale);
    void CreatePrimitive(int32_t sides);
};
} // namespace QuarnEngine
