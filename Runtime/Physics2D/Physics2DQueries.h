#pragma once
#include <cstdint>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Physics2D/RaycastHit2D.h"
#include "Runtime/Utilities/dynamic_array.h"

class b2Fixture;
class b2Shape;
class b2World;
class Collider2D;

// The query objects behind the Physics2DManager's queries. Each lives for one call on the main thread,
// between world steps. They share three filters: the layer mask (bit of the collider's game object
// layer), the depth range (the game object's world z, bounds swapped when given the wrong way round,
// infinities replaced by the largest float) and triggers (skipped unless the settings let queries hit
// them). Each result list holds at most one entry per collider.

// The filter inputs every query takes.
struct QueryFilter2D
{
    int32_t layerMask = -1;
    float minDepth = -3.4028235e38f;
    float maxDepth = 3.4028235e38f;

    QueryFilter2D() = default;
    // Normalises the depth range as described above.
    QueryFilter2D(int32_t mask, float minimum, float maximum);
    // The collider of the fixture when it passes; null otherwise.
    Collider2D* Accept(b2Fixture* fixture) const;
};

// The world z of the collider's game object (0 without a transform).
float QueryColliderDepth(const Collider2D& collider);

// Segment from start to end: every collider it crosses, with the nearest hit of each. With the start
// inside flag (or the settings' start-in-colliders switch) the colliders holding the start come first
// with fraction 0.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const Vector2f& start, const Vector2f& end, const QueryFilter2D& filter, dynamic_array<RaycastHit2D>& results);
    // The number of hits, sorted by fraction.
    int Run(b2World& world, bool startInside);
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

private:
    Vector2f m_Start;
    Vector2f m_End;
    QueryFilter2D m_Filter;
    dynamic_array<RaycastHit2D>& m_Results;
};

// One fixture a cast may hit, and when it first touches.
struct CastCandidate2D
{
    b2Fixture* fixture = nullptr;
    int32_t childIndex = -1;
    float fraction = 0.0f;
    float distance = 0.0f;
    Vector2f centroid{0.0f, 0.0f};
    b2Rot rotation;
};

// A shape swept from start to end without turning: the fixtures it first touches, each with the pose
// of the shape at that moment, the contact point and the normal from the hit collider to the shape.
class Cast2DQueryBase : public b2QueryCallback
{
public:
    Cast2DQueryBase(const Vector2f& start, const Vector2f& end, float angle, const QueryFilter2D& filter,
                    dynamic_array<RaycastHit2D>& results);
    ~Cast2DQueryBase() override = default;
    // The number of hits, in the order of first contact.
    int Run(b2World& world, bool startInside);
    bool ReportFixture(b2Fixture* fixture) override;

protected:
    // The shape in its own frame, about its origin.
    virtual const b2Shape& GetCastShape() = 0;

private:
    void Prepare();
    void AddResult(const CastCandidate2D& candidate);
    // Writes the hit of the candidate; false when the shapes make no contact point there.
    bool ComputeContact(const CastCandidate2D& candidate, RaycastHit2D& hit);

    Vector2f m_Start;
    Vector2f m_End;
    float m_Angle;
    QueryFilter2D m_Filter;
    b2AABB m_SweptBounds;
    b2Sweep m_Sweep;
    dynamic_array<CastCandidate2D> m_Candidates;
    dynamic_array<RaycastHit2D>& m_Results;
    bool m_Prepared = false;
};

class CircleCast2DQuery : public Cast2DQueryBase
{
public:
    CircleCast2DQuery(float radius, const Vector2f& start, const Vector2f& end, const QueryFilter2D& filter,
                      dynamic_array<RaycastHit2D>& results);

protected:
    const b2Shape& GetCastShape() override;

private:
    float m_Radius;
    b2CircleShape m_Circle;
};

// The colliders containing a point; edges contain none.
class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const Vector2f& point, const QueryFilter2D& filter, dynamic_array<Collider2D*>& results);
    // The number of colliders, sorted by depth.
    int Run(b2World& world);
    bool ReportFixture(b2Fixture* fixture) override;

private:
    Vector2f m_Point;
    QueryFilter2D m_Filter;
    dynamic_array<Collider2D*>& m_Results;
};

// The colliders touching a circle; below a radius of 1e-5 the point query at the centre.
class OverlapCircleQuery2D : public b2QueryCallback
{
public:
    OverlapCircleQuery2D(const Vector2f& centre, float radius, const QueryFilter2D& filter, dynamic_array<Collider2D*>& results);
    int Run(b2World& world);
    bool ReportFixture(b2Fixture* fixture) override;

private:
    Vector2f m_Centre;
    float m_Radius;
    QueryFilter2D m_Filter;
    b2CircleShape m_Circle;
    dynamic_array<Collider2D*>& m_Results;
};

// The colliders touching the box between two corners (in any order).
class OverlapAreaQuery2D : public b2QueryCallback
{
public:
    OverlapAreaQuery2D(const Vector2f& cornerA, const Vector2f& cornerB, const QueryFilter2D& filter, dynamic_array<Collider2D*>& results);
    // 0 without querying for a box that is inverted or not finite.
    int Run(b2World& world);
    bool ReportFixture(b2Fixture* fixture) override;

private:
    Vector2f m_Min;
    Vector2f m_Max;
    QueryFilter2D m_Filter;
    dynamic_array<Collider2D*>& m_Results;
};
