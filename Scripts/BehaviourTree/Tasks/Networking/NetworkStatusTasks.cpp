/*
 * Turns the networking library's two static activity flags into condition results. Each Step asks
 * its class once and answers at once with Success or Failure, never Running, and no state is kept,
 * so a change shows on the next evaluation.
 */
#include "Scripts/BehaviourTree/Tasks/Networking/NetworkStatusTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Networking/NetworkClientLink.h"
#include "Scripts/Networking/NetworkServerHub.h"

namespace Quarn::BehaviourTree::Tasks::NetworkStatusTasks
{
IsClientActive::~IsClientActive() = default;

TaskStatus IsClientActive::Step()
{
    return QuarnEngine::Networking::NetworkClientLink::Active() ? TaskStatus::Success : TaskStatus::Failure;
}

IsServerActive::~IsServerActive() = default;

TaskStatus IsServerActive::Step()
{
    return QuarnEngine::Networking::NetworkServerHub::Active() ? TaskStatus::Success : TaskStatus::Failure;
}
} // namespace Quarn::BehaviourTree::Tasks::NetworkStatusTasks

// The field list is empty because the condition has no settings, but the registration macro still
// takes one. TreeCondition as the base marks it as a test and not an action.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::NetworkStatusTasks::IsClientActive, Quarn::BehaviourTree::Tasks::kNetworkStatusTasks,
                               "IsClientActive", NETWORK_STATUS_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::NetworkStatusTasks::IsServerActive, Quarn::BehaviourTree::Tasks::kNetworkStatusTasks,
                               "IsServerActive", NETWORK_STATUS_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
}
