#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Component.h"

namespace QuarnEngine
{
// The built-in shapes of CreatePrimitive.
enum class PrimitiveType : int32_t
{
    Sphere = 0,
    Capsule = 1,
    Cylinder = 2,
    Cube = 3,
    Plane = 4,
    Quad = 5,
};

using GameObjectArray = scripting::Array<scripting::Ref<GameObject>>;
using TypeArray = scripting::Array<const scripting::ScriptClass*>;

// A named scene object with an ordered list of components, the first of them its transform.
//
// The C++ constructor makes the bare script object that the native side binds to a game object it
// already has. Script code writes `GameObject::New(...)` where it would construct one: that makes a
// new native game object and binds it, as the script constructors do.
class GameObject : public Object
{
public:
    // A new game object named "New Game Object".
    static scripting::Ref<GameObject> New();
    static scripting::Ref<GameObject> New(const std::string& name);
    // Adds a component of each type in order; a null array raises System.NullReferenceException
    // after the object has been made.
    static scripting::Ref<GameObject> New(const std::string& name, const scripting::Ref<TypeArray>& components);
    // Makes the native game object of the script object and binds the two; a null name gives
    // "New Game Object".
    static void Internal_CreateGameObject(const scripting::Ref<GameObject>& self, const char* name);
    static scripting::Ref<GameObject> CreatePrimitive(PrimitiveType type);

    scripting::Ref<Component> GetComponent(const scripting::ScriptClass* type);
    // The first component whose engine class or script class has the name.
    scripting::Ref<Component> GetComponent(const std::string& className);
    scripting::Ref<Component> GetComponentByName(const std::string& className);
    void GetComponentFastPath(const scripting::ScriptClass* type, scripting::Ref<scripting::ScriptObject>& slot);
    // The general component query: this object alone, or with the recursive flag its subtree (its
    // ancestors with the upward flag). Inactive objects count only with includeInactive. Without a
    // list the result is a new array (of the type with typedArray, else of Component); with one the
    // list ends with exactly the components found and the result is null.
    scripting::Ref<scripting::ScriptObject> GetComponentsInternal(const scripting::ScriptClass* type, bool typedArray, bool recursive,
                                                                  bool includeInactive, bool upward, const scripting::Ref<scripting::ScriptObject>& list);
    // Depth first, parents before children: the first live component of the type on an object
    // that is active in the hierarchy; null when there is none.
    scripting::Ref<Component> GetComponentInDescendants(const scripting::ScriptClass* type);
    // This object, then each ancestor: the first live component of the type on one that is active
    // in the hierarchy; null when there is none.
    scripting::Ref<Component> GetComponentInAncestors(const scripting::ScriptClass* type);
    // Inactive objects included.
    scripting::Ref<ComponentArray<Component>> GetComponents(const scripting::ScriptClass* type);
    scripting::Ref<ComponentArray<Component>> GetComponentsInDescendants(const scripting::ScriptClass* type, bool includeInactive = false);

    scripting::Ref<Component> Internal_AddComponentWithType(const scripting::ScriptClass* type);
    // Null after a logged error when the type cannot be added.
    scripting::Ref<Component> AddComponent(const scripting::ScriptClass* type);

    scripting::Ref<Transform> get_transform();
    scripting::Ref<GameObject> get_gameObject() { return scripting::Ref<GameObject>(this); }
    // 0 to 31; another value is logged and leaves the layer as it was.
    int32_t get_layer();
    void set_layer(int32_t layer);
    bool get_activeSelf();
    // Set when the object and all its ancestors are, and it is not an asset.
    bool get_activeInHierarchy();
    bool get_active();
    void set_active(bool active);
    void SetActive(bool active);
    std::string get_tag();
    void set_tag(const std::string& tag);
    bool CompareTag(const std::string& tag);
    static scripting::Ref<GameObject> FindGameObjectWithTag(const std::string& tag);
    static scripting::Ref<GameObject> FindFirstWithTag(const std::string& tag);
    static scripting::Ref<GameObjectArray> FindGameObjectsWithTag(const std::string& tag);
    // An active game object by name or by a "/" path; a leading "/" starts at the roots.
    static scripting::Ref<GameObject> Find(const std::string& name);

    void SendMessageUpwards(const std::string& methodName, scripting::Value value, SendMessageOptions options);
    void SendMessage(const std::string& methodName, scripting::Value value, SendMessageOptions options);
    void SendMessage(const std::string& methodName, scripting::Value value);
    void SendMessage(const std::string& methodName);
    void SendMessage(const std::string& methodName, SendMessageOptions options);
    void BroadcastMessage(const std::string& methodName, scripting::Value value, SendMessageOptions options);
    void BroadcastMessage(const std::string& methodName, scripting::Value value);

    template<class T>
    scripting::Ref<T> GetComponent()
    {
        // The slot is typed by what the native side writes into it: a component of T's class.
        scripting::Ref<scripting::ScriptObject> slot;
        GetComponentFastPath(scripting::ClassOf<T>(), slot);
        return scripting::Ref<T>(dynamic_cast<T*>(slot.Get()));
    }
    template<class T>
    scripting::Ref<T> AddComponent()
    {
        scripting::Ref<Component> added = Internal_AddComponentWithType(scripting::ClassOf<T>());
        return scripting::Ref<T>(dynamic_cast<T*>(added.Get()));
    }
    template<class T>
    scripting::Ref<ComponentArray<T>> GetComponents()
    {
        return CastObjectArray<T>(GetComponentsInternal(scripting::ClassOf<T>(), true, false, true, false, nullptr));
    }
    template<class T>
    void GetComponents(const scripting::Ref<ComponentList<T>>& results)
    {
        GetComponentsInternal(scripting::ClassOf<T>(), false, false, true, false, results);
    }
    template<class T>
    scripting::Ref<ComponentArray<T>> GetComponentsInDescendants(bool includeInactive = false)
    {
        return CastObjectArray<T>(GetComponentsInternal(scripting::ClassOf<T>(), true, true, includeInactive, false, nullptr));
    }
    template<class T>
    void GetComponentsInDescendants(bool includeInactive, const scripting::Ref<ComponentList<T>>& results)
    {
        GetComponentsInternal(scripting::ClassOf<T>(), true, true, includeInactive, false, results);
    }
    template<class T>
    void GetComponentsInAncestors(bool includeInactive, const scripting::Ref<ComponentList<T>>& results)
    {
        GetComponentsInternal(scripting::ClassOf<T>(), true, true, includeInactive, true, results);
    }
};
} // namespace QuarnEngine
