#pragma once
#include <cstdint>

class ShellDrawable;
class ShellView;
struct RenderSurfaceBase;

// Rendering API codes of a surface record (0 before the choice).
enum : int32_t
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// The request that drives a surface rebuild. A render width or height of 0 or less means the
// drawable's own size.
struct RenderingSurfaceParams
{
    int32_t sampleCount = 0;
    int32_t renderWidth = -1;
    int32_t renderHeight = -1;
    int32_t useSRGB = 0;
    int32_t disableDepthAndStencil = 0;
    int32_t useTextureCache = 0;

    friend bool operator==(const RenderingSurfaceParams&, const RenderingSurfaceParams&) = default;
};

// The head every display surface record starts with.
struct QuarnDisplaySurfaceBase
{
    RenderSurfaceBase* engineColorSurface = nullptr; // what the engine renders into
    RenderSurfaceBase* engineDepthSurface = nullptr;
    // Over the on-screen colour buffer; null when the engine renders straight into it.
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr; // placeholder paired with systemColorBuffer
    void* textureCache = nullptr;                  // pixel-buffer texture cache; null unless useTextureCache
    void* cacheTexture = nullptr;
    void* pixelBuffer = nullptr;
    uint32_t targetWidth = 0; // pixels
    uint32_t targetHeight = 0;
    uint32_t systemWidth = 0; // the drawable, in pixels
    uint32_t systemHeight = 0;
    int32_t sampleCount = 0; // 0 and 1: no multisampling
    int32_t useTextureCache = 0;
    int32_t useSRGB = 0;
    int32_t disableDepthAndStencil = 0;
    int32_t allowScreenshot = 0;
    int32_t api = 0;
};

// A display surface over OpenGL ES. The system colour buffer is a renderbuffer with the drawable's
// size; presenting copies it into the drawable's default framebuffer and swaps. A GL name of 0 means
// the object does not exist.
struct QuarnDisplaySurfaceGLES : QuarnDisplaySurfaceBase
{
    ShellDrawable* layer = nullptr; // what the display's view shows (not owned)
    void* context = nullptr;        // the GL context all the objects below are made in
    uint32_t systemFramebuffer = 0;
    uint32_t systemColorRenderbuffer = 0;
    uint32_t targetFramebuffer = 0;
    uint32_t targetColorRT = 0; // off-screen colour texture of the target size
    uint32_t msaaFramebuffer = 0;
    uint32_t msaaColorRenderbuffer = 0;
    uint32_t depthRenderbuffer = 0; // the one depth (and stencil) renderbuffer
    uint32_t colorFormat = 0;       // GL_RGBA8_OES
    uint32_t depthFormat = 0;       // GL_DEPTH24_STENCIL8_OES with packed depth-stencil, else GL_DEPTH_COMPONENT24_OES
};

// What every GLES surface may use, set once after the device has started.
struct DisplaySurfaceCaps
{
    bool supportsDiscard = false;
    bool supportsMSAA = false;
    bool supportsPackedDepthStencil = false;
};
DisplaySurfaceCaps& GetDisplaySurfaceCaps();

// Sets the capability flags from the running device: everything on ES 3, the extensions on ES 2.
void InitRenderingGLES();
// A context in the parent's share group. This shell draws every display with the window's one
// context, so the parent itself is the answer.
void* CreateSharedContext(void* parent);

// Makes the context current for its lifetime when another one is, and puts the previous one back.
class ContextScope
{
public:
    explicit ContextScope(void* context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    void* m_Previous;
    bool m_Changed;
};

// Builders and releasers; each builder releases first. They run inside the surface's context.
void BuildSystemSurfaceGLES(QuarnDisplaySurfaceGLES* surface);
void ReleaseSystemSurfaceGLES(QuarnDisplaySurfaceGLES* surface);
void BuildTargetSurfaceGLES(QuarnDisplaySurfaceGLES* surface);
void ReleaseTargetSurfaceGLES(QuarnDisplaySurfaceGLES* surface);
void BuildDepthBufferGLES(QuarnDisplaySurfaceGLES* surface);
void ReleaseDepthBufferGLES(QuarnDisplaySurfaceGLES* surface);
void WrapEngineSurfacesGLES(QuarnDisplaySurfaceGLES* surface);
void ReleaseEngineSurfacesGLES(QuarnDisplaySurfaceGLES* surface);

// Before a frame is shown: multisample resolve, screenshot, blit of the off-screen target, discards.
void PreparePresentGLES(QuarnDisplaySurfaceGLES* surface);
// Draws every visible view of the window that carries an image over the finished frame in the system
// colour buffer, one blit each, in the order the views are drawn (parents before children, later
// siblings over earlier ones). Nothing without a blit in the context.
void DrawShellViewImagesGLES(QuarnDisplaySurfaceGLES* surface, const ShellView* window);
// Shows the system colour buffer on the drawable.
void PresentSurfaceGLES(QuarnDisplaySurfaceGLES* surface);
// Per-display start and end of a frame: nothing to do with OpenGL ES.
void StartFrameGLES(QuarnDisplaySurfaceGLES* surface);
void EndFrameGLES(QuarnDisplaySurfaceGLES* surface);

// Prints "OpenGLES error 0x%04X in %s:%i\n" when GL has an error to report; nothing else happens.
void CheckGLError(const char* file, int line);

// The device-facing bridge: installs the display-surface bodies behind CreateMainContextGLES and
// ReportFramePresent (GLESContextBridge.h). The main display's surface is made when the device
// creates its main context; presenting a frame presents every display.
void InstallDisplaySurfaceBridge();
void UninstallDisplaySurfaceBridge();

// One frame's figures, handed to the present callback: the device's counters and the player loop's
// frame timing (the seven phase durations in the order of FrameTimingStats, and its count of fixed
// steps).
struct QuarnFrameStats
{
    uint64_t frameIndex = 0;
    int32_t drawCalls = 0;
    int32_t batches = 0;
    int32_t triangles = 0;
    int32_t vertices = 0;
    uint64_t timing[7] = {};
    int32_t fixedUpdateCount = 0;
};
// What presents a frame; the default presents every display of the display manager.
using FramePresentCallback = void (*)(const QuarnFrameStats& stats);
void SetFramePresentCallback(FramePresentCallback callback); // null restores the default
