/*
 * Logs the text form of an FSM variable on entry, at the configured level, and finishes
 * immediately.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
LogFsmVariable::~LogFsmVariable() = default;

void LogFsmVariable::RestoreDefaults()
{
    logLevel = 0;
    variable = nullptr;
}

void LogFsmVariable::Enter()
{
    // The text comes from the variable's own ToString, so the null check has to come first. When
    // nothing is assigned, kNoneText is logged instead, so a line is sent in both cases.
    FsmActionUtil::LogAtLevel(GetInstance(), logLevel, variable ? variable->ToString() : std::string(FsmStoredNames::kNoneText));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::LogFsmVariable, FsmStoredNames::kStandardActionsLibrary, "LogFsmVariable", LOG_FSM_VARIABLE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Print the value of an FSM Variable in the Plovan Log Window.");
}
