#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Component;
class Object;
namespace scripting
{
class ScriptClass;
class ScriptObject;
class Value;
}

// What adding a component needs of the script bridge: scripts and their classes, the one-instance and
// required-types queries, binding a new script component and wrapping results for scripts. The bridge
// installs itself at start-up; without it, script classes are unknown and nothing script-side is added.
class ComponentScriptHooks
{
public:
    // The script asset of a script class, as the add rules read it.
    struct ScriptInfo
    {
        int32_t instanceID = 0;
        int32_t status = 0; // 0 usable as a component script; see the refusal texts for the others
        bool isEditorScript = false;
        std::string name;
    };

    virtual ~ComponentScriptHooks() = default;

    // The script of the class; false when it has none.
    virtual bool FindScriptByClass(const scripting::ScriptClass* scriptClass, ScriptInfo& out) = 0;
    // The class of the script whose class has this name, or null.
    virtual const scripting::ScriptClass* FindScriptClassByName(const char* className) = 0;
    // The class among the class and its bases that allows one instance per game object, or null.
    virtual const scripting::ScriptClass* GetOneInstanceClass(const scripting::ScriptClass* scriptClass) = 0;
    // The component types the class requires, in their given order; entries may be null.
    virtual void GetRequiredComponentTypes(const scripting::ScriptClass* scriptClass,
                                           std::vector<const scripting::ScriptClass*>& out) = 0;
    // The script class bound to a native class, or null.
    virtual const scripting::ScriptClass* ClassForClassID(int32_t classID) = 0;
    // The script class of a script component, or null.
    virtual const scripting::ScriptClass* GetComponentScriptClass(const Component& component) = 0;
    // Whether the class is the base or derives from it.
    virtual bool IsSubclassOf(const scripting::ScriptClass* scriptClass, const scripting::ScriptClass* base) = 0;
    virtual std::string GetClassName(const scripting::ScriptClass* scriptClass) = 0;
    virtual std::string GetClassNamespace(const scripting::ScriptClass* scriptClass) = 0;
    // Binds a new script component to the class's script, or to the class itself when it has none.
    // The script's creation code may destroy the component.
    virtual void BindScript(Component& component, const scripting::ScriptClass* scriptClass) = 0;
    // The class a script-side type object (a System.Type value) stands for, or null.
    virtual const scripting::ScriptClass* ClassFromTypeObject(const scripting::Value& typeObject) = 0;
    // Whether the class is the script components' behaviour base or derives from it.
    virtual bool IsBehaviourClass(const scripting::ScriptClass* scriptClass) = 0;
    // Makes sure a script asset exists for the class.
    virtual void EnsureScriptForClass(const scripting::ScriptClass* scriptClass) = 0;
    // The script wrapper of a native object, created on first use.
    virtual scripting::ScriptObject* GetOrCreateWrapper(Object* object) = 0;
};

// Installs (or, with null, removes) the bridge's hooks. Not owned.
void SetComponentScriptHooks(ComponentScriptHooks* hooks);
ComponentScriptHooks* GetComponentScriptHooks();
