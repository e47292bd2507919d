#include "Scripts/BehaviourTree/Loading/GlobalVariableAsset.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Loading/BinaryTreeLoader.h"
#include "Scripts/BehaviourTree/Loading/JsonTreeLoader.h"
#include "Scripts/BehaviourTree/Loading/TreeDataKeys.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/Resources.h"

namespace Quarn::BehaviourTree
{
namespace
{
scripting::Ref<QuarnEngine::Object> GlobalAssetFromResources(const std::string& path, const scripting::ScriptClass* type)
{
    return QuarnEngine::Resources::Load(path, type);
}

struct GlobalAssetState
{
    GlobalVariableAsset::ResourceLoader loader = &GlobalAssetFromResources;
    scripting::Ref<GlobalVariableAsset> instance;
};

GlobalAssetState& GlobalAsset()
{
    // Never destroyed: the instance must not be released after the script runtime is gone.
    static auto* s_State = new GlobalAssetState();
    return *s_State;
}

bool GlobalAssetIsGone(const scripting::Ref<GlobalVariableAsset>& asset)
{
    return QuarnEngine::Object::OperatorEqual(scripting::Ref<QuarnEngine::Object>(asset.Get()), nullptr);
}
} // namespace

GlobalVariableAsset::GlobalVariableAsset() = default;
GlobalVariableAsset::~GlobalVariableAsset() = default;

scripting::Ref<GlobalVariableAsset> GlobalVariableAsset::Instance()
{
    GlobalAssetState& state = GlobalAsset();
    if (GlobalAssetIsGone(state.instance))
    {
        scripting::Ref<QuarnEngine::Object> loaded = state.loader(TreeDataKeys::kGlobalVariablesResourcePath, scripting::ClassOf<GlobalVariableAsset>());
        state.instance = scripting::Ref<GlobalVariableAsset>(dynamic_cast<GlobalVariableAsset*>(loaded.Get()));
        if (state.instance != nullptr)
            state.instance->LoadStoredForm(false);
    }
    return GlobalAssetIsGone(state.instance) ? nullptr : state.instance;
}

void GlobalVariableAsset::SetVariables(scripting::Ref<VariableList> variables)
{
    Variables = std::move(variables);
    RebuildVariableIndex();
}

void GlobalVariableAsset::SetSerializedData(scripting::Ref<SerializedVariableData> data)
{
    SerializedData = std::move(data);
}

void GlobalVariableAsset::LoadStoredForm(bool force)
{
    if (!force && Variables != nullptr && (Variables->Count() == 0 || (*Variables)[0] != nullptr))
        return;
    // A stored-form error passes to the caller, as the loaders raise it.
    if (SerializedData != nullptr && !SerializedData->JsonText.empty())
        JsonTreeLoader::LoadGlobalVariables(SerializedData->JsonText, this);
    else
        BinaryTreeLoader::LoadGlobalVariables(this);
}

scripting::Ref<SharedVariable> GlobalVariableAsset::FindVariable(const std::string& name)
{
    LoadStoredForm(false);
    if (Variables == nullptr)
        return nullptr;
    if (!m_HasVariableIndex || static_cast<int32_t>(m_VariableIndex.size()) != Variables->Count())
        RebuildVariableIndex();
    return IndexedVariable(*Variables, m_VariableIndex, name);
}

scripting::Ref<VariableList> GlobalVariableAsset::ListVariables()
{
    LoadStoredForm(false);
    return Variables;
}

void GlobalVariableAsset::AssignVariable(const std::string& name, const scripting::Ref<SharedVariable>& variable)
{
    LoadStoredForm(false);
    if (Variables == nullptr)
        Variables = VariableList::New();
    // ReplaceVariables leaves the index as it was: one of another count would send the value to the
    // variable at a stale position, or past the end of the list.
    else if (!m_HasVariableIndex || static_cast<int32_t>(m_VariableIndex.size()) != Variables->Count())
        RebuildVariableIndex();
    if (variable == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    if (AssignVariableInList(*Variables, m_VariableIndex, name, variable))
        RebuildVariableIndex();
}

void GlobalVariableAsset::AssignVariableValue(const std::string& name, const scripting::Value& value)
{
    if (scripting::Ref<SharedVariable> variable = FindVariable(name))
        variable->SetValue(value);
}

void GlobalVariableAsset::RenameVariable(const scripting::Ref<SharedVariable>& variable, const std::string& name)
{
    LoadStoredForm(false);
    if (variable == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    variable->SetName(name);
    RebuildVariableIndex();
}

void GlobalVariableAsset::ReplaceVariables(scripting::Ref<VariableList> variables)
{
    Variables = std::move(variables);
}

void GlobalVariableAsset::RebuildVariableIndex()
{
    m_VariableIndex.clear();
    m_HasVariableIndex = Variables != nullptr;
    if (Variables != nullptr)
        IndexVariablesByName(*Variables, m_VariableIndex);
}

const char* GlobalVariableAsset::GetResourcePath()
{
    return TreeDataKeys::kGlobalVariablesResourcePath;
}

GlobalVariableAsset::ResourceLoader GlobalVariableAsset::SetResourceLoader(ResourceLoader loader)
{
    ResourceLoader previous = GlobalAsset().loader;
    GlobalAsset().loader = loader != nullptr ? loader : &GlobalAssetFromResources;
    return previous;
}

void GlobalVariableAsset::ForgetInstance()
{
    GlobalAsset().instance = nullptr;
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::GlobalVariableAsset, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "GlobalVariableAsset")
{
    c.Base<QuarnEngine::ScriptableObject>();
    c.Field("SerializedData", &Quarn::BehaviourTree::GlobalVariableAsset::SerializedData);
}
