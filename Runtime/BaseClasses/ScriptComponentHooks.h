#pragma once
#include <cstdint>
#include <string>

class Component;
class Object;

// What destroying, finding and describing need to know about script components (class
// ScriptBehaviour), which the script bridge defines. The bridge installs itself at start-up; without
// it, script components are described by their class name and never match a script.
class ScriptComponentHooks
{
public:
    virtual ~ScriptComponentHooks() = default;
    // Whether the script layer has marked the component as destroyed.
    virtual bool IsMarkedDestroyed(const Component& component) = 0;
    // The script class of the component's script (opaque), or null when it has none.
    virtual const void* GetScriptClass(const Component& component) = 0;
    // The script-layer class of a script asset (opaque), or null.
    virtual const void* GetScriptClassOfAsset(const Object& scriptAsset) = 0;
    // The class's name ("Mover") and full name ("Game.Mover").
    virtual std::string GetScriptClassName(const void* scriptClass) = 0;
    virtual std::string GetScriptClassFullName(const void* scriptClass) = 0;
    // Whether the component's script-side wrapper exists and is of the class or a class derived from it.
    virtual bool WrapperIsOfClass(const Component& component, const void* scriptClass) = 0;
    // Gives a new copy the source's script before any data is copied into it.
    virtual void CopyScript(const Component& source, Component& copy) = 0;
    // The execution order of the component's script; 0 without one.
    virtual int32_t GetExecutionOrder(const Component& component) = 0;
    // A script component just produced for loading, before any field is read: takes the script's ID and
    // is bound to the class of the script (a script asset in memory or queued). Loads nothing.
    virtual void BindProducedScript(Component& component, int32_t scriptInstanceID, Object* scriptAsset) = 0;
    // A batch of reads from files begins and ends on this thread (see PersistentObjectModel): references
    // to script components read before the components themselves are resolved at the end.
    virtual void BeginReadBatch() {}
    virtual void EndReadBatch() {}
};

// Installs (or, with null, removes) the bridge's hooks. Not owned.
void SetScriptComponentHooks(ScriptComponentHooks* hooks);
ScriptComponentHooks* GetScriptComponentHooks();
