#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Random.h"

namespace Tessik
{
// A weighted random table: a draw picks each entry with a chance in proportion to its weight. Entries
// of weight 0 are never drawn. Main thread only.
template<class T>
class TessikChanceTable
{
public:
    struct Entry
    {
        T value;
        float weight;
    };

    void Add(T value, float weight) { m_Entries.push_back(Entry{std::move(value), weight}); }
    void Clear() { m_Entries.clear(); }
    int32_t Count() const { return static_cast<int32_t>(m_Entries.size()); }
    const std::vector<Entry>& Entries() const { return m_Entries; }

    // What an entry counts for in the total of a draw.
    static float Weight(const Entry& entry) { return entry.weight; }

    // The total weight times one uniform number in [0, 1) of the random source, walked down the
    // entries in order: the entry whose share it falls in. The empty value of T when the walk finds
    // none (an empty table, weights all 0, rounding at the upper end). A null source raises
    // System.NullReferenceException before anything is drawn.
    T Draw(System::Random* random) const
    {
        if (random == nullptr)
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        float total = 0.0f;
        for (const Entry& entry : m_Entries)
            total += Weight(entry);
        float remaining = static_cast<float>(static_cast<double>(total) * random->NextDouble());
        for (const Entry& entry : m_Entries)
        {
            const float weight = Weight(entry);
            if (remaining < weight)
                return entry.value;
            remaining -= weight;
        }
        return T();
    }

private:
    std::vector<Entry> m_Entries;
};
} // namespace Tessik
