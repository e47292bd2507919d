#include "Runtime/Navigation/NavAllocHooks.h"

#include "Runtime/Core/StartupTable.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
constexpr size_t kNavAllocAlignment = 16;

void* NavEngineAllocate(size_t size)
{
    return AllocateAlignedWithLabel(size, kNavAllocAlignment, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

void* NavEngineReallocate(void* pointer, size_t size)
{
    return ReallocateWithLabel(pointer, size, kNavAllocAlignment, kMemAI, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

void NavEngineFree(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, kMemAI);
}

// Null until the start-up pass; nothing makes a mesh before it.
NavAllocHooks g_NavAllocHooks = {nullptr, nullptr, nullptr};

void InstallEngineNavAllocHooks(void*) { g_NavAllocHooks = GetEngineNavAllocHooks(); }
void RemoveNavAllocHooks(void*) { g_NavAllocHooks = {nullptr, nullptr, nullptr}; }

// Installed before and removed after every entry of order 0, the navigation runtime among them: its
// clean-up frees the mesh and the crowd through the hooks, and with the hooks already gone it would
// free nothing.
constexpr int kNavAllocHooksOrder = -1;

struct NavAllocHooksRegistrar
{
    NavAllocHooksRegistrar() { RegisterStartupCleanupCallbacks(&InstallEngineNavAllocHooks, &RemoveNavAllocHooks, kNavAllocHooksOrder, nullptr); }
} g_NavAllocHooksRegistrar;
} // namespace

const NavAllocHooks& GetNavAllocHooks() { return g_NavAllocHooks; }
void SetNavAllocHooks(const NavAllocHooks& hooks) { g_NavAllocHooks = hooks; }
NavAllocHooks GetEngineNavAllocHooks() { return {&NavEngineAllocate, &NavEngineReallocate, &NavEngineFree}; }

void* NavAllocate(size_t size)
{
    return g_NavAllocHooks.allocate != nullptr ? g_NavAllocHooks.allocate(size) : nullptr;
}

void* NavReallocate(void* pointer, size_t size)
{
    return g_NavAllocHooks.reallocate != nullptr ? g_NavAllocHooks.reallocate(pointer, size) : nullptr;
}

void NavFree(void* pointer)
{
    if (pointer != nullptr && g_NavAllocHooks.free != nullptr)
        g_NavAllocHooks.free(pointer);
}
