/*
 * Finds game objects and components by tag, class or place in the hierarchy, builds readable names
 * for messages, and delivers messages to many game objects. Tag searches walk the list of active
 * tagged objects; hierarchy searches step from a game object to its Transform, then to children or
 * parents and back to their game objects. Script classes are known through hooks held in one
 * shared pointer: while none are installed, script look-ups answer null and descriptions use the
 * engine class name. Broadcasts hold instance IDs instead of pointers, because a message handler
 * may destroy game objects still waiting their turn.
 */
#include "Runtime/BaseClasses/GameObjectSearch.h"

#include <set>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/FindObjectsOfClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Platform/ScriptRuntime/Exception.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5;

// Null until hooks are installed, so each use tests it first. The pointer is borrowed: nothing
// here deletes it.
ScriptComponentHooks* g_ScriptComponentHooks = nullptr;

// Walks the tagged active list from its oldest member to its newest.
template<class Visit>
void ForEachTaggedActive(uint16_t tag, Visit visit)
{
    if (tag == 0)
        return;
    ActiveGameObjectNode& head = GetActiveGameObjectLists().heads[0];
    // New members enter at the front of the circular list, so head.previous is the oldest and
    // reaching the head again ends the walk. The step to the next node is read after the visit, so
    // a visitor must not unlink the node it is given.
    for (ActiveGameObjectNode* node = head.previous; node != &head; node = node->previous)
        if (node->owner != nullptr && node->owner->GetTag() == tag && !visit(*node->owner))
            return;
}

// Resolves a game object to itself and a component to its owner, which may be null. The static
// casts rely on the class ID agreeing with the object's real type.
GameObject* GameObjectOf(const Object* object)
{
    if (object == nullptr)
        return nullptr;
    const int32_t classID = object->GetClassID();
    if (IsDerivedFrom(classID, ClassIDs::GameObject))
        return const_cast<GameObject*>(static_cast<const GameObject*>(object));
    if (IsDerivedFrom(classID, ClassIDs::Component))
        return static_cast<const Component*>(object)->GetGameObjectPtr();
    return nullptr;
}
}

void SetScriptComponentHooks(ScriptComponentHooks* hooks) { g_ScriptComponentHooks = hooks; }
ScriptComponentHooks* GetScriptComponentHooks() { return g_ScriptComponentHooks; }

GameObject* FindGameObjectWithTag(uint16_t tag)
{
    GameObject* found = nullptr;
    ForEachTaggedActive(tag, [&](GameObject& gameObject) {
        found = &gameObject;
        // Returning false ends the walk at the first match, which is the oldest.
        return false;
    });
    return found;
}

void FindGameObjectsWithTag(uint16_t tag, std::vector<GameObject*>& result)
{
    ForEachTaggedActive(tag, [&](GameObject& gameObject) {
        // Matches are appended; what the caller already had in the vector stays.
        result.push_back(&gameObject);
        return true;
    });
}

Behaviour* FindMainCameraByTag()
{
    std::vector<GameObject*> candidates;
    FindGameObjectsWithTag(kMainCameraTag, candidates);
    for (GameObject* gameObject : candidates)
    {
        // One camera per candidate is looked at: if it is disabled, the search moves on to the
        // next game object.
        Component* camera = gameObject->FindComponentExactClass(ClassIDs::Camera);
        if (camera == nullptr || !IsDerivedFrom(camera->GetClassID(), ClassIDs::Behaviour))
            continue;
        auto* behaviour = static_cast<Behaviour*>(camera);
        if (behaviour->GetEnabled())
            return behaviour;
    }
    return nullptr;
}

void CollectComponentsInHierarchy(GameObject& gameObject, bool includeInactive, int32_t classID,
                                  std::vector<Component*>& result)
{
    if (includeInactive || gameObject.IsActiveInHierarchy())
    {
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
            if (IsDerivedFrom(gameObject.GetComponentClassIDAt(i), classID))
                result.push_back(gameObject.GetComponentAt(i));
    }
    // Children are visited even when this game object was skipped; each applies the activity test
    // to itself. The recursion goes as deep as the hierarchy.
    if (Transform* transform = QueryTransform(gameObject))
        for (int32_t i = 0; i < transform->GetChildCount(); ++i)
            if (Transform* child = transform->GetChild(i); child != nullptr && child->GetGameObjectPtr() != nullptr)
                CollectComponentsInHierarchy(*child->GetGameObjectPtr(), includeInactive, classID, result);
}

void CollectComponentsInHierarchyExact(GameObject& gameObject, int32_t classID, std::vector<Component*>& result)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (gameObject.GetComponentClassIDAt(i) == classID)
            result.push_back(gameObject.GetComponentAt(i));
    if (Transform* transform = QueryTransform(gameObject))
        for (int32_t i = 0; i < transform->GetChildCount(); ++i)
            if (Transform* child = transform->GetChild(i); child != nullptr && child->GetGameObjectPtr() != nullptr)
                CollectComponentsInHierarchyExact(*child->GetGameObjectPtr(), classID, result);
}

Component* FindComponentInAncestorsExact(GameObject& gameObject, int32_t classID)
{
    // The walk starts at the game object's own transform, so its own components are tried before
    // those of its parent. Without a transform the answer is null.
    for (Transform* transform = QueryTransform(gameObject); transform != nullptr; transform = transform->GetParent())
    {
        if (GameObject* owner = transform->GetGameObjectPtr())
            if (Component* component = owner->FindComponentExactClass(classID))
                return component;
    }
    return nullptr;
}

Component* FindComponentOfClassOrScript(GameObject& gameObject, int32_t classID, const Object* script)
{
    // Only the exact ScriptBehaviour ID takes the script path; a class derived from it is looked
    // up like other classes.
    if (classID != ClassIDs::ScriptBehaviour)
        return gameObject.FindComponentOfClass(classID);
    ScriptComponentHooks* hooks = GetScriptComponentHooks();
    if (script == nullptr || hooks == nullptr)
        return nullptr;
    const void* scriptClass = hooks->GetScriptClassOfAsset(*script);
    if (scriptClass == nullptr)
        return nullptr;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAt(i);
        if (component != nullptr && IsDerivedFrom(gameObject.GetComponentClassIDAt(i), ClassIDs::ScriptBehaviour) &&
            hooks->WrapperIsOfClass(*component, scriptClass))
            return component;
    }
    return nullptr;
}

std::string DescribeObject(const Object* object)
{
    if (object == nullptr)
        return "null";
    const int32_t classID = object->GetClassID();
    std::string kind = std::string("QuarnEngine.") + ClassIDToName(classID);
    ScriptComponentHooks* hooks = GetScriptComponentHooks();
    // The script's full name replaces the whole text, prefix included; when the hooks know no
    // class for the component, the engine name stays.
    if (hooks != nullptr && IsDerivedFrom(classID, ClassIDs::ScriptBehaviour))
        if (const void* scriptClass = hooks->GetScriptClass(*static_cast<const Component*>(object)))
            kind = hooks->GetScriptClassFullName(scriptClass);
    return FormatToString("%s (%s)", object->GetName(), kind.c_str());
}

std::string GetHierarchyPath(const Object* object)
{
    GameObject* gameObject = GameObjectOf(object);
    if (gameObject == nullptr)
        return std::string();
    std::string path;
    // A flag rather than a test for an empty path, since a name may itself be empty: an unnamed
    // child of "Root" gives "Root/". Names are put in front while climbing: "C", then "B/C", then
    // "A/B/C".
    bool first = true;
    for (Transform* transform = QueryTransform(*gameObject); transform != nullptr; transform = transform->GetParent())
    {
        const char* name = transform->GetGameObjectPtr() != nullptr ? transform->GetGameObjectPtr()->GetName() : "";
        path = first ? std::string(name) : std::string(name) + "/" + path;
        first = false;
    }
    return path;
}

std::string DescribeHierarchyPath(const Object* object)
{
    const std::string path = GetHierarchyPath(object);
    if (path.empty())
        return path;
    return "Scene hierarchy path \"" + path + "\"";
}

uint16_t TagFromScriptString(const char* name)
{
    if (name == nullptr)
        throw System::NullReferenceException("Tag: tag name is null.");
    auto* tags = dynamic_cast<TagManager*>(GetGlobalManager(kTagManagerSlot));
    // A missing tag manager counts as an unknown tag and raises the same exception.
    const int32_t tag = tags != nullptr ? tags->NameToTag(name) : -1;
    // The range is tested before narrowing: 65536 would otherwise turn into tag 0, which tag
    // searches never match.
    if (tag < 0 || tag > 0xFFFF)
        throw QuarnEngine::QuarnException(FormatToString("Tag: %s is not defined.", name));
    return static_cast<uint16_t>(tag);
}

void SendMessageToEveryone(const MessageDefinition& message, MessagePayload& data)
{
    std::vector<int32_t> instanceIDs;
    FindObjectIDsOfClass(ClassIDs::GameObject, &instanceIDs, true);
    // Each ID is looked up again at its turn, so a game object destroyed by an earlier handler is
    // passed over.
    for (int32_t instanceID : instanceIDs)
        if (auto* gameObject = dynamic_cast<GameObject*>(InstanceIDMapFind(instanceID)))
            gameObject->SendMessageToComponents(message, data);
}

void SendMessageToAllActiveGameObjects(const MessageDefinition& message, MessagePayload& data)
{
    std::vector<Object*> gameObjects;
    FindObjectsOfClass(ClassIDs::GameObject, &gameObjects, false);
    // The ordered set gives ascending instance IDs and fixes the receivers before the first
    // delivery: a game object activated by a handler does not get this message.
    std::set<int32_t> active;
    for (Object* object : gameObjects)
        if (static_cast<GameObject*>(object)->IsActiveInHierarchy())
            active.insert(object->GetInstanceID());
    for (int32_t instanceID : active)
    {
        auto* gameObject = static_cast<GameObject*>(InstanceIDMapFind(instanceID));
        // Activity is tested again because an earlier handler may have deactivated this game
        // object.
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
            gameObject->SendMessageToComponents(message, data);
    }
}
