/*
 * Draws one camera's frame in a fixed order: opaque items by rendering path, skybox, image effects
 * on the opaque picture, transparent items, then the transparent items' depth. Before drawing, the
 * camera's view is copied into the loop, and the visible nodes are split into an opaque and a
 * transparent item list, one item per drawable material; every later step reads those lists. The
 * cull results and shadow cache are lent to the loop for one dispatch. Image effects can move the
 * camera onto another target midway, so the later steps depend on running after them. Temporary
 * textures outlive the dispatch and need a separate release.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include <string>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/PassSelection.h"
#include "Runtime/Camera/RenderLoops/DeferredLightingRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementShaderDrawing.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

using Quarn::Material;

namespace
{
// The device's wireframe flag as it was when the dispatch began, put back however it ends.
class RenderLoopWireframeScope
{
public:
    explicit RenderLoopWireframeScope(GfxDevice& device) : m_Device(device), m_Wireframe(device.IsWireframeDrawing()) {}
    ~RenderLoopWireframeScope() { m_Device.SetWireframeDrawing(m_Wireframe); }
    // A copy would put the flag back a second time, at the end of its own lifetime.
    RenderLoopWireframeScope(const RenderLoopWireframeScope&) = delete;
    RenderLoopWireframeScope& operator=(const RenderLoopWireframeScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Wireframe;
};

// Must run before the item lists are built, since they read the view matrix, camera position and
// sort choice set here. The loop is reused between frames, so both lists are emptied first.
void RenderLoopPrepare(RenderLoop& loop, bool noRenderables, bool hasReplacementShader)
{
    Camera& camera = *loop.camera;
    loop.worldToCamera = camera.GetWorldToCameraMatrix();
    loop.cameraPosition = camera.GetPosition();
    const Rectf target = camera.GetTargetRect();
    loop.targetRect[0] = target.x;
    loop.targetRect[1] = target.y;
    loop.targetRect[2] = target.width;
    loop.targetRect[3] = target.height;
    const int32_t sortMode = camera.GetTransparencySortMode();
    // Mode 2 forces sorting by view depth and mode 1 by distance from the camera position; other
    // values follow the camera's projection.
    loop.orthoSort = sortMode == 2 ? true : sortMode == 1 ? false : camera.GetOrthographic();
    loop.noRenderables = noRenderables;
    loop.hasReplacementShader = hasReplacementShader;
    loop.opaqueObjects.clear();
    loop.transparentObjects.clear();
    // The slots are forgotten here, not released, so ReleaseLoopTemporaries has to run between two
    // dispatches for pooled textures to get back to the pool.
    for (RenderTexture*& slot : loop.temporaries)
        slot = nullptr;
}

// The queue of a material as drawn with the chosen subshader (-1: none chosen).
int32_t RenderLoopItemQueue(const Material& material, const Shader* shader, const Shader* replacement, int32_t subshader)
{
    // A queue set on the material wins over every shader, even under a replacement; a negative
    // value means none is set.
    if (material.GetCustomRenderQueue() >= 0)
        return material.GetCustomRenderQueue();
    // Under a replacement the item is drawn with the replacement's subshader, so that subshader's
    // queue decides the list, not the queue of the material's own shader.
    if (replacement != nullptr && subshader >= 0 && replacement->GetRuntimeShader() != nullptr)
        return replacement->GetRuntimeShader()->GetSubShaderQueue(subshader);
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
        return shader->GetRuntimeShader()->renderQueue;
    return material.GetRenderQueue();
}

// Makes one item per material slot of each visible node and files it by queue. Slots without a
// usable material, or that the replacement shader doesn't match, yield no item.
void RenderLoopBuildObjectLists(RenderLoop& loop, CullResults& cull)
{
    const Matrix4x4f& view = loop.worldToCamera;
    Shader* replacement = cull.replacementShader;
    for (VisibleNode& node : cull.visibleNodes)
    {
        BaseRenderer* renderer = node.renderer;
        // Nodes in shadow casting mode 3 enter neither list, so no pass fed from the lists draws
        // them.
        if (renderer == nullptr || renderer->GetCastShadows() == 3)
            continue;
        const Vector3f& center = node.transformInfo.worldAABB.center;
        // The third row of the view matrix gives the centre's view-space z, negative in front of
        // the camera. A centre 10 units straight ahead has viewZ -10 and so a viewDepth of 10.
        const float viewZ = view.Get(2, 0) * center.x + view.Get(2, 1) * center.y + view.Get(2, 2) * center.z + view.Get(2, 3);
        // Both forms grow towards zero as the object gets nearer, so one comparison serves both.
        // The centre 10 units ahead gives -10 by view depth, or -100 by squared distance, which
        // saves a square root.
        float sortDistance = loop.orthoSort ? viewZ : -SqrMagnitude(loop.cameraPosition - center);
        const int32_t materialCount = renderer->GetMaterialCount();
        // A positive bias makes the object sort as farther away: -100 with a bias of 5 becomes
        // -105. In distance mode the bias therefore acts on squared units.
        if (materialCount > 0)
            sortDistance -= renderer->GetSortDistanceBias();
        const uint16_t negativeScale = (node.transformInfo.transformType & 4) != 0 ? kSubshaderNegativeScaleBit : 0;
        // Index 0 takes the low 16 bits and index 1 the high 16, so indices 3 and 1 pack to 65536
        // + 3 = 65539.
        const uint32_t lightmapIndices =
            uint32_t(renderer->GetLightmapIndexRaw(0)) | (uint32_t(renderer->GetLightmapIndexRaw(1)) << 16);

        for (int32_t i = 0; i < materialCount; ++i)
        {
            // An empty slot, or a reference to some other kind of object, gives null here and
            // falls back to the default material; the slot is dropped only if that is missing too.
            Material* material = dynamic_cast<Material*>(ResolvePPtr(renderer->GetMaterial(i)));
            if (material == nullptr)
                material = GetDefaultMaterial();
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            int32_t subshader = -1;
            if (replacement != nullptr)
            {
                // The replacement's subshader is picked by comparing tags with the material's own
                // shader, so a material without one can't take part.
                if (shader == nullptr)
                    continue;
                subshader = GetReplacementSubShaderIndex(*shader, replacement, cull.replacementTag, material->GetTag(cull.replacementTag));
                // No subshader of the replacement fits this material's tag value, so the item is
                // left out of the frame instead of being drawn with its own shader.
                if (subshader == -1)
                    continue;
            }
            const int32_t queue = RenderLoopItemQueue(*material, shader, replacement, subshader);

            RenderObjectItem item;
            item.material = material;
            item.queue = int16_t(queue);
            item.subsetIndex = uint16_t(renderer->GetSubsetIndex(i));
            // One 16-bit field holds both the subshader index and the negative-scale flag, so
            // readers must mask it. Without a replacement it holds the "not chosen" value, and the
            // loop that draws the item picks the subshader later.
            item.subshaderIndex = uint16_t((subshader >= 0 ? uint16_t(subshader) & kSubshaderIndexMask : kSubshaderNotChosen) | negativeScale);
            item.materialIndex = uint16_t(i);
            item.lightmapIndices = lightmapIndices;
            item.staticBatchIndex = renderer->GetStaticBatchIndex();
            item.sortDistance = sortDistance;
            item.viewDepth = -viewZ;
            // Points into the cull's node array, so that array must not be resized or freed while
            // the lists are in use.
            item.node = &node;
            // Can be null when there is no replacement, because a material without a shader is
            // still listed.
            item.shader = replacement != nullptr ? replacement : shader;
            item.distanceSortingOrder = renderer->GetDistanceSortingOrder();
            item.sortingKey = renderer->GetSortingKey();
            (queue <= kRenderLoopQueueSplit ? loop.opaqueObjects : loop.transparentObjects).push_back(item);
        }
    }
}

// True when the device can render multisampled textures, the quality level asks for at least 2
// samples, and the device doesn't resolve them by itself. Missing quality settings count as 0
// samples.
bool RenderLoopMultisampleResolves()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const QualitySettings* quality = GetQualitySettings();
    const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    return caps.hasMultisampleRenderToTexture && antiAliasing >= 2 && !caps.multisampleAutoResolve;
}
} // namespace

// The caller owns the loop and frees it with DeleteRenderLoop. The camera is only referenced and
// must be alive whenever the loop is used.
RenderLoop* CreateRenderLoop(Camera* camera)
{
    RenderLoop* loop = new RenderLoop();
    loop->camera = camera;
    return loop;
}

void DeleteRenderLoop(RenderLoop* loop) { delete loop; }

// The pointers stored first are borrowed from the caller and cleared at the end, so nothing may
// read them from the loop between dispatches. The inner block ends before that, putting the
// wireframe flag back while they are still set.
void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& cull, ShadowMapCache* shadowCache, bool noRenderables)
{
    loop.shadowCameraData = cull.shadowCameraData;
    loop.cullResults = &cull;
    loop.shadowMapCache = shadowCache;
    GfxDevice& device = GetGfxDevice();
    {
        RenderLoopWireframeScope wireframe(device);
        Camera& camera = *loop.camera;

        RenderLoopPrepare(loop, noRenderables, cull.replacementShader != nullptr);
        RenderLoopBuildObjectLists(loop, cull);
        device.SetSRGBWriteMode(GetActiveColorSpace() == 1);

        // Only the deferred loops are handed these to fill in. On the forward and vertex-lit paths
        // they stay null, which turns the closing depth call into a no-op.
        RenderTexture* depthTexture = nullptr;
        RenderTexture* depthNormalsTexture = nullptr;
        bool ownDepth = false;
        loop.queueRangeStart = kOpaqueQueueRangeStart;
        loop.queueRangeEnd = kOpaqueQueueRangeEnd;
        if (renderingPath == kRenderPathDeferredShading || renderingPath == kRenderPathDeferredLighting)
        {
            // Collects the opaque items that the deferred loop leaves to be drawn forward. They
            // are drawn before the skybox and the opaque image effects, so those effects see them.
            dynamic_array<RenderObjectItem> leftovers;
            if (renderingPath == kRenderPathDeferredShading)
                DeferredShadingRenderLoop(loop, loop.opaqueObjects, leftovers, depthTexture, depthNormalsTexture, cull.activeLights, ownDepth);
            else
                DeferredLightingRenderLoop(loop, loop.opaqueObjects, leftovers, depthTexture, depthNormalsTexture, cull.activeLights, ownDepth);
            RenderForwardLeftovers(renderingPath, loop, cull, ownDepth, depthTexture, depthNormalsTexture, leftovers);
        }
        else if (renderingPath == kRenderPathForward)
            ForwardRenderLoop(loop, loop.opaqueObjects, true, false, cull.activeLights, true);
        else
            VertexLitRenderLoop(loop, loop.opaqueObjects, true, cull.activeLights, true);

        camera.RenderSkybox();
        // May change the camera's current target, so the transparent items below land in the
        // texture the effects go on with.
        RenderImageEffects(loop, camera.GetTargetTexturePtr(), true);

        loop.queueRangeStart = kTransparentQueueRangeStart;
        loop.queueRangeEnd = kTransparentQueueRangeEnd;
        // Transparent items use the forward loop on the deferred paths as well; only the
        // vertex-lit path keeps its own.
        if (renderingPath != kRenderPathVertexLit)
            ForwardRenderLoop(loop, loop.transparentObjects, false, false, cull.activeLights, false);
        else
            VertexLitRenderLoop(loop, loop.transparentObjects, false, cull.activeLights, false);

        ReplacementShaderRef replacement;
        replacement.shader = cull.replacementShader;
        replacement.tag = cull.replacementTag;
        RenderDepthForForwardObjects(camera, depthTexture, depthNormalsTexture, loop.transparentObjects, replacement, ownDepth, false, false);
    }
    loop.cullResults = nullptr;
    loop.shadowCameraData = nullptr;
    loop.shadowMapCache = nullptr;
}

// Draws the leftover items forward, then adds them to the depth-normals texture. For deferred
// shading, scene fog is switched off around both draws and put back to its earlier value; for
// deferred lighting the settings stay untouched. An empty list returns before any setting changes.
void RenderForwardLeftovers(int renderingPath, RenderLoop& loop, CullResults& cull, bool ownDepth, RenderTexture* depthTexture,
                            RenderTexture* depthNormalsTexture, dynamic_array<RenderObjectItem>& leftovers)
{
    if (leftovers.empty())
        return;
    RenderSettings* settings = renderingPath == kRenderPathDeferredShading ? GetRenderSettings() : nullptr;
    const bool fog = settings != nullptr && settings->GetUseFog();
    if (settings != nullptr)
        settings->SetUseFog(false);

    ForwardRenderLoop(loop, leftovers, true, true, cull.activeLights, false);
    ReplacementShaderRef replacement;
    replacement.shader = cull.replacementShader;
    replacement.tag = cull.replacementTag;
    // The first true skips the plain depth texture, so only depth-normals can be drawn here.
    RenderDepthForForwardObjects(*loop.camera, depthTexture, depthNormalsTexture, leftovers, replacement, ownDepth, true, true);

    if (settings != nullptr)
        settings->SetUseFog(fog);
}

// Adds forward-drawn items to the camera's depth textures, each only if the camera's mode bit asks
// for it: bit 1 for depth, bit 2 for depth-normals. A null depth texture ends the call even when a
// depth-normals texture exists.
void RenderDepthForForwardObjects(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                  dynamic_array<RenderObjectItem>& objects, const ReplacementShaderRef& replacement, bool ownDepth,
                                  bool afterLeftovers, bool fullSetup)
{
    if (depthTexture == nullptr || objects.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    GlobalShaderState& context = GetGlobalShaderState();
    // The two values differ only in bit 16, since 18 = 16 + 2.
    const int setupFlags = fullSetup ? 2 : 18;
    const int32_t modes = camera.GetDepthTextureMode();

    if (GetGraphicsCaps().nativeDepthTextures && !afterLeftovers && (modes & 1) != 0 && RenderTexture::CreateIfNeeded(depthTexture) != nullptr)
    {
        // With its own depth, the texture is bound whole. Otherwise its colour surface is paired
        // with the depth target now in use, so the items are tested against the depth already
        // drawn there.
        if (ownDepth)
            RenderTexture::SetActive(depthTexture);
        else
        {
            RenderSurfaceBase* color = depthTexture->GetColorSurface();
            SetRenderTargets(1, &color, device.GetCurrentDepthTarget(), depthTexture, 0, -1, 0);
        }
        DrawItemsDepth(objects, replacement, false, context);
        // Sets the camera up again after the target switch. It has to come before the next block,
        // which reads the device's current depth target.
        camera.SetupRenderWithDefaultMatrices(context, setupFlags);
    }

    if (depthNormalsTexture != nullptr && (modes & 2) != 0 && RenderTexture::CreateIfNeeded(depthNormalsTexture) != nullptr)
    {
        // The shader is looked up before any target changes, so when it is missing the camera's
        // targets stay bound and no restore is needed.
        if (Shader* shader = GetDepthNormalsShader())
        {
            RenderSurfaceBase* color = depthNormalsTexture->GetColorSurface();
            SetRenderTargets(1, &color, device.GetCurrentDepthTarget(), depthNormalsTexture, 0, -1, 0);
            DrawItemsWithReplacementShader(objects, shader, "RenderType", context);
            camera.SetupRenderWithDefaultMatrices(context, setupFlags);
        }
    }
}

// Whether the scene must be drawn into an intermediate texture. The deferred paths need one even
// without image filters; other paths need one only when there are filters and multisampling isn't
// resolved through the back buffer copy.
bool NeedsImageFilterTarget(Camera& camera, int renderingPath)
{
    if (renderingPath == kRenderPathDeferredLighting || renderingPath == kRenderPathDeferredShading)
        return true;
    return !RenderLoopMultisampleResolves() && camera.GetRenderLoop().imageFilters.HasImageFilters();
}

// Whether the camera draws straight to the back buffer and filters have to work from a copy of it.
// That rules out an intermediate target, a camera with its own texture, and a colour target that
// isn't the back buffer.
bool RendersThroughBackBufferCopy(Camera& camera, bool needsFilterTarget)
{
    if (needsFilterTarget || camera.GetTargetTexturePtr() != nullptr)
        return false;
    const RenderSurfaceBase* color = camera.GetTargetColorBuffer(0);
    if (color == nullptr || color->backBuffer == 0)
        return false;
    const uint32_t clearFlags = camera.GetClearFlags();
    // When the flag passed in comes from NeedsImageFilterTarget, a camera with filters gets here
    // only if multisampling resolves, so the clear flags decide only for cameras without filters.
    return RenderLoopMultisampleResolves() || (clearFlags != kCameraClearSkybox && clearFlags != kCameraClearSolidColor);
}

// Runs one image effect stage, either after the opaque items or at the end of the frame, between
// the matching before and after command buffer events. Both events and the filter call run even
// when the camera has no filters.
void RenderImageEffects(RenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque)
{
    Camera& camera = *loop.camera;
    GlobalShaderState& context = GetGlobalShaderState();
    camera.GetCommandBuffers().ExecuteEvent(afterOpaque ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects, context);

    ImageFilters& filters = loop.imageFilters;
    const bool needsFilterTarget = NeedsImageFilterTarget(camera, camera.GetRenderingPath());
    // In copy mode the scene stays in the back buffer: its pixels are grabbed into the filters'
    // source before they run, and the camera's current target is not switched afterwards.
    const bool backBufferCopy = RendersThroughBackBufferCopy(camera, needsFilterTarget);
    if (filters.HasImageFilters() && backBufferCopy)
    {
        // After the opaque items a grab is worthwhile only if some filter runs at that stage; a
        // null source skips the copy.
        RenderTexture* source = afterOpaque ? (filters.HasOpaqueFilters() ? filters.GetSceneTarget() : nullptr)
                                            : filters.GetFinalPassSource(needsFilterTarget, true);
        if (source != nullptr)
        {
            GetGfxDevice().ResetActiveSurfaceFlags();
            const RectInt rect = camera.GetRoundedPixelRect();
            // Copies only the camera's own pixel rectangle, so a camera covering part of the
            // screen doesn't pick up its neighbours.
            source->GrabPixels(rect.x, rect.y, rect.width, rect.height);
            source->CorrectVerticalTexelSize(false);
        }
    }

    filters.Render(targetTexture, needsFilterTarget, afterOpaque, backBufferCopy, camera.GetUsingHDR());

    // Rendering goes on into the filters' intermediate target. Without one (no filter took a target)
    // the camera keeps the target it has: a null current target makes the camera's later target
    // restores (after its depth textures) bind the screen, so a camera that renders into its own
    // texture would draw the rest of its frame onto the screen.
    if (afterOpaque && !backBufferCopy)
    {
        if (RenderTexture* next = filters.GetFinalPassSource(needsFilterTarget, false))
            camera.SetCurrentTargetTexture(next);
    }

    camera.GetCommandBuffers().ExecuteEvent(afterOpaque ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects, context);
}

void ReleaseLoopTemporaries(RenderLoop& loop)
{
    // A render that stopped before its final image pass (the camera disabled itself on the way) still
    // holds the filter targets.
    loop.imageFilters.ReleaseTargets();
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    for (RenderTexture*& slot : loop.temporaries)
    {
        // With no pool the texture can't be handed back, but the slot is still cleared.
        if (slot != nullptr && pool != nullptr)
            pool->ReleaseTemporary(slot);
        // Clearing the slot keeps a second call from releasing the same texture twice.
        slot = nullptr;
    }
    ReleaseGrabTextures();
}

// The texture stored here is handed to the temporary pool by ReleaseLoopTemporaries, so it should
// come from that pool. An index out of range is ignored, and a texture already in the slot is
// overwritten without being released.
void SetLoopTemporary(RenderLoop& loop, int index, RenderTexture* texture)
{
    if (index >= 0 && index < kRenderLoopTemporaryCount)
        loop.temporaries[index] = texture;
}

RenderTexture* GetLoopTemporary(RenderLoop& loop, int index)
{
    // Index 1 stands for whatever render texture is active at the time of the call, not for the
    // content of slot 1. Other indices read their slot, and one out of range gives null.
    if (index == 1)
        return RenderTexture::GetActive();
    return index >= 0 && index < kRenderLoopTemporaryCount ? loop.temporaries[index] : nullptr;
}
