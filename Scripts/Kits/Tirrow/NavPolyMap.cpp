#include "Scripts/Kits/Tirrow/NavPolyMap.h"

#include <algorithm>

namespace Tirrow
{
using QuarnEngine::Vector2;

NavPolyMap::NavPolyMap(std::vector<NavPolygonRef> master, std::vector<NavPolygonRef> obstacle)
    : m_MasterPolygons(std::move(master)), m_ObstaclePolygons(std::move(obstacle))
{
    m_AllPolygons = m_MasterPolygons;
    m_AllPolygons.insert(m_AllPolygons.end(), m_ObstaclePolygons.begin(), m_ObstaclePolygons.end());
}

namespace NavGeometry
{
namespace
{
struct Corner
{
    Vector2 previous;
    Vector2 current;
    Vector2 next;
};

Corner CornerAt(const PointList& points, int index)
{
    const int count = static_cast<int>(points.size());
    const int previous = index == 0 ? count - 1 : index - 1;
    return {points[static_cast<size_t>(previous)], points[static_cast<size_t>(index)], points[static_cast<size_t>((index + 1) % count)]};
}
} // namespace

bool PointIsConcave(const PointList& points, int index)
{
    const Corner corner = CornerAt(points, index);
    const Vector2 a = corner.current - corner.previous;
    const Vector2 b = corner.next - corner.current;
    return a.x * b.y - a.y * b.x > 0.0f;
}

PointList InflatePolygon(const PointList& points, float distance)
{
    PointList inflated(points.size());
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
    {
        const Corner corner = CornerAt(points, i);
        const Vector2 u = (corner.next - corner.current).get_normalized();
        const Vector2 v = (corner.previous - corner.current).get_normalized();
        const Vector2 direction = (u + v).get_normalized();
        inflated[static_cast<size_t>(i)] = corner.current + direction * (PointIsConcave(points, i) ? distance : -distance);
    }
    return inflated;
}

bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d)
{
    const float denominator = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
    if (denominator == 0.0f)
        return false;
    const float numeratorS = (b.x - a.x) * (a.y - c.y) - (b.y - a.y) * (a.x - c.x);
    if (numeratorS == 0.0f)
        return false;
    const float numeratorR = (a.y - c.y) * (d.x - c.x) - (a.x - c.x) * (d.y - c.y);
    if (numeratorR == 0.0f)
        return false;
    const float r = numeratorR / denominator;
    const float s = numeratorS / denominator;
    return r > 0.0f && r < 1.0f && s > 0.0f && s < 1.0f;
}

bool PointInsidePolygon(const PointList& points, Vector2 point)
{
    const size_t count = points.size();
    if (count == 0)
        return false;
    // The ray starts left of every point (and never right of x = 0).
    float left = 0.0f;
    for (const Vector2& p : points)
        left = std::min(left, p.x);
    const Vector2 origin(left - 0.1f, point.y);
    int crossings = 0;
    for (size_t k = 0; k < count; ++k)
        if (SegmentsCross(origin, point, points[k], points[(k + 1) % count]))
            ++crossings;
    return crossings % 2 == 1;
}
} // namespace NavGeometry
} // namespace Tirrow
