/*
 * Supplies the variable base's owner setter, two virtual hooks that do nothing unless a subclass
 * overrides them, and its registration under the runtime library name.
 */
#include "Scripts/BehaviourTree/SharedVariable.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree
{
SharedVariable::SharedVariable() = default;
SharedVariable::~SharedVariable() = default;

void SharedVariable::SetPropertyMappingOwner(scripting::Ref<QuarnEngine::GameObject> owner)
{
    // GameObject is a complete type here; the header only forward-declares it.
    PropertyMappingOwner = std::move(owner);
}

void SharedVariable::InitializePropertyMapping(TreeSource*) {}

void SharedVariable::ValueChanged() {}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::SharedVariable, TreeStoredNames::kRuntimeLibrary, "SharedVariable", SHARED_VARIABLE_FIELDS) {}
