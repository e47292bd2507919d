#pragma once

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Cursor.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class Object;
}

namespace Ruskel2::Internal
{
// The cursor lock state and visibility the game wants, applied to the engine's cursor except while
// suspended: in the editor, with an active rig in mobile mode, the cursor stays free and visible so
// that the mouse can play a finger. Main thread only.
class CursorController : public scripting::ScriptObject
{
public:
    using StateChangeHandler = scripting::Delegate<void()>;

    static void SetLockState(QuarnEngine::CursorLockMode mode);
    // Adopts a lock state the engine's cursor took outside the kit (when not suspended).
    static QuarnEngine::CursorLockMode GetLockState();
    static void SetVisible(bool visible);
    static bool GetVisible();
    static bool IsSuspended();
    // Puts the engine's cursor in the state it should have now.
    static void Apply();
    static void SetCursor(const scripting::Ref<QuarnEngine::Object>& texture, QuarnEngine::Vector2 hotspot,
                          QuarnEngine::CursorMode cursorMode);

    static QuarnEngine::CursorLockMode GetEngineLockState();
    static void SetEngineLockState(QuarnEngine::CursorLockMode mode);
    static bool GetEngineVisible();
    static void SetEngineVisible(bool visible);

    static void add_onCursorStateChange(const scripting::Ref<StateChangeHandler>& handler);
    static void remove_onCursorStateChange(const scripting::Ref<StateChangeHandler>& handler);

    static QuarnEngine::CursorLockMode s_WantedLockState;
    static bool s_WantedVisible;
    static scripting::Ref<StateChangeHandler> onCursorStateChange;

private:
    static void NotifyStateChange();
};
} // namespace Ruskel2::Internal
