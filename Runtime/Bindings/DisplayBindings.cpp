// Native implementations of QuarnEngine.Display over the shell's display connections.
#include "Runtime/Bindings/DisplayBindings.h"

#include <climits>

#include "Runtime/Bindings/BindingRegistration.h"

using namespace display_bindings;

namespace
{
// A copy of the installed hooks, all null until SetDisplayBindingHooks runs. Each pointer can be
// null on its own, so a native tests the one it calls as well as the answer of DisplayScreenOf.
DisplayBindingHooks g_DisplayBindingHooks;

// The screen id behind a script display handle, when the display manager has a connection for it.
bool DisplayScreenOf(void* display, int& screenId)
{
    const intptr_t handle = reinterpret_cast<intptr_t>(display);
    // The range test comes before the narrowing cast: with 64-bit pointers a handle of 4294967296
    // would otherwise become screen 0.
    if (handle < INT_MIN || handle > INT_MAX || g_DisplayBindingHooks.isDisplayAvailable == nullptr)
        return false;
    // Written before the display manager is asked, so callers may use screenId only when the
    // answer is true.
    screenId = static_cast<int>(handle);
    return g_DisplayBindingHooks.isDisplayAvailable(screenId);
}

void Display_GetSystemExt(void* display, int32_t* width, int32_t* height)
{
    // Starting from zero gives an unknown handle a size of 0 by 0, since both outputs are written
    // whatever happens.
    int w = 0;
    int h = 0;
    int screenId = 0;
    if (DisplayScreenOf(display, screenId) && g_DisplayBindingHooks.getSystemSize != nullptr)
        g_DisplayBindingHooks.getSystemSize(screenId, &w, &h);
    *width = w;
    *height = h;
}

void Display_GetBuffers(void* display, RenderBufferRecord* color, RenderBufferRecord* depth)
{
    RenderSurfaceBase* colorSurface = nullptr;
    RenderSurfaceBase* depthSurface = nullptr;
    int screenId = 0;
    if (DisplayScreenOf(display, screenId) && g_DisplayBindingHooks.getRenderBuffers != nullptr)
        g_DisplayBindingHooks.getRenderBuffers(screenId, &colorSurface, &depthSurface);
    // Only the surface pointer is filled; renderTextureInstanceID keeps what the caller put there.
    color->bufferPtr = colorSurface;
    depth->bufferPtr = depthSurface;
}

void Display_SetRenderingResolution(void* display, int32_t width, int32_t height)
{
    int screenId = 0;
    if (DisplayScreenOf(display, screenId) && g_DisplayBindingHooks.setRenderingResolution != nullptr)
        g_DisplayBindingHooks.setRenderingResolution(screenId, width, height);
}

// The platform has no display activation, window placement or relative mouse.
void Display_Activate(void*, int32_t, int32_t, int32_t) {}
void Display_SetParams(void*, int32_t, int32_t, int32_t, int32_t) {}
int32_t Display_RelativeMouseAt(int32_t, int32_t, int32_t* relativeX, int32_t* relativeY)
{
    *relativeX = 0;
    *relativeY = 0;
    return 0;
}
} // namespace

// The hooks are copied, so the caller's struct need not outlive the call; null puts back the
// all-null defaults.
void SetDisplayBindingHooks(const DisplayBindingHooks* hooks) { g_DisplayBindingHooks = hooks != nullptr ? *hooks : DisplayBindingHooks(); }
const DisplayBindingHooks& GetDisplayBindingHooks() { return g_DisplayBindingHooks; }

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Display)
{
    RegisterBinding<DisplayGetSize>("QuarnEngine.Display::GetSystemExtImpl", &Display_GetSystemExt);
    // Both size queries share one function, so the rendering size is answered from getSystemSize
    // too.
    RegisterBinding<DisplayGetSize>("QuarnEngine.Display::GetRenderingExtImpl", &Display_GetSystemExt);
    RegisterBinding<DisplayGetBuffers>("QuarnEngine.Display::GetRenderingBuffersImpl", &Display_GetBuffers);
    RegisterBinding<DisplaySetRenderingResolution>("QuarnEngine.Display::SetRenderingResolutionImpl", &Display_SetRenderingResolution);
    RegisterBinding<DisplayActivate>("QuarnEngine.Display::ActivateDisplayImpl", &Display_Activate);
    RegisterBinding<DisplaySetParams>("QuarnEngine.Display::SetParamsImpl", &Display_SetParams);
    RegisterBinding<DisplayRelativeMouseAt>("QuarnEngine.Display::RelativeMouseAtImpl", &Display_RelativeMouseAt);
}
