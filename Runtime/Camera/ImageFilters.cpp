/*
 * Runs a camera's image filters as a chain in which each filter reads the previous output and the
 * last one writes the chain's destination. Prepare borrows a scene and an intermediate target from
 * the temporary pool, Render runs the opaque or the final chain over them, and the final chain
 * gives them back when it ends. The module state names the running chain's source and destination,
 * which lets the target lookup pair the destination's colour with the scene's depth. The blits use
 * the same lookup, so a filter that blits into the destination gets that pairing too. Script
 * behaviours add and remove filters through hooks installed at module start.
 */
#include "Runtime/Camera/ImageFilters.h"

#include <utility>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/Camera/MatrixScopes.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

using Quarn::Material;

namespace
{
// Materials the engine makes for itself stay hidden and unsaved.
constexpr uint32_t kImageFilterHiddenFlags = 61;
// A padded texture: its data fills only part of its GPU size.
constexpr int kImageFilterPaddedLightmapFormat = 6;

// What the running chain and the blits share. Saved and restored around each chain, so a filter that
// renders another camera runs that camera's chain inside its own.
struct ImageFilterModuleState
{
    // True from just before a filter's target surfaces are looked up until its render function has
    // returned. GetImageFilterTargetSurfaces lends out the source's depth only in that span.
    bool filterDrawing = false;
    // Borrowed pointers, valid for the running chain. A null destination stands for the back
    // buffer.
    RenderTexture* chainSource = nullptr;
    RenderTexture* chainDestination = nullptr;
    // Stays set after the first report, so the message appears once and not on each Prepare.
    bool npotErrorShown = false;
    // The blit-copy material by instance ID: a material destroyed elsewhere is made again.
    int32_t blitCopyMaterial = 0;
};
ImageFilterModuleState g_ImageFilterState;
// -1 until the name is registered, by the module start or by the first BlitMaterial that needs it.
int32_t g_ImageFilterMainTexProperty = -1;

bool ImageFiltersUsable() { return RenderTexturesAvailable() && GetGraphicsCaps().npotRenderTextureSupport != 0; }

// The component's place among its game object's components; -1 without one.
int ImageFilterComponentIndex(Object* object)
{
    // dynamic_cast turns null into null, so a filter without a component gets -1 and sorts ahead
    // of those with one.
    auto* component = dynamic_cast<Component*>(object);
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}

void ImageFilterInsert(dynamic_array<ImageFilter>& filters, const ImageFilter& filter)
{
    // Walks from the end to the last filter whose index is not above the new one and inserts
    // behind it. Adding index 3 to 1, 3, 3, 5 puts it at position 3, after both equal ones, so
    // ties keep the order they were added in. If no filter qualifies it goes to the front.
    const int index = ImageFilterComponentIndex(filter.component);
    size_t at = 0;
    for (size_t i = filters.size(); i-- > 0;)
    {
        if (index >= ImageFilterComponentIndex(filters[i].component))
        {
            at = i + 1;
            break;
        }
    }
    filters.insert(filters.begin() + at, filter);
}

void ImageFilterErase(dynamic_array<ImageFilter>& filters, Object* component, ImageFilter::RenderFunction render)
{
    // Going backwards, an erase shifts only entries already checked. The loop does not stop at the
    // first match, so duplicates go as well.
    for (size_t i = filters.size(); i-- > 0;)
        if (filters[i].component == component && filters[i].render == render)
            filters.erase(filters.begin() + i);
}

void ImageFilterGiveBack(RenderTexture* texture)
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (texture != nullptr && pool != nullptr)
        pool->ReleaseTemporary(texture);
}

// The script side's filters: the render function of every behaviour that registers one.
void ImageFilterScriptRender(Object* component, RenderTexture* source, RenderTexture* destination)
{
    if (auto* behaviour = dynamic_cast<ScriptBehaviour*>(component))
        behaviour->RenderImageFilter(source, destination);
}

void ImageFilterScriptAdd(Component& camera, ScriptBehaviour& behaviour, bool afterOpaque, bool transformsToLDR)
{
    if (auto* target = dynamic_cast<Camera*>(&camera))
    {
        ImageFilter filter;
        filter.component = &behaviour;
        filter.render = &ImageFilterScriptRender;
        filter.afterOpaque = afterOpaque;
        filter.transformsToLDR = transformsToLDR;
        target->AddImageFilter(filter);
    }
}

void ImageFilterScriptRemove(Component& camera, ScriptBehaviour& behaviour)
{
    if (auto* target = dynamic_cast<Camera*>(&camera))
        target->RemoveImageFilter(&behaviour, &ImageFilterScriptRender);
}
} // namespace

void InitializeImageFilterModule()
{
    RegisterPropertyName(&g_ImageFilterMainTexProperty, "_MainTex");
    ScriptBehaviour::ImageFilterHooks hooks;
    hooks.addImageFilter = &ImageFilterScriptAdd;
    hooks.removeImageFilter = &ImageFilterScriptRemove;
    ScriptBehaviour::SetImageFilterHooks(hooks);
}

void CleanupImageFilterModule()
{
    g_ImageFilterState.blitCopyMaterial = 0;
    // Hooks that have been replaced since the module start are left alone.
    if (ScriptBehaviour::GetImageFilterHooks().addImageFilter == &ImageFilterScriptAdd)
        ScriptBehaviour::SetImageFilterHooks(ScriptBehaviour::ImageFilterHooks());
}

// The caller has to hand the texture back to the pool. The result is null when the pool, the
// device or the texture itself cannot be had, and the chain treats null as the back buffer.
RenderTexture* GetImageFilterTemporary(bool withDepth, bool hdr, int antiAliasing)
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    GfxDevice* device = GetGfxDevicePtr();
    if (pool == nullptr || device == nullptr)
        return nullptr;
    // A size of -1 is the current camera's full pixel size.
    const int format = hdr ? device->GetPreferredHDRRenderTextureFormat() : device->GetPreferredRenderTextureFormat();
    RenderTexture* texture =
        pool->GetTemporary(-1, -1, withDepth ? kDepthFormat24Stencil : kDepthFormatNone, format, 0, kRTReadWriteDefault, antiAliasing);
    if (texture != nullptr)
    {
        // BlitMaterial reads the sign of the vertical texel size to decide on flipping, so it is
        // settled before the texture is handed out.
        texture->CorrectVerticalTexelSize(true);
        texture->SetName("ImageEffects Temp");
    }
    return texture;
}

// Fails only when the texture cannot be created, and then both surfaces are null. A null texture
// selects the display's own surfaces; without a device these stay null although the result is
// true.
bool GetImageFilterTargetSurfaces(RenderTexture* texture, RenderSurfaceBase*& color, RenderSurfaceBase*& depth)
{
    color = depth = nullptr;
    if (texture != nullptr && !texture->Create())
        return false;
    const ImageFilterModuleState& state = g_ImageFilterState;
    RenderTexture* source = state.chainSource;
    // A filter that draws into the chain's destination gets the source's depth, so it can test
    // against the scene. Colour and depth used together must agree in size: a 1920x1080
    // destination shares the depth of a 1920x1080 source, while a 960x540 one uses its own.
    if (state.filterDrawing && texture != nullptr && texture == state.chainDestination && source != nullptr &&
        texture->GetWidth() == source->GetWidth() && texture->GetHeight() == source->GetHeight())
    {
        source->Create();
        color = texture->GetColorSurface();
        depth = source->GetDepthSurface();
        return true;
    }
    if (texture != nullptr)
    {
        color = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
        return true;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
    {
        color = device->GetDisplayColorTarget();
        depth = device->GetDisplayDepthTarget();
    }
    return true;
}

void ImageFilters::AddImageFilter(const ImageFilter& filter) { ImageFilterInsert(filter.afterOpaque ? m_OpaqueFilters : m_FinalFilters, filter); }

void ImageFilters::RemoveImageFilter(Object* component, ImageFilter::RenderFunction render)
{
    // Only the component and function are given, not which list the filter went into, so both are
    // searched.
    ImageFilterErase(m_OpaqueFilters, component, render);
    ImageFilterErase(m_FinalFilters, component, render);
}

RenderTexture* ImageFilters::GetFinalPassSource(bool needsFilterTarget, bool backBufferCopy) const
{
    // Must agree with the destination Render picks for the opaque chain. The last two brackets
    // reduce to "a filter target is needed, or there are final filters and no back buffer copy".
    // Without opaque filters nothing was written to the intermediate target, so the scene target
    // is read.
    if (!m_OpaqueFilters.empty() && (!m_FinalFilters.empty() || needsFilterTarget) && (!backBufferCopy || needsFilterTarget))
        return m_IntermediateTarget;
    return m_SceneTarget;
}

void ImageFilters::ReleaseTargets()
{
    ImageFilterGiveBack(m_SceneTarget);
    ImageFilterGiveBack(m_IntermediateTarget);
    // Compared before the members are cleared, otherwise a result pointing at a texture already
    // given back would go unnoticed.
    if (m_ResultTexture == m_SceneTarget || m_ResultTexture == m_IntermediateTarget)
        m_ResultTexture = nullptr;
    m_SceneTarget = nullptr;
    m_IntermediateTarget = nullptr;
}

void ImageFilters::Prepare(bool needsFilterTarget, bool usingHDR, int msaa)
{
    // Targets still held from a Prepare whose final chain never ran go back to the pool before new
    // ones are taken.
    ReleaseTargets();
    if (!HasImageFilters() && !needsFilterTarget)
        return;
    if (!ImageFiltersUsable())
    {
        if (!g_ImageFilterState.npotErrorShown)
        {
            g_ImageFilterState.npotErrorShown = true;
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        }
        return;
    }
    // One LDR-making opaque filter is enough to make the intermediate target LDR, as it receives
    // that chain's output. The scene target keeps the HDR format because the scene is drawn before
    // the filters run.
    bool opaqueToLDR = false;
    for (const ImageFilter& filter : m_OpaqueFilters)
        opaqueToLDR = opaqueToLDR || filter.transformsToLDR;
    m_SceneTarget = GetImageFilterTemporary(true, usingHDR, msaa);
    // Taken without depth: while a filter draws into it as the destination,
    // GetImageFilterTargetSurfaces supplies the scene target's depth.
    m_IntermediateTarget = GetImageFilterTemporary(false, usingHDR && !opaqueToLDR, msaa);
}

void ImageFilters::Render(RenderTexture* destination, bool needsFilterTarget, bool afterOpaque, bool backBufferCopy, bool usingHDR)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (!ImageFiltersUsable() || device == nullptr)
        return;
    // The result if the chain turns out to do nothing; RunChain replaces it once a filter or a
    // copy has run.
    m_ResultTexture = device->GetActiveRenderTexture();

    RenderTexture* source = nullptr;
    RenderTexture* passDestination = destination;
    if (afterOpaque)
    {
        source = m_SceneTarget;
        // With both kinds of filter and no back buffer copy, the image goes from scene to
        // intermediate target here and from there to the destination in the final chain. With
        // neither final filters nor a needed filter target, the opaque chain writes straight to
        // the destination.
        if ((!m_FinalFilters.empty() && !backBufferCopy) || needsFilterTarget)
            passDestination = m_IntermediateTarget;
    }
    else
        source = GetFinalPassSource(needsFilterTarget, backBufferCopy);

    const ImageFilterModuleState saved = g_ImageFilterState;
    g_ImageFilterState.filterDrawing = false;
    g_ImageFilterState.chainSource = source;
    g_ImageFilterState.chainDestination = passDestination;
    // A filter may add or remove filters while the chain runs: the chain runs over a copy.
    const dynamic_array<ImageFilter> filters(afterOpaque ? m_OpaqueFilters : m_FinalFilters);
    RunChain(filters, source, passDestination, needsFilterTarget, afterOpaque, usingHDR);
    // Only the three chain fields are put back. Restoring the whole struct would also undo a blit
    // material ID stored while the chain ran.
    g_ImageFilterState.filterDrawing = saved.filterDrawing;
    g_ImageFilterState.chainSource = saved.chainSource;
    g_ImageFilterState.chainDestination = saved.chainDestination;
}

void ImageFilters::RunChain(const dynamic_array<ImageFilter>& filters, RenderTexture* source, RenderTexture* destination,
                            bool needsFilterTarget, bool afterOpaque, bool usingHDR)
{
    GfxDevice& device = GetGfxDevice();
    const size_t count = filters.size();
    // A target the pool could not supply is null, the back buffer, for the filters too.
    RenderTexture* input = source;
    // The previous input, reused as the next output. With filters A, B and C, A writes a new
    // temporary, B writes back into the source, and C reads the source and writes the destination,
    // so one temporary is enough.
    RenderTexture* spare = nullptr;
    bool chainHDR = usingHDR;
    for (size_t i = 0; i < count; ++i)
    {
        const ImageFilter& filter = filters[i];
        const bool last = i + 1 == count;
        RenderTexture* output = destination;
        if (!last)
        {
            // Intermediate outputs from here on are LDR, so an HDR spare must not be reused. The
            // last filter is exempt because its output is the given destination.
            if (filter.transformsToLDR && chainHDR)
            {
                SwitchToLDRTemporary(spare);
                chainHDR = false;
            }
            output = spare != nullptr ? spare : GetImageFilterTemporary(false, chainHDR, 1);
        }

        g_ImageFilterState.filterDrawing = true;
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        if (GetImageFilterTargetSurfaces(output, color, depth))
        {
            // The filter is expected to fill its target, so the old colour need not be loaded. The
            // back buffer is left out of this.
            if (color != nullptr && color->backBuffer == 0)
                device.MarkContentsUnneeded(color);
            if (depth != nullptr)
            {
                RenderTexture* chainSource = g_ImageFilterState.chainSource;
                // Depth belonging to the scene or the back buffer is still needed after the
                // filter, so its contents are not marked as unneeded. Other depth surfaces hold
                // nothing worth keeping.
                if (chainSource != nullptr && (depth == chainSource->GetDepthSurface() || depth->backBuffer != 0))
                    device.ResetSurfaceFlags(depth);
                else
                    device.MarkContentsUnneeded(depth);
            }
            if (filter.render != nullptr)
                filter.render(filter.component, input, output);
        }
        g_ImageFilterState.filterDrawing = false;

        // The HDR input of a filter that made the chain LDR is not kept while the LDR part runs.
        if (filter.transformsToLDR && usingHDR && input != nullptr && !chainHDR)
        {
            ReleaseFilterTarget(input);
            input = nullptr;
        }
        if (input != nullptr)
            input->CorrectVerticalTexelSize(true);
        if (!last)
        {
            spare = input;
            input = output;
        }
    }
    // Only temporaries taken inside this chain go back here. The two members are left to
    // ReleaseTargets, which would otherwise return them a second time, and the destination belongs
    // to the caller.
    for (RenderTexture* left : {input, spare})
        if (left != nullptr && left != m_SceneTarget && left != m_IntermediateTarget && left != destination)
            ImageFilterGiveBack(left);

    // With no final filters but a needed filter target, the image still sits in the source and has
    // to be copied to the destination.
    const bool copied = !afterOpaque && count == 0 && needsFilterTarget && source != nullptr;
    if (copied)
        Blit(source, destination);

    // Rendering that goes on into the chain's destination keeps the scene's depth attached to it.
    RenderTexture* chainSource = g_ImageFilterState.chainSource;
    if (chainSource != nullptr && g_ImageFilterState.chainDestination != nullptr && chainSource->GetDepthSurface() != nullptr)
    {
        RenderSurfaceBase* sceneDepth = chainSource->GetDepthSurface();
        const RenderSurfaceBase* current = device.GetCurrentDepthTarget();
        // Without a current depth target the size to match is 0x0, so no real scene depth passes
        // the test below.
        const int samples = current != nullptr ? current->samples : 1;
        const int width = current != nullptr ? current->width : 0;
        const int height = current != nullptr ? current->height : 0;
        // Attached only if it is not attached already and agrees in samples and size with the
        // depth it replaces. The current colour target is passed back in unchanged.
        if (sceneDepth != current && sceneDepth->samples == samples && sceneDepth->width == width && sceneDepth->height == height)
        {
            RenderSurfaceBase* color = device.GetCurrentColorTarget(0);
            SetRenderTargets(1, &color, sceneDepth, g_ImageFilterState.chainDestination, 0, -1, 0);
        }
    }
    if (count != 0 || copied)
        m_ResultTexture = destination;
    // The final chain still reads these targets, so the opaque chain leaves them in place.
    if (!afterOpaque)
        ReleaseTargets();
}

void ImageFilters::SwitchToLDRTemporary(RenderTexture*& spare)
{
    if (spare == nullptr)
        return;
    RenderTexture* ldr = GetImageFilterTemporary(false, false, 1);
    RenderTexture* old = spare;
    // The new texture takes over the old one's member, so ReleaseTargets later returns the new one
    // and not the old one again. A spare that was no member is returned by the sweep at the end of
    // RunChain.
    if (old == m_SceneTarget)
        m_SceneTarget = ldr;
    else if (old == m_IntermediateTarget)
        m_IntermediateTarget = ldr;
    ImageFilterGiveBack(old);
    spare = ldr;
}

void ImageFilters::ReleaseFilterTarget(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // The members are cleared so that ReleaseTargets does not give the same texture back twice.
    if (texture == m_SceneTarget)
        m_SceneTarget = nullptr;
    if (texture == m_IntermediateTarget)
        m_IntermediateTarget = nullptr;
    ImageFilterGiveBack(texture);
}

bool ImageFilters::IsFilterDrawing() { return g_ImageFilterState.filterDrawing; }

Material* ImageFilters::GetBlitCopyMaterial()
{
    if (auto* cached = dynamic_cast<Material*>(InstanceIDMapFind(g_ImageFilterState.blitCopyMaterial)))
        return cached;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->LookupShaderByName("Hidden/BlitCopy") : nullptr;
    Material* material = shader != nullptr ? Material::NewForShader(shader, kImageFilterHiddenFlags) : nullptr;
    if (material == nullptr)
    {
        // A failure is not remembered, so the next call tries again and succeeds once the shader
        // can be found.
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    g_ImageFilterState.blitCopyMaterial = material->GetInstanceID();
    return material;
}

void ImageFilters::SetBlitTarget(RenderTexture* destination, int cubeFace)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Read before the switch, as the flag below depends on the target being left and not on the
    // destination.
    const RenderTexture* active = device->GetActiveRenderTexture();
    const bool multisampled = active != nullptr && active->GetAntiAliasing() > 1;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    // If the destination cannot be created, the current targets stay set.
    if (!GetImageFilterTargetSurfaces(destination, color, depth))
        return;
    SetRenderTargets(1, &color, depth, destination, 0, cubeFace, multisampled ? kRTFlagPassedToDevice : 0);
}

void ImageFilters::Blit(Texture* source, RenderTexture* destination)
{
    // With no source, the destination takes its pixels from what is currently rendered: the
    // current camera's target rectangle or, without a camera, an area of the destination's own
    // size. If both are null, the blit material is drawn with its main texture left as it is.
    if (source == nullptr && destination != nullptr)
    {
        const CameraRegistry* registry = GetCameraRegistryPtr();
        const Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
        const Rectf rect = camera != nullptr ? camera->GetTargetRect()
                                             : Rectf(0.0f, 0.0f, float(destination->GetGpuWidth()), float(destination->GetGpuHeight()));
        const RectInt pixels = RoundRectToPixels(rect);
        destination->GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
        return;
    }
    if (Material* material = GetBlitCopyMaterial())
        BlitMaterial(source, destination, material, -1, true, -1);
}

void ImageFilters::BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, bool setRenderTarget, int cubeFace)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || material == nullptr)
        return;
    if (g_ImageFilterMainTexProperty < 0)
        RegisterPropertyName(&g_ImageFilterMainTexProperty, "_MainTex");
    const RenderTexture* active = device->GetActiveRenderTexture();
    // A multisampled active target forces the switch even when the caller asked to keep the
    // current target.
    if ((active != nullptr && active->GetAntiAliasing() > 1) || setRenderTarget)
        SetBlitTarget(destination, cubeFace);

    float uMax = 1.0f;
    float vMax = 1.0f;
    bool flip = false;
    bool setMainTex = false;
    if (source != nullptr)
    {
        if (material->HasProperty(g_ImageFilterMainTexProperty))
        {
            material->SetTexture(g_ImageFilterMainTexProperty, source);
            // Remembered so that the texture is cleared at the end only if it was set here.
            setMainTex = true;
        }
        // A negative vertical texel size marks a source stored upside down, which DrawBlitQuad
        // evens out by swapping v.
        flip = source->GetTexelSizeY() < 0.0f;
        if (source->GetLightmapFormat() == kImageFilterPaddedLightmapFormat && source->GetGpuWidth() > 0 && source->GetGpuHeight() > 0)
        {
            // Stops the quad at the real data: 100x60 pixels in a 128x64 texture give uMax 0.78125
            // and vMax 0.9375. The size checks above rule out a division by zero and leave both at
            // 1.
            uMax = float(source->GetSourceWidth()) / float(source->GetGpuWidth());
            vMax = float(source->GetSourceHeight()) / float(source->GetGpuHeight());
        }
    }

    {
        GfxMatrixScope matrices(*device);
        LoadFullScreenOrtho(0, *device, -1.0f, 100.0f);
        const int passCount = material->GetPassCount();
        Shader* shader = material->GetShader();
        const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
        GlobalShaderState& context = GetGlobalShaderState();
        // With three passes, -1 draws 0, 1 and 2 in order, while 3 or -2 logs an error and draws
        // nothing. SetPass runs before the quad is begun, as its channels are an argument of
        // DrawBlitQuad.
        if (pass == -1)
        {
            for (int i = 0; i < passCount; ++i)
                DrawBlitQuad(material->SetPass(i, context, subShader), flip, uMax, vMax);
        }
        else if (pass >= 0 && pass < passCount)
            DrawBlitQuad(material->SetPass(pass, context, subShader), flip, uMax, vMax);
        else
            ErrorStringObject(FormatToString("Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d", pass,
                                             EscapeStoredText(material->GetName()).c_str(), passCount),
                              material->GetInstanceID());
    }
    // The material outlives this call, while the source may be a pooled temporary about to be
    // given back. The property ends up null, not at the value it had before the blit.
    if (setMainTex)
        material->SetTexture(g_ImageFilterMainTexProperty, nullptr);
}
