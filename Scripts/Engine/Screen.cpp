#include "Scripts/Engine/Screen.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ScreenBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace screen_bindings;

struct ScreenWrapperSlots
{
    detail::WrapperSlot<ScreenGetInt> getWidth{"QuarnEngine.Screen::get_width()"};
    detail::WrapperSlot<ScreenGetInt> getHeight{"QuarnEngine.Screen::get_height()"};
    detail::WrapperSlot<ScreenGetFloat> getDpi{"QuarnEngine.Screen::get_dpi()"};
};
ScreenWrapperSlots g_ScreenSlots;
} // namespace

int32_t Screen::get_width() { return g_ScreenSlots.getWidth()(); }
int32_t Screen::get_height() { return g_ScreenSlots.getHeight()(); }
float Screen::get_dpi() { return g_ScreenSlots.getDpi()(); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Screen, "QuarnEngine.dll", "QuarnEngine", "Screen")
{
    using QuarnEngine::Screen;
    c.Property<&Screen::get_width>("width");
    c.Property<&Screen::get_height>("height");
    c.Property<&Screen::get_dpi>("dpi");
}
