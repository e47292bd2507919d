/*
 * Finds the navigation map by reflection and has it regenerate itself. Start looks up the class,
 * its current property and its GenerateMap method by name, reads the map from the property and
 * invokes the method on it. A miss at any of these steps leaves the map reference empty, so all of
 * them end in the same warning.
 */
#include "Scripts/Game/NavigationMapRefresher.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::Game
{
namespace
{
// The map class: the navigation kit's own, else the first class of the bare name any library registered.
const scripting::ScriptClass* NavigationMapClass()
{
    scripting::ScriptRegistry& registry = scripting::ScriptRegistry::Get();
    const scripting::ScriptLibrary& kit = FsmStoredNames::kNavigation2DKit;
    // The full name is tried first, so a class of the same bare name in another library is taken
    // only when the kit's own is not registered.
    if (const scripting::ScriptClass* found = registry.FindClass(kit.assembly, kit.nameSpace, NavigationMapRefresher::kMapClassName))
        return found;
    return registry.FindClass(NavigationMapRefresher::kMapClassName);
}
} // namespace

NavigationMapRefresher::~NavigationMapRefresher() = default;

void NavigationMapRefresher::Start()
{
    const scripting::ScriptClass* mapClass = NavigationMapClass();
    // The member names are plain strings, so renaming them in the kit still compiles here and
    // shows only as the warning at run time.
    const scripting::ScriptProperty* current = mapClass != nullptr ? mapClass->GetProperty("current") : nullptr;
    const scripting::ScriptMethod* generate = mapClass != nullptr ? mapClass->FindMethod("GenerateMap", 1) : nullptr;
    scripting::Ref<scripting::ScriptObject> map;
    // The property is read with a null object, as a static one, since there is no map instance to
    // ask yet. Both members are required first: a map that cannot be regenerated is of no use.
    if (current != nullptr && generate != nullptr)
        map = current->GetValue(static_cast<scripting::ScriptObject*>(nullptr)).GetObject();
    // The map is a component: a destroyed one counts as none.
    auto* mapObject = dynamic_cast<QuarnEngine::Object*>(map.Get());
    if (mapObject == nullptr || !QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(mapObject)))
    {
        QuarnEngine::Debug::LogWarning(scripting::Value(std::string(kNoMapWarning)), scripting::Ref<QuarnEngine::Object>(get_gameObject()));
        return;
    }
    // The list holds one argument, matching the count of 1 that GenerateMap was looked up with.
    generate->Invoke(map.Get(), {scripting::Value(kRegenerateMaster)});
}
} // namespace Quarn::Game

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::Game::NavigationMapRefresher, FsmStoredNames::kGameScriptsLibrary, "NavigationMapRefresher",
                               NAVIGATION_MAP_REFRESHER_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Quarn::Game::NavigationMapRefresher::Start>("Start");
}
