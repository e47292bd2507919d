#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace PelLevelManager
{
// A hash built from a sequence of values, to notice changes of settings between frames. It starts at
// 37; each item makes it hash x 13 XOR the item, in wrapping 32-bit arithmetic. An object's item is its
// hash code (an engine object's is its instance ID), 0 for null. The level-flow kit's notes call it
// PelHashBuilder, with HashArray for a sequence; the sprite GUI, which defines it, names it PelHash, with
// SequenceHash, and those names hold.
class PelHash final : public scripting::ScriptObject
{
public:
    static constexpr int32_t kSeed = 37;

    PelHash() = default;
    ~PelHash() override;

    void Add(const scripting::Value& object) { m_Hash = Combine(m_Hash, object); }
#if !PEL_BAR_KIT_INSTANCE
    void AddArray(const scripting::Ref<scripting::Array<scripting::Value>>& objects) { m_Hash = CombineArray(m_Hash, objects); }
#endif
    // Each element in order; a null list counts as one empty step (hash x 13).
    template<class List>
    void AddAll(const List* items)
    {
        if (items == nullptr)
        {
            m_Hash = Times13(m_Hash);
            return;
        }
        for (const auto& item : *items)
            Add(scripting::Box(item));
    }
    int32_t Value() const { return m_Hash; }

    static int32_t Combine(int32_t hash, const scripting::Value& object);
    static int32_t Combine(int32_t hash, bool value);
    static int32_t Combine(int32_t hash, int32_t value);
    static int32_t Combine(int32_t hash, float value);
    // |x|, |y| as floats, then for each whether it is not above 0 (NaN included).
    static int32_t Combine(int32_t hash, const QuarnEngine::Vector2& value);
#if !PEL_BAR_KIT_INSTANCE
    static int32_t Combine(int32_t hash, double value);
    static int32_t Combine(int32_t hash, const QuarnEngine::Vector3& value);
#endif
    // The fourth value first: |d|, |a|, |b|, |c|, then the same order of signs.
    static int32_t Combine(int32_t hash, float a, float b, float c, float d);
    // A null array counts as one empty step; an empty array leaves the hash.
    static int32_t CombineArray(int32_t hash, const scripting::Ref<scripting::Array<scripting::Value>>& objects);
    template<class T>
    static int32_t CombineList(int32_t hash, const scripting::Ref<scripting::List<T>>& list)
    {
        if (!list)
            return Times13(hash);
        for (int32_t i = 0; i < list->Count(); ++i)
            hash = Combine(hash, scripting::Box((*list)[i]));
        return hash;
    }
    // 11, then hash x 37 + each element's hash code; a null element raises NullReferenceException.
    template<class T>
    static int32_t SequenceHash(const scripting::Ref<scripting::List<T>>& list)
    {
        return SequenceHashOf(*list.operator->());
    }
    // The same hash of an array's elements; a null array raises NullReferenceException.
    template<class T>
    static int32_t SequenceHash(const scripting::Ref<scripting::Array<T>>& array)
    {
        return SequenceHashOf(*array.operator->());
    }

    // The hash code of a boxed value: the object's own (its registered GetHashCode), a primitive's
    // standard one, a text's string hash; 0 for null.
    static int32_t HashCodeOf(const scripting::Value& value);
    static int32_t RequiredHashCodeOf(const scripting::Value& value);
    static int32_t Times13(int32_t hash) { return static_cast<int32_t>(static_cast<uint32_t>(hash) * 13u); }
    static int32_t Step(int32_t hash, int32_t item) { return Times13(hash) ^ item; }

private:
    template<class Sequence>
    static int32_t SequenceHashOf(const Sequence& items)
    {
        uint32_t hash = 11;
        for (const auto& item : items)
            hash = hash * 37u + static_cast<uint32_t>(RequiredHashCodeOf(scripting::Box(item)));
        return static_cast<int32_t>(hash);
    }

    int32_t m_Hash = kSeed;
};
} // namespace PelLevelManager
