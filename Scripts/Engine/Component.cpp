#include "Scripts/Engine/Component.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GameObjectBindings.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Transform.h"

namespace QuarnEngine
{
namespace
{
template<class F>
using ComponentSlot = detail::WrapperSlot<F>;

struct ComponentWrapperSlots
{
    ComponentSlot<gameobject_bindings::GetWrapper> getTransform{"QuarnEngine.Component::get_transform()"};
    ComponentSlot<gameobject_bindings::GetWrapper> getGameObject{"QuarnEngine.Component::get_gameObject()"};
    ComponentSlot<gameobject_bindings::GetComponentFastPathFn> getComponentFastPath{
        "QuarnEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)"};
    ComponentSlot<gameobject_bindings::GetComponentsForList> getComponentsForList{
        "QuarnEngine.Component::GetComponentsForListInternal(System.Type,System.Object)"};
    ComponentSlot<gameobject_bindings::SendMessageFn> sendMessageUpwards{
        "QuarnEngine.Component::SendMessageUpwards(System.String,System.Object,QuarnEngine.SendMessageOptions)"};
    ComponentSlot<gameobject_bindings::SendMessageFn> sendMessage{
        "QuarnEngine.Component::SendMessage(System.String,System.Object,QuarnEngine.SendMessageOptions)"};
};
ComponentWrapperSlots g_ComponentSlots;
} // namespace

scripting::Ref<Transform> Component::get_transform()
{
    return detail::CastReference<Transform>(g_ComponentSlots.getTransform()(this));
}

scripting::Ref<GameObject> Component::get_gameObject()
{
    return detail::CastReference<GameObject>(g_ComponentSlots.getGameObject()(this));
}

void Component::GetComponentFastPath(const scripting::ScriptClass* type, scripting::Ref<scripting::ScriptObject>& slot)
{
    g_ComponentSlots.getComponentFastPath()(this, scripting::Value::FromType(type), slot);
}

void Component::GetComponentsForListInternal(const scripting::ScriptClass* type, const scripting::Ref<scripting::ScriptObject>& list)
{
    g_ComponentSlots.getComponentsForList()(this, scripting::Value::FromType(type), list.Get());
}

void Component::SendMessageUpwards(const std::string& methodName, scripting::Value value, SendMessageOptions options)
{
    g_ComponentSlots.sendMessageUpwards()(this, methodName.c_str(), value, static_cast<int32_t>(options));
}

void Component::SendMessageUpwards(const std::string& methodName, scripting::Value value)
{
    SendMessageUpwards(methodName, std::move(value), SendMessageOptions::RequireReceiver);
}

void Component::SendMessage(const std::string& methodName, scripting::Value value, SendMessageOptions options)
{
    g_ComponentSlots.sendMessage()(this, methodName.c_str(), value, static_cast<int32_t>(options));
}

void Component::SendMessage(const std::string& methodName, scripting::Value value)
{
    SendMessage(methodName, std::move(value), SendMessageOptions::RequireReceiver);
}

void Component::SendMessage(const std::string& methodName)
{
    SendMessage(methodName, scripting::Value(), SendMessageOptions::RequireReceiver);
}

scripting::Ref<Component> Component::GetComponent(const scripting::ScriptClass* type)
{
    return get_gameObject()->GetComponent(type);
}

scripting::Ref<Component> Component::GetComponentInDescendants(const scripting::ScriptClass* type)
{
    return get_gameObject()->GetComponentInDescendants(type);
}

scripting::Ref<Component> Component::GetComponentInAncestors(const scripting::ScriptClass* type)
{
    return get_gameObject()->GetComponentInAncestors(type);
}

scripting::Ref<ComponentArray<Component>> Component::GetComponents(const scripting::ScriptClass* type)
{
    return get_gameObject()->GetComponents(type);
}

void Component::GetComponents(const scripting::ScriptClass* type, const scripting::Ref<ComponentList<Component>>& results)
{
    GetComponentsForListInternal(type, results);
}

std::string Component::get_tag()
{
    return get_gameObject()->get_tag();
}

void Component::set_tag(const std::string& tag)
{
    get_gameObject()->set_tag(tag);
}

scripting::Ref<scripting::ScriptObject> Component::QueryGameObject(const scripting::ScriptClass* type, bool typedArray, bool recursive,
                                                                   bool includeInactive, bool upward, const scripting::Ref<scripting::ScriptObject>& list)
{
    return get_gameObject()->GetComponentsInternal(type, typedArray, recursive, includeInactive, upward, list);
}
} // namespace QuarnEngine

using QuarnEngine::SendMessageOptions;

SCRIPT_REGISTER_CLASS(SendMessageOptions, "QuarnEngine.dll", "QuarnEngine", "SendMessageOptions")
{
    c.Item("RequireReceiver", SendMessageOptions::RequireReceiver).Item("DontRequireReceiver", SendMessageOptions::DontRequireReceiver);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Component, "QuarnEngine.dll", "QuarnEngine", "Component")
{
    using QuarnEngine::Component;
    using ComponentRef = scripting::Ref<Component>;
    using MessageName = const std::string&;
    c.Base<QuarnEngine::Object>();
    c.Property<&Component::get_transform>("transform");
    c.Property<&Component::get_gameObject>("gameObject");
    c.Method<&Component::GetComponentsForListInternal>("GetComponentsForListInternal", scripting::kMethodPrivate);
    c.Method<static_cast<ComponentRef (Component::*)(const scripting::ScriptClass*)>(&Component::GetComponent)>("GetComponent");
    c.Method<static_cast<ComponentRef (Component::*)(const scripting::ScriptClass*)>(&Component::GetComponentInDescendants)>(
        "GetComponentInDescendants");
    c.Method<static_cast<ComponentRef (Component::*)(const scripting::ScriptClass*)>(&Component::GetComponentInAncestors)>(
        "GetComponentInAncestors");
    c.Method<static_cast<scripting::Ref<QuarnEngine::ComponentArray<Component>> (Component::*)(const scripting::ScriptClass*)>(
        &Component::GetComponents)>("GetComponents");
    c.Method<static_cast<void (Component::*)(const scripting::ScriptClass*, const scripting::Ref<QuarnEngine::ComponentList<Component>>&)>(
        &Component::GetComponents)>("GetComponents");
    c.Property<&Component::get_tag, &Component::set_tag>("tag");
    c.Method<static_cast<void (Component::*)(MessageName, scripting::Value, SendMessageOptions)>(&Component::SendMessageUpwards)>(
        "SendMessageUpwards");
    c.Method<static_cast<void (Component::*)(MessageName, scripting::Value)>(&Component::SendMessageUpwards)>("SendMessageUpwards");
    c.Method<static_cast<void (Component::*)(MessageName, scripting::Value, SendMessageOptions)>(&Component::SendMessage)>("SendMessage");
    c.Method<static_cast<void (Component::*)(MessageName, scripting::Value)>(&Component::SendMessage)>("SendMessage");
    c.Method<static_cast<void (Component::*)(MessageName)>(&Component::SendMessage)>("SendMessage");
}
