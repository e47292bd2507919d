// Native implementations of QuarnEngine.Screen's size and density, read from the screen manager.
#include "Runtime/Bindings/ScreenBindings.h"

#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Graphics/ScreenManager.h"

using namespace screen_bindings;

namespace
{
int32_t Screen_GetWidth() { return GetScreenManager().GetWidth(); }
int32_t Screen_GetHeight() { return GetScreenManager().GetHeight(); }
// 0 when the device model reports no density.
float Screen_GetDpi() { return GetScreenManager().GetDPI(); }
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Screen)
{
    RegisterBinding<ScreenGetInt>("QuarnEngine.Screen::get_width", &Screen_GetWidth);
    RegisterBinding<ScreenGetInt>("QuarnEngine.Screen::get_height", &Screen_GetHeight);
    RegisterBinding<ScreenGetFloat>("QuarnEngine.Screen::get_dpi", &Screen_GetDpi);
}
