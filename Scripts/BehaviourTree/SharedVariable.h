#pragma once
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
class GameObject;
}

namespace Quarn::BehaviourTree
{
class TreeSource;

// The tree loader fills the name, flags and mapping; the mapping owner null means the tree
// owner's own game object. ReservedFlag is only stored and restored with the variable.
#define SHARED_VARIABLE_FIELDS(FIELD)                                                  \
    FIELD(protected, bool, IsShared, false)                                            \
    FIELD(protected, bool, IsGlobal, false)                                            \
    FIELD(protected, std::string, Name, )                                              \
    FIELD(protected, std::string, PropertyMapping, )                                   \
    FIELD(protected, scripting::Ref<QuarnEngine::GameObject>, PropertyMappingOwner, ) \
    FIELD(protected, bool, ReservedFlag, false)

// A named, typed value the tasks of a tree read and write. A task field of a variable class either
// holds its own value or stands for a variable of the tree, or a global one, chosen by name in the
// tree data. Code that does not know the type reads and writes boxed values.
class SharedVariable : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(SharedVariable, SHARED_VARIABLE_FIELDS);
    ~SharedVariable() override;

    bool GetIsShared() const { return IsShared; }
    void SetIsShared(bool shared) { IsShared = shared; }
    bool GetIsGlobal() const { return IsGlobal; }
    void SetIsGlobal(bool global) { IsGlobal = global; }
    const std::string& GetName() const { return Name; }
    void SetName(std::string name) { Name = std::move(name); }
    const std::string& GetPropertyMapping() const { return PropertyMapping; }
    void SetPropertyMapping(std::string mapping) { PropertyMapping = std::move(mapping); }
    const scripting::Ref<QuarnEngine::GameObject>& GetPropertyMappingOwner() const { return PropertyMappingOwner; }
    void SetPropertyMappingOwner(scripting::Ref<QuarnEngine::GameObject> owner);
    bool GetReservedFlag() const { return ReservedFlag; }
    void SetReservedFlag(bool flag) { ReservedFlag = flag; }

    // Marked as standing for a tree variable, but no name chosen: tasks treat such an optional
    // field as absent.
    bool IsUnset() const { return IsShared && Name.empty(); }
    // Called after a typed write that changed the value.
    void NotifyValueChanged() { ValueChanged(); }

    // Binds the property mapping; a plain variable has none.
    virtual void InitializePropertyMapping(TreeSource* source);
    // The value, boxed (a reference value as itself).
    virtual scripting::Value GetValue() = 0;
    // Takes a value of exactly the variable's type (for reference types null or any derived class);
    // anything else raises System.InvalidCastException naming both types, null for a value type
    // System.NullReferenceException, and the variable keeps its value. No change notification.
    virtual void SetValue(const scripting::Value& value) = 0;
    virtual std::string ToString() = 0;

protected:
    SharedVariable();
    // The change hook behind NotifyValueChanged; nothing listens in a plain variable.
    virtual void ValueChanged();
};
} // namespace Quarn::BehaviourTree
