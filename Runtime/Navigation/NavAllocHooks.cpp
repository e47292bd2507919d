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

// The hooks must outlive every navigation object. The runtime, a labelled static of order 0, frees
// its mesh, query and crowd through them when the clean-up pass destroys it, and the start-up sort
// leaves entries of equal order in no defined place: at order 0 the hooks could be removed first,
// and those frees would go nowhere. Order -1 installs them before every order-0 entry starts and
// removes them after every order-0 entry is cleaned up.
constexpr int kNavAllocHooksStartupOrder = -1;

StartupCallbackRegistrar g_NavAllocHooksStartupEntry(&InstallEngineNavAllocHooks, &RemoveNavAllocHooks, kNavAllocHooksStartupOrder);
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
