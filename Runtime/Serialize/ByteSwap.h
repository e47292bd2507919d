#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

// Byte-reverses any value of 1, 2, 4 or 8 bytes (integers, floats, enums).
template<class T>
inline T SwapBytes(T value)
{
    static_assert(std::is_trivially_copyable_v<T>, "only plain values can be byte-reversed");
    if constexpr (sizeof(T) == 1)
        return value;
    else
    {
        using Unsigned = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
        static_assert(sizeof(T) == sizeof(Unsigned), "unsupported width");
        Unsigned bits;
        std::memcpy(&bits, &value, sizeof(T));
        if constexpr (sizeof(T) == 2)
            bits = __builtin_bswap16(bits);
        else if constexpr (sizeof(T) == 4)
            bits = __builtin_bswap32(bits);
        else
            bits = __builtin_bswap64(bits);
        std::memcpy(&value, &bits, sizeof(T));
        return value;
    }
}

// A value stored at an unaligned place, in the running byte order, or in the other one with Swap.
template<class T, bool Swap>
inline T LoadStoredValue(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    if constexpr (Swap)
        value = SwapBytes(value);
    return value;
}
