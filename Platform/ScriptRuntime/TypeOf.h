/*
 * Maps C++ types to script classes at compile time and moves values between typed C++ slots and
 * the dynamic Value. ClassKeyOf reduces a type to its key, ClassOf looks that key up and caches
 * the answer until the registry epoch changes, and Storage picks its branches by type traits.
 * StorageOpsFor wraps one Storage type in untyped functions, so code with just a void pointer can
 * build, assign, copy, scan and destroy a slot. Convert lets numbers change type, while Unbox
 * wants the matching kind.
 */
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/StorageOps.h"
#include "Platform/ScriptRuntime/Value.h"

// The link between C++ types and script classes: ClassOf<T>() gives the class of a C++ type, and
// Storage<S> boxes, converts and unboxes slots of a C++ storage type. Storage types are the
// primitives, std::string, const ScriptClass* (System.Type), Value (System.Object), Ref<T> and
// raw pointers to script objects, enums, and registered structs.
namespace scripting
{
namespace detail
{
// The registered class of a C++ type; builds pending registrations first. Null when unknown.
const ScriptClass* LookupClass(const std::type_info& type);
// Reports an unregistered type once and answers System.Object.
const ScriptClass* UnregisteredClass(const std::type_info& type);
uint32_t RegistryEpoch();
[[noreturn]] void ThrowInvalidCast(const Value& from, const ScriptClass* to);
[[noreturn]] void ThrowNullReference(const char* message);
[[noreturn]] void ThrowOverflow(const ScriptClass* to);
void VisitStructFields(const ScriptClass* valueClass, const void* data, const RefVisitor& visitor);

template<class T>
struct IsRef : std::false_type
{
};
template<class T>
struct IsRef<Ref<T>> : std::true_type
{
    using Element = T;
};

// A class type T must be complete here, because is_base_of has to see its bases; a forward
// declaration is not enough.
template<class T>
constexpr bool kIsScriptClassType = std::is_base_of_v<ScriptObject, T> || std::is_base_of_v<ScriptInterface, T>;

template<class T>
constexpr bool kIsObjectPointer = std::is_pointer_v<T> && kIsScriptClassType<std::remove_cv_t<std::remove_pointer_t<T>>>;

template<class T>
constexpr bool kIsPrimitive = std::is_arithmetic_v<T>; // bool, char16_t, the integers, float, double

template<class T>
ValueKind PrimitiveKind()
{
    // bool and char16_t are tested first, since by sign and size alone they would pass as UInt8
    // and UInt16.
    if constexpr (std::is_same_v<T, bool>)
        return ValueKind::Boolean;
    else if constexpr (std::is_same_v<T, char16_t>)
        return ValueKind::Char;
    else if constexpr (std::is_same_v<T, float>)
        return ValueKind::Float32;
    else if constexpr (std::is_same_v<T, double>)
        return ValueKind::Float64;
    else if constexpr (std::is_signed_v<T>)
        return sizeof(T) == 1 ? ValueKind::Int8 : sizeof(T) == 2 ? ValueKind::Int16 : sizeof(T) == 4 ? ValueKind::Int32 : ValueKind::Int64;
    else
        return sizeof(T) == 1 ? ValueKind::UInt8 : sizeof(T) == 2 ? ValueKind::UInt16 : sizeof(T) == 4 ? ValueKind::UInt32 : ValueKind::UInt64;
}

// The C++ type whose registration names the script class of T.
template<class T>
auto ClassKeyOf()
{
    using U = std::remove_cv_t<T>;
    // The null pointers returned are never read; ClassOf uses just their type. Wrappers are peeled
    // by recursion, so for a script class T, Ref<T>, T* and const T* end at the same key. The long
    // long cases are needed because int64_t can be a different type of the same size, with its own
    // typeid.
    if constexpr (IsRef<U>::value)
        return ClassKeyOf<typename IsRef<U>::Element>();
    else if constexpr (kIsObjectPointer<U>)
        return ClassKeyOf<std::remove_cv_t<std::remove_pointer_t<U>>>();
    else if constexpr (std::is_same_v<U, Value>)
        return static_cast<ScriptObject*>(nullptr);
    else if constexpr (std::is_same_v<U, const ScriptClass*> || std::is_same_v<U, ScriptClass*>)
        return static_cast<ScriptClass*>(nullptr);
    else if constexpr (std::is_same_v<U, long long>)
        return static_cast<int64_t*>(nullptr);
    else if constexpr (std::is_same_v<U, unsigned long long>)
        return static_cast<uint64_t*>(nullptr);
    else
        return static_cast<U*>(nullptr);
}
} // namespace detail

// The script class of a C++ type (a class, a struct, an enum, a primitive or a storage type).
// Cached per type after the first call.
template<class T>
const ScriptClass* ClassOf()
{
    using Key = std::remove_pointer_t<decltype(detail::ClassKeyOf<T>())>;
    static const ScriptClass* s_Class = nullptr;
    static uint32_t s_Epoch = 0;
    // The epoch is read before the lookup. If the lookup itself moves it, the older number is
    // stored and the next call looks again instead of keeping an outdated class.
    uint32_t epoch = detail::RegistryEpoch();
    if (s_Class != nullptr && s_Epoch == epoch)
        return s_Class;
    const ScriptClass* found = detail::LookupClass(typeid(Key));
    if (found == nullptr)
    {
        // A type with a static BuildScriptClass can supply its class itself when the lookup finds
        // none.
        if constexpr (requires { Key::BuildScriptClass(); })
            found = Key::BuildScriptClass();
    }
    // The fallback is returned without being cached, so a class registered later is still found by
    // the next call.
    if (found == nullptr)
        return detail::UnregisteredClass(typeid(Key));
    s_Class = found;
    s_Epoch = epoch;
    return found;
}

// Boxing, conversion and unboxing of one storage type.
template<class S>
struct Storage
{
    static Value Box(const S& value)
    {
        // An enum keeps its class beside the number, which tells it from a plain integer later. A
        // Value is copied, not wrapped again. A struct is copied into a box of its own, so later
        // changes to the slot do not reach the boxed value.
        if constexpr (std::is_enum_v<S>)
            return Value::FromEnum(ClassOf<S>(), static_cast<int64_t>(value));
        else if constexpr (detail::kIsPrimitive<S>)
            return Value(value);
        else if constexpr (std::is_same_v<S, std::string> || std::is_same_v<S, Value>)
            return Value(value);
        else if constexpr (std::is_same_v<S, const ScriptClass*>)
            return Value::FromType(value);
        else if constexpr (detail::IsRef<S>::value)
            return Value(value.GetObject());
        else if constexpr (detail::kIsObjectPointer<S>)
            return Value(value == nullptr ? nullptr : Ref<std::remove_pointer_t<S>>::ObjectOf(value));
        else
            return Value::FromStruct(ClassOf<S>(), &value);
    }

    // The conversions of invocation by name (numbers convert, with overflow checks).
    static S Convert(const Value& value)
    {
        // bool is integral too and would otherwise reach the range checks below. Only a Boolean
        // passes: the number 1 raises an invalid cast.
        if constexpr (std::is_same_v<S, bool>)
        {
            if (value.GetKind() != ValueKind::Boolean)
                detail::ThrowInvalidCast(value, ClassOf<S>());
            return value.GetBoolean();
        }
        else if constexpr (std::is_floating_point_v<S>)
            return static_cast<S>(value.ToDouble());
        else if constexpr (std::is_integral_v<S> || std::is_enum_v<S>)
        {
            using I = typename std::conditional_t<std::is_enum_v<S>, std::underlying_type<S>, std::type_identity<S>>::type;
            if constexpr (std::is_signed_v<I>)
            {
                // The range is tested in 64 bits before narrowing, or high bits would be lost
                // unnoticed. For int8_t, 300 is above 127 and raises an overflow, while the double
                // 127.9 is cut to 127 by ToInt64 and passes.
                int64_t raw = value.ToInt64();
                if (raw < static_cast<int64_t>(std::numeric_limits<I>::min()) || raw > static_cast<int64_t>(std::numeric_limits<I>::max()))
                    detail::ThrowOverflow(ClassOf<S>());
                return static_cast<S>(raw);
            }
            else
            {
                // ToUInt64 has already refused negative integers, so only the upper limit is left:
                // 255 fits uint8_t, 256 raises an overflow.
                uint64_t raw = value.ToUInt64();
                if (raw > static_cast<uint64_t>(std::numeric_limits<I>::max()))
                    detail::ThrowOverflow(ClassOf<S>());
                return static_cast<S>(raw);
            }
        }
        else
            return Unbox(value);
    }

    // Exact unboxing: the value must be of exactly this type (an enum and its integer type
    // unbox to each other). Raises System::InvalidCastException naming both types, or
    // System::NullReferenceException for a null value type.
    static S Unbox(const Value& value)
    {
        if constexpr (detail::kIsPrimitive<S> || std::is_enum_v<S>)
        {
            using P = typename std::conditional_t<std::is_enum_v<S>, std::underlying_type<S>, std::type_identity<S>>::type;
            if (value.IsNull())
                detail::ThrowNullReference("Object reference not set to an instance of an object");
            // No widening here: an Int32 holding 5 does not unbox as int64_t, though Convert
            // accepts it.
            if (value.GetKind() != detail::PrimitiveKind<P>())
                detail::ThrowInvalidCast(value, ClassOf<S>());
            if constexpr (std::is_enum_v<S>)
            {
                // A plain integer carries no enum class and passes, but a value of another enum is
                // refused even when the underlying types agree.
                if (value.IsEnum() && value.GetClass() != ClassOf<S>())
                    detail::ThrowInvalidCast(value, ClassOf<S>());
                return static_cast<S>(value.GetRawInteger());
            }
            else if constexpr (std::is_floating_point_v<S>)
                return static_cast<S>(value.ToDouble());
            else if constexpr (std::is_same_v<S, bool>)
                return value.GetBoolean();
            else if constexpr (std::is_same_v<S, uint64_t>)
                return value.ToUInt64();
            else
                return static_cast<S>(value.GetRawInteger());
        }
        else if constexpr (std::is_same_v<S, std::string>)
        {
            // A null string reads as the empty string: slots of strings cannot be null.
            if (value.IsNull())
                return std::string();
            return value.GetString();
        }
        else if constexpr (std::is_same_v<S, Value>)
            return value;
        else if constexpr (std::is_same_v<S, const ScriptClass*>)
            return value.IsNull() ? nullptr : value.GetType();
        else if constexpr (detail::IsRef<S>::value || detail::kIsObjectPointer<S>)
        {
            using T = std::conditional_t<detail::IsRef<S>::value, detail::IsRef<S>, std::remove_pointer<S>>;
            using E = std::remove_cv_t<std::conditional_t<detail::IsRef<S>::value, typename T::Element, typename T::type>>;
            if (value.IsNull())
                return S();
            if (value.GetKind() != ValueKind::Object)
                detail::ThrowInvalidCast(value, ClassOf<E>());
            // The dynamic_cast also accepts derived classes and can cross from the object to an
            // interface it implements.
            E* cast = dynamic_cast<E*>(value.GetObject());
            if (cast == nullptr)
                detail::ThrowInvalidCast(value, ClassOf<E>());
            return S(cast);
        }
        else
        {
            if (value.IsNull())
                detail::ThrowNullReference("Object reference not set to an instance of an object");
            // The cast below relies on this test: the boxed bytes are read as S because the class
            // pointer is that of S. The result is a copy, so the box stays unchanged.
            if (value.GetKind() != ValueKind::Struct || value.GetClass() != ClassOf<S>())
                detail::ThrowInvalidCast(value, ClassOf<S>());
            return *static_cast<const S*>(value.GetStructData());
        }
    }

    // Decides whether StorageOpsFor sets visit at all. Structs count as possible holders without a
    // look at their fields, which are known to the class and not to this template.
    static constexpr bool kMayHoldReferences = !(detail::kIsPrimitive<S> || std::is_enum_v<S> || std::is_same_v<S, std::string> ||
                                                 std::is_same_v<S, const ScriptClass*>);

    // An empty raw pointer is passed on as null, so the visitor must accept null.
    static void Visit(const S& value, const RefVisitor& visitor)
    {
        if constexpr (detail::IsRef<S>::value)
            visitor(value.GetObject());
        else if constexpr (detail::kIsObjectPointer<S>)
            visitor(value == nullptr ? nullptr : Ref<std::remove_pointer_t<S>>::ObjectOf(value));
        else if constexpr (std::is_same_v<S, Value>)
        {
            if (value.GetKind() == ValueKind::Object)
                visitor(value.GetObject());
        }
        else if constexpr (kMayHoldReferences)
            detail::VisitStructFields(ClassOf<S>(), &value, visitor);
    }
};

// The slot operations of a storage type, one instance per type.
template<class S>
const StorageOps& StorageOpsFor()
{
    static const StorageOps s_Ops = [] {
        StorageOps ops;
        ops.size = sizeof(S);
        ops.alignment = alignof(S);
        // The address of ClassOf is stored, not its result, so no class is looked up while the
        // table is built.
        ops.getClass = &ClassOf<S>;
        ops.box = [](const void* slot) { return Storage<S>::Box(*static_cast<const S*>(slot)); };
        // Convert finishes before the assignment starts, so a value it refuses leaves the slot as
        // it was.
        ops.assign = [](void* slot, const Value& value) { *static_cast<S*>(slot) = Storage<S>::Convert(value); };
        // Expects raw memory of the right size and alignment. S() also zeroes primitives and raw
        // pointers.
        ops.construct = [](void* slot) { new (slot) S(); };
        ops.destroy = [](void* slot) { static_cast<S*>(slot)->~S(); };
        // This assigns, so the destination must already hold a constructed S; Value::FromStruct
        // calls construct first for that reason.
        ops.copy = [](void* destination, const void* source) { *static_cast<S*>(destination) = *static_cast<const S*>(source); };
        if constexpr (Storage<S>::kMayHoldReferences)
            ops.visit = [](const void* slot, const RefVisitor& visitor) { Storage<S>::Visit(*static_cast<const S*>(slot), visitor); };
        return ops;
    }();
    return s_Ops;
}

// Unboxes exactly (see Storage::Unbox).
template<class T>
T Unbox(const Value& value)
{
    return Storage<T>::Unbox(value);
}
template<class T>
Value Box(const T& value)
{
    return Storage<T>::Box(value);
}
} // namespace scripting
