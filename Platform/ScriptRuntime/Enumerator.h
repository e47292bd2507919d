#pragma once
#include <coroutine>
#include <exception>
#include <type_traits>
#include <utility>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/Value.h"

namespace scripting
{
// A resumable iterator. Script coroutines are functions returning Ref<IEnumerator> whose body
// uses co_yield; the body starts at the first MoveNext, runs to the next co_yield (whose value
// becomes Current) and MoveNext returns false once it has run to its end.
class IEnumerator : public ScriptInterface
{
public:
    virtual bool MoveNext() = 0;
    virtual Value Current() const = 0;
    // Iterators cannot go back: raises System::NotSupportedException.
    virtual void Reset();
    // Ends the iterator early; the body's locals are destroyed.
    virtual void Dispose() {}
};

namespace detail
{
class CoroutineEnumerator;

struct CoroutinePromise
{
    CoroutinePromise() = default;
    // A member coroutine keeps its object alive while it runs, as its captured this would.
    template<class First, class... Rest>
    explicit CoroutinePromise(First& first, Rest&...)
    {
        if constexpr (std::is_base_of_v<ScriptObject, std::remove_cvref_t<First>>)
            KeepOwner(&first);
    }

    Ref<IEnumerator> get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    template<class T>
    std::suspend_always yield_value(T&& value)
    {
        if constexpr (std::is_constructible_v<Value, T&&>)
            current = Value(std::forward<T>(value));
        else
            current = Storage<std::remove_cvref_t<T>>::Box(value);
        return {};
    }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
    void KeepOwner(const ScriptObject* object);

    Value current;
    std::exception_ptr exception;
    Ref<ScriptObject> owner;
};
} // namespace detail
} // namespace scripting

template<class... Args>
struct std::coroutine_traits<scripting::Ref<scripting::IEnumerator>, Args...>
{
    using promise_type = scripting::detail::CoroutinePromise;
};
