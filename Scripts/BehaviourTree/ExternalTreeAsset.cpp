/*
 * Lets a stored tree answer for its own variables. The variable calls first take the source,
 * failing when there is none, then have it load its stored form, and only then look up or assign
 * by name. The owner queries are answered from the engine object itself and do not touch the
 * source.
 */
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"

namespace Quarn::BehaviourTree
{
namespace
{
// Turns a null source into a script exception before it is dereferenced, so callers can work with
// a plain reference.
TreeSource& ExternalAssetSourceOf(const scripting::Ref<TreeSource>& source)
{
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *source;
}
} // namespace

ExternalTreeAsset::ExternalTreeAsset() : Source(scripting::MakeRef<TreeSource>()) {}
ExternalTreeAsset::~ExternalTreeAsset() = default;

scripting::Ref<TreeSource> ExternalTreeAsset::GetSource()
{
    return Source;
}

void ExternalTreeAsset::SetSource(scripting::Ref<TreeSource> source)
{
    Source = std::move(source);
}

std::string ExternalTreeAsset::OwnerDisplayName()
{
    return get_name();
}

scripting::Ref<QuarnEngine::Object> ExternalTreeAsset::OwnerObject()
{
    return scripting::Ref<QuarnEngine::Object>(this);
}

scripting::Ref<SharedVariable> ExternalTreeAsset::FindVariable(const std::string& name)
{
    TreeSource& source = ExternalAssetSourceOf(Source);
    // The lookup comes after the load so that it sees variables held only in stored form until
    // then.
    source.LoadStoredForm(false, nullptr);
    return source.FindVariable(name);
}

void ExternalTreeAsset::AssignVariable(const std::string& name, const scripting::Ref<SharedVariable>& variable)
{
    TreeSource& source = ExternalAssetSourceOf(Source);
    source.LoadStoredForm(false, nullptr);
    source.AssignVariable(name, variable);
}

// Goes through FindVariable, so it too loads the stored form first, and changes the existing
// variable rather than replacing it.
void ExternalTreeAsset::AssignVariableValue(const std::string& name, const scripting::Value& value)
{
    if (scripting::Ref<SharedVariable> variable = FindVariable(name))
        variable->SetValue(value);
}

int32_t ExternalTreeAsset::OwnerObjectId()
{
    return GetObjectId();
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::ExternalTreeAsset, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "ExternalTreeAsset")
{
    c.Base<QuarnEngine::ScriptableObject>();
    c.Field("Source", &Quarn::BehaviourTree::ExternalTreeAsset::Source);
}
