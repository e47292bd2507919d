#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector3f.h"

// Planes remembered per voxel and facing direction, for the particles' world collision. Keys are
// the hash of the voxel's cell coordinates with the facing class of the normal folded in; cells are
// four times as tall as they are wide. An open-addressing table: power-of-two bucket count, never
// below 32, triangular probing (offsets 1, 3, 6, 10, ...), rebuilt larger above half full. Not locked.
class CollisionPlaneCache
{
public:
    static constexpr size_t kMinBucketCount = 32;

    CollisionPlaneCache();
    ~CollisionPlaneCache();
    CollisionPlaneCache(const CollisionPlaneCache&) = delete;
    CollisionPlaneCache& operator=(const CollisionPlaneCache&) = delete;

    // Enters the plane and the two values under the key of (position, normal), or overwrites those
    // of an existing entry. False only for the two keys the table reserves (about one in 2^63).
    bool Store(const Vector3f& position, const Vector3f& normal, const Plane& plane, int32_t valueA, int32_t valueB,
               float voxelSize);
    // Whether the key of (position, normal) is present; the outputs are written only when it is.
    bool Lookup(const Vector3f& position, const Vector3f& normal, Plane& plane, int32_t& valueA, int32_t& valueB,
                float voxelSize) const;

    // The key of a position and a normal: the cell hash XOR the facing class (0 to 5).
    static uint64_t ComputeKey(const Vector3f& position, const Vector3f& normal, float voxelSize);
    // Facing class: dominant x gives 1 when n.x ≤ 0 else 0; dominant y 2 when n.y > 0 else 3;
    // otherwise z, 4 when n.z > 0 else 5.
    static uint32_t FacingClass(const Vector3f& normal);
    // The cell coordinates of a position: floor(x / v), floor(y / 4v), floor(z / v), saturated to
    // the int32 range (NaN gives 0).
    static void CellOf(const Vector3f& position, float voxelSize, int32_t cell[3]);
    static uint64_t EmptyKey();
    static uint64_t DeletedKey();

    size_t GetBucketCount() const { return m_BucketCount; }
    size_t GetCount() const { return m_Count; }

private:
    struct Bucket
    {
        uint64_t key;
        Plane plane;
        int32_t valueA;
        int32_t valueB;
    };
    static_assert(sizeof(Bucket) == 32, "a bucket is 32 bytes");

    size_t FindBucket(uint64_t key) const;
    void Rebuild(size_t bucketCount);

    Bucket* m_Buckets = nullptr;
    size_t m_BucketCount = 0;
    size_t m_Count = 0;
    uint64_t m_EmptyKey;
    uint64_t m_DeletedKey;
};
