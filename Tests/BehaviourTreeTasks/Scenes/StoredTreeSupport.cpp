/*
 * Puts a list of task objects on a game object as a stored tree and starts it. StartStoredTree
 * adds the component, arranges the tasks under one root, has the tree writer store them in the
 * chosen form and then starts the tree. RunStored goes through it and steps one frame on the
 * fixture's harness, which SetUp must have started.
 */
#include "StoredTreeSupport.h"

#include <gtest/gtest.h>

#include "Scripts/BehaviourTree/Tasks/Composites/CompositeTasks.h"
#include "Scripts/BehaviourTree/Tasks/Decorators/DecoratorTasks.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace storedtree
{
using namespace Quarn::BehaviourTree;

scripting::Ref<Tasks::BehaviorTree> StartStoredTree(const scripting::Ref<QuarnEngine::GameObject>& object,
                                                    const std::vector<scripting::Ref<TreeTask>>& tasks,
                                                    const std::vector<scripting::Ref<SharedVariable>>& variables, TreeWriter::Form form)
{
    scripting::Ref<Tasks::BehaviorTree> tree = object->AddComponent<Tasks::BehaviorTree>();
    EXPECT_TRUE(tree);
    // With no tasks the result is null, but the new component stays on the object.
    if (!tree || tasks.empty())
        return nullptr;
    // The component has no tree data yet, so its start is left to the StartTree call after
    // storing.
    tree->SetStartOnEnable(false);
    TreeWriter::Tree stored;
    stored.variables = variables;
    if (tasks.size() == 1)
    {
        stored.root = tasks.front();
    }
    else
    {
        scripting::Ref<Tasks::Sequence> sequence = scripting::MakeRef<Tasks::Sequence>();
        // The vector's order becomes the child order: tasks[0] goes in at index 0, tasks[1] at 1.
        for (size_t i = 0; i < tasks.size(); ++i)
            sequence->InsertChild(tasks[i], static_cast<int32_t>(i));
        stored.entry = scripting::MakeRef<Tasks::Entry>();
        stored.root = sequence;
    }
    TreeWriter::StoreTree(*tree, stored, form);
    tree->StartTree();
    return tree;
}

void StoredTreeTest::SetUp()
{
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
}

void StoredTreeTest::TearDown() { harness.Stop(); }

scripting::Ref<Tasks::BehaviorTree> StoredTreeTest::RunStored(const scripting::Ref<QuarnEngine::GameObject>& object,
                                                              const std::vector<scripting::Ref<TreeTask>>& tasks,
                                                              const std::vector<scripting::Ref<SharedVariable>>& variables,
                                                              TreeWriter::Form form)
{
    scripting::Ref<Tasks::BehaviorTree> tree = StartStoredTree(object, tasks, variables, form);
    harness.StepFrame();
    return tree;
}
} // namespace storedtree
