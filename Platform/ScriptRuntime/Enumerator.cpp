/*
 * Drives a C++20 coroutine as a script iterator. The promise hands its frame to a
 * CoroutineEnumerator, whose MoveNext resumes the body and whose Current reads the value last
 * yielded from the promise. The enumerator owns the frame and destroys it at the end of the body,
 * on Dispose or in its destructor.
 */
#include "Platform/ScriptRuntime/Enumerator.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"

namespace scripting
{
void IEnumerator::Reset()
{
    throw System::NotSupportedException("Specified method is not supported.");
}

namespace detail
{
// The iterator object behind a coroutine.
class CoroutineEnumerator final : public ScriptObject, public IEnumerator
{
public:
    explicit CoroutineEnumerator(std::coroutine_handle<CoroutinePromise> handle) : m_Handle(handle) {}
    ~CoroutineEnumerator() override { DestroyFrame(); }

    bool MoveNext() override
    {
        if (!m_Handle)
            return false;
        if (m_Running)
            throw System::InvalidOperationException("The coroutine is already running.");
        // The body may drop the last outside reference to this iterator.
        Ref<ScriptObject> keepAlive(this);
        m_Running = true;
        m_Handle.resume();
        // Reached even when the body throws, since the promise catches the exception and stores
        // it.
        m_Running = false;
        if (!m_Handle.done())
            return true;
        // Copied out first because the promise lives in the frame that is destroyed next. After
        // the rethrow the handle is null, so later MoveNext calls return false.
        std::exception_ptr exception = m_Handle.promise().exception;
        DestroyFrame();
        if (exception)
            std::rethrow_exception(exception);
        return false;
    }
    Value Current() const override { return m_Handle ? m_Handle.promise().current : Value(); }
    void Dispose() override
    {
        // A frame may be destroyed only while suspended, so a Dispose from inside the body is
        // refused.
        if (m_Running)
            throw System::InvalidOperationException("A running coroutine cannot be disposed.");
        DestroyFrame();
    }

private:
    void DestroyFrame()
    {
        if (m_Handle)
        {
            auto handle = m_Handle;
            // Cleared before destroying, so that code run by the destructors of the body's locals
            // finds the iterator already ended.
            m_Handle = nullptr;
            handle.destroy();
        }
    }

    std::coroutine_handle<CoroutinePromise> m_Handle;
    bool m_Running = false;
};

Ref<IEnumerator> CoroutinePromise::get_return_object()
{
    return Ref<IEnumerator>(new CoroutineEnumerator(std::coroutine_handle<CoroutinePromise>::from_promise(*this)));
}

// The reference sits in the promise, so it is dropped with the frame.
void CoroutinePromise::KeepOwner(const ScriptObject* object)
{
    // Only objects already held by references are kept: an object outside reference counting
    // must not be deleted when the coroutine lets it go.
    if (object->GetRefCount() > 0)
        owner = Ref<ScriptObject>(const_cast<ScriptObject*>(object));
}
} // namespace detail
} // namespace scripting

SCRIPT_REGISTER_CLASS(scripting::IEnumerator, "corlib.dll", "System.Collections", "IEnumerator")
{
    c.Method<&scripting::IEnumerator::MoveNext>("MoveNext");
    c.Property<&scripting::IEnumerator::Current>("Current");
    c.Method<&scripting::IEnumerator::Reset>("Reset");
    c.Method<&scripting::IEnumerator::Dispose>("Dispose");
}
SCRIPT_REGISTER_CLASS(scripting::detail::CoroutineEnumerator, "corlib.dll", "System.Runtime.CompilerServices", "CoroutineEnumerator")
{
    c.Implements<scripting::IEnumerator>();
}
