/*
 * Joins both polygon lists into a third that shares the polygons, reading the members because the
 * parameters were moved from.
 */
#include "Scripts/Kits/Tirrow/NavPolyMap.h"

#include <utility>

namespace Tirrow
{
NavPolyMap::NavPolyMap(std::vector<NavPolygonRef> master, std::vector<NavPolygonRef> obstacle)
    : m_MasterPolygons(std::move(master)), m_ObstaclePolygons(std::move(obstacle))
{
    m_AllPolygons = m_MasterPolygons;
    m_AllPolygons.insert(m_AllPolygons.end(), m_ObstaclePolygons.begin(), m_ObstaclePolygons.end());
}
} // namespace Tirrow
