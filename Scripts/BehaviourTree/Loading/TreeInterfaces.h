#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
class Object;
}

namespace Quarn::BehaviourTree
{
class SharedVariable;
class TreeSource;
class TreeTask;

using VariableList = scripting::List<scripting::Ref<SharedVariable>>;
using TaskList = scripting::List<scripting::Ref<TreeTask>>;

// Every container of named variables: a tree source, the global variables.
class IVariableSource : public scripting::ScriptInterface
{
public:
    virtual scripting::Ref<SharedVariable> FindVariable(const std::string& name) = 0;
    virtual scripting::Ref<VariableList> ListVariables() = 0;
    virtual void AssignVariable(const std::string& name, const scripting::Ref<SharedVariable>& variable) = 0;
    virtual void RenameVariable(const scripting::Ref<SharedVariable>& variable, const std::string& name) = 0;
    virtual void ReplaceVariables(scripting::Ref<VariableList> variables) = 0;
};

// Everything that owns a tree source: the tree-owner component and the external tree asset.
class ITreeOwner : public scripting::ScriptInterface
{
public:
    virtual std::string OwnerDisplayName() = 0;
    virtual scripting::Ref<TreeSource> GetSource() = 0;
    virtual void SetSource(scripting::Ref<TreeSource> source) = 0;
    // The owner itself as an engine object.
    virtual scripting::Ref<QuarnEngine::Object> OwnerObject() = 0;
    virtual scripting::Ref<SharedVariable> FindVariable(const std::string& name) = 0;
    virtual void AssignVariable(const std::string& name, const scripting::Ref<SharedVariable>& variable) = 0;
    virtual void AssignVariableValue(const std::string& name, const scripting::Value& value) = 0;
    virtual int32_t OwnerObjectId() = 0;
};
} // namespace Quarn::BehaviourTree
