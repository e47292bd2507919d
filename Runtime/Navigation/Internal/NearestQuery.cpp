/*
 * Keeps the nearest polygon across successive visitPolygons batches, so one object serves one
 * search and its best fields are read afterwards. Whether m_Query is set decides between the
 * filtered and the mesh-only route.
 */
#include "Runtime/Navigation/Internal/NearestQuery.h"

#include "Runtime/Navigation/Internal/NavGeometry.h"
#include "Runtime/Navigation/NavMeshQuery.h"

// Only pointers are kept, so the mesh and the centre must outlive the search.
NearestQuery::NearestQuery(const dtNavMesh& mesh, const float* centre) : m_Mesh(&mesh), m_Centre(centre) {}

NearestQuery::NearestQuery(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* centre)
    : m_Query(&query), m_Filter(&filter), m_Centre(centre)
{
}

void NearestQuery::visitPolygons(const dtTileEntry* tile, const dtPolyHandle* refs, const dtPolygonRecord* const* polys, int count)
{
    for (int i = 0; i < count; ++i)
    {
        float closest[3];
        if (m_Query != nullptr)
        {
            // The cheap flag test runs first, sparing rejected polygons the projection.
            if (!m_Filter->passFilter(polys[i]->flags) || NavStatusFailed(m_Query->closestPointOnPoly(refs[i], m_Centre, closest)))
                continue;
        }
        else
        {
            // The pointer difference is the polygon's index in its tile, which also selects its
            // detail mesh; without triangles there is nothing to project onto.
            if (tile->detailMeshes[polys[i] - tile->polys].triCount == 0)
                continue;
            m_Mesh->closestPointOnDetailTriangles(tile, polys[i], m_Centre, closest);
        }
        const float d = NavVdistSqr(m_Centre, closest);
        if (d < bestDistance)
        {
            bestDistance = d;
            bestRef = refs[i];
            NavVcopy(bestPoint, closest);
        }
    }
}
