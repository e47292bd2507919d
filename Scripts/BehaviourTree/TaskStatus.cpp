/*
 * Registers TaskStatus and ConditionalAbortKind with the script runtime, under the assembly and
 * namespace names that TreeStoredNames::kRuntimeLibrary supplies. Each item pairs a literal name
 * with the enumerator of the same spelling, so an enumerator added in the header, or renamed
 * there, needs its item changed here by hand.
 */
#include "Scripts/BehaviourTree/TaskStatus.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TaskStatus, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "TaskStatus")
{
    using Quarn::BehaviourTree::TaskStatus;
    c.Item("NotRunning", TaskStatus::NotRunning);
    c.Item("Failure", TaskStatus::Failure);
    c.Item("Success", TaskStatus::Success);
    c.Item("Running", TaskStatus::Running);
}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::ConditionalAbortKind, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "ConditionalAbortKind")
{
    using Quarn::BehaviourTree::ConditionalAbortKind;
    c.Item("NoAbort", ConditionalAbortKind::NoAbort);
    c.Item("AbortOwnBranch", ConditionalAbortKind::AbortOwnBranch);
    c.Item("AbortLowerBranches", ConditionalAbortKind::AbortLowerBranches);
    c.Item("AbortBoth", ConditionalAbortKind::AbortBoth);
}
