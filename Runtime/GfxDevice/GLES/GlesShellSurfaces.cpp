/*
 * Wraps GL textures, renderbuffers and framebuffers owned by the shell in engine surfaces, and
 * makes such surfaces the device's back buffer, render target or blit destination. A wrapped
 * texture is reached through an engine texture id recorded in the device's id-to-name map, while a
 * renderbuffer is held directly in the record. Destroying a surface first clears the framebuffer
 * caches of the contexts, then the id record, and frees the memory last. Each call looks the
 * device up afresh, so nothing here keeps a device pointer.
 */
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"

#include <algorithm>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesBlitProgram.h"
#include "Runtime/GfxDevice/GLES/GlesContextSet.h"
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"

namespace
{
// The cast gives null when there is no device or when the current one is not a GLES device.
GfxDeviceGLES* ShellSurfacesDevice() { return dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr()); }

// Refreshes a given record or makes a new one, and sets the fields that wrapped and placeholder
// surfaces share. The cast is unchecked, so a surface passed in must be a GlesRenderSurface.
GlesRenderSurface* ShellSurfacesRecord(RenderSurfaceBase* surface, bool isColor, const ShellSurfaceDescription& description)
{
    GlesRenderSurface* record = static_cast<GlesRenderSurface*>(surface);
    if (record == nullptr)
        record = new GlesRenderSurface();
    record->width = description.width;
    record->height = description.height;
    record->depth = std::max(description.depth, 1);
    record->samples = std::max(description.samples, 1);
    record->colorSurface = isColor ? 1 : 0;
    // Keep on both sides preserves what the buffer holds across a change of render target.
    record->loadAction = kSurfaceLoadKeep;
    record->storeAction = kSurfaceStoreKeep;
    record->dimension = 2;
    return record;
}

// Drops the id-to-name mapping and resets the id in the record. The GL texture itself is left
// alone because it belongs to the shell.
void ShellSurfacesForgetTexture(GlesRenderSurface& record)
{
    if (!record.textureID.IsValid())
        return;
    EraseGlesTextureRecord(record.textureID);
    record.textureID = TextureID();
}
} // namespace

RenderSurfaceBase* WrapGLESSurface(RenderSurfaceBase* surface, bool isColor, uint32_t texture, uint32_t renderbuffer,
                                   uint32_t internalFormat, const ShellSurfaceDescription& description)
{
    GfxDeviceGLES* device = ShellSurfacesDevice();
    if (device == nullptr)
        return surface;
    GlesRenderSurface* record = ShellSurfacesRecord(surface, isColor, description);
    // Shell storage: the device must never allocate or delete it.
    record->flags = kGlesSurfaceExternalStorage;
    record->glFormat = internalFormat;
    // A texture takes precedence when both names are given, so a record holds one kind of backing
    // at a time.
    record->renderbuffer = texture != 0 ? 0 : renderbuffer;
    if (texture != 0)
    {
        // A refresh keeps the id and changes only the name behind it, so holders of the id follow
        // to the new GL texture.
        if (!record->textureID.IsValid())
            record->textureID = device->AllocateTextureId();
        RecordGlesTextureName(record->textureID, texture);
    }
    else
        ShellSurfacesForgetTexture(*record);
    return record;
}

RenderSurfaceBase* CreatePlaceholderSurface(RenderSurfaceBase* surface, bool isColor, const ShellSurfaceDescription& description)
{
    if (ShellSurfacesDevice() == nullptr)
        return surface;
    GlesRenderSurface* record = ShellSurfacesRecord(surface, isColor, description);
    // A reused record may still map an id to a shell texture, so the mapping goes before the
    // record becomes a dummy.
    ShellSurfacesForgetTexture(*record);
    record->flags = kGlesSurfaceDummy;
    record->renderbuffer = 0;
    record->glFormat = 0;
    return record;
}

void DestroyEngineSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    GlesRenderSurface* record = static_cast<GlesRenderSurface*>(surface);
    // Every context record is visited, not just the current one, and this happens before the
    // record is freed so that no cache is left with a pointer to released memory.
    if (GfxDeviceGLES* device = ShellSurfacesDevice())
        if (GlesContextSet* contexts = device->GetContextSet())
            for (const auto& [key, context] : contexts->GetRecords())
                context->framebuffer.ForgetSurface(surface);
    ShellSurfacesForgetTexture(*record);
    FreeRenderSurfaceRecordGLES(record);
}

void AssignFramebufferToSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    GfxDeviceGLES* device = ShellSurfacesDevice();
    GlesFramebufferState* state = device != nullptr ? device->GetGlesFramebufferState() : nullptr;
    if (state == nullptr)
        return;
    RenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, depth);
    state->RegisterFramebuffer(setup, framebuffer);
}

void BindFramebufferCached(int kind, uint32_t framebuffer)
{
    GfxDeviceGLES* device = ShellSurfacesDevice();
    if (device == nullptr)
        return;
    device->GetApi().BindFramebuffer(kind, framebuffer);
    // The device's own idea of what is bound no longer holds: its next work binds again.
    if (GlesFramebufferState* state = device->GetGlesFramebufferState(); state != nullptr && kind == 0)
        state->ForgetAppliedState();
}

void SetEngineBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = ShellSurfacesDevice();
    GlesFramebufferState* state = device != nullptr ? device->GetGlesFramebufferState() : nullptr;
    // Both surfaces are required here, since they are dereferenced below.
    if (state == nullptr || color == nullptr || depth == nullptr)
        return;
    RenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, depth);
    // The framebuffer is looked up by the pair, then stored with the new back buffer, and only
    // then is the default setup selected, so the selection sees the new surfaces.
    const GLuint framebuffer = state->GetFramebuffer(setup);
    state->SetBackBufferSurfaces(*static_cast<GlesRenderSurface*>(color), *static_cast<GlesRenderSurface*>(depth), framebuffer);
    state->SelectSetup(GlesFramebufferState::kSetupDefault, false);
}

void SetEngineRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = ShellSurfacesDevice();
    if (device == nullptr)
        return;
    RenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, depth);
    device->SetRenderTargets(setup);
}

void PointTextureAtSurfaceGLES(TextureID texture, const RenderSurfaceBase* engineColor)
{
    // The GL name is copied at the time of the call. If the surface is later wrapped around
    // another texture, this id keeps the old name until the call is repeated.
    if (engineColor != nullptr)
        RecordGlesTextureName(texture, FindGlesTextureName(engineColor->textureID));
}

void BlitTextureToSystemBuffersGLES(TextureID texture, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth)
{
    GfxDeviceGLES* device = ShellSurfacesDevice();
    if (device == nullptr || systemColor == nullptr)
        return;
    SetEngineRenderTarget(systemColor, systemDepth);
    device->ResetCachedState();
    // The clear comes before the program check, so the target ends up opaque black when the blit
    // program cannot be created.
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    GlesBlitProgram& blit = GetShellBlitProgramGLES();
    // The program is made on first use, and after a failure the next blit tries again.
    if (!blit.IsCreated() && !blit.Create(*device))
        return;
    if (GlesFramebufferState* state = device->GetGlesFramebufferState())
        state->BindCurrentTargets();
    blit.Draw(*device, texture);
}

uint32_t WrappedSurfaceTextureName(const RenderSurfaceBase* surface)
{
    // A placeholder has neither a valid id nor a renderbuffer, so it answers 0, the same as null.
    if (surface == nullptr)
        return 0;
    if (surface->textureID.IsValid())
    {
        return FindGlesTextureName(surface->textureID);
    }
    return static_cast<const GlesRenderSurface*>(surface)->renderbuffer;
}
