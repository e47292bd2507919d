#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Scripts/BehaviourTree/Loading/TreeInterfaces.h"
#include "Scripts/Engine/ScriptableObject.h"

namespace Quarn::BehaviourTree
{
class SerializedVariableData;

// The global variables of every tree: one asset in the resources folder, loaded on first use of
// Instance. Its stored form (binary values or JSON text, like a tree's) becomes variables on first
// use. Main thread.
class GlobalVariableAsset : public QuarnEngine::ScriptableObject, public IVariableSource
{
public:
    // How the asset is fetched from the resources: by path and class.
    using ResourceLoader = scripting::Ref<QuarnEngine::Object> (*)(const std::string& path, const scripting::ScriptClass* type);

    GlobalVariableAsset();
    ~GlobalVariableAsset() override;

    void Touch() {}
    // The asset, loaded from the resources (and its variables loaded) when there is none yet or
    // the last one was destroyed; null when the game ships none, in which case the next call
    // tries again.
    static scripting::Ref<GlobalVariableAsset> Instance();

    const scripting::Ref<VariableList>& GetVariables() const { return Variables; }
    void SetVariables(scripting::Ref<VariableList> variables);
    const scripting::Ref<SerializedVariableData>& GetSerializedData() const { return SerializedData; }
    void SetSerializedData(scripting::Ref<SerializedVariableData> data);

    // Loads unless forced or loaded already (an empty list, or one whose first entry is present,
    // counts as loaded). A damaged stored form is reported as an error; what loaded stays.
    void LoadStoredForm(bool force = false);

    // Loads first.
    scripting::Ref<SharedVariable> FindVariable(const std::string& name) override;
    scripting::Ref<VariableList> ListVariables() override;
    void AssignVariable(const std::string& name, const scripting::Ref<SharedVariable>& variable) override;
    void AssignVariableValue(const std::string& name, const scripting::Value& value);
    void RenameVariable(const scripting::Ref<SharedVariable>& variable, const std::string& name) override;
    // Stores the list; the next FindVariable rebuilds the index when the counts differ.
    void ReplaceVariables(scripting::Ref<VariableList> variables) override;
    // A name twice raises System.ArgumentException.
    void RebuildVariableIndex();

    // The resources path the asset is loaded from.
    static const char* GetResourcePath();
    // Replaces how the asset is fetched (the resources by default); null restores the default.
    // Returns the loader replaced.
    static ResourceLoader SetResourceLoader(ResourceLoader loader);
    // Forgets the current instance, so the next Instance loads again.
    static void ForgetInstance();

    scripting::Ref<VariableList> Variables;
    scripting::Ref<SerializedVariableData> SerializedData;

private:
    std::unordered_map<std::string, int32_t> m_VariableIndex;
    bool m_HasVariableIndex = false;
};
} // namespace Quarn::BehaviourTree
