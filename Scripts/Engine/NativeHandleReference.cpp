/*
 * Compares and hashes script objects by the native handle they hold, and registers these
 * operations under the names .NET uses for them. Both operators and Equals go through one helper
 * that reads a missing reference as a null handle.
 */
#include "Scripts/Engine/NativeHandleReference.h"

#include <functional>

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine
{
namespace
{
void* HandleOf(const NativeHandleReference* reference) { return reference != nullptr ? reference->m_Ptr : nullptr; }
} // namespace

bool NativeHandleReference::OperatorEqual(const scripting::Ref<NativeHandleReference>& a, const scripting::Ref<NativeHandleReference>& b)
{
    return HandleOf(a.Get()) == HandleOf(b.Get());
}

bool NativeHandleReference::OperatorNotEqual(const scripting::Ref<NativeHandleReference>& a, const scripting::Ref<NativeHandleReference>& b)
{
    return !OperatorEqual(a, b);
}

bool NativeHandleReference::EqualsObject(scripting::Value other) const
{
    // The kind is tested before GetObject is called. With a null m_Ptr the result is true for a
    // number too, since both sides are then null.
    const auto* reference =
        other.GetKind() == scripting::ValueKind::Object ? dynamic_cast<const NativeHandleReference*>(other.GetObject()) : nullptr;
    return HandleOf(reference) == m_Ptr;
}

// Equal handles give equal hashes; SetHandle changes the hash.
int32_t NativeHandleReference::GetHashCode() const { return static_cast<int32_t>(std::hash<void*>()(m_Ptr)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::NativeHandleReference, "QuarnEngine.dll", "QuarnEngine", "NativeHandleReference")
{
    using QuarnEngine::NativeHandleReference;
    c.Method<&NativeHandleReference::OperatorEqual>("op_Equality");
    c.Method<&NativeHandleReference::OperatorNotEqual>("op_Inequality");
    c.Method<&NativeHandleReference::EqualsObject>("Equals");
    c.Method<&NativeHandleReference::GetHashCode>("GetHashCode");
}
