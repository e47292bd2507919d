/*
 * Draws a render loop's items with their vertex-lit passes in two stages that share a
 * VertexLitLoopState. VertexLitRenderLoop picks a subshader for each item, packs its lights into a
 * common byte buffer and records one entry per usable pass; it then sorts the entries and hands
 * over to DrawVertexLitPasses, which batches neighbours of equal state and slots the camera's
 * renderables in by queue. Entries refer to items by index, so the object list must keep its order
 * and size from the first stage to the end of the second.
 */
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/LightmapSetup.h"
#include "Runtime/Camera/Lighting/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/ObjectLightSet.h"
#include "Runtime/Camera/Lighting/PassSelection.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The light-set buffer is reserved to this many bytes per item (a set with a few lights) and grows
// when objects have more.
constexpr size_t kVertexLitLightSetBytesPerItem = 28;

// A key that orders floats as < does, with -0 equal to +0 and every NaN after everything else, so the
// sort stays a strict weak order whatever distances the bounds produce.
inline uint32_t VertexLitFloatOrder(float value)
{
    if (value != value)
        return 0xFFFFFFFFu;
    // Replaces -0 by +0; left alone, -0 would map to 0x7FFFFFFF and sort just before +0 at
    // 0x80000000.
    if (value == 0.0f)
        value = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // The bits of negative floats grow as the value falls, so they are inverted; the others get
    // the top bit to land above them. -2 gives 0x3FFFFFFF, -1 gives 0x407FFFFF and 1 gives
    // 0xBF800000.
    return (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
}

// Raw bits, for the coarse distance bucket only; negative values are not put in numeric order as
// VertexLitFloatOrder does.
inline uint32_t VertexLitFloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline int32_t VertexLitMaterialID(const Quarn::Material* material) { return material != nullptr ? material->GetInstanceID() : 0; }

// -1, 0 or 1 as a sorts before, with or after b.
template<class T>
inline int VertexLitCompare(T a, T b)
{
    // Built on < alone, so unsigned keys cannot wrap as they would in a subtraction.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Orders entries to save state changes: after sorting key and queue come pass rank, coarse
// distance, lightmap, static batch, material and pass, and exact distance only breaks ties among
// those. Moving the exact distance up would split runs that DrawVertexLitPasses can batch.
struct VertexLitOpaqueLess
{
    const RenderObjectItem* items;
    bool distanceSortAllowed;

    bool operator()(VertexLitPassEntry ea, VertexLitPassEntry eb) const
    {
        const RenderObjectItem& a = items[VertexLitEntryItem(ea)];
        const RenderObjectItem& b = items[VertexLitEntryItem(eb)];
        int c = VertexLitCompare(a.sortingKey, b.sortingKey);
        if (c == 0)
            c = VertexLitCompare(a.queue, b.queue);
        // The operands are swapped so that true sorts first: within a sorting key and queue, the
        // first passes of all items precede any later pass.
        if (c == 0)
            c = VertexLitCompare((eb & kVertexLitEntryFirstPass) != 0, (ea & kVertexLitEntryFirstPass) != 0);
        // The top 8 bits are the sign and all but the lowest exponent bit, so a bucket spans a
        // factor of four: distances 2 to just under 8 share 0x40, and 8 starts 0x41.
        if (c == 0 && distanceSortAllowed)
            c = VertexLitCompare(VertexLitFloatBits(a.sortDistance) >> 24, VertexLitFloatBits(b.sortDistance) >> 24);
        if (c == 0)
            c = VertexLitCompare(a.lightmapIndices & 0xFFFFu, b.lightmapIndices & 0xFFFFu);
        if (c == 0)
            c = VertexLitCompare(a.staticBatchIndex, b.staticBatchIndex);
        if (c == 0 && a.material != b.material)
            c = VertexLitCompare(VertexLitMaterialID(a.material), VertexLitMaterialID(b.material));
        if (c == 0)
            c = VertexLitCompare(VertexLitEntryPass(ea), VertexLitEntryPass(eb));
        // Swapped operands put the larger value first: -3 and -5 share a coarse bucket, and -3
        // then draws before -5.
        if (c == 0)
            c = VertexLitCompare(VertexLitFloatOrder(b.sortDistance), VertexLitFloatOrder(a.sortDistance));
        if (c == 0)
            c = VertexLitCompare(b.distanceSortingOrder, a.distanceSortingOrder);
        // std::sort is not stable, so the item index settles the last ties. Entries of one item
        // already differ by pass, so no two entries compare equal and the order is repeatable.
        if (c == 0)
            c = VertexLitCompare(VertexLitEntryItem(ea), VertexLitEntryItem(eb));
        return c < 0;
    }
};

// Here distance outranks all state keys, because blended results depend on draw order; batching
// gets only what neighbours happen to share.
struct VertexLitTransparentLess
{
    const RenderObjectItem* items;

    bool operator()(VertexLitPassEntry ea, VertexLitPassEntry eb) const
    {
        const RenderObjectItem& a = items[VertexLitEntryItem(ea)];
        const RenderObjectItem& b = items[VertexLitEntryItem(eb)];
        int c = VertexLitCompare(a.sortingKey, b.sortingKey);
        if (c == 0)
            c = VertexLitCompare(a.queue, b.queue);
        // The smaller value goes first, the reverse of the opaque tie-break: -5 draws before -3.
        if (c == 0)
            c = VertexLitCompare(VertexLitFloatOrder(a.sortDistance), VertexLitFloatOrder(b.sortDistance));
        if (c == 0)
            c = VertexLitCompare(a.distanceSortingOrder, b.distanceSortingOrder);
        // Ahead of the pass rank, so at equal distance and order the passes of material slot 0
        // finish before those of slot 1 begin.
        if (c == 0)
            c = VertexLitCompare(a.materialIndex, b.materialIndex);
        if (c == 0)
            c = VertexLitCompare((eb & kVertexLitEntryFirstPass) != 0, (ea & kVertexLitEntryFirstPass) != 0);
        if (c == 0)
            c = VertexLitCompare(a.lightmapIndices & 0xFFFFu, b.lightmapIndices & 0xFFFFu);
        if (c == 0)
            c = VertexLitCompare(a.staticBatchIndex, b.staticBatchIndex);
        if (c == 0 && a.material != b.material)
            c = VertexLitCompare(VertexLitMaterialID(a.material), VertexLitMaterialID(b.material));
        if (c == 0)
            c = VertexLitCompare(VertexLitEntryPass(ea), VertexLitEntryPass(eb));
        if (c == 0)
            c = VertexLitCompare(VertexLitEntryItem(ea), VertexLitEntryItem(eb));
        return c < 0;
    }
};
} // namespace

// Decides by light mode once the requirements are met. A lightmapped item on RGBM-capable
// hardware, for example, uses the Always and VertexLMRGBM passes and skips Vertex and VertexLM;
// light modes not listed never draw here.
bool IsVertexLitPassUsable(uint32_t available, uint32_t requirements, int32_t lightMode, bool lightmapped, bool rgbmVertexLightmaps)
{
    // Every required bit must be available: requirements 1 against available 0 fails, while
    // requirements 0 always passes.
    if ((requirements & available) != requirements)
        return false;
    switch (lightMode)
    {
    case ShaderLang::kLightModeAlways: return true;
    case ShaderLang::kLightModeVertex: return !lightmapped;
    case ShaderLang::kLightModeVertexLM: return lightmapped && !rgbmVertexLightmaps;
    case ShaderLang::kLightModeVertexLMRGBM: return lightmapped && rgbmVertexLightmaps;
    default: return false;
    }
}

// Only the entries move; items stay in place, so the indices packed in the entries remain valid.
// distanceSortAllowed has no effect on transparent sorting.
void SortVertexLitPassEntries(VertexLitPassEntry* entries, size_t count, const RenderObjectItem* items, bool opaque,
                              bool distanceSortAllowed)
{
    if (opaque)
        std::sort(entries, entries + count, VertexLitOpaqueLess{items, distanceSortAllowed});
    else
        std::sort(entries, entries + count, VertexLitTransparentLess{items});
}

namespace
{
// Whether the baked lightmap index names a lightmap with a texture: an index at or beyond the table
// (0xFFFF included) reads the empty default pair.
bool VertexLitItemLightmapped(const LightmapSettings* settings, uint32_t lightmapIndices)
{
    if (settings == nullptr)
        return false;
    const LightmapTextures& textures = settings->GetLightmapTextures(static_cast<int32_t>(lightmapIndices & 0xFFFFu));
    return textures.lightmap.m_ID != 0 || textures.indirect.m_ID != 0;
}

// The item's light candidates in the culling output: the range its node's index owns.
void VertexLitItemCandidates(const CullResults& cull, const RenderObjectItem& item, const LightCandidate*& candidates, size_t& count)
{
    // Cleared first, so each early return below leaves an empty range.
    candidates = nullptr;
    count = 0;
    const dynamic_array<int32_t>& offsets = cull.objectLightOffsets;
    if (offsets.empty() || item.node == nullptr || cull.visibleNodes.empty())
        return;
    const VisibleNode* first = cull.visibleNodes.data();
    // The index comes from pointer subtraction, which is meaningful only for a node inside the
    // visibleNodes array.
    if (item.node < first || item.node >= first + cull.visibleNodes.size())
        return;
    const size_t nodeIndex = static_cast<size_t>(item.node - first);
    if (nodeIndex + 1 >= offsets.size())
        return;
    // Neighbouring offsets bound a node's range, so n nodes need n + 1 offsets. With offsets 0, 2,
    // 2, 5, node 1 has no candidates and node 2 owns candidates 2 to 4.
    const int32_t begin = offsets[nodeIndex];
    const int32_t end = offsets[nodeIndex + 1];
    if (begin < 0 || end < begin || static_cast<size_t>(end) > cull.objectLightCandidates.size())
        return;
    candidates = cull.objectLightCandidates.data() + begin;
    count = static_cast<size_t>(end - begin);
}
} // namespace

// Keeps pointers to the loop and the list, not copies, so both must outlive the state.
VertexLitLoopState::VertexLitLoopState(RenderLoop& loop, dynamic_array<RenderObjectItem>& list)
    : renderLoop(&loop), objects(&list), lightSetOffsets(kMemTempAlloc), lightSetBuffer(kMemTempAlloc), passEntries(kMemTempAlloc)
{
}

void VertexLitRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, bool opaque, ActiveLights& activeLights,
                         bool firstPass)
{
    const uint32_t available = GetSoftVegetation() ? 1u : 0u;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool rgbmVertexLightmaps = caps.maxTextureUnits >= 3 && caps.vertexLitRGBMCapable;
    CullResults& cull = *loop.cullResults;
    // The candidate ranges read below belong to the culling output, so the job behind this fence
    // has to finish first.
    if (!cull.objectLightsFence.IsEmpty())
        CompleteJobFence(cull.objectLightsFence);

    VertexLitLoopState state(loop, objects);
    const size_t itemCount = objects.size();
    state.lightSetOffsets.reserve(itemCount);
    state.lightSetBuffer.reserve(itemCount * kVertexLitLightSetBytesPerItem);
    state.passEntries.reserve(itemCount);
    const LightmapSettings* lightmapSettings = GetLightmapSettings();

    for (size_t i = 0; i < itemCount; ++i)
    {
        RenderObjectItem& item = objects[i];
        // Pushed for every item, even one skipped below, to keep the offsets parallel to the
        // objects. A skipped item's 0 is never read because it gets no entries.
        state.lightSetOffsets.push_back(0);
        const bool lightmapped = VertexLitItemLightmapped(lightmapSettings, item.lightmapIndices);
        const ShaderLang::RuntimeShader* runtime = item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        int32_t subShaderIndex = GetItemSubshaderIndex(item);
        if ((item.subshaderIndex & kSubshaderIndexMask) == kSubshaderNotChosen)
        {
            // The shader keeps its vertex-lit subshader under path 0 and the lightmapped one under path 1.
            subShaderIndex = runtime->bestSubShader[lightmapped ? 1 : 0];
            if (subShaderIndex < 0)
                continue;
            // Stores the choice in the item itself and keeps the negative-scale bit that shares
            // the field.
            item.subshaderIndex = static_cast<uint16_t>((item.subshaderIndex & kSubshaderNegativeScaleBit) |
                                                        (static_cast<uint16_t>(subShaderIndex) & kSubshaderIndexMask));
        }
        if (subShaderIndex < 0 || static_cast<size_t>(subShaderIndex) >= runtime->subShaders.size())
            continue;

        // Taken before the set is appended, so it marks where the set starts. An offset stays
        // valid when the buffer grows, which a pointer would not.
        state.lightSetOffsets[i] = state.lightSetBuffer.size();
        const LightCandidate* candidates = nullptr;
        size_t candidateCount = 0;
        VertexLitItemCandidates(cull, item, candidates, candidateCount);
        BuildVertexLightSet(state.lightSetBuffer, candidates, candidateCount, activeLights.lights.data());

        // Entries keep the pass index in 8 bits; passes beyond that cannot be addressed.
        const ShaderLang::SubShader& subShader = *runtime->subShaders[static_cast<size_t>(subShaderIndex)];
        const size_t passCount = std::min<size_t>(subShader.passes.size(), 256);
        int usable = 0;
        // Stops at two because only one or more than one matters. The count has to precede the
        // loop below, since the first entry already carries the multi-pass flag.
        for (size_t j = 0; j < passCount && usable < 2; ++j)
        {
            const ShaderLang::Pass& pass = *subShader.passes[j];
            if (IsVertexLitPassUsable(available, pass.requiresSoftVegetation ? 1u : 0u, pass.lightMode, lightmapped, rgbmVertexLightmaps))
                ++usable;
        }
        // Marks the first usable pass, not pass 0. For a lightmapped item without RGBM and passes
        // Vertex, VertexLM, Always, the entries are pass 1 as first and pass 2 as later, both
        // flagged multi-pass.
        bool first = true;
        for (size_t j = 0; j < passCount; ++j)
        {
            const ShaderLang::Pass& pass = *subShader.passes[j];
            if (!IsVertexLitPassUsable(available, pass.requiresSoftVegetation ? 1u : 0u, pass.lightMode, lightmapped, rgbmVertexLightmaps))
                continue;
            state.passEntries.push_back(MakeVertexLitPassEntry(static_cast<uint32_t>(i), static_cast<int32_t>(j), first, usable >= 2));
            first = false;
        }
    }

    const int32_t opaqueSortMode = loop.camera != nullptr ? loop.camera->GetOpaqueSortMode() : 0;
    // Mode 1 forces distance sorting and mode 0 leaves it to the hardware: GPUs with hidden
    // surface removal gain little from drawing near objects first, so state grouping wins there.
    // Other modes switch it off, and a missing camera counts as mode 0.
    const bool distanceSortAllowed = opaqueSortMode == 1 || (opaqueSortMode == 0 && !caps.hiddenSurfaceRemovalGPU);
    SortVertexLitPassEntries(state.passEntries.data(), state.passEntries.size(), objects.data(), opaque, distanceSortAllowed);
    DrawVertexLitPasses(state, firstPass, opaque);
}

// Expects entries already sorted and light sets complete. Work is deferred in the batcher, so each
// change of state, and each renderable drawn in between, must be preceded by a flush to keep the
// sorted order.
void DrawVertexLitPasses(VertexLitLoopState& state, bool firstPass, bool opaque)
{
    RenderLoop& loop = *state.renderLoop;
    const CullResults& cull = *loop.cullResults;
    dynamic_array<RenderObjectItem>& objects = *state.objects;
    GlobalShaderState& passContext = GetGlobalShaderState();
    GfxDevice& device = GetGfxDevice();
    int32_t currentQueue = loop.queueRangeStart;
    const std::multimap<int32_t, Renderable*>& renderables = GetCameraRegistry().GetRenderables();
    RenderableQueueIterator renderable = renderables.begin();
    device.SetViewMatrix(loop.worldToCamera);
    PassStateKey previousKey;

    if (firstPass && loop.camera != nullptr)
        loop.camera->Clear(false);
    if (const RenderSettings* settings = GetRenderSettings())
        settings->SetupAmbient();
    if (loop.camera != nullptr)
        loop.camera->GetCommandBuffers().ExecuteEvent(opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha, passContext);

    DrawBatcher batcher;
    batcher.Init(device, &state);
    LightmapSTState lightmapST;
    lightmapST.Init(batcher, &state);
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    const ChannelAssigns* channels = nullptr;

    for (const VertexLitPassEntry entry : state.passEntries)
    {
        RenderObjectItem& item = objects[VertexLitEntryItem(entry)];
        // No light set is appended during drawing, so pointers into the buffer hold for the whole
        // loop.
        const auto* lightSet = reinterpret_cast<const VertexLightSet*>(state.lightSetBuffer.data() + state.lightSetOffsets[VertexLitEntryItem(entry)]);
        // currentQueue only rises. Entries sort by sorting key before queue, so queues may run
        // 2000, 3000, 2000; the last step back triggers nothing.
        if (item.queue > currentQueue)
        {
            batcher.Flush();
            if (!loop.noRenderables)
                DrawRenderablesUpTo(renderable, renderables.end(), loop.queueRangeStart, item.queue, cull, passContext);
            currentQueue = item.queue;
        }

        const int32_t passIndex = VertexLitEntryPass(entry);
        const PassStateKey key = MakePassStateKey(item, passIndex, ShaderLang::kLightModeAlways, lightSet, false);
        bool stateChanged;
        // The shared test leaves the pass out; another pass of the same material is another state here.
        if (key.passIndex == previousKey.passIndex && SameVertexLitPassState(key, previousKey))
        {
            const bool multiPass = (entry & kVertexLitEntryMultiPass) != 0;
            // The state stays, but such an item must not join the batch before it: either it has
            // several passes and no static batch, or its shader turns batching off at this fade.
            if ((item.staticBatchIndex == 0 && multiPass) || (item.shader != nullptr && item.shader->IsBatchingDisabled(key.lodFade)))
                batcher.Flush();
            stateChanged = false;
        }
        else
        {
            batcher.Flush();
            previousKey = key;
            SetLODFadeState(device, passContext, key.lodFade);
            stateChanged = true;
        }

        BaseRenderer* renderer = item.node->renderer;
        device.SetWorldMatrix(Matrix4x4f::identity);
        // These depend on the renderer, so they run for every entry, even when the pass state is
        // kept.
        SetLightmapST(lightmapST, renderer, item.staticBatchIndex != 0);
        SetFixedFunctionLightmapST(renderer, device, item.staticBatchIndex != 0);
        if (stateChanged)
        {
            // Lightmaps and lights are set before the pass is applied, and they stay in force for
            // the following entries that match the key.
            SetupLightmaps(lightmapSettings, key.lightmapIndices);
            SetupFixedFunctionLights(lightSet->count, lightSet->GetLights());
            // Without a material channels becomes null, and entries sharing this state add nothing
            // to the batcher.
            channels = item.material != nullptr ? item.material->SetPassWithShader(passIndex, key.shader, passContext, key.subshaderIndex)
                                                : nullptr;
        }
        if (channels != nullptr)
            batcher.Add(renderer, item.node, item.subsetIndex, *channels);
    }

    batcher.Flush();
    device.SetViewMatrix(loop.worldToCamera);
    // Covers the queues after the last item, or the whole range when there were no entries. The
    // range end is exclusive: an end of 2501 draws up to queue 2500.
    if (!loop.noRenderables)
        DrawRenderablesUpTo(renderable, renderables.end(), loop.queueRangeStart, loop.queueRangeEnd - 1, cull, passContext);
    // Runs after the last batch and the remaining renderables, so the commands see everything this
    // loop has drawn.
    if (loop.camera != nullptr)
        loop.camera->GetCommandBuffers().ExecuteEvent(opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha, passContext);
}
