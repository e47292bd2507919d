/*
 * Lights a camera's opaque objects by drawing them once before and once after the light
 * accumulation. DeferredLightingRenderLoop sorts the objects a single time and hands the index
 * list, held in DeferredLightingState, to steps whose order matters: base pass, optional depth
 * work, light buffer, final pass. The base pass yields the stencil values and receiver bounds that
 * the light drawing takes in, and the final pass samples the light buffer or a built-in
 * substitute. Temporaries are handed over with SetLoopTemporary and are not released here.
 * RenderCombinedDepthNormals also serves the deferred shading loop.
 */
#include "Runtime/Camera/RenderLoops/DeferredLightingRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Lighting/ActiveLights.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/LightmapSetup.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Camera/RenderLoops/DeferredLightDrawing.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DeviceWorldTransform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

using Quarn::Material;

namespace
{
// The light material of the legacy deferred setting, made on first use for the rest of the process.
Material* g_DeferredLightingMaterial = nullptr;
// Instance ID of the material above, 0 when there is none. RenderLightBuffer refreshes it after
// each lookup and passes it with the pointer to ForgetDestroyedDeferredMaterial, so both must
// change together.
int32_t g_DeferredLightingMaterialID = 0;

// Shader property IDs of the textures this loop publishes by name. A value of -1 means not yet
// registered.
struct DeferredLightingPropertyIDs
{
    int32_t cameraDepth = -1, cameraNormals = -1, lightBuffer = -1;
};
DeferredLightingPropertyIDs g_DeferredLightingProperties;

// Fills the table on first use and returns the same table from then on. Only the first ID is
// tested, so the three registrations have to stay together: an ID registered elsewhere would not
// be covered by this check. The table has static storage, so the addresses given to
// RegisterPropertyName stay valid.
const DeferredLightingPropertyIDs& DeferredLightingProperties()
{
    DeferredLightingPropertyIDs& ids = g_DeferredLightingProperties;
    if (ids.cameraDepth < 0)
    {
        RegisterPropertyName(&ids.cameraDepth, "_CameraDepthTexture");
        RegisterPropertyName(&ids.cameraNormals, "_CameraNormalsTexture");
        RegisterPropertyName(&ids.lightBuffer, "_LightBuffer");
    }
    return ids;
}

// What the passes of one loop run share. The loop and the object list are borrowed from the
// caller. The order array holds indices into that list, so the list must not be resized or
// reordered between the sort and the final pass.
struct DeferredLightingState
{
    RenderLoop* loop;
    dynamic_array<RenderObjectItem>* objects;
    dynamic_array<int32_t> order;
};

// The lighting loop's temporaries are read and written linearly.
RenderTexture* DeferredLightingTemporary(int width, int height, int depthFormat, int format, int options, const char* name)
{
    return DeferredTemporary(width, height, depthFormat, format, options, kRTReadWriteLinear, name);
}

// Draws each object's prepass-base passes in sorted order into a normals texture, together with
// the camera target's own depth and stencil. Items without a suitable sub-shader go to leftovers
// instead, and the bounds of shadow receivers are gathered along the way. Returns null, before
// anything is drawn or sorted out, when the normals texture can't be had.
RenderTexture* RenderDeferredBasePass(DeferredLightingState& state, RenderTexture* cameraTarget, const LightLayerStencilMap& layerMap,
                                      dynamic_array<RenderObjectItem>& leftovers, bool& anyLeftoverReceiver, AABBMinMax& receiverBounds,
                                      GlobalShaderState& passContext)
{
    RenderLoop& loop = *state.loop;
    Camera& camera = *loop.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetTransformCullFlip(false);

    const DeviceStencilState* baseStencil = CreateDeferredBaseStencil(device);

    RenderTexture* normals = DeferredLightingTemporary(cameraTarget->GetWidth(), cameraTarget->GetHeight(), kDepthFormatNone, kRTFormatARGB32, 0,
                                                       "Deferred NormalsSpec");
    if (normals == nullptr)
        return nullptr;
    const bool clearNothing = camera.GetClearFlags() == 4;
    RenderSurfaceBase* color = normals->GetColorSurface();
    // The colour goes to the temporary but the depth and stencil are the camera target's, which is
    // how the light drawing and the final pass can later test against what is drawn here.
    SetRenderTargets(1, &color, cameraTarget->GetDepthSurface(), normals, 0, -1, clearNothing ? 4 : 12);
    SetLoopTemporary(loop, 7, normals);
    ClearCurrentTarget(clearNothing ? 1u : 7u, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetViewMatrix(loop.worldToCamera);
    // Command buffers for this event run with the targets bound and cleared and the view set, but
    // before the first object.
    camera.GetCommandBuffers().ExecuteEvent(kCameraEventBeforeGBuffer, passContext);

    DrawBatcher batcher;
    batcher.Init(device, &state);
    ReflectionProbeState probeState;
    probeState.Init(batcher, &state);
    ReflectionProbeBlendData defaultProbes;
    ReflectionProbeBlendData objectProbes;
    InitDeferredProbeData(defaultProbes, objectProbes);
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    const bool probesExist = lightmapSettings != nullptr && lightmapSettings->HasLightProbes();
    // The tetrahedra are asked for only once probes are known to exist, which also keeps a null
    // settings pointer from being used.
    const bool tetrahedraExist = probesExist && lightmapSettings->HasLightProbeTetrahedra();

    dynamic_array<RenderObjectItem>& objects = *state.objects;
    // Room for one object in sixteen is reserved up front: 320 objects reserve 20 places. This is
    // only an estimate of how many will be left over.
    leftovers.reserve(objects.size() / 16);
    anyLeftoverReceiver = false;
    // Without shadow camera data the distance is 0.
    const float shadowDistance = loop.shadowCameraData != nullptr ? loop.shadowCameraData->shadowDistance : 0.0f;
    PassStateKey previousKey;
    int previousPass = -1;
    // The starting 0 is harmless even if the first object's stencil value is 0 too: previousPass
    // starts at -1, so the first matching pass sets its state whatever the stencil comparison
    // says.
    int32_t previousStencil = 0;
    const ChannelAssigns* channels = nullptr;
    for (int32_t index : state.order)
    {
        RenderObjectItem& item = objects[size_t(index)];
        VisibleNode* node = item.node;
        BaseRenderer* renderer = node != nullptr ? node->renderer : nullptr;
        if (renderer == nullptr)
            continue;
        const AABB& bounds = node->transformInfo.worldAABB;
        const bool inShadowRange = DeferredInShadowRange(item.viewDepth, shadowDistance, loop.worldToCamera, bounds.extent);
        const PassStateKey key = MakePassStateKey(item, 0, ShaderLang::kLightModePrepassBase, nullptr, false);
        // Slot 3 is the sub-shader choice for this loop, the same slot RenderBasePassDepth reads
        // from the runtime shader. The deferred shading loop uses slot 4. A result of -1 means the
        // shader has nothing for this loop.
        const int32_t subShader = DeferredItemSubShader(item, 3);
        const bool receives = inShadowRange && renderer->GetReceiveShadows();
        if (subShader == -1)
        {
            // The leftover's shadow receiving is passed along too, because the forward loop will
            // draw the object but the light drawing still has to know that such a receiver exists.
            AddDeferredLeftover(leftovers, item, receives, receiverBounds, anyLeftoverReceiver);
            continue;
        }
        if (PassStateDiffers(key, previousKey))
        {
            // Objects already batched belong to the old state, so they must be drawn before the
            // LOD fade or the pass changes under them.
            batcher.Flush();
            previousKey = key;
            SetLODFadeState(device, passContext, key.lodFade);
            // A new state key sets the pass again: judged by pass index and stencil alone, an object of
            // another material with the same pass and stencil would draw with the previous object's
            // material and shader.
            previousPass = -1;
        }
        UpdateDeferredObjectProbes(probeState, batcher, *renderer, bounds, defaultProbes, objectProbes);
        const bool usesProbes = ObjectUsesLightProbes(*renderer, tetrahedraExist, probesExist);
        // The stencil value combines lightmapping, probe use, shadow range and layer, so the light
        // drawing can tell pixels apart without knowing their object. It has to be built with the
        // same layerMap the lights get.
        const int32_t stencilValue = DeferredBaseStencilValue(item.lightmapIndices, usesProbes, inShadowRange, layerMap, renderer->GetLayer());
        const ShaderLang::SubShader* sub = DeferredItemGetSubShader(item, subShader);
        if (sub == nullptr)
            continue;
        for (size_t p = 0; p < sub->passes.size(); ++p)
        {
            if (sub->passes[p]->lightMode != ShaderLang::kLightModePrepassBase)
                continue;
            // The state is set again only when the pass or the stencil value changes. Take two
            // objects with one key and one stencil value whose matching passes are 0 and 1: the
            // first sets 0 then 1, and the second finds previousPass at 1 and sets 0 again, so
            // four sets are made. With a single matching pass the second object would join the
            // first one's batch.
            if (int(p) != previousPass || stencilValue != previousStencil)
            {
                batcher.Flush();
                channels = item.material != nullptr ? item.material->SetPassWithShader(int(p), item.shader, passContext, subShader) : nullptr;
                // The device's reference mask is merged into the value, so bits the device puts in
                // the reference are kept beside the lighting class.
                device.SetStencilState(baseStencil, stencilValue | device.GetStencilRefMask());
                previousStencil = stencilValue;
                previousPass = int(p);
            }
            // This runs once per matching pass. Growing the bounds by a box they already contain
            // changes nothing, so an object with several passes does no harm.
            if (receives)
                DeferredGrowBounds(receiverBounds, bounds);
            // The channels stay valid for later objects that share the state. They are null when
            // the item has no material or the pass could not be set, and then nothing is drawn.
            if (channels != nullptr)
                batcher.Add(renderer, node, item.subsetIndex, *channels);
        }
    }
    // The last batch has to go out before the event below, or its command buffers would run ahead
    // of those objects.
    batcher.Flush();
    camera.GetCommandBuffers().ExecuteEvent(kCameraEventAfterGBuffer, passContext);
    return normals;
}

// OpenGL ES 2 samples no depth buffer it draws with: the deferred objects' depth goes into a texture
// of its own.
RenderTexture* RenderBasePassDepth(DeferredLightingState& state, GlobalShaderState& passContext)
{
    // Repeats the base passes of the deferred objects into a depth texture, after
    // RenderDeferredBasePass has drawn them into the camera target. It draws each object directly
    // without a batcher, so it sets the LOD fade, the pass and the world transform per object.
    // Leftovers are skipped here, and the caller adds their depth afterwards if it is needed.
    RenderLoop& loop = *state.loop;
    Camera& camera = *loop.camera;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // A camera without a target texture draws to the loop's target rectangle, whose third and
    // fourth values give the size.
    const int width = target != nullptr ? target->GetWidth() : int(loop.targetRect[2]);
    const int height = target != nullptr ? target->GetHeight() : int(loop.targetRect[3]);
    RenderTexture* depth = DeferredLightingTemporary(width, height, kDepthFormat24Stencil, kRTFormatDepth, 0, "Deferred BasePassDepth");
    if (depth == nullptr)
        return nullptr;
    RenderTexture::SetActive(depth);
    SetLoopTemporary(loop, 6, depth);
    ClearCurrentTarget(7u, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetViewMatrix(loop.worldToCamera);
    dynamic_array<RenderObjectItem>& objects = *state.objects;
    for (int32_t index : state.order)
    {
        RenderObjectItem& item = objects[size_t(index)];
        const ShaderLang::RuntimeShader* runtime = item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
        const int32_t subShader = runtime != nullptr ? runtime->bestSubShader[3] : -1;
        const ShaderLang::SubShader* sub = DeferredItemGetSubShader(item, subShader);
        if (sub == nullptr || item.node == nullptr || item.node->renderer == nullptr || item.material == nullptr)
            continue;
        SetLODFadeState(device, passContext, item.node->lodFade);
        for (size_t p = 0; p < sub->passes.size(); ++p)
        {
            if (sub->passes[p]->lightMode != ShaderLang::kLightModePrepassBase)
                continue;
            if (const ChannelAssigns* channels = item.material->SetPassWithShader(int(p), item.shader, passContext, subShader))
            {
                SetDeviceWorldTransform(item.node->transformInfo.worldMatrix, item.node->transformInfo.transformType);
                item.node->renderer->Render(item.subsetIndex, *channels);
            }
        }
    }
    return depth;
}

// Accumulates the lights into a buffer for the final pass to sample. It returns null when the
// light shader or its material is missing, and RenderDeferredFinalPass then substitutes a built-in
// texture. If the material exists but no light drew, it makes a small constant buffer instead.
RenderTexture* RenderLightBuffer(DeferredLightingState& state, const ActiveLights& lights, RenderTexture* cameraTarget, TextureID depthHandle,
                                 RenderTexture* normals, const Vector4f& shadowFade, const LightLayerStencilMap& layerMap,
                                 const AABBMinMax& receiverBounds, bool anyLeftoverReceiver, GlobalShaderState& passContext)
{
    RenderLoop& loop = *state.loop;
    Camera& camera = *loop.camera;
    GfxDevice& device = GetGfxDevice();
    const DeferredLightingPropertyIDs& ids = DeferredLightingProperties();
    GraphicsSettings* settings = GetGraphicsSettings();
    // This has to come before the lookup below, which reuses a material that is already set: a
    // pointer to a destroyed material must be dropped first.
    ForgetDestroyedDeferredMaterial(g_DeferredLightingMaterial, g_DeferredLightingMaterialID);
    Shader* shader = settings != nullptr ? GetBuiltinShaderMaterial(settings->GetLegacyDeferred(), g_DeferredLightingMaterial, 2) : nullptr;
    g_DeferredLightingMaterialID = g_DeferredLightingMaterial != nullptr ? g_DeferredLightingMaterial->GetInstanceID() : 0;
    if (shader == nullptr || g_DeferredLightingMaterial == nullptr)
        return nullptr;
    if (normals != nullptr)
    {
        // Size and depth handle are bound together with the normals, so the light shader sees both
        // textures of the same base pass.
        BindDeferredDepthTexture(passContext, depthHandle, normals->GetWidth(), normals->GetHeight(), *cameraTarget);
        passContext.globalSheet.SetTexture(ids.cameraNormals, normals);
    }

    // Light shapes must be filled: in wireframe only the pixels on their edges would receive
    // light. The old setting is put back after the lights are drawn.
    const bool wireframe = device.IsWireframeDrawing();
    device.SetWireframeDrawing(false);
    device.SetTransformCullFlip(false);
    GfxStencilState offDescription;
    const DeviceStencilState* stencilOff = device.CreateStencilState(offDescription);
    RenderTexture* lightBuffer = nullptr;
    {
        // The scope covers the light drawing and both lighting events, so the identity world
        // matrix set next lasts only for this block.
        GfxMatrixScope matrices(device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        camera.GetCommandBuffers().ExecuteEvent(kCameraEventBeforeLighting, passContext);

        DeferredLightPass pass;
        ShadowMapSetup cleanSetup;
        ShadowMapSetup workingSetup;
        // Both shadow setups are locals of this block and are passed in by reference, so they have
        // to be declared before the pass is used and outlive DrawDeferredLights. No light target
        // is assigned here. It is read back from the pass after the drawing, unlike in the
        // deferred shading loop, which supplies one.
        InitDeferredLightPass(pass, loop, g_DeferredLightingMaterial, layerMap, shadowFade, false, cameraTarget, stencilOff, passContext, cleanSetup,
                              workingSetup, receiverBounds, anyLeftoverReceiver);
        DrawDeferredLights(pass, lights);

        // Shadow keywords are global shader state. Left on by the last light, they would affect
        // the shader variants picked for the final pass.
        ClearShadowKeywords(passContext);
        // The lights ran with the full fade vector set by DeferredLightingRenderLoop. Objects
        // drawn in the final pass get 1 in the last two components: (a, b, c, d) becomes (a, b, 1,
        // 1).
        DeferredSetBuiltinVector(device, "quarn_LightmapFade", Vector4f(shadowFade.x, shadowFade.y, 1.0f, 1.0f));
        device.SetStencilState(stencilOff, 0);
        lightBuffer = pass.lightTarget;
        if (lightBuffer == nullptr)
        {
            // No light drew: a small buffer of no light.
            lightBuffer = DeferredLightingTemporary(16, 16, kDepthFormatNone, kRTFormatARGB32, 0, "Fake Light Buffer");
            if (lightBuffer != nullptr)
            {
                RenderTexture::SetActive(lightBuffer);
                // No light is 0 in an HDR buffer and 1 otherwise, matching the black and white
                // textures the final pass falls back on. The colour is constant, so 16 by 16
                // pixels give the same sample at any screen position.
                const float clear = pass.usingHDR ? 0.0f : 1.0f;
                ClearCurrentTarget(1u, ColorRGBAf(clear, clear, clear, clear), 1.0f, 0);
            }
        }
        if (lightBuffer != nullptr)
            SetLoopTemporary(loop, 8, lightBuffer);
        camera.GetCommandBuffers().ExecuteEvent(kCameraEventAfterLighting, passContext);
    }
    device.SetWireframeDrawing(wireframe);
    return lightBuffer;
}

// Draws the deferred objects a second time, now into the camera target's colour, with the light
// buffer as input. Probe lighting, lightmaps and ambient are set up per object here, since the
// light buffer holds only what the light drawing put there.
void RenderDeferredFinalPass(DeferredLightingState& state, RenderTexture* cameraTarget, RenderTexture* lightBuffer, bool usingHDR,
                             GlobalShaderState& passContext)
{
    RenderLoop& loop = *state.loop;
    Camera& camera = *loop.camera;
    GfxDevice& device = GetGfxDevice();
    const DeferredLightingPropertyIDs& ids = DeferredLightingProperties();
    device.SetTransformCullFlip(false);
    RenderTexture::SetActive(cameraTarget);
    // The base pass drew its colour into the normals texture and used only depth and stencil of
    // this target, so the camera's clear of it takes place here, ahead of the objects.
    camera.Clear(true);
    ShaderTexture* lighting = lightBuffer != nullptr ? static_cast<ShaderTexture*>(lightBuffer)
                                                     : (usingHDR ? GetBuiltinBlackTexture() : GetBuiltinWhiteTexture());
    passContext.globalSheet.SetTextureWithScaleOffset(ids.lightBuffer, lighting, 1.0f, 1.0f, 0.0f, 0.0f);
    camera.GetCommandBuffers().ExecuteEvent(kCameraEventBeforeFinalPass, passContext);
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    if (lightmapSettings != nullptr)
        SetLightmapDecodeValues(*lightmapSettings);
    device.SetViewMatrix(loop.worldToCamera);

    DrawBatcher batcher;
    batcher.Init(device, &state);
    ObjectSHState shState;
    shState.Init(batcher, &state);
    LightmapSTState lightmapST;
    lightmapST.Init(batcher, &state);
    const bool probesExist = lightmapSettings != nullptr && lightmapSettings->HasLightProbes();
    const RenderSettings* renderSettings = GetRenderSettings();
    SphericalHarmonicsL2 ambient;
    if (renderSettings != nullptr)
        ambient = renderSettings->GetFinalAmbientProbe();

    dynamic_array<RenderObjectItem>& objects = *state.objects;
    PassStateKey previousKey;
    int previousPass = -1;
    const ChannelAssigns* channels = nullptr;
    for (int32_t index : state.order)
    {
        RenderObjectItem& item = objects[size_t(index)];
        VisibleNode* node = item.node;
        BaseRenderer* renderer = node != nullptr ? node->renderer : nullptr;
        const int32_t subShader = DeferredItemSubShader(item, 3);
        const ShaderLang::SubShader* sub = DeferredItemGetSubShader(item, subShader);
        if (renderer == nullptr || sub == nullptr)
            continue;
        // Records that the pass must be set again for this item. A new key raises it even when the
        // pass index equals the previous one, which does here what resetting previousPass does in
        // the base pass.
        bool changed = false;
        const PassStateKey key = MakePassStateKey(item, 0, ShaderLang::kLightModePrepassFinal, nullptr, false);
        if (PassStateDiffers(key, previousKey))
        {
            previousKey = key;
            batcher.Flush();
            SetLODFadeState(device, passContext, key.lodFade);
            changed = true;
        }
        SetLightmapST(lightmapST, renderer, item.staticBatchIndex != 0);
        SphericalHarmonicsL2 sh;
        // The ambient probe is handed in as well, so an object without light probes still has
        // lighting to fall back on.
        GetObjectSH(*renderer, ambient, probesExist, sh);
        shState.Apply(sh.sh);
        for (size_t p = 0; p < sub->passes.size(); ++p)
        {
            if (sub->passes[p]->lightMode != ShaderLang::kLightModePrepassFinal)
                continue;
            if (int(p) != previousPass)
            {
                batcher.Flush();
                changed = true;
            }
            // Once the pass is set the flag is lowered, so a second matching pass of the same item
            // is set only because its index differs. For an item with passes 2 and 3 after a new
            // key, 2 is set by the flag and 3 by the index.
            if (changed)
            {
                SetupLightmaps(lightmapSettings, item.lightmapIndices);
                channels = item.material != nullptr ? item.material->SetPassWithShader(int(p), item.shader, passContext, subShader) : nullptr;
                previousPass = int(p);
                changed = false;
            }
            if (channels != nullptr)
                batcher.Add(renderer, node, item.subsetIndex, *channels);
        }
    }
    batcher.Flush();
    camera.GetCommandBuffers().ExecuteEvent(kCameraEventAfterFinalPass, passContext);
}
// Kept as an instance ID and not as a pointer: each use looks the object up again, so a material
// destroyed in the meantime gives null and is made anew.
int32_t g_CombineDepthNormalsMaterial = 0;
} // namespace

// Blits the camera's normals and depth into one texture and publishes it as a global property. The
// blit gets no source texture, so it belongs after the lighting step of either loop, which binds
// depth and normals globally. Returns null when the shader, the camera's target texture or the
// temporary is missing.
RenderTexture* RenderCombinedDepthNormals(RenderLoop& loop)
{
    auto* material = dynamic_cast<Material*>(InstanceIDMapFind(g_CombineDepthNormalsMaterial));
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->LookupShaderByName("Hidden/Internal-CombineDepthNormals") : nullptr;
        material = shader != nullptr ? Material::NewForShader(shader, 61) : nullptr;
        g_CombineDepthNormalsMaterial = material != nullptr ? material->GetInstanceID() : 0;
    }
    RenderTexture* target = loop.camera != nullptr ? loop.camera->GetCurrentTargetTexture() : nullptr;
    if (material == nullptr || target == nullptr)
        return nullptr;
    RenderTexture* texture = DeferredLightingTemporary(target->GetWidth(), target->GetHeight(), kDepthFormatNone, kRTFormatARGB32, 0, "Camera DepthNormals");
    if (texture == nullptr)
        return nullptr;
    RenderTexture::SetActive(texture);
    ClearCurrentTarget(1u, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    ImageFilters::BlitMaterial(nullptr, texture, material, 0, false, -1);
    SetLoopTemporary(loop, 4, texture);
    texture->SetGlobalShaderProperty("_CameraDepthNormalsTexture");
    return texture;
}

// Runs the whole loop for one camera. The outputs are reset first so that an early return leaves
// them null and false. On success the loop ends with the camera target active again and the
// camera's view matrix set.
void DeferredLightingRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, dynamic_array<RenderObjectItem>& forwardLeftovers,
                                RenderTexture*& outDepthTexture, RenderTexture*& outDepthNormalsTexture, const ActiveLights& lights,
                                bool& outDepthHasOwnBuffer)
{
    outDepthTexture = nullptr;
    outDepthNormalsTexture = nullptr;
    outDepthHasOwnBuffer = false;
    Camera* camera = loop.camera;
    RenderTexture* cameraTarget = camera != nullptr ? RenderTexture::CreateIfNeeded(camera->GetCurrentTargetTexture()) : nullptr;
    if (camera == nullptr || cameraTarget == nullptr)
    {
        // With nothing to render into, the complete list goes to the forward loop, so no object is
        // lost.
        forwardLeftovers = objects;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    GlobalShaderState& passContext = GetGlobalShaderState();

    DeferredLightingState state{&loop, &objects, dynamic_array<int32_t>(kMemDynamicArray)};
    SortDeferredItems(*camera, objects, true, state.order);
    const Vector4f shadowFade = SetupDeferredShadowFadeAndAmbient(*camera, device);
    DeferredSetBuiltinVector(device, "quarn_LightmapFade", shadowFade);
    // Built once per run: the base pass writes stencil values from this map and the lights read
    // them by it, so both must use the same one.
    const LightLayerStencilMap layerMap = LightLayerStencilMap::Build(CollectLightExcludedLayers());

    // The base pass and the lights set the stencil themselves, so stencil settings in shaders stay
    // off until the final pass.
    passContext.shaderStencilEnabled = false;
    AABBMinMax receiverBounds = AABBMinMax::Empty();
    bool anyLeftoverReceiver = false;
    RenderTexture* normals = RenderDeferredBasePass(state, cameraTarget, layerMap, forwardLeftovers, anyLeftoverReceiver, receiverBounds, passContext);
    outDepthTexture = normals;

    RenderTexture* colorTexture = normals;
    RenderSurfaceBase* depthSurface = cameraTarget->GetDepthSurface();
    TextureID depthHandle = cameraTarget->GetDepthTextureId();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    if (renderer == kGfxRendererOpenGLES20)
    {
        // If the extra depth texture can't be made, the values taken from the camera target stay
        // in use. If it is made, colour texture, surface and handle switch together, so leftovers
        // and lights refer to the same depth.
        if (RenderTexture* depth = RenderBasePassDepth(state, passContext))
        {
            outDepthTexture = depth;
            outDepthHasOwnBuffer = true;
            colorTexture = depth;
            depthSurface = depth->GetDepthSurface();
            depthHandle = depth->GetTextureID();
        }
    }
    // The forward objects' depth joins the deferred ones' where the screen shadows or the camera's
    // depth texture read it.
    if (DeferredNeedsLeftoverDepth(*camera, lights))
        RenderLeftoverDepth(forwardLeftovers, colorTexture, depthSurface, (camera->GetDepthTextureMode() & 1) != 0, passContext);
    if (DeferredDepthCopySupported())
    {
        // The lights read the scene's depth from a copy: the depth buffer stays bound while they draw.
        RenderSurfaceBase* normalsSurface = normals != nullptr ? normals->GetColorSurface() : nullptr;
        // Normals and scene depth are bound before the copy is made and again after it, because
        // making the copy can leave another target bound.
        if (normals != nullptr)
            SetRenderTargets(1, &normalsSurface, depthSurface, normals, 0, -1, 0);
        if (RenderTexture* copy = MakeDeferredDepthCopy(loop, cameraTarget))
        {
            outDepthTexture = copy;
            outDepthHasOwnBuffer = true;
            depthHandle = copy->GetTextureID();
            if (normals != nullptr)
                SetRenderTargets(1, &normalsSurface, depthSurface, normals, 0, -1, 0);
        }
    }

    RenderTexture* lightBuffer = RenderLightBuffer(state, lights, cameraTarget, depthHandle, normals, shadowFade, layerMap, receiverBounds,
                                                   anyLeftoverReceiver, passContext);
    passContext.shaderStencilEnabled = true;
    RenderDeferredFinalPass(state, cameraTarget, lightBuffer, camera->GetUsingHDR(), passContext);
    // The depth mode is a set of bits: a mode of 3 passes this test, since 3 & 2 is 2, while a
    // mode of 1 asks only for the depth texture and skips it.
    if ((camera->GetDepthTextureMode() & 2) != 0)
        outDepthNormalsTexture = RenderCombinedDepthNormals(loop);

    RenderTexture::SetActive(cameraTarget);
    device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    device.SetTransformCullFlip(false);
}
