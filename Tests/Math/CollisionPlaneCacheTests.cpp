/*
 * Covers a hash table that maps a position and a normal to a stored plane and two integers. The
 * position is reduced to a grid cell and the normal to one of six facing classes; the two together
 * form the 64-bit key. The tests go up in that order: first the cell, then the key, then storing
 * and finding, growth, and finally the two key values that the table keeps for its own bucket
 * states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Geometry/CollisionPlaneCache.h"

namespace
{
// Rebuilds the cell hash apart from the cache: 12 bytes, the three ints in x, y, z order. The
// order and the seed must match the cache's own, or each key expectation below fails.
uint64_t HashOfCell(int32_t x, int32_t y, int32_t z)
{
    const int32_t cell[3] = {x, y, z};
    return MurmurHash64A(cell, 12, 0xDEADBEEF186726FEull);
}
}

TEST(CollisionPlaneCache, CellsAreFourTimesAsTallAsWide)
{
    // Coordinates are floored, so -0.5 lands in cell -1, not 0. The y step is four voxels: 3.9
    // stays in cell 0 and 4.1 enters cell 1, and with a voxel of 0.25 the step is 1, so -8 gives
    // -8. Values too large for an int saturate and a NaN becomes 0.
    const struct { Vector3f position; float voxel; int32_t x, y, z; } cases[] = {
        {Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 0, 0, 0},
        {Vector3f(-0.5f, -0.5f, -0.5f), 1.0f, -1, -1, -1},
        {Vector3f(2.0f, 3.9f, -2.0f), 1.0f, 2, 0, -2},
        {Vector3f(0.0f, 4.1f, 0.0f), 1.0f, 0, 1, 0},
        {Vector3f(1.0f, -8.0f, 0.24f), 0.25f, 4, -8, 0},
        {Vector3f(1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()), 1.0f, INT32_MAX, INT32_MIN, 0},
    };
    for (const auto& c : cases)
    {
        int32_t cell[3];
        CollisionPlaneCache::CellOf(c.position, c.voxel, cell);
        EXPECT_EQ(cell[0], c.x) << c.position.x;
        EXPECT_EQ(cell[1], c.y) << c.position.y;
        EXPECT_EQ(cell[2], c.z) << c.position.z;
    }
}

TEST(CollisionPlaneCache, KeysCombineTheCellHashWithTheFacingClass)
{
    // The classes run +x, -x, +y, -y, +z, -z, chosen by the largest absolute component. On a tie
    // the earlier axis wins, so (0.5, -0.5, 0.2) is class 0. A zero normal falls to x and, not
    // being positive, gets class 1.
    const struct { Vector3f normal; uint32_t facing; } cases[] = {
        {Vector3f(1, 0, 0), 0}, {Vector3f(-1, 0, 0), 1}, {Vector3f(0, 1, 0), 2}, {Vector3f(0, -1, 0), 3},
        {Vector3f(0, 0, 1), 4}, {Vector3f(0, 0, -1), 5}, {Vector3f(0.5f, -0.5f, 0.2f), 0},
        {Vector3f(0, 0.7f, -0.7f), 2}, {Vector3f(0, 0, 0), 1}, {Vector3f(0.1f, -0.3f, 0.31f), 4},
    };
    const Vector3f position(3.2f, -5.0f, 7.9f);
    for (const auto& c : cases)
    {
        EXPECT_EQ(CollisionPlaneCache::FacingClass(c.normal), c.facing) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
        // With a voxel of 1, y = -5 gives floor(-5 / 4) = -2. The XOR touches only the low three
        // bits of the hash.
        EXPECT_EQ(CollisionPlaneCache::ComputeKey(position, c.normal, 1.0f), HashOfCell(3, -2, 7) ^ c.facing);
    }
    EXPECT_NE(CollisionPlaneCache::ComputeKey(position, Vector3f(0, 1, 0), 1.0f),
              CollisionPlaneCache::ComputeKey(position, Vector3f(0, -1, 0), 1.0f));
    // Both positions fall in cell (3, -2, 7), since -4.5 / 4 also floors to -2, and both normals
    // are mostly +y, so the keys agree.
    EXPECT_EQ(CollisionPlaneCache::ComputeKey(position, Vector3f(0.1f, 1, 0), 1.0f),
              CollisionPlaneCache::ComputeKey(Vector3f(3.9f, -4.5f, 7.1f), Vector3f(0, 0.5f, 0.2f), 1.0f));
    EXPECT_EQ(CollisionPlaneCache::EmptyKey(), HashOfCell(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF));
    EXPECT_EQ(CollisionPlaneCache::DeletedKey(), HashOfCell(0, 0, 0));
}

TEST(CollisionPlaneCache, StoresLooksUpAndOverwrites)
{
    CollisionPlaneCache cache;
    EXPECT_EQ(cache.GetBucketCount(), 32u);

    Plane plane(9, 9, 9, 9);
    int32_t a = -7, b = -8;
    EXPECT_FALSE(cache.Lookup(Vector3f(1.5f, 0, 0), Vector3f(0, 1, 0), plane, a, b, 1.0f));
    // A miss must leave the output arguments as the caller set them.
    EXPECT_EQ(plane.distance, 9.0f);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, -8);

    EXPECT_TRUE(cache.Store(Vector3f(1.5f, 0, 0), Vector3f(0, 1, 0), Plane(0, 1, 0, -2), 11, 12, 1.0f));
    EXPECT_FALSE(cache.Lookup(Vector3f(1.5f, 0, 0), Vector3f(0, -1, 0), plane, a, b, 1.0f)) << "other facing";
    ASSERT_TRUE(cache.Lookup(Vector3f(1.9f, 3.0f, 0.5f), Vector3f(0.2f, 0.9f, 0), plane, a, b, 1.0f)) << "same voxel";
    EXPECT_EQ(plane.normal, Vector3f(0, 1, 0));
    EXPECT_EQ(plane.distance, -2.0f);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 12);

    // x = 1.1 is in the same cell as 1.5, so this replaces the entry and the count stays at 1.
    EXPECT_TRUE(cache.Store(Vector3f(1.1f, 0.1f, 0.1f), Vector3f(0, 1, 0), Plane(0, 1, 0, 5), 21, 22, 1.0f));
    EXPECT_EQ(cache.GetCount(), 1u);
    ASSERT_TRUE(cache.Lookup(Vector3f(1.5f, 0, 0), Vector3f(0, 1, 0), plane, a, b, 1.0f));
    EXPECT_EQ(plane.distance, 5.0f);
    EXPECT_EQ(a, 21);
    EXPECT_EQ(b, 22);
}

TEST(CollisionPlaneCache, GrowsAndKeepsEveryEntry)
{
    CollisionPlaneCache cache;
    const int kCount = 2000;
    for (int i = 0; i < kCount; ++i)
    {
        // Each i gets a cell of its own: 50 columns along x, and rows 4 units apart to match the
        // cell height. For example, i = 51 gives (1.5, 4.5, 0.5), which is cell (1, 1, 0).
        const Vector3f position(float(i % 50) + 0.5f, float(i / 50) * 4.0f + 0.5f, 0.5f);
        ASSERT_TRUE(cache.Store(position, Vector3f(0, 0, 1), Plane(0, 0, 1, float(i)), i, -i, 1.0f));
    }
    EXPECT_EQ(cache.GetCount(), size_t(kCount));
    const size_t buckets = cache.GetBucketCount();
    // The bucket count is a power of two and at least twice the entry count, so 2000 entries need
    // 4096 buckets or more.
    EXPECT_EQ(buckets & (buckets - 1), 0u);
    EXPECT_LE(cache.GetCount() * 2, buckets);
    for (int i = 0; i < kCount; ++i)
    {
        const Vector3f position(float(i % 50) + 0.5f, float(i / 50) * 4.0f + 0.5f, 0.5f);
        Plane plane;
        int32_t a = 0, b = 0;
        ASSERT_TRUE(cache.Lookup(position, Vector3f(0, 0, 1), plane, a, b, 1.0f)) << i;
        EXPECT_EQ(plane.distance, float(i));
        EXPECT_EQ(a, i);
        EXPECT_EQ(b, -i);
    }
}

TEST(CollisionPlaneCache, ReservedKeysAreNotStored)
{
    CollisionPlaneCache cache;
    // Cell (0, 0, 0) facing +x hashes to the erased-bucket marker; the saturated far corner facing
    // +x to the empty-bucket marker. Neither may enter the table.
    const struct { Vector3f position; Vector3f normal; } reserved[] = {
        {Vector3f(0.5f, 0.5f, 0.5f), Vector3f(1, 0, 0)},
        {Vector3f(1e30f, 1e30f, 1e30f), Vector3f(1, 0, 0)},
    };
    for (const auto& r : reserved)
    {
        EXPECT_FALSE(cache.Store(r.position, r.normal, Plane(1, 0, 0, 0), 1, 2, 1.0f));
        Plane plane(7, 7, 7, 7);
        int32_t a = 3, b = 4;
        EXPECT_FALSE(cache.Lookup(r.position, r.normal, plane, a, b, 1.0f));
        EXPECT_EQ(a, 3);
    }
    EXPECT_EQ(cache.GetCount(), 0u);
    // The same cell facing -x is accepted: class 1 flips the lowest key bit, so the key no longer
    // equals the marker.
    EXPECT_TRUE(cache.Store(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(-1, 0, 0), Plane(1, 0, 0, 0), 1, 2, 1.0f));
}
