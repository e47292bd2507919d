#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class Object;

enum class CursorMode : int32_t
{
    Auto = 0,
    Software = 1,
};

enum class CursorLockMode : int32_t
{
    None = 0,
    Locked = 1,
    Confined = 2,
};

// The mouse cursor, through the native cursor manager.
class Cursor : public scripting::ScriptObject
{
public:
    // The texture is a Texture2D (null for the system cursor); the hotspot in texture pixels.
    static void SetCursor(const scripting::Ref<Object>& texture, Vector2 hotspot, CursorMode cursorMode);
    static void INTERNAL_CALL_SetCursor(const scripting::Ref<Object>& texture, Vector2& hotspot, CursorMode cursorMode);
    static bool get_visible();
    static void set_visible(bool visible);
    static CursorLockMode get_lockState();
    static void set_lockState(CursorLockMode mode);
};
} // namespace QuarnEngine
