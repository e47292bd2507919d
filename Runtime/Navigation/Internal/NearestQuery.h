#pragma once
#include "Runtime/Navigation/NavMesh.h"

class dtNavMeshQuery;
struct dtQueryFilter;

// The nearest-polygon search over queryPolygons. Made by the mesh it takes each polygon's closest point on
// its detail triangles; made by a query it first applies the filter and takes closestPointOnPoly, with
// the surface height. A polygon replaces the best one only when strictly nearer.
class NearestQuery : public dtQueryCallback
{
public:
    NearestQuery(const dtNavMesh& mesh, const float* centre);
    NearestQuery(const dtNavMeshQuery& query, const dtQueryFilter& filter, const float* centre);

    void visitPolygons(const dtTileEntry* tile, const dtPolyHandle* refs, const dtPolygonRecord* const* polys, int count) override;

    float bestDistance = 3.4028235e38f;
    dtPolyHandle bestRef = 0;
    float bestPoint[3] = {0.0f, 0.0f, 0.0f};

private:
    const dtNavMesh* m_Mesh = nullptr;
    const dtNavMeshQuery* m_Query = nullptr;
    const dtQueryFilter* m_Filter = nullptr;
    const float* m_Centre;
};
