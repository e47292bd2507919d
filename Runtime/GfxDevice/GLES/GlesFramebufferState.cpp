#include "Runtime/GfxDevice/GLES/GlesFramebufferState.h"

#include "Runtime/GfxDevice/GLES/GlesApi.h"

void GlesFramebufferState::Reset()
{
    m_BackBufferBound = false;
    m_ColorLoadAction = kGlesLoadActionLoad;
    m_DepthLoadAction = kGlesLoadActionLoad;
}

void GlesFramebufferState::ResetToBackBuffer(GLuint backBufferFramebuffer)
{
    Reset();
    m_BackBuffer = backBufferFramebuffer;
    BindBackBuffer();
}

void GlesFramebufferState::BindBackBuffer()
{
    m_Api->BindFramebuffer(0, m_BackBuffer);
    m_BackBufferBound = true;
    PerformPendingTargetWork();
}

void GlesFramebufferState::SetBackBufferLoadActions(int colorAction, int depthAction)
{
    m_ColorLoadAction = colorAction;
    m_DepthLoadAction = depthAction;
}

void GlesFramebufferState::PerformPendingTargetWork()
{
    // Load actions only decide whether previous contents must survive; GL keeps them either way.
    // Once carried out they return to "load".
    m_ColorLoadAction = kGlesLoadActionLoad;
    m_DepthLoadAction = kGlesLoadActionLoad;
}
