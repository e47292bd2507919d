#include "Scripts/Game/PauseHiddenCanvas.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
PauseHiddenCanvas::~PauseHiddenCanvas() = default;

void PauseHiddenCanvas::Awake()
{
    canvas = GetComponent<QuarnEngine::Canvas>();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(canvas)))
        QuarnEngine::Debug::Internal_Log(0, kNoCanvasWarning, scripting::Ref<QuarnEngine::Object>(this));
}

void PauseHiddenCanvas::Update()
{
    // Without a canvas there is nothing to hide; the warning was given on awake.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(canvas)))
        return;
    const bool paused = QuarnEngine::Mathf::NearlyEqual(QuarnEngine::Time::get_timeScale(), 0.0f);
    // Every paused frame, whatever switched the canvas off before: the pause shows it again when time
    // runs.
    if (paused)
    {
        canvas->set_enabled(false);
        hiddenByPause = true;
    }
    if (hiddenByPause && !paused)
    {
        canvas->set_enabled(true);
        hiddenByPause = false;
    }
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::PauseHiddenCanvas, FsmStoredNames::kGameScriptsLibrary, "PauseHiddenCanvas",
                               PAUSE_HIDDEN_CANVAS_FIELDS)
{
    using Quarn::Game::PauseHiddenCanvas;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PauseHiddenCanvas::Awake>("Awake");
    c.Method<&PauseHiddenCanvas::Update>("Update");
}
