#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/Engine/GameObject.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/TreeWriter/TreeWriter.h"

// Component tasks reached as tree data reaches them: the tasks are stored by the tree writer into a
// new tree component and created again by its loader from their stored type names, their variables
// bound by name to the tree's.
namespace storedtree
{
// A new variable of the tree, named and holding the value.
template<class V, class T>
scripting::Ref<V> Named(const char* name, const T& value)
{
    scripting::Ref<V> variable = scripting::MakeRef<V>();
    variable->WriteValue(value);
    variable->SetName(name);
    variable->SetIsShared(true);
    return variable;
}

// The tasks as the tree of a new tree component on the object, in the form: one task is the whole
// tree, more run in order under a sequence. Started, not yet ticked; null when it cannot be made.
scripting::Ref<Quarn::BehaviourTree::Tasks::BehaviorTree> StartStoredTree(
    const scripting::Ref<QuarnEngine::GameObject>& object, const std::vector<scripting::Ref<Quarn::BehaviourTree::TreeTask>>& tasks,
    const std::vector<scripting::Ref<Quarn::BehaviourTree::SharedVariable>>& variables, TreeWriter::Form form);

// A task of the class with fresh defaults, acting on its own object through an empty target variable,
// as tree data gives one; the name is its friendly name, for LoadedTask.
template<class T>
scripting::Ref<T> OwnObjectTask(const char* name = nullptr)
{
    scripting::Ref<T> task = scripting::MakeRef<T>();
    task->RestoreDefaults();
    task->targetGameObject = scripting::MakeRef<Quarn::BehaviourTree::SharedGameObject>();
    if (name != nullptr)
        task->SetDisplayName(name);
    return task;
}

// The loaded tree's variable of that name and class, or null.
template<class V>
scripting::Ref<V> TreeVariable(const scripting::Ref<Quarn::BehaviourTree::Tasks::BehaviorTree>& tree, const std::string& name)
{
    return scripting::RefCast<V>(tree->FindVariable(name));
}

// The loaded task of that friendly name and class, or null.
template<class T>
scripting::Ref<T> LoadedTask(const scripting::Ref<Quarn::BehaviourTree::Tasks::BehaviorTree>& tree, const std::string& name)
{
    return scripting::RefCast<T>(tree->FindTaskByName(name));
}
// The headless player on an empty scene, and stored trees run on it.
class StoredTreeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the tasks as the object's tree, loads and runs them for one frame; the tree, which has ended.
    scripting::Ref<Quarn::BehaviourTree::Tasks::BehaviorTree> RunStored(
        const scripting::Ref<QuarnEngine::GameObject>& object, const std::vector<scripting::Ref<Quarn::BehaviourTree::TreeTask>>& tasks,
        const std::vector<scripting::Ref<Quarn::BehaviourTree::SharedVariable>>& variables = {}, TreeWriter::Form form = TreeWriter::Form::Json);

    SceneHarness harness;
};
} // namespace storedtree
