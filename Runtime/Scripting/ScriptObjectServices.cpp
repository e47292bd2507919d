#include "Runtime/Scripting/ScriptObjectServices.h"

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int32_t kInvokeMode = kRunAfterFixedStep | kRunAfterUpdate;

void DisableBehaviours(GameObject& gameObject)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<Behaviour*>(gameObject.GetComponentAt(i)))
            behaviour->SetEnabled(false);
}

void InvokeByNameCallback(Object* object, void* userData)
{
    auto* behaviour = dynamic_cast<ScriptBehaviour*>(object);
    if (behaviour != nullptr && behaviour->GetInstance() != nullptr)
        behaviour->CallMethodByName(static_cast<std::string*>(userData)->c_str());
}

void ReleaseName(void* userData) { delete static_cast<std::string*>(userData); }

bool NameMatches(void* userData, void* matchData)
{
    return *static_cast<std::string*>(userData) == *static_cast<const std::string*>(matchData);
}
}

void DisableBehavioursOf(GameObject& gameObject)
{
    DisableBehaviours(gameObject);
    if (Transform* transform = QueryTransform(gameObject))
    {
        const std::vector<Transform*> children = transform->GetChildren();
        for (Transform* child : children)
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                DisableBehaviours(*child->GetGameObjectPtr());
    }
}

void DestroyFromScript(int32_t instanceID, float delay)
{
    Object* object = ResolvePPtr(instanceID);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        if (auto* behaviour = dynamic_cast<Behaviour*>(object))
            behaviour->SetEnabled(false);
        else if (auto* gameObject = dynamic_cast<GameObject*>(object))
            DisableBehavioursOf(*gameObject);
    }
    ScheduleObjectDestroy(object, delay);
}

void DestroyImmediateFromScript(Object* object) { DestroyObjectChecked(object, false); }

bool SendMessageToScripts(GameObject& gameObject, const std::string& methodName, const scripting::Value* argument)
{
    if (!gameObject.IsActiveInHierarchy() || gameObject.GetComponentCount() == 0)
        return false;
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    // The count is read again at every step: a receiver may add or remove components.
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAt(i) != ClassIDs::ScriptBehaviour)
            continue;
        auto* behaviour = static_cast<ScriptBehaviour*>(gameObject.GetComponentAt(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        const scripting::ScriptMethod* method = behaviour->FindInstanceMethod(methodName.c_str());
        if (method == nullptr)
            continue;
        InvokeMethodOrCoroutine(*behaviour, method, argument);
        received = true;
        if (InstanceIDMapFind(gameObjectID) != &gameObject)
            return true;
    }
    return received;
}

bool SendMessageUpwardsToScripts(GameObject& gameObject, const std::string& methodName, const scripting::Value* argument)
{
    // Ancestors by ID, so a receiver that destroys one does not leave a dangling pointer behind.
    std::vector<int32_t> chain;
    for (Transform* transform = QueryTransform(gameObject); transform != nullptr; transform = transform->GetParent())
        if (GameObject* owner = transform->GetGameObjectPtr())
            chain.push_back(owner->GetInstanceID());
    if (chain.empty())
        chain.push_back(gameObject.GetInstanceID());
    bool received = false;
    for (int32_t id : chain)
        if (auto* owner = dynamic_cast<GameObject*>(InstanceIDMapFind(id)))
            received = SendMessageToScripts(*owner, methodName, argument) || received;
    return received;
}

bool BroadcastMessageToScripts(GameObject& gameObject, const std::string& methodName, const scripting::Value* argument)
{
    const int32_t id = gameObject.GetInstanceID();
    bool received = SendMessageToScripts(gameObject, methodName, argument);
    auto* self = dynamic_cast<GameObject*>(InstanceIDMapFind(id));
    Transform* transform = self != nullptr ? QueryTransform(*self) : nullptr;
    if (transform == nullptr)
        return received;
    std::vector<int32_t> children;
    for (Transform* child : transform->GetChildren())
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            children.push_back(child->GetGameObjectPtr()->GetInstanceID());
    for (int32_t childID : children)
        if (auto* child = dynamic_cast<GameObject*>(InstanceIDMapFind(childID)))
            received = BroadcastMessageToScripts(*child, methodName, argument) || received;
    return received;
}

void InvokeRepeatingByName(ScriptBehaviour* behaviour, const std::string& methodName, float delay, float repeatRate)
{
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        ThrowQuarnException("Invoke repeat rate has to be larger than 0.00001F)");
    ScheduleDelayedCall(&InvokeByNameCallback, behaviour, new std::string(methodName), &ReleaseName, kInvokeMode, delay, repeatRate);
}

void CancelInvokeByName(ScriptBehaviour* behaviour, const std::string& methodName)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    std::string name = methodName;
    manager->CancelDelayedCalls(behaviour != nullptr ? behaviour->GetInstanceID() : 0, &InvokeByNameCallback, &NameMatches, &name);
}
