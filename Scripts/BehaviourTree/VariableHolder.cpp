/*
 * Builds the holders that let one variable carry another of any type, and the shared variables
 * whose value is such a holder. A holder pairs a variable with the name of its class. The two
 * FromHolder factories store a given holder directly, while FromVariable wraps a bare variable in
 * a new holder and goes through WriteValue. The registrations at the end give the classes their
 * runtime names and bases.
 */
#include "Scripts/BehaviourTree/VariableHolder.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"

namespace Quarn::BehaviourTree
{
// TypeName is set whether or not the lookup below succeeds, so Value can be null while the name is
// filled.
VariableHolder::VariableHolder() : TypeName(TreeStoredNames::kHolderDefaultTypeName)
{
    // The text variable is found by the name tree data uses for it; it is kept only when that
    // class is a shared variable.
    if (const scripting::ScriptClass* textVariable = TaskReflection::FindTaskTypeByName(TreeStoredNames::kSharedStringClassName))
        if (textVariable->IsSubclassOf(scripting::ClassOf<SharedVariable>()))
            Value = TaskReflection::CreateInstanceOf<SharedVariable>(textVariable);
}

VariableHolder::~VariableHolder() = default;

// The base constructor runs first, so a named holder also starts with the default type name and,
// where its class is found, a text variable.
NamedVariableHolder::NamedVariableHolder() = default;
NamedVariableHolder::~NamedVariableHolder() = default;

SharedVariableHolder::SharedVariableHolder()
{
    // The base class leaves a null reference here; replacing it means a new variable can be read
    // without a null check on its holder.
    StoredValue = scripting::MakeRef<VariableHolder>();
}

SharedVariableHolder::~SharedVariableHolder() = default;

scripting::Ref<SharedVariableHolder> SharedVariableHolder::FromHolder(scripting::Ref<VariableHolder> holder)
{
    scripting::Ref<SharedVariableHolder> variable = scripting::MakeRef<SharedVariableHolder>();
    // Assigning the field skips WriteValue, so nothing is compared or notified. The holder made by
    // the constructor is replaced, and a null argument leaves the variable with no holder.
    variable->StoredValue = std::move(holder);
    return variable;
}

SharedNamedVariableHolder::SharedNamedVariableHolder()
{
    StoredValue = scripting::MakeRef<NamedVariableHolder>();
}

SharedNamedVariableHolder::~SharedNamedVariableHolder() = default;

scripting::Ref<SharedNamedVariableHolder> SharedNamedVariableHolder::FromHolder(scripting::Ref<NamedVariableHolder> holder)
{
    scripting::Ref<SharedNamedVariableHolder> variable = scripting::MakeRef<SharedNamedVariableHolder>();
    // As in the other FromHolder, the given holder takes the place of the constructor's one
    // without a notification.
    variable->StoredValue = std::move(holder);
    return variable;
}
SharedAnyVariable::SharedAnyVariable() = default;
SharedAnyVariable::~SharedAnyVariable() = default;

scripting::Ref<SharedAnyVariable> SharedAnyVariable::FromVariable(scripting::Ref<SharedVariable> variable)
{
    scripting::Ref<VariableHolder> holder = scripting::MakeRef<VariableHolder>();
    // The class name has to be read before the move on the next line empties the argument. A null
    // variable gives an empty name and an empty holder.
    holder->TypeName = variable != nullptr && variable->GetClass() != nullptr ? variable->GetClass()->GetFullName() : std::string();
    holder->Value = std::move(variable);
    scripting::Ref<SharedAnyVariable> any = scripting::MakeRef<SharedAnyVariable>();
    // The new variable has no Setter and reads as null, so this write lands in StoredValue and
    // counts as a change.
    any->WriteValue(holder);
    return any;
}

scripting::Ref<SharedVariable> SharedAnyVariable::HeldVariable() const
{
    // Reading through ReadValue lets a bound Getter supply the holder instead of StoredValue.
    const scripting::Ref<VariableHolder> holder = ReadValue();
    return holder != nullptr ? holder->Value : nullptr;
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::VariableHolder, TreeStoredNames::kRuntimeLibrary, "VariableHolder", VARIABLE_HOLDER_FIELDS) {}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::NamedVariableHolder, TreeStoredNames::kRuntimeLibrary, "NamedVariableHolder",
                               NAMED_VARIABLE_HOLDER_FIELDS)
{
    c.Base<Quarn::BehaviourTree::VariableHolder>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::SharedVariableHolder, TreeStoredNames::kRuntimeLibrary, "SharedVariableHolder",
                               SHARED_VARIABLE_HOLDER_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TypedSharedVariable<scripting::Ref<Quarn::BehaviourTree::VariableHolder>>>();
}

// The field list is empty because the value lives in the StoredValue field of the typed base.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::SharedNamedVariableHolder, TreeStoredNames::kRuntimeLibrary, "SharedNamedVariableHolder",
                               SHARED_VARIABLE_HOLDER_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TypedSharedVariable<scripting::Ref<Quarn::BehaviourTree::NamedVariableHolder>>>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::SharedAnyVariable, TreeStoredNames::kRuntimeLibrary, "SharedAnyVariable",
                               SHARED_VARIABLE_HOLDER_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TypedSharedVariable<scripting::Ref<Quarn::BehaviourTree::VariableHolder>>>();
}
