/*
 * Builds one line of text for each traced change and sends it to the engine log at level 0. The
 * trace functions share the time stamp and the task text, and a null owner or task gives a shorter
 * text instead of a failure.
 */
#include "Scripts/BehaviourTree/Internal/ManagerTrace.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "Scripts/BehaviourTree/Internal/TreeEngineLog.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeTask.h"
#include "Scripts/Engine/Time.h"

namespace Quarn::BehaviourTree
{
// A time of 12.5 prints as 12.50000 and becomes 12.5; 10 prints as 10.00000, loses its zeros back
// to the point and then the point, leaving 10. Removing zeros only while the point is still there
// protects the zeros of the whole part.
std::string ManagerTimeStamp()
{
    // Halves away from zero, as std::round does; trailing zeros dropped.
    const double rounded = std::round(static_cast<double>(QuarnEngine::Time::get_time()) * 100000.0) / 100000.0;
    char text[64];
    std::snprintf(text, sizeof(text), "%.5f", rounded);
    std::string stamp = text;
    while (!stamp.empty() && stamp.back() == '0')
        stamp.pop_back();
    if (!stamp.empty() && stamp.back() == '.')
        stamp.pop_back();
    return stamp;
}

const char* ManagerStatusName(TaskStatus status)
{
    switch (status)
    {
    case TaskStatus::NotRunning:
        return "NotRunning";
    case TaskStatus::Failure:
        return "Failure";
    case TaskStatus::Success:
        return "Success";
    case TaskStatus::Running:
        return "Running";
    }
    // Reached by a number outside the four named values.
    return "Unknown";
}

std::string ManagerTaskText(const TreeTask* task, int32_t index)
{
    if (task == nullptr)
        return "(none) (index " + std::to_string(index) + ")";
    const std::string className = task->GetClass() != nullptr ? task->GetClass()->GetFullName() : std::string();
    const std::string& name = task->GetDisplayName();
    return (name.empty() ? className : name) + " (" + className + ", index " + std::to_string(index) + ")";
}

void ManagerTraceTaskListed(const TreeTask* task, int32_t index)
{
    // The hash comes from the task's address, so it helps to tell apart live tasks with the same
    // name.
    TreeEngineLog(0, ManagerTimeStamp() + ": Task " + ManagerTaskText(task, index) + " hash " +
                         std::to_string(std::hash<const void*>()(static_cast<const void*>(task))));
}

void ManagerTraceTreeChange(const char* change, TreeOwnerBehavior* owner)
{
    TreeEngineLog(0, ManagerTimeStamp() + ": " + change + " " + (owner != nullptr ? owner->ToString() : std::string()));
}

void ManagerTraceTask(const char* change, TreeOwnerBehavior* owner, const TreeTask* task, int32_t index, int32_t stackIndex,
                      const TaskStatus* status)
{
    std::string line = ManagerTimeStamp() + ": " + (owner != nullptr ? owner->ToString() : std::string()) + ": " + change + " " +
                       ManagerTaskText(task, index) + " on stack " + std::to_string(stackIndex);
    // A null status leaves the "with" part off the line.
    if (status != nullptr)
        line += std::string(" with ") + ManagerStatusName(*status);
    TreeEngineLog(0, line);
}
} // namespace Quarn::BehaviourTree
