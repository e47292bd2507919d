#pragma once
#include <cstdint>
#include <string>

#include "Scripts/BehaviourTree/TaskStatus.h"

namespace Quarn::BehaviourTree
{
class TreeOwnerBehavior;
class TreeTask;

// The behaviour manager's trace lines, written for owners that trace their task changes. Each
// starts with the engine time rounded to five decimals.
std::string ManagerTimeStamp();
const char* ManagerStatusName(TaskStatus status);
// "name (class, index i)"; a task without a name shows its class's name.
std::string ManagerTaskText(const TreeTask* task, int32_t index);
void ManagerTraceTaskListed(const TreeTask* task, int32_t index);
void ManagerTraceTreeChange(const char* change, TreeOwnerBehavior* owner);
// A push, pop, interruption or skip of a task on a stack; a pop adds its status.
void ManagerTraceTask(const char* change, TreeOwnerBehavior* owner, const TreeTask* task, int32_t index, int32_t stackIndex,
                      const TaskStatus* status);
} // namespace Quarn::BehaviourTree
