#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
class GameObject;
class Transform;

// Accepted by every message form and without effect: a message nobody receives does nothing and
// reports nothing.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

template<class T>
using ComponentList = scripting::List<scripting::Ref<T>>;
template<class T>
using ComponentArray = scripting::Array<scripting::Ref<T>>;

// A part of a game object. Lookups through a component act on its game object; a component
// without one raises System.NullReferenceException, a dead one the same with an empty message.
class Component : public Object
{
public:
    // Raises QuarnEngine.QuarnException when the component has no game object.
    scripting::Ref<Transform> get_transform();
    scripting::Ref<GameObject> get_gameObject();

    // The first component of the type on the game object, written into the caller's slot (null
    // when there is none).
    void GetComponentFastPath(const scripting::ScriptClass* type, scripting::Ref<scripting::ScriptObject>& slot);
    // Fills the list with every component of the type on the game object, inactive or not.
    void GetComponentsForListInternal(const scripting::ScriptClass* type, const scripting::Ref<scripting::ScriptObject>& list);
    void SendMessageUpwards(const std::string& methodName, scripting::Value value, SendMessageOptions options);
    void SendMessageUpwards(const std::string& methodName, scripting::Value value);
    void SendMessage(const std::string& methodName, scripting::Value value, SendMessageOptions options);
    void SendMessage(const std::string& methodName, scripting::Value value);
    void SendMessage(const std::string& methodName);

    scripting::Ref<Component> GetComponent(const scripting::ScriptClass* type);
    scripting::Ref<Component> GetComponentInDescendants(const scripting::ScriptClass* type);
    scripting::Ref<Component> GetComponentInAncestors(const scripting::ScriptClass* type);
    scripting::Ref<ComponentArray<Component>> GetComponents(const scripting::ScriptClass* type);
    void GetComponents(const scripting::ScriptClass* type, const scripting::Ref<ComponentList<Component>>& results);
    std::string get_tag();
    void set_tag(const std::string& tag);

    // The game object's general component query (GameObject::GetComponentsInternal).
    scripting::Ref<scripting::ScriptObject> QueryGameObject(const scripting::ScriptClass* type, bool typedArray, bool recursive,
                                                            bool includeInactive, bool upward, const scripting::Ref<scripting::ScriptObject>& list);

    template<class T>
    scripting::Ref<T> GetComponent()
    {
        // The slot is typed by what the native side writes into it: a component of T's class.
        scripting::Ref<scripting::ScriptObject> slot;
        GetComponentFastPath(scripting::ClassOf<T>(), slot);
        return scripting::Ref<T>(dynamic_cast<T*>(slot.Get()));
    }
    template<class T>
    scripting::Ref<ComponentArray<T>> GetComponents()
    {
        return CastObjectArray<T>(QueryGameObject(scripting::ClassOf<T>(), true, false, true, false, nullptr));
    }
    template<class T>
    void GetComponents(const scripting::Ref<ComponentList<T>>& results)
    {
        GetComponentsForListInternal(scripting::ClassOf<T>(), results);
    }
    template<class T>
    scripting::Ref<T> GetComponentInDescendants()
    {
        return detail::CastReference<T>(GetComponentInDescendants(scripting::ClassOf<T>()));
    }
    template<class T>
    scripting::Ref<T> GetComponentInAncestors()
    {
        return detail::CastReference<T>(GetComponentInAncestors(scripting::ClassOf<T>()));
    }
    template<class T>
    scripting::Ref<ComponentArray<T>> GetComponentsInDescendants(bool includeInactive = false)
    {
        return CastObjectArray<T>(QueryGameObject(scripting::ClassOf<T>(), true, true, includeInactive, false, nullptr));
    }
    template<class T>
    void GetComponentsInDescendants(bool includeInactive, const scripting::Ref<ComponentList<T>>& results)
    {
        QueryGameObject(scripting::ClassOf<T>(), true, true, includeInactive, false, results);
    }
    template<class T>
    void GetComponentsInDescendants(const scripting::Ref<ComponentList<T>>& results)
    {
        GetComponentsInDescendants<T>(false, results);
    }
};
} // namespace QuarnEngine
