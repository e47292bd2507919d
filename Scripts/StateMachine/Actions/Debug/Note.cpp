/*
 * Carries a piece of text in an action list and has no effect at run time beyond finishing.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
Note::~Note() = default;

void Note::RestoreDefaults()
{
    text = std::string();
}

void Note::Enter()
{
    // Finishing on entry is still needed, so that an action without any work does not stay active
    // in its state.
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Note, FsmStoredNames::kStandardActionsLibrary, "Note", NOTE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Adds a text area to the action list. NOTE: Doesn't do anything, just for notes...");
}
