#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/UI/EventSystem.h"

namespace Quarn::Game
{
#define TAB_FOCUS_MOVER_FIELDS(FIELD) FIELD(public, scripting::Ref<QuarnEngine::UI::EventSystem>, eventSystem, )

// Tab moves the UI selection to the widget below the selected one, opening input fields for typing
// as it reaches them; below the lowest widget it wraps to the event system's first-selected object.
// The event system is the one active at start.
class TabFocusMover final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(TabFocusMover, TAB_FOCUS_MOVER_FIELDS);
    static constexpr int32_t kTabKey = 9;

    TabFocusMover() = default;
    ~TabFocusMover() override;

    void Start();
    void Update();
};
} // namespace Quarn::Game
