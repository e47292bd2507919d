/*
 * Logs a Vector3 variable on entry and finishes, taking the line from VariableLogLine and the
 * destination from LogAtLevel.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
LogVector3::~LogVector3() = default;

void LogVector3::RestoreDefaults()
{
    logLevel = 0;
    vector3Variable = nullptr;
}

void LogVector3::Enter()
{
    // The value is described at the moment of entry. If no variable is assigned, VariableLogLine
    // receives a null pointer.
    FsmActionUtil::LogAtLevel(GetInstance(), logLevel, VariableLogLine(vector3Variable.Get()));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::LogVector3, FsmStoredNames::kStandardActionsLibrary, "LogVector3", LOG_VECTOR3_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Logs the value of a Vector3 Variable in the Plovan Log Window.");
}
