#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// What the transfer kinds need to know about a field's C++ type: whether it is a primitive of the
// stored format, its stored type name, and the fewest bytes one stored element can take (used to
// refuse element counts that the data left could not hold).

template<class T>
concept SerializePrimitive = std::is_arithmetic_v<T> && !std::is_same_v<T, long double>;

// Stored type names of the primitives: integers by width and signedness, char and bool by themselves.
template<SerializePrimitive T>
constexpr const char* PrimitiveTypeString()
{
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else if constexpr (sizeof(T) == 1)
        return std::is_signed_v<T> ? "SInt8" : "UInt8";
    else if constexpr (sizeof(T) == 2)
        return std::is_signed_v<T> ? "SInt16" : "UInt16";
    else if constexpr (sizeof(T) == 4)
        return std::is_signed_v<T> ? "int" : "unsigned int";
    else
    {
        static_assert(sizeof(T) == 8, "unsupported primitive width");
        return std::is_signed_v<T> ? "SInt64" : "UInt64";
    }
}

// Values a reader may copy as a block of bytes (bool is read byte by byte so that any stored byte
// becomes a valid bool).
template<class T>
constexpr bool kIsBlockReadable = SerializePrimitive<T> && !std::is_same_v<T, bool>;

// A structure stored as a fixed run of floats, its members in order with nothing between or after them
// (it says how many with a static kStoredFloatCount): a reader of the stored layout may copy it whole.
template<class T>
concept StoredAsFloatRun = requires {
    { T::kStoredFloatCount } -> std::convertible_to<int>;
} && std::is_trivially_copyable_v<T> && sizeof(T) == sizeof(float) * size_t(T::kStoredFloatCount);

class PPtrBase;

template<class T>
struct SerializedMinimumSize
{
    static constexpr size_t Get()
    {
        if constexpr (SerializePrimitive<T> || std::is_enum_v<T>)
            return sizeof(T);
        else if constexpr (std::is_base_of_v<PPtrBase, T>)
            return 12;
        else
            return 1; // a structure stores at least one byte
    }
};
template<class C, class Tr, class A>
struct SerializedMinimumSize<std::basic_string<C, Tr, A>> { static constexpr size_t Get() { return 4; } };
template<class T, class A>
struct SerializedMinimumSize<std::vector<T, A>> { static constexpr size_t Get() { return 4; } };
template<class K, class V, class C, class A>
struct SerializedMinimumSize<std::map<K, V, C, A>> { static constexpr size_t Get() { return 4; } };
template<class T, class C, class A>
struct SerializedMinimumSize<std::set<T, C, A>> { static constexpr size_t Get() { return 4; } };
template<class A, class B>
struct SerializedMinimumSize<std::pair<A, B>>
{
    static constexpr size_t Get() { return SerializedMinimumSize<A>::Get() + SerializedMinimumSize<B>::Get(); }
};

// A structure field names its stored type with a static GetTypeString() ("Vector3f", "Keyframe").
template<class T>
concept HasSerializeTypeString = requires {
    { T::GetTypeString() } -> std::convertible_to<const char*>;
};

// Meta flags a structure adds to its own type-tree node, beside those the field passes and those it
// inherits: a static kTypeTreeNodeMetaFlags when it declares one, else none.
template<class T>
constexpr uint32_t TypeTreeNodeMetaFlagsOf()
{
    if constexpr (requires { { T::kTypeTreeNodeMetaFlags } -> std::convertible_to<uint32_t>; })
        return T::kTypeTreeNodeMetaFlags;
    else
        return 0;
}
