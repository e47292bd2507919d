#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace scripting
{
class ScriptClass;

// Base of every script object. Lifetime is deterministic: an intrusive reference count held by
// Ref<T>; the object is deleted when the last reference goes, and its destructor does what a
// finalizer would. Back-pointers to owners are plain pointers and hold no count.
// Script objects live on the heap (MakeRef or new); never on the stack or as members.
class ScriptObject
{
public:
    ScriptObject() = default;
    // A copy is a new object: it starts without references and finds its own class.
    ScriptObject(const ScriptObject&) {}
    ScriptObject& operator=(const ScriptObject&) { return *this; }
    virtual ~ScriptObject();

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Destroy();
    }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // The registered class of the object's dynamic type (found once, then kept in the object).
    // A C++ type that never registered answers System.Object.
    const ScriptClass* GetClass() const { return m_Class != nullptr ? m_Class : FindClass(); }

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

private:
    void Destroy() const;
    const ScriptClass* FindClass() const;

    mutable std::atomic<int32_t> m_RefCount{0};
    mutable const ScriptClass* m_Class = nullptr;
};

// Base of every script interface (IEnumerator, the UI handler interfaces, ...). An interface is an
// abstract C++ class; the object that implements it also derives from ScriptObject, so that
// Ref<Interface> can count references on the object behind the interface.
class ScriptInterface
{
public:
    // The object implementing this interface; found once by a cross-cast and then kept.
    ScriptObject* GetScriptObject() const;

protected:
    ScriptInterface() = default;
    ScriptInterface(const ScriptInterface&) {}
    ScriptInterface& operator=(const ScriptInterface&) { return *this; }
    virtual ~ScriptInterface() = default;

private:
    mutable ScriptObject* m_Self = nullptr;
};

[[noreturn]] void ThrowNullReferenceForRef();

// Strong reference to a script object or interface. T may be incomplete where a Ref<T> is
// declared; it must be complete where one is copied or destroyed. Dereferencing a null Ref
// raises System::NullReferenceException instead of crashing.
template<class T>
class Ref
{
public:
    using element_type = T;

    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* pointer) noexcept : m_Ptr(pointer) { Acquire(); }
    Ref(const Ref& other) noexcept : m_Ptr(other.m_Ptr) { Acquire(); }
    Ref(Ref&& other) noexcept : m_Ptr(std::exchange(other.m_Ptr, nullptr)) {}
    template<class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept : m_Ptr(other.Get())
    {
        Acquire();
    }
    template<class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& other) noexcept : m_Ptr(other.Detach())
    {
    }
    ~Ref() { ReleasePointer(); }

    Ref& operator=(const Ref& other) noexcept
    {
        Ref(other).Swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).Swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept
    {
        Ref().Swap(*this);
        return *this;
    }

    T* Get() const noexcept { return m_Ptr; }
    T* operator->() const
    {
        if (m_Ptr == nullptr)
            ThrowNullReferenceForRef();
        return m_Ptr;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const noexcept { return m_Ptr != nullptr; }

    // Gives up the pointer without releasing it; the caller owns one reference.
    T* Detach() noexcept { return std::exchange(m_Ptr, nullptr); }
    void Swap(Ref& other) noexcept { std::swap(m_Ptr, other.m_Ptr); }

    // The script object behind the reference (itself, or the object implementing the interface).
    ScriptObject* GetObject() const noexcept { return m_Ptr == nullptr ? nullptr : ObjectOf(m_Ptr); }

    static ScriptObject* ObjectOf(T* pointer) noexcept
    {
        if constexpr (std::is_base_of_v<ScriptObject, T>)
            return const_cast<ScriptObject*>(static_cast<const ScriptObject*>(pointer));
        else
            return pointer->GetScriptObject();
    }

private:
    void Acquire() const noexcept
    {
        if (m_Ptr != nullptr)
            ObjectOf(m_Ptr)->AddRef();
    }
    void ReleasePointer() noexcept
    {
        if (m_Ptr != nullptr)
            ObjectOf(m_Ptr)->Release();
    }

    T* m_Ptr = nullptr;
};

template<class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) noexcept
{
    return a.GetObject() == b.GetObject();
}
template<class T>
bool operator==(const Ref<T>& a, std::nullptr_t) noexcept
{
    return a.Get() == nullptr;
}
template<class T>
bool operator==(const Ref<T>& a, const T* b) noexcept
{
    return a.Get() == b;
}

template<class T, class... Args>
Ref<T> MakeRef(Args&&... args)
{
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Script cast ("as"): the object as a T, or null when it is not one.
template<class T, class U>
Ref<T> RefCast(const Ref<U>& from)
{
    if (!from)
        return Ref<T>();
    if constexpr (std::is_convertible_v<U*, T*>)
        return Ref<T>(from.Get());
    else
        return Ref<T>(dynamic_cast<T*>(from.GetObject()));
}
} // namespace scripting
