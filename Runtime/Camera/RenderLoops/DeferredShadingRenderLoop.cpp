/*
 * Lights opaque objects in screen space: their surface data is drawn once into several textures,
 * and the lights are then added without drawing the objects again. DeferredShadingRenderLoop
 * checks that a usable material and a target exist, or else passes the objects on to the forward
 * loop. It then runs the G-buffer pass, optional leftover depth, a depth copy, the lights and,
 * without HDR, a copy to the camera target. The fourth G-buffer entry decides the flow: with HDR
 * it is the camera target itself, otherwise a temporary. Sorted indices in DeferredShadingState
 * and textures in the global property sheet link the steps.
 */
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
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
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

using Quarn::Material;

namespace
{
// The deferred shader's material, made on first use for the rest of the process.
Material* g_DeferredShadingMaterial = nullptr;
// Changes together with the pointer above, and is 0 when there is no material. The pair is used to
// detect that the material was destroyed between frames.
int32_t g_DeferredShadingMaterialID = 0;
// Limits the missing-shader warning to once per process, since the loop would otherwise log it on
// each run.
bool g_DeferredShadingMissingReported = false;

struct DeferredShadingPropertyIDs
{
    int32_t gbuffer[4] = {-1, -1, -1, -1};
    int32_t cameraDepth = -1, cameraNormals = -1, reflections = -1, stencilNonBackground = -1, lightBuffer = -1;
};
DeferredShadingPropertyIDs g_DeferredShadingProperties;

// Registers all names on first use, judged by the first G-buffer ID alone, so a new property has
// to be registered inside the same block.
const DeferredShadingPropertyIDs& DeferredShadingProperties()
{
    DeferredShadingPropertyIDs& ids = g_DeferredShadingProperties;
    if (ids.gbuffer[0] < 0)
    {
        RegisterPropertyName(&ids.gbuffer[0], "_CameraGBufferTexture0");
        RegisterPropertyName(&ids.gbuffer[1], "_CameraGBufferTexture1");
        RegisterPropertyName(&ids.gbuffer[2], "_CameraGBufferTexture2");
        RegisterPropertyName(&ids.gbuffer[3], "_CameraGBufferTexture3");
        RegisterPropertyName(&ids.cameraDepth, "_CameraDepthTexture");
        RegisterPropertyName(&ids.cameraNormals, "_CameraNormalsTexture");
        RegisterPropertyName(&ids.reflections, "_CameraReflectionsTexture");
        RegisterPropertyName(&ids.stencilNonBackground, "_StencilNonBackground");
        RegisterPropertyName(&ids.lightBuffer, "_LightBuffer");
    }
    return ids;
}

// Finds or makes the material for the shader chosen in the graphics settings. A destroyed material
// is forgotten before the lookup so that it isn't reused. Null means no usable shader, which sends
// the caller down its forward fallback. The shader is tested and not the material, so a leftover
// material does not count as success.
Material* DeferredShadingMaterial()
{
    GraphicsSettings* settings = GetGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    ForgetDestroyedDeferredMaterial(g_DeferredShadingMaterial, g_DeferredShadingMaterialID);
    Shader* shader = GetBuiltinShaderMaterial(settings->GetDeferred(), g_DeferredShadingMaterial, 2);
    g_DeferredShadingMaterialID = g_DeferredShadingMaterial != nullptr ? g_DeferredShadingMaterial->GetInstanceID() : 0;
    return shader != nullptr ? g_DeferredShadingMaterial : nullptr;
}

// Shared by the steps of one run. The order array indexes the borrowed object list, which must
// keep its order while the state is in use.
struct DeferredShadingState
{
    RenderLoop* loop;
    dynamic_array<RenderObjectItem>* objects;
    dynamic_array<int32_t> order;
};

// G-buffer textures have no depth of their own: they are bound beside the camera target's depth
// surface and so must match its size.
RenderTexture* DeferredShadingTemporary(int width, int height, int format, int readWrite)
{
    return DeferredTemporary(width, height, kDepthFormatNone, format, 0, readWrite, "Deferred GBuffer");
}

// Draws the objects' deferred passes into four colour targets at once and writes each object's
// lighting class to the stencil. It also fills the caller's gbuffer array, which the later steps
// read, collects the objects the forward loop must draw, and grows the bounds of shadow receivers.
void RenderGBufferPass(DeferredShadingState& state, RenderTexture* cameraTarget, const LightLayerStencilMap& layerMap,
                       dynamic_array<RenderObjectItem>& leftovers, bool& anyLeftoverReceiver, AABBMinMax& receiverBounds, RenderTexture* gbuffer[4],
                       bool usingHDR, GlobalShaderState& passContext)
{
    RenderLoop& loop = *state.loop;
    Camera& camera = *loop.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetTransformCullFlip(false);

    const DeviceStencilState* baseStencil = CreateDeferredBaseStencil(device);

    const int width = cameraTarget->GetWidth();
    const int height = cameraTarget->GetHeight();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int colorMode = caps.linearGBufferColors ? kRTReadWriteLinear : kRTReadWriteDefault;
    // The two last entries prefer the format with 10 bits per colour channel and fall back to 8
    // bits where the device lacks it.
    const int wideFormat = caps.supportsRenderTextureFormat[kRTFormatARGB2101010] ? kRTFormatARGB2101010 : kRTFormatARGB32;
    const int formats[4] = {kRTFormatARGB32, kRTFormatARGB32, wideFormat, wideFormat};
    const int modes[4] = {colorMode, colorMode, kRTReadWriteLinear, kRTReadWriteLinear};
    const int temporaryCount = usingHDR ? 3 : 4;
    for (int i = 0; i < 4; ++i)
    {
        // With HDR, entries 0 to 2 are temporaries in loop slots 10 to 12 and entry 3 is the
        // camera target, which must not be registered as a temporary. Without HDR all four are
        // temporaries in slots 10 to 13.
        gbuffer[i] = i < temporaryCount ? DeferredShadingTemporary(width, height, formats[i], modes[i]) : cameraTarget;
        if (i < temporaryCount)
            SetLoopTemporary(loop, 10 + i, gbuffer[i]);
    }
    RenderSurfaceBase* surfaces[4] = {};
    for (int i = 0; i < 4; ++i)
        surfaces[i] = gbuffer[i] != nullptr ? gbuffer[i]->GetColorSurface() : nullptr;

    const bool clearNothing = camera.GetClearFlags() == 4;
    // With HDR the camera target is also a G-buffer entry, so it gets the camera's own clear
    // first, while it is bound alone.
    if (usingHDR)
    {
        RenderTexture::SetActive(cameraTarget, 0, -1, 1);
        camera.Clear(true);
    }
    const int flags = (clearNothing ? 4 : 12) | (usingHDR ? 1 : 0);
    // Only the temporaries are bound for the zero clear. With HDR that leaves out the camera
    // target, whose background would otherwise be wiped to black, and the next call adds it as the
    // fourth target for the objects.
    SetRenderTargets(temporaryCount, surfaces, cameraTarget->GetDepthSurface(), gbuffer[0], 0, -1, flags);
    ClearCurrentTarget(clearNothing ? 1u : 7u, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    if (usingHDR)
        SetRenderTargets(4, surfaces, cameraTarget->GetDepthSurface(), gbuffer[0], 0, -1, flags);

    device.SetViewMatrix(loop.worldToCamera);
    camera.GetCommandBuffers().ExecuteEvent(kCameraEventBeforeGBuffer, passContext);

    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    const bool probesExist = lightmapSettings != nullptr && lightmapSettings->HasLightProbes();
    const bool tetrahedraExist = probesExist && lightmapSettings->HasLightProbeTetrahedra();
    if (lightmapSettings != nullptr)
        SetLightmapDecodeValues(*lightmapSettings);

    DrawBatcher batcher;
    batcher.Init(device, &state);
    ObjectSHState shState;
    shState.Init(batcher, &state);
    ReflectionProbeState probeState;
    probeState.Init(batcher, &state);
    LightmapSTState lightmapST;
    lightmapST.Init(batcher, &state);
    SphericalHarmonicsL2 ambient;
    if (const RenderSettings* renderSettings = GetRenderSettings())
        ambient = renderSettings->GetFinalAmbientProbe();
    ReflectionProbeBlendData defaultProbes;
    ReflectionProbeBlendData objectProbes;
    InitDeferredProbeData(defaultProbes, objectProbes);

    dynamic_array<RenderObjectItem>& objects = *state.objects;
    // An estimate of one leftover in sixteen objects, to save regrowing the list: 160 objects
    // reserve 10 places.
    leftovers.reserve(objects.size() / 16);
    anyLeftoverReceiver = false;
    const float shadowDistance = loop.shadowCameraData != nullptr ? loop.shadowCameraData->shadowDistance : 0.0f;

    PassStateKey previousKey;
    int previousPass = -1;
    int32_t previousStencil = -1;
    const ChannelAssigns* channels = nullptr;
    for (int32_t index : state.order)
    {
        RenderObjectItem& item = objects[size_t(index)];
        VisibleNode* node = item.node;
        BaseRenderer* renderer = node != nullptr ? node->renderer : nullptr;
        if (renderer == nullptr)
            continue;
        // Slot 4 holds this loop's sub-shader choice, where the deferred lighting loop uses 3. An
        // item that yields -1 is left to the forward loop.
        const int32_t subShader = DeferredItemSubShader(item, 4);
        const AABB& bounds = node->transformInfo.worldAABB;
        const bool inShadowRange = DeferredInShadowRange(item.viewDepth, shadowDistance, loop.worldToCamera, bounds.extent);
        const bool receives = inShadowRange && renderer->GetReceiveShadows();
        if (subShader == -1)
        {
            AddDeferredLeftover(leftovers, item, receives, receiverBounds, anyLeftoverReceiver);
            continue;
        }
        const bool usesProbes = ObjectUsesLightProbes(*renderer, tetrahedraExist, probesExist);
        // Shadow receiving is part of the key here, so a receiver and a non-receiver don't share a
        // state even when everything else matches.
        const PassStateKey key = MakePassStateKey(item, 0, ShaderLang::kLightModeDeferred, nullptr, receives);
        if (PassStateDiffers(key, previousKey))
        {
            batcher.Flush();
            previousKey = key;
            SetLODFadeState(device, passContext, key.lodFade);
            // A new state key sets the pass again: judged by pass index and stencil alone, an object of
            // another material with the same pass and stencil would draw with the previous object's
            // material and shader.
            previousPass = -1;
        }
        else if (item.shader != nullptr && item.shader->IsBatchingDisabled(key.lodFade))
            batcher.Flush();

        // Lightmap offset, ambient lighting and reflection probes are given per object before the
        // batch takes it. These helpers were initialised with the batcher, so their changes can be
        // kept in step with what it has already gathered.
        SetLightmapST(lightmapST, renderer, item.staticBatchIndex != 0);
        SphericalHarmonicsL2 sh;
        GetObjectSH(*renderer, ambient, probesExist, sh);
        shState.Apply(sh.sh);
        UpdateDeferredObjectProbes(probeState, batcher, *renderer, bounds, defaultProbes, objectProbes);

        const ShaderLang::SubShader* sub = DeferredItemGetSubShader(item, subShader);
        if (sub == nullptr)
            continue;
        const int32_t stencilValue = DeferredBaseStencilValue(item.lightmapIndices, usesProbes, inShadowRange, layerMap, renderer->GetLayer());
        for (size_t p = 0; p < sub->passes.size(); ++p)
        {
            if (sub->passes[p]->lightMode != ShaderLang::kLightModeDeferred)
                continue;
            // A new key has reset previousPass to -1, so this holds for its first matching pass.
            // After that, objects with the same pass and stencil value add to the batch. If the
            // second of three such objects has another stencil value, it and the third each set
            // the state again.
            if (int(p) != previousPass || stencilValue != previousStencil)
            {
                batcher.Flush();
                SetupLightmaps(lightmapSettings, item.lightmapIndices);
                channels = item.material != nullptr ? item.material->SetPassWithShader(int(p), item.shader, passContext, subShader) : nullptr;
                device.SetStencilState(baseStencil, stencilValue | device.GetStencilRefMask());
                previousPass = int(p);
                previousStencil = stencilValue;
            }
            if (receives)
                DeferredGrowBounds(receiverBounds, bounds);
            if (channels != nullptr)
                batcher.Add(renderer, node, item.subsetIndex, *channels);
        }
    }
    // Draws what is still batched, so that command buffers at the event below find a complete
    // G-buffer.
    batcher.Flush();
    camera.GetCommandBuffers().ExecuteEvent(kCameraEventAfterGBuffer, passContext);
}

// Draws the lights on top of what the G-buffer pass left in entry 3. The caller must already have
// bound the G-buffer and depth textures as globals. Only the normals' second name is bound here.
void RenderDeferredLighting(DeferredShadingState& state, const ActiveLights& lights, RenderTexture* cameraTarget, RenderTexture* gbuffer[4],
                            const Vector4f& shadowFade, const LightLayerStencilMap& layerMap, const AABBMinMax& receiverBounds,
                            bool anyLeftoverReceiver, Material& material, GlobalShaderState& passContext)
{
    RenderLoop& loop = *state.loop;
    Camera& camera = *loop.camera;
    GfxDevice& device = GetGfxDevice();
    const DeferredShadingPropertyIDs& ids = DeferredShadingProperties();
    if (gbuffer[2] != nullptr)
        passContext.globalSheet.SetTexture(ids.cameraNormals, gbuffer[2]);

    const bool wireframe = device.IsWireframeDrawing();
    // Wireframe would light only the outlines of the light shapes, so it is off until the lights
    // are done.
    device.SetWireframeDrawing(false);
    device.SetTransformCullFlip(false);
    GfxStencilState offDescription;
    const DeviceStencilState* stencilOff = device.CreateStencilState(offDescription);
    {
        GfxMatrixScope matrices(device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        camera.GetCommandBuffers().ExecuteEvent(kCameraEventBeforeLighting, passContext);

        DeferredLightPass pass;
        ShadowMapSetup cleanSetup;
        ShadowMapSetup workingSetup;
        InitDeferredLightPass(pass, loop, &material, layerMap, shadowFade, true, cameraTarget, stencilOff, passContext, cleanSetup, workingSetup,
                              receiverBounds, anyLeftoverReceiver);
        // The target is given in advance, so lights add to the colour the objects wrote there. The
        // deferred lighting loop instead takes the target from the pass after drawing.
        pass.lightTarget = gbuffer[3];

        RenderSurfaceBase* color = gbuffer[3] != nullptr ? gbuffer[3]->GetColorSurface() : nullptr;
        // Entry 3 is now the only colour target, so entries 0 to 2 can be sampled. The camera
        // target's depth and stencil stay bound for the tests of the light shapes.
        SetRenderTargets(1, &color, cameraTarget->GetDepthSurface(), gbuffer[3], 0, -1, 0);
        DrawDeferredLights(pass, lights);

        // Keywords and stencil state set by the last light would otherwise carry over into the
        // after-lighting command buffers and the later passes.
        ClearShadowKeywords(passContext);
        device.SetStencilState(stencilOff, 0);
        camera.GetCommandBuffers().ExecuteEvent(kCameraEventAfterLighting, passContext);
    }
    device.SetWireframeDrawing(wireframe);
}

// Used without HDR, where the lighting ended in a temporary. It clears the camera target, then
// blits the lighting over it with pass 1 of the deferred material. The lighting texture is passed
// as a global property, so the blit itself has no source.
void CopyLightingToTarget(DeferredShadingState& state, RenderTexture* cameraTarget, RenderTexture* lightingTarget, Material& material,
                          GlobalShaderState& passContext)
{
    Camera& camera = *state.loop->camera;
    GfxDevice& device = GetGfxDevice();
    const DeferredShadingPropertyIDs& ids = DeferredShadingProperties();
    device.SetTransformCullFlip(false);
    RenderTexture::SetActive(cameraTarget);
    const bool wireframe = device.IsWireframeDrawing();
    // The blit has to cover its whole area, so wireframe is suspended here as well.
    device.SetWireframeDrawing(false);
    passContext.globalSheet.SetFloat(ids.stencilNonBackground, 128.0f);
    camera.Clear(true);
    // White stands in for missing lighting, the same value the deferred lighting loop uses without
    // HDR.
    ShaderTexture* lighting = lightingTarget != nullptr ? static_cast<ShaderTexture*>(lightingTarget) : GetBuiltinWhiteTexture();
    passContext.globalSheet.SetTextureWithScaleOffset(ids.lightBuffer, lighting, 1.0f, 1.0f, 0.0f, 0.0f);
    camera.GetCommandBuffers().ExecuteEvent(kCameraEventBeforeFinalPass, passContext);
    ImageFilters::BlitMaterial(nullptr, cameraTarget, &material, 1, false, -1);
    camera.GetCommandBuffers().ExecuteEvent(kCameraEventAfterFinalPass, passContext);
    device.SetWireframeDrawing(wireframe);
}
} // namespace

// Runs deferred shading for one camera. Unless it falls back, it returns with the camera target
// active and the camera's view matrix set, ready for the forward loop to draw the leftovers.
void DeferredShadingRenderLoop(RenderLoop& loop, dynamic_array<RenderObjectItem>& objects, dynamic_array<RenderObjectItem>& forwardLeftovers,
                               RenderTexture*& outDepthTexture, RenderTexture*& outDepthNormalsTexture, const ActiveLights& lights,
                               bool& outDepthHasOwnBuffer)
{
    outDepthTexture = nullptr;
    outDepthNormalsTexture = nullptr;
    outDepthHasOwnBuffer = false;
    Material* material = DeferredShadingMaterial();
    Camera* camera = loop.camera;
    RenderTexture* cameraTarget = camera != nullptr ? RenderTexture::CreateIfNeeded(camera->GetCurrentTargetTexture()) : nullptr;
    if (material == nullptr || camera == nullptr || cameraTarget == nullptr)
    {
        // Without the deferred shader the opaque objects would be drawn by no loop at all: the forward
        // loop takes them.
        if (!g_DeferredShadingMissingReported)
        {
            g_DeferredShadingMissingReported = true;
            WarningString("Deferred shading has no usable deferred shader; its objects are drawn with the forward path.");
        }
        forwardLeftovers = objects;
        // The forward loop draws leftovers over what the deferred passes left: the target starts cleared.
        if (camera != nullptr)
        {
            // Even in the fallback the target is made active first, so the clear reaches the
            // camera's target and not whichever one was bound before.
            if (cameraTarget != nullptr)
                RenderTexture::SetActive(cameraTarget);
            camera->Clear(false);
        }
        return;
    }
    GfxDevice& device = GetGfxDevice();
    GlobalShaderState& passContext = GetGlobalShaderState();
    const DeferredShadingPropertyIDs& ids = DeferredShadingProperties();

    DeferredShadingState state{&loop, &objects, dynamic_array<int32_t>(kMemDynamicArray)};
    SortDeferredItems(*camera, objects, false, state.order);
    const Vector4f shadowFade = SetupDeferredShadowFadeAndAmbient(*camera, device);
    const LightLayerStencilMap layerMap = LightLayerStencilMap::Build(CollectLightExcludedLayers());

    passContext.shaderStencilEnabled = false;
    const bool usingHDR = camera->GetUsingHDR();
    // Objects in the G-buffer pass see 1 in the last two components, while the lights further down
    // get the full vector. The two settings must stay on their own side of RenderGBufferPass.
    DeferredSetBuiltinVector(device, "quarn_LightmapFade", Vector4f(shadowFade.x, shadowFade.y, 1.0f, 1.0f));
    AABBMinMax receiverBounds = AABBMinMax::Empty();
    bool anyLeftoverReceiver = false;
    RenderTexture* gbuffer[4] = {};
    RenderGBufferPass(state, cameraTarget, layerMap, forwardLeftovers, anyLeftoverReceiver, receiverBounds, gbuffer, usingHDR, passContext);
    outDepthTexture = gbuffer[0];

    // The forward objects' depth joins the deferred ones' where the screen shadows or the camera's
    // depth texture read it.
    if (DeferredNeedsLeftoverDepth(*camera, lights))
    {
        RenderLeftoverDepth(forwardLeftovers, gbuffer[0], cameraTarget->GetDepthSurface(), (camera->GetDepthTextureMode() & 1) != 0, passContext);
        // Drawing the leftovers' depth can change the bound targets. With HDR the camera target is
        // bound again, since it already holds the objects' colour.
        if (usingHDR)
        {
            RenderSurfaceBase* color = cameraTarget->GetColorSurface();
            SetRenderTargets(1, &color, cameraTarget->GetDepthSurface(), cameraTarget, 0, -1, 0);
        }
    }
    // The lights read the scene's depth from a copy: the depth buffer stays bound while they draw.
    TextureID depthHandle = cameraTarget->GetDepthTextureId();
    // If no copy can be made, the handle of the camera target's own depth is kept, and the first
    // G-buffer texture stays the depth output.
    if (RenderTexture* depthCopy = MakeDeferredDepthCopy(loop, cameraTarget))
    {
        outDepthTexture = depthCopy;
        outDepthHasOwnBuffer = true;
        depthHandle = depthCopy->GetTextureID();
    }
    BindDeferredDepthTexture(passContext, depthHandle, cameraTarget->GetWidth(), cameraTarget->GetHeight(), *cameraTarget);
    // Entries that could not be created are skipped. These bindings have to be made after the
    // G-buffer pass and before the lights, which sample them.
    for (int i = 0; i < 4; ++i)
        if (gbuffer[i] != nullptr)
            passContext.globalSheet.SetTexture(ids.gbuffer[i], gbuffer[i]);

    DeferredSetBuiltinVector(device, "quarn_LightmapFade", shadowFade);
    RenderDeferredLighting(state, lights, cameraTarget, gbuffer, shadowFade, layerMap, receiverBounds, anyLeftoverReceiver, *material, passContext);
    // Shader stencil settings were off while the G-buffer pass and the lights controlled the
    // stencil. They are restored before the final events and the forward drawing.
    passContext.shaderStencilEnabled = true;

    // With HDR the lights were drawn straight into the camera target, so there is nothing to copy.
    // Both final-pass events still run, so command buffers attached to them work in either mode.
    if (usingHDR)
    {
        camera->GetCommandBuffers().ExecuteEvent(kCameraEventBeforeFinalPass, passContext);
        camera->GetCommandBuffers().ExecuteEvent(kCameraEventAfterFinalPass, passContext);
    }
    else
        CopyLightingToTarget(state, cameraTarget, gbuffer[3], *material, passContext);
    // Bit 2 of the depth mode asks for the combined texture: mode 2 or 3 makes it, mode 1 does
    // not.
    if ((camera->GetDepthTextureMode() & 2) != 0)
        outDepthNormalsTexture = RenderCombinedDepthNormals(loop);

    RenderTexture::SetActive(cameraTarget);
    device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    device.SetTransformCullFlip(false);
}
