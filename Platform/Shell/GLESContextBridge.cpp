/*
 * Forwards the device's context calls to one installed provider, with optional surface hooks
 * taking part in start-up and present. The provider must be installed before
 * CreateMainContextGLES, which remembers the main context and then runs the surface hook. Without
 * a provider, the forwarding calls report failure, return null or do nothing. The installed
 * pointers are plain globals with no lock.
 */
#include "Platform/Shell/GLESContextBridge.h"

#include <string>


namespace
{
GLESContextProvider* g_Provider = nullptr;
void* g_ShellContext = nullptr;
ShellBlitProgramDestroyer g_BlitProgramDestroyer = nullptr;
GLESSurfaceBridge g_SurfaceBridge;
bool g_HasSurfaceBridge = false;
std::string g_ContextError;
} // namespace

bool GLESContextProvider::MakeContextCurrent(void* context)
{
    if (context == nullptr)
    {
        ClearCurrentContext();
        return true;
    }
    // A foreign context is refused before the provider is asked to switch, so the current context
    // stays as it was.
    return context == MainContext() && MakeMainContextCurrent();
}

void SetGLESSurfaceBridge(const GLESSurfaceBridge* bridge)
{
    // A null bridge resets both hooks to null, so presenting goes back to the provider.
    g_SurfaceBridge = bridge != nullptr ? *bridge : GLESSurfaceBridge();
    g_HasSurfaceBridge = bridge != nullptr;
}

bool HasGLESSurfaceBridge() { return g_HasSurfaceBridge; }

void SetGLESContextProvider(GLESContextProvider* provider)
{
    g_Provider = provider;
    // The remembered context came from the previous provider; it stays null until
    // CreateMainContextGLES succeeds in getting one from the new provider.
    g_ShellContext = nullptr;
}

GLESContextProvider* GetGLESContextProvider() { return g_Provider; }

bool CreateMainContextGLES(int apiLevel)
{
    if (g_Provider == nullptr)
    {
        g_ContextError = "no OpenGL ES context provider is installed";
        return false;
    }
    if (!g_Provider->CreateMainContext(apiLevel))
    {
        g_ContextError = g_Provider->LastError();
        g_ShellContext = nullptr;
        return false;
    }
    g_ContextError.clear();
    g_ShellContext = g_Provider->MainContext();
    if (g_ShellContext == nullptr)
        return false;
    // Runs last because the hook needs the main context current; a bridge without this hook
    // passes.
    if (g_SurfaceBridge.mainContextCreated != nullptr && !g_SurfaceBridge.mainContextCreated(apiLevel))
    {
        g_ContextError = "the main display's surface could not be made";
        return false;
    }
    return true;
}

// The pointer refers to the shared string's own storage, so a later CreateMainContextGLES call may
// change or invalidate the text.
const char* LastGLESContextError() { return g_ContextError.c_str(); }

int MakeMainContextCurrent() { return g_Provider != nullptr && g_Provider->MakeMainContextCurrent() ? 1 : 0; }

void ClearCurrentContext()
{
    if (g_Provider != nullptr)
        g_Provider->ClearCurrentContext();
}

void* CurrentContextGLES() { return g_Provider != nullptr ? g_Provider->CurrentContext() : nullptr; }

bool MakeContextCurrentGLES(void* context) { return g_Provider != nullptr && g_Provider->MakeContextCurrent(context); }
void* ShellContextGLES() { return g_ShellContext; }

void ReportFramePresent()
{
    // The hook replaces the provider's Present rather than adding to it; a bridge that leaves it
    // null still presents through the provider.
    if (g_SurfaceBridge.presentFrame != nullptr)
        g_SurfaceBridge.presentFrame();
    else if (g_Provider != nullptr)
        g_Provider->Present();
}

bool IsGLContextValid() { return true; }

bool RecoverGLContext(bool* recreated)
{
    if (recreated != nullptr)
        *recreated = false;
    return true;
}

void* GetGLESProcAddress(const char* name) { return g_Provider != nullptr ? g_Provider->GetProcAddress(name) : nullptr; }

void SetShellBlitProgramDestroyer(ShellBlitProgramDestroyer destroyer) { g_BlitProgramDestroyer = destroyer; }

void DestroyShellBlitProgram()
{
    if (g_BlitProgramDestroyer != nullptr)
        g_BlitProgramDestroyer();
}
