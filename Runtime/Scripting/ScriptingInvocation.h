#pragma once
#include <cstdint>
#include <exception>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"

class Object;
namespace scripting
{
class ScriptClass;
class ScriptMethod;
}

// The one way native code calls a script method. A script exception never escapes: it is caught, kept in
// the invocation, logged against the invocation's object when logging is on, and reported to the
// runtime's unhandled-exception event when that switch is on.
class ScriptingInvocationNoArgs
{
public:
    explicit ScriptingInvocationNoArgs(const scripting::ScriptMethod* method = nullptr);
    // The method of the class by name, any parameter count.
    ScriptingInvocationNoArgs(const scripting::ScriptClass* scriptClass, const char* methodName);
    // The class by FindClassInAssemblies, then the method by name; null when either is missing.
    ScriptingInvocationNoArgs(const char* assembly, const char* nameSpace, const char* className, const char* methodName);
    // The method by name on the object's class; the object is the target.
    ScriptingInvocationNoArgs(scripting::ScriptObject* object, const char* methodName);
    virtual ~ScriptingInvocationNoArgs();

    // Calls the method; the result is null for void methods, after an exception and when the call is
    // refused (no method, or fewer arguments than its parameters; arguments beyond them are left
    // unread). exceptionOut gets the exception (null when none).
    virtual scripting::Value Invoke(std::exception_ptr& exceptionOut);
    virtual bool HasMatchingArgumentCount() const { return true; }
    scripting::Value Invoke();
    // The same; the exception stays in the invocation. The boolean form gives false after an exception.
    scripting::Value InvokeChecked();
    bool InvokeCheckedBoolean();

    const scripting::ScriptMethod* method = nullptr;
    // The object the method runs on; null for a static method.
    scripting::Ref<scripting::ScriptObject> target;
    // The engine object an exception is logged against (0 for none).
    int32_t logInstanceID = 0;
    bool logException = true;
    // The exception of the last call.
    std::exception_ptr exception;

protected:
    scripting::Value Call(scripting::Value* arguments, int count, std::exception_ptr& exceptionOut);
};

enum InvocationArgumentKind : int32_t
{
    kInvocationArgumentBool = 0,
    kInvocationArgumentInt = 1,
    kInvocationArgumentFloat = 2,
    kInvocationArgumentString = 3,
    kInvocationArgumentObject = 4,
    kInvocationArgumentValuePointer = 5,
    kInvocationArgumentArray = 6,
    kInvocationArgumentPointer = 8,
};

// Up to ten arguments, each kept by value in its own slot. A push beyond ten is refused with an error.
class InvocationArguments
{
public:
    static constexpr int kMaxArguments = 10;

    void PushBool(bool value);
    void PushInt(int32_t value);
    void PushFloat(float value);
    void PushString(const char* text);
    void PushString(const std::string& text);
    void PushObject(scripting::ScriptObject* object);
    // A System.Type argument: the class's type object.
    void PushType(const scripting::ScriptClass* type);
    // A value-type argument: the caller's data of the value class. A by-reference parameter writes the
    // callee's value back into the caller's data.
    void PushValuePointer(const scripting::ScriptClass* valueClass, void* data);
    void PushArray(scripting::ScriptObject* array);
    // A pointer-sized integer (System.IntPtr travels as a 64-bit integer).
    void PushPointer(const void* pointer);

    int Count() const { return m_Count; }
    InvocationArgumentKind GetKind(int index) const { return m_Kinds[index]; }
    const scripting::Value& GetValue(int index) const { return m_Values[index]; }
    scripting::Value* Values() { return m_Values; }
    void Clear();
    // Drops the arguments beyond the method's parameter count.
    void TruncateToMethod(const scripting::ScriptMethod* method);
    // Copies by-reference value-type results back to the caller's data after a call of the method.
    void WriteBackValuePointers(const scripting::ScriptMethod* method);

private:
    bool Push(InvocationArgumentKind kind, scripting::Value value);

    InvocationArgumentKind m_Kinds[kMaxArguments] = {};
    scripting::Value m_Values[kMaxArguments];
    void* m_CallerData[kMaxArguments] = {};
    int m_Count = 0;
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    using ScriptingInvocationNoArgs::ScriptingInvocationNoArgs;

    scripting::Value Invoke(std::exception_ptr& exceptionOut) override;
    using ScriptingInvocationNoArgs::Invoke;
    bool HasMatchingArgumentCount() const override;
    // Calls only when the argument count matches the method's parameter count; null otherwise.
    scripting::Value InvokeIfArgumentsMatch();

    InvocationArguments& Arguments() { return m_Arguments; }
    const InvocationArguments& Arguments() const { return m_Arguments; }

private:
    InvocationArguments m_Arguments;
};

// Calls a script method through the runtime on the target (null for a static method) with the
// invocation's arguments. Returns the method's result (null for none); an exception the method throws
// is stored in exceptionOut and neither logged nor reported: the invocation that called does that.
// The runtime's invoker takes boxed arguments and unboxes value-type ones itself, so arguments never
// travel as raw pointers and there is no second form to choose.
scripting::Value InvokeScriptMethod(const scripting::ScriptMethod* method, scripting::ScriptObject* target,
                                    scripting::Value* arguments, int count, std::exception_ptr& exceptionOut);

// What ScriptingInvocationNoArgs's Invoke does for a method without arguments whose result is dropped:
// the same checks, messages, exception log and unhandled-exception report. The target is not
// referenced: the caller keeps it alive until the call returns. False only after an exception.
bool InvokeDroppingResult(const scripting::ScriptMethod* method, scripting::ScriptObject* target, int32_t logInstanceID);
// What InvokeDroppingResult does with an exception the method threw: logs it and hands it to the
// unhandled-exception event when reporting is on. Always false.
bool ReportDroppedResultException(const std::exception_ptr& exception, int32_t logInstanceID);

// Calls a static method with one argument: the script wrapper of the native object.
scripting::Value InvokeWithObjectArgument(const scripting::ScriptMethod* method, Object* object);

// Whether invocations hand their exceptions to the runtime's unhandled-exception event (on by default).
void SetReportUnhandledScriptExceptions(bool report);
bool GetReportUnhandledScriptExceptions();
