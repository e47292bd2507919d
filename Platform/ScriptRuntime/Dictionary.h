/*
 * Keeps entries in a vector of slots, with a hash index from each key to its slot and a list of
 * freed slots to reuse. Lookups go through the index, while enumeration and reference tracing walk
 * the slots and pass over unused ones. Insertions, replacements, removals and clears bump a
 * version number, by which ForEach notices a change made from inside its callback. Reflection
 * reaches the count, clear and enumeration through the ops table set in Populate, with keys and
 * values boxed.
 */
#pragma once
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"

namespace scripting
{
template<class K, class V>
struct KeyValuePair
{
    K key;
    V value;
};

// The generic dictionary ("System.Collections.Generic.Dictionary`2"), reference semantics.
// Enumeration order is insertion order while nothing is removed; a removed entry's place is taken
// by the next insertion. Missing keys raise KeyNotFoundException, duplicate adds
// ArgumentException, null reference keys ArgumentNullException.
template<class K, class V>
class Dictionary final : public ScriptObject
{
public:
    static Ref<Dictionary> New() { return Ref<Dictionary>(new Dictionary()); }
    // Using the registrar's address makes the compiler instantiate it; a static member of a class
    // template is otherwise left out.
    Dictionary() { (void)&s_Registrar; }

    // Taken from the index because m_Entries also holds freed slots: after adding three keys and
    // removing one, it has 3 entries but Count is 2.
    int32_t Count() const { return static_cast<int32_t>(m_Index.size()); }

    void Add(const K& key, V value)
    {
        CheckKey(key);
        if (m_Index.count(key) != 0)
            detail::ThrowDuplicateKey();
        Insert(key, std::move(value));
    }
    // Adds or replaces.
    void Set(const K& key, V value)
    {
        CheckKey(key);
        auto found = m_Index.find(key);
        if (found != m_Index.end())
        {
            m_Entries[static_cast<size_t>(found->second)].value = std::move(value);
            // A replacement counts as a change too, so Set from a ForEach callback raises even for
            // a key already present.
            ++m_Version;
            return;
        }
        Insert(key, std::move(value));
    }
    // The reference points into m_Entries, so use or copy it before the next change; an insertion
    // may move the entries.
    const V& Get(const K& key) const
    {
        CheckKey(key);
        auto found = m_Index.find(key);
        if (found == m_Index.end())
            detail::ThrowKeyNotFound();
        return m_Entries[static_cast<size_t>(found->second)].value;
    }
    bool TryGetValue(const K& key, V& value) const
    {
        CheckKey(key);
        auto found = m_Index.find(key);
        if (found == m_Index.end())
        {
            // A miss overwrites the caller's value with a default one. A null reference key still
            // raises.
            value = V();
            return false;
        }
        value = m_Entries[static_cast<size_t>(found->second)].value;
        return true;
    }
    bool ContainsKey(const K& key) const
    {
        CheckKey(key);
        return m_Index.count(key) != 0;
    }
    bool Remove(const K& key)
    {
        CheckKey(key);
        auto found = m_Index.find(key);
        if (found == m_Index.end())
            return false;
        Entry& entry = m_Entries[static_cast<size_t>(found->second)];
        entry.used = false;
        // The slot stays in m_Entries, so key and value are reset to release what they refer to;
        // otherwise removed objects would be held until the slot is reused.
        entry.key = K();
        entry.value = V();
        m_Free.push_back(found->second);
        m_Index.erase(found);
        ++m_Version;
        return true;
    }
    void Clear()
    {
        m_Entries.clear();
        // Freed slot numbers index m_Entries, so they must go together with it.
        m_Free.clear();
        m_Index.clear();
        ++m_Version;
    }

    // Entries in enumeration order.
    template<class Function>
    void ForEach(Function&& function) const
    {
        uint32_t version = m_Version;
        for (const Entry& entry : m_Entries)
        {
            if (!entry.used)
                continue;
            function(entry.key, entry.value);
            // Checked before the loop advances, because an insertion may have reallocated
            // m_Entries under the iterator. A change made during the last entry's callback raises
            // as well.
            if (version != m_Version)
                detail::ThrowCollectionModified();
        }
    }
    std::vector<KeyValuePair<K, V>> Entries() const
    {
        std::vector<KeyValuePair<K, V>> result;
        ForEach([&](const K& key, const V& value) { result.push_back({key, value}); });
        return result;
    }
    std::vector<K> Keys() const
    {
        std::vector<K> result;
        ForEach([&](const K& key, const V&) { result.push_back(key); });
        return result;
    }
    std::vector<V> Values() const
    {
        std::vector<V> result;
        ForEach([&](const K&, const V& value) { result.push_back(value); });
        return result;
    }

    static const ScriptClass* BuildScriptClass()
    {
        return ScriptRegistry::Get().RegisterGenericInstance(typeid(Dictionary<K, V>), "corlib.dll", "System.Collections.Generic",
                                                             "Dictionary`2", "System.Collections.Generic.Dictionary`2",
                                                             {ClassOf<K>(), ClassOf<V>()}, &Populate);
    }

private:
    struct Entry
    {
        K key{};
        V value{};
        bool used = false;
    };

    static void CheckKey(const K& key)
    {
        if constexpr (detail::IsRef<K>::value)
            if (!key)
                detail::ThrowNullKey();
    }
    // Expects a key that is not in the index; Add and Set look first. The slot freed last is
    // reused first: with A, B, C in slots 0, 1, 2, removing A then B and adding D then E puts D in
    // 1 and E in 0, so enumeration gives E, D, C.
    void Insert(const K& key, V value)
    {
        int32_t slot;
        if (!m_Free.empty())
        {
            slot = m_Free.back();
            m_Free.pop_back();
        }
        else
        {
            slot = static_cast<int32_t>(m_Entries.size());
            m_Entries.emplace_back();
        }
        Entry& entry = m_Entries[static_cast<size_t>(slot)];
        entry.key = key;
        entry.value = std::move(value);
        entry.used = true;
        m_Index.emplace(key, slot);
        ++m_Version;
    }

    static void Populate(ScriptClass& scriptClass)
    {
        PrepareClassFor<Dictionary>(scriptClass);
        static const CollectionOps s_Ops = [] {
            CollectionOps ops;
            ops.count = [](const ScriptObject* dictionary) { return static_cast<const Dictionary*>(dictionary)->Count(); };
            ops.clear = [](ScriptObject* dictionary) { static_cast<Dictionary*>(dictionary)->Clear(); };
            ops.forEachEntry = [](const ScriptObject* dictionary, void (*callback)(const Value&, const Value&, void*), void* userData) {
                static_cast<const Dictionary*>(dictionary)->ForEach(
                    [&](const K& key, const V& value) { callback(Storage<K>::Box(key), Storage<V>::Box(value), userData); });
            };
            return ops;
        }();
        // With no references possible in K or V, no trace function is set and the entries need not
        // be walked.
        constexpr bool kHoldsReferences = Storage<K>::kMayHoldReferences || Storage<V>::kMayHoldReferences;
        SetCollectionOps(scriptClass, &s_Ops, kHoldsReferences ? &Trace : nullptr);
    }
    static void Trace(const ScriptObject* object, const RefVisitor& visitor)
    {
        for (const Entry& entry : static_cast<const Dictionary*>(object)->m_Entries)
        {
            if (!entry.used)
                continue;
            Storage<K>::Visit(entry.key, visitor);
            Storage<V>::Visit(entry.value, visitor);
        }
    }

    static inline GenericInstanceRegistrar s_Registrar{typeid(Dictionary<K, V>), &BuildScriptClass};
    std::vector<Entry> m_Entries;
    std::vector<int32_t> m_Free;
    // Holds the keys of the used slots only, so its size plus that of m_Free equals the size of
    // m_Entries.
    std::unordered_map<K, int32_t> m_Index;
    uint32_t m_Version = 0;
};
} // namespace scripting
