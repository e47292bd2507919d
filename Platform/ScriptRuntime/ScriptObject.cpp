/*
 * Holds the slow paths behind the inline members of the script object bases: deletion after the
 * last Release, the first class lookup, the labelled heap allocation and the interface cross-cast.
 * Both lookups cache their result in a mutable member, so const objects can fill it.
 */
#include "Platform/ScriptRuntime/ScriptObject.h"

#include <limits>
#include <typeinfo>

#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Runtime/Memory/Allocation.h"

namespace scripting
{
ScriptObject::~ScriptObject() = default;

void ScriptObject::Destroy() const
{
    // References taken and dropped by the destructor itself must not bring the count back to
    // zero a second time.
    m_RefCount.store(std::numeric_limits<int32_t>::max() / 2, std::memory_order_relaxed);
    delete this;
}

const ScriptClass* ScriptObject::FindClass() const
{
    ScriptRegistry& registry = ScriptRegistry::Get();
    const ScriptClass* found = registry.ClassForNativeType(typeid(*this));
    m_Class = found != nullptr ? found : registry.ClassForNativeType(typeid(ScriptObject));
    return m_Class;
}

void* ScriptObject::operator new(size_t size)
{
    void* memory = AllocateAlignedWithLabel(size, 16, kMemManaged, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        ThrowOutOfMemory(size);
    return memory;
}

void ScriptObject::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemManaged);
}

ScriptObject* ScriptInterface::GetScriptObject() const
{
    // ScriptInterface and ScriptObject are unrelated bases, so only dynamic_cast, working from the
    // complete object, can cross between them.
    if (m_Self == nullptr)
        m_Self = const_cast<ScriptObject*>(dynamic_cast<const ScriptObject*>(this));
    return m_Self;
}
} // namespace scripting
