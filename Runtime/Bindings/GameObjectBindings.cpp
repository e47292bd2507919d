// Native implementations of QuarnEngine.Component and QuarnEngine.GameObject: transforms and owners,
// component queries, messages, layers, activation, tags and the creation and finding of game objects.
#include "Runtime/Bindings/GameObjectBindings.h"

#include <vector>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectSearch.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ComponentQueries.h"
#include "Runtime/Scripting/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/BaseClasses/Transform.h"

using namespace gameobject_bindings;

namespace
{
// Adapts script calls on components and game objects to the native scene code. A call turns self
// into a native reference, normalises its arguments (null names to empty text, integers to flags,
// tag names to numbers) and passes the work to the query, message, tag or search functions, whose
// objects return as script wrappers. Component calls mostly act on the owning game object:
// transform and message calls demand one through OwnerOf, while component lookups treat a missing
// owner as nothing found. The registration blocks at the end bind the functions to script names.
GameObject& UnwrapGameObject(Wrapper self)
{
    return static_cast<GameObject&>(UnwrapNativeObject(self));
}

Component& UnwrapComponent(Wrapper self)
{
    // The class is not tested here, so self has to wrap a Component; the static_cast would accept
    // any other object too.
    return static_cast<Component&>(UnwrapNativeObject(self));
}

// The transform is always the first component of a game object; the entry's class is not checked.
Wrapper FirstComponentWrapper(GameObject& gameObject)
{
    // The count is tested first because index 0 does not exist on a game object without
    // components; such an object gives null.
    return gameObject.GetComponentCount() > 0 ? GetOrCreateScriptingWrapper(gameObject.GetComponentAt(0)) : nullptr;
}

// The owning game object of a component whose bindings work on it. The message calls of a detached
// component would follow a null owner; they raise the transform's exception for it instead.
GameObject& OwnerOf(Wrapper self)
{
    Component& component = UnwrapComponent(self);
    GameObject* owner = component.GetGameObjectPtr();
    if (owner == nullptr)
        ThrowQuarnException("The component is not attached to any game object!");
    return *owner;
}

// Component

Wrapper Component_GetTransform(Wrapper self)
{
    return FirstComponentWrapper(OwnerOf(self));
}

Wrapper Component_GetGameObject(Wrapper self)
{
    // Does not go through OwnerOf: a detached component raises no detachment error here, and its
    // null owner is passed on as it is.
    return GetOrCreateScriptingWrapper(UnwrapComponent(self).GetGameObjectPtr());
}

// Shared end of both fast paths. The answer goes into the caller's result slot, and a null game
// object stores null there.
void FastPathOn(GameObject* gameObject, const scripting::Value& type, scripting::Ref<scripting::ScriptObject>& result)
{
    result = scripting::Ref<scripting::ScriptObject>(gameObject != nullptr ? GetComponentOfType(*gameObject, type) : nullptr);
}

void Component_GetComponentFastPath(Wrapper self, const scripting::Value& type, scripting::Ref<scripting::ScriptObject>& result)
{
    // Looks the pointer up directly instead of using UnwrapComponent, so that the result slot can
    // be cleared before the error is raised.
    auto* component = static_cast<Component*>(GetWrapperCachedPtr(self));
    if (component == nullptr)
    {
        // Must come before the throw, or the caller's slot would keep whatever it held before the
        // call.
        result = nullptr;
        ThrowNullReference();
    }
    // A live but detached component has a null owner here, which stores null and raises nothing.
    FastPathOn(component->GetGameObjectPtr(), type, result);
}

void Component_GetComponentsForListInternal(Wrapper self, const scripting::Value& type, Wrapper list)
{
    ComponentQuery query;
    // The query starts at the owner, so it covers the component's siblings and the component
    // itself, not just what self refers to.
    query.start = UnwrapComponent(self).GetGameObjectPtr();
    query.type = type;
    // Matches are delivered through the script's own list, which is why the value returned by the
    // query is dropped.
    query.resultList = list;
    query.includeInactive = true;
    // A detached component leaves the list untouched, with no error.
    if (query.start != nullptr)
        GetComponentsOfType(query);
}

// The last integer is unnamed and unused, here and in the other message bindings, so its value has
// no effect on delivery.
void Component_SendMessageUpwards(Wrapper self, const char* methodName, const scripting::Value& value, int32_t)
{
    GameObject& owner = OwnerOf(self);
    // A null method name becomes an empty string before it is passed on. The argument travels as a
    // pointer to the caller's value, not as a copy made here.
    SendMessageUpwardsToScripts(owner, methodName != nullptr ? methodName : "", &value);
}

void Component_SendMessage(Wrapper self, const char* methodName, const scripting::Value& value, int32_t)
{
    GameObject& owner = OwnerOf(self);
    SendMessageToScripts(owner, methodName != nullptr ? methodName : "", &value);
}

// GameObject

Wrapper GameObject_CreatePrimitive(int32_t primitiveType)
{
    return GetOrCreateScriptingWrapper(CreatePrimitive(primitiveType));
}

// A single-result form of GameObject_GetComponentsInternal: firstOnly is set and no result list is
// given. Inactive objects are included.
ObjectRef GameObject_GetComponent(Wrapper self, const scripting::Value& type)
{
    ComponentQuery query;
    query.start = &UnwrapGameObject(self);
    query.type = type;
    query.firstOnly = true;
    query.includeInactive = true;
    query.typedResult = true;
    return GetComponentsOfType(query);
}

void GameObject_GetComponentFastPath(Wrapper self, const scripting::Value& type, scripting::Ref<scripting::ScriptObject>& result)
{
    // Same order as in the component version: look up, clear the result on failure, then raise.
    auto* gameObject = static_cast<GameObject*>(GetWrapperCachedPtr(self));
    if (gameObject == nullptr)
    {
        result = nullptr;
        ThrowNullReference();
    }
    FastPathOn(gameObject, type, result);
}

Wrapper GameObject_GetComponentByName(Wrapper self, const char* name)
{
    return FindComponentByName(UnwrapGameObject(self), name != nullptr ? name : "");
}

// The script's switches arrive as integers, and any nonzero value counts as true. For example,
// searchHierarchy 1 with towardsParents 0 asks for a search through the children.
ObjectRef GameObject_GetComponentsInternal(Wrapper self, const scripting::Value& type, int32_t typedResult, int32_t searchHierarchy,
                                          int32_t includeInactive, int32_t towardsParents, Wrapper list)
{
    ComponentQuery query;
    query.start = &UnwrapGameObject(self);
    query.type = type;
    query.resultList = list;
    query.typedResult = typedResult != 0;
    query.searchHierarchy = searchHierarchy != 0;
    query.includeInactive = includeInactive != 0;
    // The direction is filled in even when searchHierarchy is 0, so the query always receives a
    // definite value.
    query.direction = towardsParents != 0 ? kQueryParents : kQueryChildren;
    return GetComponentsOfType(query);
}

Wrapper GameObject_GetTransform(Wrapper self) { return FirstComponentWrapper(UnwrapGameObject(self)); }
int32_t GameObject_GetLayer(Wrapper self) { return static_cast<int32_t>(UnwrapGameObject(self).GetLayer()); }
// The conversion to unsigned wraps: a layer of -1 reaches SetLayer as 4294967295. No range is
// checked at this point.
void GameObject_SetLayer(Wrapper self, int32_t layer) { UnwrapGameObject(self).SetLayer(static_cast<uint32_t>(layer)); }
// Reads the state in the hierarchy, while GameObject_GetActiveSelf below reads the object's own
// flag. Both cross to the script side as 0 or 1.
int32_t GameObject_GetActiveInHierarchy(Wrapper self) { return UnwrapGameObject(self).IsActiveInHierarchy() ? 1 : 0; }
void GameObject_SetActive(Wrapper self, int32_t active) { UnwrapGameObject(self).SetActive(active != 0); }
int32_t GameObject_GetActiveSelf(Wrapper self) { return UnwrapGameObject(self).IsSelfActive() ? 1 : 0; }

std::string GameObject_GetTag(Wrapper self)
{
    GameObject& gameObject = UnwrapGameObject(self);
    auto* tags = dynamic_cast<TagManager*>(GetGlobalManager(kTagManagerSlot));
    // A missing tag manager gives the same empty name as an unknown tag number, so both end in the
    // exception below and the script never receives an empty tag.
    std::string name = tags != nullptr ? tags->TagToName(gameObject.GetTag()) : std::string();
    if (name.empty())
        ThrowQuarnException("GameObject has undefined tag!");
    return name;
}

void GameObject_SetTag(Wrapper self, const char* tag)
{
    // The object is unwrapped before the tag is resolved, the reverse of GameObject_CompareTag, so
    // with both a destroyed object and an unknown tag the object's error comes first.
    GameObject& gameObject = UnwrapGameObject(self);
    gameObject.SetTag(TagFromScriptString(tag));
}

int32_t GameObject_CompareTag(Wrapper self, const char* tag)
{
    // The tag is resolved first: an unknown tag is reported even on a destroyed game object.
    const uint16_t resolved = TagFromScriptString(tag);
    // Comparison is by tag number, so no tag name has to be looked up for the object.
    return UnwrapGameObject(self).GetTag() == resolved ? 1 : 0;
}

Wrapper GameObject_FindGameObjectWithTag(const char* tag)
{
    return GetOrCreateScriptingWrapper(FindGameObjectWithTag(TagFromScriptString(tag)));
}

ObjectRef GameObject_FindGameObjectsWithTag(const char* tag)
{
    // Resolving first means that an unknown tag is reported before any search or array creation.
    const uint16_t resolved = TagFromScriptString(tag);
    std::vector<GameObject*> found;
    FindGameObjectsWithTag(resolved, found);
    ScriptingManager* manager = GetScriptingManager();
    // Without a scripting manager the element class stays null, and the array is still requested.
    const scripting::ScriptClass* elementClass = manager != nullptr ? manager->ClassForClassID(ClassIDs::GameObject) : nullptr;
    // The elements are object references, hence the pointer size. No matches means a request for
    // length 0, so the script can tell an empty result from a failed one.
    ObjectRef array = NewManagedArray(elementClass, sizeof(void*), static_cast<int32_t>(found.size()));
    // Null is returned only when the array could not be created.
    if (!array)
        return nullptr;
    // Array slots follow the order in which the search filled the vector.
    for (size_t i = 0; i < found.size(); ++i)
        ManagedArraySetRef(array.Get(), static_cast<int32_t>(i), GetOrCreateScriptingWrapper(found[i]));
    return array;
}

void GameObject_SendMessageUpwards(Wrapper self, const char* methodName, const scripting::Value& value, int32_t)
{
    // Self is already the game object, so no owner lookup is needed, unlike in the component
    // versions.
    SendMessageUpwardsToScripts(UnwrapGameObject(self), methodName != nullptr ? methodName : "", &value);
}

void GameObject_SendMessage(Wrapper self, const char* methodName, const scripting::Value& value, int32_t)
{
    SendMessageToScripts(UnwrapGameObject(self), methodName != nullptr ? methodName : "", &value);
}

// Only game objects have this call; the component bindings offer just the plain and the upward
// message.
void GameObject_BroadcastMessage(Wrapper self, const char* methodName, const scripting::Value& value, int32_t)
{
    BroadcastMessageToScripts(UnwrapGameObject(self), methodName != nullptr ? methodName : "", &value);
}

Wrapper GameObject_AddComponentWithType(Wrapper self, const scripting::Value& type)
{
    GameObject& gameObject = UnwrapGameObject(self);
    return AddComponentWithType(gameObject, type);
}

void GameObject_CreateGameObject(Wrapper self, const char* name)
{
    // Works the other way round from the rest: the script object already exists and has no native
    // side yet, so a new game object is created and tied to it. The name is passed on unchanged,
    // null included.
    BindScriptingWrapper(self, CreateGameObjectFromScript(name));
}

Wrapper GameObject_Find(const char* path)
{
    // A null or empty path finds nothing and skips the search.
    if (path == nullptr || path[0] == '\0')
        return nullptr;
    Transform* found = FindGameObjectByPath(path);
    // The search returns a Transform, so the script receives the wrapper of its owner, not of the
    // transform itself.
    return found != nullptr ? GetOrCreateScriptingWrapper(found->GetGameObjectPtr()) : nullptr;
}
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Component)
{
    RegisterBinding<GetWrapper>("QuarnEngine.Component::get_transform", &Component_GetTransform);
    RegisterBinding<GetWrapper>("QuarnEngine.Component::get_gameObject", &Component_GetGameObject);
    RegisterBinding<GetComponentFastPathFn>("QuarnEngine.Component::GetComponentFastPath", &Component_GetComponentFastPath);
    RegisterBinding<GetComponentsForList>("QuarnEngine.Component::GetComponentsForListInternal", &Component_GetComponentsForListInternal);
    RegisterBinding<SendMessageFn>("QuarnEngine.Component::SendMessageUpwards", &Component_SendMessageUpwards);
    RegisterBinding<SendMessageFn>("QuarnEngine.Component::SendMessage", &Component_SendMessage);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_GameObject)
{
    RegisterBinding<CreatePrimitiveFn>("QuarnEngine.GameObject::CreatePrimitive", &GameObject_CreatePrimitive);
    RegisterBinding<GetComponentFn>("QuarnEngine.GameObject::GetComponent", &GameObject_GetComponent);
    RegisterBinding<GetComponentFastPathFn>("QuarnEngine.GameObject::GetComponentFastPath", &GameObject_GetComponentFastPath);
    RegisterBinding<GetComponentByName>("QuarnEngine.GameObject::GetComponentByName", &GameObject_GetComponentByName);
    RegisterBinding<GetComponentsInternal>("QuarnEngine.GameObject::GetComponentsInternal", &GameObject_GetComponentsInternal);
    RegisterBinding<GetWrapper>("QuarnEngine.GameObject::get_transform", &GameObject_GetTransform);
    RegisterBinding<GetInt>("QuarnEngine.GameObject::get_layer", &GameObject_GetLayer);
    RegisterBinding<SetInt>("QuarnEngine.GameObject::set_layer", &GameObject_SetLayer);
    // get_active and set_active are not a matching pair: the getter reports the state in the
    // hierarchy, while the setter shares its function with SetActive. The object's own flag is
    // read through get_activeSelf.
    RegisterBinding<GetBool>("QuarnEngine.GameObject::get_active", &GameObject_GetActiveInHierarchy);
    RegisterBinding<SetBool>("QuarnEngine.GameObject::set_active", &GameObject_SetActive);
    RegisterBinding<SetBool>("QuarnEngine.GameObject::SetActive", &GameObject_SetActive);
    RegisterBinding<GetBool>("QuarnEngine.GameObject::get_activeSelf", &GameObject_GetActiveSelf);
    RegisterBinding<GetBool>("QuarnEngine.GameObject::get_activeInHierarchy", &GameObject_GetActiveInHierarchy);
    RegisterBinding<GetTagFn>("QuarnEngine.GameObject::get_tag", &GameObject_GetTag);
    RegisterBinding<SetTagFn>("QuarnEngine.GameObject::set_tag", &GameObject_SetTag);
    RegisterBinding<CompareTagFn>("QuarnEngine.GameObject::CompareTag", &GameObject_CompareTag);
    RegisterBinding<FindWithTag>("QuarnEngine.GameObject::FindGameObjectWithTag", &GameObject_FindGameObjectWithTag);
    RegisterBinding<FindAllWithTag>("QuarnEngine.GameObject::FindGameObjectsWithTag", &GameObject_FindGameObjectsWithTag);
    RegisterBinding<SendMessageFn>("QuarnEngine.GameObject::SendMessageUpwards", &GameObject_SendMessageUpwards);
    RegisterBinding<SendMessageFn>("QuarnEngine.GameObject::SendMessage", &GameObject_SendMessage);
    RegisterBinding<SendMessageFn>("QuarnEngine.GameObject::BroadcastMessage", &GameObject_BroadcastMessage);
    RegisterBinding<AddComponentWithTypeFn>("QuarnEngine.GameObject::Internal_AddComponentWithType", &GameObject_AddComponentWithType);
    RegisterBinding<CreateGameObjectFn>("QuarnEngine.GameObject::Internal_CreateGameObject", &GameObject_CreateGameObject);
    RegisterBinding<FindByPath>("QuarnEngine.GameObject::Find", &GameObject_Find);
}
