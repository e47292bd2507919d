#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace scripting
{
class ScriptClass;
}

class Object;

// What the graphics bindings share: receivers and arguments of one native class, and script arrays of
// value records (vectors, colours, indices) read and written as one block of fixed-size elements.

// The receiver's native object when it is of the class or derives from it. A null receiver or a gone
// object raises the empty System.NullReferenceException, another class System.ArgumentException
// "The object is not a <className>".
Object& UnwrapNativeOfClass(scripting::ScriptObject* self, int32_t classID, const char* className);
// An argument used at once: null for null, a destroyed object or one of another class.
Object* NativeArgumentOfClass(const scripting::ScriptObject* wrapper, int32_t classID);

// The elements of a script array whose elements are elementSize bytes each, and its length. A null
// array gives null and length 0; an object that is no array, or whose elements have another size,
// raises System.ArgumentException naming the expected element type.
void* ScriptValueArrayData(scripting::ScriptObject* array, size_t elementSize, const char* elementName, int32_t& length);

// A new array of the element class holding a copy of count elements of elementSize bytes (data may
// be null for zeroed elements). Null when the element class or its array class is not known.
scripting::Ref<scripting::ScriptObject> NewScriptValueArray(const scripting::ScriptClass* elementClass, size_t elementSize,
                                                           const void* data, int32_t count);

// The elements of a script array of object references, in order (null elements stay null); a null
// array gives none, an object that is no array raises System.ArgumentException.
std::vector<scripting::ScriptObject*> ScriptObjectArrayElements(scripting::ScriptObject* array);
// A new array of the script class bound to the native class ID, holding the objects' wrappers (null
// for null objects). Null when no array of that class can be made.
scripting::Ref<scripting::ScriptObject> NewEngineObjectArray(int32_t classID, const std::vector<Object*>& objects);
