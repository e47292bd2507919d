#pragma once
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Conditions over the high-level multiplayer library: whether it runs a client or a server now.
namespace Quarn::BehaviourTree::Tasks::NetworkStatusTasks
{
#define NETWORK_STATUS_FIELDS(FIELD)

// Success while a client of the library has prepared its connection and not every client has shut down.
class IsClientActive : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsClientActive, NETWORK_STATUS_FIELDS);
    ~IsClientActive() override;
    TaskStatus Step() override;
};

// Success while the library's server has its listening host.
class IsServerActive : public TreeCondition
{
    SCRIPT_DECLARE_FIELDS(IsServerActive, NETWORK_STATUS_FIELDS);
    ~IsServerActive() override;
    TaskStatus Step() override;
};
} // namespace Quarn::BehaviourTree::Tasks::NetworkStatusTasks
