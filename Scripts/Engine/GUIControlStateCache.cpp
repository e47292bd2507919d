/*
 * Finds or makes the state object kept under a control ID. All lookups go to one map made on first
 * use; a match returns the stored object, and anything else makes a new one that overwrites the
 * entry. Entries are not removed here, so an ID keeps its last object until another type is asked
 * for.
 */
#include "Scripts/Engine/GUIControlStateCache.h"

#include <unordered_map>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"

namespace QuarnEngine
{
namespace
{
using ControlStateMap = std::unordered_map<int32_t, scripting::Ref<scripting::ScriptObject>>;

// Lives for the whole run: never destroyed, so no state object outlives the script runtime's
// shutdown in a static destructor.
ControlStateMap& ControlStates()
{
    static ControlStateMap* s_States = [] {
        auto* states = new ControlStateMap();
        states->reserve(10);
        return states;
    }();
    return *s_States;
}
} // namespace

scripting::Ref<scripting::ScriptObject> GUIControlStateCache::GetControlState(const scripting::ScriptClass* type, int32_t controlId)
{
    if (type == nullptr)
        throw System::ArgumentNullException("type");
    ControlStateMap& states = ControlStates();
    auto found = states.find(controlId);
    if (found != states.end() && found->second && found->second->GetClass() == type)
        return found->second;
    // Created before the map is written, so when creation throws, the ID still holds its earlier
    // object.
    scripting::Ref<scripting::ScriptObject> made = type->CreateObject();
    states[controlId] = made;
    return made;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUIControlStateCache, "QuarnEngine.dll", "QuarnEngine", "GUIControlStateCache")
{
    c.Method<&QuarnEngine::GUIControlStateCache::GetControlState>("GetControlState");
}
