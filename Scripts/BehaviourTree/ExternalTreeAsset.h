#pragma once
#include "Scripts/BehaviourTree/Loading/TreeInterfaces.h"
#include "Scripts/Engine/ScriptableObject.h"

namespace Quarn::BehaviourTree
{
// A tree stored as an asset of its own, for several owners to run and for reference tasks to splice
// into other trees. An owner that runs it loads the asset's stored form into its own source; the
// asset's own source loads only when the asset itself is asked for variables.
class ExternalTreeAsset : public QuarnEngine::ScriptableObject, public ITreeOwner
{
public:
    ExternalTreeAsset();
    ~ExternalTreeAsset() override;

    // A missing source fails every variable call with System.NullReferenceException.
    scripting::Ref<TreeSource> GetSource() override;
    void SetSource(scripting::Ref<TreeSource> source) override;
    std::string OwnerDisplayName() override;
    scripting::Ref<QuarnEngine::Object> OwnerObject() override;
    scripting::Ref<SharedVariable> FindVariable(const std::string& name) override;
    void AssignVariable(const std::string& name, const scripting::Ref<SharedVariable>& variable) override;
    // Nothing when no variable has the name.
    void AssignVariableValue(const std::string& name, const scripting::Value& value) override;
    int32_t OwnerObjectId() override;

    scripting::Ref<TreeSource> Source;
};
} // namespace Quarn::BehaviourTree
