#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/ScriptTypes.h"
#include "Platform/ScriptRuntime/Value.h"

namespace QuarnEngine
{
// Calls a script method named by a string, for the script bridge (which finds these by name).
// A missing argument calls a method without parameters, an argument one with a single parameter
// that the argument converts to. A method that cannot be found or called raises the runtime's own
// exception, which passes to the caller.
class SetupCoroutine : public scripting::ScriptObject
{
public:
    // On the object's class, public and non-public instance methods; a null object raises
    // System.NullReferenceException.
    static scripting::Value InvokeMember(scripting::Value object, std::string methodName, scripting::Value argument);
    // On the class, public and non-public static methods; a null class raises
    // System.NullReferenceException.
    static scripting::Value InvokeStatic(const scripting::ScriptClass* klass, std::string methodName, scripting::Value argument);
};
} // namespace QuarnEngine
