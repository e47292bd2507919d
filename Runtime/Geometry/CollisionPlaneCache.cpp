/*
 * Caches a plane and two integers under a 64-bit key made from a quantized position and the main
 * direction of a normal. Store and Lookup build the key the same way and search with the same
 * probe walk, while Store also grows the table through Rebuild. A bucket keeps the key but neither
 * the cell nor the voxel size, so both calls must use the same voxelSize to meet at an entry.
 */
#include "Runtime/Geometry/CollisionPlaneCache.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
constexpr size_t kBucketAlignment = 16;

uint64_t HashCell(const int32_t cell[3])
{
    // Shifts put the low byte first whatever the machine's byte order, so equal cells hash
    // equally: 258 becomes 2, 1, 0, 0.
    uint8_t bytes[12];
    for (int i = 0; i < 3; ++i)
    {
        const uint32_t value = uint32_t(cell[i]);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = uint8_t(value >> (8 * b));
    }
    return MurmurHash64A(bytes, sizeof(bytes), kMurmurHash64ASeed);
}

// floor(value) as an int32, saturated at the ends of the range; NaN gives 0.
int32_t FloorToCell(float value)
{
    const float floored = std::floor(value);
    if (!(floored == floored))
        return 0;
    // Converting an out-of-range float to an integer is undefined, so the ends are cut off first.
    // The upper test uses 2^31 because INT32_MAX has no exact float; the largest float below it
    // still converts.
    if (floored <= -2147483648.0f)
        return INT32_MIN;
    if (floored >= 2147483648.0f)
        return INT32_MAX;
    return int32_t(floored);
}

size_t FirstBucket(uint64_t key, size_t bucketCount)
{
    // The mask works as a modulo only for a power-of-two count. The facing class changes just the
    // low three bits of a key, so all facings of one cell start at the same bucket and are told
    // apart by probing.
    return size_t(key >> 32) & (bucketCount - 1);
}
}

uint64_t CollisionPlaneCache::EmptyKey()
{
    const int32_t cell[3] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    return HashCell(cell);
}

uint64_t CollisionPlaneCache::DeletedKey()
{
    const int32_t cell[3] = {0, 0, 0};
    return HashCell(cell);
}

CollisionPlaneCache::CollisionPlaneCache() : m_EmptyKey(EmptyKey()), m_DeletedKey(DeletedKey())
{
    // Needs m_EmptyKey to be set already, since the new buckets are filled with it.
    Rebuild(kMinBucketCount);
}

CollisionPlaneCache::~CollisionPlaneCache()
{
    FreeWithLabel(m_Buckets, kMemSTL);
}

void CollisionPlaneCache::CellOf(const Vector3f& position, float voxelSize, int32_t cell[3])
{
    // With voxelSize 0.5, (1.3, 3.0, -0.2) gives cell (2, 1, -1). Rounding down rather than
    // towards zero keeps the cells on both sides of zero equally wide.
    cell[0] = FloorToCell(position.x / voxelSize);
    cell[1] = FloorToCell(position.y / (4.0f * voxelSize));
    cell[2] = FloorToCell(position.z / voxelSize);
}

uint32_t CollisionPlaneCache::FacingClass(const Vector3f& normal)
{
    const float ax = std::fabs(normal.x);
    const float ay = std::fabs(normal.y);
    const float az = std::fabs(normal.z);
    // Ties go to x, then to y: (1, 1, 0) is class 0. Only comparisons are made, so the normal need
    // not have unit length.
    if (ax >= ay && ax >= az)
        return normal.x <= 0.0f ? 1 : 0;
    if (ay >= az)
        return normal.y > 0.0f ? 2 : 3;
    return normal.z > 0.0f ? 4 : 5;
}

uint64_t CollisionPlaneCache::ComputeKey(const Vector3f& position, const Vector3f& normal, float voxelSize)
{
    int32_t cell[3];
    CellOf(position, voxelSize, cell);
    return HashCell(cell) ^ FacingClass(normal);
}

void CollisionPlaneCache::Rebuild(size_t bucketCount)
{
    Bucket* old = m_Buckets;
    const size_t oldCount = m_BucketCount;
    m_Buckets = static_cast<Bucket*>(AllocateWithLabel(bucketCount * sizeof(Bucket), kMemSTL, kBucketAlignment, "", __LINE__));
    for (size_t i = 0; i < bucketCount; ++i)
        m_Buckets[i] = Bucket{m_EmptyKey, Plane(0, 0, 0, 0), 0, 0};
    m_BucketCount = bucketCount;
    m_Count = 0;

    const size_t mask = m_BucketCount - 1;
    for (size_t i = 0; i < oldCount; ++i)
    {
        if (old[i].key == m_EmptyKey || old[i].key == m_DeletedKey)
            continue;
        // The start bucket depends on the table size, so entries are probed in afresh. Old keys
        // are distinct, so the first empty bucket will do.
        size_t bucket = FirstBucket(old[i].key, m_BucketCount);
        for (size_t probe = 1; m_Buckets[bucket].key != m_EmptyKey; ++probe)
            bucket = (bucket + probe) & mask;
        m_Buckets[bucket] = old[i];
        ++m_Count;
    }
    FreeWithLabel(old, kMemSTL);
}

// Returns m_BucketCount, which is no valid index, when the key is absent.
size_t CollisionPlaneCache::FindBucket(uint64_t key) const
{
    const size_t mask = m_BucketCount - 1;
    size_t bucket = FirstBucket(key, m_BucketCount);
    // At least half the buckets stay empty, so the walk ends.
    for (size_t probe = 1;; ++probe)
    {
        const uint64_t found = m_Buckets[bucket].key;
        if (found == key)
            return bucket;
        if (found == m_EmptyKey)
            return m_BucketCount;
        bucket = (bucket + probe) & mask;
    }
}

bool CollisionPlaneCache::Store(const Vector3f& position, const Vector3f& normal, const Plane& plane, int32_t valueA,
                                int32_t valueB, float voxelSize)
{
    const uint64_t key = ComputeKey(position, normal, voxelSize);
    if (key == m_EmptyKey || key == m_DeletedKey)
        return false;

    size_t bucket = FindBucket(key);
    if (bucket == m_BucketCount)
    {
        // With 32 buckets, 16 entries fit; the 17th makes the table grow to 64.
        if (m_Count + 1 > m_BucketCount / 2)
        {
            size_t grown = kMinBucketCount;
            while (m_Count + 1 >= grown / 2)
                grown *= 2;
            Rebuild(grown);
        }
        const size_t mask = m_BucketCount - 1;
        // A rebuild moves entries and changes the mask, so the walk starts over from the key.
        bucket = FirstBucket(key, m_BucketCount);
        for (size_t probe = 1; m_Buckets[bucket].key != m_EmptyKey; ++probe)
            bucket = (bucket + probe) & mask;
        m_Buckets[bucket].key = key;
        ++m_Count;
    }
    m_Buckets[bucket].plane = plane;
    m_Buckets[bucket].valueA = valueA;
    m_Buckets[bucket].valueB = valueB;
    return true;
}

bool CollisionPlaneCache::Lookup(const Vector3f& position, const Vector3f& normal, Plane& plane, int32_t& valueA,
                                 int32_t& valueB, float voxelSize) const
{
    const uint64_t key = ComputeKey(position, normal, voxelSize);
    if (key == m_EmptyKey || key == m_DeletedKey)
        return false;
    const size_t bucket = FindBucket(key);
    if (bucket == m_BucketCount)
        return false;
    plane = m_Buckets[bucket].plane;
    valueA = m_Buckets[bucket].valueA;
    valueB = m_Buckets[bucket].valueB;
    return true;
}
