#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

class Component;
class GameObject;

namespace scripting
{
class ScriptClass;
}

// Answers scripts' requests for components by type: a native engine class (matched with its derived
// classes) or a script class (matched against the script classes of script components). Main thread.

// Which components a requested script type stands for.
class ComponentTypeFilter
{
public:
    explicit ComponentTypeFilter(const scripting::ScriptClass* requested);
    bool Matches(const GameObject& gameObject, int32_t componentIndex) const;

    // The native class ID matched, or -1 when the filter matches script components by script class.
    int32_t GetClassID() const { return m_ClassID; }

private:
    const scripting::ScriptClass* m_Class;
    int32_t m_ClassID;
};

enum ComponentQueryDirection : int32_t
{
    kQueryChildren = 0, // the start object and its descendants, depth first, children in transform order
    kQueryParents = 1,  // the start object and its ancestors up to the root
};

struct ComponentQuery
{
    GameObject* start = nullptr;
    // The System.Type of the requested class.
    scripting::Value type;
    // A script list to fill in place of a new array, or null.
    scripting::ScriptObject* resultList = nullptr;
    bool searchHierarchy = false;
    bool firstOnly = false;
    bool includeInactive = false;
    int32_t direction = kQueryChildren;
    // A new array has the requested class as element class; else QuarnEngine.Component.
    bool typedResult = false;
};

// First only: the first match's wrapper or null. Otherwise, without a result list a new array of the
// matches' wrappers in visit order; with one, the list holds them and the answer is null. A null type
// raises an argument exception.
scripting::Ref<scripting::ScriptObject> GetComponentsOfType(const ComponentQuery& query);
// The first component of the type on the game object alone, inactive or not; null when none.
scripting::ScriptObject* GetComponentOfType(GameObject& gameObject, const scripting::Value& type);
