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
} // namespace Tirrow
