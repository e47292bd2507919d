#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

#include "Runtime/GfxDevice/GLES/GlesIncludes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"

class GfxDevice;
class GlesApi;
struct GlesContextRecord;
struct GlesRenderSurface;

// Orders setups by what their framebuffer object is made of: colour count, the colour surfaces below
// it, the depth surface, mip level, cube face. Load and store actions take no part.
struct GlesSetupLess
{
    bool operator()(const RenderTargetSetup& a, const RenderTargetSetup& b) const;
};

// A setup of one colour and one depth surface (either may be null), mip level 0, no cube face.
void InitRenderTargetSetup(RenderTargetSetup& setup, RenderSurfaceBase* color, RenderSurfaceBase* depth);

// Clears the buffers of the bound framebuffer. The current blend, depth and stencil states are first
// replaced by variants that write what is cleared; they stay current afterwards.
void GlesClearBuffers(GlesApi& api, bool color, bool depth, bool stencil, const ColorRGBAf& colorValue, int stencilValue,
                      float depthValue);

// One GL context's render targets. Setups asked for become current at once and reach GL only when
// something is about to draw, clear, resolve or read (BindCurrentTargets); each distinct setup gets
// one framebuffer object, made on first use and kept until a surface it uses is destroyed. Owned by
// its context record; used on the thread that owns that context.
class GlesFramebufferState
{
public:
    enum Which
    {
        kSetupDefault = 0,
        kSetupCurrent = 1,
        kSetupBound = 2,
    };

    // device is the one whose texture deletion destroyed surfaces go through (null: the executing one).
    GlesFramebufferState(GlesApi& api, GlesContextRecord* owner, GfxDevice* device = nullptr);

    // The back buffer: resets the two process-wide back-buffer surfaces, makes them the default setup
    // with the framebuffer name, and makes that setup current and bound.
    void InitBackBuffer(GlesRenderSurface*& color, GlesRenderSurface*& depth, GLuint framebuffer);
    static GlesRenderSurface* GetBackBufferColor();
    static GlesRenderSurface* GetBackBufferDepth();
    // The shell's drawable surfaces and framebuffer become the back buffer; the current and bound
    // setups keep pointing at the (rewritten) back-buffer surfaces.
    void SetBackBufferSurfaces(const GlesRenderSurface& color, const GlesRenderSurface& depth, GLuint framebuffer);
    void RegisterFramebuffer(const RenderTargetSetup& setup, GLuint name);

    // Makes the setup current (nothing is bound), leaving the bound setup's surfaces: what they
    // marked as not needed on leaving is invalidated.
    void SetRenderTargets(const RenderTargetSetup& setup);
    // Makes a setup (Which) current; with contentsNotNeeded its colour 0 and depth load actions say so.
    void SelectSetup(int which, bool contentsNotNeeded);
    // Binds the current setup when it is not bound yet and carries out its load actions.
    void BindCurrentTargets();
    void BindSetup(int which);
    // The cached framebuffer of the setup, made and attached on first use.
    GLuint GetFramebuffer(const RenderTargetSetup& setup);
    GLuint GetColorFramebuffer(RenderSurfaceBase* color);
    GLuint GetDepthOnlyFramebuffer(RenderSurfaceBase* depth);

    // Stored, and applied at once while the current setup is bound.
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    // The next bind applies framebuffer, viewport and scissor again.
    void ForgetAppliedState();

    void MarkContentsUnneeded(RenderSurfaceBase* surface);
    // Invalidates the bound setup's colour attachments whose bit is set in colorMask, and depth and
    // stencil with depth; only where the caps can invalidate.
    void InvalidateAttachments(uint32_t colorMask, bool depth);
    // flags: kGfxClearColor, kGfxClearDepth, kGfxClearStencil.
    void Clear(uint32_t flags, const ColorRGBAf& color, int stencil, float depth);
    // Removes every framebuffer that uses the surface, moves off it when it is in use, deletes its
    // texture and renderbuffer and, with freeRecord, the record.
    void DestroySurface(RenderSurfaceBase* surface, bool freeRecord);
    // Forgets every framebuffer that uses the surface without deleting it (the shell owns those) and
    // moves off the surface when it is in use; the surface itself is left alone.
    void ForgetSurface(RenderSurfaceBase* surface);
    // Empties the cache without deleting the GL names (they are known to be gone); the back buffer's
    // entry stays.
    void ForgetFramebuffers();

    const RenderTargetSetup& GetDefaultSetup() const { return m_DefaultSetup; }
    const RenderTargetSetup& GetCurrentSetup() const { return m_CurrentSetup; }
    const RenderTargetSetup& GetBoundSetup() const { return m_BoundSetup; }
    GLuint GetCurrentFramebuffer() const { return m_CurrentFramebuffer; }
    GLuint GetBoundFramebuffer() const { return m_BoundFramebuffer; }
    bool IsBound() const { return m_Bound; }
    const RectInt& GetRequestedViewport() const { return m_RequestedViewport; }
    const RectInt& GetRequestedScissor() const { return m_RequestedScissor; }
    const RectInt& GetAppliedViewport() const { return m_AppliedViewport; }
    int32_t GetCurrentTargetValue() const { return m_TargetValues[1]; }
    size_t GetCachedFramebufferCount() const { return m_Framebuffers.size(); }
    GlesApi& GetApi() const { return *m_Api; }
    GlesContextRecord* GetOwner() const { return m_Owner; }

private:
    const RenderTargetSetup& SetupFor(int which) const;
    void ApplyViewportAndScissor();
    void DeleteSurfaceTexture(RenderSurfaceBase& surface);

    std::map<RenderTargetSetup, GLuint, GlesSetupLess> m_Framebuffers;
    int32_t m_TargetValues[2] = {0, 0};
    RenderTargetSetup m_DefaultSetup;
    RenderTargetSetup m_BoundSetup;
    GLuint m_BoundFramebuffer = 0;
    RectInt m_AppliedViewport;
    RectInt m_AppliedScissor;
    RenderTargetSetup m_CurrentSetup;
    GLuint m_CurrentFramebuffer = 0;
    RectInt m_RequestedViewport;
    RectInt m_RequestedScissor;
    bool m_Bound = false;
    GlesContextRecord* m_Owner;
    GlesApi* m_Api;
    GfxDevice* m_Device;
};
