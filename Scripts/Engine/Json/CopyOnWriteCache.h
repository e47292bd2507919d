#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Threads/Mutex.h"

namespace QuarnEngine
{
// A cache filled by a factory on first lookup of each key, read without a lock. Each insertion
// publishes a new copy of the table under the lock; a published table never changes again, so a
// reader sees either the old table or the new one. Two threads that miss the same key may both run
// the factory: the value stored first stays and both get it. Lookup is the only operation: an entry,
// once stored, stays for the cache's life.
template<class K, class V>
class CopyOnWriteCache
{
public:
    using Factory = std::function<V(const K&)>;

    explicit CopyOnWriteCache(Factory factory) : m_Factory(std::move(factory)) {}
    CopyOnWriteCache(const CopyOnWriteCache&) = delete;
    CopyOnWriteCache& operator=(const CopyOnWriteCache&) = delete;

    // The stored value of the key; references stay valid for the cache's life.
    const V& Get(const K& key)
    {
        if (const Table* table = m_Current.load(std::memory_order_acquire))
        {
            auto found = table->find(key);
            if (found != table->end())
                return *found->second;
        }
        // Outside the lock: a factory may be slow, or look up other keys itself.
        auto made = std::make_shared<const V>(m_Factory(key));
        Mutex::AutoLock lock(m_Lock);
        const Table* current = m_Current.load(std::memory_order_relaxed);
        if (current != nullptr)
        {
            auto found = current->find(key);
            if (found != current->end())
                return *found->second;
        }
        auto copy = current != nullptr ? std::make_unique<Table>(*current) : std::make_unique<Table>();
        auto inserted = copy->emplace(key, std::move(made)).first;
        const V& value = *inserted->second;
        m_Current.store(copy.get(), std::memory_order_release);
        // Earlier tables stay until the cache goes: a reader may still be walking one.
        m_Published.push_back(std::move(copy));
        return value;
    }

    size_t Count() const
    {
        const Table* table = m_Current.load(std::memory_order_acquire);
        return table != nullptr ? table->size() : 0;
    }

private:
    // Values are shared between the copies of the table, so a reference into one stays valid.
    using Table = std::unordered_map<K, std::shared_ptr<const V>>;

    Factory m_Factory;
    Mutex m_Lock;
    std::atomic<const Table*> m_Current{nullptr};
    std::vector<std::unique_ptr<Table>> m_Published; // under m_Lock
};
} // namespace QuarnEngine
