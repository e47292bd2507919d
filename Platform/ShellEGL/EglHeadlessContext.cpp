/*
 * Builds an OpenGL ES context step by step and records each handle once its EGL call has
 * succeeded, with null meaning absent. CreateMainContext does that work, and Destroy reads the
 * same handles to release whatever exists, even after a start that stopped halfway. Making the
 * context current and presenting it depend on whether a pbuffer was made. A failed step of the
 * creation goes through Fail, which leaves the text for LastError. EGL keeps the current context
 * per thread, so binding and clearing act on the calling thread only.
 */
#include "Platform/ShellEGL/EglHeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace
{
// Accepts whole names in the space-separated list. Looking for "EGL_a" in "EGL_ab EGL_a", the
// first hit is followed by 'b' and passed over, the second ends at the terminator and counts.
bool HasClientExtension(const char* name)
{
    const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // An EGL without client extensions answers null here; that reads as the extension being
    // absent.
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == '\0' || at[length] == ' '))
            return true;
    return false;
}
} // namespace

EglHeadlessContext::~EglHeadlessContext() { Destroy(); }

std::string EglHeadlessContext::ErrorName(int code)
{
    switch (code)
    {
        case EGL_SUCCESS: return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
        case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
        case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
        default:
        {
            // Room for the longest result: -1 prints as "0xFFFFFFFF", ten characters and the
            // terminator. Short codes are padded, so 1 gives "0x0001".
            char text[16];
            std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(code));
            return text;
        }
    }
}

// eglGetError reports the thread's latest EGL call and resets the code, so this has to run before
// any other EGL call follows the failed one.
bool EglHeadlessContext::Fail(const char* what)
{
    m_Error = std::string(what) + " (" + ErrorName(eglGetError()) + ")";
    return false;
}

bool EglHeadlessContext::CreateMainContext(int apiLevel)
{
    // With a context already there apiLevel is not looked at; the existing one is just bound
    // again.
    if (m_Context != nullptr)
        return MakeMainContextCurrent();

    EGLDisplay display = EGL_NO_DISPLAY;
    if (HasClientExtension("EGL_MESA_platform_surfaceless"))
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr)
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    // Reached with no display when the extension, its entry point or the surfaceless display
    // itself is not to be had.
    if (display == EGL_NO_DISPLAY)
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY)
        return Fail("no EGL display");
    EGLint major = 0, minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE)
        return Fail("eglInitialize failed");
    m_Display = display;
    m_Initialized = true;
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
        return Fail("eglBindAPI(EGL_OPENGL_ES_API) failed");

    const EGLint renderable = apiLevel >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // An error and an empty match are treated alike: the context is then asked for without a
    // config, and no pbuffer is tried.
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE)
        configCount = 0;

    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, apiLevel >= 3 ? 3 : 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                          contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return Fail("eglCreateContext failed");
    m_Context = context;

    if (configCount > 0)
    {
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        // A refused pbuffer does not end the start; m_Surface stays null and the context is bound
        // without a surface.
        if (surface != EGL_NO_SURFACE)
            m_Surface = surface;
    }
    if (!MakeMainContextCurrent())
        return Fail("eglMakeCurrent failed");
    return true;
}

bool EglHeadlessContext::MakeMainContextCurrent()
{
    if (m_Context == nullptr)
        return false;
    EGLSurface surface = m_Surface != nullptr ? static_cast<EGLSurface>(m_Surface) : EGL_NO_SURFACE;
    return eglMakeCurrent(m_Display, surface, surface, static_cast<EGLContext>(m_Context)) == EGL_TRUE;
}

void EglHeadlessContext::ClearCurrentContext()
{
    if (m_Display != nullptr)
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void* EglHeadlessContext::CurrentContext()
{
    EGLContext context = eglGetCurrentContext();
    return context != EGL_NO_CONTEXT ? context : nullptr;
}

void* EglHeadlessContext::GetProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

void EglHeadlessContext::Present()
{
    if (m_Surface != nullptr)
        eglSwapBuffers(m_Display, static_cast<EGLSurface>(m_Surface));
}

// Unbinds first, because EGL puts off destroying a context or surface that is still current. The
// display goes last, since the other calls need it. The handles are nulled so that the destructor,
// after an explicit call, returns at the first test.
void EglHeadlessContext::Destroy()
{
    if (m_Display == nullptr)
        return;
    eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_Surface != nullptr)
        eglDestroySurface(m_Display, static_cast<EGLSurface>(m_Surface));
    if (m_Context != nullptr)
        eglDestroyContext(m_Display, static_cast<EGLContext>(m_Context));
    if (m_Initialized)
        eglTerminate(m_Display);
    m_Surface = nullptr;
    m_Context = nullptr;
    m_Display = nullptr;
    m_Initialized = false;
}
