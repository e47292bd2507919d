#include "Platform/Shell/GLESContextBridge.h"

#include <string>


namespace
{
GLESContextProvider* g_Provider = nullptr;
void* g_ShellContext = nullptr;
ShellBlitProgramDestroyer g_BlitProgramDestroyer = nullptr;
std::string g_ContextError;
} // namespace

void SetGLESContextProvider(GLESContextProvider* provider)
{
    g_Provider = provider;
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
    return g_ShellContext != nullptr;
}

const char* LastGLESContextError() { return g_ContextError.c_str(); }

int MakeMainContextCurrent() { return g_Provider != nullptr && g_Provider->MakeMainContextCurrent() ? 1 : 0; }

void ClearCurrentContext()
{
    if (g_Provider != nullptr)
        g_Provider->ClearCurrentContext();
}

void* CurrentContextGLES() { return g_Provider != nullptr ? g_Provider->CurrentContext() : nullptr; }
void* ShellContextGLES() { return g_ShellContext; }

void ReportFramePresent()
{
    if (g_Provider != nullptr)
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
