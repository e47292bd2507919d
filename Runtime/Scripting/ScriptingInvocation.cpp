/*
 * Runs script methods from native code and turns every failure into a null result, a log entry or
 * a stored exception. An invocation resolves its method when constructed, and its Invoke overloads
 * lead to Call, which checks the argument count, runs the method and handles the exception.
 * ScriptingInvocation adds an argument list, filled by pushes before the call and copied back to
 * by-reference callers after it. InvokeDroppingResult is a separate path for methods without
 * parameters and shares only the process-wide reporting switch.
 */
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <atomic>
#include <cstring>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
// Shared by all invocations and read only after a method has thrown; being atomic, it can be
// switched from another thread without a lock.
std::atomic<bool> g_ReportUnhandled{true};

// The method must not be null: callers test that before they build their error text.
std::string MethodDescription(const scripting::ScriptMethod* method)
{
    return method->GetDeclaringClass()->GetFullName() + "." + method->GetName();
}
}

void SetReportUnhandledScriptExceptions(bool report) { g_ReportUnhandled.store(report); }
bool GetReportUnhandledScriptExceptions() { return g_ReportUnhandled.load(); }

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(const scripting::ScriptMethod* method) : method(method) {}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(const scripting::ScriptClass* scriptClass, const char* methodName)
    : method(FindMethodByName(scriptClass, methodName))
{
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(const char* assembly, const char* nameSpace, const char* className,
                                                     const char* methodName)
    : method(FindMethodByName(FindClassInAssemblies(assembly, nameSpace, className), methodName))
{
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(scripting::ScriptObject* object, const char* methodName)
    : method(FindMethodByName(ManagedObjectClass(object), methodName)), target(object)
{
}

ScriptingInvocationNoArgs::~ScriptingInvocationNoArgs() = default;

scripting::Value InvokeScriptMethod(const scripting::ScriptMethod* method, scripting::ScriptObject* target,
                                    scripting::Value* arguments, int count, std::exception_ptr& exceptionOut)
{
    // Cleared first, so that a pointer reused from an earlier failed call cannot make this one
    // look failed.
    exceptionOut = nullptr;
    if (method == nullptr)
        return scripting::Value();
    return method->TryInvoke(target, arguments, count, exceptionOut);
}

scripting::Value ScriptingInvocationNoArgs::Call(scripting::Value* arguments, int count, std::exception_ptr& exceptionOut)
{
    exceptionOut = nullptr;
    if (method == nullptr)
    {
        ErrorStringObject("A script method that does not exist cannot be invoked.", logInstanceID);
        return scripting::Value();
    }
    // Too few arguments would leave parameters to be read past the end of the list: refused. Arguments
    // beyond the method's parameters are left unread, and the call goes on with the ones it takes.
    if (count > method->GetParameterCount())
        count = method->GetParameterCount();
    // The count has already been cut to the parameter count, so only a shortage is left to find: 5
    // arguments for 3 parameters have become 3 and pass, 2 for 3 are refused.
    if (count < method->GetParameterCount())
    {
        ErrorStringObject(FormatToString("Failed to call method '%s': it takes %d arguments, %d were given.", MethodDescription(method).c_str(),
                                         method->GetParameterCount(), count),
                          logInstanceID);
        // A refusal leaves exceptionOut null, so to the caller it looks like a void method that
        // succeeded; only the log tells them apart.
        return scripting::Value();
    }

    // A static method gets a null target even when the invocation holds an object.
    scripting::Value result = InvokeScriptMethod(method, method->IsStatic() ? nullptr : target.Get(), arguments, count, exceptionOut);
    if (!exceptionOut)
        return result;

    // Logging and the unhandled-exception event are independent: turning logException off still
    // lets the event be raised.
    exception = exceptionOut;
    if (logException)
        LogScriptException(exceptionOut, logInstanceID);
    if (g_ReportUnhandled.load())
        scripting::RaiseUnhandledException(exceptionOut);
    return scripting::Value();
}

// True means that no exception was thrown, not that the method ran: a missing method or one with
// parameters is logged and also gives true.
bool InvokeDroppingResult(const scripting::ScriptMethod* method, scripting::ScriptObject* target, int32_t logInstanceID)
{
    if (method == nullptr)
    {
        ErrorStringObject("A script method that does not exist cannot be invoked.", logInstanceID);
        return true;
    }
    if (method->GetParameterCount() != 0)
    {
        ErrorStringObject(FormatToString("Failed to call method '%s': it takes %d arguments, %d were given.", MethodDescription(method).c_str(),
                                         method->GetParameterCount(), 0),
                          logInstanceID);
        return true;
    }
    std::exception_ptr exception;
    if (method->TryInvokeDroppingResult(method->IsStatic() ? nullptr : target, exception))
        return true;
    // Unlike Call, this path has no switch to silence the log.
    return ReportDroppedResultException(exception, logInstanceID);
}

bool ReportDroppedResultException(const std::exception_ptr& exception, int32_t logInstanceID)
{
    LogScriptException(exception, logInstanceID);
    if (g_ReportUnhandled.load())
        scripting::RaiseUnhandledException(exception);
    return false;
}

scripting::Value ScriptingInvocationNoArgs::Invoke(std::exception_ptr& exceptionOut)
{
    return Call(nullptr, 0, exceptionOut);
}

scripting::Value ScriptingInvocationNoArgs::Invoke()
{
    std::exception_ptr local;
    // This goes through the virtual overload, so calling it on a ScriptingInvocation still sends
    // the pushed arguments and writes by-reference values back.
    return Invoke(local);
}

scripting::Value ScriptingInvocationNoArgs::InvokeChecked()
{
    std::exception_ptr local;
    return Invoke(local);
}

bool ScriptingInvocationNoArgs::InvokeCheckedBoolean()
{
    std::exception_ptr local;
    scripting::Value result = Invoke(local);
    // Only a real Boolean counts and nothing is converted: an integer 1, a null from a refused
    // call and an exception all give false.
    if (local || result.GetKind() != scripting::ValueKind::Boolean)
        return false;
    return result.GetBoolean();
}

scripting::Value ScriptingInvocation::Invoke(std::exception_ptr& exceptionOut)
{
    scripting::Value result = Call(m_Arguments.Values(), m_Arguments.Count(), exceptionOut);
    // After an exception the caller's data keeps the values it had before the call.
    if (method != nullptr && !exceptionOut)
        m_Arguments.WriteBackValuePointers(method);
    return result;
}

bool ScriptingInvocation::HasMatchingArgumentCount() const
{
    // Stricter than Call, which accepts a surplus: 3 arguments for 2 parameters run through Invoke
    // but do not match here.
    return method != nullptr && m_Arguments.Count() == method->GetParameterCount();
}

scripting::Value ScriptingInvocation::InvokeIfArgumentsMatch()
{
    // A mismatch returns null without logging anything, unlike the refusal in Call.
    if (!HasMatchingArgumentCount())
        return scripting::Value();
    return Invoke();
}

bool InvocationArguments::Push(InvocationArgumentKind kind, scripting::Value value)
{
    // A refused push leaves the count and all slots as they were, so the ten arguments already
    // there can still be used.
    if (m_Count >= kMaxArguments)
    {
        ErrorString(FormatToString("A script invocation takes at most %d arguments; the argument was not added.", kMaxArguments));
        return false;
    }
    m_Kinds[m_Count] = kind;
    m_Values[m_Count] = std::move(value);
    // Clear and TruncateToMethod leave old pointers behind in this array. Without the reset, a
    // slot reused for another argument could make WriteBackValuePointers write to an earlier
    // caller's data.
    m_CallerData[m_Count] = nullptr;
    ++m_Count;
    return true;
}

void InvocationArguments::PushBool(bool value) { Push(kInvocationArgumentBool, scripting::Value(value)); }
void InvocationArguments::PushInt(int32_t value) { Push(kInvocationArgumentInt, scripting::Value(value)); }
void InvocationArguments::PushFloat(float value) { Push(kInvocationArgumentFloat, scripting::Value(value)); }
void InvocationArguments::PushString(const char* text) { Push(kInvocationArgumentString, NewManagedString(text)); }
// The length comes from the string's size rather than from a terminator.
void InvocationArguments::PushString(const std::string& text) { Push(kInvocationArgumentString, NewManagedStringN(text.data(), text.size())); }
void InvocationArguments::PushObject(scripting::ScriptObject* object) { Push(kInvocationArgumentObject, scripting::Value(object)); }
void InvocationArguments::PushType(const scripting::ScriptClass* type)
{
    // A null type still takes up a slot, so the arguments after it keep their positions.
    Push(kInvocationArgumentObject, type != nullptr ? scripting::Value::FromType(type) : scripting::Value());
}
void InvocationArguments::PushArray(scripting::ScriptObject* array) { Push(kInvocationArgumentArray, scripting::Value(array)); }

void InvocationArguments::PushPointer(const void* pointer)
{
    Push(kInvocationArgumentPointer, scripting::Value(static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer))));
}

// The data must stay valid until the call has returned, because the write-back stores into it.
void InvocationArguments::PushValuePointer(const scripting::ScriptClass* valueClass, void* data)
{
    if (valueClass == nullptr || data == nullptr)
    {
        // With no class or no data a null argument is pushed and no caller pointer is kept, so the
        // write-back skips this slot.
        Push(kInvocationArgumentValuePointer, scripting::Value());
        return;
    }
    // The pointer is recorded only after a successful push. When the list is full, m_Count - 1 is
    // still the tenth argument's slot, which would otherwise receive the wrong pointer.
    if (Push(kInvocationArgumentValuePointer, scripting::Value::FromStruct(valueClass, data)))
        m_CallerData[m_Count - 1] = data;
}

void InvocationArguments::Clear()
{
    for (int i = 0; i < m_Count; ++i)
        m_Values[i] = scripting::Value();
    m_Count = 0;
}

void InvocationArguments::TruncateToMethod(const scripting::ScriptMethod* method)
{
    if (method == nullptr)
        return;
    // Works from the end: with 4 arguments and 2 parameters, slots 3 and 2 are emptied and the
    // count ends at 2.
    while (m_Count > method->GetParameterCount())
    {
        --m_Count;
        m_Values[m_Count] = scripting::Value();
    }
}

void InvocationArguments::WriteBackValuePointers(const scripting::ScriptMethod* method)
{
    for (int i = 0; i < m_Count && i < method->GetParameterCount(); ++i)
    {
        // Copies only where a caller pointer was kept, the parameter is by reference and the slot
        // still holds a struct after the call.
        if (m_CallerData[i] == nullptr || !method->GetParameter(i).byRef || m_Values[i].GetKind() != scripting::ValueKind::Struct)
            continue;
        const scripting::ScriptClass* valueClass = m_Values[i].GetClass();
        valueClass->GetStorage().copy(m_CallerData[i], m_Values[i].GetStructData());
    }
}

scripting::Value InvokeWithObjectArgument(const scripting::ScriptMethod* method, Object* object)
{
    // The invocation has no target and no log object, so an exception is logged against instance
    // 0.
    ScriptingInvocation invocation(method);
    invocation.Arguments().PushObject(GetOrCreateScriptingWrapper(object));
    return invocation.Invoke();
}
