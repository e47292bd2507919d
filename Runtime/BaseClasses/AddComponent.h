#pragma once
#include <cstdarg>
#include <cstdint>
#include <string>

#include "Runtime/Utilities/dynamic_array.h"

class Component;
class GameObject;
namespace scripting
{
class ScriptClass;
class ScriptObject;
class Value;
}

// One class a validated addition has decided on (the pending list) or will create (the add list).
struct ComponentAddEntry
{
    int32_t classID;
    const scripting::ScriptClass* scriptClass; // for class 114 only
};
using ComponentAddList = dynamic_array<ComponentAddEntry>;

// Checks whether the class (with its script class for script components) may be added, deciding the
// missing required classes first. Fills the add list in creation order. On refusal, writes the reason
// into errorText when one is given and answers false; the game object is not changed either way.
bool ValidateComponentAddition(GameObject& gameObject, int32_t classID, const scripting::ScriptClass* scriptClass,
                               ComponentAddList& addList, ComponentAddList& pendingList, std::string* errorText);

// Validates, then creates every entry of the add list in order. The result of the last creation (the
// requested component), or null when it failed or the validation refused. Creation errors are
// appended to errorText.
Component* AddComponentValidated(GameObject& gameObject, int32_t classID, const scripting::ScriptClass* scriptClass,
                                 std::string* errorText);

// Creates and attaches one component without checking the rules beyond a second Transform.
Component* CreateAndAttachComponent(GameObject& gameObject, int32_t classID, const scripting::ScriptClass* scriptClass,
                                    std::string* errorText);

// By native class name (a leading "QuarnEngine." is dropped) or by script class name.
Component* AddComponentByName(GameObject& gameObject, const char* className, std::string* errorText);

// Adds each named class in turn, up to a null name; each failure is reported as an error and the
// next name is still tried.
void AddComponentsByName(GameObject& gameObject, const char* firstClassName, ...);
void AddComponentsByNameV(GameObject& gameObject, const char* firstClassName, va_list furtherNames);

// The script API's add by type object (a System.Type value): the new component's wrapper, or null
// (with a report).
scripting::ScriptObject* AddComponentWithType(GameObject& gameObject, const scripting::Value& typeObject);
