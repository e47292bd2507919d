/*
 * Logs an Integer variable once when the state is entered, using the instance and level to route
 * the line, and then finishes.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
LogInteger::~LogInteger() = default;

void LogInteger::RestoreDefaults()
{
    logLevel = 0;
    intVariable = nullptr;
}

void LogInteger::Enter()
{
    // The line is built before LogAtLevel is called, whatever the level. An unassigned variable
    // arrives in VariableLogLine as null.
    FsmActionUtil::LogAtLevel(GetInstance(), logLevel, VariableLogLine(intVariable.Get()));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::LogInteger, FsmStoredNames::kStandardActionsLibrary, "LogInteger", LOG_INTEGER_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Logs the value of an Integer Variable in the Plovan Log Window.");
}
