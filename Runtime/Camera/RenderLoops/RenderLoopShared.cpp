/*
 * Turns per-object render data into device state and draw calls for the render loops, and decides
 * when that state can be reused. A loop packs passes into 64-bit entries, compares pass state keys
 * to see whether set-up is needed again, and hands draws to a batcher. Per-object values
 * (harmonics, lightmap scale-offset, reflection probes) go through writers that first flush the
 * queued draws, then store the value in the device's built-in values and in the batcher's pending
 * block, which the next draw applies. The batcher therefore has to be initialised before the
 * caches that write through it. Shadow receiver values and the LOD fade bypass the batcher and go
 * straight to the device and the shader state.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/ObjectLightSet.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceWorldTransform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"

namespace
{
// Fixed ids among the built-in keywords.
constexpr int kSharedLodFadePercentageKeyword = 29;
constexpr int kSharedLodFadeCrossfadeKeyword = 30;

// Stays -1 until RegisterRenderLoopProperties has run; until then SetupShadowReceiverParams skips
// the shadow texture.
int32_t g_ShadowMapTextureProperty = -1;

// The device's vector, matrix and texture slots of the per-object values, looked up once.
struct SharedBuiltinSlots
{
    int shA[3];
    int shB[3];
    int shC;
    int lightmapST;
    int dynamicLightmapST;
    int specCube[2];
    int specCubeHDR[2];
    int specCubeBoxMin[2];
    int specCubeBoxMax[2];
    int specCubeProbePosition[2];
    int world2Shadow;
    int lightPositionRange;
    int lightmapFade;
    int lightShadowData;
    int shadowOffsets[4];
};

// Starts from -1 so that a lookup that writes nothing yields a negative slot, which the writers
// below skip.
int SharedFindVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

const SharedBuiltinSlots& SharedSlots()
{
    // The lookups run on the first call and the result is kept for the rest of the process, so the
    // slot numbers must not change afterwards.
    static const SharedBuiltinSlots slots = [] {
        SharedBuiltinSlots s{};
        const char* const shANames[3] = {"quarn_SHAr", "quarn_SHAg", "quarn_SHAb"};
        const char* const shBNames[3] = {"quarn_SHBr", "quarn_SHBg", "quarn_SHBb"};
        for (int c = 0; c < 3; ++c)
        {
            s.shA[c] = SharedFindVector(shANames[c]);
            s.shB[c] = SharedFindVector(shBNames[c]);
        }
        s.shC = SharedFindVector("quarn_SHC");
        s.lightmapST = SharedFindVector("quarn_LightmapST");
        s.dynamicLightmapST = SharedFindVector("quarn_DynamicLightmapST");
        FindBuiltinTextureParam("quarn_SpecCube0", &s.specCube[0]);
        FindBuiltinTextureParam("quarn_SpecCube1", &s.specCube[1]);
        s.specCubeHDR[0] = SharedFindVector("quarn_SpecCube0_HDR");
        s.specCubeHDR[1] = SharedFindVector("quarn_SpecCube1_HDR");
        s.specCubeBoxMin[0] = SharedFindVector("quarn_SpecCube0_BoxMin");
        s.specCubeBoxMin[1] = SharedFindVector("quarn_SpecCube1_BoxMin");
        s.specCubeBoxMax[0] = SharedFindVector("quarn_SpecCube0_BoxMax");
        s.specCubeBoxMax[1] = SharedFindVector("quarn_SpecCube1_BoxMax");
        s.specCubeProbePosition[0] = SharedFindVector("quarn_SpecCube0_ProbePosition");
        s.specCubeProbePosition[1] = SharedFindVector("quarn_SpecCube1_ProbePosition");
        FindBuiltinMatrixParam("_World2Shadow", &s.world2Shadow);
        s.lightPositionRange = SharedFindVector("_LightPositionRange");
        s.lightmapFade = SharedFindVector("quarn_LightmapFade");
        s.lightShadowData = SharedFindVector("_LightShadowData");
        const char* const offsetNames[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
        for (int i = 0; i < 4; ++i)
            s.shadowOffsets[i] = SharedFindVector(offsetNames[i]);
        return s;
    }();
    return slots;
}

// A per-object vector into the device's built-in values and the batcher's pending block.
void SharedWriteVector(DrawBatcher& batcher, int slot, const Vector4f& value)
{
    if (slot < 0)
        return;
    // The value goes to two places: the built-in values take it at once, while the pending block
    // carries it to the device with the next draw.
    if (batcher.builtinValues != nullptr)
        batcher.builtinValues->SetVector(slot, value);
    const float components[4] = {value.x, value.y, value.z, value.w};
    // The property id is the vector tag combined with the slot number, so a built-in slot can
    // share the block with other property kinds.
    batcher.pendingProperties.SetVector(int32_t(kShaderPropBuiltinVector | uint32_t(slot)), components);
}

void SharedWriteCubeTexture(DrawBatcher& batcher, int slot, TextureID texture)
{
    if (slot < 0)
        return;
    if (batcher.builtinValues != nullptr)
    {
        // The record is filled in place, and the dimension is set along with the id so that the
        // two describe the same texture.
        BuiltinTextureRecord& record = batcher.builtinValues->textures[slot];
        record.textureID = static_cast<int32_t>(texture.m_ID);
        record.dimension = kTexDimCube;
    }
    batcher.pendingProperties.SetTexture(int32_t(kShaderPropBuiltinTexture | uint32_t(slot)), kTexDimCube, texture);
}

// Queued draws hold a matrix, a renderer and a subset but none of the per-object values. They have
// to be submitted before such a value changes, or they would be drawn with the next object's
// values.
void SharedFlushQueued(DrawBatcher& batcher)
{
    if (batcher.HasQueuedDraws())
        batcher.Flush();
}


// The order of the lights counts: the same lights in another order compare as different. A count
// of 0 compares as equal.
bool SharedSameLightPointers(const void* a, const void* b, size_t count)
{
    // The vertex-lit buffer packs the pointers behind the record without padding guarantees, so they
    // are compared as bytes.
    return std::memcmp(a, b, count * sizeof(void*)) == 0;
}
} // namespace

// The negative-scale bit is masked off first: 0x8003 gives 3, and both 0x7FFF and 0xFFFF give -1.
int32_t GetItemSubshaderIndex(const RenderObjectItem& item)
{
    const int32_t bits = item.subshaderIndex & kSubshaderIndexMask;
    return bits == kSubshaderNotChosen ? -1 : bits;
}

bool ItemHasNegativeScale(const RenderObjectItem& item) { return (item.subshaderIndex & kSubshaderNegativeScaleBit) != 0; }

// Example: item 5, pass 2, light mode 4, first pass but not multi-pass gives high bits 0x01000402
// and the entry 0x0100040200000005. The pass index keeps 8 bits and the light mode 16, so larger
// values would lose their upper bits.
RenderPassEntry MakeRenderPassEntry(uint32_t itemIndex, int passIndex, int lightMode, bool firstPass, bool multiPass)
{
    uint32_t high = uint32_t(passIndex & 0xFF) | (uint32_t(lightMode & 0xFFFF) << 8);
    if (firstPass)
        high |= kRenderPassFirstPassBit;
    if (multiPass)
        high |= kRenderPassMultiPassBit;
    return (uint64_t(high) << 32) | itemIndex;
}

// The light set is kept as a pointer, not copied, so it has to outlive the key. What it points to
// must match the comparison used later: an ObjectLightSet for SamePassState, a VertexLightSet for
// SameVertexLitPassState.
PassStateKey MakePassStateKey(const RenderObjectItem& item, int passIndex, int lightMode, const void* lightSet, bool receivesShadows)
{
    PassStateKey key;
    key.material = item.material;
    key.shader = item.shader;
    const BaseRenderer* renderer = item.node != nullptr ? item.node->renderer : nullptr;
    const MaterialPropertyBlock* block = renderer != nullptr ? renderer->GetCustomProperties() : nullptr;
    // The hash stands for the block's contents, so two different renderers whose blocks hash alike
    // can still share pass state.
    key.propertyBlockHash = block != nullptr ? int32_t(block->GetHash()) : 0;
    // Sign-extend the 15 bits, so that "not chosen" reads as -1.
    key.subshaderIndex = int32_t(int16_t(uint16_t(item.subshaderIndex << 1))) >> 1;
    key.negativeScale = ItemHasNegativeScale(item) ? 1 : 0;
    key.lodFade = item.node != nullptr ? item.node->lodFade : 0.0f;
    key.lightmapIndices = item.lightmapIndices;
    key.lightMode = lightMode;
    key.passIndex = passIndex;
    key.lightSet = lightSet;
    key.receivesShadows = receivesShadows;
    return key;
}

// Tests just the state common to both loops; lights, light mode, pass index and shadow reception
// are left to the two callers below.
bool PassStateDiffers(const PassStateKey& a, const PassStateKey& b)
{
    if (a.material != b.material || a.shader != b.shader || a.subshaderIndex != b.subshaderIndex ||
        a.propertyBlockHash != b.propertyBlockHash || a.negativeScale != b.negativeScale)
        return true;
    // A negative fade is a percentage and matches exactly; fades of 0 and up cross-fade and match to
    // the sixteenth, so a fade of 0 shares the state of fades below 1/16.
    if ((a.lodFade < 0.0f) != (b.lodFade < 0.0f))
        return true;
    // Both fades are on the same side of zero here, so testing one is enough. In the cross-fade
    // branch 0.30 and 0.31 both floor to 4 sixteenths and share state, while 0.32 floors to 5 and
    // needs a new set-up.
    if (a.lodFade < 0.0f)
    {
        if (std::fabs(a.lodFade - b.lodFade) > 1e-6f)
            return true;
    }
    else if (std::floor(16.0f * a.lodFade) != std::floor(16.0f * b.lodFade))
        return true;
    return a.lightmapIndices != b.lightmapIndices;
}

// A key without a light set matches nothing but itself. A loop that starts from the
// default-constructed key thus gets a mismatch on its first draw and sets the state up.
bool SamePassState(const PassStateKey& a, const PassStateKey& b)
{
    if (&a == &b)
        return true;
    if (PassStateDiffers(a, b) || a.lightSet == nullptr || b.lightSet == nullptr)
        return false;
    const ObjectLightSet& setA = *static_cast<const ObjectLightSet*>(a.lightSet);
    const ObjectLightSet& setB = *static_cast<const ObjectLightSet*>(b.lightSet);
    // The counts must be equal before the pointers are compared, because the length taken from the
    // first set is also used to read the second.
    if (setA.mainLight != setB.mainLight || setA.vertexLightCount != setB.vertexLightCount || setA.pixelLightCount != setB.pixelLightCount)
        return false;
    const size_t lightCount = size_t(setA.pixelLightCount) + size_t(setA.vertexLightCount);
    if (!SharedSameLightPointers(setA.GetLights(), setB.GetLights(), lightCount))
        return false;
    // The fades of the last pixel and last vertex light are part of the state: the same lights at
    // another fade need their values set again.
    if (std::fabs(setA.lastPixelLightFade - setB.lastPixelLightFade) > 1e-6f ||
        std::fabs(setA.lastVertexLightFade - setB.lastVertexLightFade) > 1e-6f)
        return false;
    return a.lightMode == b.lightMode && a.passIndex == b.passIndex && a.receivesShadows == b.receivesShadows;
}

// Light mode, pass index and shadow reception are not compared, so keys that differ in nothing
// else share state here, unlike in SamePassState.
bool SameVertexLitPassState(const PassStateKey& a, const PassStateKey& b)
{
    if (&a == &b)
        return true;
    if (PassStateDiffers(a, b) || a.lightSet == nullptr || b.lightSet == nullptr)
        return false;
    const VertexLightSet& setA = *static_cast<const VertexLightSet*>(a.lightSet);
    const VertexLightSet& setB = *static_cast<const VertexLightSet*>(b.lightSet);
    if (setA.count != setB.count)
        return false;
    // A negative count is treated as 0; converted to size_t directly it would become a huge
    // length.
    return SharedSameLightPointers(setA.GetLights(), setB.GetLights(), size_t(setA.count > 0 ? setA.count : 0));
}

DrawBatcher::DrawBatcher() = default;
DrawBatcher::~DrawBatcher() = default;

// Draws still queued from earlier use are dropped, not submitted, so a loop has to flush before
// the batcher is initialised again.
void DrawBatcher::Init(GfxDevice& gfxDevice, void* owner)
{
    pendingProperties.Clear();
    device = &gfxDevice;
    builtinValues = &gfxDevice.GetBuiltinParamValues();
    draws.clear();
    draws.reserve(128);
    // No channel assignment has a null address, so the first Add sees a change and records its own
    // channels and renderer type.
    currentChannels = nullptr;
    currentRendererType = 0;
    userData = owner;
    batchingAllowed = true;
}

// The queue keeps pointers to the renderer and to the channel assignment, so both must stay alive
// until the next Flush. The world matrix is copied into the queued draw.
void DrawBatcher::Add(BaseRenderer* renderer, VisibleNode* node, int subsetIndex, const ChannelAssigns& channels)
{
    // The per-object writers empty the queue before they collect values, so applying the values
    // here does not affect draws queued earlier.
    if (!pendingProperties.IsEmpty())
        ApplyPendingProperties();
    // The loops' pass set-up hands back the pass's channel assignment as if it carried a flags word
    // whose bit 0 allows batching, but the channel assignment record the device layer owns has only
    // its two masks and slot bytes. The device layer's record holds: every pass may batch, and the
    // renderer's own answer decides.
    const bool canBatch = renderer->CanBatch();
    // Channels are compared by address, not by content. A renderer that can't batch also forces
    // the flush, so that earlier queued draws come out before it and the submission order holds.
    if (&channels != currentChannels || renderer->GetRendererType() != currentRendererType || !canBatch)
    {
        Flush();
        currentChannels = &channels;
        currentRendererType = renderer->GetRendererType();
    }
    const RendererTransformInfo& transform = node->transformInfo;
    if (canBatch)
    {
        BatchedDraw& draw = draws.emplace_back();
        draw.worldMatrix = transform.worldMatrix;
        draw.renderer = renderer;
        draw.subsetIndex = subsetIndex;
        draw.transformKind = transform.transformType;
        return;
    }
    // Reached by renderers that can't batch: the queue was flushed above, so this draw can go to
    // the device at once.
    SetDeviceWorldTransform(transform.worldMatrix, transform.transformType);
    renderer->Render(subsetIndex, channels);
}

void DrawBatcher::Flush()
{
    if (draws.empty())
        return;
    // A lone draw gains nothing from batching and takes the same path as an unbatched one, with
    // its world transform set on the device.
    if (draws.size() == 1)
    {
        const BatchedDraw& draw = draws[0];
        SetDeviceWorldTransform(draw.worldMatrix, draw.transformKind);
        draw.renderer->Render(draw.subsetIndex, *currentChannels);
    }
    else
    {
        const BuildSettings* settings = GetBuildSettings();
        BatchedDrawList batch;
        batch.draws = draws.data();
        batch.count = draws.size();
        // Missing build settings count as dynamic batching enabled; the batcher's own flag can
        // still turn it off.
        batch.useDynamicBatching = batchingAllowed && (settings == nullptr || settings->enableDynamicBatching);
        // The first renderer draws the whole list on behalf of the others. This relies on Add
        // keeping a single renderer type and channel assignment in the queue.
        draws[0].renderer->RenderBatch(batch, *currentChannels);
    }
    draws.clear();
}

// Draws still queued at this point would appear after this one, with the values applied here
// already on the device.
void DrawBatcher::DrawNow(BaseRenderer* renderer, VisibleNode* node, int subsetIndex, const ChannelAssigns& channels)
{
    if (!pendingProperties.IsEmpty())
        ApplyPendingProperties();
    SetDeviceWorldTransform(node->transformInfo.worldMatrix, node->transformInfo.transformType);
    renderer->Render(subsetIndex, channels);
}

void DrawBatcher::ApplyPendingProperties()
{
    // Before Init has stored a device, the global one is used.
    GfxDevice& target = device != nullptr ? *device : GetGfxDevice();
    target.ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(pendingProperties));
    // Emptying the block keeps these values from being applied again with the next draw.
    pendingProperties.Clear();
}

void ObjectSHState::Init(DrawBatcher& drawBatcher, void* owner)
{
    std::memset(defaultSH, 0, sizeof(defaultSH));
    std::memset(currentSH, 0, sizeof(currentSH));
    batcher = &drawBatcher;
    userData = owner;
    // Writing the zeros makes the device agree with currentSH, which Apply relies on when it skips
    // equal values. The batcher must be initialised earlier, since its Init clears the pending
    // block and would discard this write.
    SetObjectSH(drawBatcher, currentSH);
}

void ObjectSHState::Apply(const float sh[27])
{
    // Skipping equal harmonics also avoids the flush in SetObjectSH, so neighbouring objects with
    // the same lighting can stay in one batch. The comparison is by bytes: 0.0 and -0.0 differ,
    // which costs no more than an extra write.
    if (batcher == nullptr || std::memcmp(sh, currentSH, sizeof(currentSH)) == 0)
        return;
    std::memcpy(currentSH, sh, sizeof(currentSH));
    SetObjectSH(*batcher, currentSH);
}

void SetObjectSH(DrawBatcher& batcher, const float sh[27])
{
    SharedFlushQueued(batcher);
    const SharedBuiltinSlots& slots = SharedSlots();
    for (int c = 0; c < 3; ++c)
    {
        const float* k = sh + 9 * c;
        // Coefficient 6 belongs to the term 3z² - 1. Its constant part is subtracted here and its
        // z² part is scaled by 3 in the next loop: k[0] = 1.0 and k[6] = 0.2 give w = 0.8 here and
        // z = 0.6 there. The two places have to change together.
        SharedWriteVector(batcher, slots.shA[c], Vector4f(k[3], k[1], k[2], k[0] - k[6]));
    }
    for (int c = 0; c < 3; ++c)
    {
        const float* k = sh + 9 * c;
        SharedWriteVector(batcher, slots.shB[c], Vector4f(k[4], k[5], 3.0f * k[6], k[7]));
    }
    // Indices 8, 17 and 26 are the ninth coefficient of red, green and blue.
    SharedWriteVector(batcher, slots.shC, Vector4f(sh[8], sh[17], sh[26], 1.0f));
}

void LightmapSTState::Init(DrawBatcher& drawBatcher, void* owner)
{
    batcher = &drawBatcher;
    userData = owner;
    ResetLightmapST(*this);
}

void SetLightmapST(LightmapSTState& state, BaseRenderer* renderer, bool forceDefault)
{
    // One valid index, baked or real-time, is enough to take the renderer's own scale-offsets;
    // both vectors are then written.
    if (forceDefault || (!IsLightmappedIndex(renderer->GetLightmapIndexRaw(0)) && !IsLightmappedIndex(renderer->GetLightmapIndexRaw(1))))
    {
        // When the default is already in place nothing is written, which spares a run of objects
        // without lightmaps the flush that would split their batch.
        if (!state.isDefault)
            ResetLightmapST(state);
        return;
    }
    DrawBatcher& batcher = *state.batcher;
    // There is no comparison with the previous values on this path, so a call ends the current
    // batch even when the scale-offset is the same.
    SharedFlushQueued(batcher);
    const SharedBuiltinSlots& slots = SharedSlots();
    SharedWriteVector(batcher, slots.lightmapST, renderer->GetLightmapST());
    SharedWriteVector(batcher, slots.dynamicLightmapST, renderer->GetRealtimeLightmapST());
    state.isDefault = false;
}

void ResetLightmapST(LightmapSTState& state)
{
    DrawBatcher& batcher = *state.batcher;
    SharedFlushQueued(batcher);
    const SharedBuiltinSlots& slots = SharedSlots();
    // Scale 1 and offset 0 leave the lightmap coordinates unchanged.
    const Vector4f identity(1.0f, 1.0f, 0.0f, 0.0f);
    SharedWriteVector(batcher, slots.lightmapST, identity);
    SharedWriteVector(batcher, slots.dynamicLightmapST, identity);
    state.isDefault = true;
}

// Sets the device directly, with no cached state and no flush, and covers one scale-offset; the
// real-time one has no counterpart here.
void SetFixedFunctionLightmapST(BaseRenderer* renderer, GfxDevice& device, bool forceDefault)
{
    const bool lightmapped = IsLightmappedIndex(renderer->GetLightmapIndexRaw(0)) || IsLightmappedIndex(renderer->GetLightmapIndexRaw(1));
    device.SetLightmapScaleOffset(lightmapped && !forceDefault ? renderer->GetLightmapST() : Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
}

// Later calls to SetReflectionProbes do not update current, so a caller that compares against it
// has to store the new data there itself.
void ReflectionProbeState::Init(DrawBatcher& drawBatcher, void* owner)
{
    InitBlendData(current);
    batcher = &drawBatcher;
    userData = owner;
    SetReflectionProbes(drawBatcher, current);
}

void SetReflectionProbes(DrawBatcher& batcher, const ReflectionProbeBlendData& data)
{
    SharedFlushQueued(batcher);
    const SharedBuiltinSlots& slots = SharedSlots();
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeBlendData::Slot& probe = data.probes[i];
        // The bounds hold a centre and a half size, while the shader values are corners: centre 10
        // and extent 2 on an axis give 8 and 12.
        const Vector3f boxMin = probe.bounds.center - probe.bounds.extent;
        const Vector3f boxMax = probe.bounds.center + probe.bounds.extent;
        SharedWriteCubeTexture(batcher, slots.specCube[i], probe.textureHandle);
        SharedWriteVector(batcher, slots.specCubeHDR[i], probe.hdrDecode);
        // Slot 0's box carries the blend weight.
        SharedWriteVector(batcher, slots.specCubeBoxMin[i], Vector4f(boxMin.x, boxMin.y, boxMin.z, i == 0 ? data.weight : 1.0f));
        SharedWriteVector(batcher, slots.specCubeBoxMax[i], Vector4f(boxMax.x, boxMax.y, boxMax.z, 1.0f));
        SharedWriteVector(batcher, slots.specCubeProbePosition[i], probe.position);
    }
}

// Both keywords are cleared first so that at most one is set afterwards; a fade of exactly 0
// leaves both off. The batcher is not involved, so draws queued under the previous fade must be
// flushed by the caller beforehand.
void SetLODFadeState(GfxDevice& device, GlobalShaderState& context, float lodFade)
{
    device.SetLodFadeParam(std::fabs(lodFade));
    context.globalKeywords.Clear(kSharedLodFadePercentageKeyword);
    context.globalKeywords.Clear(kSharedLodFadeCrossfadeKeyword);
    if (lodFade > 0.0f)
        context.globalKeywords.Set(kSharedLodFadeCrossfadeKeyword);
    else if (lodFade < 0.0f)
        context.globalKeywords.Set(kSharedLodFadePercentageKeyword);
}

void SetupShadowReceiverParams(const RenderLoop& loop, const ShadowFadeParams& fade, Light& light, RenderTexture* shadowTexture,
                               const Matrix4x4f& worldToShadow, GlobalShaderState& context)
{
    const SharedBuiltinSlots& slots = SharedSlots();
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    if (slots.world2Shadow >= 0)
        values.SetMatrix(slots.world2Shadow, worldToShadow);
    if (g_ShadowMapTextureProperty != -1)
        context.globalSheet.SetTexture(g_ShadowMapTextureProperty, shadowTexture);

    // The fourth component is the reciprocal of the range, so a range of 20 is written as 0.05.
    // For other light types the slot keeps its previous value.
    if (light.GetType() == kLightPoint && slots.lightPositionRange >= 0)
    {
        const Vector3f& position = light.GetWorldPosition();
        values.SetVector(slots.lightPositionRange, Vector4f(position.x, position.y, position.z, 1.0f / light.GetRange()));
    }

    // Without a camera the zeros are written as they are. The same vector fills the lightmap fade
    // and the light shadow data.
    Vector4f data(0.0f, 0.0f, 0.0f, 0.0f);
    if (loop.camera != nullptr)
        ComputeLightShadowData(*loop.camera, data, light.GetShadowStrength(), fade.shadowDistance, fade.fadeDistance);
    if (slots.lightmapFade >= 0)
        values.SetVector(slots.lightmapFade, data);
    if (slots.lightShadowData >= 0)
        values.SetVector(slots.lightShadowData, data);

    // The offsets depend on the texture's size, so without a texture the previous ones stay in
    // place.
    if (shadowTexture == nullptr)
        return;
    // Half a texel in texture coordinates: a width of 1024 gives about 0.000488. The four offsets
    // are the corners of a one-texel square around the sample point.
    const float dx = 0.5f / float(shadowTexture->GetGpuWidth());
    const float dy = 0.5f / float(shadowTexture->GetGpuHeight());
    const Vector4f offsets[4] = {Vector4f(-dx, -dy, 0.0f, 0.0f), Vector4f(dx, -dy, 0.0f, 0.0f), Vector4f(-dx, dy, 0.0f, 0.0f),
                                 Vector4f(dx, dy, 0.0f, 0.0f)};
    for (int i = 0; i < 4; ++i)
        if (slots.shadowOffsets[i] >= 0)
            values.SetVector(slots.shadowOffsets[i], offsets[i]);
}

int32_t GetShadowMapTexturePropertyID() { return g_ShadowMapTextureProperty; }

void RegisterRenderLoopProperties() { RegisterPropertyName(&g_ShadowMapTextureProperty, "_ShadowMapTexture"); }

void DrawRenderablesUpTo(RenderableQueueIterator& it, RenderableQueueIterator end, int32_t rangeStart, int32_t lastQueue,
                         const CullResults& cull, GlobalShaderState& passContext)
{
    // The map is sorted by queue, so one forward walk is enough. With queues 2000, 2501 and 3000,
    // a range start of 2501 and a last queue of 2600, the first is skipped, the second drawn, and
    // the iterator rests on 3000. Since it is passed by reference, a later call with a higher last
    // queue resumes there without drawing an entry twice.
    while (it != end && it->first < rangeStart)
        ++it;
    while (it != end && it->first <= lastQueue)
    {
        // The iterator moves on after the call, so a renderable must not remove its own entry from
        // the map while it draws.
        it->second->RenderRenderable(cull, passContext);
        ++it;
    }
}
