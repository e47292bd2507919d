// Render passes and targets: the engine's current targets, opened as a Metal render pass at the
// first operation that needs an encoder and ended when the targets change, at present or for a blit.
#include <algorithm>
#include <cstring>

#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

namespace
{
// What the engine's quad clear is: installed by the area that draws it; without it a clear inside
// an open pass draws nothing.
MetalQuadClear g_MetalQuadClear = nullptr;

RenderSurfaceMetal* MetalTargetColor0()
{
    return static_cast<RenderSurfaceMetal*>(GetMetalState().currentTargets.color[0]);
}
} // namespace

void SetMetalQuadClear(MetalQuadClear clear) { g_MetalQuadClear = clear; }
MetalQuadClear GetMetalQuadClear() { return g_MetalQuadClear; }

// Records the targets without opening a pass. The pending state lets a following MetalClear become
// the load action of the pass, while any other operation opens it through
// MetalEnsureRenderEncoder.
void MetalSetRenderTargetsNow(const RenderTargetSetup& setup)
{
    // Must come before the new targets are stored: ending a pass reads the old colour target for
    // its mipmaps and then sets colour target 0 and the depth target to null.
    MetalEndRenderPass();
    MetalState& state = GetMetalState();
    state.currentTargets = setup;
    state.encoderState = kMetalPassPending;
    const RenderSurfaceBase* color0 = setup.color[0];
    // The clamp keeps the shifts below valid. A 1024 wide surface at level 3 gives a viewport 128
    // wide.
    const int level = std::clamp(setup.mipLevel, 0, 31);
    const int width = color0 != nullptr ? color0->width >> level : 0;
    const int height = color0 != nullptr ? color0->height >> level : 0;
    state.viewport = RectInt{0, 0, width, height};
    state.scissor = RectInt{0, 0, width, height};
}

// Translates the current targets into a pass descriptor and opens the encoder. Without a command
// buffer it returns and leaves the state as it was, so callers must still check for a null
// encoder.
void MetalBeginRenderPass(uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, float depth)
{
    MetalState& state = GetMetalState();
    if (state.commandBuffer == nullptr)
        return;
    const RenderTargetSetup& targets = state.currentTargets;
    // A negative face is clamped to slice 0.
    const uint64_t slice = static_cast<uint64_t>(std::clamp(targets.cubemapFace, 0, 5));
    MetalRenderPassDescriptor pass;
    const int colorCount = std::clamp(targets.colorCount, 0, int(RenderTargetSetup::kMaxColorTargets));
    for (int i = 0; i < colorCount; ++i)
    {
        const auto* surface = static_cast<const RenderSurfaceMetal*>(targets.color[i]);
        // A missing surface leaves its slot empty, and later targets keep their own index.
        if (surface == nullptr || surface->texture == nullptr)
            continue;
        auto attachment = std::make_shared<MetalRenderPassAttachmentDescriptor>();
        attachment->texture = surface->texture;
        attachment->slice = slice;
        attachment->level = static_cast<uint64_t>(std::max(targets.mipLevel, 0));
        attachment->clearColor[0] = color.r;
        attachment->clearColor[1] = color.g;
        attachment->clearColor[2] = color.b;
        attachment->clearColor[3] = color.a;
        // A requested clear takes precedence over the target's load action.
        attachment->loadAction = (clearFlags & kGfxClearColor) ? kMtlLoadClear
                                 : targets.colorLoadAction[i] == kSurfaceLoadDontCare ? kMtlLoadDontCare
                                                                                      : kMtlLoadLoad;
        attachment->storeAction = targets.colorStoreAction[i] == kSurfaceStoreDontCare ? kMtlStoreDontCare : kMtlStoreStore;
        // A multisampled surface always resolves into its resolve texture, whatever the store byte says.
        if (surface->samples >= 2)
        {
            attachment->storeAction = kMtlStoreMultisampleResolve;
            attachment->resolveTexture = surface->secondTexture;
        }
        pass.colorAttachments[i] = attachment;
    }
    const auto* depthSurface = static_cast<const RenderSurfaceMetal*>(targets.depth);
    // Multisampled depth is not stored, whatever the store action asks for.
    const uint64_t depthStore = (depthSurface != nullptr && (targets.depthStoreAction == kSurfaceStoreDontCare || depthSurface->samples >= 2))
                                    ? kMtlStoreDontCare
                                    : kMtlStoreStore;
    // Depth and stencil share this action unless their own clear flag is set, so clearing depth
    // alone still loads the stencil, provided the load action is not "don't care".
    const uint64_t depthLoad = targets.depthLoadAction == kSurfaceLoadDontCare ? kMtlLoadDontCare : kMtlLoadLoad;
    if (depthSurface != nullptr && depthSurface->texture != nullptr)
    {
        auto attachment = std::make_shared<MetalRenderPassAttachmentDescriptor>();
        attachment->texture = depthSurface->texture;
        attachment->slice = slice;
        attachment->clearDepth = depth;
        attachment->loadAction = (clearFlags & kGfxClearDepth) ? kMtlLoadClear : depthLoad;
        attachment->storeAction = depthStore;
        pass.depthAttachment = attachment;
    }
    // A depth surface keeps its stencil in secondTexture, the field that holds the resolve texture
    // on a colour surface.
    if (depthSurface != nullptr && depthSurface->secondTexture != nullptr)
    {
        auto attachment = std::make_shared<MetalRenderPassAttachmentDescriptor>();
        attachment->texture = depthSurface->secondTexture;
        attachment->slice = slice;
        attachment->clearStencil = stencil;
        attachment->loadAction = (clearFlags & kGfxClearStencil) ? kMtlLoadClear : depthLoad;
        attachment->storeAction = depthStore;
        pass.stencilAttachment = attachment;
    }
    state.renderEncoder = state.commandBuffer->renderCommandEncoderWithDescriptor(pass);
    state.encoderState = kMetalEncoderOpen;
    // A new encoder does not know the stored viewport and scissor, so both are sent again here.
    // This also covers values set while no encoder was open.
    const RectInt& v = state.viewport;
    state.renderEncoder->setViewport(v.x, v.y, v.width, v.height, 0.0, 1.0);
    const RectInt& s = state.scissor;
    // The arguments are unsigned, so a negative value would turn into a huge one without the
    // clamp.
    state.renderEncoder->setScissorRect(uint64_t(std::max(s.x, 0)), uint64_t(std::max(s.y, 0)), uint64_t(std::max(s.width, 0)),
                                        uint64_t(std::max(s.height, 0)));
}

// Opens a pass without clearing if none is open. The colour, stencil and depth passed here have no
// effect because no clear flag is set.
void MetalEnsureRenderEncoder()
{
    if (GetMetalState().encoderState != kMetalEncoderOpen)
        MetalBeginRenderPass(0, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 0, 1.0f);
}

// Does nothing unless an encoder is open, so targets that were set but not used produce no pass.
void MetalEndRenderPass()
{
    MetalState& state = GetMetalState();
    if (state.encoderState != kMetalEncoderOpen)
        return;
    // Metal allows one active encoder per command buffer, so this one must end before the blit
    // encoder below is created.
    if (state.renderEncoder != nullptr)
        state.renderEncoder->endEncoding();
    state.renderEncoder = nullptr;
    const auto* color0 = MetalTargetColor0();
    const uint32_t mipFlags = kSurfaceCreateMipmap | kSurfaceAutoGenerateMips;
    // Both flags are required: the surface must have mipmaps and also ask for them to be
    // generated.
    if (color0 != nullptr && color0->texture != nullptr && (color0->flags & mipFlags) == mipFlags && state.commandBuffer != nullptr)
    {
        std::shared_ptr<MetalBlitCommandEncoder> blit = state.commandBuffer->blitCommandEncoder();
        blit->generateMipmapsForTexture(color0->texture);
        blit->endEncoding();
    }
    state.encoderState = kMetalPassEnded;
    // Forgetting the surfaces makes SetRenderTargets see a change when the same ones are set
    // again, so that a new pass is prepared. They are cleared last because the mipmap step needs
    // colour target 0.
    state.currentTargets.color[0] = nullptr;
    state.currentTargets.depth = nullptr;
}

// The rectangle is stored even with no encoder open, and MetalBeginRenderPass sends it when the
// next pass starts.
void MetalApplyViewport(const RectInt& rect)
{
    MetalState& state = GetMetalState();
    state.viewport = rect;
    if (state.encoderState == kMetalEncoderOpen && state.renderEncoder != nullptr)
        state.renderEncoder->setViewport(rect.x, rect.y, rect.width, rect.height, 0.0, 1.0);
}

void MetalApplyScissor(const RectInt& rect)
{
    MetalState& state = GetMetalState();
    state.scissor = rect;
    if (state.encoderState == kMetalEncoderOpen && state.renderEncoder != nullptr)
        state.renderEncoder->setScissorRect(uint64_t(std::max(rect.x, 0)), uint64_t(std::max(rect.y, 0)),
                                            uint64_t(std::max(rect.width, 0)), uint64_t(std::max(rect.height, 0)));
}

void MetalResetScissor()
{
    // Without a colour surface 0 (after a pass ended) the scissor becomes empty until the next target change.
    const RenderSurfaceBase* color0 = GetMetalState().currentTargets.color[0];
    MetalApplyScissor(RectInt{0, 0, color0 != nullptr ? color0->width : 0, color0 != nullptr ? color0->height : 0});
}

void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup)
{
    const RenderTargetSetup& current = GetMetalState().currentTargets;
    // The change test covers the surfaces, count, level, face and the flags word; actions do not count.
    constexpr size_t kCompared = offsetof(RenderTargetSetup, reserved);
    static_assert(kCompared == 22 * 4, "the change test reads 22 words");
    // This is a bytewise comparison, so unused entries in the setup must be filled consistently,
    // or equal targets count as a change. A setup that differs only in its load or store actions
    // is ignored.
    if (std::memcmp(&setup, &current, kCompared) == 0)
        return;
    m_Stats.AddRenderTargetChange();
    // The new targets get a new encoder, which inherits nothing from the old one, so the cached
    // state is dropped along with them.
    ResetCachedState();
    MetalSetRenderTargetsNow(setup);
}

void MetalClear(uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, float depth)
{
    // Before the pass opens, the clear costs no draw, as it becomes the load action. Once a pass
    // has been opened, the installed quad clear has to draw it.
    if (GetMetalState().encoderState == kMetalPassPending)
    {
        MetalBeginRenderPass(clearFlags, color, stencil, depth);
        return;
    }
    MetalEnsureRenderEncoder();
    if (g_MetalQuadClear != nullptr)
        g_MetalQuadClear(clearFlags, color);
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    MetalClear(clearFlags, color, stencil, depth);
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    // The device keeps its own copy next to the one in the Metal state.
    m_Viewport = rect;
    MetalApplyViewport(rect);
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    MetalApplyScissor(rect);
}

void GfxDeviceMetal::DisableScissor() { MetalResetScissor(); }

void GfxDeviceMetal::MarkContentsUnneeded(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        surface->loadAction = kSurfaceLoadDontCare;
}

void GfxDeviceMetal::ResolveMultisampledColor(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    auto* from = static_cast<RenderSurfaceMetal*>(source);
    auto* to = static_cast<RenderSurfaceMetal*>(destination);
    if (from == nullptr || to == nullptr)
        return;
    // The resolve itself is the pass's store action; the destination takes over the resolved texture.
    to->texture = from->secondTexture;
    // Follows the assignment above, so that the destination's texture ID leads to the resolved
    // texture.
    BindMetalTexture(to->textureID, to->texture);
}

RenderSurfaceBase* GfxDeviceMetal::GetCurrentColorTarget(int index)
{
    if (index < 0 || index >= RenderTargetSetup::kMaxColorTargets)
        return nullptr;
    return GetMetalState().currentTargets.color[index];
}

RenderSurfaceBase* GfxDeviceMetal::GetCurrentDepthTarget() { return GetMetalState().currentTargets.depth; }
int GfxDeviceMetal::GetActiveColorTargetCount() const { return GetMetalState().currentTargets.colorCount; }

// Gives 0 without a colour target 0, which is also the case after a pass has ended.
int GfxDeviceMetal::GetBoundTargetWidth() const
{
    const RenderSurfaceBase* color0 = GetMetalState().currentTargets.color[0];
    return color0 != nullptr ? color0->width : 0;
}

int GfxDeviceMetal::GetBoundTargetHeight() const
{
    const RenderSurfaceBase* color0 = GetMetalState().currentTargets.color[0];
    return color0 != nullptr ? color0->height : 0;
}

// The returned surface is released through DestroyTargetSurface.
RenderSurfaceBase* GfxDeviceMetal::CreateColorTarget(TextureID texture, int width, int height, int samples, int volumeDepth,
                                                     int dimension, int format, uint32_t flags)
{
    MetalSurfaceDescription description;
    description.width = width;
    description.height = height;
    description.depth = volumeDepth;
    description.antiAliasing = samples;
    return CreateMetalColorSurface(format, texture, dimension, flags, description);
}

RenderSurfaceBase* GfxDeviceMetal::CreateDepthTarget(TextureID texture, int width, int height, int samples, int dimension,
                                                     int depthFormat, uint32_t flags)
{
    MetalSurfaceDescription description;
    description.width = width;
    description.height = height;
    description.antiAliasing = samples;
    return CreateMetalDepthSurface(depthFormat, texture, dimension, flags, description);
}

// Takes the handle by reference and sets it to null when the surface is destroyed. Back buffers
// are left alone, and their handle keeps its value.
void GfxDeviceMetal::DestroyTargetSurface(RenderSurfaceBase*& handle)
{
    // The pointer is copied first because the handle is cleared before the comparisons below.
    RenderSurfaceBase* surface = handle;
    auto* metal = static_cast<RenderSurfaceMetal*>(surface);
    if (metal == nullptr || metal->backBuffer != 0)
        return;
    handle = nullptr;
    // A surface destroyed while it is a current target leaves the targets.
    MetalState& state = GetMetalState();
    for (RenderSurfaceBase*& color : state.currentTargets.color)
        if (color == surface)
            color = nullptr;
    if (state.currentTargets.depth == surface)
        state.currentTargets.depth = nullptr;
    // Comes last, once the current targets no longer refer to the surface.
    DestroyMetalSurface(metal);
}
