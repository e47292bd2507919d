/*
 * Tracks the render targets of one GL context and turns them into framebuffer objects, viewport
 * and scissor calls, clears and invalidations. A requested setup first becomes m_CurrentSetup and
 * gets a framebuffer from the cache; BindCurrentTargets later copies it to m_BoundSetup, binds it
 * and carries out the load actions stored on its surfaces. Load and store actions are one-shot
 * marks on the surfaces, reset to keep once they are used. The cache, the three setups and the
 * surfaces refer to each other by raw pointer, so a surface has to go through DestroySurface or
 * ForgetSurface before its memory goes away. The back-buffer surfaces are the exception: they are
 * globals whose contents change while their addresses stay the same.
 */
#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesDeviceState.h"
#include "Runtime/GfxDevice/GLES/GlesRenderSurface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GLES/GlesTextureRecords.h"

namespace
{
// The back buffer's two surfaces, shared by every context's framebuffer state.
GlesRenderSurface g_FramebufferBackBufferColor;
GlesRenderSurface g_FramebufferBackBufferDepth;

GLuint FramebufferTextureName(const RenderSurfaceBase& surface)
{
    // An invalid ID gives 0, which GetFramebuffer takes as the sign to attach the surface's
    // renderbuffer instead.
    if (!surface.textureID.IsValid())
        return 0;
    return FindGlesTextureName(surface.textureID);
}

// The cast is unchecked, so a non-null surface passed here must really be a GlesRenderSurface.
// Null stays null.
const GlesRenderSurface* AsGles(const RenderSurfaceBase* surface) { return static_cast<const GlesRenderSurface*>(surface); }

// A dummy holds a place in a setup but is neither drawn to nor cleared: BindSetup gives its slot
// GL_NONE and Clear skips it.
bool IsFramebufferDummy(const RenderSurfaceBase* surface) { return surface == nullptr || (surface->flags & kSurfaceCreateNeverUsed) != 0; }

// These formats keep depth and stencil in one image, so the same GL object can fill both
// attachment points.
bool IsPackedDepthStencilFormat(GLenum format)
{
    return format == GL_DEPTH_STENCIL || format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
}

// Compares by address. A null surface would match a setup without depth, so DestroySurface and
// ForgetSurface return on null before they ask.
bool SetupUsesSurface(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    if (setup.depth == surface)
        return true;
    const int count = std::clamp<int>(setup.colorCount, 0, RenderTargetSetup::kMaxColorTargets);
    for (int i = 0; i < count; ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}

// Clamping keeps loops over the colour array inside its bounds whatever count the caller stored; a
// count of -1, for example, is treated as 0.
int SetupColorCount(const RenderTargetSetup& setup) { return std::clamp<int>(setup.colorCount, 0, RenderTargetSetup::kMaxColorTargets); }

// Width and height stay 0 until real values are written into the record, for instance by
// SetBackBufferSurfaces. The default textureID makes the surface count as one without a texture.
void ResetBackBufferSurface(GlesRenderSurface& surface, bool color)
{
    surface.textureID = TextureID();
    surface.width = 0;
    surface.height = 0;
    surface.depth = 0;
    surface.flags = 0;
    surface.loadAction = 0;
    surface.storeAction = 0;
    surface.samples = 1;
    surface.colorSurface = color ? 1 : 0;
    surface.hasStencil = 1;
    surface.backBuffer = 1;
    surface.isDefaultFramebuffer = true;
}

// The label of a surface's GL object, for naming the framebuffer after its attachments.
std::string FramebufferSurfaceLabel(GlesApi& api, const RenderSurfaceBase& surface)
{
    if (surface.textureID.IsValid())
        return api.GetObjectLabel(kGlesLabelTexture, FramebufferTextureName(surface));
    const GLuint renderbuffer = AsGles(&surface)->renderbuffer;
    return renderbuffer != 0 ? api.GetObjectLabel(kGlesLabelRenderbuffer, renderbuffer) : std::string();
}
} // namespace

// This must stay a strict weak ordering, because std::map treats two setups as the same key when
// neither is less than the other. A field added here splits the cache further; a field that
// changes the attachments but is left out makes two different setups share one framebuffer.
bool GlesSetupLess::operator()(const RenderTargetSetup& a, const RenderTargetSetup& b) const
{
    if (a.colorCount != b.colorCount)
        return static_cast<uint32_t>(a.colorCount) < static_cast<uint32_t>(b.colorCount);
    // The counts are equal at this point, so the count of a also bounds b. Slots past the count
    // are not compared, and leftovers there do not matter.
    for (int i = 0; i < SetupColorCount(a); ++i)
        if (a.color[i] != b.color[i])
            return std::less<const RenderSurfaceBase*>()(a.color[i], b.color[i]);
    // std::less gives a total order even for pointers to unrelated objects, which the built-in <
    // does not promise.
    if (a.depth != b.depth)
        return std::less<const RenderSurfaceBase*>()(a.depth, b.depth);
    if (a.mipLevel != b.mipLevel)
        return static_cast<uint32_t>(a.mipLevel) < static_cast<uint32_t>(b.mipLevel);
    return a.cubemapFace < b.cubemapFace;
}

void InitRenderTargetSetup(RenderTargetSetup& setup, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Starting from a fresh setup drops colours and actions left over from an earlier use of the
    // same variable.
    setup = RenderTargetSetup();
    setup.color[0] = color;
    setup.depth = depth;
    // A null colour gives a count of 0, which makes a depth-only setup.
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
}

void GlesClearBuffers(GlesApi& api, bool color, bool depth, bool stencil, const ColorRGBAf& colorValue, int stencilValue,
                      float depthValue)
{
    GlesDeviceState* state = GetCurrentGlesDeviceState();
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLbitfield mask = 0;
    if (color)
    {
        // GL clears obey the colour, depth and stencil write masks, so a mask left off by the last
        // draw would leave that buffer untouched. The tracked state is changed only when it
        // belongs to the same GlesApi; otherwise the masks are used as they stand.
        if (state != nullptr && state->api == &api)
            GlesApplyBlendState(*state, state->BlendStateWithColorMask(nullptr, kColorWriteAll), state->alphaReference);
        mask |= GL_COLOR_BUFFER_BIT;
        if (caps.gles.hasCoverageSampleNV)
            mask |= GL_COVERAGE_BUFFER_BIT_NV;
    }
    if (depth)
    {
        if (state != nullptr && state->api == &api)
            GlesApplyDepthState(*state, state->DepthStateWithWrite(nullptr, true));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil)
    {
        if (state != nullptr && state->api == &api)
            GlesApplyStencilState(*state, state->StencilStateWithWriteMask(nullptr, 255), state->stencilReference);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // With nothing asked for, no GL call is made.
    if (mask == 0)
        return;
    const float values[4] = {colorValue.r, colorValue.g, colorValue.b, colorValue.a};
    api.Clear(mask, values, stencilValue, depthValue);
}

GlesFramebufferState::GlesFramebufferState(GlesApi& api, GlesContextRecord* owner, GfxDevice* device)
    : m_Owner(owner), m_Api(&api), m_Device(device)
{
}

GlesRenderSurface* GlesFramebufferState::GetBackBufferColor() { return &g_FramebufferBackBufferColor; }
GlesRenderSurface* GlesFramebufferState::GetBackBufferDepth() { return &g_FramebufferBackBufferDepth; }

// Enters the given name in the cache under the default setup, so GetFramebuffer finds the
// drawable's framebuffer there and does not build one. No GL call is made.
void GlesFramebufferState::InitBackBuffer(GlesRenderSurface*& color, GlesRenderSurface*& depth, GLuint framebuffer)
{
    ResetBackBufferSurface(g_FramebufferBackBufferColor, true);
    ResetBackBufferSurface(g_FramebufferBackBufferDepth, false);
    InitRenderTargetSetup(m_DefaultSetup, &g_FramebufferBackBufferColor, &g_FramebufferBackBufferDepth);
    m_Framebuffers[m_DefaultSetup] = framebuffer;
    m_CurrentSetup = m_DefaultSetup;
    m_BoundSetup = m_DefaultSetup;
    m_CurrentFramebuffer = framebuffer;
    color = &g_FramebufferBackBufferColor;
    depth = &g_FramebufferBackBufferDepth;
}

void GlesFramebufferState::SetBackBufferSurfaces(const GlesRenderSurface& color, const GlesRenderSurface& depth, GLuint framebuffer)
{
    // The contents are copied into the globals and the addresses stay, so cache keys and setups
    // that point at them remain valid. The test skips copying a record onto itself when the caller
    // passes what GetBackBufferColor returned.
    if (&color != &g_FramebufferBackBufferColor)
        g_FramebufferBackBufferColor = color;
    if (&depth != &g_FramebufferBackBufferDepth)
        g_FramebufferBackBufferDepth = depth;
    InitRenderTargetSetup(m_DefaultSetup, &g_FramebufferBackBufferColor, &g_FramebufferBackBufferDepth);
    m_Framebuffers[m_DefaultSetup] = framebuffer;
    // Neither setup being less than the other means they are the same cache key. Then the current
    // setup is the back buffer, and its remembered framebuffer name has to follow the new one.
    if (!GlesSetupLess()(m_CurrentSetup, m_DefaultSetup) && !GlesSetupLess()(m_DefaultSetup, m_CurrentSetup))
        m_CurrentFramebuffer = framebuffer;
}

void GlesFramebufferState::RegisterFramebuffer(const RenderTargetSetup& setup, GLuint name) { m_Framebuffers[setup] = name; }

// Returns a reference to a member, which changes when that setup is replaced; SelectSetup takes a
// copy for this reason. Any value other than default or bound gives the current setup.
const RenderTargetSetup& GlesFramebufferState::SetupFor(int which) const
{
    switch (which)
    {
        case kSetupDefault: return m_DefaultSetup;
        case kSetupBound: return m_BoundSetup;
        default: return m_CurrentSetup;
    }
}

GLuint GlesFramebufferState::GetFramebuffer(const RenderTargetSetup& setup)
{
    auto found = m_Framebuffers.find(setup);
    if (found != m_Framebuffers.end())
        return found->second;

    GlesApi& api = *m_Api;
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint name = 0;
    api.gl.GenFramebuffers(1, &name);
    // Creation can happen while another framebuffer is in use, as SetRenderTargets calls this
    // before anything new is bound. The old binding is remembered here and put back at the end, so
    // that m_BoundSetup still matches GL.
    const GLuint previous = api.GetBoundFramebuffer(0);
    api.BindFramebuffer(0, name);

    bool warnedMipLevel = false;
    for (int i = 0; i < SetupColorCount(setup); ++i)
    {
        const GlesRenderSurface* surface = AsGles(setup.color[i]);
        const GLenum attachment = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i);
        const GLuint texture = surface != nullptr ? FramebufferTextureName(*surface) : 0;
        // A surface with a texture name and a known format is attached as a texture. Otherwise its
        // renderbuffer is used, and a null surface passes 0, which leaves the slot empty.
        if (texture != 0 && surface->glFormat != 0)
        {
            GLint level = 0;
            // Without the capability, level 0 is attached whatever was asked for. A setup with mip
            // level 2 and several colours then warns once, not once per colour.
            if (caps.gles.hasMipLevelRenderTargets)
                level = setup.mipLevel;
            else if (setup.mipLevel != 0 && !warnedMipLevel)
            {
                ReportMessage("Warning: Rendering to mipmap levels other than zero is not supported on this device", 0, "",
                              __LINE__, kLogModeWarning, 0);
                warnedMipLevel = true;
            }
            if (surface->dimension == 4)
            {
                // The six cube face targets are consecutive GL values, so the face is an offset
                // from POSITIVE_X, with values outside 0 to 5 held to the ends. Face 3 gives
                // NEGATIVE_Y, -1 gives POSITIVE_X and 7 gives NEGATIVE_Z.
                const int face = setup.cubemapFace;
                const GLenum target = face < 0 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X
                                      : face > 5 ? GL_TEXTURE_CUBE_MAP_NEGATIVE_Z
                                                 : static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
                api.gl.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, texture, level);
            }
            else if (surface->samples >= 2 && caps.gles.hasMultisampledRenderToTexture &&
                     api.gl.FramebufferTexture2DMultisampleEXT != nullptr)
                api.gl.FramebufferTexture2DMultisampleEXT(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, level, surface->samples);
            else
                api.gl.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, level);
        }
        else
            api.gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, surface != nullptr ? surface->renderbuffer : 0);
    }

    if (const GlesRenderSurface* depth = AsGles(setup.depth))
    {
        const bool depthStencil = caps.hasPackedDepthStencil && IsPackedDepthStencilFormat(depth->glFormat);
        const GLuint texture = FramebufferTextureName(*depth);
        if (texture != 0)
        {
            api.gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            // The texture also serves as stencil only when its format is packed and the device
            // supports such textures. For GL_DEPTH24_STENCIL8 with both capabilities the same name
            // goes to both points; for a depth-only format the stencil point gets 0.
            api.gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                        depthStencil && caps.hasDepthStencilTextures ? texture : 0, 0);
        }
        else
        {
            api.gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            api.gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil ? depth->renderbuffer : 0);
        }
    }

    // A framebuffer whose attachments all carry one label takes it, so debuggers show what it draws.
    if (caps.gles.hasDebugLabel)
    {
        std::string label;
        bool any = false, same = true;
        auto read = [&](const RenderSurfaceBase& surface) {
            std::string text = FramebufferSurfaceLabel(api, surface);
            if (any && text != label)
                same = false;
            // The first label is kept and later ones are only compared with it. Two surfaces
            // labelled "Shadow" name the framebuffer "Shadow", while "Shadow" and "Scene" leave it
            // without a name.
            label = any ? label : text;
            any = true;
        };
        for (int i = 0; i < SetupColorCount(setup); ++i)
            if (!IsFramebufferDummy(setup.color[i]))
                read(*setup.color[i]);
        if (setup.depth != nullptr)
            read(*setup.depth);
        if (any && same && !label.empty())
            api.SetObjectLabel(kGlesLabelFramebuffer, name, static_cast<int>(label.size()), label.c_str());
    }

    api.BindFramebuffer(0, previous);
    // The key is a copy of the setup, load and store actions included, but those never take part
    // in a lookup.
    m_Framebuffers.emplace(setup, name);
    return name;
}

// The setup has no depth surface, so its cache entry is separate from one that pairs the same
// colour with depth.
GLuint GlesFramebufferState::GetColorFramebuffer(RenderSurfaceBase* color)
{
    RenderTargetSetup setup;
    InitRenderTargetSetup(setup, color, nullptr);
    return GetFramebuffer(setup);
}

GLuint GlesFramebufferState::GetDepthOnlyFramebuffer(RenderSurfaceBase* depth)
{
    RenderTargetSetup setup;
    InitRenderTargetSetup(setup, nullptr, depth);
    return GetFramebuffer(setup);
}

void GlesFramebufferState::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Leaving the bound setup: what its surfaces do not need to keep is dropped now.
    uint32_t leavingColor = 0;
    bool leavingDepth = false;
    for (int i = 0; i < SetupColorCount(m_BoundSetup); ++i)
        if (RenderSurfaceBase* surface = m_BoundSetup.color[i])
        {
            // Bit i stands for colour i: if colours 0 and 2 are not needed, the mask is 5.
            if (surface->storeAction == kSurfaceStoreDontCare)
                leavingColor |= 1u << i;
            // The mark counts for one departure. Left in place, it would throw away the contents
            // the next time the surface is left.
            surface->storeAction = kSurfaceStoreKeep;
        }
    if (RenderSurfaceBase* depth = m_BoundSetup.depth)
    {
        leavingDepth = depth->storeAction == kSurfaceStoreDontCare;
        depth->storeAction = kSurfaceStoreKeep;
    }
    // This works on m_BoundSetup and the framebuffer GL still has bound, so it has to come before
    // anything binds the new targets.
    InvalidateAttachments(leavingColor, leavingDepth);

    // The caller may pass the reference returned by GetCurrentSetup, in which case there is
    // nothing to copy.
    if (&setup != &m_CurrentSetup)
        m_CurrentSetup = setup;
    m_Bound = false;
    const RenderSurfaceBase* color0 = m_CurrentSetup.color[0];
    const RectInt full{0, 0, color0 != nullptr ? color0->width : 0, color0 != nullptr ? color0->height : 0};
    // Both rectangles return to the full size of colour 0, so SetViewport and SetScissor have to
    // be called after this method to have an effect on the new setup. Without a colour 0 the
    // rectangles are empty until then.
    m_RequestedViewport = full;
    m_RequestedScissor = full;
    m_CurrentFramebuffer = GetFramebuffer(m_CurrentSetup);
}

void GlesFramebufferState::SelectSetup(int which, bool contentsNotNeeded)
{
    // A copy, so that changing the load actions below does not alter the stored default or bound
    // setup.
    RenderTargetSetup setup = SetupFor(which);
    if (contentsNotNeeded)
    {
        setup.colorLoadAction[0] = kSurfaceLoadDontCare;
        setup.depthLoadAction = kSurfaceLoadDontCare;
        // BindCurrentTargets reads the action from the surface, not from the setup, so the surface
        // has to be marked too. Colours after the first keep their own load action.
        if (setup.color[0] != nullptr)
            setup.color[0]->loadAction = kSurfaceLoadDontCare;
        if (setup.depth != nullptr)
            setup.depth->loadAction = kSurfaceLoadDontCare;
    }
    SetRenderTargets(setup);
}

void GlesFramebufferState::ApplyViewportAndScissor()
{
    // GL is called only when the rectangle differs from the last one sent, so code that changes
    // the viewport or scissor behind this class must call ForgetAppliedState.
    if (!(m_RequestedViewport == m_AppliedViewport))
    {
        m_AppliedViewport = m_RequestedViewport;
        m_Api->gl.Viewport(m_AppliedViewport.x, m_AppliedViewport.y, m_AppliedViewport.width, m_AppliedViewport.height);
    }
    if (!(m_RequestedScissor == m_AppliedScissor))
    {
        m_AppliedScissor = m_RequestedScissor;
        m_Api->gl.Scissor(m_AppliedScissor.x, m_AppliedScissor.y, m_AppliedScissor.width, m_AppliedScissor.height);
    }
}

// Leaves m_Bound alone and carries out no load actions; BindCurrentTargets adds both. The viewport
// and scissor applied are the requested ones, whichever setup is chosen.
void GlesFramebufferState::BindSetup(int which)
{
    // The framebuffer that goes with the chosen setup: the current one's for the current setup.
    const GLuint framebuffer = which == kSetupCurrent ? m_CurrentFramebuffer
                               : which == kSetupBound ? m_BoundFramebuffer
                                                      : GetFramebuffer(m_DefaultSetup);
    if (which != kSetupBound)
        m_BoundSetup = SetupFor(which);
    m_BoundFramebuffer = framebuffer;
    m_Api->BindFramebuffer(0, framebuffer);
    // Draw buffers are state of the framebuffer object, and colour attachment names are not valid
    // for framebuffer 0, so that one is skipped.
    if (GetGraphicsCaps().gles.hasMultipleRenderTargets && framebuffer != 0 && m_Api->gl.DrawBuffers != nullptr)
    {
        GLenum buffers[RenderTargetSetup::kMaxColorTargets];
        const int count = SetupColorCount(m_BoundSetup);
        // Dummies keep their slot so that later shader outputs still reach their own attachment.
        // With three colours and the middle one never used, the list is attachment 0, none,
        // attachment 2.
        for (int i = 0; i < count; ++i)
            buffers[i] = IsFramebufferDummy(m_BoundSetup.color[i]) ? GL_NONE : static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i);
        m_Api->gl.DrawBuffers(count, buffers);
    }
    ApplyViewportAndScissor();
}

void GlesFramebufferState::BindCurrentTargets()
{
    if (m_Bound)
        return;
    // Has to be read before BindSetup, which overwrites m_BoundSetup.
    RenderSurfaceBase* leaving = m_BoundSetup.color[0];
    BindSetup(kSetupCurrent);

    RenderSurfaceBase* color0 = m_BoundSetup.color[0];
    RenderSurfaceBase* depth = m_BoundSetup.depth;
    const bool colorNotNeeded = color0 != nullptr && color0->loadAction == kSurfaceLoadDontCare;
    const bool depthNotNeeded = depth != nullptr && depth->loadAction == kSurfaceLoadDontCare;
    if (colorNotNeeded || depthNotNeeded)
    {
        const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
        // The old contents are dropped first and cleared afterwards, when the device asks for
        // both; the other order would discard the clear. Only colour 0 and depth are looked at,
        // and stencil follows depth.
        if (caps.invalidateOnLoad)
            InvalidateAttachments(colorNotNeeded ? 1u : 0u, depthNotNeeded);
        if (caps.clearOnLoad)
            GlesClearBuffers(*m_Api, colorNotNeeded, depthNotNeeded, depthNotNeeded, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 0, 1.0f);
        // The load action is used up here, so binding the same surface again keeps what has been
        // drawn since.
        if (color0 != nullptr)
            color0->loadAction = kSurfaceLoadKeep;
        if (depth != nullptr)
            depth->loadAction = kSurfaceLoadKeep;
    }

    // A render texture that asked for mipmaps gets them once rendering into it has ended.
    if (leaving != nullptr && (leaving->flags & (kSurfaceCreateMipmap | kSurfaceAutoGenerateMips)) ==
                                  (kSurfaceCreateMipmap | kSurfaceAutoGenerateMips))
    {
        const GLuint texture = FramebufferTextureName(*leaving);
        if (texture != 0)
            m_Api->GenerateMipmaps(texture, AsGles(leaving)->dimension);
    }
    // From here on SetViewport and SetScissor reach GL at once, and further calls to this method
    // return early until something resets the flag, such as SetRenderTargets.
    m_Bound = true;
}

void GlesFramebufferState::SetViewport(const RectInt& rect)
{
    // While the current setup is unbound the value just waits: applying it now would change the
    // state of the targets still in use. The next BindSetup sends it.
    m_RequestedViewport = rect;
    if (m_Bound)
        ApplyViewportAndScissor();
}

void GlesFramebufferState::SetScissor(const RectInt& rect)
{
    m_RequestedScissor = rect;
    if (m_Bound)
        ApplyViewportAndScissor();
}

void GlesFramebufferState::ForgetAppliedState()
{
    // Clearing the flag makes BindCurrentTargets bind again instead of returning early, and the
    // default rectangles no longer match the ones that were sent.
    m_Bound = false;
    m_AppliedViewport = RectInt();
    m_AppliedScissor = RectInt();
}

void GlesFramebufferState::MarkContentsUnneeded(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    bool inUse = false;
    if (surface->colorSurface != 0)
    {
        for (int i = 0; i < SetupColorCount(m_CurrentSetup); ++i)
            inUse = inUse || m_CurrentSetup.color[i] == surface;
    }
    else
        inUse = m_CurrentSetup.depth == surface;
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    // The store mark is picked up by SetRenderTargets when the bound setup is left, so it is set
    // only for a surface in the current setup and only where invalidation exists. In other cases
    // it is put back to keep, which also removes an older mark.
    surface->storeAction = inUse && caps.hasInvalidateFramebuffer ? kSurfaceStoreDontCare : kSurfaceStoreKeep;
    // Takes effect at the next BindCurrentTargets that binds the surface as colour 0 or as depth.
    surface->loadAction = caps.useLoadActions ? kSurfaceLoadDontCare : kSurfaceLoadKeep;
}

void GlesFramebufferState::InvalidateAttachments(uint32_t colorMask, bool depth)
{
    if (!GetGraphicsCaps().gles.hasInvalidateFramebuffer || m_Api->gl.InvalidateFramebuffer == nullptr)
        return;
    // Room for every colour plus one entry each for depth and stencil.
    GLenum attachments[RenderTargetSetup::kMaxColorTargets + 2];
    int count = 0;
    const bool objectBound = m_BoundFramebuffer != 0;
    // Framebuffer 0 takes the names GL_COLOR, GL_DEPTH and GL_STENCIL, while framebuffer objects
    // take attachment points. On an object with three colours, mask 5 lists attachments 0 and 2;
    // bits past the colour count are ignored.
    for (int i = 0; i < SetupColorCount(m_BoundSetup); ++i)
        if ((colorMask >> i) & 1u)
            attachments[count++] = objectBound ? static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i) : static_cast<GLenum>(GL_COLOR);
    if (depth)
    {
        attachments[count++] = objectBound ? GLenum(GL_DEPTH_ATTACHMENT) : GLenum(GL_DEPTH);
        attachments[count++] = objectBound ? GLenum(GL_STENCIL_ATTACHMENT) : GLenum(GL_STENCIL);
    }
    if (count > 0)
        m_Api->gl.InvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

void GlesFramebufferState::Clear(uint32_t flags, const ColorRGBAf& color, int stencil, float depth)
{
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    const RenderSurfaceBase* current0 = m_CurrentSetup.color[0];
    // This has to run before BindCurrentTargets, which would act on the load actions. For a 1280
    // by 720 surface the viewport must be exactly 0, 0, 1280, 720; with a width of 640 the load
    // clear still happens, since this clear is not taken as a full one.
    if (caps.clearOnLoad && current0 != nullptr && m_RequestedViewport.x == 0 && m_RequestedViewport.y == 0 &&
        m_RequestedViewport.width == current0->width && m_RequestedViewport.height == current0->height)
    {
        // The full clear below replaces the clear a load would have made. The surfaces are those about
        // to be bound: the bound setup's are either the same or being left.
        if (m_CurrentSetup.depth != nullptr)
            m_CurrentSetup.depth->loadAction = kSurfaceLoadKeep;
        if (m_CurrentSetup.color[0] != nullptr)
            m_CurrentSetup.color[0]->loadAction = kSurfaceLoadKeep;
    }
    BindCurrentTargets();
    const RenderSurfaceBase* color0 = m_BoundSetup.color[0];
    const GlesRenderSurface* depthSurface = AsGles(m_BoundSetup.depth);
    const bool clearColor = (flags & kGfxClearColor) != 0 && !IsFramebufferDummy(color0);
    const bool clearDepth = (flags & kGfxClearDepth) != 0 && !IsFramebufferDummy(depthSurface);
    // The dummy test also covers a null depth surface, so the fields after it are read only when
    // there is one.
    const bool clearStencil = (flags & kGfxClearStencil) != 0 && !IsFramebufferDummy(depthSurface) &&
                              (depthSurface->hasStencil != 0 || IsPackedDepthStencilFormat(depthSurface->glFormat) ||
                               depthSurface->glFormat == 0x84FA);
    GlesClearBuffers(*m_Api, clearColor, clearDepth, clearStencil, color, stencil, depth);
}

// Goes through the device given at construction, or else the executing one. With neither, the
// record and the GL texture are removed here, and an ID without a record is ignored.
void GlesFramebufferState::DeleteSurfaceTexture(RenderSurfaceBase& surface)
{
    GfxDevice* device = m_Device != nullptr ? m_Device : GetExecutingGfxDevicePtr();
    if (device != nullptr)
    {
        device->DeleteTexture(surface.textureID);
        return;
    }
    if (FindGlesTextureRecord(surface.textureID) == nullptr)
        return;
    GLuint name = EraseGlesTextureRecord(surface.textureID);
    // GL may hand out a deleted name again, so the tracked state has to drop it before a new
    // texture can appear under the same number.
    if (GlesDeviceState* state = GetCurrentGlesDeviceState())
        state->ForgetTexture(name);
    m_Api->DeleteTexture(name);
}

void GlesFramebufferState::DestroySurface(RenderSurfaceBase* surface, bool freeRecord)
{
    // The back buffer's records and storage belong to the shell's drawable.
    if (surface == nullptr || surface == &g_FramebufferBackBufferColor || surface == &g_FramebufferBackBufferDepth)
        return;
    GlesApi& api = *m_Api;
    const GLuint previous = api.GetBoundFramebuffer(0);
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        // Refers to the key inside the map entry, so it must not be used after the erase at the
        // end of the loop body.
        const RenderTargetSetup& setup = it->first;
        if (!SetupUsesSurface(setup, surface))
        {
            ++it;
            continue;
        }
        GLuint name = it->second;
        api.BindFramebuffer(0, name);
        // Attaching 0 detaches the image, so the surface's GL objects are no longer held by this
        // framebuffer when they are deleted below.
        for (int i = 0; i < SetupColorCount(setup); ++i)
            api.gl.FramebufferTexture2D(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, 0, 0);
        if (setup.depth != nullptr)
        {
            api.gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            api.gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        api.BindFramebuffer(0, previous);
        api.DeleteFramebuffer(name);
        it = m_Framebuffers.erase(it);
    }

    // Both answers are taken before the switch, because SetRenderTargets and BindCurrentTargets
    // replace the setups they are read from.
    const bool inCurrent = SetupUsesSurface(m_CurrentSetup, surface);
    const bool inBound = SetupUsesSurface(m_BoundSetup, surface);
    if (inCurrent)
    {
        ReportMessage("RenderTexture warning: Destroying active render texture. Switching to main context.", 0, "", __LINE__,
                      kLogModeError, 0);
        // This still writes to the surfaces of the bound setup, which may include the one being
        // destroyed. That is why its texture, renderbuffer and record are released only after the
        // move.
        SetRenderTargets(m_DefaultSetup);
        if (inBound)
            BindCurrentTargets();
    }
    else if (inBound)
        BindSetup(kSetupCurrent);
    // What was bound may have been the setup just left: it must not point at the freed surface.
    if (inBound && SetupUsesSurface(m_BoundSetup, surface))
        m_BoundSetup = m_CurrentSetup;

    if (surface->textureID.IsValid())
        DeleteSurfaceTexture(*surface);
    GlesRenderSurface* gles = static_cast<GlesRenderSurface*>(surface);
    if (gles->renderbuffer != 0)
        api.DeleteRenderbuffer(gles->renderbuffer);
    // With freeRecord false the record stays with the caller, and only the GL objects behind it
    // are deleted.
    if (freeRecord)
        FreeRenderSurfaceRecordGLES(gles);
}

void GlesFramebufferState::ForgetSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
        it = SetupUsesSurface(it->first, surface) ? m_Framebuffers.erase(it) : std::next(it);
    RenderTargetSetup none;
    InitRenderTargetSetup(none, nullptr, nullptr);
    // The order matters: the current setup falls back to the default and the bound one to the
    // current, so each fallback must be cleaned first. If the surface is the back buffer's colour
    // and all three setups use it, all three end up empty.
    if (SetupUsesSurface(m_DefaultSetup, surface))
        m_DefaultSetup = none;
    if (SetupUsesSurface(m_CurrentSetup, surface))
    {
        m_CurrentSetup = m_DefaultSetup;
        m_CurrentFramebuffer = 0;
        // Forces the next BindCurrentTargets to bind again. No GL call is made in this method, so
        // the GL binding itself is unchanged until then.
        m_Bound = false;
    }
    if (SetupUsesSurface(m_BoundSetup, surface))
    {
        m_BoundSetup = m_CurrentSetup;
        m_Bound = false;
    }
}

void GlesFramebufferState::ForgetFramebuffers()
{
    // The back buffer's framebuffer is the drawable's, not one made here: it stays, or the next frame
    // would draw into a new, empty framebuffer object.
    const auto backBuffer = m_Framebuffers.find(m_DefaultSetup);
    const bool hasBackBuffer = backBuffer != m_Framebuffers.end();
    // The name is copied out because clear() invalidates the iterator.
    const GLuint backBufferName = hasBackBuffer ? backBuffer->second : 0;
    m_Framebuffers.clear();
    if (hasBackBuffer)
        m_Framebuffers.emplace(m_DefaultSetup, backBufferName);
}
