/*
 * Logs a Game Object variable on entry through the shared LogAtLevel helper and finishes without
 * waiting for a later tick.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
LogGameObject::~LogGameObject() = default;

void LogGameObject::RestoreDefaults()
{
    logLevel = 0;
    gameObjectVariable = nullptr;
}

void LogGameObject::Enter()
{
    // The pointer of the variable is passed, not the object it holds, so VariableLogLine decides
    // how a missing variable or an empty value is worded.
    FsmActionUtil::LogAtLevel(GetInstance(), logLevel, VariableLogLine(gameObjectVariable.Get()));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::LogGameObject, FsmStoredNames::kStandardActionsLibrary, "LogGameObject", LOG_GAME_OBJECT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Logs the value of a Game Object Variable in the Plovan Log Window.");
}
