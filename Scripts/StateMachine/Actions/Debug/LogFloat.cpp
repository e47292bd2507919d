/*
 * Logs a Float variable once per entry at the chosen level, then finishes, so a later change of
 * the value is not logged until the state is entered again.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
LogFloat::~LogFloat() = default;

void LogFloat::RestoreDefaults()
{
    logLevel = 0;
    // Cleared to no variable, so Enter passes a null pointer to VariableLogLine until one is
    // assigned.
    floatVariable = nullptr;
}

void LogFloat::Enter()
{
    FsmActionUtil::LogAtLevel(GetInstance(), logLevel, VariableLogLine(floatVariable.Get()));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::LogFloat, FsmStoredNames::kStandardActionsLibrary, "LogFloat", LOG_FLOAT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Logs the value of a Float Variable in the Plovan Log Window.");
}
