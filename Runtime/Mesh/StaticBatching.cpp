/*
 * Merges many mesh parts into one mesh in two steps that have to agree on where each part's
 * vertices start. The vertex step settles one layout wide enough for the usable parts, then writes
 * them back to back, filling channels a part lacks with defaults. The index step copies each
 * part's triangles, shifted by the part's first vertex. Both measure the result first and give up
 * before touching the target if 16-bit indices could not reach it. The two Internal functions turn
 * script records into CombineInstance arrays and run one step each; the vertex step clears its
 * target, so it goes first.
 */
#include "Runtime/Mesh/StaticBatching.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SharedMeshData.h"

namespace
{
constexpr float kCombineScaleTolerance = 1e-5f;

// Compares exactly, so a scale of 0.9999 already counts as a remap and can add a
// texture-coordinate set to the combined mesh.
bool CombineIsIdentityScaleOffset(const Vector4f& st) { return st.x == 1.0f && st.y == 1.0f && st.z == 0.0f && st.w == 0.0f; }

// Accepts null, so an absent additional-streams mesh simply has no channels.
bool CombineHasChannel(const Mesh* mesh, int channel) { return mesh != nullptr && mesh->GetVertexData().HasChannel(channel); }

// The mesh whose channel a part reads: the additional-streams mesh where it has the channel.
const Mesh* CombineProvider(const CombineInstance& instance, int channel)
{
    // The main mesh is returned even when it lacks the channel too, so callers still have to test
    // for the channel or supply a default.
    return CombineHasChannel(instance.additionalStreams, channel) ? instance.additionalStreams : instance.mesh;
}

// The float vector of a channel at a vertex, or false when the channel is absent or not 32-bit floats.
bool CombineReadFloats(const Mesh& mesh, int channel, uint32_t vertex, float* out, uint32_t dimension)
{
    const VertexData& data = mesh.GetVertexData();
    const ChannelInfo& info = data.GetChannel(channel);
    // On failure out is left untouched. The normal and tangent loops rely on this: they preload a
    // default and keep it when the read fails.
    if (!data.HasChannel(channel) || info.format != kVertexFormatFloat32 || info.dimension < dimension)
        return false;
    std::memcpy(out, data.GetChannelPointer(channel, vertex), dimension * sizeof(float));
    return true;
}

// The channel must already exist in the target as 32-bit floats with at least this dimension; the
// format table built in CombineVertices ensures it.
void CombineWriteFloats(Mesh& mesh, int channel, uint32_t vertex, const float* values, uint32_t dimension)
{
    std::memcpy(mesh.GetVertexData().GetChannelPointer(channel, vertex), values, dimension * sizeof(float));
}

Vector3f CombineNormalize(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged, since dividing by its length would give NaNs.
    return length > 0.0f ? Vector3f(v.x / length, v.y / length, v.z / length) : v;
}

// Under uniform scale all three columns have the same length, so the first one gives the scale: a
// quarter turn with scale 2 has a first column such as (0, 2, 0), length 2.
float CombineFirstColumnLength(const Matrix4x4f& m)
{
    return std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0));
}

// The 3x3 part the normals (inverseTranspose) or tangents of a part are multiplied by, and whether
// the results are normalised.
Matrix3x3f CombineDirectionMatrix(const Matrix4x4f& transform, bool forNormals, bool& normalize)
{
    Matrix3x3f m(transform);
    normalize = false;
    switch (transform.ClassifyScale(kCombineScaleTolerance))
    {
        // The change in length depends on the direction here, so each result has to be normalised.
        // Normals need the inverse transpose to stay perpendicular to the surface: with scale (2,
        // 1, 1), the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0), then (0.447, 0.894, 0)
        // once normalised.
        case 2:
            if (forNormals)
                m.InvertTranspose();
            normalize = true;
            break;
        case 1:
        {
            // One division of the matrix replaces a square root per vertex: at scale 3 every entry
            // is divided by 3, which leaves a matrix that keeps unit vectors at unit length. A
            // zero length skips the division.
            const float length = CombineFirstColumnLength(transform);
            if (length > 0.0f)
                for (int i = 0; i < 9; ++i)
                    m.m_Data[i] /= length;
            break;
        }
        default: break;
    }
    return m;
}

uint64_t CombineUsableVertexTotal(const CombineInstance* instances, size_t count)
{
    // Summed in 64 bits so that a long list of parts cannot wrap round to a small total and pass
    // the limit.
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i)
        if (IsUsableCombineInstance(instances[i]))
            total += instances[i].mesh->GetVertexCount();
    return total;
}

void CombineReportTooManyVertices(uint64_t vertices)
{
    ErrorString(FormatToString("Static batching: the combined mesh would need %llu vertices, more than the %u its 16-bit indices "
                               "can address; nothing is combined.",
                               static_cast<unsigned long long>(vertices), kMaxCombinedVertexCount));
}

// Expands along the first row, in double precision. CombineIndices uses just the sign: scale (-1,
// 1, 1) gives -1, a mirror, while (-1, -1, 1) gives +1, which is a half turn and keeps the
// winding.
double CombineDeterminant3x3(const Matrix3x3f& m)
{
    const double a = m.Get(0, 0), b = m.Get(0, 1), c = m.Get(0, 2);
    const double d = m.Get(1, 0), e = m.Get(1, 1), f = m.Get(1, 2);
    const double g = m.Get(2, 0), h = m.Get(2, 1), i = m.Get(2, 2);
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Copies by flat index, so the record's floats must be in the matrix's own storage order.
Matrix4x4f CombineMatrixFromFloats(const float values[16])
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = values[i];
    return m;
}

// An ID of 0 means no mesh, and an object of another type also yields null. A null main mesh makes
// the part unusable; null additional streams just means there are none.
Mesh* CombineResolveMesh(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<Mesh*>(ResolvePPtr(instanceID)) : nullptr;
}
} // namespace

bool IsUsableCombineInstance(const CombineInstance& instance)
{
    const Mesh* mesh = instance.mesh;
    if (mesh == nullptr || !mesh->HasVertexData())
        return false;
    if (instance.subMeshIndex < 0 || uint32_t(instance.subMeshIndex) >= mesh->GetSubMeshCount())
        return false;
    // Equal counts let the per-vertex loops read either mesh with the same vertex number.
    return instance.additionalStreams == nullptr || instance.additionalStreams->GetVertexCount() == mesh->GetVertexCount();
}

// Goes over the parts twice, first to gather channels, widths and bind-pose totals, then to write.
// Both passes must skip the same parts, or the writes would not match the size reserved. With no
// usable part the mesh is still cleared and the result is true.
bool CombineVertices(const CombineInstance* instances, size_t count, const std::string& name, Mesh& mesh, bool applyTransforms)
{
    // More vertices than 16-bit indices address would give a mesh whose later parts no index can
    // reach: the indices wrap and those parts draw with another part's vertices.
    const uint64_t total = CombineUsableVertexTotal(instances, count);
    // Exactly 65536 vertices pass, because the last one has index 65535.
    if (total > kMaxCombinedVertexCount)
    {
        CombineReportTooManyVertices(total);
        return false;
    }
    const uint32_t vertexCount = uint32_t(total);

    // The channel set and the texture-coordinate dimensions.
    uint32_t channels = kVertexChannelMaskPosition;
    // A width of 0 means the combined mesh does not get that set.
    uint8_t uvDimensions[4] = {0, 0, 0, 0};
    bool skinning = false;
    uint32_t bindPoseTotal = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        if (!IsUsableCombineInstance(instance))
            continue;
        channels |= instance.mesh->GetAvailableChannels();
        if (instance.additionalStreams != nullptr)
            channels |= instance.additionalStreams->GetAvailableChannels();
        for (int set = 0; set < 4; ++set)
        {
            const int channel = kVertexChannelTexCoord0 + set;
            const Mesh* provider = CombineProvider(instance, channel);
            // The widest part decides: widths 2 and 4 give 4, and the narrower part's extra
            // components are written as 0.
            if (CombineHasChannel(provider, channel))
                uvDimensions[set] = std::max(uvDimensions[set], provider->GetVertexData().GetChannel(channel).dimension);
        }
        const Mesh* firstSetProvider = CombineProvider(instance, kVertexChannelTexCoord0);
        if (CombineHasChannel(firstSetProvider, kVertexChannelTexCoord0))
        {
            const uint8_t firstDimension = firstSetProvider->GetVertexData().GetChannel(kVertexChannelTexCoord0).dimension;
            const struct
            {
                uint32_t mask;
                int set;
                const Vector4f& scaleOffset;
            } lightmapSets[] = {{kVertexChannelMaskTexCoord1, 1, instance.lightmapScaleOffset},
                                {kVertexChannelMaskTexCoord2, 2, instance.realtimeLightmapScaleOffset}};
            for (const auto& lightmap : lightmapSets)
            {
                // A lightmap scale and offset are applied to the coordinates themselves, so they
                // need a set to be written into. When no part so far brings that set, it is added
                // with the width of the first set, whose coordinates will fill it.
                if ((channels & lightmap.mask) == 0 && !CombineIsIdentityScaleOffset(lightmap.scaleOffset))
                {
                    channels |= lightmap.mask;
                    uvDimensions[lightmap.set] = std::max(uvDimensions[lightmap.set], firstDimension);
                }
            }
        }
        // One skinned part is enough to give every vertex of the combined mesh an influence.
        if (instance.mesh->HasSkin() && !instance.mesh->GetBindPoses().empty())
            skinning = true;
        bindPoseTotal += uint32_t(instance.mesh->GetBindPoses().size());
    }
    for (int set = 0; set < 4; ++set)
        if ((channels & (kVertexChannelMaskTexCoord0 << set)) == 0)
            uvDimensions[set] = 0;
    // Each set is at least as wide as the set before it.
    uint8_t previous = 0;
    for (int set = 0; set < 4; ++set)
    {
        if (uvDimensions[set] == 0)
            continue;
        // Widths {4, 0, 2, 0} become {4, 0, 4, 0}. A part lacking a set fills it from a lower one,
        // and without this rule a 4-wide source copied into a 2-wide set would lose components.
        uvDimensions[set] = std::max(uvDimensions[set], previous);
        previous = uvDimensions[set];
    }

    VertexFormatTable formats = GetDefaultVertexFormatTable();
    for (int set = 0; set < 4; ++set)
        if (uvDimensions[set] != 0)
            formats.entries[kVertexChannelTexCoord0 + set] = {kVertexFormatFloat32, uvDimensions[set]};
    // These formats are fixed because the write loops copy raw floats, or four colour bytes,
    // whatever format the sources use.
    formats.entries[kVertexChannelPosition] = {kVertexFormatFloat32, 3};
    formats.entries[kVertexChannelNormal] = {kVertexFormatFloat32, 3};
    formats.entries[kVertexChannelTangent] = {kVertexFormatFloat32, 4};
    formats.entries[kVertexChannelColor] = {kVertexFormatUNorm8, 4};
    // Keeps the channel mask in step with the format table: a set without a width is not
    // allocated.
    for (int set = 0; set < 4; ++set)
        if (uvDimensions[set] == 0)
            channels &= ~(kVertexChannelMaskTexCoord0 << set);

    // The first change to the target, after the only failing return. The target must not be one of
    // the parts, since their vertices are read below.
    mesh.Clear(true);
    mesh.ResizeVertices(vertexCount, channels, channels, formats);
    mesh.SetName(name.c_str());

    std::vector<BoneInfluence> influences;
    std::vector<Matrix4x4f> bindPoses;
    std::vector<uint32_t> boneNameHashes;
    if (skinning)
    {
        influences.reserve(vertexCount);
        bindPoses.reserve(bindPoseTotal);
        boneNameHashes.reserve(bindPoseTotal);
    }
    std::vector<ColorRGBA32> sourceColors;
    std::vector<float> sourceUV;
    // First vertex of the current part in the combined mesh; skipped parts do not advance it.
    uint32_t base = 0;
    bool rootHashSet = false;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        if (!IsUsableCombineInstance(instance))
            continue;
        const uint32_t partVertices = instance.mesh->GetVertexCount();
        const Matrix4x4f& transform = instance.transform;

        // Positions.
        {
            const Mesh& provider = *CombineProvider(instance, kVertexChannelPosition);
            std::vector<Vector3f> positions(partVertices);
            provider.GetVertices(positions.data());
            for (uint32_t v = 0; v < partVertices; ++v)
            {
                // Positions take the whole transform, including its translation; normals and
                // tangents below use only a matrix made from its 3x3 part.
                const Vector3f p = applyTransforms ? transform.MultiplyPoint3(positions[v]) : positions[v];
                const float values[3] = {p.x, p.y, p.z};
                CombineWriteFloats(mesh, kVertexChannelPosition, base + v, values, 3);
            }
        }
        // Normals.
        if ((channels & kVertexChannelMaskNormal) != 0)
        {
            const Mesh& provider = *CombineProvider(instance, kVertexChannelNormal);
            bool normalize = false;
            const Matrix3x3f m = CombineDirectionMatrix(transform, true, normalize);
            for (uint32_t v = 0; v < partVertices; ++v)
            {
                // A part without usable float normals gets this default as it stands: the failed
                // read short-circuits the condition, so the part's transform is not applied to it.
                float n[3] = {0.0f, 1.0f, 0.0f};
                if (CombineReadFloats(provider, kVertexChannelNormal, v, n, 3) && applyTransforms)
                {
                    Vector3f out = m.MultiplyVector3(Vector3f(n[0], n[1], n[2]));
                    if (normalize)
                        out = CombineNormalize(out);
                    n[0] = out.x;
                    n[1] = out.y;
                    n[2] = out.z;
                }
                CombineWriteFloats(mesh, kVertexChannelNormal, base + v, n, 3);
            }
        }
        // Tangents.
        if ((channels & kVertexChannelMaskTangent) != 0)
        {
            const Mesh& provider = *CombineProvider(instance, kVertexChannelTangent);
            bool normalize = false;
            const Matrix3x3f m = CombineDirectionMatrix(transform, false, normalize);
            for (uint32_t v = 0; v < partVertices; ++v)
            {
                // As with normals, the default stays untransformed when the part has no
                // 4-component float tangents.
                float t[4] = {1.0f, 0.0f, 0.0f, 1.0f};
                if (CombineReadFloats(provider, kVertexChannelTangent, v, t, 4) && applyTransforms)
                {
                    Vector3f out = m.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                    if (normalize)
                        out = CombineNormalize(out);
                    t[0] = out.x;
                    t[1] = out.y;
                    t[2] = out.z;
                }
                CombineWriteFloats(mesh, kVertexChannelTangent, base + v, t, 4);
            }
        }
        // Texture coordinates: the nearest set at or below each channel supplies it.
        for (int set = 0; set < 4; ++set)
        {
            const uint32_t dimension = uvDimensions[set];
            if (dimension == 0)
                continue;
            const int channel = kVertexChannelTexCoord0 + set;
            const Mesh* source = nullptr;
            int sourceSet = set;
            for (; sourceSet >= 0 && source == nullptr; --sourceSet)
            {
                const Mesh* provider = CombineProvider(instance, kVertexChannelTexCoord0 + sourceSet);
                if (CombineHasChannel(provider, kVertexChannelTexCoord0 + sourceSet))
                    source = provider;
            }
            // Undoes the loop's last decrement. For set 2 of a part that has only set 0, the loop
            // finds it at 0 and leaves sourceSet at -1, so this restores 0. With no source at all
            // it also ends at 0, and the null source gives a dimension of 0.
            ++sourceSet;
            const uint32_t sourceDimension =
                source != nullptr ? source->GetVertexData().GetChannel(kVertexChannelTexCoord0 + sourceSet).dimension : 0;
            if (source != nullptr)
            {
                sourceUV.assign(size_t(partVertices) * sourceDimension, 0.0f);
                source->GetUV(sourceSet, sourceUV.data(), int(sourceDimension));
            }
            const Vector4f* scaleOffset = set == 1 ? &instance.lightmapScaleOffset : set == 2 ? &instance.realtimeLightmapScaleOffset : nullptr;
            const bool remap = scaleOffset != nullptr && dimension == 2 && !CombineIsIdentityScaleOffset(*scaleOffset);
            for (uint32_t v = 0; v < partVertices; ++v)
            {
                float uv[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                // Components the source does not have stay 0. With no source the loop does not
                // run, so values left in sourceUV by an earlier part are not read.
                for (uint32_t k = 0; k < std::min(sourceDimension, dimension); ++k)
                    uv[k] = sourceUV[size_t(v) * sourceDimension + k];
                if (remap)
                {
                    // Scale first, then offset: with scale 0.5 and offset 0.25, a coordinate of
                    // 0.8 becomes 0.65.
                    uv[0] = scaleOffset->z + scaleOffset->x * uv[0];
                    uv[1] = scaleOffset->w + scaleOffset->y * uv[1];
                }
                CombineWriteFloats(mesh, channel, base + v, uv, dimension);
            }
        }
        // Colours: opaque white for a part without them.
        if ((channels & kVertexChannelMaskColor) != 0)
        {
            const Mesh& provider = *CombineProvider(instance, kVertexChannelColor);
            const bool has = CombineHasChannel(&provider, kVertexChannelColor);
            // Refilled for each part because the buffer is reused; otherwise a part without
            // colours would take those of the part before.
            sourceColors.assign(partVertices, ColorRGBA32(255, 255, 255, 255));
            if (has)
                provider.GetColors32(sourceColors.data());
            for (uint32_t v = 0; v < partVertices; ++v)
                std::memcpy(mesh.GetVertexData().GetChannelPointer(kVertexChannelColor, base + v), &sourceColors[v], 4);
        }
        // Skin: bone indices move past the bind poses of the parts before.
        if (skinning)
        {
            // Must be read before this part's poses are appended below. If the first part has 3
            // poses, bone 2 of the second part becomes bone 5.
            const uint32_t boneBase = uint32_t(bindPoses.size());
            const dynamic_array<BoneInfluence>& skin = instance.mesh->GetSkin();
            for (uint32_t v = 0; v < partVertices; ++v)
            {
                BoneInfluence influence;
                // Vertices beyond the skin array, including all those of an unskinned part, get
                // zero weights and bone 0, which keeps one influence per vertex.
                if (v < skin.size())
                {
                    influence = skin[v];
                    for (int32_t& bone : influence.boneIndex)
                        bone += int32_t(boneBase);
                }
                influences.push_back(influence);
            }
            const dynamic_array<Matrix4x4f>& poses = instance.mesh->GetBindPoses();
            bindPoses.insert(bindPoses.end(), poses.begin(), poses.end());
            const dynamic_array<uint32_t>& hashes = instance.mesh->GetBoneNameHashes();
            // Hashes stay parallel to the bind poses. A part whose hash count differs contributes
            // one 0 per pose, so the hashes of later parts still line up with their bones.
            if (hashes.size() == poses.size())
                boneNameHashes.insert(boneNameHashes.end(), hashes.begin(), hashes.end());
            else
                boneNameHashes.insert(boneNameHashes.end(), poses.size(), 0u);
            // The first usable part supplies the root bone hash; those of later parts are not
            // used.
            if (!rootHashSet)
            {
                mesh.SetRootBoneNameHash(instance.mesh->GetRootBoneNameHash());
                rootHashSet = true;
            }
        }
        base += partVertices;
    }
    // The loops above wrote through channel pointers, so the mesh has to be told which channels
    // changed.
    mesh.SetChannelsDirty(channels, false);
    if ((channels & kVertexChannelMaskColor) != 0)
        mesh.SetColorOrder(true, true);
    if (skinning)
    {
        mesh.SetSkin(influences.data(), uint32_t(influences.size()));
        mesh.SetBindPoses(bindPoses.data(), uint32_t(bindPoses.size()));
        mesh.SetBoneNameHashes(boneNameHashes.data(), uint32_t(boneNameHashes.size()));
    }
    return true;
}

bool CombineIndices(const CombineInstance* instances, size_t count, Mesh& mesh, bool mergeIntoOneSubMesh, bool useVertexOffsets)
{
    // Every index must fit in 16 bits before anything is written: a part past 65536 vertices would have
    // its indices wrap and its triangles drawn from the vertices of the parts before it.
    uint64_t running = 0;
    uint64_t highest = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        if (!IsUsableCombineInstance(instance))
            continue;
        // Caller-supplied offsets may leave gaps or come in any order, so the check takes the
        // furthest part end rather than a sum. Offset 65000 with 536 vertices ends at 65536 and
        // fits; with 600 it ends at 65600 and is refused.
        const uint64_t base = useVertexOffsets ? instance.vertexOffset : running;
        highest = std::max(highest, base + instance.mesh->GetVertexCount());
        running += instance.mesh->GetVertexCount();
    }
    if (highest > kMaxCombinedVertexCount)
    {
        CombineReportTooManyVertices(highest);
        return false;
    }

    // Unmerged, there is one list per instance, skipped ones included, so that sub-mesh i always
    // belongs to instance i. A skipped instance leaves an empty sub-mesh.
    std::vector<std::vector<uint16_t>> parts(mergeIntoOneSubMesh ? 1 : count);
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    uint32_t base = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineInstance& instance = instances[i];
        if (!IsUsableCombineInstance(instance))
            continue;
        // Without offsets, the base counts the usable parts before this one, which matches the
        // order in which CombineVertices laid them out.
        const uint32_t partBase = useVertexOffsets ? instance.vertexOffset : base;
        base += instance.mesh->GetVertexCount();
        triangles.clear();
        instance.mesh->GetTriangles(triangles, uint32_t(instance.subMeshIndex));
        std::vector<uint16_t>& out = parts[mergeIntoOneSubMesh ? 0 : i];
        // A mirroring transform turns the triangles inside out; reversed, they face the same way again.
        const bool mirrored = CombineDeterminant3x3(Matrix3x3f(instance.transform)) < 0.0;
        const size_t n = triangles.size();
        for (size_t k = 0; k < n; ++k)
        {
            // Reading from the end turns 0 1 2 3 4 5 into 5 4 3 2 1 0, which flips the winding of
            // each triangle and also reverses the order of the triangles.
            const int32_t index = triangles[mirrored ? n - 1 - k : k];
            // Index 7 of a part starting at vertex 100 becomes 107. The narrowing loses nothing
            // while the index is below the part's vertex count, because the first loop has bounded
            // the part's end.
            out.push_back(uint16_t(partBase + uint32_t(index)));
        }
    }
    mesh.SetSubMeshCount(uint32_t(parts.size()), false);
    for (size_t j = 0; j < parts.size(); ++j)
        mesh.SetIndices(parts[j].data(), uint32_t(parts[j].size()), uint32_t(j), kPrimitiveTriangles, Mesh::kIndices16Bit);
    return true;
}

Mesh* InternalCombineVertices(const CombineVertexRecord* records, size_t count, const std::string& name)
{
    std::vector<CombineInstance> instances(count);
    for (size_t i = 0; i < count; ++i)
    {
        CombineInstance& instance = instances[i];
        instance.mesh = CombineResolveMesh(records[i].meshInstanceID);
        instance.additionalStreams = CombineResolveMesh(records[i].additionalStreamsInstanceID);
        // Vertices are taken from the whole mesh, so 0 only serves the usability test, which then
        // asks for at least one sub-mesh.
        instance.subMeshIndex = 0;
        instance.transform = CombineMatrixFromFloats(records[i].transform);
        const float* st = records[i].lightmapScaleOffset;
        instance.lightmapScaleOffset = Vector4f(st[0], st[1], st[2], st[3]);
        const float* rt = records[i].realtimeLightmapScaleOffset;
        instance.realtimeLightmapScaleOffset = Vector4f(rt[0], rt[1], rt[2], rt[3]);
    }
    // Checked before the mesh object is created, so a refusal leaves no empty object behind.
    // CombineVertices repeats the same test on the same parts and so cannot fail on it, which is
    // why its result is not used.
    const uint64_t total = CombineUsableVertexTotal(instances.data(), instances.size());
    if (total > kMaxCombinedVertexCount)
    {
        CombineReportTooManyVertices(total);
        return nullptr;
    }
    Mesh* mesh = CreateMeshObject();
    if (mesh == nullptr)
        return nullptr;
    CombineVertices(instances.data(), instances.size(), name, *mesh, true);
    return mesh;
}

void InternalCombineIndices(const CombineIndexRecord* records, size_t count, Mesh& combinedMesh)
{
    std::vector<CombineInstance> instances(count);
    for (size_t i = 0; i < count; ++i)
    {
        CombineInstance& instance = instances[i];
        instance.mesh = CombineResolveMesh(records[i].meshInstanceID);
        // A negative offset turns into a huge unsigned value, -1 into 4294967295, which
        // CombineIndices then refuses as out of range.
        instance.vertexOffset = uint32_t(records[i].vertexOffset);
        instance.subMeshIndex = records[i].subMeshIndex;
        // Used here only to detect mirroring; CombineIndices does not move any vertices.
        instance.transform = CombineMatrixFromFloats(records[i].transform);
    }
    if (!CombineIndices(instances.data(), instances.size(), combinedMesh, false, true))
        return;
    // Both flags are set before PostLoad, so that they already hold when it processes the finished
    // mesh.
    combinedMesh.SetIsReadable(false);
    combinedMesh.SetKeepIndices(true);
    combinedMesh.PostLoad(kPostLoadDefault);
}
