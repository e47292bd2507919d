#pragma once
#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

class Object;
class RenderTexture;

// One full-screen filter a behaviour attached to a camera; copied by value.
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

// A camera's image filters and the temporaries its image passes through while they run. Filters are
// registered by behaviours through the camera; until a behaviour does, both lists are empty and the
// camera renders straight into its target. Main thread.
class ImageFilters
{
public:
    bool HasImageFilters() const { return !m_OpaqueFilters.empty() || !m_FinalFilters.empty(); }
    bool HasOpaqueFilters() const { return !m_OpaqueFilters.empty(); }
    RenderTexture* GetSceneTarget() const { return m_SceneTarget; }
    RenderTexture* GetResultTexture() const { return m_ResultTexture; }
    // The texture the final filters read.
    RenderTexture* GetFinalPassSource(bool needsFilterTarget, bool backBufferCopy) const
    {
        if (!m_OpaqueFilters.empty() && (!m_FinalFilters.empty() || needsFilterTarget) && (!backBufferCopy || needsFilterTarget))
            return m_IntermediateTarget;
        return m_SceneTarget;
    }
    // Takes the filter targets before the camera renders; nothing while no filter is registered.
    void Prepare(bool needsFilterTarget, bool usingHDR, int msaa) {}
    // Runs the opaque or the final filter chain into destination; nothing while no filter is registered.
    void Render(RenderTexture* destination, bool needsFilterTarget, bool afterOpaque, bool backBufferCopy, bool usingHDR) {}

private:
    dynamic_array<ImageFilter> m_OpaqueFilters;
    dynamic_array<ImageFilter> m_FinalFilters;
    RenderTexture* m_SceneTarget = nullptr;
    RenderTexture* m_IntermediateTarget = nullptr;
    RenderTexture* m_ResultTexture = nullptr;
};
