#pragma once
#include <cstdint>
#include <typeinfo>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmAction.h"

namespace Quarn::StateMachine::Actions
{
// Brings a component cache up to date for the object. A none or destroyed object leaves the cache
// alone and gives false, silently. Otherwise, when the object differs from the cached one or the
// cached component is none (never found, or destroyed since), the component of the class is looked
// up again and both are stored; a failed lookup writes the action's missing-component warning, so an
// every-frame action on an object without the component warns every frame. True when a component
// is cached. lookupCount counts the lookups made.
bool RefreshComponentCache(FsmAction& action, const scripting::ScriptClass* componentClass,
                           const scripting::Ref<QuarnEngine::GameObject>& gameObject,
                           scripting::Ref<QuarnEngine::GameObject>& cachedGameObject,
                           scripting::Ref<QuarnEngine::Component>& cachedComponent, int32_t& lookupCount);

// The missing-component warning: lead-in, class name, separator, object name.
inline constexpr const char* kMissingComponentLeadIn = "Missing component: ";
inline constexpr const char* kMissingComponentSeparator = " on: ";

// The registry class of one CachedComponentAction<T>, made on first use.
const scripting::ScriptClass* RegisterCachedComponentInstance(const std::type_info& type, const scripting::ScriptClass* componentClass,
                                                              void (*populate)(scripting::ScriptClass& scriptClass));

// The base of the actions that drive one component type of their target. A step resolves the
// target, calls RefreshCache with it, stops when that gives false, and otherwise works on
// GetCachedComponent; so an every-frame action looks its component up only when the target changes
// or the component is gone. The cache lives as long as the action, across state visits; it is
// run-time state, never stored.
template<class T>
class CachedComponentAction : public FsmAction
{
public:
    ~CachedComponentAction() override = default;

    bool RefreshCache(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
    {
        return RefreshComponentCache(*this, scripting::ClassOf<T>(), gameObject, cachedGameObject, cachedComponent, lookupCount);
    }
    // The cached component when it is a T, else null.
    scripting::Ref<T> GetCachedComponent() const { return scripting::RefCast<T>(cachedComponent); }

    const scripting::Ref<QuarnEngine::GameObject>& GetCachedGameObject() const { return cachedGameObject; }
    // Lookups made so far; for tests of the caching.
    int32_t GetLookupCount() const { return lookupCount; }

    static const scripting::ScriptClass* BuildScriptClass()
    {
        return RegisterCachedComponentInstance(typeid(CachedComponentAction), scripting::ClassOf<T>(), &Populate);
    }

protected:
    CachedComponentAction() { (void)&s_Registrar; }

private:
    static void Populate(scripting::ScriptClass& scriptClass)
    {
        scripting::PrepareClassFor<CachedComponentAction>(scriptClass);
        scripting::ClassBuilder<CachedComponentAction> c(scriptClass);
        c.template Base<FsmAction>();
        c.Field("cachedGameObject", &CachedComponentAction::cachedGameObject, scripting::kFieldPrivate);
        c.Field("cachedComponent", &CachedComponentAction::cachedComponent, scripting::kFieldPrivate);
    }

    scripting::Ref<QuarnEngine::GameObject> cachedGameObject;
    scripting::Ref<QuarnEngine::Component> cachedComponent;
    int32_t lookupCount = 0;
    static inline scripting::GenericInstanceRegistrar s_Registrar{typeid(CachedComponentAction), &BuildScriptClass};
};
} // namespace Quarn::StateMachine::Actions
