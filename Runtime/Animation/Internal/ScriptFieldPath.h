#pragma once
#include <typeinfo>

class ScriptBehaviour;

// The address of a script component's field by its dotted path through the instance's fields and the
// value types nested in them, when the last field is stored as the given type; null otherwise (no such
// field, a field of a referenced object, another type). The script runtime's fields count from the
// object, and those of a value type from the value's data.
void* ScriptFieldAddressByPath(ScriptBehaviour& behaviour, const char* path, const std::type_info& storage);
