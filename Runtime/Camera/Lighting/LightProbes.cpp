/*
 * Computes the probe lighting at a point as a weighted blend of spherical harmonics. The probes
 * form a mesh of tetrahedra, closed off outside the hull by open cells. FindTetrahedron walks this
 * mesh from a hint cell through neighbours until the weights show that the point is inside, and
 * GetInterpolatedSH blends the corner probes with those weights. The cell found is handed back as
 * the next hint, so an object that moves little needs few steps. The functions at the end choose
 * between probes and default lighting for a renderer.
 */
#include "Runtime/Camera/Lighting/LightProbes.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
// The stride of the realtime data: probe 2 starts at float 24.
constexpr int kLightProbesRealtimeFloats = 12;

bool LightProbesGammaSpace() { return GetActiveColorSpace() != 1; }

// The real root of t^3 + a t^2 + b t + c = 0 that places p on the hull surface.
double LightProbesSolveCubic(double a, double b, double c)
{
    // Substituting t = y - A removes the square term and leaves y^3 + 3By + 2D = 0. The sign of C
    // + D^2 then tells one real root from three. For t^3 - 8 this gives D = -4, root = 4 and w =
    // 2, so t is 2.
    const double A = a / 3.0;
    const double B = b / 3.0 - A * A;
    const double C = B * B * B;
    const double D = A * A * A - A * b / 2.0 + c / 2.0;
    if (C + D * D >= 0.0)
    {
        const double root = std::sqrt(C + D * D);
        double w = std::cbrt(root - D);
        // w is 0 only when B is 0; the other cube root of the pair then gives the same real root, and
        // with both 0 the root is threefold.
        if (w == 0.0)
            w = std::cbrt(-root - D);
        if (w == 0.0)
            return -A;
        return w - A - B / w;
    }
    // Three real roots, found by the cosine form. C is negative here and D^2 is below -C, so r is
    // above zero and the argument of acos stays within -1 and 1. The result is the largest root:
    // t^3 - 7t + 6 has the roots -3, 1 and 2 and gives 2.
    const double r = std::sqrt(-C);
    const double phi = std::acos(-D / r);
    const double r3 = std::cbrt(r);
    return (r3 - B / r3) * std::cos(phi / 3.0) - A;
}

double LightProbesSolveQuadratic(double a, double b, double c)
{
    // A vanishing square term leaves a linear equation, and dividing by 2a would blow up. If the
    // linear term vanishes too, or no real root exists, the answer is 0, which leaves the hull
    // triangle where it is.
    if (std::fabs(a) < 1e-5)
        return std::fabs(b) > 1e-5 ? -c / b : 0.0;
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return 0.0;
    return (std::sqrt(discriminant) - b) / (2.0 * a);
}

bool LightProbesAllNonNegative(const float coords[4])
{
    // Zero counts as inside, so a point on a shared face ends the walk in the first of the two
    // cells it reaches.
    return coords[0] >= 0.0f && coords[1] >= 0.0f && coords[2] >= 0.0f && coords[3] >= 0.0f;
}

// The face to cross: the one opposite the most negative coordinate.
int LightProbesExitFace(const float c[4])
{
    // On a tie the later index wins, so some face is always chosen.
    if (c[0] < c[1] && c[0] < c[2] && c[0] < c[3])
        return 0;
    if (c[1] < c[2] && c[1] < c[3])
        return 1;
    if (c[2] < c[3])
        return 2;
    return 3;
}
} // namespace

LightProbes::LightProbes() = default;
LightProbes::~LightProbes() = default;

void LightProbes::ComputeCellCoordinates(const Tetrahedron& cell, const Vector3f& p, float coords[4], float& t) const
{
    t = 0.0f;
    const size_t probeCount = m_Positions.size();
    // A negative fourth index marks an open cell: three hull probes and the space their rays sweep
    // outwards. Only such cells need entries in m_HullRays.
    const bool outer = cell.indices[3] < 0;
    const int corners = outer ? 3 : 4;
    for (int k = 0; k < corners; ++k)
    {
        // A cell naming a probe that does not exist cannot place the point: it is taken as it is and
        // interpolates nothing from the missing probe.
        const bool inPositions = cell.indices[k] >= 0 && static_cast<size_t>(cell.indices[k]) < probeCount;
        const bool inRays = !outer || (cell.indices[k] >= 0 && static_cast<size_t>(cell.indices[k]) < m_HullRays.size());
        if (!inPositions || !inRays)
        {
            // Four zeros pass the non-negative test, so the walk stops in this cell as well.
            coords[0] = coords[1] = coords[2] = coords[3] = 0.0f;
            return;
        }
    }
    const float* m = cell.matrix;
    if (!outer)
    {
        // The matrix, stored by columns, turns the offset from the fourth corner into three
        // barycentric weights, and the fourth brings the sum to 1. At that corner itself the
        // offset is zero and the weights are 0, 0, 0, 1.
        const Vector3f d = p - m_Positions[static_cast<size_t>(cell.indices[3])];
        coords[0] = m[0] * d.x + m[3] * d.y + m[6] * d.z;
        coords[1] = m[1] * d.x + m[4] * d.y + m[7] * d.z;
        coords[2] = m[2] * d.x + m[5] * d.y + m[8] * d.z;
        coords[3] = 1.0f - coords[0] - coords[1] - coords[2];
        return;
    }
    const Vector3f& p0 = m_Positions[static_cast<size_t>(cell.indices[0])];
    const Vector3f& p1 = m_Positions[static_cast<size_t>(cell.indices[1])];
    const Vector3f& p2 = m_Positions[static_cast<size_t>(cell.indices[2])];
    const float side = Dot(p - p0, Cross(p2 - p0, p1 - p0));
    if (side < 0.0f)
    {
        // Inside the hull's side of the face: back across face 3.
        coords[0] = coords[1] = coords[2] = 0.0f;
        coords[3] = -1.0f;
        return;
    }
    // For open cells the matrix is read by rows and gives, with the offsets, the polynomial's
    // coefficients at p. They are computed in double because the root finding loses many digits to
    // cancellation.
    const double a = static_cast<double>(m[0]) * p.x + static_cast<double>(m[1]) * p.y + static_cast<double>(m[2]) * p.z + cell.offsets[0];
    const double b = static_cast<double>(m[3]) * p.x + static_cast<double>(m[4]) * p.y + static_cast<double>(m[5]) * p.z + cell.offsets[1];
    const double c = static_cast<double>(m[6]) * p.x + static_cast<double>(m[7]) * p.y + static_cast<double>(m[8]) * p.z + cell.offsets[2];
    t = static_cast<float>(cell.indices[3] == -1 ? LightProbesSolveCubic(a, b, c) : LightProbesSolveQuadratic(a, b, c));
    // Pushes the three corners out along their rays by t, so that the triangle passes through p.
    // The weights within that triangle then lead to a side neighbour if one is negative.
    const Vector3f q0 = p0 + m_HullRays[static_cast<size_t>(cell.indices[0])] * t;
    const Vector3f q1 = p1 + m_HullRays[static_cast<size_t>(cell.indices[1])] * t;
    const Vector3f q2 = p2 + m_HullRays[static_cast<size_t>(cell.indices[2])] * t;
    float weights[4];
    ComputeHullTriangleWeights(q0, q1, q2, p, weights);
    coords[0] = weights[0];
    coords[1] = weights[1];
    coords[2] = weights[2];
    coords[3] = 0.0f;
}

void LightProbes::FindTetrahedron(const Vector3f& position, int32_t& inOutHint, float outCoords[4], float& outT, int32_t& outSteps) const
{
    const int32_t count = GetTetrahedraCount();
    outSteps = 0;
    outT = 0.0f;
    outCoords[0] = outCoords[1] = outCoords[2] = outCoords[3] = 0.0f;
    if (count == 0)
    {
        inOutHint = -1;
        return;
    }
    // A hint from another mesh or a fresh object may be out of range, and the walk then starts at
    // cell 0.
    int32_t cell = inOutHint >= 0 && inOutHint < count ? inOutHint : 0;
    int32_t previous = -1;
    int32_t beforePrevious = -1;
    for (int32_t step = 0; step < count; ++step)
    {
        ++outSteps;
        const Tetrahedron& tetrahedron = m_Tetrahedra[static_cast<size_t>(cell)];
        ComputeCellCoordinates(tetrahedron, position, outCoords, outT);
        // Rounding can make two cells each point to the other. In a walk A, B, A the third step
        // matches beforePrevious and stops. Longer loops end after count steps. Each exit comes
        // after the coordinates were computed for the current cell, so they match the returned
        // hint, though some may then be negative.
        if (LightProbesAllNonNegative(outCoords) || cell == beforePrevious || step + 1 == count)
            break;
        const int32_t next = tetrahedron.neighbours[LightProbesExitFace(outCoords)];
        // Corrupt data may name no cell: the walk ends in the last cell.
        if (next < 0 || next >= count)
            break;
        beforePrevious = previous;
        previous = cell;
        cell = next;
    }
    inOutHint = cell;
}

// Overwrites outSH with the baked probe, or clears it for a bad index, and adds the scaled
// realtime part. The result stays linear, so callers can blend several probes and convert once at
// the end.
void LightProbes::AccumulateProbeSH(int32_t index, SphericalHarmonicsL2& outSH, float realtimeScale) const
{
    if (index >= 0 && static_cast<size_t>(index) < m_BakedCoefficients.size())
        outSH = m_BakedCoefficients[static_cast<size_t>(index)];
    else
        outSH.Clear();
    if (m_HasRealtimeData && m_RealtimeData.probes != nullptr && index >= 0 && index < m_RealtimeData.count)
        outSH.AddWeightedL1(m_RealtimeData.probes + static_cast<size_t>(index) * kLightProbesRealtimeFloats, realtimeScale);
}

bool LightProbes::GetProbeSH(int32_t index, SphericalHarmonicsL2& outSH, float realtimeScale) const
{
    AccumulateProbeSH(index, outSH, realtimeScale);
    if (LightProbesGammaSpace())
        outSH.ConvertLinearToGamma();
    return true;
}

void LightProbes::GetInterpolatedSH(const Vector3f& position, int32_t& inOutHint, float outCoords[4], float& outT,
                                    SphericalHarmonicsL2& outSH, float realtimeScale) const
{
    outSH.Clear();
    outT = 0.0f;
    outCoords[0] = outCoords[1] = outCoords[2] = outCoords[3] = 0.0f;
    const int32_t count = GetTetrahedraCount();
    if (count > 0 && GetProbeCount() > 0)
    {
        int32_t steps = 0;
        FindTetrahedron(position, inOutHint, outCoords, outT, steps);
        if (inOutHint >= 0 && inOutHint < count)
        {
            const Tetrahedron& cell = m_Tetrahedra[static_cast<size_t>(inOutHint)];
            const int corners = cell.indices[3] < 0 ? 3 : 4;
            for (int k = 0; k < corners; ++k)
            {
                SphericalHarmonicsL2 probe;
                AccumulateProbeSH(cell.indices[k], probe, realtimeScale);
                // An open cell has only three probes; its fourth index is negative and its fourth
                // weight 0.
                outSH.AddWeighted(probe, outCoords[k]);
            }
            // Must come after the sum, since gamma values do not add up linearly.
            if (LightProbesGammaSpace())
                outSH.ConvertLinearToGamma();
            return;
        }
    }
    inOutHint = -1;
    outCoords[0] = outCoords[1] = outCoords[2] = outCoords[3] = 0.0f;
}

void LightProbes::SetRealtimeProbeData(const RealtimeProbeData* data)
{
    if (data == nullptr)
    {
        m_HasRealtimeData = false;
        m_RealtimeData = RealtimeProbeData();
        return;
    }
    // Data for a different number of probes is ignored and whatever was set before stays in use.
    if (data->count != GetProbeCount())
        return;
    // Lookups read through the probes pointer later on, so that memory has to stay readable until
    // other data or null replaces it.
    m_RealtimeData = *data;
    m_HasRealtimeData = true;
}

// The index holds copies, so it must be rebuilt after m_ProbeSets changes. The stable sort keeps
// entries with equal ids in their original order, and the lookup returns the first of them.
void LightProbes::RebuildProbeSetIndex()
{
    m_ProbeSetIndex.clear();
    m_ProbeSetIndex.reserve(m_ProbeSets.size());
    for (const LightProbeSetEntry& entry : m_ProbeSets)
        m_ProbeSetIndex.push_back(ProbeSetIndexItem{entry.id, entry});
    std::stable_sort(m_ProbeSetIndex.begin(), m_ProbeSetIndex.end(), [](const ProbeSetIndexItem& a, const ProbeSetIndexItem& b) { return a.id < b.id; });
}

const LightProbes::ProbeSetIndexItem* LightProbes::FindProbeSet(const Hash128& id) const
{
    const ProbeSetIndexItem* end = m_ProbeSetIndex.end();
    const ProbeSetIndexItem* found =
        std::lower_bound(m_ProbeSetIndex.begin(), end, id, [](const ProbeSetIndexItem& item, const Hash128& key) { return item.id < key; });
    // The search yields the first id that is not smaller, which may be a larger one, so equality
    // has to be checked.
    return found != end && found->id == id ? found : nullptr;
}

int32_t LightProbes::GetProbeSetFirstProbe(const Hash128& id) const
{
    const ProbeSetIndexItem* item = FindProbeSet(id);
    return item != nullptr ? item->entry.firstProbe : -1;
}

LightProbes* GetLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

bool ObjectUsesLightProbes(const BaseRenderer& renderer, bool tetrahedraExist, bool probesExist)
{
    const int32_t usage = renderer.GetLightProbeUsage();
    const bool wanted = (usage == 1 && tetrahedraExist) || (usage == 2 && probesExist);
    // A lightmap in either slot rules probes out.
    return wanted && !IsLightmappedIndex(renderer.GetLightmapIndexRaw(0)) && !IsLightmappedIndex(renderer.GetLightmapIndexRaw(1));
}

bool GetRendererLightProbeSH(BaseRenderer& renderer, const Vector3f& boundsCenter, SphericalHarmonicsL2& outSH)
{
    const LightmapSettings* settings = GetLightmapSettings();
    const int32_t usage = renderer.GetLightProbeUsage();
    if (settings == nullptr || (usage != 1 && usage != 2))
        return false;
    // With usage 2 the hint is itself the probe index, so it is read directly and not updated.
    // With usage 1 it is the starting cell of the walk.
    if (usage == 2)
        return settings->GetLightProbeCoefficients(renderer.GetLightProbeHint(), outSH);
    Vector3f position = boundsCenter;
    // The anchor replaces the bounds centre only if it resolves to a Transform.
    if (const int32_t anchorID = renderer.GetProbeAnchor(); anchorID != 0)
        if (const auto* anchor = dynamic_cast<Transform*>(ResolvePPtr(anchorID)))
            position = anchor->GetPosition();
    int32_t hint = renderer.GetLightProbeHint();
    settings->InterpolateLightProbe(position, hint, outSH);
    renderer.SetLightProbeHint(hint);
    return true;
}

void GetObjectSH(BaseRenderer& renderer, const SphericalHarmonicsL2& defaultSH, bool useProbes, SphericalHarmonicsL2& outSH)
{
    // The default also applies when the probe lookup returns false, for example without lightmap
    // settings.
    if (useProbes && GetRendererLightProbeSH(renderer, renderer.GetTransformInfo().worldAABB.center, outSH))
        return;
    outSH = defaultSH;
}
