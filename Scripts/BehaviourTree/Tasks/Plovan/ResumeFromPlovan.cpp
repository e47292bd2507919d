/*
 * Gives a waiting tree task its answer from inside the machine: entering the action turns its
 * success variable into a task status, reports it for its own machine instance, and finishes the
 * action.
 */
#include "Scripts/BehaviourTree/Tasks/Plovan/ResumeFromPlovan.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanBridge.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanTasks.h"

namespace Quarn::BehaviourTree::Tasks::Plovan
{
ResumeFromPlovan::~ResumeFromPlovan() = default;

void ResumeFromPlovan::RestoreDefaults()
{
    success = scripting::MakeRef<StateMachine::FsmBool>();
    // The variable is newly made on each call, so actions do not share one, and an untouched
    // action reports Failure.
    success->WriteValue(false);
}

void ResumeFromPlovan::Enter()
{
    // A missing variable counts as false, so it reports Failure instead of raising an error.
    const bool succeeded = success != nullptr && success->ReadValue();
    PlovanBridge::ReportFsmResult(BehaviorManager::Instance(), GetInstance(),
                                  static_cast<int32_t>(succeeded ? TaskStatus::Success : TaskStatus::Failure));
    MarkFinished();
}
} // namespace Quarn::BehaviourTree::Tasks::Plovan

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Plovan::ResumeFromPlovan, Quarn::BehaviourTree::Tasks::Plovan::kPlovanTasks,
                               "ResumeFromPlovan", RESUME_FROM_PLOVAN_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(std::string("Skellan"));
    c.ClassAttr<FsmTooltipAttribute>("Resumes an already executing behavior tree.");
}
