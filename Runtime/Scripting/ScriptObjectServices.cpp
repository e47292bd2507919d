#include "Runtime/Scripting/ScriptObjectServices.h"

#include <cstring>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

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

ScriptBehaviour* NewScriptableObjectNative()
{
    return static_cast<ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
}

// Post-loads a new scriptable object and answers its script instance; one whose instance could not be
// made is deleted again.
scripting::ScriptObject* FinishScriptableObject(ScriptBehaviour* object)
{
    ResetAndPostLoad(object);
    if (scripting::ScriptObject* instance = object->GetInstance())
        return instance;
    DestroyObjectNow(object);
    return nullptr;
}

// Objects the scene-wide search leaves out: hidden ones, assets read from files, and game objects and
// components that are not active in the hierarchy (scriptable objects stay).
bool KeptInSceneSearch(Object& object, int32_t mode)
{
    constexpr uint32_t kHideFlagsExcludedFromSearch = 4;
    if (mode != kFindObjectsAll && (object.GetHideFlags() & kHideFlagsExcludedFromSearch) != 0)
        return false;
    if (mode != kFindObjectsLiveInScene)
        return true;
    if (object.IsPersistent())
        return false;
    if (auto* gameObject = dynamic_cast<GameObject*>(&object))
        return gameObject->IsActiveInHierarchy();
    if (auto* component = dynamic_cast<Component*>(&object))
    {
        if (component->GetClassID() == ClassIDs::ScriptBehaviour &&
            static_cast<ScriptBehaviour*>(component)->GetScriptType() == kScriptTypeScriptableObject)
            return true;
        return component->GetGameObjectPtr() != nullptr && component->GetGameObjectPtr()->IsActiveInHierarchy();
    }
    return true;
}
}

void DisableBehavioursOf(GameObject& gameObject)
{
    DisableBehaviours(gameObject);
    if (Transform* transform = QueryTransform(gameObject))
    {
        const std::vector<Transform*> children(transform->GetChildren().begin(), transform->GetChildren().end());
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

void UnloadAssetFromScript(Object* object)
{
    // Not DestroyObjectNow: that would also forget the object's place in its file.
    if (object != nullptr)
        DeleteObjectLocked(object);
}

scripting::ScriptObject* CreateScriptableObjectFromType(const scripting::Value& type)
{
    const scripting::ScriptClass* scriptClass = ManagedClassFromTypeObject(type);
    if (scriptClass == nullptr)
        return nullptr;
    ScriptBehaviour* object = NewScriptableObjectNative();
    object->SetClassIdentifier(scriptClass, nullptr);
    return FinishScriptableObject(object);
}

scripting::ScriptObject* CreateScriptableObjectFromName(const std::string& className)
{
    ScriptManager* manager = GetScriptManager();
    auto* script = manager != nullptr ? dynamic_cast<ScriptAsset*>(manager->FindScriptByClassName(className)) : nullptr;
    if (script == nullptr)
    {
        ErrorString(FormatToString("Instance of %s couldn't be created because there is no script with that name.", className.c_str()));
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObject)
    {
        ErrorString(FormatToString(
            "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", className.c_str()));
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(
            FormatToString("Instance of %s couldn't be created. All script needs to successfully compile first!", className.c_str()));
        return nullptr;
    }
    ScriptBehaviour* object = NewScriptableObjectNative();
    object->SetScript(PPtr<ScriptAsset>(script->GetInstanceID()));
    return FinishScriptableObject(object);
}

void CreateNativeForScriptableObject(scripting::ScriptObject* self)
{
    if (self == nullptr || GetWrapperInstanceID(self) != 0)
        return;
    const scripting::ScriptClass* scriptClass = ManagedObjectClass(self);
    if (scriptClass == nullptr)
        return;
    const std::string& nameSpace = scriptClass->GetNamespace();
    const std::string& name = scriptClass->GetName();
    const std::string warning = FormatToString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                                               nameSpace.c_str(), nameSpace.empty() ? "" : ".", name.c_str(), name.c_str());
    WarningString(warning);
    ScriptBehaviour* object = NewScriptableObjectNative();
    object->SetClassIdentifier(scriptClass, self);
    ResetAndPostLoad(object);
}

scripting::Ref<scripting::ScriptObject> FindAllObjectsOfType(const scripting::Value& type, int32_t mode)
{
    const scripting::ScriptClass* requested = ManagedClassFromTypeObject(type);
    if (requested == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const ScriptingManager* manager = GetScriptingManager();
    const int32_t classID = manager != nullptr ? manager->NearestClassIDForClass(requested) : -1;
    if (classID < 0)
    {
        ErrorString("FindAllObjectsOfType: The type has to be derived from QuarnEngine.Object. Type is " + requested->GetName() + ".");
        return nullptr;
    }
    std::vector<int32_t> ids;
    FindObjectIDsOfClass(classID, &ids, true);
    std::vector<scripting::ScriptObject*> wrappers;
    wrappers.reserve(ids.size());
    for (int32_t id : ids)
    {
        Object* object = InstanceIDMapFind(id);
        if (object == nullptr || !KeptInSceneSearch(*object, mode))
            continue;
        scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(object);
        const scripting::ScriptClass* wrapperClass = ManagedObjectClass(wrapper);
        if (wrapper != nullptr && wrapperClass != nullptr && wrapperClass->IsSubclassOf(requested))
            wrappers.push_back(wrapper);
    }
    scripting::Ref<scripting::ScriptObject> array = NewManagedArray(requested, sizeof(void*), static_cast<int32_t>(wrappers.size()));
    if (!array)
        return nullptr;
    for (size_t i = 0; i < wrappers.size(); ++i)
        ManagedArraySetRef(array.Get(), static_cast<int32_t>(i), wrappers[i]);
    return array;
}

scripting::ScriptObject* FindComponentByName(GameObject& gameObject, const std::string& name)
{
    const int32_t classID = ClassNameToID(name);
    if (classID >= 0 && IsDerivedFrom(classID, ClassIDs::Component))
        return GetOrCreateScriptingWrapper(gameObject.FindComponentOfClass(classID));

    const scripting::ScriptClass* scriptClass = nullptr;
    ScriptManager* manager = GetScriptManager();
    if (auto* script = manager != nullptr ? dynamic_cast<ScriptAsset*>(manager->FindScriptByClassName(name)) : nullptr)
        scriptClass = script->GetClass();
    else if (!name.empty())
    {
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (gameObject.GetComponentClassIDAt(i) != ClassIDs::ScriptBehaviour)
                continue;
            auto* behaviour = static_cast<ScriptBehaviour*>(gameObject.GetComponentAt(i));
            if (behaviour->GetScriptFullClassName() == name)
                scriptClass = behaviour->GetScriptClass();
        }
    }
    ScriptBehaviour* behaviour = FindScriptBehaviourOfClass(gameObject, scriptClass);
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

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
