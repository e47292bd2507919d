#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace scripting
{
class ScriptClass;
class ScriptField;
} // namespace scripting

// What the binary and the JSON tree loaders share. Internal to the loaders.
namespace Quarn::BehaviourTree
{
class GlobalVariableAsset;
class SerializedTreeData;
class SharedVariable;
class TreeOwnerBehavior;
class TreeSource;
class TreeTask;
struct TaskFieldKey;

// The global variable asset that shared fields marked global refer to; null when the game has none.
scripting::Ref<GlobalVariableAsset> TreeLoadGlobals();
// A new variable of a class found by a stored name; a class that is no variable raises
// System.FormatException naming it, before anything is constructed.
scripting::Ref<SharedVariable> TreeLoadCreateVariable(const scripting::ScriptClass* variableClass, const std::string& typeName);
// The element class of an array class, else the first type argument of the class or of its nearest
// generic base; null when there is none.
const scripting::ScriptClass* TreeLoadElementClass(const scripting::ScriptClass* type);
// An array class, or a collection class that can count and add.
bool TreeLoadIsList(const scripting::ScriptClass* type);
// Neither null nor a destroyed engine object.
bool TreeLoadIsPresent(const scripting::Value& value);
void TreeLoadWriteField(const scripting::ScriptField& field, void* object, const scripting::Value& value);
// An instance field of the class or its bases, public or not, by exact name.
const scripting::ScriptField* TreeLoadFindInstanceField(const scripting::ScriptClass* cls, const std::string& name);
// The tree-owner component the tasks of the source belong to, or null when its owner is another
// kind (an external tree asset).
TreeOwnerBehavior* TreeLoadOwnerOf(const TreeSource& source);
// Writes the tasks into the key's field by its declared type: an array or list of the element
// class (tasks of other classes left out), else the first task when its class fits.
void TreeLoadWriteTaskReferences(const TaskFieldKey& key, const std::vector<scripting::Ref<TreeTask>>& tasks);
void TreeLoadReport(int level, const std::string& message);
std::string TreeLoadFormat(const char* format, int32_t first, int32_t second);

// The stored-form loaders tree sources use: each runs its loader and reports a damaged stored
// form as one error naming the tree, its owner and what was wrong where.
void TreeLoadBinaryStoredForm(const SerializedTreeData* data, TreeSource& target);
void TreeLoadJsonStoredForm(const SerializedTreeData* data, TreeSource& target);
} // namespace Quarn::BehaviourTree
