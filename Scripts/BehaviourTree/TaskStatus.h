#pragma once
#include <cstdint>

namespace Quarn::BehaviourTree
{
// The result of a task. NotRunning is also what an empty stack slot holds.
enum class TaskStatus : int32_t
{
    NotRunning = 0,
    Failure = 1,
    Success = 2,
    Running = 3,
};

// When the condition children of a composite are watched while the tree runs on elsewhere.
enum class ConditionalAbortKind : int32_t
{
    NoAbort = 0,
    // while the composite itself still runs a later child
    AbortOwnBranch = 1,
    // after the composite has finished, while its enclosing composite runs later children
    AbortLowerBranches = 2,
    AbortBoth = 3,
};
} // namespace Quarn::BehaviourTree
