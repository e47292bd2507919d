#pragma once
#include <cstdint>

#include "Runtime/Core/Hash128.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

class BaseRenderer;

// One cell of the probe tetrahedralization. An inner cell's matrix maps p - P3 (P3 the position of its
// fourth probe) to its first three barycentric coordinates. A negative fourth index marks an outer cell
// that extends a hull triangle to infinity along the probes' hull rays: -1 with a cubic hull function,
// any other negative value with a quadratic one; the matrix columns and offsets then hold the
// coefficients of that function as three affine functions of p.
struct Tetrahedron
{
    int32_t indices[4] = {0, 0, 0, 0};
    // The cell across the face opposite vertex k.
    int32_t neighbours[4] = {-1, -1, -1, -1};
    // Column-major 3 x 3: m[column * 3 + row].
    float matrix[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    float offsets[3] = {0, 0, 0};
};

// Where a probe set's probes start in the real-time probe array the GI runtime fills.
struct LightProbeSetEntry
{
    Hash128 id;
    int32_t firstProbe = 0;
    int32_t extra = 0; // carried along; nothing here reads it
};

// The GI runtime's real-time probes: 12 floats each (per channel constant, x, y, z).
struct RealtimeProbeData
{
    const float* probes = nullptr;
    int32_t count = 0;
};

// The run-time side of a scene's light probes: the tetrahedralization the probe positions span, the
// baked coefficients, the link to the GI runtime's real-time probes and the probe-set index. The data
// is filled in code (this system has no loader for it). Main thread only.
class LightProbes
{
public:
    struct ProbeSetIndexItem
    {
        Hash128 id;
        LightProbeSetEntry entry;
    };

    LightProbes();
    ~LightProbes();
    LightProbes(const LightProbes&) = delete;
    LightProbes& operator=(const LightProbes&) = delete;

    // The data, as the baking left it.
    dynamic_array<Tetrahedron> m_Tetrahedra;
    dynamic_array<Vector3f> m_HullRays;  // one per probe
    dynamic_array<Vector3f> m_Positions; // one per probe; their count is the probe count
    dynamic_array<LightProbeSetEntry> m_ProbeSets;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients;

    int32_t GetProbeCount() const { return static_cast<int32_t>(m_Positions.size()); }
    int32_t GetTetrahedraCount() const { return static_cast<int32_t>(m_Tetrahedra.size()); }

    // Walks from the hinted cell to the one containing the position. The hint keeps the last cell
    // visited; outCoords receive that cell's barycentric coordinates, outT the hull parameter of an
    // outer cell (0 for an inner one), outSteps the number of cells visited.
    void FindTetrahedron(const Vector3f& position, int32_t& inOutHint, float outCoords[4], float& outT, int32_t& outSteps) const;
    // The probes' SH at the position; zero with hint -1 when there is nothing to interpolate.
    void GetInterpolatedSH(const Vector3f& position, int32_t& inOutHint, float outCoords[4], float& outT,
                           SphericalHarmonicsL2& outSH, float realtimeScale) const;
    // One probe's SH, baked plus real-time times the scale; an index outside the data is a zero probe.
    bool GetProbeSH(int32_t index, SphericalHarmonicsL2& outSH, float realtimeScale) const;

    // Null detaches; data whose count differs from the probe count is ignored.
    void SetRealtimeProbeData(const RealtimeProbeData* data);
    const RealtimeProbeData* GetRealtimeProbeData() const { return m_HasRealtimeData ? &m_RealtimeData : nullptr; }

    void RebuildProbeSetIndex();
    // The item with the id, or null (the end) when it is not registered.
    const ProbeSetIndexItem* FindProbeSet(const Hash128& id) const;
    // -1 for an id that is not registered.
    int32_t GetProbeSetFirstProbe(const Hash128& id) const;

private:
    // The probe SH without the gamma adaptation.
    void AccumulateProbeSH(int32_t index, SphericalHarmonicsL2& outSH, float realtimeScale) const;
    void ComputeCellCoordinates(const Tetrahedron& cell, const Vector3f& position, float coords[4], float& t) const;

    RealtimeProbeData m_RealtimeData;
    bool m_HasRealtimeData = false;
    dynamic_array<ProbeSetIndexItem> m_ProbeSetIndex;
};

// The scene's light probes through the lightmap settings; null without either.
LightProbes* GetLightProbes();

// Whether the renderer takes its lighting from probes: usage 1 with tetrahedra or usage 2 with probes,
// and no lightmap of either kind.
bool ObjectUsesLightProbes(const BaseRenderer& renderer, bool tetrahedraExist, bool probesExist);
// The renderer's probe SH; usage 1 interpolates at the probe anchor (else the bounds centre) and
// updates the renderer's hint. False for usage 0 or without lightmap settings.
bool GetRendererLightProbeSH(BaseRenderer& renderer, const Vector3f& boundsCenter, SphericalHarmonicsL2& outSH);
// The probe SH when useProbes and the renderer has them, else the default (the scene's ambient).
void GetObjectSH(BaseRenderer& renderer, const SphericalHarmonicsL2& defaultSH, bool useProbes, SphericalHarmonicsL2& outSH);
