#pragma once
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/TypeOf.h"

// The call records of script events: one record per listener, each run with the event's argument
// array.
namespace QuarnEngine
{
// A callback of an event with the event's parameter types: a method bound to an optional target
// (none for a static function). Callbacks combine and run in combine order; EventCallback<> is the
// parameterless form.
template<class... T>
using EventCallback = scripting::Delegate<void(T...)>;

// The argument array an event hands to its records (boxed values).
using EventArguments = scripting::Array<scripting::Value>;

namespace event_detail
{
[[noreturn]] void ThrowWrongArgumentCount(int32_t expected);
} // namespace event_detail

class ListenerCallBase : public scripting::ScriptObject
{
public:
    ~ListenerCallBase() override;

    virtual void Invoke(const scripting::Ref<EventArguments>& arguments) = 0;
    // True when this record calls that method on that target. A method is identified by its key:
    // the key a callback keeps for it (see MethodKeyOf), or the reflected method itself.
    virtual bool Find(const scripting::ScriptObject* target, const void* method) const = 0;

    // True when the callback's method is static or the callback has a target. A target whose
    // engine object was destroyed still counts. A missing callback raises
    // System.NullReferenceException.
    template<class... T>
    static bool MayInvoke(const EventCallback<T...>* callback)
    {
        if (callback == nullptr)
            scripting::detail::ThrowNullReference("The listener's callback is missing");
        const auto& call = callback->GetCalls().back();
        // A callback without a reflected method and without a target is a plain function.
        return call.target || call.method == nullptr || call.method->IsStatic();
    }
    // Returns when the argument is null or an instance of the type; otherwise raises
    // System.ArgumentException naming both types.
    static void CheckArgument(const scripting::Value& argument, const scripting::ScriptClass* type);
    template<class T>
    static void CheckArgument(const scripting::Value& argument)
    {
        CheckArgument(argument, scripting::ClassOf<T>());
    }

    // The key that identifies a callback's method (of its part combined last).
    template<class... T>
    static const void* MethodKeyOf(const EventCallback<T...>& callback)
    {
        return callback.GetCalls().back().methodKey;
    }

protected:
    ListenerCallBase() = default;
    // Raises System.ArgumentNullException naming "target" when the target is missing (checked
    // first), "method" when the method is.
    ListenerCallBase(const scripting::ScriptObject* target, const scripting::ScriptMethod* method);
};

// The record of one callback with the parameter types T...; ListenerCall<> is the parameterless one.
template<class... T>
class ListenerCall final : public ListenerCallBase
{
public:
    using Callback = EventCallback<T...>;
    static constexpr int32_t kParameterCount = static_cast<int32_t>(sizeof...(T));

    // Keeps the callback as it is, missing or not.
    explicit ListenerCall(scripting::Ref<Callback> callback) : m_Callback(std::move(callback)) { (void)&s_Registrar; }
    // Binds a new callback to the method on the target; a method that does not fit the callback
    // type raises System.ArgumentException.
    ListenerCall(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* method)
        : ListenerCallBase(target.Get(), method), m_Callback(Callback::FromMethod(std::move(target), method))
    {
        (void)&s_Registrar;
    }

    // A missing array raises System.NullReferenceException, one of another length
    // System.ArgumentException; then each argument is checked against its parameter type.
    void Invoke(const scripting::Ref<EventArguments>& arguments) override { InvokeWith(*arguments, std::index_sequence_for<T...>()); }

    bool Find(const scripting::ScriptObject* target, const void* method) const override
    {
        // A record of a missing callback matches nothing; it fails when a raise reaches it.
        return m_Callback && m_Callback->GetTarget() == target && MethodKeyOf(*m_Callback) == method;
    }

    const scripting::Ref<Callback>& GetCallback() const { return m_Callback; }

    static const scripting::ScriptClass* BuildScriptClass()
    {
        static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4, "listener calls take up to four parameters");
        constexpr size_t index = sizeof...(T) - 1;
        constexpr const char* kNames[] = {"ListenerCall`1", "ListenerCall`2", "ListenerCall`3", "ListenerCall`4"};
        constexpr const char* kDefinitions[] = {"QuarnEngine.ListenerCall`1", "QuarnEngine.ListenerCall`2", "QuarnEngine.ListenerCall`3",
                                                "QuarnEngine.ListenerCall`4"};
        return scripting::ScriptRegistry::Get().RegisterGenericInstance(typeid(ListenerCall), "QuarnEngine.dll", "QuarnEngine", kNames[index],
                                                                        kDefinitions[index], {scripting::ClassOf<T>()...}, &Populate);
    }

private:
    template<size_t... I>
    void InvokeWith(const EventArguments& arguments, std::index_sequence<I...>)
    {
        if (arguments.Length() != kParameterCount)
            event_detail::ThrowWrongArgumentCount(kParameterCount);
        (CheckArgument<T>(arguments[static_cast<int32_t>(I)]), ...);
        if (!MayInvoke(m_Callback.Get()))
            return;
        // Braced initialisation converts in index order: a value type given null raises
        // System.NullReferenceException, a boxed value of another type System.InvalidCastException.
        std::tuple<T...> converted{scripting::Storage<T>::Unbox(arguments[static_cast<int32_t>(I)])...};
        m_Callback->Invoke(std::get<I>(converted)...);
    }

    static void Populate(scripting::ScriptClass& scriptClass)
    {
        scripting::PrepareClassFor<ListenerCall>(scriptClass);
        scripting::ClassBuilder<ListenerCall> c(scriptClass);
        c.template Base<ListenerCallBase>();
        c.Flags(scripting::kClassSealed);
        c.template TraceReferences<&ListenerCall::Trace>();
    }
    void Trace(const scripting::RefVisitor& visitor) const { visitor(m_Callback.GetObject()); }

    static inline scripting::GenericInstanceRegistrar s_Registrar{typeid(ListenerCall), &BuildScriptClass};
    scripting::Ref<Callback> m_Callback;
};

// The parameterless record is an ordinary class.
template<>
class ListenerCall<> final : public ListenerCallBase
{
public:
    using Callback = EventCallback<>;
    explicit ListenerCall(scripting::Ref<Callback> callback);
    ListenerCall(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* method);
    ~ListenerCall() override;
    // Ignores the arguments.
    void Invoke(const scripting::Ref<EventArguments>& arguments) override;
    bool Find(const scripting::ScriptObject* target, const void* method) const override;
    const scripting::Ref<Callback>& GetCallback() const { return m_Callback; }
    void Trace(const scripting::RefVisitor& visitor) const { visitor(m_Callback.GetObject()); }

private:
    scripting::Ref<Callback> m_Callback;
};

// The record of a saved listener with a stored argument (modes 2 to 6): it ignores the event's
// arguments and calls its method with the stored one. The parameter type is a class found at run
// time (mode 2 names it in data), so the record keeps it beside the boxed argument.
class CachedArgListenerCall final : public ListenerCallBase
{
public:
    // The method must take exactly one parameter of the type and return nothing; otherwise
    // System.ArgumentException. The argument is checked against the type at each call.
    CachedArgListenerCall(scripting::Ref<scripting::ScriptObject> target, const scripting::ScriptMethod* method,
                          const scripting::ScriptClass* parameterType, scripting::Value argument);
    ~CachedArgListenerCall() override;
    void Invoke(const scripting::Ref<EventArguments>& arguments) override;
    bool Find(const scripting::ScriptObject* target, const void* method) const override;

    const scripting::ScriptClass* GetParameterType() const { return m_ParameterType; }
    const scripting::Value& GetArgument() const { return (*m_Arguments)[0]; }
    void Trace(const scripting::RefVisitor& visitor) const;

private:
    scripting::Ref<scripting::ScriptObject> m_Target;
    const scripting::ScriptMethod* m_Method;
    const scripting::ScriptClass* m_ParameterType;
    // One element, boxed once when the record is built.
    scripting::Ref<EventArguments> m_Arguments;
};

// The records of one event: saved calls (built from the saved listeners, in listener order), then
// runtime calls (in the order added, duplicates allowed).
class ListenerCallList : public scripting::ScriptObject
{
public:
    ~ListenerCallList() override;

    void AddSavedCall(scripting::Ref<ListenerCallBase> call);
    void AddRuntimeCall(scripting::Ref<ListenerCallBase> call);
    // Removes every runtime call whose Find(target, method) is true.
    void RemoveRuntimeCalls(const scripting::ScriptObject* target, const void* method);
    void ClearRuntime();
    void ClearSaved();
    // Runs a snapshot of the saved calls and then the runtime calls, each with the same
    // arguments. Records added or removed by a listener change only later raises. An exception
    // from a record ends the raise and passes on. Each raise has its own snapshot, so a listener
    // that raises the same event again runs a complete inner raise and the outer one goes on
    // where it was.
    void Invoke(const scripting::Ref<EventArguments>& arguments);

    int32_t GetSavedCallCount() const { return static_cast<int32_t>(m_SavedCalls.size()); }
    int32_t GetRuntimeCallCount() const { return static_cast<int32_t>(m_RuntimeCalls.size()); }
    void Trace(const scripting::RefVisitor& visitor) const;

private:
    std::vector<scripting::Ref<ListenerCallBase>> m_SavedCalls;
    std::vector<scripting::Ref<ListenerCallBase>> m_RuntimeCalls;
    // The outermost raise's snapshot, reused from raise to raise; nested raises use their own.
    std::vector<scripting::Ref<ListenerCallBase>> m_Executing;
    int32_t m_Depth = 0;
};
} // namespace QuarnEngine
