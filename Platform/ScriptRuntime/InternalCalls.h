#pragma once
#include <atomic>
#include <cstddef>
#include <string_view>

// The binding table: native implementations of script-side members, keyed by registration
// strings such as "QuarnEngine.Transform::INTERNAL_get_position". Filled at start-up, read after.
namespace scripting
{
// Adds the implementation under the name; a name registered again keeps the later address.
void RegisterInternalCall(const char* name, const void* function);
template<class R, class... A>
void RegisterInternalCall(const char* name, R (*function)(A...))
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(function));
}

// Resolves a signature string: the whole string first; then, when it holds "(", the text before
// the first "(". Null when neither is registered.
const void* ResolveInternalCall(std::string_view signature);
size_t GetInternalCallCount();

[[noreturn]] void ThrowMissingInternalCall(const char* signature);

// The resolution slot of one script-side wrapper: resolved on first use, then one load per call.
// An unresolved signature raises System::MissingMethodException naming it, on every call.
template<class F>
class InternalCallSlot
{
public:
    explicit constexpr InternalCallSlot(const char* signature) : m_Signature(signature) {}
    F Get()
    {
        F function = m_Function.load(std::memory_order_relaxed);
        if (function == nullptr)
        {
            function = reinterpret_cast<F>(const_cast<void*>(ResolveInternalCall(m_Signature)));
            if (function == nullptr)
                ThrowMissingInternalCall(m_Signature);
            m_Function.store(function, std::memory_order_relaxed);
        }
        return function;
    }
    const char* GetSignature() const { return m_Signature; }

private:
    const char* m_Signature;
    std::atomic<F> m_Function{nullptr};
};
} // namespace scripting
