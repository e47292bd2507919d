#include "Runtime/BaseClasses/ObjectCastCache.h"

namespace
{
// A power of two; room for the classes one thread meets during a load and their usual targets.
constexpr size_t kObjectCastSlots = 64;

thread_local ObjectCastEntry t_ObjectCasts[kObjectCastSlots];

size_t ObjectCastHome(const std::type_info& from, const std::type_info& to)
{
    // Type records lie close together in memory: the multiply spreads their addresses over the table.
    const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(&from)) * 0x9e3779b97f4a7c15ull ^
                         uint64_t(reinterpret_cast<uintptr_t>(&to)) * 0xc2b2ae3d27d4eb4full;
    return size_t(key >> 58) & (kObjectCastSlots - 1);
}
}

ObjectCastEntry& FindObjectCastEntry(const std::type_info& from, const std::type_info& to)
{
    // Two slots per pair: a pair whose home is taken by another hot pair still stays cached.
    const size_t home = ObjectCastHome(from, to);
    ObjectCastEntry& first = t_ObjectCasts[home];
    if (first.from == &from && first.to == &to)
        return first;
    ObjectCastEntry& second = t_ObjectCasts[(home + 1) & (kObjectCastSlots - 1)];
    if (second.from == &from && second.to == &to)
        return second;
    if (first.from == nullptr || second.from != nullptr)
        return first;
    return second;
}
