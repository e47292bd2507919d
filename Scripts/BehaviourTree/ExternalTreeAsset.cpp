#include "Scripts/BehaviourTree/ExternalTreeAsset.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"

namespace Quarn::BehaviourTree
{
ExternalTreeAsset::ExternalTreeAsset() = default;
ExternalTreeAsset::~ExternalTreeAsset() = default;
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::ExternalTreeAsset, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "ExternalTreeAsset")
{
    c.Base<QuarnEngine::ScriptableObject>();
}
