#pragma once
// A checked downcast that remembers its answers. dynamic_cast compares type names along the class
// chain on every call; its answer depends only on the object's dynamic type and the target type, so
// each pair is worked out once per thread and then read from a small table as an offset from the
// start of the complete object.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

struct ObjectCastEntry
{
    const std::type_info* from = nullptr; // the object's dynamic type; null: free
    const std::type_info* to = nullptr;
    ptrdiff_t offset = 0;                 // target minus complete object; kObjectCastFails when it is no target
};

constexpr ptrdiff_t kObjectCastFails = PTRDIFF_MIN;

// The calling thread's entry for the pair when it holds it, else the entry to fill for it (which may
// hold another pair that it will replace).
ObjectCastEntry& FindObjectCastEntry(const std::type_info& from, const std::type_info& to);

// dynamic_cast<Target*>(object), null for null.
template<class Target, class Source>
Target* CachedDynamicCast(Source* object)
{
    if (object == nullptr)
        return nullptr;
    const std::type_info& from = typeid(*object);
    const std::type_info& to = typeid(Target);
    char* complete = static_cast<char*>(dynamic_cast<void*>(object));
    // An object of exactly the target class is the complete object itself.
    if (&from == &to)
        return reinterpret_cast<Target*>(complete);
    ObjectCastEntry& entry = FindObjectCastEntry(from, to);
    if (entry.from != &from || entry.to != &to)
    {
        Target* cast = dynamic_cast<Target*>(object);
        entry.from = &from;
        entry.to = &to;
        entry.offset = cast != nullptr ? reinterpret_cast<char*>(cast) - complete : kObjectCastFails;
        return cast;
    }
    return entry.offset == kObjectCastFails ? nullptr : reinterpret_cast<Target*>(complete + entry.offset);
}
