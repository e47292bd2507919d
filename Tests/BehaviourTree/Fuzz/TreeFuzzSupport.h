#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

// What the two tree fuzz targets share: the script runtime with the test task classes, a quiet
// log, a tree owner, the seed trees, and loading one stored form as a tree and as global variables.
namespace Quarn::BehaviourTree
{
class SerializedTreeData;
class SerializedVariableData;
} // namespace Quarn::BehaviourTree

void TreeFuzzInitialize();
// Seed trees of both forms, with fields of every kind the stored forms carry.
scripting::Ref<Quarn::BehaviourTree::SerializedTreeData> TreeFuzzSeedTree(bool json);
// Loads the data as a tree into a fresh owner (twice: once forced) and as the global variables.
void TreeFuzzLoad(const scripting::Ref<Quarn::BehaviourTree::SerializedTreeData>& tree,
                  const scripting::Ref<Quarn::BehaviourTree::SerializedVariableData>& globals);
void TreeFuzzWriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
