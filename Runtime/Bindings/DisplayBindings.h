#pragma once
#include <cstdint>

// Signatures of the native implementations behind QuarnEngine.Display. The display handle is the
// opaque pointer the native display manager hands the script side (RecreateDisplayList); the
// natives follow it unchecked. The implementations come with the camera and display bindings; until
// they are registered, the script side's calls raise the missing-method error.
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
