/*
 * Stores a box as centre and half size and derives size, min and max from them on demand, so the
 * views cannot drift apart. Setting a corner rebuilds both fields through SetFromMinMax, while
 * setting the size or centre touches one field.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// An axis-aligned box as centre and half size. Negative extents are kept as they are.
struct Bounds
{
    Vector3 center;
    // Half the size on each axis; a negative value makes get_min return the larger corner.
    Vector3 extents;

    Bounds() = default;
    // Takes the full size: (2,4,6) is stored as extents (1,2,3).
    Bounds(const Vector3& inCenter, const Vector3& size) : center(inCenter), extents(size * 0.5f) {}

    Vector3 get_center() const { return center; }
    void set_center(const Vector3& value) { center = value; }
    Vector3 get_extents() const { return extents; }
    void set_extents(const Vector3& value) { extents = value; }
    Vector3 get_size() const { return extents * 2.0f; }
    void set_size(const Vector3& value) { extents = value * 0.5f; }
    Vector3 get_min() const { return center - extents; }
    Vector3 get_max() const { return center + extents; }
    // The opposite corner stays and the centre moves. To move a box from 0..4 to 10..12,
    // set_min(10) gives centre 7 and extent -3; set_max(12) then reads min back as 10 and ends
    // with centre 11, extent 1. Clamping negative extents would break such a sequence.
    void set_min(const Vector3& value) { SetFromMinMax(value, get_max()); }
    void set_max(const Vector3& value) { SetFromMinMax(get_min(), value); }
    void SetFromMinMax(const Vector3& min, const Vector3& max);

    void GrowToInclude(const Vector3& point);
    void GrowToInclude(const Bounds& other);
    void Inflate(float amount);
    void Inflate(const Vector3& amount);
    // Touching faces overlap.
    bool Overlaps(const Bounds& other) const;

    // Native box queries; faces count as inside.
    bool Contains(const Vector3& point) const;
    // The squared distance, so compare it with a squared radius.
    float SqrDistance(const Vector3& point) const;
    bool IntersectRay(const Ray& ray) const;
    bool IntersectRay(const Ray& ray, float& distance) const;
    Vector3 ClosestPoint(const Vector3& point) const;
    static bool Internal_Contains(const Bounds& box, const Vector3& point);
    static float Internal_SqrDistance(const Bounds& box, const Vector3& point);
    static bool Internal_IntersectRay(const Ray& ray, const Bounds& box, float& distance);
    static Vector3 Internal_GetClosestPoint(const Bounds& box, const Vector3& point);

    static bool OperatorEqual(const Bounds& a, const Bounds& b);
    static bool OperatorNotEqual(const Bounds& a, const Bounds& b) { return !OperatorEqual(a, b); }
    bool EqualsObject(const scripting::Value& other) const;
    int32_t GetHashCode() const;
    std::string ToString() const;
    std::string ToString(const std::string& format) const;
};

inline bool operator==(const Bounds& a, const Bounds& b) { return Bounds::OperatorEqual(a, b); }
inline bool operator!=(const Bounds& a, const Bounds& b) { return Bounds::OperatorNotEqual(a, b); }
} // namespace QuarnEngine
