#pragma once
#include "Runtime/Math/Vector3f.h"

// Axis-aligned box as center and half size per axis (extent, non-negative by convention). Stored
// in files as "m_Center" and "m_Extent".
struct AABB
{
    Vector3f center;
    Vector3f extent;

    AABB() = default;
    constexpr AABB(const Vector3f& c, const Vector3f& e) : center(c), extent(e) {}

    Vector3f GetMin() const { return center - extent; }
    Vector3f GetMax() const { return center + extent; }

    static const char* GetTypeString() { return "AABB"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(center, "m_Center");
        transfer.Transfer(extent, "m_Extent");
    }
};

inline bool operator==(const AABB& a, const AABB& b) { return a.center == b.center && a.extent == b.extent; }
inline bool operator!=(const AABB& a, const AABB& b) { return !(a == b); }

// The zero box (center and extent 0): what the renderer-bounds queries answer when there is
// nothing to measure.
inline constexpr AABB AABBZero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

// The same box as min and max corners. Empty is min = +infinity, max = −infinity on every axis,
// which any Encapsulate replaces.
struct AABBMinMax
{
    Vector3f min;
    Vector3f max;

    AABBMinMax() = default;
    constexpr AABBMinMax(const Vector3f& inMin, const Vector3f& inMax) : min(inMin), max(inMax) {}

    static AABBMinMax Empty()
    {
        const float inf = __builtin_inff();
        return AABBMinMax(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    }
    void Init() { *this = Empty(); }
    bool IsEmpty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
    void Encapsulate(const Vector3f& p)
    {
        min = Min(min, p);
        max = Max(max, p);
    }
    AABB ToAABB() const { return AABB((max + min) * 0.5f, (max - min) * 0.5f); }
};

inline bool operator==(const AABBMinMax& a, const AABBMinMax& b) { return a.min == b.min && a.max == b.max; }
inline bool operator!=(const AABBMinMax& a, const AABBMinMax& b) { return !(a == b); }
