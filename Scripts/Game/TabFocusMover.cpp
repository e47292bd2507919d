/*
 * Moves the UI selection on a key press. Start stores the event system once, and Update does the
 * rest in a single pass: read the current selection, ask its widget for the one below, then select
 * that or the first-selected object. The event system is both the source and the receiver of the
 * selection, so nothing about it is remembered between frames.
 */
#include "Scripts/Game/TabFocusMover.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/UI/BaseEventInfo.h"
#include "Scripts/UI/InputField.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/Selectable.h"
#include "Scripts/UI/Text.h"

namespace Quarn::Game
{
TabFocusMover::~TabFocusMover() = default;

void TabFocusMover::Start()
{
    eventSystem = QuarnEngine::UI::EventSystem::GetActiveSystem();
}

void TabFocusMover::Update()
{
    // True only in the frame the key goes down, so holding Tab moves one step and does not run
    // through the widgets.
    if (!QuarnEngine::Input::GetKeyDownInt(kTabKey))
        return;
    // No event system at start: nothing to move, and every step below would read through a null one.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(eventSystem)))
        return;
    // Nothing selected, or a selection that is no widget, wraps like the lowest widget does.
    scripting::Ref<QuarnEngine::UI::Selectable> next;
    const scripting::Ref<QuarnEngine::GameObject> current = eventSystem->GetSelectedGameObject();
    if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(current)))
        if (const auto widget = current->GetComponent<QuarnEngine::UI::Selectable>();
            QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(widget)))
            next = widget->FindDownSelectable();
    // Still null here when there was no selection, no widget on it, or no widget below it; the
    // three cases share one wrap.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(next)))
    {
        eventSystem->SetSelectedGameObject(eventSystem->GetFirstSelectedGameObject(),
                                           scripting::MakeRef<QuarnEngine::UI::BaseEventInfo>(eventSystem));
        // The wrap only selects: a first object that is an input field does not get the click sent
        // further down.
        return;
    }
    const scripting::Ref<QuarnEngine::GameObject> target = next->get_gameObject();
    // A made-up click is what opens the field for typing; other widgets are not clicked, so a
    // button reached by Tab is not pressed.
    if (const auto field = target->GetComponent<QuarnEngine::UI::InputField>();
        QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(field)))
        field->OnPointerClick(scripting::MakeRef<QuarnEngine::UI::PointerEventInfo>(eventSystem));
    eventSystem->SetSelectedGameObject(target, scripting::MakeRef<QuarnEngine::UI::BaseEventInfo>(eventSystem));
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::TabFocusMover, FsmStoredNames::kGameScriptsLibrary, "TabFocusMover", TAB_FOCUS_MOVER_FIELDS)
{
    using Quarn::Game::TabFocusMover;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&TabFocusMover::Start>("Start");
    c.Method<&TabFocusMover::Update>("Update");
}
