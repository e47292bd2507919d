/*
 * Turns billboard instance records into one batch's vertices and indices, and works out the
 * camera-facing vectors the billboard shader reads. A record reaches its mesh through a table
 * index packed into its fourth float. The count and the append both go through the same mesh
 * lookup, so they skip the same records and their totals agree. A caller can therefore size its
 * buffers with the count and then append with the same records and table.
 */
#include "Runtime/Renderers/TreeBillboards.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Renderers/TreeBillboardManager.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

namespace
{

// The mesh an instance record names, or null when the name is outside the table or unusable.
const TreeBillboardMeshView* TreeBillboardInstanceMesh(const float* record, const TreeBillboardMeshView* const* table, size_t tableSize)
{
    uint32_t packed = 0;
    // The fourth float holds bits, not a number, so they are copied out unchanged. The top byte is
    // the table index: 0x02000005 names mesh 2. One byte reaches entries 0 to 255; the low 24 bits
    // play no part here.
    std::memcpy(&packed, record + 3, sizeof(packed));
    const size_t index = packed >> 24;
    if (index >= tableSize || table[index] == nullptr)
        return nullptr;
    const TreeBillboardMeshView* mesh = table[index];
    // Null arrays are refused only when their count is nonzero, so an empty mesh passes, adds
    // nothing and still counts as an instance written.
    if ((mesh->indexCount & 1u) != 0 || (mesh->indexCount != 0 && mesh->indices == nullptr) ||
        (mesh->vertexCount != 0 && mesh->texCoords == nullptr))
        return nullptr;
    return mesh;
}
} // namespace

void SetBillboardCameraVectors(MaterialPropertyBlock& block, const Camera& camera)
{
    const TreeBillboardPropertyIDs& ids = GetTreeBillboardPropertyIDs();
    Matrix4x4f inverse;
    Matrix4x4f::InvertFull(camera.GetWorldToCameraMatrix(), inverse);
    const float c0[3] = {inverse.Get(0, 0), inverse.Get(1, 0), inverse.Get(2, 0)};
    const float c2[3] = {inverse.Get(0, 2), inverse.Get(1, 2), inverse.Get(2, 2)};
    // c2 x (0, 1, 0): the horizontal right direction, undefined when the camera looks straight up or down.
    float t[3] = {-c2[2], 0.0f, c2[0]};
    const float lengthSquared = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
    // The test is on the squared length, so the fallback starts when the horizontal part of c2 is
    // about 0.001 or shorter, before the division below gets unstable.
    if (lengthSquared <= 1e-6f)
    {
        t[0] = c0[0];
        t[1] = c0[1];
        t[2] = c0[2];
    }
    else
    {
        const float length = std::sqrt(lengthSquared);
        t[0] /= length;
        t[1] /= length;
        t[2] /= length;
    }
    const float tangent[4] = {t[0], t[1], t[2], 0.0f};
    block.AddVector(ids.billboardTangent, tangent);

    // The tangent turned a quarter turn in the horizontal plane. For c2 = (0, 0, 1) the tangent is
    // (-1, 0, 0) and the normal (0, 0, 1).
    float normal[4] = {t[2], 0.0f, -t[0], 0.0f};
    const float normalLength = std::sqrt(normal[0] * normal[0] + normal[2] * normal[2]);
    // Zero is possible only after the fallback, when c0 has no horizontal part; the normal then
    // stays zero.
    if (normalLength > 0.0f)
    {
        normal[0] /= normalLength;
        normal[2] /= normalLength;
    }
    block.AddVector(ids.billboardNormal, normal);

    // The normal's angle from +x towards +z: pi/2 for the normal (0, 0, 1). atan2 gives -pi/2 for
    // (0, 0, -1), which the wrap turns into 3 pi/2.
    float angle = std::atan2(-t[0], t[2]);
    if (angle < 0.0f)
        angle += 2.0f * float(M_PI);
    block.AddFloat(ids.cameraXZAngle, angle);
}

int CountBillboardInstances(const TreeBillboardMeshView* const* meshTable, size_t meshTableSize, const float* instances,
                            size_t instanceDataFloats, uint32_t& vertexCount, uint32_t& indexCount)
{
    // The division drops an incomplete last record: 20 floats are read as 2 records.
    const size_t count = instanceDataFloats / kTreeBillboardInstanceFloats;
    vertexCount = 0;
    indexCount = 0;
    int written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const TreeBillboardMeshView* mesh = TreeBillboardInstanceMesh(instances + i * kTreeBillboardInstanceFloats, meshTable, meshTableSize);
        if (mesh == nullptr)
            continue;
        vertexCount += mesh->vertexCount;
        indexCount += mesh->indexCount;
        ++written;
    }
    return written;
}

int AppendBillboardInstances(TreeBillboardBatchVertex* vertexOut, uint16_t* indexOut, uint32_t baseVertex,
                             const TreeBillboardMeshView* const* meshTable, size_t meshTableSize, const float* instances,
                             size_t instanceDataFloats, uint32_t& vertexCount, uint32_t& indexCount)
{
    const size_t count = instanceDataFloats / kTreeBillboardInstanceFloats;
    const uint32_t firstBase = baseVertex;
    indexCount = 0;
    int written = 0;
    // The batch's buffers are byte streams of the device's mapping: every write goes through memcpy.
    auto* indexBytes = reinterpret_cast<uint8_t*>(indexOut);
    auto* vertexBytes = reinterpret_cast<uint8_t*>(vertexOut);
    // The indices first, in pairs, each half offset by the running base vertex.
    for (size_t i = 0; i < count; ++i)
    {
        const TreeBillboardMeshView* mesh = TreeBillboardInstanceMesh(instances + i * kTreeBillboardInstanceFloats, meshTable, meshTableSize);
        if (mesh == nullptr)
            continue;
        // Testing k + 1 instead of subtracting from the unsigned count keeps an empty mesh from
        // wrapping round.
        for (uint32_t k = 0; k + 1 < mesh->indexCount; k += 2)
        {
            // The sums are cut to 16 bits, so the running base plus a mesh's indices must stay
            // within 65535.
            const uint16_t pair[2] = {uint16_t(mesh->indices[k] + baseVertex), uint16_t(mesh->indices[k + 1] + baseVertex)};
            std::memcpy(indexBytes, pair, sizeof(pair));
            indexBytes += sizeof(pair);
        }
        // Moved on after the mesh's indices are written: from base 100, a 4-vertex mesh uses 100
        // to 103 and the next starts at 104.
        baseVertex += mesh->vertexCount;
        indexCount += mesh->indexCount;
        ++written;
    }
    // Then one vertex per mesh vertex, carrying the instance's values.
    for (size_t i = 0; i < count; ++i)
    {
        const float* record = instances + i * kTreeBillboardInstanceFloats;
        const TreeBillboardMeshView* mesh = TreeBillboardInstanceMesh(record, meshTable, meshTableSize);
        if (mesh == nullptr)
            continue;
        // Position, packed word and data are set once per record; only the texture coordinates
        // change per vertex.
        TreeBillboardBatchVertex out;
        std::memcpy(out.position, record, sizeof(out.position));
        std::memcpy(&out.packed, record + 3, sizeof(out.packed));
        std::memcpy(out.data, record + 4, sizeof(out.data));
        for (uint32_t v = 0; v < mesh->vertexCount; ++v)
        {
            out.texCoord[0] = mesh->texCoords[v * 2];
            out.texCoord[1] = mesh->texCoords[v * 2 + 1];
            std::memcpy(vertexBytes, &out, sizeof(out));
            vertexBytes += sizeof(out);
        }
    }
    vertexCount = baseVertex - firstBase;
    return written;
}
