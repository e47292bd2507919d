// The GLES device's render-target slots: surfaces, target switches, resolves, read-back and copies.
#include <algorithm>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlesReadback.h"
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"
#include "Runtime/Image/ImageView.h"

// Creates and destroys render surfaces, switches the current target set, and resolves or copies
// pixels between surfaces, textures and CPU memory. The framebuffer state from
// GetGlesFramebufferState holds the current setup, and the target switch, the queries and the
// copies go through it. While there is none, the queries answer with the display surfaces or fixed
// defaults, and switches, resolves and texture copies do nothing. Creating a colour target with a
// valid texture ID records its format in m_ColorTargetFormats, and destroying that surface removes
// the entry again.
RenderSurfaceBase* GfxDeviceGLES::CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth,
                                                    int dimension, int format, uint32_t flags)
{
    GlesSurfaceSize size;
    size.width = width;
    size.height = height;
    size.depth = volumeDepth;
    size.samples = samples;
    if (texture.IsValid())
        m_ColorTargetFormats[texture] = format;
    return CreateColorSurfaceGLES(*this, format, texture, dimension, flags, size);
}

// Unlike a colour target, a depth target sets no size.depth, which keeps its default, and its
// format is not entered in m_ColorTargetFormats.
RenderSurfaceBase* GfxDeviceGLES::CreateDepthTarget(TextureID texture, int width, int height, int samples, int dimension,
                                                    int depthFormat, uint32_t flags)
{
    GlesSurfaceSize size;
    size.width = width;
    size.height = height;
    size.samples = samples;
    return CreateDepthSurfaceGLES(*this, depthFormat, texture, dimension, flags, size);
}

// Takes the handle by reference and clears it, so a second call through the same handle finds null
// and returns.
void GfxDeviceGLES::DestroyTargetSurface(RenderSurfaceBase*& handle)
{
    RenderSurfaceBase* surface = handle;
    if (surface == nullptr)
        return;
    handle = nullptr;
    // Has to run before the surface is handed over for destruction below, because the texture ID
    // is read from its record. The colorSurface test keeps a depth surface from erasing a colour
    // format stored under the same ID.
    if (surface->colorSurface != 0 && surface->textureID.IsValid())
        m_ColorTargetFormats.erase(surface->textureID);
    if (GlesFramebufferState* framebuffer = GetGlesFramebufferState())
        framebuffer->DestroySurface(surface, true);
    else
        FreeRenderSurfaceRecordGLES(static_cast<GlesRenderSurface*>(surface));
}

// True means the targets were switched. False covers both a missing framebuffer state and a setup
// equal to the current one, so it is not by itself an error.
bool GfxDeviceGLES::ChangeRenderTargets(const RenderTargetSetup& setup)
{
    GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    if (framebuffer == nullptr)
        return false;
    // Only what makes the framebuffer is taken over; a count outside 0..8 is clamped.
    RenderTargetSetup copy;
    // The clamped count also bounds the loop below: a colorCount of -1 copies no colour surface,
    // and one above the maximum never indexes past the array.
    copy.colorCount = std::clamp<int32_t>(setup.colorCount, 0, RenderTargetSetup::kMaxColorTargets);
    for (int i = 0; i < copy.colorCount; ++i)
        copy.color[i] = setup.color[i];
    copy.mipLevel = setup.mipLevel;
    copy.cubemapFace = setup.cubemapFace;
    copy.depth = setup.depth;
    // Compares the copy, not the caller's setup, so a difference only in fields that were not
    // taken over causes no switch. Returning here also keeps the statistics to real changes.
    if (copy == framebuffer->GetCurrentSetup())
        return false;
    m_Stats.AddRenderTargetChange();
    framebuffer->SetRenderTargets(copy);
    return true;
}

// Resolves only when the source has more than one sample and the destination's texture record has
// a GL name; otherwise it logs a warning and copies nothing. The region is the destination's width
// and height.
void GfxDeviceGLES::ResolveMultisampledColor(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr)
    {
        ReportMessage("RenderTexture: Resolving NULL buffers.", 0, "", __LINE__, kLogModeWarning, 0);
        return;
    }
    if (source->colorSurface == 0 || destination->colorSurface == 0)
    {
        ReportMessage("RenderTexture: Resolving non-color surfaces.", 0, "", __LINE__, kLogModeWarning, 0);
        return;
    }
    const GlesTextureRecord* texture = FindGlesTextureRecord(destination->textureID);
    GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    if (source->samples > 1 && texture != nullptr && texture->name != 0 && framebuffer != nullptr)
    {
        // Shader writes into the destination must land before the resolve overwrites it.
        IssueBarrierIfNeeded(texture->writeStamp, kGlesBarrierKindFramebuffer);
        framebuffer->BindCurrentTargets();
        m_Api.ResolveFramebuffer(framebuffer->GetColorFramebuffer(source), framebuffer->GetColorFramebuffer(destination),
                                 destination->width, destination->height, 0);
        return;
    }
    // Reached with two non-null colour surfaces as well, for instance when the source has a single
    // sample or the destination has no texture record.
    ReportMessage("RenderTexture: Resolving NULL buffers.", 0, "", __LINE__, kLogModeWarning, 0);
}

void GfxDeviceGLES::MarkContentsUnneeded(RenderSurfaceBase* surface)
{
    if (GlesFramebufferState* framebuffer = GetGlesFramebufferState())
        framebuffer->MarkContentsUnneeded(surface);
}

// The first surface is ignored; the depth surface alone decides what is copied.
void GfxDeviceGLES::CopyDepthIntoTexture(RenderSurfaceBase*, RenderSurfaceBase* depthSurface)
{
    if (depthSurface == nullptr)
        return;
    // Shader writes to the depth texture have to be finished before framebuffer work touches it,
    // so the barrier precedes the copy.
    if (const GlesTextureRecord* texture = FindGlesTextureRecord(depthSurface->textureID))
        IssueBarrierIfNeeded(texture->writeStamp, kGlesBarrierKindFramebuffer);
    if (GlesFramebufferState* framebuffer = BindCurrentTargetsForWork())
        CopyDepthToTextureGLES(*framebuffer, *static_cast<GlesRenderSurface*>(depthSurface));
}

RenderSurfaceBase* GfxDeviceGLES::GetCurrentColorTarget(int index)
{
    const GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    if (framebuffer == nullptr)
        return index == 0 ? m_DisplayColor : nullptr;
    const RenderTargetSetup& setup = framebuffer->GetCurrentSetup();
    // With colorCount 2, indices 0 and 1 give their surfaces, while 2 or -1 gives null.
    return index >= 0 && index < setup.colorCount && index < RenderTargetSetup::kMaxColorTargets ? setup.color[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::GetCurrentDepthTarget()
{
    const GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    return framebuffer != nullptr ? framebuffer->GetCurrentSetup().depth : m_DisplayDepth;
}

int GfxDeviceGLES::GetActiveColorTargetCount() const
{
    const GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    // The fallback of 1 matches GetCurrentColorTarget, which then answers index 0 with the
    // display's colour surface.
    return framebuffer != nullptr ? framebuffer->GetCurrentSetup().colorCount : 1;
}

int GfxDeviceGLES::GetCurrentTargetValue() const
{
    const GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    return framebuffer != nullptr ? framebuffer->GetCurrentTargetValue() : 0;
}

bool GfxDeviceGLES::CopyDisplayToImage(int x, int y, int width, int height, void* pixels)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    const GLuint draw = m_Api.GetBoundFramebuffer(0);
    // glReadPixels takes its pixels from the read framebuffer, so that binding is pointed at the
    // framebuffer being drawn to.
    m_Api.BindFramebuffer(1, draw);
    // A multisampled framebuffer (the display's, with anti-aliasing on) cannot be read: GL refuses the
    // read, the pixels stay as they were and the copy would still answer true. It is resolved into a
    // temporary surface first, which is read instead.
    GlesFramebufferState* framebuffer = GetGlesFramebufferState();
    // Only colour target 0 is resolved. A null result means there is no temporary surface, and the
    // read uses the framebuffer bound above.
    GlesRenderSurface* resolved =
        framebuffer != nullptr
            ? CreateResolveSurfaceGLES(*this, *framebuffer, static_cast<const GlesRenderSurface*>(framebuffer->GetCurrentSetup().color[0]), nullptr)
            : nullptr;
    // Four bytes are written per pixel, so a 64 by 32 region needs 8192 bytes at the destination.
    // GL counts y from the bottom, so the first row stored is the lowest one.
    m_Api.gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (resolved != nullptr)
    {
        // The temporary surface is released only after the read, which takes its pixels from it;
        // then the read binding returns to the drawn framebuffer.
        ReleaseResolveSurfaceGLES(*framebuffer, draw, resolved);
        m_Api.BindFramebuffer(1, draw);
    }
    return true;
}

// Also answers false when the current targets cannot be bound for the work, in which case the
// image is not touched.
bool GfxDeviceGLES::ReadPixels(ImageView& image, int x, int y, int width, int height, int destinationX, int destinationY)
{
    GlesFramebufferState* framebuffer = BindCurrentTargetsForWork();
    return framebuffer != nullptr && ReadPixelsGLES(*this, *framebuffer, image, x, y, width, height, destinationX, destinationY);
}

// The unnamed integer argument has no effect on the copy.
void GfxDeviceGLES::CopyFramebufferToTexture(RenderSurfaceBase* destination, int, int x, int y, int width, int height)
{
    // The back buffer has no texture to copy into.
    if (destination == nullptr || destination->backBuffer != 0)
        return;
    if (GlesFramebufferState* framebuffer = BindCurrentTargetsForWork())
        CopyFramebufferToTextureGLES(*this, *framebuffer, *static_cast<GlesRenderSurface*>(destination), x, y, width, height);
}
