/*
 * Draws one queue range of visible objects, opaque or transparent, with forward lighting. A first
 * stage walks the items, picks each one's subshader, builds its light set and emits one packed
 * entry per usable pass, gathering the bounds of shadow receivers per light on the way. The
 * entries are then sorted, and a drawing stage renders the shadow maps, puts the camera's target
 * back and submits the entries through a batcher. ForwardLoopState carries the light sets, entries
 * and shadowed lights between the stages, so building must come before sorting and sorting before
 * drawing. Entries refer to items by index, so the item array must keep its order until drawing
 * ends.
 */
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingPredicates.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/LightmapSetup.h"
#include "Runtime/Camera/Lighting/ObjectLightCulling.h"
#include "Runtime/Camera/Lighting/ObjectLightSet.h"
#include "Runtime/Camera/Lighting/PassSelection.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/Lighting/ShadowMapCache.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Indices of the shader's per-path subshader choice.
constexpr int kForwardShaderPathVertexLit = 0;
constexpr int kForwardShaderPathVertexLitLightmapped = 1;
constexpr int kForwardShaderPathForward = 2;

// The light sets are reserved at this many bytes per item up front.
constexpr size_t kForwardLightSetBytesPerItem = 160;

// Camera events whose command buffers run around the loop's drawing.
constexpr int kForwardCameraEventBeforeOpaque = 10;
constexpr int kForwardCameraEventAfterOpaque = 11;
constexpr int kForwardCameraEventBeforeTransparent = 16;
constexpr int kForwardCameraEventAfterTransparent = 17;

// Camera set-up flags after shadow maps changed the target.
constexpr int kForwardSetupAfterShadowMaps = 2;
constexpr int kForwardSetupScreenShadows = 0;

// Padding added on each side of a light's receiver box before its shadow map is drawn. A perfectly
// flat receiver, with zero extent on one axis, thus still gives a box 0.02 thick.
constexpr float kForwardReceiverBoundsMargin = 0.01f;

// An order-preserving unsigned form of a float: every value, NaN included, gets a place, so the
// sort orders stay total whatever distances the renderers give.
uint32_t ForwardOrderedFloatBits(float value)
{
    // Negative floats grow in magnitude as their bits grow, so their bits are inverted, while the
    // others get the top bit set to land above them. For example -2 becomes 0x3FFFFFFF, -1 becomes
    // 0x407FFFFF and 1 becomes 0xBF800000, which compare in that order as integers.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// The raw bits, not reordered: among values of one sign they grow with magnitude. The opaque order
// uses their top byte as a coarse distance bucket.
uint32_t ForwardFloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Sorting by instance ID rather than by address keeps the order independent of where objects lie
// in memory. Null counts as 0.
int32_t ForwardInstanceID(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// -1, 0 or 1 as a compares to b.
template<class T>
int ForwardCompare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The keys both orders share after their distance keys: lightmap, static batch (descending), shader,
// material, pass.
int ForwardCompareState(const RenderObjectItem& a, const RenderObjectItem& b, RenderPassEntry ea, RenderPassEntry eb)
{
    // An equal key gives 0, which ends the if and falls through to the next key. The lightmap word
    // is compared whole, so items that share both halves end up adjacent.
    if (int c = ForwardCompare(a.lightmapIndices, b.lightmapIndices))
        return c;
    // The arguments are swapped to sort descending, which puts items with batch index 0, those
    // outside a static batch, after the batched ones.
    if (int c = ForwardCompare(b.staticBatchIndex, a.staticBatchIndex))
        return c;
    // The pointer test comes first so that the usual case of a shared shader costs no ID lookups.
    if (a.shader != b.shader)
        if (int c = ForwardCompare(ForwardInstanceID(a.shader), ForwardInstanceID(b.shader)))
            return c;
    if (a.material != b.material)
        if (int c = ForwardCompare(ForwardInstanceID(a.material), ForwardInstanceID(b.material)))
            return c;
    return ForwardCompare(GetRenderPassIndex(ea), GetRenderPassIndex(eb));
}

// Strict ordering of opaque entries: explicit keys first, then coarse distance, then render state,
// then exact distance. Coarse buckets ahead of state keep near objects roughly in front, while
// items inside one bucket are still grouped by state to save state changes.
struct ForwardOpaqueLess
{
    const RenderObjectItem* items;
    bool distanceSortAllowed;

    bool operator()(RenderPassEntry ea, RenderPassEntry eb) const
    {
        const RenderObjectItem& a = items[GetRenderPassItemIndex(ea)];
        const RenderObjectItem& b = items[GetRenderPassItemIndex(eb)];
        if (int c = ForwardCompare(a.sortingKey, b.sortingKey))
            return c < 0;
        if (int c = ForwardCompare(a.queue, b.queue))
            return c < 0;
        // Swapped arguments put true before false. Within one sorting key and queue, the first
        // passes of all objects therefore precede the additional passes, so an additive pass never
        // runs before its object's first pass.
        if (int c = ForwardCompare(IsRenderPassFirst(eb), IsRenderPassFirst(ea)))
            return c < 0;
        // The top byte holds the sign and seven exponent bits, so one bucket spans a factor of
        // four. Distances -3 and -5 both give 0xC0 and are left to the state keys, while -1 gives
        // 0xBF and sorts ahead of -8 with 0xC1.
        if (distanceSortAllowed)
            if (int c = ForwardCompare(ForwardFloatBits(a.sortDistance) >> 24, ForwardFloatBits(b.sortDistance) >> 24))
                return c < 0;
        if (int c = ForwardCompareState(a, b, ea, eb))
            return c < 0;
        // Descending by value, so of -3 and -5 the item at -3 comes first. This runs after the
        // state keys and so merely orders items that share all of them.
        if (int c = ForwardCompare(ForwardOrderedFloatBits(b.sortDistance), ForwardOrderedFloatBits(a.sortDistance)))
            return c < 0;
        if (int c = ForwardCompare(b.distanceSortingOrder, a.distanceSortingOrder))
            return c < 0;
        // std::sort is not stable, so the item index settles full ties and keeps the draw order
        // the same from frame to frame. Two entries of one item already differ by pass index.
        return GetRenderPassItemIndex(ea) < GetRenderPassItemIndex(eb);
    }
};

// Strict ordering of transparent entries. Blending depends on draw order, so exact distance
// outranks render state here, and state groups just those items whose distance, sorting order and
// material index are equal.
struct ForwardTransparentLess
{
    const RenderObjectItem* items;

    bool operator()(RenderPassEntry ea, RenderPassEntry eb) const
    {
        const RenderObjectItem& a = items[GetRenderPassItemIndex(ea)];
        const RenderObjectItem& b = items[GetRenderPassItemIndex(eb)];
        if (int c = ForwardCompare(a.sortingKey, b.sortingKey))
            return c < 0;
        if (int c = ForwardCompare(a.queue, b.queue))
            return c < 0;
        // Ascending by value, the reverse of the opaque order: -5 is drawn before -3.
        if (int c = ForwardCompare(ForwardOrderedFloatBits(a.sortDistance), ForwardOrderedFloatBits(b.sortDistance)))
            return c < 0;
        if (int c = ForwardCompare(a.distanceSortingOrder, b.distanceSortingOrder))
            return c < 0;
        if (int c = ForwardCompare(a.materialIndex, b.materialIndex))
            return c < 0;
        // This key comes after distance, unlike in the opaque order, so an object's passes stay
        // near each other instead of being split into a first-pass group and a later group for the
        // whole queue.
        if (int c = ForwardCompare(IsRenderPassFirst(eb), IsRenderPassFirst(ea)))
            return c < 0;
        if (int c = ForwardCompareState(a, b, ea, eb))
            return c < 0;
        return GetRenderPassItemIndex(ea) < GetRenderPassItemIndex(eb);
    }
};

// Gives null for a null shader, a shader without runtime data, or an index outside the list. The
// sign is tested before the cast, since a negative index would turn into a huge unsigned one.
const ShaderLang::SubShader* ForwardGetSubShader(const Shader* shader, int32_t index)
{
    const ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || index < 0 || static_cast<size_t>(index) >= runtime->subShaders.size())
        return nullptr;
    return runtime->subShaders[static_cast<size_t>(index)];
}

// A directional light's shadows reach its receivers as a screen-space mask only where the device
// collects them; elsewhere the receivers sample the shadow map itself. Every directional receiver is
// not flagged screen-space: without collection that would have the receiver shaders read the raw
// shadow map as a screen-space mask, a plainly wrong shadow (and with neither collection nor
// depth-compare maps the shaders could not even tell the two apart).
bool ForwardShadowsCollected(int32_t lightType) { return lightType == kLightDirectional && GetGraphicsCaps().screenSpaceShadowCollection; }

// Accepts null at either level, so callers can pass a light set's main light without testing it
// first.
bool ForwardLightHasShadows(const ActiveLight* light)
{
    return light != nullptr && light->light != nullptr && light->light->GetShadows() != kShadowNone;
}

// Looks through the main entry and then the others, by light identity. The pointer refers into
// state.otherShadowedLights and goes stale if that array grows, so it is meant for use after the
// entries have been built.
ShadowedLightEntry* ForwardFindShadowedLight(ForwardLoopState& state, const ActiveLight* light)
{
    if (state.mainShadowedLight.light == light)
        return &state.mainShadowedLight;
    for (ShadowedLightEntry& entry : state.otherShadowedLights)
        if (entry.light == light)
            return &entry;
    return nullptr;
}

RectInt ForwardTargetRect(const RenderLoop& loop)
{
    RectInt rect;
    // The casts drop the fraction, so an x of 10.7 becomes 10.
    rect.x = static_cast<int32_t>(loop.targetRect[0]);
    rect.y = static_cast<int32_t>(loop.targetRect[1]);
    rect.width = static_cast<int32_t>(loop.targetRect[2]);
    rect.height = static_cast<int32_t>(loop.targetRect[3]);
    return rect;
}

// Does nothing when there is no device or the name is not a known built-in, so a caller gets no
// sign that the value was not set.
void ForwardSetBuiltinVector(const char* name, const Vector4f& value)
{
    int index = -1;
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && FindBuiltinVectorParam(name, &index))
        device->GetBuiltinParamValues().SetVector(index, value);
}
} // namespace

// Starts with an inverted, empty box: minimum at plus infinity, maximum at minus infinity. The
// first AddReceiver then replaces both corners, and no separate "has bounds" flag is needed.
ShadowedLightEntry::ShadowedLightEntry()
    : receiverBoundsMin(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()),
      receiverBoundsMax(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity())
{
}

// Grows the box to hold the receiver. A box with centre 5 and extent 2 on an axis contributes 3 to
// the minimum and 7 to the maximum.
void ShadowedLightEntry::AddReceiver(const AABB& bounds)
{
    receiverBoundsMin = Min(receiverBoundsMin, bounds.center - bounds.extent);
    receiverBoundsMax = Max(receiverBoundsMax, bounds.center + bounds.extent);
}

// Keeps pointers to the loop and the object list, so both must outlive the state. The arrays use
// the temporary allocator, which suits a state that lives for one loop call.
ForwardLoopState::ForwardLoopState(RenderLoop& loop, dynamic_array<RenderObjectItem>& objectList)
    : renderLoop(&loop), objects(&objectList), lightSetOffsets(kMemTempAlloc), lightSetBuffer(kMemTempAlloc), passEntries(kMemTempAlloc),
      otherShadowedLights(kMemTempAlloc)
{
}

// Light sets differ in size, so they are packed in one byte buffer and found by byte offset. The
// reference is good until the buffer grows, and the index must belong to an item that got a light
// set; any item with a pass entry did.
const ObjectLightSet& ForwardLoopState::GetLightSet(uint32_t itemIndex) const
{
    return *reinterpret_cast<const ObjectLightSet*>(lightSetBuffer.data() + lightSetOffsets[itemIndex]);
}

// Decides whether one pass takes part for one object. BuildForwardPassEntries calls it with
// identical arguments for counting and for emitting, and the two must agree or the multi-pass flag
// would be wrong.
bool IsForwardPassUsable(uint32_t available, uint32_t requirements, int32_t lightMode, bool lightmapped, bool rgbmVertexLightmaps,
                         bool vertexLit, bool hasPixelLights)
{
    // Each required bit must be available: requirements 1 against available 0 fails, while
    // requirements 0 passes with anything.
    if ((requirements & available) != requirements)
        return false;
    // The three vertex modes exclude each other: for a given object just one of them can pass,
    // chosen by whether it is lightmapped and whether RGBM vertex lightmaps can be used.
    if (vertexLit)
    {
        switch (lightMode)
        {
        case ShaderLang::kLightModeAlways: return true;
        case ShaderLang::kLightModeVertex: return !lightmapped;
        case ShaderLang::kLightModeVertexLM: return lightmapped && !rgbmVertexLightmaps;
        case ShaderLang::kLightModeVertexLMRGBM: return lightmapped && rgbmVertexLightmaps;
        default: return false;
        }
    }
    switch (lightMode)
    {
    case ShaderLang::kLightModeAlways:
    case ShaderLang::kLightModeForwardBase: return true;
    // Without pixel lights an additive pass would have nothing to draw, so no entry is made for
    // it.
    case ShaderLang::kLightModeForwardAdd: return hasPixelLights;
    default: return false;
    }
}

// Adds a receiver to the light's entry, creating the entry on first use. A light gets one entry
// however many objects it reaches, and so one shadow map fitted to all their bounds.
void AddShadowReceiverBounds(const AABB& bounds, ActiveLight* light, const Matrix4x4f& worldToCamera, dynamic_array<ShadowedLightEntry>& entries,
                             float shadowDistance)
{
    for (ShadowedLightEntry& entry : entries)
        if (entry.light == light)
        {
            entry.AddReceiver(bounds);
            return;
        }
    if (light->lightType != kLightDirectional)
    {
        // View space looks down negative z, so -viewZ is the light's depth ahead of the camera and
        // subtracting the range gives its nearest reach. With a shadow distance of 40, a light at
        // depth 60 with range 10 starts at 50 and is skipped; at depth 45 it starts at 35 and is
        // kept. Directional lights have no such position and skip the test.
        const Vector3f& p = light->position;
        const float viewZ = worldToCamera.Get(2, 0) * p.x + worldToCamera.Get(2, 1) * p.y + worldToCamera.Get(2, 2) * p.z + worldToCamera.Get(2, 3);
        if (-viewZ - light->range > shadowDistance)
            return;
    }
    // Growing the array can move the entries, so no pointer or reference to an earlier one may be
    // held across this call.
    ShadowedLightEntry& entry = entries.emplace_back();
    entry.light = light;
    entry.AddReceiver(bounds);
}

// Fills the state for one loop: each item's subshader choice, light set and pass entries, plus the
// shadowed lights with their receiver bounds. An item without a usable subshader gets no entries
// and so is not drawn.
void BuildForwardPassEntries(ForwardLoopState& state, bool opaque, ActiveLights& activeLights)
{
    RenderLoop& loop = *state.renderLoop;
    dynamic_array<RenderObjectItem>& objects = *state.objects;
    CullResults* cull = loop.cullResults;
    const QualitySettings* quality = GetQualitySettings();
    const int32_t pixelLightLimit = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    const float shadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
    const uint32_t availableOptions = GetSoftVegetation() ? 1u : 0u;

    // Receivers are gathered for opaque loops alone. A transparent loop therefore leaves the
    // shadowed lights empty, and DrawForwardPasses renders no shadow maps for it.
    bool receiversAllowed = opaque && ShadowsEnabled(true) && loop.shadowCameraData != nullptr;
    if (receiversAllowed && loop.camera != nullptr)
    {
        const Matrix4x4f& projection = loop.camera->GetProjectionMatrix();
        // Ordinary perspective and orthographic projections have zeros here, so depth does not
        // depend on x or y. A projection with a tilted near plane breaks that, and its loop goes
        // without shadows.
        receiversAllowed = projection.Get(2, 0) == 0.0f && projection.Get(2, 1) == 0.0f;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool rgbmVertexLightmaps = caps.maxTextureUnits >= 3 && caps.vertexLitRGBMCapable;

    LightSetupParams params;
    params.pixelLightLimit = pixelLightLimit;
    if (const RenderSettings* settings = GetRenderSettings())
        std::memcpy(params.ambientSH, settings->GetFinalAmbientProbe().sh, sizeof(params.ambientSH));

    // The object light offsets and candidates read below are written by jobs, so those must finish
    // first.
    if (cull != nullptr)
        CompleteJobFence(cull->objectLightsFence);

    const size_t count = objects.size();
    // Slots of skipped items stay uninitialised. They are not read later, because light sets are
    // looked up through pass entries and skipped items have none.
    state.lightSetOffsets.resize_uninitialized(count);
    state.lightSetBuffer.reserve(count * kForwardLightSetBytesPerItem);
    state.passEntries.reserve(count);

    for (size_t i = 0; i < count; ++i)
    {
        RenderObjectItem& item = objects[i];
        // The low 16 bits hold one index, and 0xFFFE and 0xFFFF mean no lightmap. A value of
        // 0x00030002 has the low half 2 and counts as lightmapped.
        const bool lightmapped = (item.lightmapIndices & 0xFFFFu) < 0xFFFEu;
        params.flags = lightmapped ? kLightSetupLightmapped : 0;

        // A negative index means no subshader has been chosen yet. The forward path is tried
        // first, then the vertex-lit path matching the item's lightmapping, and -1 from both drops
        // the item.
        int32_t subShaderIndex = GetItemSubshaderIndex(item);
        if (subShaderIndex < 0)
        {
            const ShaderLang::RuntimeShader* runtime = item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
            if (runtime == nullptr)
                continue;
            subShaderIndex = runtime->bestSubShader[kForwardShaderPathForward];
            if (subShaderIndex == -1)
            {
                subShaderIndex = runtime->bestSubShader[lightmapped ? kForwardShaderPathVertexLitLightmapped : kForwardShaderPathVertexLit];
                params.flags |= kLightSetupVertexLit;
                if (subShaderIndex == -1)
                    continue;
            }
            // The choice is stored in the item because DrawForwardPasses reads it back from there.
            // The negative-scale flag shares the same 16 bits and has to survive the write.
            item.subshaderIndex = static_cast<uint16_t>((item.subshaderIndex & kSubshaderNegativeScaleBit) |
                                                        (static_cast<uint16_t>(subShaderIndex) & kSubshaderIndexMask));
        }
        const ShaderLang::SubShader* subShader = ForwardGetSubShader(item.shader, subShaderIndex);
        if (subShader == nullptr)
            continue;
        const bool vertexLit = (params.flags & kLightSetupVertexLit) != 0;
        // Tells the light set builder that the shader has no additive pass, so pixel lights beyond
        // the base pass could not be drawn.
        if (!vertexLit && !subShader->hasForwardAdd)
            params.flags |= kLightSetupNoPixelLightPass;

        // The offset must be read before BuildObjectLightSet appends to the buffer, as it marks
        // where this item's set will start.
        const uint32_t lightSetOffset = static_cast<uint32_t>(state.lightSetBuffer.size());
        state.lightSetOffsets[i] = lightSetOffset;
        const LightCandidate* candidates = nullptr;
        size_t candidateCount = 0;
        if (cull != nullptr && item.node != nullptr && !cull->objectLightOffsets.empty())
        {
            // The node's position in the visible list selects its light range, which runs from its
            // own offset up to the next one. With offsets 0, 3, 3, 5, node 0 has candidates 0 to
            // 2, node 1 has none and node 2 has 3 and 4. Offsets that do not fit the arrays leave
            // the object with no candidates.
            const ptrdiff_t nodeIndex = item.node - cull->visibleNodes.data();
            if (nodeIndex >= 0 && static_cast<size_t>(nodeIndex) + 1 < cull->objectLightOffsets.size())
            {
                const int32_t begin = cull->objectLightOffsets[static_cast<size_t>(nodeIndex)];
                const int32_t end = cull->objectLightOffsets[static_cast<size_t>(nodeIndex) + 1];
                if (begin >= 0 && begin <= end && static_cast<size_t>(end) <= cull->objectLightCandidates.size())
                {
                    candidates = cull->objectLightCandidates.data() + begin;
                    candidateCount = static_cast<size_t>(end - begin);
                }
            }
        }
        BuildObjectLightSet(state.lightSetBuffer, candidates, candidateCount, activeLights, *item.node, params);
        // This reference points into the growing buffer, so it must not be kept past this
        // iteration.
        const ObjectLightSet& lightSet = state.GetLightSet(static_cast<uint32_t>(i));

        const BaseRenderer* renderer = item.node->renderer;
        const AABB& bounds = item.node->transformInfo.worldAABB;
        if (receiversAllowed && renderer != nullptr && renderer->GetReceiveShadows() && IsInShadowRange(*loop.shadowCameraData, bounds))
        {
            if (ForwardLightHasShadows(lightSet.mainLight))
            {
                // The first shadowed main light met becomes the loop's main one. If a later object
                // has a different main light, that light goes into the other entries, so both
                // still get a map.
                if (state.mainShadowedLight.light == nullptr)
                    state.mainShadowedLight.light = lightSet.mainLight;
                if (state.mainShadowedLight.light == lightSet.mainLight)
                    state.mainShadowedLight.AddReceiver(bounds);
                else
                    AddShadowReceiverBounds(bounds, lightSet.mainLight, loop.worldToCamera, state.otherShadowedLights, shadowDistance);
            }
            // Pixel lights need maps only if the additive passes can sample them, so a subshader
            // without that support does not cause extra shadow maps to be rendered.
            if (subShader->forwardAddShadows)
            {
                ActiveLight* const* lights = lightSet.GetLights();
                for (int32_t k = 0; k < lightSet.pixelLightCount; ++k)
                {
                    ActiveLight* light = lights[k];
                    if (ForwardLightHasShadows(light) && light->castsShadows && light != state.mainShadowedLight.light)
                        AddShadowReceiverBounds(bounds, light, loop.worldToCamera, state.otherShadowedLights, shadowDistance);
                }
            }
        }

        const bool hasPixelLights = lightSet.pixelLightCount > 0;
        const size_t passCount = subShader->passes.size();
        // A counting pass has to come first because each entry, including the first, records
        // whether its object has several passes. It stops at two, since the exact number does not
        // matter.
        int usable = 0;
        for (size_t j = 0; j < passCount && usable < 2; ++j)
        {
            const ShaderLang::Pass* pass = subShader->passes[j];
            if (IsForwardPassUsable(availableOptions, pass->requiresSoftVegetation ? 1u : 0u, pass->lightMode, lightmapped, rgbmVertexLightmaps,
                                    vertexLit, hasPixelLights))
                ++usable;
        }
        // Marks the first usable pass, which need not be pass 0. For passes Vertex, ForwardBase
        // and ForwardAdd on a forward-lit object with pixel lights, pass 1 is first, pass 2 is
        // not, and both are marked as multi-pass.
        bool first = true;
        for (size_t j = 0; j < passCount; ++j)
        {
            const ShaderLang::Pass* pass = subShader->passes[j];
            if (!IsForwardPassUsable(availableOptions, pass->requiresSoftVegetation ? 1u : 0u, pass->lightMode, lightmapped, rgbmVertexLightmaps,
                                     vertexLit, hasPixelLights))
                continue;
            state.passEntries.push_back(MakeRenderPassEntry(static_cast<uint32_t>(i), static_cast<int>(j), pass->lightMode, first, usable >= 2));
            first = false;
        }
    }
}

// Reorders the entries and leaves the items alone. The items must be the array the entries were
// built from, as the comparisons index into it. The distance flag has no effect on transparent
// sorting.
void SortForwardPassEntries(RenderPassEntry* entries, size_t count, const RenderObjectItem* items, bool opaque, bool distanceSortAllowed)
{
    if (opaque)
        std::sort(entries, entries + count, ForwardOpaqueLess{items, distanceSortAllowed});
    else
        std::sort(entries, entries + count, ForwardTransparentLess{items});
}

// Runs the build, sort and draw stages on a state that lives for this call, so light sets and
// entries are made anew each time.
void ForwardRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, bool opaque, bool deferredLeftovers,
                       ActiveLights& activeLights, bool firstPass)
{
    ForwardLoopState state(loop, objects);
    BuildForwardPassEntries(state, opaque, activeLights);

    const int32_t opaqueSortMode = loop.camera != nullptr ? loop.camera->GetOpaqueSortMode() : 0;
    // Mode 1 forces the coarse distance key and mode 0 leaves it to the device; other modes turn
    // it off. A GPU that removes hidden surfaces itself gains little from front-to-back order, so
    // there mode 0 favours grouping by state.
    const bool distanceSortAllowed = opaqueSortMode == 1 || (opaqueSortMode == 0 && !GetGraphicsCaps().hiddenSurfaceRemovalGPU);
    SortForwardPassEntries(state.passEntries.data(), state.passEntries.size(), objects.data(), opaque, distanceSortAllowed);
    DrawForwardPasses(state, state.mainShadowedLight.light, loop.shadowCameraData, deferredLeftovers, firstPass, opaque, GetGlobalShaderState());
}

// Shadow maps come first because they change the render target and matrices; the camera is then
// set up again before anything is cleared or drawn. The entries must already be sorted, since
// batching and the renderables between queues depend on their order.
void DrawForwardPasses(ForwardLoopState& state, ActiveLight* mainShadowedActiveLight, const ShadowCameraData* shadowCullData,
                       bool deferredLeftovers, bool firstPass, bool opaque, GlobalShaderState& passContext)
{
    RenderLoop& loop = *state.renderLoop;
    Camera* camera = loop.camera;
    dynamic_array<RenderObjectItem>& objects = *state.objects;
    GfxDevice& device = GetGfxDevice();

    ClearShadowKeywords(passContext);
    // Saved because point and spot lights narrow the scissor during additive passes; the saved
    // state is put back after each such light and again at the end.
    const bool hadScissor = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    const bool softShadows = SoftShadowsEnabled();
    // A local copy, because rendering each light overwrites its cascade data while the caller's
    // camera data is const.
    ShadowMapSetup shadowCullCopy;
    if (shadowCullData != nullptr)
        shadowCullCopy.cameraData = *shadowCullData;

    const bool anyShadows = mainShadowedActiveLight != nullptr || !state.otherShadowedLights.empty();
    if (camera != nullptr)
    {
        // Must run before the shadow maps: collecting a screen-space mask already uses the fade
        // parameters stored in the state here.
        Vector4f fade;
        ComputeShadowFadeCenterAndType(*camera, fade, state.shadowFadeParams.shadowDistance, state.shadowFadeParams.fadeDistance);
        ForwardSetBuiltinVector("quarn_ShadowFadeCenterAndType", fade);
    }

    // Stays null when no map could be made for the main light, and base passes then draw without
    // its shadow.
    ActiveLight* mainShadowReady = nullptr;
    if (mainShadowedActiveLight != nullptr)
    {
        state.mainShadowedLight.light = mainShadowedActiveLight;
        mainShadowReady = RenderShadowedLight(state, state.mainShadowedLight, shadowCullCopy, softShadows, passContext);
    }
    // The result is not needed here, as the drawing code finds these lights by their entry and
    // tests its texture.
    for (ShadowedLightEntry& entry : state.otherShadowedLights)
        RenderShadowedLight(state, entry, shadowCullCopy, softShadows, passContext);
    // The target may still be a shadow map at this point, so the camera is set up again before the
    // clear below. The keywords are cleared so the first pass does not inherit the last light's.
    if (anyShadows)
    {
        if (camera != nullptr)
            camera->SetupRenderWithDefaultMatrices(passContext, kForwardSetupAfterShadowMaps);
        ClearShadowKeywords(passContext);
    }

    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    if (lightmapSettings != nullptr)
        SetLightmapDecodeValues(*lightmapSettings);
    device.SetViewMatrix(loop.worldToCamera);

    // The first loop to draw into the target clears it. Later ones tell the device that the old
    // contents are kept.
    if (firstPass && camera != nullptr)
        camera->Clear(false);
    else if (!firstPass)
        device.NotifyTargetNotCleared();
    if (const RenderSettings* settings = GetRenderSettings())
        settings->SetupAmbient();
    if (camera != nullptr)
        camera->GetCommandBuffers().ExecuteEvent(opaque ? kForwardCameraEventBeforeOpaque : kForwardCameraEventBeforeTransparent, passContext);

    DrawBatcher batcher;
    batcher.Init(device, &state);
    ObjectSHState shState;
    shState.Init(batcher, &state);
    ReflectionProbeState probeState;
    probeState.Init(batcher, &state);
    LightmapSTState lightmapST;
    lightmapST.Init(batcher, &state);
    // Each renderer's probes, blended with the scene's default reflection where it has none.
    ReflectionProbeBlendData defaultProbes;
    InitBlendData(defaultProbes);
    if (const ReflectionProbes* probeManager = GetReflectionProbes())
        defaultProbes = probeManager->GetDefaultBlendData();
    ReflectionProbeBlendData objectProbes;
    InitBlendData(objectProbes);
    const float zeroSH[27] = {};

    PassStateKey previousKey;
    // Custom renderables are interleaved with the items by queue. This is the queue reached so
    // far, and the iterator below lives outside the loop so that one walk over the renderables can
    // span all the entries.
    int32_t currentQueue = loop.queueRangeStart;
    const CullResults* cull = loop.cullResults;
    const std::multimap<int32_t, Renderable*>* renderables = GetCameraRegistryPtr() != nullptr ? &GetCameraRegistry().GetRenderables() : nullptr;
    RenderableQueueIterator renderable;
    if (renderables != nullptr)
        renderable = renderables->begin();
    const bool drawRenderables = !loop.noRenderables && renderables != nullptr && cull != nullptr;
    const ChannelAssigns* channels = nullptr;
    const RectInt targetRect = ForwardTargetRect(loop);

    for (const RenderPassEntry entry : state.passEntries)
    {
        const uint32_t itemIndex = GetRenderPassItemIndex(entry);
        RenderObjectItem& item = objects[itemIndex];
        const ObjectLightSet& lightSet = state.GetLightSet(itemIndex);
        // Pending draws are flushed first, so that geometry of the lower queue lands before the
        // renderables. Since the sorting key outranks the queue, the queue can also fall between
        // entries, and then nothing happens here.
        if (item.queue > currentQueue)
        {
            batcher.Flush();
            if (drawRenderables)
                DrawRenderablesUpTo(renderable, renderables->end(), loop.queueRangeStart, item.queue, *cull, passContext);
            currentQueue = item.queue;
        }

        VisibleNode* node = item.node;
        BaseRenderer* renderer = node->renderer;
        const AABB& bounds = node->transformInfo.worldAABB;
        const int lightMode = GetRenderPassLightMode(entry);
        const int passIndex = GetRenderPassIndex(entry);
        const bool receivesShadows = anyShadows && renderer != nullptr && renderer->GetReceiveShadows() && shadowCullData != nullptr &&
                                     IsInShadowRange(*shadowCullData, bounds);
        // Whether the item receives shadows is part of the key, so a receiver and a non-receiver
        // do not share the same keywords.
        const PassStateKey key = MakePassStateKey(item, passIndex, lightMode, &lightSet, receivesShadows);
        // Items outside a static batch that have several passes, or that were left over from
        // deferred shading, start a new batch even when their state matches the previous one.
        const bool noBatchWithPrevious = item.staticBatchIndex == 0 && (IsRenderPassMulti(entry) || deferredLeftovers);

        bool stateChanged;
        // Additive entries take the other branch even with a matching key, because they set up
        // state for each light. Otherwise a matching key keeps the current pass and lets the item
        // join the pending batch.
        if (lightMode != ShaderLang::kLightModeForwardAdd && SamePassState(key, previousKey))
        {
            if (noBatchWithPrevious || (item.shader != nullptr && item.shader->IsBatchingDisabled(key.lodFade)))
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

        SetLightmapST(lightmapST, renderer, item.staticBatchIndex != 0);
        // Ambient light goes into the base pass alone. An additive pass gets zeros, as it would
        // otherwise add the ambient term again on top.
        shState.Apply(lightMode == ShaderLang::kLightModeForwardBase ? lightSet.sh : zeroSH);
        if (renderer != nullptr)
            GetObjectReflectionProbes(*renderer, bounds, defaultProbes, objectProbes);
        else
            objectProbes = defaultProbes;
        // Compared by value, so neighbouring objects with the same probes do not set them again.
        if (objectProbes != probeState.current)
        {
            probeState.current = objectProbes;
            SetReflectionProbes(batcher, probeState.current);
        }

        const int32_t subShaderIndex = GetItemSubshaderIndex(item);
        if (lightMode == ShaderLang::kLightModeForwardAdd)
        {
            ActiveLight* const* lights = lightSet.GetLights();
            // Draws the object once per pixel light and adds the results. State set for one light
            // is undone before the next, so a shadowed light does not affect an unshadowed one
            // after it.
            for (int32_t k = 0; k < lightSet.pixelLightCount; ++k)
            {
                ActiveLight& active = *lights[k];
                Light& light = *active.light;
                // The last light alone is faded. With three lights and a last fade of 0.4, the
                // factors are 1, 1 and 0.4.
                const float fade = k == lightSet.pixelLightCount - 1 ? lightSet.lastPixelLightFade : 1.0f;
                SetupPixelLight(light, fade);
                const bool directional = active.lightType == kLightDirectional;
                // A local light can be limited to the screen area it covers, while a directional
                // light reaches the whole target.
                if (!directional)
                    SetLightScissorRect(active.screenRect, targetRect, false, device);
                const bool shadowed = key.receivesShadows && light.GetShadows() != kShadowNone;
                if (shadowed)
                {
                    // A light can cast shadows and still have no entry or no texture, for instance
                    // when it starts beyond the shadow distance. The keywords then stay clear and
                    // it is drawn unshadowed.
                    const ShadowedLightEntry* shadowEntry = ForwardFindShadowedLight(state, &active);
                    if (shadowEntry != nullptr && shadowEntry->shadowTexture != nullptr)
                    {
                        SetupShadowReceiverParams(loop, state.shadowFadeParams, light, shadowEntry->shadowTexture, shadowEntry->worldToShadow,
                                                  passContext);
                        SetLightShadowKeywords(passContext, active.lightType, light.GetShadows(), ForwardShadowsCollected(active.lightType),
                                               softShadows);
                    }
                }
                // Has to follow the light and shadow setup, since the pass is applied with the
                // keywords set in passContext by then. A null result skips the draw, but the
                // clean-up below still runs.
                const ChannelAssigns* addChannels =
                    item.material != nullptr ? item.material->SetPassWithShader(passIndex, item.shader, passContext, subShaderIndex) : nullptr;
                if (addChannels != nullptr)
                    batcher.DrawNow(renderer, node, item.subsetIndex, *addChannels);
                if (shadowed)
                    ClearShadowKeywords(passContext);
                if (!directional)
                    ClearLightScissorRect(hadScissor, savedScissor, device);
            }
            continue;
        }

        // Light, lightmap and shadow setup is done once for a run of items with equal keys. The
        // items after the first rely on what is set here.
        if (stateChanged)
        {
            switch (lightMode)
            {
            case ShaderLang::kLightModeVertex:
            case ShaderLang::kLightModeVertexLM:
            case ShaderLang::kLightModeVertexLMRGBM:
                device.SetWorldMatrix(Matrix4x4f::identity);
                SetupLightmaps(lightmapSettings, item.lightmapIndices);
                SetupFixedFunctionLights(lightSet.vertexLightCount, lightSet.GetVertexLights());
                break;
            case ShaderLang::kLightModeForwardBase:
            {
                device.SetWorldMatrix(Matrix4x4f::identity);
                SetupBasePassLights(lightSet);
                SetupLightmaps(lightmapSettings, item.lightmapIndices);
                ActiveLight* mainLight = lightSet.mainLight;
                // Compares against the light whose map was really produced, so a failed main
                // shadow map does not turn on the shadow keywords.
                if (receivesShadows && mainLight != nullptr && mainShadowReady == mainLight)
                {
                    Light& light = *mainLight->light;
                    SetupShadowReceiverParams(loop, state.shadowFadeParams, light, state.mainShadowedLight.shadowTexture,
                                              state.mainShadowedLight.worldToShadow, passContext);
                    SetLightShadowKeywords(passContext, mainLight->lightType, light.GetShadows(), ForwardShadowsCollected(mainLight->lightType),
                                           softShadows);
                }
                else if (receivesShadows && ForwardLightHasShadows(mainLight))
                {
                    // Covers objects whose main light is not the loop's main shadowed one. If the
                    // first object's main light is A and this one's is B, B's map sits among the
                    // other entries. When none is found, the object is drawn unshadowed.
                    for (const ShadowedLightEntry& other : state.otherShadowedLights)
                        if (other.light == mainLight && other.shadowTexture != nullptr)
                        {
                            Light& light = *mainLight->light;
                            SetupShadowReceiverParams(loop, state.shadowFadeParams, light, other.shadowTexture, other.worldToShadow, passContext);
                            SetLightShadowKeywords(passContext, mainLight->lightType, light.GetShadows(),
                                                   ForwardShadowsCollected(mainLight->lightType), softShadows);
                            break;
                        }
                }
                break;
            }
            default:
                device.SetFixedFunctionLightCount(0);
                SetupLightmaps(lightmapSettings, item.lightmapIndices);
                break;
            }
            // Kept across iterations so that following items of the same state reuse these
            // channels. If the pass cannot be set, the null also skips those items.
            channels = item.material != nullptr ? item.material->SetPassWithShader(passIndex, item.shader, passContext, subShaderIndex) : nullptr;
        }
        if (channels != nullptr)
            batcher.Add(renderer, node, item.subsetIndex, *channels);
        // The pass has already been set with these keywords, so clearing them here keeps them from
        // the next entry that changes state.
        if (lightMode == ShaderLang::kLightModeForwardBase)
            ClearShadowKeywords(passContext);
    }

    // Add may hold draws back, so the last batch is submitted before the scissor is restored and
    // the remaining renderables are drawn.
    batcher.Flush();
    ClearShadowKeywords(passContext);
    ClearLightScissorRect(hadScissor, savedScissor, device);

    // Covers renderables in queues after the last item, and all of them when there were no
    // entries. The bound is one below the range end: an end of 2500 passes 2499.
    if (drawRenderables)
        DrawRenderablesUpTo(renderable, renderables->end(), loop.queueRangeStart, loop.queueRangeEnd - 1, *cull, passContext);

    // Set again so that the command buffers of the closing event start from the camera's view,
    // whatever the renderables did with it.
    device.SetViewMatrix(loop.worldToCamera);
    if (camera != nullptr)
        camera->GetCommandBuffers().ExecuteEvent(opaque ? kForwardCameraEventAfterOpaque : kForwardCameraEventAfterTransparent, passContext);
}

// Gets the light's shadow texture from the cache or draws it, stores texture and matrix in the
// entry, and returns the light only if a texture exists. With collection, a directional light's
// texture is the screen-space mask rather than the map itself.
ActiveLight* RenderShadowedLight(ForwardLoopState& state, ShadowedLightEntry& entry, ShadowMapSetup& shadowCullCopy, bool softShadows,
                                 GlobalShaderState& passContext)
{
    RenderLoop& loop = *state.renderLoop;
    ActiveLight& active = *entry.light;
    Light& light = *active.light;
    const int32_t shadowType = light.GetShadows();
    SetLightShadowKeywords(passContext, active.lightType, shadowType, false, softShadows);
    GetGfxDevice().SetViewMatrix(loop.worldToCamera);

    CachedShadowMap* cached = loop.shadowMapCache != nullptr ? loop.shadowMapCache->Find(&light) : nullptr;
    CachedShadowMap record;
    RenderTexture* texture = nullptr;
    Matrix4x4f matrices[4];
    // A hit must restore all that drawing the map would have produced, because the setup object is
    // shared between lights and still holds the previous one's cascades. Five distances and
    // fractions bound four splits, while spheres and matrices have one per split.
    if (cached != nullptr)
    {
        record = *cached;
        texture = record.shadowMap;
        shadowCullCopy.cascadeCount = record.cascadeCount;
        std::copy(record.splitDistances, record.splitDistances + 5, shadowCullCopy.splitDistances);
        std::copy(record.splitFractions, record.splitFractions + 5, shadowCullCopy.splitFractions);
        std::copy(record.splitSpheres, record.splitSpheres + 4, shadowCullCopy.splitSpheres);
        shadowCullCopy.resolutionShift = record.resolutionShift;
        entry.worldToShadow = record.worldToShadow[0];
        std::copy(record.worldToShadow, record.worldToShadow + 4, matrices);
    }
    else
    {
        const Vector3f margin(kForwardReceiverBoundsMargin, kForwardReceiverBoundsMargin, kForwardReceiverBoundsMargin);
        const Vector3f boundsMin = entry.receiverBoundsMin - margin;
        const Vector3f boundsMax = entry.receiverBoundsMax + margin;
        // Turns the padded corners into centre and extent: corners 2.99 and 7.01 give centre 5 and
        // extent 2.01.
        const AABB receivers((boundsMin + boundsMax) * 0.5f, (boundsMax - boundsMin) * 0.5f);
        texture = DrawLightShadowMap(shadowCullCopy, active, receivers, passContext, matrices);
        // The record is filled only on success. After a failure its texture stays null, which
        // prevents it from being cached below.
        if (texture != nullptr)
        {
            record.shadowMap = texture;
            std::copy(matrices, matrices + 4, record.worldToShadow);
            record.cascadeCount = shadowCullCopy.cascadeCount;
            std::copy(shadowCullCopy.splitDistances, shadowCullCopy.splitDistances + 5, record.splitDistances);
            std::copy(shadowCullCopy.splitFractions, shadowCullCopy.splitFractions + 5, record.splitFractions);
            std::copy(shadowCullCopy.splitSpheres, shadowCullCopy.splitSpheres + 4, record.splitSpheres);
            record.resolutionShift = shadowCullCopy.resolutionShift;
            entry.worldToShadow = matrices[0];
        }
    }
    entry.shadowTexture = texture;

    const bool collect = GetGraphicsCaps().screenSpaceShadowCollection && texture != nullptr && active.lightType == kLightDirectional;
    // A cached directional light already holds the collected mask, because the record receives
    // that mask here before it is inserted. Collecting again would treat the mask as a shadow map,
    // so this runs for newly drawn maps only.
    if (collect && cached == nullptr)
    {
        SetLightShadowKeywords(passContext, kLightDirectional, shadowType, false, softShadows);
        entry.shadowTexture = CollectScreenShadowsForLight(state, texture, active, matrices, shadowCullCopy, passContext);
        record.shadowMap = entry.shadowTexture;
    }
    else if (!collect)
        ClearShadowKeywords(passContext);

    // Caches new results only. If collecting failed, the texture is null and nothing is stored, so
    // a later call tries again.
    if (cached == nullptr && record.shadowMap != nullptr && loop.shadowMapCache != nullptr)
        loop.shadowMapCache->Insert(record, &light);
    return entry.shadowTexture != nullptr ? entry.light : nullptr;
}

// Turns a directional light's shadow map into a screen-space mask. Returns null without a camera,
// and the light then counts as unshadowed.
RenderTexture* CollectScreenShadowsForLight(ForwardLoopState& state, RenderTexture* shadowMap, ActiveLight& light, const Matrix4x4f matrices[4],
                                            ShadowMapSetup& shadowCullCopy, GlobalShaderState& passContext)
{
    RenderLoop& loop = *state.renderLoop;
    if (loop.camera == nullptr)
        return nullptr;
    // Drawing the map changed the target and matrices, so the camera's are set up again before the
    // receiver parameters are computed.
    loop.camera->SetupRenderWithDefaultMatrices(passContext, kForwardSetupScreenShadows);
    SetupShadowReceiverParams(loop, state.shadowFadeParams, *light.light, shadowMap, matrices[0], passContext);
    // The receiver setup above took the first matrix alone; this supplies all four together with
    // the split data, so each pixel can use its own cascade.
    SetCascadeShaderParams(matrices, shadowCullCopy, passContext);
    SetLightColorAndTexture(*light.light, 1.0f);
    return GatherScreenShadows(*loop.camera, light, shadowMap, light.light->GetShadows(), passContext);
}
