#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
#define PAUSE_HIDDEN_CANVAS_FIELDS(FIELD)                                      \
    FIELD(public, scripting::Ref<QuarnEngine::Canvas>, canvas, )               \
    FIELD(public, bool, hiddenByPause, false)

// Hides the canvas of its object in every frame whose time scale is zero and shows it again in the
// first frame time runs, also when other code had switched it off before the pause.
class PauseHiddenCanvas final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PauseHiddenCanvas, PAUSE_HIDDEN_CANVAS_FIELDS);
    static constexpr const char* kNoCanvasWarning = "PauseHiddenCanvas needs a Canvas on the same game object.";

    PauseHiddenCanvas() = default;
    ~PauseHiddenCanvas() override;

    void Awake();
    void Update();
};
} // namespace Quarn::Game
