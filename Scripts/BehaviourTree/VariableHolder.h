#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/BehaviourTree/TypedSharedVariable.h"

namespace Quarn::BehaviourTree
{
// TypeName names the held variable's class; overrides compare it with class names.
#define VARIABLE_HOLDER_FIELDS(FIELD)                       \
    FIELD(public, std::string, TypeName, )                  \
    FIELD(public, scripting::Ref<SharedVariable>, Value, )

// Carries one variable of any type. A new holder holds a new text variable and names its class.
class VariableHolder : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VariableHolder, VARIABLE_HOLDER_FIELDS);
    VariableHolder();
    ~VariableHolder() override;
};

#define NAMED_VARIABLE_HOLDER_FIELDS(FIELD) FIELD(public, std::string, Name, )

class NamedVariableHolder : public VariableHolder
{
    SCRIPT_DECLARE_FIELDS(NamedVariableHolder, NAMED_VARIABLE_HOLDER_FIELDS);
    NamedVariableHolder();
    ~NamedVariableHolder() override;
};

#define SHARED_VARIABLE_HOLDER_FIELDS(FIELD)

// A variable whose value is a holder; a new one holds a new holder.
class SharedVariableHolder : public TypedSharedVariable<scripting::Ref<VariableHolder>>
{
    SCRIPT_DECLARE_FIELDS(SharedVariableHolder, SHARED_VARIABLE_HOLDER_FIELDS);
    SharedVariableHolder();
    ~SharedVariableHolder() override;
    // A new variable holding the given holder itself.
    static scripting::Ref<SharedVariableHolder> FromHolder(scripting::Ref<VariableHolder> holder);
};

class SharedNamedVariableHolder : public TypedSharedVariable<scripting::Ref<NamedVariableHolder>>
{
    SCRIPT_DECLARE_FIELDS(SharedNamedVariableHolder, SHARED_VARIABLE_HOLDER_FIELDS);
    SharedNamedVariableHolder();
    ~SharedNamedVariableHolder() override;
    static scripting::Ref<SharedNamedVariableHolder> FromHolder(scripting::Ref<NamedVariableHolder> holder);
};
// A variable whose value is a holder of one variable of any type, which tasks read. A new one holds
// no holder; FromVariable makes a holder naming the variable's class.
class SharedAnyVariable : public TypedSharedVariable<scripting::Ref<VariableHolder>>
{
    SCRIPT_DECLARE_FIELDS(SharedAnyVariable, SHARED_VARIABLE_HOLDER_FIELDS);
    SharedAnyVariable();
    ~SharedAnyVariable() override;
    static scripting::Ref<SharedAnyVariable> FromVariable(scripting::Ref<SharedVariable> variable);
    // The variable the holder holds; null without a holder or with an empty one.
    scripting::Ref<SharedVariable> HeldVariable() const;
};
} // namespace Quarn::BehaviourTree
