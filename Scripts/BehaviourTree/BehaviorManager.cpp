#include "Scripts/BehaviourTree/BehaviorManager.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/BehaviourTree/Internal/TreeEngineLog.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree
{
namespace
{
BehaviorManager* s_BehaviorManagerInstance = nullptr;
}

BehaviorManager::BehaviorManager() = default;

BehaviorManager::~BehaviorManager()
{
    if (s_BehaviorManagerInstance == this)
        s_BehaviorManagerInstance = nullptr;
}

BehaviorManager* BehaviorManager::Instance()
{
    return s_BehaviorManagerInstance;
}

scripting::Ref<BehaviorManager> BehaviorManager::CreateIfMissing()
{
    if (s_BehaviorManagerInstance != nullptr || !QuarnEngine::Application::get_isPlaying())
        return nullptr;
    scripting::Ref<QuarnEngine::GameObject> holder = QuarnEngine::GameObject::New(TreeStoredNames::kBehaviorManagerObjectName);
    scripting::Ref<BehaviorManager> manager = holder->AddComponent<BehaviorManager>();
    if (manager != nullptr)
        s_BehaviorManagerInstance = manager.Get();
    return manager;
}

void BehaviorManager::ActivateTree(TreeOwnerBehavior* owner)
{
    TreeEngineLog(2, "The behavior manager cannot run the tree " + (owner != nullptr ? owner->ToString() : std::string()));
}

void BehaviorManager::DeactivateTree(TreeOwnerBehavior* owner, bool)
{
    TreeEngineLog(2, "The behavior manager cannot stop the tree " + (owner != nullptr ? owner->ToString() : std::string()));
}

void BehaviorManager::Awake()
{
    if (s_BehaviorManagerInstance == nullptr)
        s_BehaviorManagerInstance = this;
}

void BehaviorManager::OnDestroy()
{
    if (s_BehaviorManagerInstance == this)
        s_BehaviorManagerInstance = nullptr;
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::BehaviorManager, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "BehaviorManager")
{
    using Quarn::BehaviourTree::BehaviorManager;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&BehaviorManager::Awake>("Awake");
    c.Method<&BehaviorManager::OnDestroy>("OnDestroy");
}
