/*
 * Logs an Object variable on entry at the configured level and finishes in the same call, holding
 * no state between entries beyond its fields.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
LogObject::~LogObject() = default;

void LogObject::RestoreDefaults()
{
    logLevel = 0;
    objectVariable = nullptr;
}

void LogObject::Enter()
{
    // A null objectVariable is passed on as it is, because the text for that case comes from
    // VariableLogLine.
    FsmActionUtil::LogAtLevel(GetInstance(), logLevel, VariableLogLine(objectVariable.Get()));
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::LogObject, FsmStoredNames::kStandardActionsLibrary, "LogObject", LOG_OBJECT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Logs the value of an Object Variable in the Plovan Log Window.");
}
