/*
 * Equal positions are found through a hash table whose buckets chain the vertices kept so far. The
 * indices are checked first, so the later remap lookups stay in range. Each position then either
 * matches a kept vertex or becomes a new one, and positions and indices are rewritten only if
 * something merged.
 */
#include "Runtime/Geometry/MergeDuplicateVertices.h"

#include <cstring>

#include "Runtime/Core/Log.h"

namespace
{
// Kept vertices are numbered from 0 to at most 65535, the largest value a uint16_t remap entry
// holds.
constexpr size_t kMaxVertexCount = 65536;

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint32_t BucketOf(const Vector3f& p, uint32_t bucketMask)
{
    // The coordinates' bit patterns, combined with wrapping 32-bit arithmetic.
    const uint32_t e = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7fffffffu;
    // Small whole numbers stored as floats have zeros in their low bits, so the high bits are
    // folded down before the mask keeps only the low ones.
    return (e ^ (e >> 12) ^ (e >> 22)) & bucketMask;
}
}

bool MergeDuplicateVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                            dynamic_array<uint16_t>& remap)
{
    const size_t count = positions.size();
    if (count > kMaxVertexCount)
        return false;
    for (uint16_t index : indices)
    {
        if (index >= count)
        {
            ErrorString(FormatToString("Can't weld mesh vertices: index %u is outside the %u vertices.",
                                       static_cast<unsigned>(index), static_cast<unsigned>(count)));
            return false;
        }
    }

    remap.resize_uninitialized(count);
    // The mask needs a power of two: 5 vertices give 8 buckets and mask 7, while 0 vertices give
    // one bucket.
    size_t bucketCount = 1;
    while (bucketCount < count)
        bucketCount <<= 1;
    const uint32_t bucketMask = static_cast<uint32_t>(bucketCount - 1);

    dynamic_array<int32_t> buckets(bucketCount, -1, kMemTempAlloc);
    dynamic_array<int32_t> chain(count, -1, kMemTempAlloc);
    // Candidates are compacted into a copy, so the positions stay untouched when nothing merges.
    dynamic_array<Vector3f> kept(kMemTempAlloc);
    kept.reserve(count);

    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = positions[i];
        const uint32_t bucket = BucketOf(p, bucketMask);
        int32_t found = -1;
        for (int32_t k = buckets[bucket]; k != -1; k = chain[static_cast<size_t>(k)])
        {
            const Vector3f& q = kept[static_cast<size_t>(k)];
            // A NaN coordinate equals nothing, itself included, so such a vertex is kept.
            if (q.x == p.x && q.y == p.y && q.z == p.z)
            {
                found = k;
                break;
            }
        }
        if (found < 0)
        {
            found = static_cast<int32_t>(kept.size());
            kept.push_back(p);
            chain[static_cast<size_t>(found)] = buckets[bucket];
            buckets[bucket] = found;
        }
        remap[i] = static_cast<uint16_t>(found);
    }

    if (kept.size() == count)
        return false;
    positions.assign(kept.begin(), kept.end());
    for (uint16_t& index : indices)
        index = remap[index];
    return true;
}
