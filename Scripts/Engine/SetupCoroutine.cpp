/*
 * Invokes a script method by name, on an object or on a class, through the runtime's own member
 * lookup. Both entry points reject a null target first, turn the optional argument into a list of
 * zero or one values, and differ in their binding flags and in whether an instance is passed.
 */
#include "Scripts/Engine/SetupCoroutine.h"

#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"

namespace QuarnEngine
{
namespace
{
constexpr uint32_t kInvokeMemberFlags =
    scripting::kBindingInvokeMethod | scripting::kBindingNonPublic | scripting::kBindingPublic | scripting::kBindingInstance;
constexpr uint32_t kInvokeStaticFlags =
    scripting::kBindingInvokeMethod | scripting::kBindingNonPublic | scripting::kBindingPublic | scripting::kBindingStatic;
// Pins the combined values: 256 + 32 + 16 + 4 = 308 for instance methods and 256 + 32 + 16 + 8 =
// 312 for static ones.
static_assert(kInvokeMemberFlags == 308 && kInvokeStaticFlags == 312);

std::vector<scripting::Value> InvocationArguments(const scripting::Value& argument)
{
    // Null means "no argument", so a null value cannot be passed to a method with one parameter
    // this way.
    if (argument.IsNull())
        return {};
    return {argument};
}
} // namespace

scripting::Value SetupCoroutine::InvokeMember(scripting::Value object, std::string methodName, scripting::Value argument)
{
    if (object.IsNull())
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    std::vector<scripting::Value> arguments = InvocationArguments(argument);
    return object.GetClass()->InvokeMember(methodName, kInvokeMemberFlags, object.GetObject(), arguments);
}

scripting::Value SetupCoroutine::InvokeStatic(const scripting::ScriptClass* klass, std::string methodName, scripting::Value argument)
{
    if (klass == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    std::vector<scripting::Value> arguments = InvocationArguments(argument);
    // No instance goes along, since the flags admit static methods only.
    return klass->InvokeMember(methodName, kInvokeStaticFlags, nullptr, arguments);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::SetupCoroutine, "QuarnEngine.dll", "QuarnEngine", "SetupCoroutine")
{
    c.Method<&QuarnEngine::SetupCoroutine::InvokeMember>("InvokeMember");
    c.Method<&QuarnEngine::SetupCoroutine::InvokeStatic>("InvokeStatic");
}
