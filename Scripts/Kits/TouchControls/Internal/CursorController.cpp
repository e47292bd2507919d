/*
 * Keeps the cursor lock and visibility that the game asked for apart from what the engine
 * currently has. While an active rig is in mobile mode inside the editor, control is suspended:
 * requests are only remembered, and Apply shows a free, visible cursor. Outside that state
 * requests go straight to the engine, and the getters take over what the engine reports. Listeners
 * hear about changes of the wanted lock mode, not of visibility. All state is static and shared by
 * all callers.
 */
#include "Scripts/Kits/TouchControls/Internal/CursorController.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"

namespace Ruskel2::Internal
{
using QuarnEngine::Cursor;
using QuarnEngine::CursorLockMode;

CursorLockMode CursorController::s_WantedLockState = CursorLockMode::None;
bool CursorController::s_WantedVisible = true;
scripting::Ref<CursorController::StateChangeHandler> CursorController::onCursorStateChange;

void CursorController::NotifyStateChange()
{
    // A copy: a listener that unsubscribes changes only later calls.
    const scripting::Ref<StateChangeHandler> handlers = onCursorStateChange;
    if (handlers)
        handlers->Invoke();
}

// Setting the same mode again still reaches the engine but notifies nobody. A real change is
// announced even while suspended.
void CursorController::SetLockState(CursorLockMode mode)
{
    const CursorLockMode old = s_WantedLockState;
    s_WantedLockState = mode;
    if (!IsSuspended())
        Cursor::set_lockState(mode);
    if (old != mode)
        NotifyStateChange();
}

// Reading can change state: if the engine's mode differs, it becomes the wanted one and listeners
// are called. With Locked wanted and None reported, the result is None.
CursorLockMode CursorController::GetLockState()
{
    if (!IsSuspended())
    {
        const CursorLockMode engine = Cursor::get_lockState();
        if (engine != s_WantedLockState)
        {
            // Stored before the listeners run, so one that calls GetLockState finds no difference
            // and does not set off another round.
            s_WantedLockState = engine;
            NotifyStateChange();
        }
    }
    return s_WantedLockState;
}

void CursorController::SetVisible(bool visible)
{
    s_WantedVisible = visible;
    if (!IsSuspended())
        Cursor::set_visible(visible);
}

bool CursorController::GetVisible()
{
    // The engine may be showing the forced visible cursor now, so its answer must not overwrite
    // the wanted one.
    if (IsSuspended())
        return s_WantedVisible;
    s_WantedVisible = Cursor::get_visible();
    return s_WantedVisible;
}

bool CursorController::IsSuspended()
{
    return QuarnEngine::Object::OperatorBool(RuskelInput::GetActiveRig()) && RuskelInput::IsInMobileMode() &&
           QuarnEngine::Application::get_isEditor();
}

// Has to be called when suspension starts or ends, as the setters do not notice that by
// themselves. The wanted values are left alone while suspended, so a later call can restore them.
void CursorController::Apply()
{
    if (IsSuspended())
    {
        Cursor::set_lockState(CursorLockMode::None);
        Cursor::set_visible(true);
        return;
    }
    Cursor::set_lockState(s_WantedLockState);
    Cursor::set_visible(s_WantedVisible);
}

// Goes to the engine even while suspended.
void CursorController::SetCursor(const scripting::Ref<QuarnEngine::Object>& texture, QuarnEngine::Vector2 hotspot,
                                 QuarnEngine::CursorMode cursorMode)
{
    Cursor::SetCursor(texture, hotspot, cursorMode);
}

// These four bypass the wanted values and the suspension. A lock mode set this way is picked up by
// the next GetLockState outside suspension.
CursorLockMode CursorController::GetEngineLockState() { return Cursor::get_lockState(); }
void CursorController::SetEngineLockState(CursorLockMode mode) { Cursor::set_lockState(mode); }
bool CursorController::GetEngineVisible() { return Cursor::get_visible(); }
void CursorController::SetEngineVisible(bool visible) { Cursor::set_visible(visible); }

void CursorController::add_onCursorStateChange(const scripting::Ref<StateChangeHandler>& handler)
{
    // Combining yields a new handler, so the result has to be stored back.
    onCursorStateChange = StateChangeHandler::Combine(onCursorStateChange, handler);
}

void CursorController::remove_onCursorStateChange(const scripting::Ref<StateChangeHandler>& handler)
{
    onCursorStateChange = StateChangeHandler::Remove(onCursorStateChange, handler);
}
} // namespace Ruskel2::Internal

// The direct engine accessors and SetCursor are not registered here.
SCRIPT_REGISTER_CLASS(Ruskel2::Internal::CursorController, Ruskel2::kKitAssembly, Ruskel2::kInternalNamespace, "CursorController")
{
    using Ruskel2::Internal::CursorController;
    c.StaticField("onCursorStateChange", &CursorController::onCursorStateChange);
    c.Method<&CursorController::SetLockState>("SetLockState");
    c.Method<&CursorController::GetLockState>("GetLockState");
    c.Method<&CursorController::SetVisible>("SetVisible");
    c.Method<&CursorController::GetVisible>("GetVisible");
    c.Method<&CursorController::IsSuspended>("IsSuspended");
    c.Method<&CursorController::Apply>("Apply");
}
