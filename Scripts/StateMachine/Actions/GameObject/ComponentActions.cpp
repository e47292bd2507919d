/*
 * Implements the state actions that add, destroy and look for a component on a game object, with
 * the component given by name at run time. Adding turns the name into a script class through two
 * lookup helpers, while destroying and checking hand the raw name to the target's own
 * GetComponentByName. The add and check actions keep the component in a field so that Leave can
 * destroy it when removeOnExit is set. The registrations at the end tie each action to its field
 * list and tooltip.
 */
#include "Scripts/StateMachine/Actions/GameObject/GameObjectActions.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmTypeLookup.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// The namespaces tried in front of a bare component type name: the engine's, then the game's.
constexpr const char* kEngineNamespacePrefix = "QuarnEngine.";
constexpr const char* kGameNamespacePrefix = "Quarn.Game.";

bool IsLiveComponent(const scripting::Ref<QuarnEngine::Component>& component)
{
    return QuarnEngine::Object::OperatorBool(component);
}
} // namespace

// Tries the name as written, then with the engine prefix, so a full name matches as well as a bare
// one: "Light" is looked up second as "QuarnEngine.Light". An empty or unknown name gives null.
const scripting::ScriptClass* FindEngineComponentType(const std::string& typeName)
{
    if (typeName.empty())
        return nullptr;
    if (const scripting::ScriptClass* found = FsmTypeLookup::FindType(typeName))
        return found;
    return FsmTypeLookup::FindType(kEngineNamespacePrefix + typeName);
}

const scripting::ScriptClass* FindComponentType(const std::string& typeName)
{
    if (const scripting::ScriptClass* found = FindEngineComponentType(typeName))
        return found;
    // The engine lookup gives null for an empty name as well as an unknown one, so emptiness is
    // tested again; otherwise the bare prefix would be looked up as a type.
    return typeName.empty() ? nullptr : FsmTypeLookup::FindType(kGameNamespacePrefix + typeName);
}

void AddComponent::RestoreDefaults()
{
    gameObject = nullptr;
    component = nullptr;
    storeComponent = nullptr;
    removeOnExit = nullptr;
}

void AddComponent::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (QuarnEngine::Object::OperatorBool(target))
    {
        const std::string typeName = component ? component->ReadValue() : std::string();
        const scripting::ScriptClass* type = FindComponentType(typeName);
        // An unresolved type sets the field to null, so a component from an earlier entry is not
        // left for Leave to destroy, and the steps below treat both kinds of failure alike.
        addedComponent = type != nullptr ? target->Internal_AddComponentWithType(type) : nullptr;
        if (storeComponent)
            storeComponent->WriteValue(addedComponent);
        if (!IsLiveComponent(addedComponent))
            WriteError(kCannotAddText + typeName);
    }
    MarkFinished();
}

void AddComponent::Leave()
{
    // The component may have been destroyed while the state was running, hence the second live
    // test.
    if (removeOnExit && removeOnExit->ReadValue() && IsLiveComponent(addedComponent))
        QuarnEngine::Object::Destroy(addedComponent, 0.0f);
}

void DestroyComponent::RestoreDefaults()
{
    gameObject = nullptr;
    component = nullptr;
}

void DestroyComponent::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (QuarnEngine::Object::OperatorBool(target))
    {
        const std::string name = component ? component->ReadValue() : std::string();
        foundComponent = target->GetComponentByName(name);
        if (IsLiveComponent(foundComponent))
            QuarnEngine::Object::Destroy(foundComponent, 0.0f);
        else
            WriteError(kNoSuchComponentText + name);
    }
    MarkFinished();
}

void HasComponent::RestoreDefaults()
{
    gameObject = nullptr;
    component = nullptr;
    removeOnExit = nullptr;
    trueEvent = nullptr;
    falseEvent = nullptr;
    store = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(HasComponent)

void HasComponent::Work()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(target))
        return;
    foundComponent = target->GetComponentByName(component ? component->ReadValue() : std::string());
    const bool found = IsLiveComponent(foundComponent);
    if (store)
        store->WriteValue(found);
    // The result is stored before the event goes out. A missing component raises falseEvent, but a
    // dead target has already returned and raises nothing.
    RaiseInMachine(*this, found ? trueEvent.Get() : falseEvent.Get());
}

void HasComponent::Leave()
{
    if (removeOnExit && removeOnExit->ReadValue() && IsLiveComponent(foundComponent))
        QuarnEngine::Object::Destroy(foundComponent, 0.0f);
}
} // namespace Quarn::StateMachine::Actions

#define COMPONENT_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::GameObject, tooltip)
COMPONENT_ACTION(AddComponent, ADD_COMPONENT_FIELDS,
                 "Adds a Component to a Game Object. Use this to change the behaviour of objects on the fly. Optionally remove the Component on "
                 "exiting the state.")
COMPONENT_ACTION(DestroyComponent, DESTROY_COMPONENT_FIELDS, "Destroys a Component of an Object.")
COMPONENT_ACTION(HasComponent, HAS_COMPONENT_FIELDS, "Checks if an Object has a Component. Optionally remove the Component on exiting the state.")
#undef COMPONENT_ACTION
