#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Quarn::BehaviourTree
{
class GlobalVariableAsset;
class ITreeOwner;
class SerializedTreeData;
class SerializedVariableData;
class SharedVariable;
class TreeTask;
} // namespace Quarn::BehaviourTree

// Writes the stored forms of behaviour trees and of the global variables from tasks and variables
// built in code: what the tree loaders read back. Tasks are numbered by their stored position
// (entry, then the root's subtree, then each detached subtree, each depth first); task fields that
// refer to tasks outside the tree are left out; engine objects are gathered into the stored list
// in the order first met. Main thread.
//
//   TreeWriter::Tree tree;
//   tree.entry = MakeRef<EntryTask>();
//   tree.root = sequence;                 // with its children inserted
//   tree.variables.push_back(speed);
//   owner->GetSource()->SetSerializedData(TreeWriter::WriteTree(tree, TreeWriter::Form::Binary));
class TreeWriter
{
public:
    enum class Form
    {
        Binary,
        Json,
    };

    struct Tree
    {
        scripting::Ref<Quarn::BehaviourTree::TreeTask> entry;
        scripting::Ref<Quarn::BehaviourTree::TreeTask> root;
        std::vector<scripting::Ref<Quarn::BehaviourTree::TreeTask>> detached;
        std::vector<scripting::Ref<Quarn::BehaviourTree::SharedVariable>> variables;
    };

    // Raises std::invalid_argument for a tree the stored form cannot hold: children below the
    // entry task, or a root with children but no entry task (a parent at position 0 names the root).
    static scripting::Ref<Quarn::BehaviourTree::SerializedTreeData> WriteTree(const Tree& tree, Form form);
    static scripting::Ref<Quarn::BehaviourTree::SerializedVariableData> WriteVariables(
        const std::vector<scripting::Ref<Quarn::BehaviourTree::SharedVariable>>& variables, Form form);

    // The stored tree into the owner's source (a tree-owner component or an external tree asset),
    // which then loads it again on its next use.
    static void StoreTree(Quarn::BehaviourTree::ITreeOwner& owner, const Tree& tree, Form form);
    // The global variables into the asset.
    static void StoreVariables(Quarn::BehaviourTree::GlobalVariableAsset& asset,
                               const std::vector<scripting::Ref<Quarn::BehaviourTree::SharedVariable>>& variables, Form form);
    // The resources path the game's global variable asset is stored under.
    static std::string GlobalVariablesResourcePath();
};
