/*
 * Supplies the tasks and fixture helpers with which tests run small behaviour trees frame by frame
 * and check the order of calls. Action and Condition build tasks that point at the fixture's
 * journal; while a tree runs, their callbacks append "label.Call" to it, and Calls and Count read
 * it back. AddTree puts a tree on an object without starting it, and Tick advances a frame and
 * reports the status. The tasks hold plain pointers to the journal, so they must not be called
 * once the fixture is gone.
 */
#include "FlowTestSupport.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"

namespace FlowTestTasks
{
namespace
{
constexpr scripting::ScriptLibrary kFlowTestTasks{"Quarn.BehaviourTree.TaskTests.dll", "Quarn.BehaviourTree.TaskTests"};

void FlowNote(Journal* journal, const std::string& label, const char* call)
{
    if (journal != nullptr)
        journal->push_back(label + "." + call);
}
} // namespace

void ScriptedAction::Awaken()
{
    FlowNote(journal, label, "Awaken");
}

void ScriptedAction::Begin()
{
    FlowNote(journal, label, "Begin");
    // Counts this action before comparing. Two actions begun with neither concluded give now 2 and
    // most 2; after one concludes and a third begins, most stays 2.
    if (running != nullptr)
        running->most = std::max(running->most, ++running->now);
}

TaskStatus ScriptedAction::Step()
{
    FlowNote(journal, label, "Step");
    if (script.empty())
        return TaskStatus::Success;
    // The index stops at the last entry: {R, R, S} gives R, R, S, S and so on. The empty check
    // above keeps size() - 1 from wrapping around. Begin does not reset steps, so a second run
    // goes on where the first left off unless the test sets steps to 0.
    const TaskStatus status = script[std::min(steps, script.size() - 1)];
    ++steps;
    return status;
}

void ScriptedAction::Conclude()
{
    FlowNote(journal, label, "Conclude");
    if (running != nullptr)
        --running->now;
}

void ScriptedCondition::Begin()
{
    FlowNote(journal, label, "Begin");
}

TaskStatus ScriptedCondition::Step()
{
    FlowNote(journal, label, "Step");
    return result;
}

void ScriptedCondition::Conclude()
{
    FlowNote(journal, label, "Conclude");
}
} // namespace FlowTestTasks

SCRIPT_REGISTER_CLASS(FlowTestTasks::ScriptedAction, FlowTestTasks::kFlowTestTasks.assembly, FlowTestTasks::kFlowTestTasks.nameSpace,
                      "ScriptedAction")
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
}

SCRIPT_REGISTER_CLASS(FlowTestTasks::ScriptedCondition, FlowTestTasks::kFlowTestTasks.assembly, FlowTestTasks::kFlowTestTasks.nameSpace,
                      "ScriptedCondition")
{
    c.Base<Quarn::BehaviourTree::TreeCondition>();
}

scripting::Ref<FlowTestTasks::ScriptedAction> FlowTest::Action(const std::string& label, std::vector<TaskStatus> script)
{
    scripting::Ref<FlowTestTasks::ScriptedAction> action = scripting::MakeRef<FlowTestTasks::ScriptedAction>();
    action->label = label;
    action->journal = &journal;
    action->script = std::move(script);
    action->SetDisplayName(label);
    return action;
}

scripting::Ref<FlowTestTasks::ScriptedCondition> FlowTest::Condition(const std::string& label, TaskStatus result)
{
    scripting::Ref<FlowTestTasks::ScriptedCondition> condition = scripting::MakeRef<FlowTestTasks::ScriptedCondition>();
    condition->label = label;
    condition->journal = &journal;
    condition->result = result;
    condition->SetDisplayName(label);
    return condition;
}

scripting::Ref<Quarn::BehaviourTree::TreeOwnerBehavior> FlowTest::AddTree(const scripting::Ref<QuarnEngine::GameObject>& object,
                                                                         const scripting::Ref<Quarn::BehaviourTree::TreeTask>& root, int32_t group)
{
    using Quarn::BehaviourTree::TreeOwnerBehavior;
    scripting::Ref<TreeOwnerBehavior> owner(dynamic_cast<TreeOwnerBehavior*>(AttachBehaviour(object, scripting::ClassOf<TreeOwnerBehavior>())));
    if (owner == nullptr)
        return nullptr;
    owner->SetStartOnEnable(false);
    owner->SetGroup(group);
    owner->GetSource()->SetTasks(nullptr, root, nullptr);
    owner->GetSource()->SetHasLoaded(true);
    return owner;
}

FlowTest::TaskStatus FlowTest::Tick()
{
    Frame();
    return LastOwner() != nullptr ? LastOwner()->GetExecutionStatus() : TaskStatus::NotRunning;
}

std::vector<FlowTest::TaskStatus> FlowTest::Ticks(int count)
{
    std::vector<TaskStatus> statuses;
    for (int i = 0; i < count; ++i)
        statuses.push_back(Tick());
    return statuses;
}

void FlowTest::SetAbortKind(Quarn::BehaviourTree::TreeComposite& composite, Quarn::BehaviourTree::ConditionalAbortKind kind)
{
    // The field is not public, so it is looked up by name and written at its address. A failed
    // assertion leaves only this helper; the calling test goes on.
    const scripting::ScriptField* field =
        composite.GetClass()->GetField("AbortKind", scripting::kBindingInstance | scripting::kBindingNonPublic);
    ASSERT_NE(field, nullptr);
    *static_cast<Quarn::BehaviourTree::ConditionalAbortKind*>(field->GetAddress(&composite)) = kind;
}

std::vector<std::string> FlowTest::Calls(const std::string& call) const
{
    // The dot belongs to the suffix, so "Begin" matches "a.Begin" and yields "a", but does not
    // match an entry that merely ends in those letters. A label with dots of its own stays whole,
    // and an entry with an empty label is skipped.
    const std::string suffix = "." + call;
    std::vector<std::string> labels;
    for (const std::string& entry : journal)
        if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            labels.push_back(entry.substr(0, entry.size() - suffix.size()));
    return labels;
}

int FlowTest::Count(const std::string& entry) const
{
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}
