#pragma once
#include <cstddef>

// Every block of the navigation mesh, its queries and the crowd goes through these three functions.
// The start-up pass installs the engine allocator behind them under the "AI" label; tests may put
// others in to make allocations fail. Main thread only.
struct NavAllocHooks
{
    void* (*allocate)(size_t size);
    void* (*reallocate)(void* pointer, size_t size);
    void (*free)(void* pointer);
};

const NavAllocHooks& GetNavAllocHooks();
void SetNavAllocHooks(const NavAllocHooks& hooks);
// The engine allocator under the "AI" label; null comes back when memory runs out.
NavAllocHooks GetEngineNavAllocHooks();

void* NavAllocate(size_t size);
void* NavReallocate(void* pointer, size_t size);
void NavFree(void* pointer);
