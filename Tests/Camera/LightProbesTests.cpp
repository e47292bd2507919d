/*
 * Checks light probe lookup on a hand-built mesh of five cells, whose roots and weights can be
 * worked out on paper. A walk starts from a hint cell, steps across neighbours to the cell holding
 * a point, and yields weights and a hull parameter t; interpolation blends the probes' spherical
 * harmonics with them. The later tests go through a renderer and the lightmap settings, which add
 * the usage mode, the anchor, the ambient fallback and the real-time scale. Scene settings sit in
 * a global manager slot, so a test that needs the state without them must check it before
 * installing them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"

namespace
{
// Four probes at the corners of a unit tetrahedron: one inner cell (0) and an outer cell per hull face
// (1 + k for the face opposite probe k). The hull rays point away from the centroid, so the hull
// surface at parameter t is the face scaled by 1 + t about the centroid; the outer cells' hull
// functions have that t as their real root: (t - r)(t^2 + 1) for cubic cells, 0 t^2 + t - r for
// quadratic ones, r affine in p.
std::unique_ptr<LightProbes> MakeProbeTetrahedron(bool cubicOuterCells, size_t bakedProbes = 4)
{
    // Cell order is part of the contract here: the inner cell is pushed first and the outer ones
    // in order of their opposite probe, because the neighbour links are written as plain numbers
    // before those cells exist.
    auto probes = std::make_unique<LightProbes>();
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const Vector3f centroid(0.25f, 0.25f, 0.25f);
    for (const Vector3f& p : positions)
    {
        probes->m_Positions.push_back(p);
        probes->m_HullRays.push_back(p - centroid);
    }
    // With fewer baked probes than positions, the last probes have a place in the mesh but no
    // coefficients; the corrupt-index test asks for 3 to get that.
    for (size_t k = 0; k < bakedProbes; ++k)
    {
        SphericalHarmonicsL2 sh;
        sh.Clear();
        // The values differ by probe and by channel, so a mixed-up index shows: probe 0 holds 1,
        // 10 and 0, probe 3 holds 4, 40 and -1.5.
        sh.GetCoefficient(0, 0) = static_cast<float>(k + 1);
        sh.GetCoefficient(1, 1) = 10.0f * static_cast<float>(k + 1);
        sh.GetCoefficient(2, 8) = -0.5f * static_cast<float>(k);
        probes->m_BakedCoefficients.push_back(sh);
    }

    // Inner cell: the inverse of the columns (P0 - P3, P1 - P3, P2 - P3), stored column-major.
    Tetrahedron inner;
    for (int k = 0; k < 4; ++k)
    {
        inner.indices[k] = k;
        // A negative weight for corner k means the point lies beyond the face opposite probe k,
        // and that face belongs to outer cell 1 + k.
        inner.neighbours[k] = 1 + k;
    }
    const Vector3f e0 = positions[0] - positions[3], e1 = positions[1] - positions[3], e2 = positions[2] - positions[3];
    const float det = Dot(e0, Cross(e1, e2));
    // Multiplying by p - P3 gives the weights of probes 0 to 2; the fourth is 1 minus their sum.
    // For p = (1, 1, 1), p - P3 is (1, 1, 0) and the first row is (-1, -1, -1), so the weights are
    // -2, 1, 1 and 1.
    const Vector3f rows[3] = {Cross(e1, e2) * (1.0f / det), Cross(e2, e0) * (1.0f / det), Cross(e0, e1) * (1.0f / det)};
    for (int row = 0; row < 3; ++row)
    {
        inner.matrix[0 * 3 + row] = rows[row].x;
        inner.matrix[1 * 3 + row] = rows[row].y;
        inner.matrix[2 * 3 + row] = rows[row].z;
    }
    probes->m_Tetrahedra.push_back(inner);

    for (int opposite = 0; opposite < 4; ++opposite)
    {
        Tetrahedron outer;
        int corner = 0;
        for (int k = 0; k < 4; ++k)
            if (k != opposite)
                outer.indices[corner++] = k;
        Vector3f p0 = positions[outer.indices[0]], p1 = positions[outer.indices[1]], p2 = positions[outer.indices[2]];
        Vector3f normal = Cross(p2 - p0, p1 - p0);
        // For the face opposite probe 0, corners 1, 2, 3 give the normal (-1, -1, -1), whose dot
        // product with P1 - centroid is -0.25. The swap makes the order 1, 3, 2 and the normal (1,
        // 1, 1).
        if (Dot(normal, p0 - centroid) < 0.0f)
        {
            // Order the face so that its winding normal points out of the hull.
            std::swap(outer.indices[1], outer.indices[2]);
            std::swap(p1, p2);
            normal = Cross(p2 - p0, p1 - p0);
        }
        // A negative fourth index marks an outer cell with three corners; -1 selects the cubic
        // hull function, and -2 the quadratic one.
        outer.indices[3] = cubicOuterCells ? -1 : -2;
        // This must follow the swap, since neighbour k has to match corner k: leaving across the
        // edge opposite that corner leads to the outer cell whose face lacks that probe.
        for (int k = 0; k < 3; ++k)
            outer.neighbours[k] = 1 + outer.indices[k];
        // The fourth link leads back through the hull face into the inner cell.
        outer.neighbours[3] = 0;
        // r(p) = dot(n, p) / h - dot(n, centroid) / h - 1.
        const float h = Dot(p0 - centroid, normal);
        // For the face opposite probe 0, h is 0.25, so the slope is (4, 4, 4) and the offset -4. A
        // point on the face gives r = 4 - 4 = 0, and (1, 1, 1) gives 12 - 4 = 8, the t that the
        // walk test expects.
        const Vector3f slope = normal * (1.0f / h);
        const float offset = -Dot(normal, centroid) / h - 1.0f;
        // Each coefficient is affine in the position: a dot product with three matrix floats plus
        // one offset. The outer cells thus use the matrix for hull functions, where the inner cell
        // keeps its barycentric inverse.
        auto setFunction = [&outer](int function, const Vector3f& s, float o) {
            outer.matrix[function * 3 + 0] = s.x;
            outer.matrix[function * 3 + 1] = s.y;
            outer.matrix[function * 3 + 2] = s.z;
            outer.offsets[function] = o;
        };
        if (cubicOuterCells)
        {
            // Expanding (t - r)(t^2 + 1) gives t^3 - r t^2 + t - r, hence a = c = -r and b = 1.
            // The factor t^2 + 1 has no real root, which leaves t = r as the only one.
            setFunction(0, slope * -1.0f, -offset); // a = -r
            setFunction(1, Vector3f(0, 0, 0), 1.0f); // b = 1
            setFunction(2, slope * -1.0f, -offset); // c = -r
        }
        else
        {
            setFunction(0, Vector3f(0, 0, 0), 0.0f); // a = 0
            setFunction(1, Vector3f(0, 0, 0), 1.0f); // b = 1
            setFunction(2, slope * -1.0f, -offset); // c = -r
        }
        probes->m_Tetrahedra.push_back(outer);
    }
    return probes;
}

// Compares every float with an absolute tolerance and names the index that differs, which tells
// the channel and coefficient apart.
void ExpectSHNear(const SphericalHarmonicsL2& actual, const SphericalHarmonicsL2& expected, const char* what)
{
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_NEAR(actual.sh[i], expected.sh[i], 1e-4f) << what << ", float " << i;
}

// What the walk's probes and weights add up to, in the colour space the tests run in (gamma: no player
// settings).
SphericalHarmonicsL2 WeightedProbes(const LightProbes& probes, const Tetrahedron& cell, const float coords[4])
{
    SphericalHarmonicsL2 sum;
    sum.Clear();
    // An outer cell blends three probes only; its fourth index is a marker and must not be used to
    // look up a probe.
    const int corners = cell.indices[3] < 0 ? 3 : 4;
    for (int k = 0; k < corners; ++k)
        if (cell.indices[k] >= 0 && static_cast<size_t>(cell.indices[k]) < probes.m_BakedCoefficients.size())
            sum.AddWeighted(probes.m_BakedCoefficients[static_cast<size_t>(cell.indices[k])], coords[k]);
    // Conversion comes once, after the weighted sum: it is not linear, so blending probes already
    // converted would give other values.
    sum.ConvertLinearToGamma();
    return sum;
}

class LightProbesTest : public CameraTest
{
protected:
    void TearDown() override
    {
        // The slot is emptied before the base teardown so that it doesn't keep pointing at
        // settings which are destroyed there.
        SetGlobalManager(kLightmapSettingsSlot, nullptr);
        CameraTest::TearDown();
    }
    // Installs fresh settings in the global slot, where the renderer lookups find them. Probes
    // handed to them stay owned by the test and have to outlive their use.
    static LightmapSettings& MakeSceneSettings()
    {
        auto* settings = static_cast<LightmapSettings*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        SetGlobalManager(kLightmapSettingsSlot, settings);
        return *settings;
    }
    // The usage decides where the lighting comes from, as the tests below show: 0 takes the
    // ambient, 1 interpolates at a position, 2 reads the one probe named by the hint.
    static LightingTestRenderer& MakeRenderer(int32_t usage)
    {
        auto* renderer = static_cast<LightingTestRenderer*>(ProduceObject(LightingTestRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->SetLightProbeUsage(usage);
        return *renderer;
    }
};
} // namespace

TEST_F(LightProbesTest, WalkFindsTheCellHoldingThePoint)
{
    // Both kinds of outer cell have the same real root by construction, so one table of
    // expectations serves the two.
    for (bool cubic : {true, false})
    {
        std::unique_ptr<LightProbes> probes = MakeProbeTetrahedron(cubic);
        struct Case
        {
            Vector3f position;
            // Steps count the cells visited, the first included: a point in the starting cell
            // takes 1. The last case goes from cell 1 to 0 to 3, hence 3 steps, with t = 1.25 /
            // 0.25 - 1 = 4.
            int32_t hint, expectedCell, expectedSteps;
            float expectedT;
        } cases[] = {
            {Vector3f(0.2f, 0.2f, 0.2f), 0, 0, 1, 0.0f},
            {Vector3f(0.3f, 0.3f, 0.0f), 0, 0, 1, 0.0f},    // on the face shared with an outer cell
            {Vector3f(0.2f, 0.2f, 0.2f), 7, 0, 1, 0.0f},    // a hint outside the cells starts at 0
            {Vector3f(0.2f, 0.2f, 0.2f), 2, 0, 2, 0.0f},    // an outer cell on the hull side goes back in
            {Vector3f(1.0f, 1.0f, 1.0f), 0, 1, 2, 8.0f},    // beyond the face opposite probe 0
            {Vector3f(0.2f, -1.0f, 0.2f), 1, 3, 3, 4.0f},   // outside, but inside the plane of cell 1's face
        };
        for (const Case& c : cases)
        {
            // The walk overwrites its hint with the cell it ends in, so it gets a copy.
            int32_t hint = c.hint;
            float coords[4];
            // Starting from -1 proves that the walk writes t even for the inner cell, where it
            // must come out as 0.
            float t = -1.0f;
            int32_t steps = 0;
            probes->FindTetrahedron(c.position, hint, coords, t, steps);
            const std::string label = std::string(cubic ? "cubic " : "quadratic ") + std::to_string(c.position.x) + "," +
                                      std::to_string(c.position.y) + "," + std::to_string(c.position.z);
            EXPECT_EQ(hint, c.expectedCell) << label;
            EXPECT_EQ(steps, c.expectedSteps) << label;
            EXPECT_NEAR(t, c.expectedT, 1e-4f) << label;
            for (float coord : coords)
                EXPECT_GE(coord, 0.0f) << label;
            // The weights rebuild the point from the cell's corners (moved out along the hull rays).
            const Tetrahedron& cell = probes->m_Tetrahedra[static_cast<size_t>(hint)];
            Vector3f rebuilt(0, 0, 0);
            for (int k = 0; k < (cell.indices[3] < 0 ? 3 : 4); ++k)
            {
                const size_t probe = static_cast<size_t>(cell.indices[k]);
                // In the inner cell t is 0 and the hull rays drop out, so the same sum serves both
                // kinds of cell.
                rebuilt += (probes->m_Positions[probe] + probes->m_HullRays[probe] * t) * coords[k];
            }
            EXPECT_NEAR(rebuilt.x, c.position.x, 1e-4f) << label;
            EXPECT_NEAR(rebuilt.y, c.position.y, 1e-4f) << label;
            EXPECT_NEAR(rebuilt.z, c.position.z, 1e-4f) << label;
            if (cell.indices[3] < 0)
            {
                EXPECT_EQ(coords[3], 0.0f) << label;
            }
        }
    }
}

TEST_F(LightProbesTest, InterpolationWeighsTheCellsProbes)
{
    std::unique_ptr<LightProbes> probes = MakeProbeTetrahedron(true);
    // One point inside and two outside. The expected blend is built from the returned cell and
    // weights, so this checks the mixing of the probes and leaves the choice of cell to the walk
    // test.
    for (const Vector3f& position : {Vector3f(0.2f, 0.3f, 0.1f), Vector3f(2.0f, 0.5f, 0.5f), Vector3f(-1.0f, -2.0f, -1.5f)})
    {
        int32_t hint = 0;
        float coords[4];
        float t = 0.0f;
        SphericalHarmonicsL2 sh;
        probes->GetInterpolatedSH(position, hint, coords, t, sh, 1.0f);
        ASSERT_GE(hint, 0);
        ExpectSHNear(sh, WeightedProbes(*probes, probes->m_Tetrahedra[static_cast<size_t>(hint)], coords), "interpolated");
    }

    LightProbes empty;
    // Hint, weights and coefficients all start out non-zero, so that anything an empty probe set
    // leaves untouched would show.
    int32_t hint = 3;
    float coords[4] = {1, 1, 1, 1};
    float t = 0.0f;
    SphericalHarmonicsL2 sh;
    sh.GetCoefficient(0, 0) = 9.0f;
    empty.GetInterpolatedSH(Vector3f(0, 0, 0), hint, coords, t, sh, 1.0f);
    SphericalHarmonicsL2 zero;
    zero.Clear();
    EXPECT_EQ(sh, zero);
    EXPECT_EQ(hint, -1);
    EXPECT_EQ(coords[0], 0.0f);
}

TEST_F(LightProbesTest, CorruptIndicesEndTheWalkAndReadAsZeroProbes)
{
    // A neighbour outside the cells: the walk keeps the cell it is in.
    for (int32_t badNeighbour : {42, -7, 5})
    {
        std::unique_ptr<LightProbes> probes = MakeProbeTetrahedron(false);
        probes->m_Tetrahedra[0].neighbours[0] = badNeighbour;
        int32_t hint = 0;
        float coords[4];
        float t = 0.0f;
        int32_t steps = 0;
        probes->FindTetrahedron(Vector3f(1, 1, 1), hint, coords, t, steps);
        EXPECT_EQ(hint, 0) << badNeighbour;
        EXPECT_EQ(steps, 1) << badNeighbour;
        // The point is outside this cell, so a negative weight is right: the blend extrapolates
        // instead of clamping.
        EXPECT_NEAR(coords[0], -2.0f, 1e-5f) << "the last cell's own coordinates";
        SphericalHarmonicsL2 sh;
        probes->GetInterpolatedSH(Vector3f(1, 1, 1), hint, coords, t, sh, 1.0f);
        ExpectSHNear(sh, WeightedProbes(*probes, probes->m_Tetrahedra[0], coords), "extrapolated in the last cell");
    }

    // Probes without baked coefficients, and indices past every array.
    std::unique_ptr<LightProbes> probes = MakeProbeTetrahedron(true, 3);
    SphericalHarmonicsL2 zero;
    zero.Clear();
    // Index 3 has a position but no coefficients, while the other two name no probe at all. The
    // call still returns true in each case and overwrites the preset 5 with zeros.
    for (int32_t index : {3, -1, 1000})
    {
        SphericalHarmonicsL2 sh;
        sh.GetCoefficient(0, 0) = 5.0f;
        EXPECT_TRUE(probes->GetProbeSH(index, sh, 1.0f));
        EXPECT_EQ(sh, zero) << index;
    }
    // 1000 is not negative, so the cell still counts as an inner one with four corners, and a
    // point inside it makes the blend meet the bad index.
    probes->m_Tetrahedra[0].indices[3] = 1000;
    probes->m_Tetrahedra[2].indices[1] = 2000;
    for (const Vector3f& position : {Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0.2f, -1.0f, 0.2f)})
    {
        int32_t hint = 0;
        float coords[4];
        float t = 0.0f;
        SphericalHarmonicsL2 sh;
        probes->GetInterpolatedSH(position, hint, coords, t, sh, 1.0f);
        EXPECT_GE(hint, 0);
    }
}

TEST_F(LightProbesTest, WalkStopsWhenItReturnsToTheCellOfTwoStepsBefore)
{
    std::unique_ptr<LightProbes> probes = MakeProbeTetrahedron(true);
    // The inner cell sends a point beyond face 2 to outer cell 1, whose face sends it straight back.
    probes->m_Tetrahedra[0].neighbours[2] = 1;
    int32_t hint = 0;
    float coords[4];
    float t = 0.0f;
    int32_t steps = 0;
    probes->FindTetrahedron(Vector3f(0.2f, -1.0f, 0.2f), hint, coords, t, steps);
    EXPECT_EQ(hint, 0);
    EXPECT_EQ(steps, 3);
}

TEST_F(LightProbesTest, RealtimeDataOfAnotherProbeCountIsNotAttached)
{
    std::unique_ptr<LightProbes> probes = MakeProbeTetrahedron(true);
    // Twelve floats per probe, so probe 1 starts at float 12.
    float realtime[4 * 12] = {};
    realtime[1 * 12 + 0] = 0.5f;  // probe 1, red constant
    realtime[1 * 12 + 6] = 0.25f; // probe 1, green y
    // The count must equal the number of probes, here 4; a mismatch is refused and leaves whatever
    // was attached before.
    const RealtimeProbeData wrongCount{realtime, 3};
    probes->SetRealtimeProbeData(&wrongCount);
    EXPECT_EQ(probes->GetRealtimeProbeData(), nullptr);

    const RealtimeProbeData data{realtime, 4};
    probes->SetRealtimeProbeData(&data);
    ASSERT_NE(probes->GetRealtimeProbeData(), nullptr);
    SphericalHarmonicsL2 expected = probes->m_BakedCoefficients[1];
    // Probe 1 has baked values 2 and 20 here; a scale of 2 adds 1 and 0.5, giving 3 and 20.5.
    // Baked and real-time parts are summed before the conversion to gamma.
    expected.GetCoefficient(0, 0) += 0.5f * 2.0f;
    expected.GetCoefficient(1, 1) += 0.25f * 2.0f;
    expected.ConvertLinearToGamma();
    SphericalHarmonicsL2 sh;
    probes->GetProbeSH(1, sh, 2.0f);
    ExpectSHNear(sh, expected, "baked plus scaled real-time");

    // The lightmap settings scale the real-time part by the GI settings' indirect output scale.
    LightmapSettings& settings = MakeSceneSettings();
    settings.SetLightProbes(probes.get());
    // The same scale as in the direct call above, so the same expected values apply.
    settings.GetGISettings().m_IndirectOutputScale = 2.0f;
    SphericalHarmonicsL2 fromSettings;
    EXPECT_TRUE(settings.GetLightProbeCoefficients(1, fromSettings));
    ExpectSHNear(fromSettings, expected, "through the lightmap settings");

    probes->SetRealtimeProbeData(&wrongCount);
    EXPECT_EQ(probes->GetRealtimeProbeData()->count, 4) << "a refused call keeps the attached data";
    probes->SetRealtimeProbeData(nullptr);
    EXPECT_EQ(probes->GetRealtimeProbeData(), nullptr);
}

TEST_F(LightProbesTest, ProbeSetsAreFoundByIdAfterARebuild)
{
    LightProbes probes;
    auto id = [](uint64_t first, uint64_t second) {
        Hash128 hash;
        hash.u64[0] = first;
        hash.u64[1] = second;
        return hash;
    };
    // The sets are added out of order, and two ids share their first half, so a lookup has to
    // compare both halves to tell 105 from 102.
    probes.m_ProbeSets.push_back(LightProbeSetEntry{id(30, 0), 300, 1});
    probes.m_ProbeSets.push_back(LightProbeSetEntry{id(10, 5), 105, 1});
    probes.m_ProbeSets.push_back(LightProbeSetEntry{id(20, 0), 200, 1});
    probes.m_ProbeSets.push_back(LightProbeSetEntry{id(10, 2), 102, 1});
    EXPECT_EQ(probes.FindProbeSet(id(20, 0)), nullptr) << "nothing is indexed before the rebuild";
    probes.RebuildProbeSetIndex();
    for (auto [first, second, firstProbe] : {std::tuple<uint64_t, uint64_t, int32_t>{30, 0, 300}, {10, 5, 105}, {20, 0, 200}, {10, 2, 102}})
    {
        const LightProbes::ProbeSetIndexItem* item = probes.FindProbeSet(id(first, second));
        ASSERT_NE(item, nullptr) << first << "/" << second;
        EXPECT_EQ(item->entry.firstProbe, firstProbe);
        EXPECT_EQ(probes.GetProbeSetFirstProbe(id(first, second)), firstProbe);
    }
    // This id falls between two stored ones, (10, 2) and (10, 5), so a lookup that settled for the
    // nearest entry would fail here.
    EXPECT_EQ(probes.FindProbeSet(id(10, 3)), nullptr);
    // A first probe of -1 stands for an unknown set, since 0 is a valid probe index.
    EXPECT_EQ(probes.GetProbeSetFirstProbe(id(40, 0)), -1);
    probes.m_ProbeSets.clear();
    probes.RebuildProbeSetIndex();
    EXPECT_EQ(probes.FindProbeSet(id(30, 0)), nullptr) << "the rebuild starts empty";
}

TEST_F(LightProbesTest, ARendererWithALightmapNeverUsesProbes)
{
    // Usage 1 needs the tetrahedra and usage 2 only the probes. Indices 0xFFFF and 0xFFFE count as
    // no lightmap, while a lower one such as 0xFFFD, baked or real-time, rules probes out.
    struct Case
    {
        int32_t usage;
        uint16_t baked, realtime;
        bool tetrahedra, probes, uses;
    } cases[] = {
        {1, 0xFFFF, 0xFFFF, true, true, true},   {1, 0xFFFF, 0xFFFF, false, true, false}, {2, 0xFFFF, 0xFFFF, false, true, true},
        {2, 0xFFFF, 0xFFFF, true, false, false}, {0, 0xFFFF, 0xFFFF, true, true, false},  {1, 0xFFFE, 0xFFFE, true, true, true},
        {1, 0, 0xFFFF, true, true, false},       {2, 0xFFFD, 0xFFFF, true, true, false},  {1, 0xFFFF, 3, true, true, false},
    };
    for (const Case& c : cases)
    {
        LightingTestRenderer& renderer = MakeRenderer(c.usage);
        renderer.SetIndices(c.baked, c.realtime);
        EXPECT_EQ(ObjectUsesLightProbes(renderer, c.tetrahedra, c.probes), c.uses)
            << "usage " << c.usage << ", indices " << c.baked << "/" << c.realtime;
    }
}

TEST_F(LightProbesTest, RendererProbeLightingComesFromTheAnchorTheHintOrTheAmbient)
{
    SphericalHarmonicsL2 ambient;
    ambient.Clear();
    ambient.GetCoefficient(2, 0) = 0.75f;
    LightingTestRenderer& renderer = MakeRenderer(1);
    renderer.SetBoundsCenter(Vector3f(0.2f, 0.2f, 0.2f));
    SphericalHarmonicsL2 sh;
    // Has to run before the settings are installed, as it covers the path with an empty manager
    // slot.
    GetObjectSH(renderer, ambient, true, sh);
    EXPECT_EQ(sh, ambient) << "no lightmap settings";
    EXPECT_EQ(GetLightProbes(), nullptr);

    LightmapSettings& settings = MakeSceneSettings();
    EXPECT_FALSE(settings.HasLightProbes());
    EXPECT_FALSE(settings.HasLightProbeTetrahedra());
    // A probe without cells can be read by index but not interpolated, which is why the two
    // queries differ.
    LightProbes loose;
    loose.m_Positions.push_back(Vector3f(0, 0, 0));
    settings.SetLightProbes(&loose);
    EXPECT_TRUE(settings.HasLightProbes());
    EXPECT_FALSE(settings.HasLightProbeTetrahedra());
    std::unique_ptr<LightProbes> probes = MakeProbeTetrahedron(true);
    settings.SetLightProbes(probes.get());
    EXPECT_TRUE(settings.HasLightProbes());
    EXPECT_TRUE(settings.HasLightProbeTetrahedra());
    EXPECT_EQ(GetLightProbes(), probes.get());

    // Usage 1 at the bounds centre, then at the anchor; the hint follows the walk.
    renderer.SetLightProbeHint(3);
    ASSERT_TRUE(GetRendererLightProbeSH(renderer, Vector3f(0.2f, 0.2f, 0.2f), sh));
    EXPECT_EQ(renderer.GetLightProbeHint(), 0);
    GameObject& anchor = MakeObject("Anchor");
    QueryTransform(anchor)->SetPosition(Vector3f(1, 1, 1));
    renderer.SetProbeAnchor(QueryTransform(anchor)->GetInstanceID());
    // The bounds centre is still inside the tetrahedron, so a hint of 1 can come only from the
    // anchor's position.
    GetObjectSH(renderer, ambient, true, sh);
    EXPECT_EQ(renderer.GetLightProbeHint(), 1) << "the anchor lies beyond the face opposite probe 0";
    int32_t hint = 0;
    float coords[4];
    float t = 0.0f;
    SphericalHarmonicsL2 expected;
    probes->GetInterpolatedSH(Vector3f(1, 1, 1), hint, coords, t, expected, 1.0f);
    ExpectSHNear(sh, expected, "at the anchor");
    GetObjectSH(renderer, ambient, false, sh);
    EXPECT_EQ(sh, ambient) << "probes not wanted by the loop";

    // Usage 2 takes the probe the hint names; usage 0 takes the ambient.
    LightingTestRenderer& single = MakeRenderer(2);
    // With usage 2 the hint is a probe index, not a cell index as with usage 1.
    single.SetLightProbeHint(2);
    GetObjectSH(single, ambient, true, sh);
    probes->GetProbeSH(2, expected, 1.0f);
    ExpectSHNear(sh, expected, "probe 2");
    LightingTestRenderer& off = MakeRenderer(0);
    EXPECT_FALSE(GetRendererLightProbeSH(off, Vector3f(0, 0, 0), sh));
    GetObjectSH(off, ambient, true, sh);
    EXPECT_EQ(sh, ambient);

    settings.SetLightProbes(nullptr);
    // Without probes the interpolation resets the hint to -1, and the read by index reports false,
    // unlike a bad index in an existing probe set.
    int32_t settingsHint = 2;
    settings.InterpolateLightProbe(Vector3f(0, 0, 0), settingsHint, sh);
    EXPECT_EQ(settingsHint, -1);
    EXPECT_FALSE(settings.GetLightProbeCoefficients(0, sh));
}

TEST_F(LightProbesTest, HullFunctionsGiveTheirRealRoot)
{
    // The cubic is t^3 + a t^2 + b t + c and the quadratic a t^2 + b t + c. Where there are
    // several real roots the largest is expected, as 3 out of 1, 2, 3; where there is none, t is
    // 0.
    struct Case
    {
        int32_t kind; // the fourth index: -1 cubic, else quadratic
        float a, b, c;
        double root;
    } cases[] = {
        {-1, -2.0f, 1.0f, -2.0f, 2.0f},  // (t - 2)(t^2 + 1)
        {-1, -6.0f, 11.0f, -6.0f, 3.0f}, // roots 1, 2, 3: the three-root branch
        {-1, 0.0f, 0.0f, 8.0f, -2.0f},   // t^3 + 8: the first cube root is 0
        {-1, 0.0f, 0.0f, 0.0f, 0.0f},    // threefold root
        {-2, 0.0f, 2.0f, -4.0f, 2.0f},   // linear
        {-2, 0.0f, 0.0f, 5.0f, 0.0f},    // no t term either
        {-2, 1.0f, -3.0f, 2.0f, 2.0f},   // roots 1 and 2
        {-3, 1.0f, 0.0f, 1.0f, 0.0f},    // no real root
    };
    for (const Case& c : cases)
    {
        // One outer cell over the triangle z = 0, facing -z, with no neighbours: the walk stops in it.
        LightProbes probes;
        for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)})
        {
            probes.m_Positions.push_back(p);
            probes.m_HullRays.push_back(Vector3f(0, 0, -1));
        }
        Tetrahedron cell;
        cell.indices[0] = 0;
        cell.indices[1] = 1;
        cell.indices[2] = 2;
        cell.indices[3] = c.kind;
        // Only the offsets are set, so the coefficients are the same at every position; this
        // relies on a new cell's matrix being zero.
        cell.offsets[0] = c.a;
        cell.offsets[1] = c.b;
        cell.offsets[2] = c.c;
        probes.m_Tetrahedra.push_back(cell);
        int32_t hint = 0;
        float coords[4];
        // No case has this root, so a t left unwritten would fail.
        float t = -100.0f;
        int32_t steps = 0;
        probes.FindTetrahedron(Vector3f(0.25f, 0.25f, -1.0f), hint, coords, t, steps);
        EXPECT_EQ(hint, 0);
        EXPECT_NEAR(t, c.root, 1e-4) << c.kind << ": " << c.a << ", " << c.b << ", " << c.c;
        EXPECT_NEAR(coords[0], 0.5f, 1e-5f) << "the rays are parallel: the same weights at every t";
        EXPECT_NEAR(coords[1], 0.25f, 1e-5f);
        EXPECT_NEAR(coords[2], 0.25f, 1e-5f);
    }
}
