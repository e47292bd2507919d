// Turning a canvas's element list into batches and "BatchedMesh" meshes: overlap depths, the sort,
// merging neighbours that share material and texture, and writing the vertices into meshes of at most
// 65535 vertices.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/UI/UIVertex.h"

namespace UI
{
namespace
{
constexpr uint32_t kCanvasBatchHideFlags = 61;
// Elements are tested for overlap in groups of this many: one test against a group's combined
// rectangle can rule out the whole group before its elements are looked at one by one.
constexpr int32_t kCanvasBatchGroupSize = 16;
// The same mask sizes the vertex buffer and marks it dirty in WriteCanvasMesh, so a channel added
// here also has to be filled there.
constexpr uint32_t kCanvasBatchChannels = kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskColor |
                                          kVertexChannelMaskTexCoord0 | kVertexChannelMaskTexCoord1 | kVertexChannelMaskTangent;

// Touching edges overlap.
bool CanvasBatchRectsOverlap(const Rectf& a, const Rectf& b)
{
    return a.x + a.width >= b.x && b.x + b.width >= a.x && a.y + a.height >= b.y && b.y + b.height >= a.y;
}

Rectf CanvasBatchUnion(const Rectf& a, const Rectf& b)
{
    const float minX = std::min(a.x, b.x);
    const float minY = std::min(a.y, b.y);
    const float maxX = std::max(a.x + a.width, b.x + b.width);
    const float maxY = std::max(a.y + a.height, b.y + b.height);
    return Rectf(minX, minY, maxX - minX, maxY - minY);
}

// A flat copy of what the sort compares, so that sorting moves small records and not whole
// elements. `position` is the index back into the element list and takes no part in the
// comparison.
struct CanvasSortKey
{
    int32_t depth;
    int32_t position;
    int32_t orderKey;
    int32_t material;
    int32_t texture;
};

uint8_t CanvasBatchPackChannel(float value)
{
    // Clamping first keeps the cast within 0 to 255. Adding a half rounds to nearest: 0.5 gives
    // 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
    const float clamped = std::min(std::max(value, 0.0f), 1.0f);
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// Destroys the previous meshes of the canvas but keeps their map entries.
void CanvasBatchClearMeshes(std::map<uint32_t, CanvasMeshData>& meshes)
{
    for (auto& entry : meshes)
        entry.second.Clear();
}

// Answers null when no mesh could be created; BuildBatches checks for that before writing.
Mesh* CanvasBatchMakeMesh()
{
    Mesh* mesh = CreateMeshObject();
    if (mesh != nullptr)
    {
        mesh->SetName("BatchedMesh");
        mesh->SetHideFlags(kCanvasBatchHideFlags);
    }
    return mesh;
}

// The upper 3x3 of the matrix scaled so that its first column has unit length (left as it is when
// that length is 1e-6 or less): normals and tangents keep their length under a uniform scale.
Matrix4x4f CanvasBatchDirectionMatrix(const Matrix4x4f& matrix)
{
    // Starting from a full copy keeps the remaining entries, and leaves the matrix whole when its
    // first column is too short to divide by.
    Matrix4x4f result = matrix;
    const float length = std::sqrt(matrix[0] * matrix[0] + matrix[1] * matrix[1] + matrix[2] * matrix[2]);
    if (length > 1e-6f)
    {
        // One divisor serves all three columns. With a uniform scale of 2 the normal (0, 0, 1)
        // becomes (0, 0, 2) / 2 and keeps its length; with scales 2, 4, 1 the columns end up with
        // lengths 1, 2 and 0.5.
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            result[i] = matrix[i] / length;
    }
    return result;
}
} // namespace

// Multiplies the vertex colour by the element colour and folds the group and canvas alphas into
// the alpha. With `linear` set, both colours are converted before the product, since converting
// the product would give another result; alpha is not converted. For example, vertex alpha 255,
// element alpha 0.5, canvas alpha 128/255 and group alpha 1 give 64.
ColorRGBA32 PackCanvasVertexColor(const ColorRGBA32& vertex, const ColorRGBAf& element, float groupAlpha, float canvasAlpha8, bool linear)
{
    float vr = vertex.r / 255.0f, vg = vertex.g / 255.0f, vb = vertex.b / 255.0f;
    float cr = element.r, cg = element.g, cb = element.b;
    if (linear)
    {
        vr = GammaToLinearSpace(vr);
        vg = GammaToLinearSpace(vg);
        vb = GammaToLinearSpace(vb);
        cr = GammaToLinearSpace(cr);
        cg = GammaToLinearSpace(cg);
        cb = GammaToLinearSpace(cb);
    }
    const float va = vertex.a / 255.0f;
    return ColorRGBA32(CanvasBatchPackChannel(vr * cr), CanvasBatchPackChannel(vg * cg), CanvasBatchPackChannel(vb * cb),
                       CanvasBatchPackChannel(va * element.a * canvasAlpha8 * groupAlpha));
}

// Rounds the alpha to a whole number of 255ths, so 0.5 becomes 128/255, about 0.502. The double
// modulo wraps the step count into 0 to 255 for negative counts as well: 258 steps become 2, and
// -1 becomes 255.
float QuantizeCanvasAlpha(float alpha)
{
    const int64_t steps = static_cast<int64_t>(std::floor(alpha * 255.0f + 0.5f));
    return static_cast<float>(((steps % 256) + 256) % 256) / 255.0f;
}

// Gives each element the lowest depth that keeps it above the earlier elements it overlaps: level
// with one of equal material and texture, one higher otherwise. If A uses material 1, B overlaps A
// with material 2, and C overlaps B with material 1, all with one texture, the depths are 0, 1 and
// 2. Elements that overlap nothing earlier get 0, which is what lets distant elements share a
// batch.
void ComputeCanvasElementDepths(const std::vector<CanvasRenderElement>& elements, std::vector<int32_t>& depths)
{
    const size_t count = elements.size();
    depths.assign(count, -1);
    // Rounds up so that a partly filled last group has its slot: 17 elements need (17 + 15) / 16 =
    // 2 groups.
    std::vector<Rectf> groupRects((count + kCanvasBatchGroupSize - 1) / kCanvasBatchGroupSize);
    std::vector<uint8_t> groupUsed(groupRects.size(), 0);
    for (size_t e = 0; e < count; ++e)
    {
        const CanvasRenderElement& element = elements[e];
        // A nested canvas counts even without vertices, because it has to keep its place between
        // the elements around it. Anything else without vertices or material keeps depth -1 and is
        // dropped by the sort.
        const bool counts = element.nestedCanvas || (element.vertexCount > 0 && element.material != 0);
        if (!counts)
            continue;
        int32_t depth = 0;
        const size_t groupOfE = e / kCanvasBatchGroupSize;
        for (size_t group = 0; group <= groupOfE; ++group)
        {
            if (groupUsed[group] == 0 || !CanvasBatchRectsOverlap(groupRects[group], element.canvasRect))
                continue;
            // Stops before `e` in the element's own group, so only earlier elements can raise its
            // depth.
            const size_t end = std::min(e, (group + 1) * kCanvasBatchGroupSize);
            for (size_t k = group * kCanvasBatchGroupSize; k < end; ++k)
            {
                if (depths[k] < 0 || !CanvasBatchRectsOverlap(elements[k].canvasRect, element.canvasRect))
                    continue;
                const CanvasRenderElement& other = elements[k];
                const bool same = other.material == element.material && other.texture == element.texture;
                depth = std::max(depth, same ? depths[k] : depths[k] + 1);
            }
        }
        depths[e] = depth;
        // The first counted element replaces the group's rectangle; a union with the initial one
        // would stretch the group over an area it does not cover. This comes after the search so
        // that an element is not compared with itself.
        groupRects[groupOfE] = groupUsed[groupOfE] != 0 ? CanvasBatchUnion(groupRects[groupOfE], element.canvasRect) : element.canvasRect;
        groupUsed[groupOfE] = 1;
    }
}

// The results point into `elements`, so that list must not be changed or resized while `sorted` or
// batches made from it are in use.
void SortCanvasElements(const std::vector<CanvasRenderElement>& elements, const std::vector<int32_t>& depths,
                        std::vector<const CanvasRenderElement*>& sorted)
{
    std::vector<CanvasSortKey> keys;
    keys.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
    {
        if (depths[i] < 0)
            continue;
        keys.push_back({depths[i], static_cast<int32_t>(i), elements[i].orderKey, elements[i].material, elements[i].texture});
    }
    // Depth comes first because overlapping elements that differ in material or texture always
    // differ in depth, the later one being higher. Within one depth, grouping by material and
    // texture therefore cannot swap such a pair, and it brings mergeable elements together. The
    // order key settles what is left.
    std::sort(keys.begin(), keys.end(), [](const CanvasSortKey& a, const CanvasSortKey& b) {
        if (a.depth != b.depth)
            return a.depth < b.depth;
        if (a.material != b.material)
            return a.material < b.material;
        if (a.texture != b.texture)
            return a.texture < b.texture;
        return a.orderKey < b.orderKey;
    });
    sorted.clear();
    sorted.reserve(keys.size());
    for (const CanvasSortKey& key : keys)
        sorted.push_back(&elements[static_cast<size_t>(key.position)]);
}

// Merges only direct neighbours in sorted order, across depths too: materials 1, 1, 2, 1 with one
// texture give batches of 2, 1 and 1 elements. Each batch points into `sorted`, which must stay
// alive and unchanged until the meshes are written.
void MakeCanvasBatches(const std::vector<const CanvasRenderElement*>& sorted, std::vector<CanvasBatch>& batches)
{
    batches.clear();
    size_t i = 0;
    while (i < sorted.size())
    {
        CanvasBatch batch;
        batch.firstElement = &sorted[i];
        // A nested canvas gets a batch of its own with no vertices. It ends the run before it and
        // holds a submesh slot at the point where it belongs in the drawing order.
        if (sorted[i]->nestedCanvas)
        {
            batch.elementCount = 1;
            batch.vertexTotal = 0;
            batch.drawable = false;
            batches.push_back(batch);
            ++i;
            continue;
        }
        const int32_t material = sorted[i]->material;
        const int32_t texture = sorted[i]->texture;
        size_t end = i;
        int32_t total = 0;
        // The first test compares element `i` with itself, so `end` moves on by at least one and
        // the outer loop always advances.
        while (end < sorted.size() && !sorted[end]->nestedCanvas && sorted[end]->material == material && sorted[end]->texture == texture)
        {
            total += sorted[end]->vertexCount;
            ++end;
        }
        batch.elementCount = static_cast<int32_t>(end - i);
        batch.vertexTotal = total;
        batch.drawable = true;
        batches.push_back(batch);
        i = end;
    }
}

// Fills one mesh with one submesh per batch, plus the matching material, property block and nested
// flag. The caller must have set `meshData.mesh`. Batches stay in order, so submesh `b` always
// belongs to `batches[b]`.
void WriteCanvasMesh(CanvasMeshData& meshData, const CanvasBatch* batches, size_t batchCount, float canvasAlpha, bool linear)
{
    int64_t total = 0;
    for (size_t b = 0; b < batchCount; ++b)
        total += batches[b].vertexTotal;

    // The per-submesh records are filled whether or not the geometry fits.
    static const int32_t mainTexID = PropertyIDForName("_MainTex");
    for (size_t b = 0; b < batchCount; ++b)
    {
        const CanvasBatch& batch = batches[b];
        const CanvasRenderElement& first = **batch.firstElement;
        // The records are appended, so these lists must be empty on entry for their indices to
        // match the submesh numbers.
        meshData.materials.push_back(batch.drawable ? first.material : 0);
        MaterialPropertyBlock* block = nullptr;
        if (batch.drawable && first.texture != 0)
        {
            Object* object = InstanceIDMapFind(first.texture);
            // The texture is held by instance ID and may no longer resolve, or may resolve to
            // another kind of object. The block then stays null, but is still pushed to keep the
            // lists aligned.
            if (object != nullptr && IsDerivedFrom(object->GetClassID(), ClassIDs::Texture))
            {
                auto* texture = static_cast<Texture*>(object);
                block = new MaterialPropertyBlock();
                block->SetTexture(mainTexID, texture->GetDimension(), texture->GetTextureID());
            }
        }
        meshData.propertyBlocks.push_back(block);
        meshData.nested.push_back(batch.drawable ? 0 : 1);
    }
    // The sum is kept in 64 bits so that it cannot wrap before this test. Returning here leaves
    // the records in place and the mesh without geometry.
    if (total > static_cast<int64_t>(Mesh::kMaxVertexCount))
    {
        ErrorString(FormatCanvasVertexLimitError());
        return;
    }

    Mesh& mesh = *meshData.mesh;
    const uint32_t vertexCount = static_cast<uint32_t>(total);
    mesh.ResizeVertices(vertexCount, kCanvasBatchChannels);
    mesh.SetSubMeshCount(static_cast<uint32_t>(batchCount), false);
    // The channel pointers are taken after the resize, which sets up the storage they point into.
    const VertexData& data = mesh.GetVertexData();
    uint8_t* positions = data.GetChannelPointer(kVertexChannelPosition);
    uint8_t* normals = data.GetChannelPointer(kVertexChannelNormal);
    uint8_t* colors = data.GetChannelPointer(kVertexChannelColor);
    uint8_t* uv0 = data.GetChannelPointer(kVertexChannelTexCoord0);
    uint8_t* uv1 = data.GetChannelPointer(kVertexChannelTexCoord1);
    uint8_t* tangents = data.GetChannelPointer(kVertexChannelTangent);
    // One stride serves all six channels, which relies on their being interleaved in a single
    // stream.
    const uint32_t stride = data.GetChannelStride(kVertexChannelPosition);

    const float alpha8 = QuantizeCanvasAlpha(canvasAlpha);
    AABBMinMax meshBounds = AABBMinMax::Empty();
    std::vector<uint16_t> indices;
    // Runs on across batches, so it is both the next vertex slot and the base for indices, which
    // count from the start of the mesh.
    uint32_t written = 0;
    for (size_t b = 0; b < batchCount; ++b)
    {
        const CanvasBatch& batch = batches[b];
        const uint32_t batchStart = written;
        AABBMinMax batchBounds = AABBMinMax::Empty();
        if (batch.drawable)
        {
            for (int32_t e = 0; e < batch.elementCount; ++e)
            {
                const CanvasRenderElement& element = *batch.firstElement[e];
                if (element.vertices == nullptr || element.vertexCount <= 0)
                    continue;
                const Matrix4x4f directions = CanvasBatchDirectionMatrix(element.matrix);
                for (int32_t v = 0; v < element.vertexCount; ++v, ++written)
                {
                    const UIVertex& in = element.vertices[v];
                    const size_t offset = size_t(written) * stride;
                    const Vector3f position = element.matrix.MultiplyPoint3(in.position);
                    const Vector3f normal = directions.MultiplyVector3(in.normal);
                    const Vector3f tangentXYZ = directions.MultiplyVector3(Vector3f(in.tangent.x, in.tangent.y, in.tangent.z));
                    // Only xyz is a direction to be rotated; w is passed through unchanged.
                    const float tangent[4] = {tangentXYZ.x, tangentXYZ.y, tangentXYZ.z, in.tangent.w};
                    const ColorRGBA32 color = PackCanvasVertexColor(in.color, element.color, element.groupAlpha, alpha8, linear);
                    std::memcpy(positions + offset, &position, sizeof(Vector3f));
                    std::memcpy(normals + offset, &normal, sizeof(Vector3f));
                    std::memcpy(colors + offset, &color, sizeof(ColorRGBA32));
                    std::memcpy(uv0 + offset, &in.uv0, sizeof(Vector2f));
                    std::memcpy(uv1 + offset, &in.uv1, sizeof(Vector2f));
                    std::memcpy(tangents + offset, tangent, sizeof(tangent));
                    meshBounds.Encapsulate(position);
                    batchBounds.Encapsulate(position);
                }
            }
        }
        // Quads of four: (b, b+1, b+2) and (b+2, b+3, b); a partial quad at the end is not drawn.
        const uint32_t quads = (written - batchStart) / 4;
        // Fours are counted from the start of the batch, not of each element, so they line up with
        // the elements only while every vertex count is a multiple of four. Ten vertices give 2
        // quads and 12 indices. A nested canvas gives none, but its submesh is still set.
        indices.resize(size_t(quads) * 6);
        for (uint32_t q = 0; q < quads; ++q)
        {
            // With `batchStart` 8, the second quad has base 12 and indices 12, 13, 14, 14, 15, 12.
            // The vertex limit checked above keeps these values within 16 bits.
            const uint16_t base = static_cast<uint16_t>(batchStart + q * 4);
            uint16_t* out = &indices[size_t(q) * 6];
            out[0] = base;
            out[1] = static_cast<uint16_t>(base + 1);
            out[2] = static_cast<uint16_t>(base + 2);
            out[3] = static_cast<uint16_t>(base + 2);
            out[4] = static_cast<uint16_t>(base + 3);
            out[5] = base;
        }
        // The submesh bounds cover every vertex written for the batch, the undrawn ones past the last
        // whole quad too, so they come from the positions rather than from the indices.
        mesh.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(b), kPrimitiveTriangles,
                        Mesh::kIndices16Bit | Mesh::kIndicesDontUpdateBounds);
        // A batch that wrote no vertices, such as a nested canvas, gets the zero box instead of a
        // conversion of the empty one.
        mesh.SetSubMeshBounds(static_cast<uint32_t>(b), batchBounds.IsEmpty() ? AABBZero : batchBounds.ToAABB());
    }
    // Set by hand because the index calls above were told not to update the bounds.
    mesh.SetBounds(meshBounds.IsEmpty() ? AABBZero : meshBounds.ToAABB());
    // The vertices were written through raw pointers, so the mesh has to be told that its channels
    // changed.
    mesh.SetChannelsDirty(kCanvasBatchChannels, true);
}

std::string FormatCanvasVertexLimitError()
{
    return "Canvas element contains more than " + std::to_string(Mesh::kMaxVertexCount) + " vertices. This is not supported";
}

// Rebuilds the canvas's meshes from its element list: depths, sort, merge, then writing, each step
// using the result of the one before. Meshes are keyed from 0 upwards, and a new one is started
// when the next batch would not fit.
void Canvas::BuildBatches(float canvasAlpha)
{
    std::map<uint32_t, CanvasMeshData>& meshes = GetMeshData();
    CanvasBatchClearMeshes(meshes);

    // An invisible canvas builds from no elements at all.
    static const std::vector<CanvasRenderElement> kNoElements;
    const std::vector<CanvasRenderElement>& elements = canvasAlpha > 0.0f ? GetRenderData().elements : kNoElements;
    std::vector<int32_t> depths;
    ComputeCanvasElementDepths(elements, depths);
    // `sorted` points into the element list and `batches` into `sorted`, so all three must stay
    // untouched until the last WriteCanvasMesh call.
    std::vector<const CanvasRenderElement*> sorted;
    SortCanvasElements(elements, depths, sorted);
    std::vector<CanvasBatch> batches;
    MakeCanvasBatches(sorted, batches);

    const bool linear = GetActiveColorSpace() == 1;
    uint32_t meshIndex = 0;
    // The pointer stays valid while entries are added, because a std::map does not move its
    // elements.
    CanvasMeshData* current = &meshes[meshIndex];
    current->mesh = CanvasBatchMakeMesh();
    // With nothing to draw, entry 0 still has a fresh, empty mesh. Returning here also avoids
    // indexing an empty batch list below.
    if (batches.empty() || current->mesh == nullptr)
        return;
    size_t runStart = 0;
    int64_t sum = 0;
    for (size_t i = 0; i < batches.size(); ++i)
    {
        // Batches of 40000, 20000 and 10000 vertices sum to 40000, 60000 and 70000, so the third
        // starts a second mesh and the sum restarts at 10000. A batch is never divided; one too
        // large for a mesh of its own ends in the error in WriteCanvasMesh.
        sum += batches[i].vertexTotal;
        // A first batch that alone reaches the limit leaves the mesh before it empty.
        if (sum >= 65536)
        {
            WriteCanvasMesh(*current, &batches[runStart], i - runStart, canvasAlpha, linear);
            ++meshIndex;
            current = &meshes[meshIndex];
            current->mesh = CanvasBatchMakeMesh();
            // Meshes written so far are kept, and the batches from `i` on are not drawn.
            if (current->mesh == nullptr)
                return;
            runStart = i;
            sum = batches[i].vertexTotal;
        }
    }
    // The loop writes a run only when a later batch overflows it, so the last run is still pending
    // here. It holds at least one batch, since `runStart` is always a valid index.
    WriteCanvasMesh(*current, &batches[runStart], batches.size() - runStart, canvasAlpha, linear);
}
} // namespace UI
