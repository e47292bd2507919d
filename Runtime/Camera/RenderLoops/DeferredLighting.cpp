/*
 * Builds the shared parts of a deferred frame: stencil classes, item order, shadow fade, depth
 * copies and the record handed to the light drawing. The stencil ties the stages together, since
 * the layer map built from the lights' culling masks decides which low bits
 * DeferredBaseStencilValue adds, and the same map goes into the light pass. Items without a
 * deferred subshader are gathered by AddDeferredLeftover, which also grows the receivers' bounds
 * that InitDeferredLightPass later pads. That pass must therefore be filled after the items have
 * been walked and before DrawDeferredLights runs. State lives in the caller's objects, the loop
 * and the device, not in globals here.
 */
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightRegistry.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/DeferredLightDrawing.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopShared.h"
#include "Runtime/Camera/RenderLoops/ReplacementShaderDrawing.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderTexture.h"

// Walks the layers upwards, so the lowest excluded ones win the four bits. With layers 2, 5, 9, 10
// and 12 excluded, they get bits 3, 2, 1, 0 and -1, and excludedLayerCount is 5. A count above 4
// thus tells that some excluded layer has no stencil bit.
LightLayerStencilMap LightLayerStencilMap::Build(uint32_t excludedLayers)
{
    LightLayerStencilMap map;
    map.excludedLayers = excludedLayers;
    int32_t nextBit = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        // The array has no initialiser of its own, so each entry is set here before the layer may
        // be skipped.
        map.stencilBit[layer] = -1;
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        ++map.excludedLayerCount;
        // The post-decrement leaves nextBit at -1 after the fourth layer, which shuts this branch
        // for the rest of the walk.
        if (nextBit >= 0)
            map.stencilBit[layer] = nextBit--;
    }
    return map;
}

// A layer's bit survives the AND only if each counted light has it. Masks 0xFFFFFFFF and
// 0xFFFFFFFE give 0xFFFFFFFE, whose complement 1 marks layer 0 as excluded.
uint32_t CollectLightExcludedLayers()
{
    const LightRegistry* registry = GetLightRegistry();
    if (registry == nullptr)
        return 0;
    uint32_t lit = 0xFFFFFFFFu;
    bool any = false;
    for (const Light* light = registry->First(); light != nullptr; light = light->m_RegistryNext)
    {
        // A light with an empty mask lights nothing; ANDing it in would clear lit and report all
        // 32 layers as excluded.
        const uint32_t mask = light->GetCullingMask();
        if (mask == 0)
            continue;
        lit &= mask;
        any = true;
    }
    return any ? ~lit : 0u;
}

namespace
{
// Keeps the sign and the upper seven exponent bits of the float, so one bucket spans a factor of
// four: magnitudes from 2 up to just under 8 share one. For example -1 gives 0xBF and -3 gives
// 0xC0. Among values of one sign the smaller magnitude has the smaller bucket. memcpy reads the
// bits without breaking the aliasing rules.
uint32_t DeferredSortBucket(float sortDistance)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &sortDistance, sizeof(bits));
    return bits >> 24;
}
} // namespace

// Each key is compared only when all earlier ones tie, and equal items give false both ways, as
// std::sort requires. The coarse bucket stands before the state keys so that items at roughly the
// same distance can still be grouped by lightmap, batch and material.
bool DeferredItemLess(bool frontToBack, bool distanceOrderTieBreak, const RenderObjectItem& a, const RenderObjectItem& b)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (frontToBack)
    {
        const uint32_t bucketA = DeferredSortBucket(a.sortDistance);
        const uint32_t bucketB = DeferredSortBucket(b.sortDistance);
        if (bucketA != bucketB)
            return bucketA < bucketB;
    }
    if (a.lightmapIndices != b.lightmapIndices)
        return a.lightmapIndices < b.lightmapIndices;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    // Instance IDs rather than pointers are compared, so the order does not hang on memory
    // addresses; a null material counts as 0. The exact distance below is reached only by items
    // sharing a material.
    if (a.material != b.material)
    {
        const int32_t idA = a.material != nullptr ? a.material->GetInstanceID() : 0;
        const int32_t idB = b.material != nullptr ? b.material->GetInstanceID() : 0;
        return idA < idB;
    }
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    // Without the tie break the items compare as equal, and std::sort promises no particular order
    // among them.
    return distanceOrderTieBreak && a.distanceSortingOrder > b.distanceSortingOrder;
}

// Reach is the half-size of the item's box along the view depth; absolute values make it hold for
// any orientation. With a shadow distance of 50 and a centre at depth 52, a reach of 3 puts the
// near side at 49, in range, while a reach of 1 puts it at 51, out of range.
bool DeferredInShadowRange(float viewDepth, float shadowDistance, const Matrix4x4f& worldToCamera, const Vector3f& extents)
{
    const float reach = std::fabs(worldToCamera.m_Data[2]) * extents.x + std::fabs(worldToCamera.m_Data[6]) * extents.y +
                        std::fabs(worldToCamera.m_Data[10]) * extents.z;
    return !(viewDepth > shadowDistance && viewDepth - reach > shadowDistance);
}

// The largest sum is 192 + 32 + 8 = 232, for an item with neither lightmap nor probes, beyond the
// shadow distance, on the first mapped layer. No combination sets bit 16, so the write mask of the
// geometry pass never cuts a value short.
int32_t DeferredBaseStencilValue(uint32_t lightmapIndices, bool usesLightProbes, bool inShadowRange, const LightLayerStencilMap& map,
                                 uint32_t layer)
{
    // Only the low 16 bits hold the baked index; the upper half has no say here.
    const uint32_t baked = lightmapIndices & 0xFFFFu;
    // The conditional binds looser than ||, so either a baked lightmap or light probes alone is
    // enough for 128.
    int32_t value = baked < 0xFFFEu || usesLightProbes ? 128 : 192;
    if (!inShadowRange)
        value += 32;
    // The range test must come first, as it guards the array index; a layer with entry -1 adds
    // nothing and must not reach the shift.
    if (layer < 32 && map.stencilBit[layer] >= 0)
        value += 1 << map.stencilBit[layer];
    return value;
}

// Clears the caller's own pointer through the reference. An ID of 0 drops the cache without a
// lookup.
void ForgetDestroyedDeferredMaterial(Quarn::Material*& cached, int32_t cachedID)
{
    // Compared, never read: a destroyed material's ID finds nothing or another object.
    if (cached != nullptr && (cachedID == 0 || InstanceIDMapFind(cachedID) != static_cast<Object*>(cached)))
        cached = nullptr;
}

float DeferredSRGBToLinear(float c) { return GammaToLinearSpace(c); }

void DeferredSetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, &index))
        device.GetBuiltinParamValues().SetVector(index, value);
}

// Sort mode 1 forces front to back, and mode 0 does so only where the GPU does not remove hidden
// surfaces itself. The items are moved in place, so indices taken into objects before this call no
// longer match.
void SortDeferredItems(const Camera& camera, dynamic_array<RenderObjectItem>& objects, bool distanceOrderTieBreak, dynamic_array<int32_t>& order)
{
    const int32_t sortMode = camera.GetOpaqueSortMode();
    const bool frontToBack = sortMode == 1 || (sortMode == 0 && !GetGraphicsCaps().hiddenSurfaceRemovalGPU);
    std::sort(objects.begin(), objects.end(), [frontToBack, distanceOrderTieBreak](const RenderObjectItem& a, const RenderObjectItem& b) {
        return DeferredItemLess(frontToBack, distanceOrderTieBreak, a, b);
    });
    // The objects already stand in drawing order, so the index list is simply the identity.
    order.clear();
    order.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        order.push_back(int32_t(i));
}

// The first call yields the two distances the second one needs, so their order is fixed. Without
// render settings the ambient vector is not written and the device keeps its former value.
Vector4f SetupDeferredShadowFadeAndAmbient(Camera& camera, GfxDevice& device)
{
    Vector4f fadeCenter;
    float shadowDistance = 0.0f, fadeDistance = 0.0f;
    ComputeShadowFadeCenterAndType(camera, fadeCenter, shadowDistance, fadeDistance);
    Vector4f shadowFade;
    ComputeLightShadowData(camera, shadowFade, 1.0f, shadowDistance, fadeDistance);
    DeferredSetBuiltinVector(device, "quarn_ShadowFadeCenterAndType", fadeCenter);
    if (const RenderSettings* settings = GetRenderSettings())
    {
        ColorRGBAf ambient = settings->GetScaledAmbientSkyColor();
        if (GetActiveColorSpace() == 1)
            ambient = ColorRGBAf(DeferredSRGBToLinear(ambient.r), DeferredSRGBToLinear(ambient.g), DeferredSRGBToLinear(ambient.b), ambient.a);
        DeferredSetBuiltinVector(device, "quarn_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    }
    return shadowFade;
}

// An index already chosen for the item wins whatever path is asked for; the path matters only when
// that index is -1. The path indexes bestSubShader unchecked, so it must be valid.
int32_t DeferredItemSubShader(const RenderObjectItem& item, int path)
{
    const int32_t chosen = GetItemSubshaderIndex(item);
    if (chosen != -1)
        return chosen;
    const ShaderLang::RuntimeShader* runtime = item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->bestSubShader[path] : -1;
}

const ShaderLang::SubShader* DeferredItemGetSubShader(const RenderObjectItem& item, int32_t index)
{
    const ShaderLang::RuntimeShader* runtime = item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
    // The sign test precedes the cast, since -1 as size_t would become a huge number; -1 from
    // DeferredItemSubShader may therefore be passed straight in.
    return runtime != nullptr && index >= 0 && size_t(index) < runtime->subShaders.size() ? runtime->subShaders[size_t(index)] : nullptr;
}

// Two opposite corners are enough for an axis-aligned box: centre 5 and extent 2 on an axis add 3
// and 7.
void DeferredGrowBounds(AABBMinMax& bounds, const AABB& box)
{
    bounds.Encapsulate(box.center - box.extent);
    bounds.Encapsulate(box.center + box.extent);
}

RenderTexture* DeferredTemporary(int width, int height, int depthFormat, int format, int options, int readWrite, const char* name)
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    RenderTexture* texture = pool != nullptr ? pool->GetTemporary(width, height, depthFormat, format, options, readWrite, 1) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    // The filter mode is set on the settings first, then applied to the sampler.
    texture->GetSettings().m_FilterMode = 0;
    texture->ApplySamplerSettings();
    texture->Create();
    return texture;
}

bool DeferredDepthCopySupported()
{
    const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
    return renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

// The camera target lends only its size and depth format; the copy call is given just the
// destination's surfaces.
RenderTexture* MakeDeferredDepthCopy(RenderLoop& loop, RenderTexture* cameraTarget)
{
    GfxDevice& device = GetGfxDevice();
    if (!DeferredDepthCopySupported() || cameraTarget == nullptr)
        return nullptr;
    RenderTexture* copy = DeferredTemporary(cameraTarget->GetWidth(), cameraTarget->GetHeight(), cameraTarget->GetDepthFormat(), kRTFormatDepth, 4,
                                            kRTReadWriteLinear, "Deferred Depth");
    if (copy == nullptr)
        return nullptr;
    // Recorded with the loop before the copy is made, so the loop knows of the texture from here
    // on.
    SetLoopTemporary(loop, 5, copy);
    device.CopyDepthIntoTexture(copy->GetColorSurface(), copy->GetDepthSurface());
    return copy;
}

// On an early return "_CameraDepthTexture" keeps its former binding. Size and texel values are
// separate arguments, so the handle need not belong to texelSource.
void BindDeferredDepthTexture(GlobalShaderState& passContext, TextureID depthHandle, int width, int height, const RenderTexture& texelSource)
{
    if (!GetGraphicsCaps().nativeDepthTextures)
        return;
    int32_t cameraDepth = -1;
    RegisterPropertyName(&cameraDepth, "_CameraDepthTexture");
    passContext.globalSheet.SetTextureHandle(cameraDepth, depthHandle, width, height, texelSource.GetTexelSizeX(), texelSource.GetTexelSizeY(),
                                             texelSource.GetUVScaleX(), texelSource.GetUVScaleY());
}

bool DeferredNeedsLeftoverDepth(const Camera& camera, const ActiveLights& lights)
{
    if (!GetGraphicsCaps().nativeDepthTextures)
        return false;
    // Entry 0 is the main light whenever hasMainLight is set, a convention DrawDeferredLights
    // relies on too; the empty and null tests come before the entry is read.
    const bool screenShadowDepth = lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light != nullptr &&
                                   lights.lights[0].lightType == kLightDirectional && lights.lights[0].light->GetShadows() != kShadowNone;
    return screenShadowDepth || (camera.GetDepthTextureMode() & 1) != 0;
}

// When there is something to draw, the render targets set here stay bound on return; the early
// exits leave the previous ones. A caller that needs particular targets afterwards must bind them
// itself.
void RenderLeftoverDepth(dynamic_array<RenderObjectItem>& leftovers, RenderTexture* colorTexture, RenderSurfaceBase* depthSurface,
                         bool wholeList, GlobalShaderState& passContext)
{
    if (leftovers.empty() || colorTexture == nullptr)
        return;
    dynamic_array<RenderObjectItem> receivers(kMemTempAlloc);
    if (!wholeList)
    {
        for (const RenderObjectItem& item : leftovers)
        {
            const BaseRenderer* renderer = item.node != nullptr ? item.node->renderer : nullptr;
            if (renderer != nullptr && renderer->GetReceiveShadows() && DeferredItemSubShader(item, 2) != -1)
                receivers.push_back(item);
        }
        if (receivers.empty())
            return;
    }
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* colorSurface = colorTexture->GetColorSurface();
    SetRenderTargets(1, &colorSurface, depthSurface, colorTexture, 0, -1, 0);
    const bool bias = GetGraphicsCaps().leftoverDepthBias;
    if (bias)
        device.SetExtraDepthBias(1.0f, 0.0f);
    DrawItemsDepth(wholeList ? leftovers : receivers, ReplacementShaderRef(), true, passContext);
    // Reset even when no bias was set, so that later draws never inherit it.
    device.SetExtraDepthBias(0.0f, 0.0f);
}

// Leaves lightTarget and the two draw counters as the caller had them. Without shadow camera data
// both set-up pointers stay as they were, null in a fresh pass.
void InitDeferredLightPass(DeferredLightPass& pass, RenderLoop& loop, Quarn::Material* material, const LightLayerStencilMap& layerMap,
                           const Vector4f& shadowFade, bool deferredShading, RenderTexture* cameraTarget, const DeviceStencilState* stencilOff,
                           GlobalShaderState& passContext, ShadowMapSetup& cleanSetup, ShadowMapSetup& workingSetup,
                           const AABBMinMax& receiverBounds, bool anyLeftoverReceiver)
{
    pass.loop = &loop;
    pass.camera = loop.camera;
    pass.material = material;
    pass.layerMap = &layerMap;
    pass.shadowFade[0] = shadowFade.x;
    pass.shadowFade[1] = shadowFade.y;
    pass.shadowFade[2] = shadowFade.z;
    pass.shadowFade[3] = shadowFade.w;
    pass.deferredShading = deferredShading;
    pass.usingHDR = loop.camera != nullptr && loop.camera->GetUsingHDR();
    pass.cameraTarget = cameraTarget;
    pass.stencilOff = stencilOff;
    pass.passContext = &passContext;
    // Shadows: every light starts from the camera's shadow data; the receivers' bounds are padded.
    if (loop.shadowCameraData != nullptr)
    {
        cleanSetup.cameraData = *loop.shadowCameraData;
        pass.cleanSetup = &cleanSetup;
        pass.workingSetup = &workingSetup;
    }
    if (!receiverBounds.IsEmpty())
    {
        // Pads a copy, leaving the caller's bounds untouched. A flat receiver spanning 0 to 0 in
        // height becomes -0.01 to 0.01, so the box always has some thickness.
        AABBMinMax padded = receiverBounds;
        padded.min -= Vector3f(0.01f, 0.01f, 0.01f);
        padded.max += Vector3f(0.01f, 0.01f, 0.01f);
        pass.receiverBounds = padded.ToAABB();
        pass.receiversExist = true;
    }
    pass.anyLeftoverReceiver = anyLeftoverReceiver;
    if (const QualitySettings* quality = GetQualitySettings())
        pass.shadowsQuality = quality->GetCurrent().shadows;
}

// With a main light and three entries the order is 1, 2, 0; without one it is 0, 1, 2. Off-screen
// lights are skipped, except for the main light.
void DrawDeferredLights(DeferredLightPass& pass, const ActiveLights& lights)
{
    const size_t count = lights.lights.size();
    for (size_t i = lights.hasMainLight ? 1 : 0; i < count; ++i)
        if (lights.lights[i].onScreen)
            DrawDeferredLight(pass, lights.lights[i]);
    if (lights.hasMainLight && count > 0)
        DrawDeferredLight(pass, lights.lights[0]);
}

// The test always passes, and Replace stores the stencil reference set for the draw. Mask 239 is
// 255 - 16, so a write leaves bit 16 as it finds it. Front and back faces are set alike, so
// culling does not change the result.
const DeviceStencilState* CreateDeferredBaseStencil(GfxDevice& device)
{
    GfxStencilState description;
    description.stencilEnable = 1;
    description.readMask = 255;
    description.writeMask = uint8_t(kDeferredBaseStencilWriteMask);
    description.stencilFuncFront = description.stencilFuncBack = kFuncAlways;
    description.stencilPassOpFront = description.stencilPassOpBack = kStencilOpReplace;
    return device.CreateStencilState(description);
}

void InitDeferredProbeData(ReflectionProbeBlendData& defaults, ReflectionProbeBlendData& objectProbes)
{
    // Cleared first, so the defaults are defined even when there is no probe manager.
    InitBlendData(defaults);
    if (const ReflectionProbes* probes = GetReflectionProbes())
        defaults = probes->GetDefaultBlendData();
    InitBlendData(objectProbes);
}

// The state's current record must mirror what was last written through the batcher, because a
// match skips the write. It is updated before SetReflectionProbes reads it.
void UpdateDeferredObjectProbes(ReflectionProbeState& state, DrawBatcher& batcher, const BaseRenderer& renderer, const AABB& bounds,
                                const ReflectionProbeBlendData& defaults, ReflectionProbeBlendData& objectProbes)
{
    GetObjectReflectionProbes(renderer, bounds, defaults, objectProbes);
    if (objectProbes != state.current)
    {
        state.current = objectProbes;
        SetReflectionProbes(batcher, state.current);
    }
}

// The flag is only ever raised and the bounds only grow, so the caller starts them at false and
// empty and calls this once per leftover. An item without a node is still queued but adds no
// bounds.
void AddDeferredLeftover(dynamic_array<RenderObjectItem>& leftovers, const RenderObjectItem& item, bool receives, AABBMinMax& receiverBounds,
                         bool& anyLeftoverReceiver)
{
    if (receives && item.node != nullptr)
    {
        DeferredGrowBounds(receiverBounds, item.node->transformInfo.worldAABB);
        anyLeftoverReceiver = true;
    }
    leftovers.push_back(item);
}
