#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/DelegateDeclaration.h"

namespace scripting
{
namespace detail
{
[[noreturn]] void ThrowDelegateBindFailure(const ScriptMethod* method);
}

// A multicast delegate: an immutable, ordered list of calls, each a (target, method) pair or a
// callable. Invoking runs the calls in list order with the same arguments and returns the last
// result; an exception ends the invocation. Combine appends b's calls after a's; Remove takes out
// the last run of b's calls found in a; both give new delegates (null when nothing is left), so a
// delegate being invoked never changes under its caller. Two delegates are equal when their
// lists hold the same (target, method) pairs in the same order. Targets are held strongly.
//
// Without a name the delegate is the runtime's generic delegate of its signature. A named delegate
// type is a class of its own: Name gives its kAssembly, kNamespace and kName, and two named types
// of one signature are distinct in C++ and in reflection, so a handler made for one cannot be
// handed to the other.
template<class R, class... A, class Name>
class Delegate<R(A...), Name> final : public ScriptObject
{
public:
    using Function = std::function<R(A...)>;

    struct Call
    {
        Ref<ScriptObject> target;
        const void* methodKey = nullptr;
        const ScriptMethod* method = nullptr;
        std::shared_ptr<const Function> function;
        bool operator==(const Call& other) const { return target.Get() == other.target.Get() && methodKey == other.methodKey; }
    };

    // A callable; it compares equal only to delegates made from this delegate.
    static Ref<Delegate> FromFunction(Function function)
    {
        Call call;
        call.function = std::make_shared<const Function>(std::move(function));
        call.methodKey = call.function.get();
        return Ref<Delegate>(new Delegate({std::move(call)}));
    }
    // A member function on a target object, or (without target) a static function.
    template<auto F, class C>
    static Ref<Delegate> Bind(C* target)
    {
        Call call;
        call.target = Ref<ScriptObject>(Ref<C>::ObjectOf(target));
        call.methodKey = reinterpret_cast<const void*>(&detail::Thunk<F, R(A...)>::Call);
        auto thunk = &detail::Thunk<F, R(A...)>::Call;
        ScriptObject* self = call.target.Get();
        call.function = std::make_shared<const Function>([thunk, self](A... args) -> R { return thunk(self, std::forward<A>(args)...); });
        return Ref<Delegate>(new Delegate({std::move(call)}));
    }
    template<auto F>
    static Ref<Delegate> Bind()
    {
        return Bind<F, ScriptObject>(nullptr);
    }
    // A registered method on a target (null for static methods). The method's parameter and
    // return types must be exactly the delegate's; otherwise System::ArgumentException.
    static Ref<Delegate> FromMethod(Ref<ScriptObject> target, const ScriptMethod* method)
    {
        if (method == nullptr || !Fits(*method) || (method->IsInstance() && !target))
            detail::ThrowDelegateBindFailure(method);
        Call call;
        call.target = method->IsStatic() ? Ref<ScriptObject>() : target;
        call.method = method;
        TypedMethod<R(A...)> typed = method->GetTyped<R(A...)>();
        ScriptObject* self = call.target.Get();
        if (typed)
        {
            // The same key as Bind of the same member function, so the two compare equal.
            call.methodKey = typed.GetKey();
            call.function = std::make_shared<const Function>([typed, self](A... args) -> R { return typed(self, std::forward<A>(args)...); });
        }
        else
        {
            call.methodKey = method;
            call.function = std::make_shared<const Function>([method, self](A... args) -> R {
                Value arguments[sizeof...(A) + 1] = {Storage<detail::StorageOf<A>>::Box(args)...};
                Value result = method->Invoke(self, arguments, static_cast<int>(sizeof...(A)));
                if constexpr (!std::is_void_v<R>)
                    return Storage<detail::StorageOf<R>>::Convert(result);
            });
        }
        return Ref<Delegate>(new Delegate({std::move(call)}));
    }

    static Ref<Delegate> Combine(const Ref<Delegate>& a, const Ref<Delegate>& b)
    {
        if (!a)
            return b;
        if (!b)
            return a;
        std::vector<Call> calls = a->m_Calls;
        calls.insert(calls.end(), b->m_Calls.begin(), b->m_Calls.end());
        return Ref<Delegate>(new Delegate(std::move(calls)));
    }
    static Ref<Delegate> Remove(const Ref<Delegate>& source, const Ref<Delegate>& value)
    {
        if (!source || !value)
            return source;
        const std::vector<Call>& calls = source->m_Calls;
        const std::vector<Call>& run = value->m_Calls;
        for (size_t start = calls.size() >= run.size() ? calls.size() - run.size() + 1 : 0; start-- > 0;)
        {
            if (!std::equal(run.begin(), run.end(), calls.begin() + static_cast<std::ptrdiff_t>(start)))
                continue;
            std::vector<Call> rest(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(start));
            rest.insert(rest.end(), calls.begin() + static_cast<std::ptrdiff_t>(start + run.size()), calls.end());
            return rest.empty() ? Ref<Delegate>() : Ref<Delegate>(new Delegate(std::move(rest)));
        }
        return source;
    }
    // Removes every occurrence of each call of value.
    static Ref<Delegate> RemoveAll(const Ref<Delegate>& source, const Ref<Delegate>& value)
    {
        Ref<Delegate> current = source;
        for (;;)
        {
            Ref<Delegate> next = Remove(current, value);
            if (next == current)
                return current;
            current = next;
        }
    }

    R Invoke(A... args) const
    {
        Ref<ScriptObject> keepAlive(const_cast<Delegate*>(this));
        if constexpr (std::is_void_v<R>)
        {
            for (const Call& call : m_Calls)
                (*call.function)(args...);
        }
        else
        {
            for (size_t i = 0; i + 1 < m_Calls.size(); ++i)
                (*m_Calls[i].function)(args...);
            return (*m_Calls.back().function)(args...);
        }
    }
    R operator()(A... args) const { return Invoke(std::forward<A>(args)...); }

    bool Equals(const Delegate& other) const { return m_Calls == other.m_Calls; }
    static bool Equals(const Ref<Delegate>& a, const Ref<Delegate>& b)
    {
        if (!a || !b)
            return !a && !b;
        return a->Equals(*b);
    }
    // Of the call combined last.
    ScriptObject* GetTarget() const { return m_Calls.back().target.Get(); }
    const ScriptMethod* GetMethod() const { return m_Calls.back().method; }
    const std::vector<Call>& GetCalls() const { return m_Calls; }
    int32_t GetInvocationCount() const { return static_cast<int32_t>(m_Calls.size()); }

    static const ScriptClass* BuildScriptClass()
    {
        if constexpr (std::is_void_v<Name>)
            return ScriptRegistry::Get().RegisterGenericInstance(
                typeid(Delegate), "corlib.dll", "System", kName, kDefinition,
                {ClassOf<detail::StorageOf<R>>(), ClassOf<detail::StorageOf<A>>()...}, &Populate);
        else
            return ScriptRegistry::Get().ClassForNativeType(typeid(Delegate));
    }

private:
    explicit Delegate(std::vector<Call> calls) : m_Calls(std::move(calls))
    {
        if constexpr (std::is_void_v<Name>)
            (void)&s_Registrar;
        else
            (void)&s_NamedRegistration;
    }

    static bool Fits(const ScriptMethod& method)
    {
        if (method.GetParameterCount() != static_cast<int>(sizeof...(A)) || method.GetReturnType() != ClassOf<detail::StorageOf<R>>())
            return false;
        const ScriptClass* expected[sizeof...(A) + 1] = {ClassOf<detail::StorageOf<A>>()...};
        for (int i = 0; i < method.GetParameterCount(); ++i)
            if (method.GetParameter(i).type != expected[i])
                return false;
        return true;
    }
    static void Populate(ScriptClass& scriptClass)
    {
        PrepareClassFor<Delegate>(scriptClass);
        PopulateNamed(ClassBuilder<Delegate>(scriptClass));
    }
    static void PopulateNamed(ClassBuilder<Delegate>&& c) { PopulateNamed(c); }
    static void PopulateNamed(ClassBuilder<Delegate>& c)
    {
        SetCollectionOps(c.GetClass(), nullptr, &Trace);
        c.Flags(kClassDelegate | kClassSealed);
    }
    static void Trace(const ScriptObject* object, const RefVisitor& visitor)
    {
        for (const Call& call : static_cast<const Delegate*>(object)->m_Calls)
            visitor(call.target.Get());
    }

    static constexpr const char* kNames[7] = {"MulticastDelegate`1", "MulticastDelegate`2", "MulticastDelegate`3", "MulticastDelegate`4",
                                            "MulticastDelegate`5", "MulticastDelegate`6", "MulticastDelegate`7"};
    static constexpr const char* kDefinitions[7] = {"System.MulticastDelegate`1", "System.MulticastDelegate`2", "System.MulticastDelegate`3",
                                                  "System.MulticastDelegate`4", "System.MulticastDelegate`5", "System.MulticastDelegate`6",
                                                  "System.MulticastDelegate`7"};
    static_assert(sizeof...(A) < 7, "delegates take at most six parameters");
    static constexpr const char* kName = kNames[sizeof...(A)];
    static constexpr const char* kDefinition = kDefinitions[sizeof...(A)];

    static inline GenericInstanceRegistrar s_Registrar{typeid(Delegate), &BuildScriptClass};
    struct NamedRegistrar
    {
        NamedRegistrar()
            : registration(Name::kAssembly, Name::kNamespace, Name::kName, static_cast<void (*)(ClassBuilder<Delegate>&)>(&PopulateNamed))
        {
        }
        ClassRegistration<Delegate> registration;
    };
    static inline NamedRegistrar s_NamedRegistration;
    std::vector<Call> m_Calls;
};
} // namespace scripting
