#pragma once
#include <type_traits>

namespace QuarnEngine
{
// Property setters that act only on a real change, so that callers can skip a rebuild when nothing
// changed.
struct ValueSetter
{
    // Stores value and returns true unless the stored value already equals it (the type's own
    // equality, under which NaN equals NaN); then nothing is stored and the result is false.
    template<class T>
    static bool SetIfChanged(T& stored, const T& value)
    {
        bool same = stored == value;
        if constexpr (std::is_floating_point_v<T>)
            same = same || (stored != stored && value != value);
        if (same)
            return false;
        stored = value;
        return true;
    }
};
} // namespace QuarnEngine
