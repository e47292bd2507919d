/*
 * Sends a text to the log on entry at the configured level and finishes, whether or not there was
 * anything to send.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
LogMessage::~LogMessage() = default;

void LogMessage::RestoreDefaults()
{
    logLevel = 0;
    text = FsmString::FromString("");
}

void LogMessage::Enter()
{
    // The null test must precede ReadValue. A missing or empty text writes no line at all, so a
    // freshly reset action logs nothing.
    if (text && !text->ReadValue().empty())
        FsmActionUtil::LogAtLevel(GetInstance(), logLevel, text->ReadValue());
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::LogMessage, FsmStoredNames::kStandardActionsLibrary, "LogMessage", LOG_MESSAGE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Debug);
    c.ClassAttr<FsmTooltipAttribute>("Sends a log message to the Plovan Log Window.");
}
