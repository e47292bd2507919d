#pragma once
#include "Runtime/GfxDevice/GLES/GlesIncludes.h"

class GlesApi;

// Load actions of a surface when its framebuffer is bound.
enum GlesLoadAction
{
    kGlesLoadActionLoad = 0,
    kGlesLoadActionClear = 1,
    kGlesLoadActionDontCare = 2, // the previous contents are not needed
};

// One GL context's framebuffer bookkeeping: which framebuffer is its back buffer, what is bound
// for drawing, and the back buffer's load actions. Render-target set-ups bind through it.
class GlesFramebufferState
{
public:
    explicit GlesFramebufferState(GlesApi& api) : m_Api(&api) {}

    // Back to the back buffer as the current target, with nothing known to be bound.
    void Reset();
    // Makes the framebuffer the context's back buffer and the current target.
    void ResetToBackBuffer(GLuint backBufferFramebuffer);
    void BindBackBuffer();
    bool IsBackBufferBound() const { return m_BackBufferBound; }
    GLuint GetBackBufferFramebuffer() const { return m_BackBuffer; }
    void SetBackBufferLoadActions(int colorAction, int depthAction);
    int GetBackBufferColorLoadAction() const { return m_ColorLoadAction; }
    int GetBackBufferDepthLoadAction() const { return m_DepthLoadAction; }
    // Carries out pending load actions and resolves of the bound targets.
    void PerformPendingTargetWork();
    // Forgets the framebuffer objects made for render-target set-ups, leaving the GL names alone.
    void ClearFramebufferCache() {}
    // Called after the shell recovered the context; nothing is lost on this platform.
    void OnContextRecovered() {}

private:
    GlesApi* m_Api;
    GLuint m_BackBuffer = 0;
    bool m_BackBufferBound = false;
    int m_ColorLoadAction = kGlesLoadActionLoad;
    int m_DepthLoadAction = kGlesLoadActionLoad;
};
