/*
 * Holds the part of CachedComponentAction that does not depend on its component type. The template
 * passes in its own cache fields and the script class to look for, so one lookup routine serves
 * every component type and keeps no state itself. The second function registers each instance of
 * the template with the script registry.
 */
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"

#include <string>

#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
bool RefreshComponentCache(FsmAction& action, const scripting::ScriptClass* componentClass,
                           const scripting::Ref<QuarnEngine::GameObject>& gameObject,
                           scripting::Ref<QuarnEngine::GameObject>& cachedGameObject,
                           scripting::Ref<QuarnEngine::Component>& cachedComponent, int32_t& lookupCount)
{
    if (!QuarnEngine::Object::OperatorBool(gameObject))
        return false;
    const bool cached = QuarnEngine::Object::OperatorBool(cachedComponent);
    // A destroyed component counts as not cached, so it is looked up again even when the object is
    // the same.
    if (!cached || QuarnEngine::Object::OperatorNotEqual(cachedGameObject, gameObject))
    {
        ++lookupCount;
        // Stored even if the lookup below fails. The empty component then forces a new lookup at
        // the next call, which finds a component added in the meantime.
        cachedGameObject = gameObject;
        cachedComponent = gameObject->GetComponent(componentClass);
        if (!QuarnEngine::Object::OperatorBool(cachedComponent))
        {
            const std::string className = componentClass != nullptr ? componentClass->GetName() : std::string();
            action.WriteWarning(kMissingComponentLeadIn + className + kMissingComponentSeparator + gameObject->get_name());
        }
    }
    return QuarnEngine::Object::OperatorBool(cachedComponent);
}

const scripting::ScriptClass* RegisterCachedComponentInstance(const std::type_info& type, const scripting::ScriptClass* componentClass,
                                                              void (*populate)(scripting::ScriptClass& scriptClass))
{
    const scripting::ScriptLibrary& library = FsmStoredNames::kStandardActionsLibrary;
    // Built once and shared by all instances, which differ in type and componentClass. The `1
    // suffix is the .NET notation for a generic type with one parameter.
    static const std::string s_Definition = std::string(library.nameSpace) + FsmStoredNames::kTypeSeparator + "CachedComponentAction`1";
    return scripting::ScriptRegistry::Get().RegisterGenericInstance(type, library.assembly, library.nameSpace, "CachedComponentAction`1",
                                                                    s_Definition, {componentClass}, populate);
}
} // namespace Quarn::StateMachine::Actions
