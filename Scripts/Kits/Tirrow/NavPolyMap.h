#pragma once
#include <memory>
#include <vector>

#include "Scripts/Engine/Vector2.h"

namespace Tirrow
{
using PointList = std::vector<QuarnEngine::Vector2>;

// A closed polygon in world space: point i joins point (i + 1) mod n. The order of the points is the
// polygon's winding, kept as produced.
struct NavPolygon
{
    PointList points;
};
using NavPolygonRef = std::shared_ptr<const NavPolygon>;

// The walkable area: the master polygons bound it (the first one is the boundary, any further one is a
// hole), the obstacle polygons cut holes into it. allPolygons is master followed by obstacles, fixed
// when the map is made.
class NavPolyMap
{
public:
    NavPolyMap(std::vector<NavPolygonRef> master, std::vector<NavPolygonRef> obstacle);

    const std::vector<NavPolygonRef>& GetMasterPolygons() const { return m_MasterPolygons; }
    const std::vector<NavPolygonRef>& GetObstaclePolygons() const { return m_ObstaclePolygons; }
    const std::vector<NavPolygonRef>& GetAllPolygons() const { return m_AllPolygons; }

private:
    std::vector<NavPolygonRef> m_MasterPolygons;
    std::vector<NavPolygonRef> m_ObstaclePolygons;
    std::vector<NavPolygonRef> m_AllPolygons;
};

// The polygon tests the map is built on. Points are world-space; polygons closed.
namespace NavGeometry
{
// Offsets every corner by the distance along the bisector of its edges: outwards at convex corners
// (clockwise polygons grow), inwards at concave ones (counter-clockwise polygons shrink).
PointList InflatePolygon(const PointList& points, float distance);
// Whether the corner turns left (incoming and outgoing edge, y up).
bool PointIsConcave(const PointList& points, int index);
// Proper crossing of a-b and c-d; touching at an end, running along, or meeting at a vertex is none.
bool SegmentsCross(QuarnEngine::Vector2 a, QuarnEngine::Vector2 b, QuarnEngine::Vector2 c, QuarnEngine::Vector2 d);
// Even-odd test with a ray from the left of every point; false for an empty polygon.
bool PointInsidePolygon(const PointList& points, QuarnEngine::Vector2 point);
} // namespace NavGeometry
} // namespace Tirrow
