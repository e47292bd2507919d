/*
 * Connects the engine's component and rect transform code to the script side through two hook
 * objects that hold no state. Each call fetches the managers and common classes afresh, so the
 * hooks can be installed early and still see later reloads. Questions about attributes run a
 * script method and read its returned value, while questions about scripts go to the
 * ScriptManager. Where a manager, method or script is absent, the lookups answer null, false or
 * nothing added. The two install functions must run before the engine code can reach these hooks.
 */
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/BaseClasses/ComponentScriptHooks.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
// The dynamic_cast turns an object of another type into null, so callers have one test for no
// manager, no script and an object that is not a ScriptAsset.
ScriptAsset* FindScriptAssetOfClass(const scripting::ScriptClass* scriptClass)
{
    ScriptManager* manager = GetScriptManager();
    return manager != nullptr ? dynamic_cast<ScriptAsset*>(manager->FindScriptByClass(scriptClass)) : nullptr;
}

// Points into the manager's own table instead of copying it. Fetch it for each call and do not
// store it, since it is only good for as long as the manager exists.
const CommonScriptingClasses* ComponentHooksCommonClasses()
{
    ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Checks the kind first because the values come from script calls and collections and may hold
// something other than a type. Such values become a null class here, which saves each caller the
// check.
const scripting::ScriptClass* ClassOfTypeValue(const scripting::Value& value)
{
    return value.GetKind() == scripting::ValueKind::Type ? ManagedClassFromTypeObject(value) : nullptr;
}

// Calls one of the script side's attribute queries with the class's type object. A missing query (an
// engine assembly without it) or one that throws answers null; the exception is logged by the call.
scripting::Value InvokeAttributeQuery(const scripting::ScriptMethod* method, const scripting::ScriptClass* scriptClass)
{
    if (method == nullptr || scriptClass == nullptr)
        return scripting::Value();
    ScriptingInvocation invocation(method);
    // The argument has to be pushed before InvokeChecked, which runs the method with what the
    // invocation holds at that point.
    invocation.Arguments().PushType(scriptClass);
    return invocation.InvokeChecked();
}

// What adding a component asks of the script bridge: the scripts of classes and their states, the
// attribute queries, binding the new component to its script and wrapping it for scripts.
class BridgeComponentScriptHooks final : public ComponentScriptHooks
{
public:
    // Writes to out only once a script has been found; on false the caller's structure keeps its
    // earlier contents.
    bool FindScriptByClass(const scripting::ScriptClass* scriptClass, ScriptInfo& out) override
    {
        ScriptAsset* script = FindScriptAssetOfClass(scriptClass);
        if (script == nullptr)
            return false;
        out.instanceID = script->GetInstanceID();
        out.status = script->GetScriptType();
        out.isEditorScript = script->IsEditorScript();
        out.name = script->GetName();
        return true;
    }

    const scripting::ScriptClass* FindScriptClassByName(const char* className) override
    {
        ScriptManager* manager = GetScriptManager();
        if (manager == nullptr || className == nullptr)
            return nullptr;
        auto* script = dynamic_cast<ScriptAsset*>(manager->FindScriptByClassName(className));
        return script != nullptr ? script->GetClass() : nullptr;
    }

    // Null covers several cases alike: no manager, no query method, a query that threw, or an
    // answer that is not a type. A caller cannot tell a failed query from a class without such a
    // rule.
    const scripting::ScriptClass* GetOneInstanceClass(const scripting::ScriptClass* scriptClass) override
    {
        const CommonScriptingClasses* common = ComponentHooksCommonClasses();
        if (common == nullptr)
            return nullptr;
        return ClassOfTypeValue(InvokeAttributeQuery(common->getParentTypeDisallowingMultipleInclusion, scriptClass));
    }

    // Appends to out without clearing it, so earlier entries stay. Each element of the returned
    // collection adds one entry, and an element that is not a type adds null. For example, a
    // collection of a type, a non-type and a type adds three entries with null in the middle, so
    // callers must test each one.
    void GetRequiredComponentTypes(const scripting::ScriptClass* scriptClass, std::vector<const scripting::ScriptClass*>& out) override
    {
        const CommonScriptingClasses* common = ComponentHooksCommonClasses();
        if (common == nullptr)
            return;
        const scripting::Value types = InvokeAttributeQuery(common->getRequiredComponents, scriptClass);
        // Both tests are needed: the kind shows that the value holds an object reference, and the
        // reference itself can still be null.
        if (types.GetKind() != scripting::ValueKind::Object || types.GetObject() == nullptr)
            return;
        const scripting::ScriptObject* array = types.GetObject();
        const scripting::ScriptClass* arrayClass = ManagedObjectClass(array);
        const scripting::CollectionOps* ops = arrayClass != nullptr ? arrayClass->GetCollectionOps() : nullptr;
        // The elements are read through the class's collection operations, so the code does not
        // depend on how the collection is laid out. A result whose class lacks count or get is
        // treated as no requirements.
        if (ops == nullptr || ops->count == nullptr || ops->get == nullptr)
            return;
        const int32_t count = ops->count(array);
        for (int32_t i = 0; i < count; ++i)
            out.push_back(ClassOfTypeValue(ops->get(array, i)));
    }

    const scripting::ScriptClass* ClassForClassID(int32_t classID) override
    {
        ScriptingManager* manager = GetScriptingManager();
        return manager != nullptr ? manager->ClassForClassID(classID) : nullptr;
    }

    // Null means either that the component is not a ScriptBehaviour or that it is one with no
    // script class at the moment.
    const scripting::ScriptClass* GetComponentScriptClass(const Component& component) override
    {
        auto* behaviour = dynamic_cast<const ScriptBehaviour*>(&component);
        return behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
    }

    bool IsSubclassOf(const scripting::ScriptClass* scriptClass, const scripting::ScriptClass* base) override
    {
        return ManagedClassIsSubclassOf(scriptClass, base);
    }

    std::string GetClassName(const scripting::ScriptClass* scriptClass) override
    {
        return scriptClass != nullptr ? scriptClass->GetName() : std::string();
    }

    std::string GetClassNamespace(const scripting::ScriptClass* scriptClass) override
    {
        return scriptClass != nullptr ? scriptClass->GetNamespace() : std::string();
    }

    // Does nothing for a component that is not a ScriptBehaviour, so it can be called for native
    // components as well.
    void BindScript(Component& component, const scripting::ScriptClass* scriptClass) override
    {
        if (auto* behaviour = dynamic_cast<ScriptBehaviour*>(&component))
            behaviour->SetClassIdentifier(scriptClass);
    }

    const scripting::ScriptClass* ClassFromTypeObject(const scripting::Value& typeObject) override
    {
        return ClassOfTypeValue(typeObject);
    }

    // Answers false without a scripting manager, since there is then no base class to compare
    // with.
    bool IsBehaviourClass(const scripting::ScriptClass* scriptClass) override
    {
        const CommonScriptingClasses* common = ComponentHooksCommonClasses();
        return common != nullptr && ManagedClassIsSubclassOf(scriptClass, common->scriptBehaviour);
    }

    // Looks for an existing asset first, so a class that already has one does not get a second.
    void EnsureScriptForClass(const scripting::ScriptClass* scriptClass) override
    {
        if (scriptClass != nullptr && FindScriptAssetOfClass(scriptClass) == nullptr)
            CreateScriptAssetForClass(scriptClass);
    }

    scripting::ScriptObject* GetOrCreateWrapper(Object* object) override { return GetOrCreateScriptingWrapper(object); }
};
} // namespace

void InstallComponentScriptHooks()
{
    // The setter receives the address of this object, so it must live on after the function
    // returns; a local without static would leave a dangling pointer. Installing again passes the
    // same address.
    static BridgeComponentScriptHooks hooks;
    SetComponentScriptHooks(&hooks);
}

namespace
{
// The script side's half of the rect transform's needs: reapplying driven properties calls
// QuarnEngine.RectTransform.SendReapplyDrivenProperties with the transform's wrapper; an exception
// the script throws is logged and dropped. The sprite half is the renderers' (SetRectTransformSpriteQuery).
class BridgeRectTransformHooks final : public RectTransformHooks
{
public:
    void ReapplyDrivenProperties(RectTransform& transform) override
    {
        // The method is looked up by name on every call, so no pointer is kept that an assembly
        // reload could make stale. Null means it was not found, and the request is then dropped.
        ScriptingInvocation invocation("QuarnEngine.dll", "QuarnEngine", "RectTransform", "SendReapplyDrivenProperties");
        if (invocation.method == nullptr)
            return;
        invocation.Arguments().PushObject(GetOrCreateScriptingWrapper(&transform));
        // Set before the call because an exception is logged during InvokeChecked, and the ID ties
        // that log entry to this transform.
        invocation.logInstanceID = transform.GetInstanceID();
        invocation.InvokeChecked();
    }
};
} // namespace

void InstallRectTransformScriptHooks()
{
    // Static for the same reason as the component hooks: the registered address has to remain
    // valid after this function ends.
    static BridgeRectTransformHooks hooks;
    SetRectTransformHooks(&hooks);
}
