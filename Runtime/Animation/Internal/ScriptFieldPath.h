#pragma once
#include <cstdint>
#include <typeinfo>

class Component;
class GameObject;
class Object;
class ScriptBehaviour;

// The address of a script component's field by its dotted path through the instance's fields and the
// value types nested in them, when the last field is stored as the given type; null otherwise (no such
// field, a field of a referenced object, another type). The script runtime's fields count from the
// object, and those of a value type from the value's data.
void* ScriptFieldAddressByPath(ScriptBehaviour& behaviour, const char* path, const std::type_info& storage);

// The component a binding of the ClassID names on the game object: for ClassID 114 the script component
// whose instance is of the script's class (or derived), null without a script; for any other ClassID the
// first component deriving from it.
Component* FindBindingComponent(GameObject& gameObject, int32_t classID, Object* script);
