#include "Runtime/GfxDevice/GLES/GlesEntryPoints.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "Platform/Shell/GLESContextBridge.h"

namespace
{
std::atomic<GlesProcResolver> g_GlesProcResolver{nullptr};

void* ProcessSymbol(const char* name)
{
    static std::once_flag once;
    static void* handle = nullptr;
    std::call_once(once, [] { handle = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}
} // namespace

void SetGlesProcResolver(GlesProcResolver resolver) { g_GlesProcResolver.store(resolver); }

void* ResolveGlesProc(const char* name)
{
    if (GlesProcResolver resolver = g_GlesProcResolver.load())
        return resolver(name);
    // Core functions are symbols of the GL library the process links; extension functions only the
    // context's provider knows.
    if (void* symbol = ProcessSymbol(name))
        return symbol;
    return GetGLESProcAddress(name);
}
