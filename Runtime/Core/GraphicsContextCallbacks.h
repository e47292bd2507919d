#pragma once
#include "Runtime/Core/CallbackArray.h"
// What other areas rebuild once the player loop has recovered a disturbed graphics context, whose
// device textures may be gone: caches built over them are emptied first, then the textures that are
// filled on the CPU side are rebuilt. Areas add their functions when their module starts. Main
// thread only.
using GraphicsContextCallback = void (*)();
struct GraphicsContextCallbacks
{
    // 0: the dynamic font textures, and the text meshes drawn from them.
    CallbackArray<GraphicsContextCallback> rebuildFontTextures{0};
    // 1: the text mesh cache.
    CallbackArray<GraphicsContextCallback> clearTextMeshCache{1};
};
// The process's lists: they exist for the whole process and start empty.
inline GraphicsContextCallbacks& GetGraphicsContextCallbacks()
{
    static GraphicsContextCallbacks s_Callbacks;
    return s_Callbacks;
}
// Runs both lists, the cache first.
inline void RunGraphicsContextRecoveredCallbacks()
{
    GraphicsContextCallbacks& callbacks = GetGraphicsContextCallbacks();
    callbacks.clearTextMeshCache.Invoke();
    callbacks.rebuildFontTextures.Invoke();
}
