/*
 * Implements a script-visible list over a std::vector, together with the class description through
 * which the runtime handles it without knowing the element type. A version counter ties the parts
 * together: operations that change the list advance it, and iterators compare it with the value
 * they started from. The type-erased operations built in Populate go through the same public
 * methods, so they keep the same index checks and version counting.
 */
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"

namespace scripting
{
// The generic list ("System.Collections.Generic.List`1"), with reference semantics
// (Ref<List<T>>). Index errors raise System::ArgumentOutOfRangeException; changing the list while
// a range-for walks it raises System::InvalidOperationException at the walk's next step.
template<class T>
class List final : public ScriptObject
{
public:
    static Ref<List> New() { return Ref<List>(new List()); }

    // Using the registrar's address makes the compiler instantiate this static member, which a
    // class template otherwise leaves out; constructing a list type anywhere in the program is
    // thus enough to have its registrar created.
    List() { (void)&s_Registrar; }
    explicit List(std::vector<T> items) : m_Items(std::move(items)) { (void)&s_Registrar; }

    int32_t Count() const { return static_cast<int32_t>(m_Items.size()); }
    void Add(T item)
    {
        m_Items.push_back(std::move(item));
        ++m_Version;
    }
    void Insert(int32_t index, T item)
    {
        // An index equal to the count is allowed and appends; RemoveAt, Get and Set refuse it.
        if (index < 0 || index > Count())
            detail::ThrowListIndexOutOfRange("index");
        m_Items.insert(m_Items.begin() + index, std::move(item));
        ++m_Version;
    }
    void RemoveAt(int32_t index)
    {
        CheckIndex(index);
        m_Items.erase(m_Items.begin() + index);
        ++m_Version;
    }
    // Removes the first equal element; false when there is none.
    bool Remove(const T& item)
    {
        int32_t index = IndexOf(item);
        // Nothing was changed, so the version stays and a running walk may go on.
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    void Clear()
    {
        m_Items.clear();
        ++m_Version;
    }
    int32_t IndexOf(const T& item) const
    {
        for (size_t i = 0; i < m_Items.size(); ++i)
            if (m_Items[i] == item)
                return static_cast<int32_t>(i);
        return -1;
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    // Returns a copy, which stays valid whatever happens to the list afterwards, unlike the
    // reference from operator[].
    T Get(int32_t index) const
    {
        CheckIndex(index);
        return m_Items[static_cast<size_t>(index)];
    }
    void Set(int32_t index, T item)
    {
        CheckIndex(index);
        m_Items[static_cast<size_t>(index)] = std::move(item);
        // Replacing an element counts as a change too, so calling Set inside a range-for ends the
        // walk with an exception at its next step.
        ++m_Version;
    }
    // decltype(auto) passes on just what the vector returns: a T& in general, but a proxy object
    // for bool. Either is invalidated once the vector reallocates.
    decltype(auto) operator[](int32_t index)
    {
        CheckIndex(index);
        return m_Items[static_cast<size_t>(index)];
    }
    decltype(auto) operator[](int32_t index) const
    {
        CheckIndex(index);
        return m_Items[static_cast<size_t>(index)];
    }

    Ref<Array<T>> ToArray() const
    {
        auto array = Array<T>::New(Count());
        for (int32_t i = 0; i < Count(); ++i)
            (*array)[i] = m_Items[static_cast<size_t>(i)];
        return array;
    }
    // The items, for native code that fills or reads the list in place.
    std::vector<T>& Items()
    {
        // Counted when the reference is handed out, since later writes through it cannot be seen.
        // Ask for the items again for each round of changes instead of keeping the reference.
        ++m_Version;
        return m_Items;
    }
    const std::vector<T>& Items() const { return m_Items; }
    // Changes with every change made through the list's operations (not with a write through the
    // reference operator[] gives), so that a copy of the items can tell whether it is current.
    uint32_t Version() const { return m_Version; }

    class Iterator
    {
    public:
        Iterator(const List* list, size_t index) : m_List(list), m_Index(index), m_Version(list->m_Version) {}
        decltype(auto) operator*() const
        {
            Check();
            return m_List->m_Items[m_Index];
        }
        Iterator& operator++()
        {
            Check();
            ++m_Index;
            return *this;
        }
        // Checks the version before looking at the size, so a changed list raises an exception
        // instead of ending the walk quietly. A loop that changes the list and leaves at once
        // takes no further step and raises nothing.
        bool operator!=(const Iterator& other) const
        {
            Check();
            return m_Index < m_List->m_Items.size() && m_Index != other.m_Index;
        }

    private:
        void Check() const
        {
            if (m_Version != m_List->m_Version)
                detail::ThrowCollectionModified();
        }
        const List* m_List;
        size_t m_Index;
        uint32_t m_Version;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, m_Items.size()); }

    static const ScriptClass* BuildScriptClass()
    {
        return ScriptRegistry::Get().RegisterGenericInstance(typeid(List<T>), "corlib.dll", "System.Collections.Generic", "List`1",
                                                             "System.Collections.Generic.List`1", {ClassOf<T>()}, &Populate);
    }

private:
    void CheckIndex(int32_t index) const
    {
        // One unsigned comparison covers both ends: -1 becomes 4294967295 and fails like any index
        // past the end.
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Items.size()))
            detail::ThrowListIndexOutOfRange("index");
    }
    static void Populate(ScriptClass& scriptClass)
    {
        PrepareClassFor<List<T>>(scriptClass);
        // The class is given the address of this table, so it is static, one for each element
        // type. Its entries cast the object down unchecked and must be called with a list of this
        // same T.
        static const CollectionOps s_Ops = [] {
            CollectionOps ops;
            ops.count = [](const ScriptObject* list) { return static_cast<const List*>(list)->Count(); };
            ops.get = [](const ScriptObject* list, int32_t index) { return Storage<T>::Box(static_cast<const List*>(list)->Get(index)); };
            ops.set = [](ScriptObject* list, int32_t index, const Value& value) {
                static_cast<List*>(list)->Set(index, Storage<T>::Convert(value));
            };
            ops.add = [](ScriptObject* list, const Value& value) { static_cast<List*>(list)->Add(Storage<T>::Convert(value)); };
            ops.clear = [](ScriptObject* list) { static_cast<List*>(list)->Clear(); };
            // std::vector<bool> packs its elements into bits, which have no address, so the entry
            // is not set for it.
            if constexpr (!std::is_same_v<T, bool>)
                ops.elementAddress = [](ScriptObject* list, int32_t index) -> void* { return &(*static_cast<List*>(list))[index]; };
            ops.resize = [](ScriptObject* list, int32_t count) {
                auto& items = static_cast<List*>(list)->Items();
                // Puts a new vector of value-initialised elements in place; earlier items are not
                // carried over. Going from 3 to 5 gives five fresh elements, and the old three are
                // destroyed only after the list holds the new ones. A negative or equal count
                // leaves the items alone.
                if (count >= 0 && static_cast<size_t>(count) != items.size())
                    std::vector<T>(static_cast<size_t>(count)).swap(items);
            };
            return ops;
        }();
        // Element types that cannot hold references get no trace function, which spares a pass
        // over their items.
        SetCollectionOps(scriptClass, &s_Ops, Storage<T>::kMayHoldReferences ? &Trace : nullptr);
        ClassBuilder<List<T>> c(scriptClass);
        c.template Property<&List::Count>("Count");
        c.template Method<&List::Add>("Add");
        c.template Method<&List::Clear>("Clear");
        c.template Method<&List::RemoveAt>("RemoveAt");
        c.template Method<&List::Get>("get_Item");
        c.template Method<&List::Set>("set_Item");
    }
    static void Trace(const ScriptObject* object, const RefVisitor& visitor)
    {
        for (const T& item : static_cast<const List*>(object)->m_Items)
            Storage<T>::Visit(item, visitor);
    }

    static inline GenericInstanceRegistrar s_Registrar{typeid(List<T>), &BuildScriptClass};
    std::vector<T> m_Items;
    // Only compared for equality, so wrapping past the largest value does no harm in itself.
    uint32_t m_Version = 0;
};
} // namespace scripting
