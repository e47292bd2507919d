#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/ScriptTypes.h"
#include "Platform/ScriptRuntime/Value.h"

// The engine's helpers over the script runtime: strings, arrays, objects, method search and the
// named forms of single runtime operations. Handles are the runtime's own (scripting::NewStrongHandle,
// GetHandleTarget, FreeManagedHandle); the domain and thread attachment too (scripting::GetScriptDomain,
// IsScriptThreadAttached, AttachScriptThread, DetachScriptThread). Main thread unless stated; any
// thread attached to the runtime may use them.

using ScriptingClassPtr = const scripting::ScriptClass*;
using ScriptingMethodPtr = const scripting::ScriptMethod*;
using ScriptingFieldPtr = const scripting::ScriptField*;
using ScriptingObjectPtr = scripting::ScriptObject*;
// A class doubles as the type record of its type.
using ScriptingTypePtr = const scripting::ScriptClass*;

// The null reference, for bindings that have no object to give.
inline constexpr ScriptingObjectPtr NullScriptingObject = nullptr;

// Strings. A managed string is a boxed string value; the null value is the null string.
scripting::Value NewManagedString(const char* text);
scripting::Value NewManagedStringN(const char* bytes, size_t length);
// The string's text; the null string gives the empty string.
std::string ManagedStringToUtf8(const scripting::Value& managedString);
// UTF-16 units to UTF-8: a surrogate pair gives one four-byte sequence, a lone surrogate its own
// three-byte sequence.
std::string ManagedStringToUtf8(std::u16string_view units);

// Arrays. The element size is the caller's view of one element and is not needed here.
// Null when the element class's array class is not used by the program or the length is negative.
scripting::Ref<scripting::ScriptObject> NewManagedArray(ScriptingClassPtr elementClass, size_t elementSize, int32_t length);
// 0 for a null array or an object that is not an array.
int32_t GetScriptingArrayLength(const scripting::ScriptObject* array);
// The element's storage; an index outside the array raises System.IndexOutOfRangeException.
void* ManagedArrayElementAddress(scripting::ScriptObject* array, int32_t index, size_t elementSize);
// Stores an object reference in an array of references (with the array's conversions).
void ManagedArraySetRef(scripting::ScriptObject* array, int32_t index, scripting::ScriptObject* object);

// Objects. NewManagedObject makes an object of the class by its C++ constructor, which in this runtime
// is the default constructor; null when the class cannot be made or its constructor throws.
scripting::Ref<scripting::ScriptObject> NewManagedObject(ScriptingClassPtr scriptClass);
// The C++ constructor already ran when the object was made, so nothing is left to run.
void RunDefaultConstructor(scripting::ScriptObject* object);

// Named forms of single runtime operations.
ScriptingClassPtr ManagedObjectClass(const scripting::ScriptObject* object);
const char* ManagedClassName(ScriptingClassPtr scriptClass);
ScriptingTypePtr ManagedClassType(ScriptingClassPtr scriptClass);
ScriptingClassPtr ManagedClassFromType(ScriptingTypePtr type);
// The class behind a System.Type value; null for the null value.
ScriptingClassPtr ManagedClassFromTypeObject(const scripting::Value& typeObject);
bool ManagedClassIsEnum(ScriptingClassPtr scriptClass);
// True when the class is the other, derives from it or implements it.
bool ManagedClassIsSubclassOf(ScriptingClassPtr scriptClass, ScriptingClassPtr other);
// Size of one value of the class's type in a slot.
size_t ManagedClassValueSize(ScriptingClassPtr scriptClass);
ScriptingTypePtr ManagedFieldType(ScriptingFieldPtr field);
int ManagedTypeKind(ScriptingTypePtr type);

// The first method of the class (then of its bases, unless kFindMethodNoBaseClasses) with exactly
// this name, this parameter count (any with -1), that is not a generic definition and passes the
// search flags (scripting::kFindMethodNoStatic, NoInstance, NoParameters, NoBaseClasses).
ScriptingMethodPtr FindMethod(ScriptingClassPtr scriptClass, std::string_view name, int parameterCount, int searchFlags);
ScriptingMethodPtr FindMethodByName(ScriptingClassPtr scriptClass, std::string_view name);
// Append one class's own methods or fields (not its bases') in declaration order.
void GetClassMethods(ScriptingClassPtr scriptClass, std::vector<ScriptingMethodPtr>& methods);
void GetClassFields(ScriptingClassPtr scriptClass, std::vector<ScriptingFieldPtr>& fields);

// For the transfer of script fields.
bool IsGenericList(ScriptingClassPtr scriptClass);
// The item-array field of a list class (its second field), when the class declares one; null otherwise.
ScriptingFieldPtr GetListItemsField(ScriptingClassPtr scriptClass);
bool IsPublicField(uint32_t fieldFlags);
std::string FormatUnsupportedEnumMessage(ScriptingFieldPtr field);
