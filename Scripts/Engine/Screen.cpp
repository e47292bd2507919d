/*
 * Answers script reads of the screen's size, density, resolution and sleep timeout through native
 * functions, and maps one lock flag onto the cursor. Each native read goes through a slot in one
 * shared static table; the lock flag keeps no state here, since reads and writes go straight to
 * Cursor.
 */
#include "Scripts/Engine/Screen.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/ScreenBindings.h"
#include "Scripts/Engine/Cursor.h"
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
    detail::WrapperSlot<ScreenGetResolution> getCurrentResolution{"QuarnEngine.Screen::get_currentResolution()"};
    detail::WrapperSlot<ScreenGetInt> getSleepTimeout{"QuarnEngine.Screen::get_sleepTimeout()"};
};
ScreenWrapperSlots g_ScreenSlots;
} // namespace

// The first pair of parentheses gets the native function from the slot, the second calls it.
int32_t Screen::get_width() { return g_ScreenSlots.getWidth()(); }
int32_t Screen::get_height() { return g_ScreenSlots.getHeight()(); }
float Screen::get_dpi() { return g_ScreenSlots.getDpi()(); }

Resolution Screen::get_currentResolution()
{
    // The native record is copied field by field into the script-side Resolution.
    const ResolutionRecord record = g_ScreenSlots.getCurrentResolution()();
    Resolution resolution;
    resolution.m_Width = record.width;
    resolution.m_Height = record.height;
    resolution.m_RefreshRate = record.refreshRate;
    return resolution;
}

int32_t Screen::get_sleepTimeout() { return g_ScreenSlots.getSleepTimeout()(); }

// Any state other than None reads as true, while writing true stores Locked.
bool Screen::get_lockCursor() { return Cursor::get_lockState() != CursorLockMode::None; }

void Screen::set_lockCursor(bool value)
{
    if (value)
    {
        Cursor::set_visible(false);
        Cursor::set_lockState(CursorLockMode::Locked);
    }
    else
    {
        // Unlocking stores None and shows the cursor whatever its visibility was before the lock.
        Cursor::set_lockState(CursorLockMode::None);
        Cursor::set_visible(true);
    }
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::Screen, "QuarnEngine.dll", "QuarnEngine", "Screen")
{
    using QuarnEngine::Screen;
    c.Property<&Screen::get_width>("width");
    c.Property<&Screen::get_height>("height");
    c.Property<&Screen::get_dpi>("dpi");
    c.Property<&Screen::get_currentResolution>("currentResolution");
    c.Property<&Screen::get_sleepTimeout>("sleepTimeout");
    // The one property here with a setter; the others are read-only to scripts.
    c.Property<&Screen::get_lockCursor, &Screen::set_lockCursor>("lockCursor");
}
