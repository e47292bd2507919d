// Mesh particles: every particle drawn as a copy of one of its renderer's cached meshes, placed at
// the particle, turned about its axis of rotation and scaled by its size.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Mesh/VertexFormat.h"
#include "Runtime/Particles/ParticleAppearance.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleMeshAccess.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleRenderContext.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
// The number of vertices a 16-bit index can address, 0 to 65535.
constexpr uint32_t kMeshParticleMaxVertices = 65536;
// Tested before a mesh is added, so a chunk may pass this number by the indices of its last mesh.
constexpr uint32_t kMeshParticleIndexLimit = 31999;

// Four floats, because a missing tangent is read as a full four-component value from here.
const float kMeshZeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// Neutral in the colour product below: (255 + 1) * c >> 8 is c again, so a mesh without colours
// shows the particle's colour.
const uint8_t kMeshWhite[4] = {255, 255, 255, 255};

// A channel read through (pointer, stride); absent channels read a constant with stride 0.
struct MeshParticleStream
{
    const uint8_t* data = nullptr;
    uint32_t stride = 0;
    int32_t dimension = 0;
};

// One usable mesh. All pointers are borrowed from the mesh, from the renderer's triangle list or
// from the constants above, and only have to last for one DrawMeshParticles call.
struct ParticleMeshSource
{
    MeshParticleStream position;
    MeshParticleStream normal;
    MeshParticleStream tangent;
    MeshParticleStream color;
    MeshParticleStream texCoords[4];
    uint32_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
};

// The fallback keeps stride 0 and dimension 0, so the vertex loop can read any v without a branch,
// and callers can tell a missing channel by either value.
MeshParticleStream MeshParticleChannel(const Mesh& mesh, int channel, uint8_t format, int minimumDimension, const void* constant)
{
    MeshParticleStream stream;
    const ParticleMeshChannel found = GetParticleMeshChannel(mesh, channel, format, minimumDimension);
    if (found.data == nullptr)
    {
        stream.data = static_cast<const uint8_t*>(constant);
        return stream;
    }
    stream.data = found.data;
    stream.stride = found.stride;
    stream.dimension = found.dimension;
    return stream;
}

// One vertex layout shared by all meshes of the renderer, since a chunk can mix them. Texture
// coordinate sets start at two components and widen to the largest that a mesh brings.
struct MeshParticleLayout
{
    uint32_t mask = 0;
    uint32_t stride = 0;
    uint32_t offsets[kShaderChannelCount] = {};
    int32_t texDimensions[4] = {2, 2, 2, 2};
    int32_t texCount = 0;
    uint32_t normalTangent = 0;
};
} // namespace

// Collects the usable meshes, derives a common vertex layout from them and the pass, then fills
// and draws chunks until all n particles are done. Unlike the quads, vertices stay in the space of
// the particle positions, and the device applies the world and view matrices.
void DrawMeshParticles(const ParticleRenderContext& context, const ParticleSystemRenderer& renderer, const ChannelAssigns& channels,
                       const ParticleBuffer& storage, const ParticleAppearance& appearance, size_t n)
{
    if (n == 0)
        return;
    const uint32_t passMask = channels.GetSourceMask();
    ParticleMeshSource sources[ParticleSystemRenderer::kMaxMeshes];
    MeshParticleLayout layout;
    int m = 0;
    // Stops at the first unusable mesh, so sources[0] to sources[m - 1] are filled without gaps
    // and meshes after that one are not considered.
    for (int k = 0; k < ParticleSystemRenderer::kMaxMeshes; ++k)
    {
        const Mesh* mesh = renderer.GetCachedMesh(k);
        const dynamic_array<uint16_t>& triangles = renderer.GetMeshTriangles(k);
        // A mesh beyond 16-bit indices cannot be addressed by a chunk's indices: not usable either.
        // Kept, it would never fit a chunk (the vertex limit stops a chunk before its first particle),
        // and the chunk loop would make empty chunks without end.
        if (triangles.empty() || mesh == nullptr || !mesh->HasVertexData() || mesh->GetVertexCount() > kMeshParticleMaxVertices)
            break;
        ParticleMeshSource& source = sources[m];
        source.position = MeshParticleChannel(*mesh, kVertexChannelPosition, kVertexFormatFloat32, 3, kMeshZeros);
        // Without float positions there is nothing to place: the copies would read the constant
        // of zeros as every vertex and draw a degenerate heap at each particle.
        if (source.position.stride == 0)
            break;
        source.normal = MeshParticleChannel(*mesh, kVertexChannelNormal, kVertexFormatFloat32, 3, kMeshZeros);
        source.tangent = MeshParticleChannel(*mesh, kVertexChannelTangent, kVertexFormatFloat32, 4, kMeshZeros);
        source.color = MeshParticleChannel(*mesh, kVertexChannelColor, kVertexFormatUNorm8, 4, kMeshWhite);
        for (int l = 0; l < 4; ++l)
        {
            MeshParticleStream& uv = source.texCoords[l];
            uv = MeshParticleChannel(*mesh, kVertexChannelTexCoord0 + l, kVertexFormatFloat32, 1, kMeshZeros);
            // Bit 3 + l of the pass mask stands for texture coordinate set l. A set the pass does
            // not read is treated like a missing one.
            if (uv.dimension == 0 || (passMask & (8u << l)) == 0)
            {
                uv = MeshParticleStream();
                uv.data = reinterpret_cast<const uint8_t*>(kMeshZeros);
                continue;
            }
            // The highest used set plus one, so lower unused sets keep their place: a mesh with
            // only set 2 in use gives 3, and sets 0 and 1 are written as zeros.
            layout.texCount = std::max(layout.texCount, l + 1);
            layout.texDimensions[l] = std::max(layout.texDimensions[l], uv.dimension);
        }
        source.vertexCount = mesh->GetVertexCount();
        source.indices = triangles.data();
        source.indexCount = uint32_t(triangles.size());
        ++m;
    }
    if (m == 0)
        return;

    // Keeps the normal bit (2) and the tangent bit (0x80), and shifting the tangent bit down by 6
    // switches the normal on with it. A pass reading only tangents (0x80) therefore gives 0x82,
    // and the possible results are 0, 2 and 0x82.
    layout.normalTangent = (passMask & 0x82u) | ((passMask >> 6) & 2u);
    // Sets one bit per texture coordinate set from bit 3 up: a count of 2 gives 32 - 8 = 24, bits
    // 3 and 4. Position and colour (5) are always present.
    layout.mask = ((8u << layout.texCount) - 8u) | layout.normalTangent | 5u;
    ChannelInfo infos[kShaderChannelCount] = {};
    // Appends a channel at the current end of the vertex, so the order of the calls is the memory
    // order. With a normal and one two-component set, the offsets are 0, 12, 24 (colour) and 28,
    // and the stride is 36.
    auto place = [&](int channel, uint8_t format, int dimension, uint32_t componentSize) {
        infos[channel].stream = 0;
        infos[channel].offset = uint8_t(layout.stride);
        infos[channel].format = format;
        infos[channel].dimension = uint8_t(dimension);
        layout.offsets[channel] = layout.stride;
        layout.stride += componentSize * uint32_t(dimension);
    };
    place(kVertexChannelPosition, kVertexFormatFloat32, 3, 4);
    if ((layout.mask & kVertexChannelMaskNormal) != 0)
        place(kVertexChannelNormal, kVertexFormatFloat32, 3, 4);
    place(kVertexChannelColor, kVertexFormatUNorm8, 4, 1);
    for (int l = 0; l < layout.texCount; ++l)
        place(kVertexChannelTexCoord0 + l, kVertexFormatFloat32, layout.texDimensions[l], 4);
    if ((layout.mask & kVertexChannelMaskTangent) != 0)
        place(kVertexChannelTangent, kVertexFormatFloat32, 4, 4);
    VertexFormat* format = GetMeshVertexFormatManager().FindOrCreate(infos);
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(layout.mask, nullptr) : nullptr;

    // The mesh of each particle, from its own random stream.
    auto sourceOf = [&](size_t i) -> const ParticleMeshSource& {
        // Depends only on the particle's seed, so the counting pass and the writing pass below
        // pick the same mesh. A different choice in the second pass would overrun the chunk.
        const float r = ParticleStreamFloat(storage.randomSeed[i], ParticleStreams::kMeshChoice);
        const float part = 1.0f / float(m);
        for (int s = 0; s < m; ++s)
        {
            // Divides 0 to 1 into m equal parts: with 3 meshes, r = 0.5 falls between 0.333 and
            // 0.667 and picks mesh 1. On a shared border the lower mesh wins.
            if (part * float(s) <= r && r <= part * float(s + 1))
                return sources[s];
        }
        // Reached when rounding leaves r just beyond the last border.
        return sources[m - 1];
    };

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetSharedDynamicVBO();
    if (vbo == nullptr)
        return;
    const uint32_t nt = layout.normalTangent;
    for (size_t first = 0; first < n;)
    {
        uint32_t V = 0, I = 0;
        size_t last = first;
        // Counts how many whole particles fit before asking for memory. The first one is always
        // accepted, since both totals are 0 and larger meshes were turned away above, so each
        // round makes progress.
        while (last < n)
        {
            const ParticleMeshSource& s = sourceOf(last);
            if (I > kMeshParticleIndexLimit || V + s.vertexCount > kMeshParticleMaxVertices)
                break;
            V += s.vertexCount;
            I += s.indexCount;
            ++last;
        }
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        if (last == first || !vbo->GetChunk(layout.stride, V, I, kPrimitiveTriangles, &vertexMemory, &indexMemory))
            return;
        auto* out = static_cast<uint8_t*>(vertexMemory);
        auto* indexOut = static_cast<uint16_t*>(indexMemory);
        uint32_t base = 0;
        uint32_t written = 0;
        for (size_t i = first; i < last; ++i)
        {
            const ParticleMeshSource& s = sourceOf(i);
            // The mask built above yields only these three values, so this is a guard against a
            // later change to it.
            if (nt != 0 && nt != 2 && nt != 0x82)
            {
                ErrorString("Invalid normalTangentMask");
                continue;
            }
            Vector3f axis = storage.usesAxisOfRotation ? storage.axisOfRotation[i] : Vector3f(0.0f, 1.0f, 0.0f);
            const float axisLength = Magnitude(axis);
            // The quaternion below needs a unit axis. One too short to normalise is replaced by
            // the y axis.
            axis = axisLength > 1e-5f ? axis / axisLength : Vector3f(0.0f, 1.0f, 0.0f);
            const float half = storage.rotation[i] * 0.5f;
            const float sinHalf = std::sin(half);
            // Axis and half angle: a rotation of pi about y gives (0, 1, 0, 0).
            const Quaternionf q(axis.x * sinHalf, axis.y * sinHalf, axis.z * sinHalf, std::cos(half));
            Matrix4x4f R;
            R.SetPositionRotation(storage.position[i], q);
            // M carries the size and moves positions, while R stays a pure rotation for normals
            // and tangents, whose length must not change with the size. Only the upper 3 x 3 part
            // is scaled, so the particle's position is kept.
            Matrix4x4f M = R;
            const float size = appearance.sizes[i];
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    M.Get(row, column) *= size;
            const ColorRGBA32 particleColor = appearance.colors[i];
            for (uint32_t v = 0; v < s.vertexCount; ++v)
            {
                uint8_t* vertex = out + size_t(written) * layout.stride;
                Vector3f p;
                // Copied bytewise because the source is a raw byte pointer with an arbitrary
                // stride, which gives no guarantee of alignment for a Vector3f.
                std::memcpy(&p, s.position.data + size_t(v) * s.position.stride, sizeof(p));
                const Vector3f position = M.MultiplyPoint3(p);
                std::memcpy(vertex + layout.offsets[kVertexChannelPosition], &position, sizeof(position));
                if ((layout.mask & kVertexChannelMaskNormal) != 0)
                {
                    Vector3f normal;
                    std::memcpy(&normal, s.normal.data + size_t(v) * s.normal.stride, sizeof(normal));
                    normal = R.MultiplyVector3(normal);
                    std::memcpy(vertex + layout.offsets[kVertexChannelNormal], &normal, sizeof(normal));
                }
                const uint8_t* meshColor = s.color.data + size_t(v) * s.color.stride;
                const uint8_t particleBytes[4] = {particleColor.r, particleColor.g, particleColor.b, particleColor.a};
                uint8_t* color = vertex + layout.offsets[kVertexChannelColor];
                // Multiplies two bytes without a division. Adding 1 lets full white pass the
                // particle colour unchanged: mesh 128 with particle 255 gives 129 * 255 >> 8 =
                // 128, and 0 gives 0.
                for (int c = 0; c < 4; ++c)
                    color[c] = uint8_t(((uint32_t(meshColor[c]) + 1) * uint32_t(particleBytes[c])) >> 8);
                for (int l = 0; l < layout.texCount; ++l)
                {
                    // Zeros fill the components that this mesh lacks but the shared layout has,
                    // for example when another mesh has a wider set.
                    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                    const MeshParticleStream& uv = s.texCoords[l];
                    if (uv.dimension > 0)
                        std::memcpy(values, uv.data + size_t(v) * uv.stride, sizeof(float) * size_t(uv.dimension));
                    std::memcpy(vertex + layout.offsets[kVertexChannelTexCoord0 + l], values, sizeof(float) * size_t(layout.texDimensions[l]));
                }
                if ((layout.mask & kVertexChannelMaskTangent) != 0)
                {
                    float t[4];
                    std::memcpy(t, s.tangent.data + size_t(v) * s.tangent.stride, sizeof(t));
                    const Vector3f turned = R.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                    // Only the first three components are a direction; the fourth is carried over
                    // unrotated.
                    const float tangent[4] = {turned.x, turned.y, turned.z, t[3]};
                    std::memcpy(vertex + layout.offsets[kVertexChannelTangent], tangent, sizeof(tangent));
                }
                ++written;
            }
            for (uint32_t k = 0; k + 2 < s.indexCount; k += 3)
            {
                // Mesh indices count from 0, so they are shifted by the vertices already in this
                // chunk. The sum fits 16 bits because the chunk holds at most 65536 vertices.
                indexOut[0] = uint16_t(base + s.indices[k]);
                indexOut[1] = uint16_t(base + s.indices[k + 1]);
                indexOut[2] = uint16_t(base + s.indices[k + 2]);
                indexOut += 3;
            }
            base += s.vertexCount;
        }
        // Releases what was actually written, the index count coming from how far indexOut has
        // moved.
        vbo->ReleaseChunk(written, uint32_t(indexOut - static_cast<uint16_t*>(indexMemory)));
        // Both matrices are set before each draw, since these vertices have had only the
        // particle's own placement applied.
        device.SetViewMatrix(context.viewMatrix);
        device.SetWorldMatrix(context.localToWorld);
        vbo->DrawChunk(channels, declaration);
        first = last;
    }
}
