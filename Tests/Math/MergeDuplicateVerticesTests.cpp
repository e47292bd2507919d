/*
 * Welds a cube and some tiny hand-made meshes in place, then checks that the geometry survives.
 * The cube test compares each rewritten index with copies taken beforehand. The other test feeds
 * meshes that must come back unchanged with a false result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Geometry/MergeDuplicateVertices.h"

namespace
{
// A cube as a renderer keeps it: 24 vertices (4 per face), 8 distinct corners, 36 indices.
void MakeCube(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices)
{
    const int faces[6][4][3] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
    };
    for (int f = 0; f < 6; ++f)
    {
        // Read before the four pushes, so it names the face's first vertex: the third face starts
        // at 8 and yields 8, 9, 10, 8, 10, 11.
        const uint16_t base = static_cast<uint16_t>(positions.size());
        for (const auto& corner : faces[f])
            positions.push_back(Vector3f(static_cast<float>(corner[0]), static_cast<float>(corner[1]), static_cast<float>(corner[2])));
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(base + k));
    }
}

TEST(MergeDuplicateVertices, CubeCornersWeldToEight)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices;
    dynamic_array<uint16_t> remap;
    MakeCube(positions, indices);
    // The call rewrites both arrays in place, so the reference copies have to be taken first.
    const dynamic_array<Vector3f> original = positions;
    const dynamic_array<uint16_t> originalIndices = indices;

    ASSERT_TRUE(MergeDuplicateVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 8u);
    // One remap entry per vertex before the weld, not per survivor.
    ASSERT_EQ(remap.size(), 24u);
    // First appearances keep their order; every index still names the same point.
    EXPECT_EQ(positions[0], Vector3f(0, 0, 0));
    EXPECT_EQ(positions[1], Vector3f(1, 0, 0));
    for (size_t i = 0; i < indices.size(); ++i)
    {
        // Stops the test here, since an index of 8 or more would read past the welded array below.
        ASSERT_LT(indices[i], 8);
        EXPECT_EQ(positions[indices[i]], original[originalIndices[i]]);
    }
}

TEST(MergeDuplicateVertices, NothingToWeldOrBadInputChangesNothing)
{
    dynamic_array<Vector3f> positions;
    positions.push_back(Vector3f(0, 0, 0));
    // Differs from the first vertex in y, so the three stay distinct however −0 compares with 0.
    positions.push_back(Vector3f(-0.0f, 1, 0));
    positions.push_back(Vector3f(0, 0, 1));
    dynamic_array<uint16_t> indices;
    for (uint16_t i : {0, 1, 2})
        indices.push_back(i);
    dynamic_array<uint16_t> remap;
    EXPECT_FALSE(MergeDuplicateVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 3u);

    // An index naming no vertex is refused before anything is touched.
    positions.push_back(Vector3f(0, 0, 0));
    // The fourth vertex repeats the first and could be welded; index 9 among four vertices is what
    // makes the call refuse.
    indices.push_back(9);
    EXPECT_FALSE(MergeDuplicateVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 4u);
    EXPECT_EQ(indices[3], 9);

    dynamic_array<Vector3f> none;
    dynamic_array<uint16_t> noIndices;
    EXPECT_FALSE(MergeDuplicateVertices(none, noIndices, remap));
    EXPECT_EQ(remap.size(), 0u);
}
}
