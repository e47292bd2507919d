/*
 * Gives particle code checked access to a mesh's raw data. Channel lookups return pointers into
 * the mesh's own vertex data, valid only as long as that data stays put, while triangles are
 * copied into an array the caller owns. Problems are reported by a null pointer or false.
 */
#include "Runtime/Particles/ParticleMeshAccess.h"

#include "Runtime/Geometry/TriangleStrip.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"

ParticleMeshChannel GetParticleMeshChannel(const Mesh& mesh, int channel, uint8_t format, int minimumDimension)
{
    ParticleMeshChannel result;
    const VertexData& data = mesh.GetVertexData();
    if (data.GetDataPtr() == nullptr)
    {
        result.stride = 1;
        return result;
    }
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.dimension == 0 || info.format != format || info.dimension < minimumDimension)
        return result;
    result.data = data.GetChannelPointer(channel, 0);
    result.stride = data.GetChannelStride(channel);
    result.dimension = info.dimension;
    return result;
}

bool GetParticleMeshTriangles(const Mesh& mesh, dynamic_array<uint16_t>& out)
{
    out.clear();
    if (mesh.GetSubMeshCount() == 0)
        return false;
    const SubMesh& sub = mesh.GetSubMesh(0);
    if (sub.topology != kPrimitiveTriangles && sub.topology != kPrimitiveTriangleStrip)
        return false;
    const dynamic_array<uint8_t>& buffer = mesh.GetIndexBuffer();
    // Indices take 2 bytes each: 6 indices from byte 12 end at byte 24. The 64-bit sum cannot wrap
    // around and slip past the size check.
    const uint64_t end = uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2;
    if (sub.indexCount == 0 || end > buffer.size() || (sub.firstByte & 1) != 0)
        return false;
    const uint16_t* indices = mesh.GetSubMeshIndexPtr(0);
    if (indices == nullptr)
        return false;
    dynamic_array<uint16_t> list(kMemTempAlloc);
    // Integer division drops an incomplete last triangle: 8 indices become 6.
    if (sub.topology == kPrimitiveTriangles)
        list.assign(indices, indices + (sub.indexCount / 3) * 3);
    else
    {
        list.resize_uninitialized(3 * size_t(CountTrianglesInStrip(indices, int(sub.indexCount))));
        StripToTriangles16(indices, int(sub.indexCount), list.data());
    }
    const uint32_t vertexCount = mesh.GetVertexCount();
    out.reserve(list.size());
    for (size_t t = 0; t + 2 < list.size(); t += 3)
    {
        // One bad index drops the whole triangle, so the output stays a multiple of three. It may
        // end up empty although the result is true.
        if (list[t] >= vertexCount || list[t + 1] >= vertexCount || list[t + 2] >= vertexCount)
            continue;
        out.push_back(list[t]);
        out.push_back(list[t + 1]);
        out.push_back(list[t + 2]);
    }
    return true;
}
