/*
 * Answers the object model's questions about script components through a single installed hooks
 * object. A component is first cast to ScriptBehaviour; one of another type gets a neutral answer
 * (false, null or 0), or the call does nothing. Classes cross this interface as const void*, and
 * the calls that take one cast it back unchecked, so callers may pass only null or a pointer to a
 * scripting::ScriptClass.
 */
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/ScriptComponentHooks.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptFieldCommands.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
const ScriptBehaviour* AsScript(const Component& component) { return dynamic_cast<const ScriptBehaviour*>(&component); }

// What destroying, finding, describing and copying ask of script components.
class BridgeScriptComponentHooks final : public ScriptComponentHooks
{
public:
    bool IsMarkedDestroyed(const Component& component) override
    {
        const ScriptBehaviour* behaviour = AsScript(component);
        // True while the object still exists but its destruction has begun, so callers can treat
        // it as gone early.
        return behaviour != nullptr && behaviour->IsDestroying();
    }

    const void* GetScriptClass(const Component& component) override
    {
        const ScriptBehaviour* behaviour = AsScript(component);
        return behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
    }

    const void* GetScriptClassOfAsset(const Object& scriptAsset) override
    {
        auto* script = dynamic_cast<const ScriptAsset*>(&scriptAsset);
        return script != nullptr ? script->GetClass() : nullptr;
    }

    std::string GetScriptClassName(const void* scriptClass) override
    {
        return scriptClass != nullptr ? static_cast<const scripting::ScriptClass*>(scriptClass)->GetName() : std::string();
    }

    std::string GetScriptClassFullName(const void* scriptClass) override
    {
        if (scriptClass == nullptr)
            return std::string();
        auto* c = static_cast<const scripting::ScriptClass*>(scriptClass);
        // Namespace "Game" and class "Door" give "Game.Door"; a class without a namespace gives
        // just "Door", with no leading dot.
        return c->GetNamespace().empty() ? c->GetName() : c->GetNamespace() + "." + c->GetName();
    }

    bool WrapperIsOfClass(const Component& component, const void* scriptClass) override
    {
        const ScriptBehaviour* behaviour = AsScript(component);
        scripting::ScriptObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        // The class is taken from the bound instance, not from the script reference, so a
        // component whose script has no instance matches no class.
        const scripting::ScriptClass* own = instance != nullptr ? ManagedObjectClass(instance) : nullptr;
        return own != nullptr && scriptClass != nullptr && own->IsSubclassOf(static_cast<const scripting::ScriptClass*>(scriptClass));
    }

    void CopyScript(const Component& source, Component& copy) override
    {
        const ScriptBehaviour* from = AsScript(source);
        auto* to = dynamic_cast<ScriptBehaviour*>(&copy);
        // Both sides must be script components, else the copy is left as it is. Only the script or
        // class is assigned here; no field values are copied.
        if (from == nullptr || to == nullptr)
            return;
        // The copy takes the source's script when it resolves, else the source's class.
        if (dynamic_cast<ScriptAsset*>(ResolvePPtr(from->GetScript().GetInstanceID())) != nullptr)
            to->SetScript(from->GetScript());
        else
            to->SetClassIdentifier(from->GetScriptClass());
    }

    int32_t GetExecutionOrder(const Component& component) override
    {
        const ScriptBehaviour* behaviour = AsScript(component);
        return behaviour != nullptr ? behaviour->GetExecutionOrder() : 0;
    }

    void BindProducedScript(Component& component, int32_t scriptInstanceID, Object* scriptAsset) override
    {
        // An asset that is null or not a ScriptAsset is passed on as null, while the instance ID
        // still goes through unchanged.
        if (auto* behaviour = dynamic_cast<ScriptBehaviour*>(&component))
            behaviour->BindProducedScript(scriptInstanceID, dynamic_cast<ScriptAsset*>(scriptAsset));
    }

    void BeginReadBatch() override { BeginScriptReferenceBatch(); }
    void EndReadBatch() override { EndScriptReferenceBatch(); }
};
}

void InstallScriptComponentHooks()
{
    // Static because the object model keeps using the pointer after this returns. Calling again
    // installs the same object.
    static BridgeScriptComponentHooks hooks;
    SetScriptComponentHooks(&hooks);
}
