#include "Scripts/Engine/GameObject.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/GameObjectBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Transform.h"

namespace QuarnEngine
{
namespace
{
template<class F>
using GameObjectSlot = detail::WrapperSlot<F>;

namespace gameObjectNatives = gameobject_bindings;

struct GameObjectWrapperSlots
{
    GameObjectSlot<gameObjectNatives::CreateGameObjectFn> createGameObject{
        "QuarnEngine.GameObject::Internal_CreateGameObject(QuarnEngine.GameObject,System.String)"};
    GameObjectSlot<gameObjectNatives::CreatePrimitiveFn> createPrimitive{"QuarnEngine.GameObject::CreatePrimitive(QuarnEngine.PrimitiveType)"};
    GameObjectSlot<gameObjectNatives::GetComponentFn> getComponent{"QuarnEngine.GameObject::GetComponent(System.Type)"};
    GameObjectSlot<gameObjectNatives::GetComponentFastPathFn> getComponentFastPath{"QuarnEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)"};
    GameObjectSlot<gameObjectNatives::GetComponentByName> getComponentByName{"QuarnEngine.GameObject::GetComponentByName(System.String)"};
    GameObjectSlot<gameObjectNatives::GetComponentsInternal> getComponentsInternal{
        "QuarnEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Object)"};
    GameObjectSlot<gameObjectNatives::GetWrapper> getTransform{"QuarnEngine.GameObject::get_transform()"};
    GameObjectSlot<gameObjectNatives::GetInt> getLayer{"QuarnEngine.GameObject::get_layer()"};
    GameObjectSlot<gameObjectNatives::SetInt> setLayer{"QuarnEngine.GameObject::set_layer(System.Int32)"};
    GameObjectSlot<gameObjectNatives::GetBool> getActiveSelf{"QuarnEngine.GameObject::get_activeSelf()"};
    GameObjectSlot<gameObjectNatives::GetBool> getActiveInHierarchy{"QuarnEngine.GameObject::get_activeInHierarchy()"};
    GameObjectSlot<gameObjectNatives::GetBool> getActive{"QuarnEngine.GameObject::get_active()"};
    GameObjectSlot<gameObjectNatives::SetBool> setActiveProperty{"QuarnEngine.GameObject::set_active(System.Boolean)"};
    GameObjectSlot<gameObjectNatives::SetBool> setActive{"QuarnEngine.GameObject::SetActive(System.Boolean)"};
    GameObjectSlot<gameObjectNatives::GetTagFn> getTag{"QuarnEngine.GameObject::get_tag()"};
    GameObjectSlot<gameObjectNatives::SetTagFn> setTag{"QuarnEngine.GameObject::set_tag(System.String)"};
    GameObjectSlot<gameObjectNatives::CompareTagFn> compareTag{"QuarnEngine.GameObject::CompareTag(System.String)"};
    GameObjectSlot<gameObjectNatives::FindWithTag> findGameObjectWithTag{"QuarnEngine.GameObject::FindGameObjectWithTag(System.String)"};
    GameObjectSlot<gameObjectNatives::FindAllWithTag> findGameObjectsWithTag{"QuarnEngine.GameObject::FindGameObjectsWithTag(System.String)"};
    GameObjectSlot<gameObjectNatives::SendMessageFn> sendMessageUpwards{
        "QuarnEngine.GameObject::SendMessageUpwards(System.String,System.Object,QuarnEngine.SendMessageOptions)"};
    GameObjectSlot<gameObjectNatives::SendMessageFn> sendMessage{"QuarnEngine.GameObject::SendMessage(System.String,System.Object,QuarnEngine.SendMessageOptions)"};
    GameObjectSlot<gameObjectNatives::SendMessageFn> broadcastMessage{
        "QuarnEngine.GameObject::BroadcastMessage(System.String,System.Object,QuarnEngine.SendMessageOptions)"};
    GameObjectSlot<gameObjectNatives::AddComponentWithTypeFn> addComponentWithType{"QuarnEngine.GameObject::Internal_AddComponentWithType(System.Type)"};
    GameObjectSlot<gameObjectNatives::FindByPath> find{"QuarnEngine.GameObject::Find(System.String)"};
};
GameObjectWrapperSlots g_GameObjectSlots;

scripting::Ref<scripting::ScriptObject> GameObjectResult(scripting::ScriptObject* wrapper)
{
    return scripting::Ref<scripting::ScriptObject>(wrapper);
}

// A component the engine rule counts as there: not null and not destroyed.
bool IsLiveComponent(const scripting::Ref<Component>& component)
{
    return component && Object::HasNativeObject(component);
}

// Disposes of an enumerator on every way out of the walk, exceptions included.
class ChildWalkDisposal
{
public:
    explicit ChildWalkDisposal(scripting::IEnumerator& walk) : m_Walk(walk) {}
    ~ChildWalkDisposal() { m_Walk.Dispose(); }
    ChildWalkDisposal(const ChildWalkDisposal&) = delete;
    ChildWalkDisposal& operator=(const ChildWalkDisposal&) = delete;

private:
    scripting::IEnumerator& m_Walk;
};
} // namespace

scripting::Ref<GameObject> GameObject::New()
{
    scripting::Ref<GameObject> made = scripting::MakeRef<GameObject>();
    Internal_CreateGameObject(made, nullptr);
    return made;
}

scripting::Ref<GameObject> GameObject::New(const std::string& name)
{
    scripting::Ref<GameObject> made = scripting::MakeRef<GameObject>();
    Internal_CreateGameObject(made, name.c_str());
    return made;
}

scripting::Ref<GameObject> GameObject::New(const std::string& name, const scripting::Ref<TypeArray>& components)
{
    scripting::Ref<GameObject> made = New(name);
    for (const scripting::ScriptClass* type : *components)
        made->AddComponent(type);
    return made;
}

void GameObject::Internal_CreateGameObject(const scripting::Ref<GameObject>& self, const char* name)
{
    g_GameObjectSlots.createGameObject()(self.Get(), name);
}

scripting::Ref<GameObject> GameObject::CreatePrimitive(PrimitiveType type)
{
    return detail::CastReference<GameObject>(GameObjectResult(g_GameObjectSlots.createPrimitive()(static_cast<int32_t>(type))));
}

scripting::Ref<Component> GameObject::GetComponent(const scripting::ScriptClass* type)
{
    return detail::CastReference<Component>(g_GameObjectSlots.getComponent()(this, scripting::Value::FromType(type)));
}

scripting::Ref<Component> GameObject::GetComponent(const std::string& className)
{
    return GetComponentByName(className);
}

scripting::Ref<Component> GameObject::GetComponentByName(const std::string& className)
{
    return detail::CastReference<Component>(GameObjectResult(g_GameObjectSlots.getComponentByName()(this, className.c_str())));
}

void GameObject::GetComponentFastPath(const scripting::ScriptClass* type, scripting::Ref<scripting::ScriptObject>& slot)
{
    g_GameObjectSlots.getComponentFastPath()(this, scripting::Value::FromType(type), slot);
}

scripting::Ref<scripting::ScriptObject> GameObject::GetComponentsInternal(const scripting::ScriptClass* type, bool typedArray, bool recursive,
                                                                          bool includeInactive, bool upward, const scripting::Ref<scripting::ScriptObject>& list)
{
    return g_GameObjectSlots.getComponentsInternal()(this, scripting::Value::FromType(type), typedArray ? 1 : 0, recursive ? 1 : 0,
                                                     includeInactive ? 1 : 0, upward ? 1 : 0, list.Get());
}

scripting::Ref<Component> GameObject::GetComponentInDescendants(const scripting::ScriptClass* type)
{
    if (get_activeInHierarchy())
    {
        scripting::Ref<Component> found = GetComponent(type);
        if (IsLiveComponent(found))
            return found;
    }
    scripting::Ref<Transform> transform = get_transform();
    if (!Object::OperatorBool(transform))
        return nullptr;
    // An inactive object's children are walked too; they are inactive in the hierarchy as well, so
    // they contribute nothing, but the walk stays the same whatever the flags.
    scripting::Ref<TransformChildEnumerator> children = transform->GetEnumerator();
    ChildWalkDisposal disposal(*children);
    while (children->MoveNext())
    {
        scripting::Ref<Transform> child = scripting::Unbox<scripting::Ref<Transform>>(children->Current());
        scripting::Ref<Component> found = child->get_gameObject()->GetComponentInDescendants(type);
        if (IsLiveComponent(found))
            return found;
    }
    return nullptr;
}

scripting::Ref<Component> GameObject::GetComponentInAncestors(const scripting::ScriptClass* type)
{
    if (get_activeInHierarchy())
    {
        scripting::Ref<Component> found = GetComponent(type);
        if (IsLiveComponent(found))
            return found;
    }
    scripting::Ref<Transform> parent = get_transform()->get_parent();
    while (Object::OperatorBool(parent))
    {
        scripting::Ref<GameObject> parentObject = parent->get_gameObject();
        if (parentObject->get_activeInHierarchy())
        {
            scripting::Ref<Component> found = parentObject->GetComponent(type);
            if (IsLiveComponent(found))
                return found;
        }
        parent = parent->get_parent();
    }
    return nullptr;
}

scripting::Ref<ComponentArray<Component>> GameObject::GetComponents(const scripting::ScriptClass* type)
{
    return CastObjectArray<Component>(GetComponentsInternal(type, false, false, true, false, nullptr));
}

scripting::Ref<ComponentArray<Component>> GameObject::GetComponentsInDescendants(const scripting::ScriptClass* type, bool includeInactive)
{
    return CastObjectArray<Component>(GetComponentsInternal(type, false, true, includeInactive, false, nullptr));
}

scripting::Ref<Component> GameObject::Internal_AddComponentWithType(const scripting::ScriptClass* type)
{
    return detail::CastReference<Component>(
        GameObjectResult(g_GameObjectSlots.addComponentWithType()(this, scripting::Value::FromType(type))));
}

scripting::Ref<Component> GameObject::AddComponent(const scripting::ScriptClass* type)
{
    return Internal_AddComponentWithType(type);
}

scripting::Ref<Transform> GameObject::get_transform()
{
    return detail::CastReference<Transform>(GameObjectResult(g_GameObjectSlots.getTransform()(this)));
}

int32_t GameObject::get_layer()
{
    return g_GameObjectSlots.getLayer()(this);
}

void GameObject::set_layer(int32_t layer)
{
    g_GameObjectSlots.setLayer()(this, layer);
}

bool GameObject::get_activeSelf()
{
    return g_GameObjectSlots.getActiveSelf()(this) != 0;
}

bool GameObject::get_activeInHierarchy()
{
    return g_GameObjectSlots.getActiveInHierarchy()(this) != 0;
}

bool GameObject::get_active()
{
    return g_GameObjectSlots.getActive()(this) != 0;
}

void GameObject::set_active(bool active)
{
    g_GameObjectSlots.setActiveProperty()(this, active ? 1 : 0);
}

void GameObject::SetActive(bool active)
{
    g_GameObjectSlots.setActive()(this, active ? 1 : 0);
}

std::string GameObject::get_tag()
{
    return g_GameObjectSlots.getTag()(this);
}

void GameObject::set_tag(const std::string& tag)
{
    g_GameObjectSlots.setTag()(this, tag.c_str());
}

bool GameObject::CompareTag(const std::string& tag)
{
    return g_GameObjectSlots.compareTag()(this, tag.c_str()) != 0;
}

scripting::Ref<GameObject> GameObject::FindGameObjectWithTag(const std::string& tag)
{
    return detail::CastReference<GameObject>(GameObjectResult(g_GameObjectSlots.findGameObjectWithTag()(tag.c_str())));
}

scripting::Ref<GameObject> GameObject::FindFirstWithTag(const std::string& tag)
{
    return FindGameObjectWithTag(tag);
}

scripting::Ref<GameObjectArray> GameObject::FindGameObjectsWithTag(const std::string& tag)
{
    return CastObjectArray<GameObject>(g_GameObjectSlots.findGameObjectsWithTag()(tag.c_str()));
}

scripting::Ref<GameObject> GameObject::Find(const std::string& name)
{
    return detail::CastReference<GameObject>(GameObjectResult(g_GameObjectSlots.find()(name.c_str())));
}

void GameObject::SendMessageUpwards(const std::string& methodName, scripting::Value value, SendMessageOptions options)
{
    g_GameObjectSlots.sendMessageUpwards()(this, methodName.c_str(), value, static_cast<int32_t>(options));
}

void GameObject::SendMessage(const std::string& methodName, scripting::Value value, SendMessageOptions options)
{
    g_GameObjectSlots.sendMessage()(this, methodName.c_str(), value, static_cast<int32_t>(options));
}

void GameObject::SendMessage(const std::string& methodName, scripting::Value value)
{
    SendMessage(methodName, std::move(value), SendMessageOptions::RequireReceiver);
}

void GameObject::SendMessage(const std::string& methodName)
{
    SendMessage(methodName, scripting::Value(), SendMessageOptions::RequireReceiver);
}

void GameObject::SendMessage(const std::string& methodName, SendMessageOptions options)
{
    SendMessage(methodName, scripting::Value(), options);
}

void GameObject::BroadcastMessage(const std::string& methodName, scripting::Value value, SendMessageOptions options)
{
    g_GameObjectSlots.broadcastMessage()(this, methodName.c_str(), value, static_cast<int32_t>(options));
}

void GameObject::BroadcastMessage(const std::string& methodName, scripting::Value value)
{
    BroadcastMessage(methodName, std::move(value), SendMessageOptions::RequireReceiver);
}
} // namespace QuarnEngine

using QuarnEngine::PrimitiveType;

SCRIPT_REGISTER_CLASS(PrimitiveType, "QuarnEngine.dll", "QuarnEngine", "PrimitiveType")
{
    c.Item("Sphere", PrimitiveType::Sphere).Item("Capsule", PrimitiveType::Capsule).Item("Cylinder", PrimitiveType::Cylinder);
    c.Item("Cube", PrimitiveType::Cube).Item("Plane", PrimitiveType::Plane).Item("Quad", PrimitiveType::Quad);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::GameObject, "QuarnEngine.dll", "QuarnEngine", "GameObject")
{
    using QuarnEngine::GameObject;
    using QuarnEngine::SendMessageOptions;
    using GameObjectRef = scripting::Ref<GameObject>;
    using ComponentRef = scripting::Ref<QuarnEngine::Component>;
    using Components = scripting::Ref<QuarnEngine::ComponentArray<QuarnEngine::Component>>;
    using Type = const scripting::ScriptClass*;
    using Text = const std::string&;
    c.Base<QuarnEngine::Object>();
    c.Method<static_cast<GameObjectRef (*)()>(&GameObject::New)>("New");
    c.Method<static_cast<GameObjectRef (*)(Text)>(&GameObject::New)>("New");
    c.Method<static_cast<GameObjectRef (*)(Text, const scripting::Ref<QuarnEngine::TypeArray>&)>(&GameObject::New)>("New");
    c.Method<&GameObject::CreatePrimitive>("CreatePrimitive");
    c.Method<static_cast<ComponentRef (GameObject::*)(Type)>(&GameObject::GetComponent)>("GetComponent");
    c.Method<static_cast<ComponentRef (GameObject::*)(Text)>(&GameObject::GetComponent)>("GetComponent");
    c.Method<&GameObject::GetComponentByName>("GetComponentByName", scripting::kMethodPrivate);
    c.Method<&GameObject::GetComponentsInternal>("GetComponentsInternal", scripting::kMethodPrivate);
    c.Method<&GameObject::GetComponentInDescendants>("GetComponentInDescendants");
    c.Method<&GameObject::GetComponentInAncestors>("GetComponentInAncestors");
    c.Method<static_cast<Components (GameObject::*)(Type)>(&GameObject::GetComponents)>("GetComponents");
    c.Method<static_cast<Components (GameObject::*)(Type, bool)>(&GameObject::GetComponentsInDescendants)>("GetComponentsInDescendants");
    c.Method<&GameObject::Internal_AddComponentWithType>("Internal_AddComponentWithType", scripting::kMethodPrivate);
    c.Method<static_cast<ComponentRef (GameObject::*)(Type)>(&GameObject::AddComponent)>("AddComponent");
    c.Property<&GameObject::get_transform>("transform");
    c.Property<&GameObject::get_gameObject>("gameObject");
    c.Property<&GameObject::get_layer, &GameObject::set_layer>("layer");
    c.Property<&GameObject::get_activeSelf>("activeSelf");
    c.Property<&GameObject::get_activeInHierarchy>("activeInHierarchy");
    c.Property<&GameObject::get_active, &GameObject::set_active>("active");
    c.Method<&GameObject::SetActive>("SetActive");
    c.Property<&GameObject::get_tag, &GameObject::set_tag>("tag");
    c.Method<&GameObject::CompareTag>("CompareTag");
    c.Method<&GameObject::FindGameObjectWithTag>("FindGameObjectWithTag");
    c.Method<&GameObject::FindFirstWithTag>("FindFirstWithTag");
    c.Method<&GameObject::FindGameObjectsWithTag>("FindGameObjectsWithTag");
    c.Method<&GameObject::Find>("Find");
    c.Method<&GameObject::SendMessageUpwards>("SendMessageUpwards");
    c.Method<static_cast<void (GameObject::*)(Text, scripting::Value, SendMessageOptions)>(&GameObject::SendMessage)>("SendMessage");
    c.Method<static_cast<void (GameObject::*)(Text, scripting::Value)>(&GameObject::SendMessage)>("SendMessage");
    c.Method<static_cast<void (GameObject::*)(Text)>(&GameObject::SendMessage)>("SendMessage");
    c.Method<static_cast<void (GameObject::*)(Text, SendMessageOptions)>(&GameObject::SendMessage)>("SendMessage");
    c.Method<static_cast<void (GameObject::*)(Text, scripting::Value, SendMessageOptions)>(&GameObject::BroadcastMessage)>("BroadcastMessage");
    c.Method<static_cast<void (GameObject::*)(Text, scripting::Value)>(&GameObject::BroadcastMessage)>("BroadcastMessage");
}
