/*
 * Gives scripts control of the mouse cursor's image, visibility and lock mode by passing each call
 * on to a native function held in a wrapper slot. No cursor state is kept here, so the getters ask
 * the native side at every call. Enums cross that boundary as 32-bit integers and the hotspot as a
 * native vector.
 */
#include "Scripts/Engine/Cursor.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/SystemBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
namespace
{
using namespace system_bindings;

// Each slot ties a native function type to the full script signature it stands for, so the two
// must change together. Calling a slot yields the function, which explains the double parentheses
// below.
struct CursorWrapperSlots
{
    detail::WrapperSlot<CursorSetCursor> setCursor{
        "QuarnEngine.Cursor::INTERNAL_CALL_SetCursor(QuarnEngine.Texture2D,QuarnEngine.Vector2&,QuarnEngine.CursorMode)"};
    detail::WrapperSlot<CursorGetBool> getVisible{"QuarnEngine.Cursor::get_visible()"};
    detail::WrapperSlot<CursorSetBool> setVisible{"QuarnEngine.Cursor::set_visible(System.Boolean)"};
    detail::WrapperSlot<CursorGetInt> getLockState{"QuarnEngine.Cursor::get_lockState()"};
    detail::WrapperSlot<CursorSetInt> setLockState{"QuarnEngine.Cursor::set_lockState(QuarnEngine.CursorLockMode)"};
};
CursorWrapperSlots g_CursorSlots;
} // namespace

void Cursor::SetCursor(const scripting::Ref<Object>& texture, Vector2 hotspot, CursorMode cursorMode)
{
    INTERNAL_CALL_SetCursor(texture, hotspot, cursorMode);
}

void Cursor::INTERNAL_CALL_SetCursor(const scripting::Ref<Object>& texture, Vector2& hotspot, CursorMode cursorMode)
{
    // The native call receives a pointer to this local copy, which is good only until the method
    // returns.
    const Vector2f native(hotspot.x, hotspot.y);
    g_CursorSlots.setCursor()(texture.Get(), &native, static_cast<int32_t>(cursorMode));
}

bool Cursor::get_visible() { return g_CursorSlots.getVisible()(); }
void Cursor::set_visible(bool visible) { g_CursorSlots.setVisible()(visible); }
// The cast checks nothing: a native 2 reads back as Confined, and a number outside the enum would
// come through unchanged.
CursorLockMode Cursor::get_lockState() { return static_cast<CursorLockMode>(g_CursorSlots.getLockState()()); }
void Cursor::set_lockState(CursorLockMode mode) { g_CursorSlots.setLockState()(static_cast<int32_t>(mode)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::CursorMode, "QuarnEngine.dll", "QuarnEngine", "CursorMode")
{
    c.Item("Auto", QuarnEngine::CursorMode::Auto).Item("Software", QuarnEngine::CursorMode::Software);
}

// The numbers behind these names are what set_lockState sends, so Locked arrives as 1.
SCRIPT_REGISTER_CLASS(QuarnEngine::CursorLockMode, "QuarnEngine.dll", "QuarnEngine", "CursorLockMode")
{
    using Mode = QuarnEngine::CursorLockMode;
    c.Item("None", Mode::None).Item("Locked", Mode::Locked).Item("Confined", Mode::Confined);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Cursor, "QuarnEngine.dll", "QuarnEngine", "Cursor")
{
    using QuarnEngine::Cursor;
    c.Method<&Cursor::SetCursor>("SetCursor");
    c.Method<&Cursor::INTERNAL_CALL_SetCursor>("INTERNAL_CALL_SetCursor", scripting::kMethodPrivate);
    c.Property<&Cursor::get_visible, &Cursor::set_visible>("visible");
    c.Property<&Cursor::get_lockState, &Cursor::set_lockState>("lockState");
}
