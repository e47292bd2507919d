#pragma once
#include <cstdint>

struct RenderSurfaceBase;

// Signatures of the native implementations behind QuarnEngine.Display. The display handle is what the
// native display manager hands the script side (RecreateDisplayList): the screen's id. The natives look
// it up among the display manager's connections; an unknown handle gets nothing done and zero answers.
namespace display_bindings
{
// The script side's RenderBuffer record, filled by GetRenderingBuffersImpl.
struct RenderBufferRecord
{
    int32_t renderTextureInstanceID;
    void* bufferPtr;
};

using DisplayGetSize = void (*)(void* display, int32_t* width, int32_t* height);
using DisplayGetBuffers = void (*)(void* display, RenderBufferRecord* color, RenderBufferRecord* depth);
using DisplayActivate = void (*)(void* display, int32_t width, int32_t height, int32_t refreshRate);
using DisplaySetParams = void (*)(void* display, int32_t width, int32_t height, int32_t x, int32_t y);
using DisplaySetRenderingResolution = void (*)(void* display, int32_t width, int32_t height);
using DisplayRelativeMouseAt = int32_t (*)(int32_t x, int32_t y, int32_t* relativeX, int32_t* relativeY);
} // namespace display_bindings

// What the display bindings ask of the shell's display manager, by screen id. The shell's display
// manager installs them when it is made and removes them when it ends; without them every display
// member does nothing and answers zeros.
struct DisplayBindingHooks
{
    bool (*isDisplayAvailable)(int screenId) = nullptr;
    // Makes sure the screen has a view and a surface, then gives the surface's size.
    void (*getSystemSize)(int screenId, int* width, int* height) = nullptr;
    void (*getRenderBuffers)(int screenId, RenderSurfaceBase** color, RenderSurfaceBase** depth) = nullptr;
    // The main screen asks the shell for the resolution, another screen its connection.
    void (*setRenderingResolution)(int screenId, int width, int height) = nullptr;
};
void SetDisplayBindingHooks(const DisplayBindingHooks* hooks);
const DisplayBindingHooks& GetDisplayBindingHooks();
