#pragma once
#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

class Object;
class RenderTexture;
class Texture;
struct RenderSurfaceBase;
namespace Quarn
{
class Material;
}

// One full-screen filter a behaviour attached to a camera; copied by value. The component and the
// render function together name the filter.
struct ImageFilter
{
    using RenderFunction = void (*)(Object* component, RenderTexture* source, RenderTexture* destination);

    Object* component = nullptr;
    RenderFunction render = nullptr;
    // Reads HDR and writes LDR.
    bool transformsToLDR = false;
    // Runs right after the opaque geometry.
    bool afterOpaque = false;
};

// A camera's image filters and the temporaries its image passes through while they run. With filters
// (or a path that needs them, the deferred ones) the camera draws its scene into the scene target;
// after the opaque geometry the opaque filters run, at the end the final ones, each reading the
// previous one's output, the last writing the camera's destination. The blits are the engine's
// full-target draws of a material with a source texture as "_MainTex". Main thread.
class ImageFilters
{
public:
    // Filters keep the order of their components on the game object; equal places keep the order of
    // registration.
    void AddImageFilter(const ImageFilter& filter);
    // Every record of the component with that render function goes, from both lists.
    void RemoveImageFilter(Object* component, ImageFilter::RenderFunction render);

    bool HasImageFilters() const { return !m_OpaqueFilters.empty() || !m_FinalFilters.empty(); }
    bool HasOpaqueFilters() const { return !m_OpaqueFilters.empty(); }
    const dynamic_array<ImageFilter>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const dynamic_array<ImageFilter>& GetFinalFilters() const { return m_FinalFilters; }
    RenderTexture* GetSceneTarget() const { return m_SceneTarget; }
    RenderTexture* GetIntermediateTarget() const { return m_IntermediateTarget; }
    // Where the filters' last output went (null: the back buffer).
    RenderTexture* GetResultTexture() const { return m_ResultTexture; }
    // The texture the final filters read.
    RenderTexture* GetFinalPassSource(bool needsFilterTarget, bool backBufferCopy) const;

    // Takes the scene target (with depth) and the intermediate target from the temporary pool before
    // the camera renders; nothing without filters unless needsFilterTarget. Targets still held from a
    // render that never reached its final pass go back first.
    void Prepare(bool needsFilterTarget, bool usingHDR, int msaa);
    // Runs the opaque or the final chain; destination is the camera's target texture (null: the back
    // buffer). The final pass gives both targets back.
    void Render(RenderTexture* destination, bool needsFilterTarget, bool afterOpaque, bool backBufferCopy, bool usingHDR);
    // Gives back the targets a render left (a camera that stopped before its final pass).
    void ReleaseTargets();

    // A copy of source into destination with the blit-copy material; without a source, the current
    // camera's rectangle of the current target is copied into destination.
    static void Blit(Texture* source, RenderTexture* destination);
    // Draws the material's pass (-1: every pass in order) over the whole destination (null: the back
    // buffer) with source as "_MainTex". cubeFace is the face to draw into (-1: not a cube face);
    // setRenderTarget makes the destination the target first, as a multisampled active texture does.
    static void BlitMaterial(Texture* source, RenderTexture* destination, Quarn::Material* material, int pass, bool setRenderTarget,
                             int cubeFace);
    // The material of "Hidden/BlitCopy", made on first use; null (reported) without the shader.
    static Quarn::Material* GetBlitCopyMaterial();
    // Makes the texture (null: the back buffer) the render target, with the scene depth while a filter
    // writes the chain's destination.
    static void SetBlitTarget(RenderTexture* destination, int cubeFace);
    // Whether a filter's render function is running.
    static bool IsFilterDrawing();

private:
    void RunChain(const dynamic_array<ImageFilter>& filters, RenderTexture* source, RenderTexture* destination, bool needsFilterTarget,
                  bool afterOpaque, bool usingHDR);
    void SwitchToLDRTemporary(RenderTexture*& spare);
    void ReleaseFilterTarget(RenderTexture* texture);

    dynamic_array<ImageFilter> m_OpaqueFilters;
    dynamic_array<ImageFilter> m_FinalFilters;
    RenderTexture* m_SceneTarget = nullptr;
    RenderTexture* m_IntermediateTarget = nullptr;
    RenderTexture* m_ResultTexture = nullptr;
};

// A temporary of the current camera's pixel size, upside down and named "ImageEffects Temp": the
// device's HDR or default colour format, a depth buffer with stencil when asked for. Null without a
// pool, a current camera or a texture the pool can give.
RenderTexture* GetImageFilterTemporary(bool withDepth, bool hdr, int antiAliasing);
// The surfaces a texture (null: the back buffer) is drawn into: while a filter writes the chain's
// destination of the chain source's size, the chain source's depth goes with it. False when the
// texture cannot be created.
bool GetImageFilterTargetSurfaces(RenderTexture* texture, RenderSurfaceBase*& color, RenderSurfaceBase*& depth);

// Start-up of the module: the "_MainTex" name, and the filter registration of script behaviours with
// their cameras. The clean-up forgets the blit-copy material.
void InitializeImageFilterModule();
void CleanupImageFilterModule();
