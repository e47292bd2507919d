/*
 * Builds, presents and frees the OpenGL ES objects behind a display's surface record, and ties
 * them to the shell's context and present hooks. A frame is drawn into the multisampled
 * framebuffer if there is one, else the target texture, else straight into the system framebuffer;
 * PreparePresentGLES moves it down that chain and PresentSurfaceGLES copies it to the window.
 * Build order matters: the system surface sets the colour format the target uses, and the depth
 * buffer and engine wrappers then choose their framebuffer by which names are non-zero. GL work is
 * done on the record's own context through ContextScope, and the capability flags set by
 * InitRenderingGLES steer both building and presenting.
 */
#include "Classes/Quarn/DisplaySurfaceGLES.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/Quarn/ShellRenderingGlue.h"
#include "Classes/QuarnAppController.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/UI/ShellView.h"
#include "Classes/UI/ViewHandling.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/GLESContextBridge.h"
#include "Platform/Shell/RenderPluginDelegate.h"
#include "Platform/Shell/ShellDrawable.h"
#include "Runtime/Core/FrameTimingStats.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GlesApi.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

// A macro, so that the file and line logged are those of the call. GL keeps an error until it is
// asked for, so the fault may lie in any GL call since the previous check.
#define QUARN_CHECK_GL() CheckGLError(__FILE__, __LINE__)

namespace
{
// Read while building and again while presenting. If the flags change in between, the two sides
// disagree on whether a multisampled framebuffer exists.
DisplaySurfaceCaps g_DisplaySurfaceCaps;
FramePresentCallback g_FramePresentCallback = nullptr;
// Raised only for frames that pass the checks in SurfaceBridgePresentFrame, and before use: the
// first frame handed on has index 1 and suppressed frames leave no gap.
uint64_t g_PresentedFrames = 0;

GlesApi* SurfaceApi() { return GetCurrentGlesApi(); }

using BlitFramebufferFunction = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);

// The context's own blit when the context is OpenGL ES 3.0 or later (its version text says so),
// whatever level the device drives it at; null otherwise.
BlitFramebufferFunction ContextOwnBlit(const GlesApi& api)
{
    GLESContextProvider* contexts = GetGLESContextProvider();
    const GLubyte* version = api.gl.GetString != nullptr ? api.gl.GetString(GL_VERSION) : nullptr;
    int major = 0;
    // One number must be read and be at least 3: "OpenGL ES 3.2" gives 3 and passes, "OpenGL ES
    // 2.0" gives 2 and fails, and a text of another form converts nothing and fails too.
    if (contexts == nullptr || version == nullptr ||
        std::sscanf(reinterpret_cast<const char*>(version), "OpenGL ES %d.", &major) != 1 || major < 3)
        return nullptr;
    // The looked-up address is passed on untested, so callers still check for null.
    return reinterpret_cast<BlitFramebufferFunction>(contexts->GetProcAddress("glBlitFramebuffer"));
}
// Tests the level the device works at, which can be lower than the context's own version;
// ContextOwnBlit covers that gap.
bool SurfaceUsesES3(const GlesApi& api) { return api.GetVersion() >= 30; }
bool SurfaceHasMSAA(const QuarnDisplaySurfaceGLES& surface)
{
    // A sample count of 1 means no multisampling. The colour buffer, the depth buffer and the
    // resolve at present all rely on this one test, so they stay in agreement.
    return g_DisplaySurfaceCaps.supportsMSAA && surface.sampleCount > 1;
}

ShellSurfaceDescription SurfaceTargetDescription(const QuarnDisplaySurfaceGLES& surface)
{
    ShellSurfaceDescription description;
    description.width = static_cast<int32_t>(surface.targetWidth);
    description.height = static_cast<int32_t>(surface.targetHeight);
    description.samples = surface.sampleCount;
    return description;
}

ShellSurfaceDescription SurfaceSystemDescription(const QuarnDisplaySurfaceGLES& surface)
{
    // The sample count keeps its default: the system colour buffer has single-sample storage even
    // when the target is multisampled.
    ShellSurfaceDescription description;
    description.width = static_cast<int32_t>(surface.systemWidth);
    description.height = static_cast<int32_t>(surface.systemHeight);
    return description;
}

// Clears the caller's name after the delete, so a second release finds 0 and does nothing. The
// zero also matters elsewhere: a non-zero name is taken to mean that the framebuffer exists.
void SurfaceDeleteFramebuffer(GlesApi& api, uint32_t& name)
{
    if (name == 0)
        return;
    GLuint glName = name;
    api.gl.DeleteFramebuffers(1, &glName);
    QUARN_CHECK_GL();
    name = 0;
}

void SurfaceDeleteRenderbuffer(GlesApi& api, uint32_t& name)
{
    if (name == 0)
        return;
    GLuint glName = name;
    api.gl.DeleteRenderbuffers(1, &glName);
    QUARN_CHECK_GL();
    name = 0;
}

// Discards attachments of the framebuffer bound to the target, where the device can.
void SurfaceDiscard(GlesApi& api, GLenum target, bool color)
{
    if (api.gl.InvalidateFramebuffer == nullptr)
        return;
    // Colour stands first so that one array serves both cases: with colour, 3 entries from the
    // start; without it, 2 entries from the second, depth and stencil.
    const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    api.gl.InvalidateFramebuffer(target, color ? 3 : 2, color ? all : all + 1);
    QUARN_CHECK_GL();
}

// Storage goes to the renderbuffer bound at the time, so the caller must bind its own first.
void SurfaceMultisampleStorage(GlesApi& api, int samples, GLenum format, uint32_t width, uint32_t height)
{
    // On ES 2 the APPLE entry point loads into the same slot.
    if (api.gl.RenderbufferStorageMultisample != nullptr)
        api.gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, static_cast<GLsizei>(width),
                                              static_cast<GLsizei>(height));
    QUARN_CHECK_GL();
}

void DefaultFramePresent(const QuarnFrameStats&) { DisplayManager::Instance().present(); }

bool SurfaceBridgeMainContextCreated(int apiLevel) { return CreateMainDisplaySurfaceGLES(apiLevel); }

void SurfaceBridgePresentFrame()
{
    // A frame drawn while the game is being shown or rebuilt is not shown.
    if (const ViewHandling* handling = GetViewHandling(); handling != nullptr && handling->suppressPresent)
        return;
    // The application controller, when there is one, decides too: nothing is shown while the
    // application is inactive or while the controller forces a repaint of its own.
    if (GetAppController() != nullptr && !NotifyFramePresent())
        return;
    QuarnFrameStats stats;
    stats.frameIndex = ++g_PresentedFrames;
    // Without a device the draw counters keep their defaults, while the timing values below are
    // filled in either way.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        const GfxDeviceStats::DrawCounters& counters = device->GetFrameStats().GetDrawCounters();
        stats.drawCalls = counters.drawCalls;
        // Dynamic and static batches are reported as one sum: 12 dynamic and 5 static give 17.
        stats.batches = counters.dynamicBatches.batches + counters.staticBatches.batches;
        stats.triangles = counters.rangeTriangles;
        stats.vertices = counters.rangeVertices;
    }
    const FrameTimingStats& timings = GetFrameTimingStats();
    CopyFrameTimingPhases(timings, stats.timing);
    stats.fixedUpdateCount = timings.fixedUpdateCount;
    (g_FramePresentCallback != nullptr ? g_FramePresentCallback : &DefaultFramePresent)(stats);
}
} // namespace

// Hands out the live flags, not a copy: a write through the reference changes what the next build
// or present does.
DisplaySurfaceCaps& GetDisplaySurfaceCaps() { return g_DisplaySurfaceCaps; }

void CheckGLError(const char* file, int line)
{
    GlesApi* api = SurfaceApi();
    if (api == nullptr || api->gl.GetError == nullptr)
        return;
    // Takes one error per call and only logs it; the caller carries on as if nothing had happened.
    // GL_INVALID_OPERATION, for example, is printed as 0x0502.
    const GLenum error = api->gl.GetError();
    if (error != GL_NO_ERROR)
        LogPrintf("OpenGLES error 0x%04X in %s:%i\n", error, file, line);
}

// Has to run before a surface is built, because the build functions read these flags. With any
// other API selected it raises the assertion and leaves the flags as they were.
void InitRenderingGLES()
{
    const int api = QuarnSelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3)
    {
        RaiseQuarnAssertion("api == apiOpenGLES2 || api == apiOpenGLES3");
        return;
    }
    GlesApi* gles = SurfaceApi();
    if (api == apiOpenGLES3)
    {
        // Discarding, multisampled renderbuffers and packed depth-stencil are all core in OpenGL
        // ES 3.0, so no extension is looked up.
        g_DisplaySurfaceCaps = DisplaySurfaceCaps{true, true, true};
        return;
    }
    // At the ES 2 level each ability hangs on its own extension. Without a device all three become
    // false, which means single-sampled drawing, no discards and a depth buffer without stencil.
    g_DisplaySurfaceCaps.supportsDiscard = gles != nullptr && gles->HasExtension("GL_EXT_discard_framebuffer");
    g_DisplaySurfaceCaps.supportsMSAA = gles != nullptr && gles->HasExtension("GL_APPLE_framebuffer_multisample");
    g_DisplaySurfaceCaps.supportsPackedDepthStencil = gles != nullptr && gles->HasExtension("GL_OES_packed_depth_stencil");
}

// No second context comes into being: the caller gets the parent itself, and so shares its
// bindings as well as its objects.
void* CreateSharedContext(void* parent) { return parent; }

// A null context, or one that is already current, changes nothing, so nested scopes on the same
// context cost no switch. m_Changed reads m_Previous, so m_Previous must be declared first in the
// class: members are initialised in declaration order, not in the order of this list.
ContextScope::ContextScope(void* context) : m_Previous(CurrentContextGLES()), m_Changed(context != nullptr && context != m_Previous)
{
    if (m_Changed)
        MakeContextCurrentGLES(context);
}

ContextScope::~ContextScope()
{
    // Switches back only if the constructor switched. Nested scopes must therefore end in reverse
    // order, as locals do.
    if (m_Changed)
        MakeContextCurrentGLES(m_Previous);
}

void BuildSystemSurfaceGLES(QuarnDisplaySurfaceGLES* surface)
{
    // Frees the names of an earlier build first; the new ones are written over them below and the
    // old could no longer be deleted.
    ReleaseSystemSurfaceGLES(surface);
    GlesApi* api = SurfaceApi();
    if (api == nullptr)
        return;
    ContextScope scope(surface->context);
    surface->colorFormat = GL_RGBA8_OES;
    // The drawable takes no layer settings (opacity, retained backing, colour format): the window's
    // framebuffer is made with the window, and the frame reaches it by the copy at present.
    // The drawable's colour buffer: storage of the drawable's size, shown by the present.
    int width = 0, height = 0;
    // The storage takes the drawable's current size, or 0 by 0 without a layer. PresentSurfaceGLES
    // later copies systemWidth by systemHeight out of this buffer, so the record's numbers have to
    // agree with the drawable's.
    if (surface->layer != nullptr)
        surface->layer->GetDrawableSize(&width, &height);
    GLuint renderbuffer = 0;
    api->gl.GenRenderbuffers(1, &renderbuffer);
    api->gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    api->gl.RenderbufferStorage(GL_RENDERBUFFER, surface->colorFormat, width, height);
    QUARN_CHECK_GL();
    surface->systemColorRenderbuffer = renderbuffer;
    GLuint framebuffer = 0;
    api->gl.GenFramebuffers(1, &framebuffer);
    surface->systemFramebuffer = framebuffer;
    // Index 0 is the binding drawn to and index 1 the one read from. The attachment below goes to
    // the framebuffer bound for drawing, so this bind must come first.
    BindFramebufferCached(0, framebuffer);
    api->gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    QUARN_CHECK_GL();
}

// What happens to the depth buffer depends on call order: once ReleaseTargetSurfaceGLES has run,
// the target and multisampled names are 0 and the depth buffer is deleted here too; before that it
// is left alone.
void ReleaseSystemSurfaceGLES(QuarnDisplaySurfaceGLES* surface)
{
    GlesApi* api = SurfaceApi();
    if (api == nullptr)
        return;
    ContextScope scope(surface->context);
    api->gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    BindFramebufferCached(0, 0);
    SurfaceDeleteRenderbuffer(*api, surface->systemColorRenderbuffer);
    // Without a target or multisampled framebuffer the depth buffer hangs on the system framebuffer.
    if (surface->targetFramebuffer == 0 && surface->msaaFramebuffer == 0)
        SurfaceDeleteRenderbuffer(*api, surface->depthRenderbuffer);
    SurfaceDeleteFramebuffer(*api, surface->systemFramebuffer);
}

void BuildTargetSurfaceGLES(QuarnDisplaySurfaceGLES* surface)
{
    ReleaseTargetSurfaceGLES(surface);
    GlesApi* api = SurfaceApi();
    if (api == nullptr)
        return;
    ContextScope scope(surface->context);
    // A target of the system's size needs no texture, as the system framebuffer can take the
    // drawing directly. With a 1920 by 1080 system surface, a 1280 by 720 target gets a texture
    // and a 1920 by 1080 one does not, unless useTextureCache is set.
    const bool differentSize = surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight;
    if (differentSize || surface->useTextureCache)
    {
        // The surfaces keep the pixel-buffer texture cache off (its buffers are CPU memory here): the
        // target is always a plain texture.
        GLuint texture = 0;
        api->gl.GenTextures(1, &texture);
        surface->targetColorRT = texture;
        // The texture is bound by direct GL calls, so the name bound before is kept and put back
        // once the target is made.
        GLint previous = 0;
        api->gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        api->gl.BindTexture(GL_TEXTURE_2D, texture);
        // The texture has a single level, and the default minifying filter would expect mipmaps
        // and leave it incomplete. At the ES 2 level a size that is not a power of two also needs
        // clamped edges.
        api->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        api->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        api->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        api->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Null data reserves the storage without filling it: the pixels are undefined until
        // something is drawn or cleared.
        api->gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(surface->targetWidth),
                           static_cast<GLsizei>(surface->targetHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        QUARN_CHECK_GL();
        GLuint framebuffer = 0;
        api->gl.GenFramebuffers(1, &framebuffer);
        surface->targetFramebuffer = framebuffer;
        BindFramebufferCached(0, framebuffer);
        api->gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        QUARN_CHECK_GL();
        api->gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        // The device's binding cache saw none of this.
        api->ForgetTexture(texture);
        api->ForgetTexture(static_cast<GLuint>(previous));
    }
    // Independent of the texture above. With both, the samples are resolved into the texture,
    // which is then stretched; with multisampling alone they are resolved straight into the system
    // framebuffer.
    if (SurfaceHasMSAA(*surface))
    {
        GLuint renderbuffer = 0;
        api->gl.GenRenderbuffers(1, &renderbuffer);
        api->gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        surface->msaaColorRenderbuffer = renderbuffer;
        GLuint framebuffer = 0;
        api->gl.GenFramebuffers(1, &framebuffer);
        surface->msaaFramebuffer = framebuffer;
        BindFramebufferCached(0, framebuffer);
        // Uses the renderbuffer bound above and the colour format set by BuildSystemSurfaceGLES,
        // which must have run on this record before.
        SurfaceMultisampleStorage(*api, surface->sampleCount, surface->colorFormat, surface->targetWidth, surface->targetHeight);
        api->gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        QUARN_CHECK_GL();
    }
}

void ReleaseTargetSurfaceGLES(QuarnDisplaySurfaceGLES* surface)
{
    GlesApi* api = SurfaceApi();
    if (api == nullptr)
        return;
    ContextScope scope(surface->context);
    if (surface->targetColorRT != 0)
    {
        GLuint texture = surface->targetColorRT;
        // Forgotten before it is deleted: GL may give the same number to a later texture, and a
        // stale cache entry would make that one look already bound.
        api->ForgetTexture(texture);
        api->gl.DeleteTextures(1, &texture);
        QUARN_CHECK_GL();
        surface->targetColorRT = 0;
    }
    // Both bindings are cleared before the deletes. GL itself falls back to 0 when a bound
    // framebuffer is deleted, and the cached bindings would not learn of it.
    BindFramebufferCached(0, 0);
    BindFramebufferCached(1, 0);
    surface->cacheTexture = nullptr;
    surface->pixelBuffer = nullptr;
    surface->textureCache = nullptr;
    SurfaceDeleteFramebuffer(*api, surface->targetFramebuffer);
    SurfaceDeleteRenderbuffer(*api, surface->msaaColorRenderbuffer);
    SurfaceDeleteFramebuffer(*api, surface->msaaFramebuffer);
}

void BuildDepthBufferGLES(QuarnDisplaySurfaceGLES* surface)
{
    // The old buffer goes before disableDepthAndStencil is tested. With that flag set
    // depthRenderbuffer thus stays 0, and WrapEngineSurfacesGLES gives the engine a placeholder
    // instead.
    ReleaseDepthBufferGLES(surface);
    GlesApi* api = SurfaceApi();
    if (api == nullptr || surface->disableDepthAndStencil)
        return;
    ContextScope scope(surface->context);
    const bool packed = g_DisplaySurfaceCaps.supportsPackedDepthStencil;
    // The packed format keeps 24 bits of depth and 8 of stencil in one renderbuffer, which is why
    // it is attached at both points below. The other format has no stencil, and that attachment is
    // left out.
    surface->depthFormat = packed ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT24_OES;
    GLuint renderbuffer = 0;
    api->gl.GenRenderbuffers(1, &renderbuffer);
    api->gl.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    surface->depthRenderbuffer = renderbuffer;
    // Sample count and size must be those of the colour buffer, or the framebuffer would be
    // incomplete.
    if (SurfaceHasMSAA(*surface))
        SurfaceMultisampleStorage(*api, surface->sampleCount, surface->depthFormat, surface->targetWidth, surface->targetHeight);
    else
    {
        api->gl.RenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, static_cast<GLsizei>(surface->targetWidth),
                                    static_cast<GLsizei>(surface->targetHeight));
        QUARN_CHECK_GL();
    }
    // Depth belongs to the framebuffer the game draws into. With 4 samples and a smaller target
    // all three framebuffers exist, and only the multisampled one gets depth; the other two merely
    // receive copies of the colour.
    const uint32_t framebuffer = surface->msaaFramebuffer != 0     ? surface->msaaFramebuffer
                                 : surface->targetFramebuffer != 0 ? surface->targetFramebuffer
                                                                   : surface->systemFramebuffer;
    BindFramebufferCached(0, framebuffer);
    api->gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    if (packed)
        api->gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    QUARN_CHECK_GL();
}

void ReleaseDepthBufferGLES(QuarnDisplaySurfaceGLES* surface)
{
    GlesApi* api = SurfaceApi();
    if (api == nullptr)
        return;
    ContextScope scope(surface->context);
    SurfaceDeleteRenderbuffer(*api, surface->depthRenderbuffer);
}

// Hands the engine the GL names as they stand now, so it has to run again after a rebuild. Each
// earlier wrapper is passed in and replaced by the result.
void WrapEngineSurfacesGLES(QuarnDisplaySurfaceGLES* surface)
{
    uint32_t texture = 0, renderbuffer = 0, framebuffer = 0;
    // Same order of preference as in BuildDepthBufferGLES, so that colour and depth end up on one
    // framebuffer. Only the target case is backed by a texture; the other two are renderbuffers.
    if (surface->msaaFramebuffer != 0)
    {
        renderbuffer = surface->msaaColorRenderbuffer;
        framebuffer = surface->msaaFramebuffer;
    }
    else if (surface->targetFramebuffer != 0)
    {
        texture = surface->targetColorRT;
        framebuffer = surface->targetFramebuffer;
    }
    else
    {
        renderbuffer = surface->systemColorRenderbuffer;
        framebuffer = surface->systemFramebuffer;
    }
    // The target's size also holds for the system framebuffer case: a differing size would have
    // made a target framebuffer.
    const ShellSurfaceDescription target = SurfaceTargetDescription(*surface);
    surface->engineColorSurface =
        WrapGLESSurface(surface->engineColorSurface, true, texture, renderbuffer, surface->colorFormat, target);
    surface->engineDepthSurface =
        surface->depthRenderbuffer != 0
            ? WrapGLESSurface(surface->engineDepthSurface, false, 0, surface->depthRenderbuffer, surface->depthFormat, target)
            : CreatePlaceholderSurface(surface->engineDepthSurface, false, target);
    AssignFramebufferToSurfaces(surface->engineColorSurface, surface->engineDepthSurface, framebuffer);

    // A separate system pair is needed only when the frame is drawn elsewhere and has to be moved.
    // Otherwise the engine's colour surface already is the system buffer, and a pair left from an
    // earlier setup is destroyed.
    if (surface->msaaFramebuffer != 0 || surface->targetFramebuffer != 0)
    {
        const ShellSurfaceDescription system = SurfaceSystemDescription(*surface);
        surface->systemColorBuffer = WrapGLESSurface(surface->systemColorBuffer, true, 0, surface->systemColorRenderbuffer,
                                                     surface->colorFormat, system);
        surface->systemDepthBuffer = CreatePlaceholderSurface(surface->systemDepthBuffer, false, system);
        AssignFramebufferToSurfaces(surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFramebuffer);
    }
    else
    {
        DestroyEngineSurface(surface->systemColorBuffer);
        DestroyEngineSurface(surface->systemDepthBuffer);
        surface->systemColorBuffer = nullptr;
        surface->systemDepthBuffer = nullptr;
    }
}

void ReleaseEngineSurfacesGLES(QuarnDisplaySurfaceGLES* surface)
{
    // Loops over the addresses of the fields, so that the record's own pointers are cleared and
    // not copies. The GL names stay; the other release functions delete those.
    for (RenderSurfaceBase** engine : {&surface->engineColorSurface, &surface->systemColorBuffer, &surface->engineDepthSurface,
                                       &surface->systemDepthBuffer})
    {
        DestroyEngineSurface(*engine);
        *engine = nullptr;
    }
}

// Finishes the frame in a fixed order: resolve the samples, take a screenshot, stretch to the
// system size, discard. It runs after the last draw and before PresentSurfaceGLES, which shows
// only the system framebuffer.
void PreparePresentGLES(QuarnDisplaySurfaceGLES* surface)
{
    GlesApi* api = SurfaceApi();
    if (api == nullptr)
        return;
    const bool es3 = SurfaceUsesES3(*api);
    {
        ContextScope scope(surface->context);
        if (SurfaceHasMSAA(*surface))
        {
            const uint32_t destination = surface->targetFramebuffer != 0 ? surface->targetFramebuffer : surface->systemFramebuffer;
            BindFramebufferCached(1, surface->msaaFramebuffer);
            BindFramebufferCached(0, destination);
            // Depth and stencil are of no use after drawing. Saying so before the resolve can
            // spare the GPU writing them to memory; the colour is kept because the resolve reads
            // it.
            if (es3 || g_DisplaySurfaceCaps.supportsDiscard)
                SurfaceDiscard(*api, GL_READ_FRAMEBUFFER, false);
            const GLint width = static_cast<GLint>(surface->targetWidth);
            const GLint height = static_cast<GLint>(surface->targetHeight);
            // Both rectangles are equal because a multisample resolve cannot scale; any stretch to
            // the system size comes later. The ES 2 call takes no rectangles and works on the two
            // framebuffers bound above.
            if (es3 && api->gl.BlitFramebuffer != nullptr)
                api->gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            else if (!es3 && api->gl.ResolveMultisampleFramebufferAPPLE != nullptr)
                api->gl.ResolveMultisampleFramebufferAPPLE();
            QUARN_CHECK_GL();
        }
        // Must follow the resolve, since a multisampled framebuffer cannot be read back directly.
        // It comes before the stretch, so with a separate target the picture has the rendering
        // size and not the screen's.
        if (surface->allowScreenshot != 0 && IsScreenshotRequested())
        {
            // The device reads back what is bound for drawing; both point at the finished frame.
            const uint32_t source = surface->targetFramebuffer != 0 ? surface->targetFramebuffer : surface->systemFramebuffer;
            BindFramebufferCached(1, source);
            BindFramebufferCached(0, source);
            CaptureRequestedScreenshot();
        }
    }
    // Called once the scope above has ended, so the context current on entry is back, and the
    // frame is resolved but not yet stretched.
    if (RenderPluginDelegateProtocol* delegate = GetShellRenderDelegate())
        delegate->OnFrameResolved();
    if (surface->targetColorRT != 0)
    {
        // The copy is done by the engine's own surfaces, so it runs on the main display's context
        // and not on the record's.
        ContextScope scope(MainDisplayContextGLES());
        // The pair comes from WrapEngineSurfacesGLES, which must have run since the target was
        // made. The return also skips the discards below.
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
        {
            RaiseQuarnAssertion("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
            return;
        }
        BlitToSystemBuffers(surface->engineColorSurface, surface->systemColorBuffer, surface->systemDepthBuffer);
    }
    if (g_DisplaySurfaceCaps.supportsDiscard)
    {
        ContextScope scope(surface->context);
        if (surface->msaaFramebuffer != 0)
            SurfaceDiscard(*api, GL_READ_FRAMEBUFFER, true);
        if (surface->targetFramebuffer != 0)
        {
            BindFramebufferCached(0, surface->targetFramebuffer);
            SurfaceDiscard(*api, GL_FRAMEBUFFER, true);
        }
        // The system framebuffer gives up only depth and stencil: its colour is the finished
        // frame, which PresentSurfaceGLES still has to show.
        BindFramebufferCached(0, surface->systemFramebuffer);
        SurfaceDiscard(*api, GL_FRAMEBUFFER, false);
    }
}

namespace
{
struct ShellViewBlit
{
    // Borrowed from the view, which must keep its image until the blits of the same call are done.
    const ShellViewImage* image;
    double x, y, width, height; // points in the window, top-left origin
};

// The visible views with an image under the view, in drawing order, placed in the window.
void CollectShellViewImages(const ShellView& view, double originX, double originY, std::vector<ShellViewBlit>& blits)
{
    for (const ShellView* child : view.subviews())
    {
        // A hidden view takes its whole subtree with it. Otherwise a view is added before its
        // children, and siblings in list order, so later entries cover earlier ones.
        if (child->isHidden())
            continue;
        const double width = child->bounds().width, height = child->bounds().height;
        // A view is placed by its centre in the parent's coordinates: with the origin at 100, a
        // centre of 50 and a width of 40, the left edge is 100 + 50 - 20 = 130.
        const double left = originX + child->centerX() - width / 2.0;
        const double top = originY + child->centerY() - height / 2.0;
        if (const std::shared_ptr<const ShellViewImage>& image = child->image();
            image != nullptr && image->width > 0 && image->height > 0 && width > 0.0 && height > 0.0)
            blits.push_back(ShellViewBlit{image.get(), left, top, width, height});
        // Runs for views without an image too, since their children may have one. The origin of
        // the bounds shifts the content: with the left edge at 130 and a bounds x of 10, children
        // are placed from 120.
        CollectShellViewImages(*child, left - child->bounds().x, top - child->bounds().y, blits);
    }
}
} // namespace

// Copies the shell's view images over the frame in the system framebuffer. It belongs after
// PreparePresentGLES, whose copy would cover them, and before PresentSurfaceGLES. A blit does not
// blend: an image replaces the pixels under it whatever its alpha.
void DrawShellViewImagesGLES(QuarnDisplaySurfaceGLES* surface, const ShellView* window)
{
    GlesApi* api = SurfaceApi();
    if (api == nullptr || window == nullptr || surface->context == nullptr || surface->systemFramebuffer == 0)
        return;
    std::vector<ShellViewBlit> blits;
    CollectShellViewImages(*window, 0.0, 0.0, blits);
    if (blits.empty())
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    BlitFramebufferFunction blit = nullptr;
    // The copy needs a read and a draw framebuffer bound at once, so the device must offer both
    // abilities; failing that, the context's own blit is tried.
    if (caps.gles.hasBlitFramebuffer && caps.gles.hasSeparateReadDrawFramebuffers && api->gl.BlitFramebuffer != nullptr)
        blit = api->gl.BlitFramebuffer;
    else
        blit = ContextOwnBlit(*api);
    if (blit == nullptr || api->gl.GenTextures == nullptr || api->gl.GenFramebuffers == nullptr)
        return;
    ContextScope scope(surface->context);
    // Points to the frame's pixels; GL counts rows from the bottom.
    const double windowWidth = window->bounds().width > 0.0 ? window->bounds().width : static_cast<double>(surface->systemWidth);
    const double windowHeight = window->bounds().height > 0.0 ? window->bounds().height : static_cast<double>(surface->systemHeight);
    // A window 375 points wide on a 750 pixel frame gives a scale of 2. A window without a size
    // took the frame's own above, which gives 1 and avoids a division by zero.
    const double scaleX = static_cast<double>(surface->systemWidth) / windowWidth;
    const double scaleY = static_cast<double>(surface->systemHeight) / windowHeight;
    const GLint frameHeight = static_cast<GLint>(surface->systemHeight);

    // The code below binds with direct GL calls that the cached bindings do not see, so the state
    // is saved here and restored at the end.
    GLint boundReadFramebuffer = 0, boundDrawFramebuffer = 0, boundTexture = 0;
    api->gl.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &boundReadFramebuffer);
    api->gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundDrawFramebuffer);
    api->gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    GLuint texture = 0, framebuffer = 0;
    api->gl.GenTextures(1, &texture);
    api->gl.GenFramebuffers(1, &framebuffer);
    api->gl.BindTexture(GL_TEXTURE_2D, texture);
    api->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    api->gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Each RGBA pixel takes four bytes, so rows of any width meet this alignment and the images
    // need no padding.
    api->gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (const ShellViewBlit& view : blits)
    {
        // One texture serves all the images in turn: each upload replaces its storage, so sizes
        // may differ from one view to the next.
        api->gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, view.image->width, view.image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           view.image->rgba.data());
        api->gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        api->gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        api->gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, surface->systemFramebuffer);
        // The edges are rounded, not the width: two views that share an edge in points also share
        // it in pixels, with no gap or overlap.
        const GLint left = static_cast<GLint>(std::lround(view.x * scaleX));
        const GLint right = static_cast<GLint>(std::lround((view.x + view.width) * scaleX));
        // Turns top-down points into bottom-up rows. In a frame 1334 high at scale 2, a view at y
        // 20 and 100 high gets top 1334 - 40 = 1294 and bottom 1334 - 240 = 1094.
        const GLint top = frameHeight - static_cast<GLint>(std::lround(view.y * scaleY));
        const GLint bottom = frameHeight - static_cast<GLint>(std::lround((view.y + view.height) * scaleY));
        // The image's first row is its top: the source runs upwards into the frame's top edge.
        blit(0, 0, view.image->width, view.image->height, left, top, right, bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    QUARN_CHECK_GL();
    // Restored before the deletes, so the temporary texture and framebuffer are no longer bound
    // when they go.
    api->gl.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(boundReadFramebuffer));
    api->gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(boundDrawFramebuffer));
    api->gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    api->gl.DeleteFramebuffers(1, &framebuffer);
    api->gl.DeleteTextures(1, &texture);
}

void PresentSurfaceGLES(QuarnDisplaySurfaceGLES* surface)
{
    GlesApi* api = SurfaceApi();
    if (api == nullptr || surface->context == nullptr || surface->systemColorRenderbuffer == 0)
        return;
    ContextScope scope(surface->context);
    api->gl.BindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    if (surface->layer == nullptr)
        return;
    if (surface->layer->HasDefaultFramebuffer())
    {
        // The window shows its default framebuffer: the frame goes there, scaled to the window.
        int width = 0, height = 0;
        surface->layer->GetDrawableSize(&width, &height);
        const GLint systemWidth = static_cast<GLint>(surface->systemWidth), systemHeight = static_cast<GLint>(surface->systemHeight);
        const GraphicsCaps& caps = GetGraphicsCaps();
        if (caps.gles.hasBlitFramebuffer && caps.gles.hasSeparateReadDrawFramebuffers && api->gl.BlitFramebuffer != nullptr)
        {
            BindFramebufferCached(1, surface->systemFramebuffer);
            BindFramebufferCached(0, 0);
            // Unlike the resolve, this copy may scale: if the window has grown since the surface
            // was built, the frame is stretched over the new size.
            api->gl.BlitFramebuffer(0, 0, systemWidth, systemHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            QUARN_CHECK_GL();
            BindFramebufferCached(1, surface->systemFramebuffer);
        }
        else if (const BlitFramebufferFunction blit = ContextOwnBlit(*api))
        {
            // The device drives the context at the OpenGL ES 2 level, with one framebuffer binding and no
            // blit; the context itself is newer and has both. Its bindings are set here and put back.
            GLint bound = 0;
            // At this level the device knows a single framebuffer binding. Binding the saved name
            // to GL_FRAMEBUFFER sets drawing and reading together, which undoes both binds below.
            api->gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            api->gl.BindFramebuffer(GL_READ_FRAMEBUFFER, surface->systemFramebuffer);
            api->gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            blit(0, 0, systemWidth, systemHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            QUARN_CHECK_GL();
            api->gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        }
    }
    // Reached even when neither way of copying was available or the layer has no default
    // framebuffer.
    surface->layer->Present();
}

// Frame start and end need no work here; resolving, copying and showing all happen at present.
void StartFrameGLES(QuarnDisplaySurfaceGLES*) {}
void EndFrameGLES(QuarnDisplaySurfaceGLES*) {}

// From here on the shell's context creation makes the main display's surface, and its presents
// pass through the suppression checks to the frame callback.
void InstallDisplaySurfaceBridge()
{
    GLESSurfaceBridge bridge;
    bridge.mainContextCreated = &SurfaceBridgeMainContextCreated;
    bridge.presentFrame = &SurfaceBridgePresentFrame;
    SetGLESSurfaceBridge(&bridge);
}

void UninstallDisplaySurfaceBridge() { SetGLESSurfaceBridge(nullptr); }

// Null brings back DefaultFramePresent. A callback replaces that default entirely, so it must have
// the displays presented itself if the frame is to appear.
void SetFramePresentCallback(FramePresentCallback callback) { g_FramePresentCallback = callback; }
