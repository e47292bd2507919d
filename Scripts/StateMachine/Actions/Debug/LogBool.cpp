/*
 * Writes one line describing a Bool variable to the log on entry and finishes in the same step,
 * with RestoreDefaults supplying level 0 and no variable.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
LogBool::~LogBool() = default;

void LogBool::RestoreDefaults()
{
    logLevel = 0;
    boolVariable = nullptr;
}

void LogBool::Enter()
{
    // With no variable assigned, the pointer handed over is null, and the wording for that case is
    // left to VariableLogLine.
    FsmActionUtil::LogAtLevel(GetInstance(), logLevel, VariableLogLine(boolVariable.Get()));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::LogBool, FsmStoredNames::kStandardActionsLibrary, "LogBool", LOG_BOOL_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Logs the value of a Bool Variable in the Plovan Log Window.");
}
