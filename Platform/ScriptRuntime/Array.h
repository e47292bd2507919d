#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Collections.h"

namespace scripting
{
// A one-dimensional script array of T (T is a storage type: int32_t, std::string, Ref<Foo>,
// a struct, ...). Fixed length, reference semantics (Ref<Array<T>>), elements default-initialised.
// Its class ("Foo[]") registers on first use.
template<class T>
class Array final : public ScriptObject
{
public:
    // A negative length raises System::OverflowException.
    static Ref<Array> New(int32_t length) { return Ref<Array>(new Array(length)); }

    explicit Array(int32_t length = 0)
    {
        (void)&s_Registrar;
        if (length < 0)
            detail::ThrowNegativeArrayLength();
        m_Length = length;
        m_Data = length == 0 ? nullptr : new T[static_cast<size_t>(length)]();
    }
    ~Array() override { delete[] m_Data; }
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    int32_t Length() const { return m_Length; }
    // Raises System::IndexOutOfRangeException outside [0, Length).
    T& operator[](int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
            detail::ThrowArrayIndexOutOfRange();
        return m_Data[index];
    }
    const T& operator[](int32_t index) const { return const_cast<Array&>(*this)[index]; }
    // Raw element storage, for bindings that read or write arrays in place.
    T* Data() { return m_Data; }
    const T* Data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Length; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Length; }

    static const ScriptClass* BuildScriptClass()
    {
        return ScriptRegistry::Get().RegisterArrayClass(typeid(Array<T>), ClassOf<T>(), &Populate);
    }

private:
    static void Populate(ScriptClass& scriptClass)
    {
        PrepareClassFor<Array<T>>(scriptClass);
        static const CollectionOps s_Ops = [] {
            CollectionOps ops;
            ops.count = [](const ScriptObject* array) { return static_cast<const Array*>(array)->Length(); };
            ops.get = [](const ScriptObject* array, int32_t index) { return Storage<T>::Box((*static_cast<const Array*>(array))[index]); };
            ops.set = [](ScriptObject* array, int32_t index, const Value& value) {
                (*static_cast<Array*>(array))[index] = Storage<T>::Convert(value);
            };
            ops.createArray = [](int32_t length) { return Ref<ScriptObject>(new Array(length)); };
            ops.elementAddress = [](ScriptObject* array, int32_t index) -> void* { return &(*static_cast<Array*>(array))[index]; };
            return ops;
        }();
        SetCollectionOps(scriptClass, &s_Ops, Storage<T>::kMayHoldReferences ? &Trace : nullptr);
    }
    static void Trace(const ScriptObject* object, const RefVisitor& visitor)
    {
        for (const T& element : *static_cast<const Array*>(object))
            Storage<T>::Visit(element, visitor);
    }

    static inline GenericInstanceRegistrar s_Registrar{typeid(Array<T>), &BuildScriptClass};
    T* m_Data = nullptr;
    int32_t m_Length = 0;
};
} // namespace scripting
