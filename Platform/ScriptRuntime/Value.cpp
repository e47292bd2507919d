/*
 * Implements Value, a tagged cell whose m_Kind says which payload member is live. Numbers and
 * types sit in the cell itself, strings and structs in a reference-counted Box, and script objects
 * behind their own count; copies share the box or object. RetainBox and ReleaseBox keep those
 * counts, so a change of kind or payload has to go together with them. GetString and its like
 * demand a kind, ToInt64 and ToUInt64 convert numbers with range checks, and enums are integers
 * with m_Class set.
 */
#include "Platform/ScriptRuntime/Value.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"

namespace scripting
{
// A shared box: the text of a string, or the data of a value type with its class.
struct Value::Box
{
    // Starts at 1 for the Value that creates the box, so the creating code must not call
    // RetainBox.
    std::atomic<int32_t> references{1};
    std::string text;
    const ScriptClass* valueClass = nullptr;
    void* data = nullptr;

    // A string box has no data and skips this. A struct is destroyed first, then its memory is
    // freed with the alignment FromStruct allocated it with, as aligned new requires.
    ~Box()
    {
        if (data != nullptr)
        {
            const StorageOps& ops = valueClass->GetStorage();
            ops.destroy(data);
            ::operator delete(data, std::align_val_t(ops.alignment));
        }
    }
};

// A null pointer becomes an empty string here, not a Null value.
Value::Value(const char* text) : Value(std::string_view(text != nullptr ? text : "")) {}

Value::Value(std::string_view text) : m_Kind(ValueKind::String)
{
    m_Box = new Box();
    m_Box->text = std::string(text);
}

Value::Value(ScriptObject* object) noexcept
{
    if (object != nullptr)
    {
        m_Kind = ValueKind::Object;
        m_Object = object;
        object->AddRef();
    }
}

// The pointer is kept without a count, so the class must outlive the Value.
Value Value::FromType(const ScriptClass* type)
{
    Value value;
    if (type != nullptr)
    {
        value.m_Kind = ValueKind::Type;
        value.m_Type = type;
    }
    return value;
}

Value Value::FromStruct(const ScriptClass* valueClass, const void* data)
{
    const StorageOps& ops = valueClass->GetStorage();
    Value value;
    value.m_Kind = ValueKind::Struct;
    value.m_Class = valueClass;
    value.m_Box = new Box();
    value.m_Box->valueClass = valueClass;
    // A size of 0 still gets one byte. The steps after this keep their order because copy assigns
    // into an existing object, so construct must run first. Null data leaves the struct as
    // constructed.
    value.m_Box->data = ::operator new(ops.size == 0 ? 1 : ops.size, std::align_val_t(ops.alignment));
    ops.construct(value.m_Box->data);
    if (data != nullptr)
        ops.copy(value.m_Box->data, data);
    return value;
}

Value Value::FromEnum(const ScriptClass* enumClass, int64_t raw)
{
    // The number starts as an Int64 and is then relabelled with the kind of the underlying type,
    // which Unbox compares; raw itself is not narrowed. With a null class or no underlying type
    // the kind is Int32.
    Value value(raw);
    const ScriptClass* underlying = enumClass != nullptr ? enumClass->GetEnumUnderlyingType() : nullptr;
    switch (underlying != nullptr ? underlying->GetElementKind() : kElementInt32)
    {
    case kElementInt8: value.m_Kind = ValueKind::Int8; break;
    case kElementUInt8: value.m_Kind = ValueKind::UInt8; break;
    case kElementInt16: value.m_Kind = ValueKind::Int16; break;
    case kElementUInt16: value.m_Kind = ValueKind::UInt16; break;
    case kElementUInt32: value.m_Kind = ValueKind::UInt32; break;
    case kElementInt64: value.m_Kind = ValueKind::Int64; break;
    case kElementUInt64: value.m_Kind = ValueKind::UInt64; break;
    default: value.m_Kind = ValueKind::Int32; break;
    }
    value.m_Class = enumClass;
    return value;
}

// Relaxed order is enough, as the caller already holds a reference and the box cannot vanish
// meanwhile.
void Value::RetainBox() const noexcept
{
    if (m_Kind == ValueKind::String || m_Kind == ValueKind::Struct)
        m_Box->references.fetch_add(1, std::memory_order_relaxed);
    else if (m_Kind == ValueKind::Object)
        m_Object->AddRef();
}

// The thread that takes the count from 1 to 0 deletes the box; acquire-release order makes earlier
// writes by other owners visible to it. The fields keep their old pointer, so the caller must
// overwrite them or be the destructor.
void Value::ReleaseBox() noexcept
{
    if (m_Kind == ValueKind::String || m_Kind == ValueKind::Struct)
    {
        if (m_Box->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_Box;
    }
    else if (m_Kind == ValueKind::Object)
        m_Object->Release();
}

Value::Value(const Value& other) noexcept : m_Kind(other.m_Kind), m_Class(other.m_Class)
{
    // m_UInt overlays the other payload members, so copying it carries over whichever is live.
    // RetainBox reads the kind and the pointer and must come after.
    m_UInt = other.m_UInt;
    RetainBox();
}

Value::Value(Value&& other) noexcept : m_Kind(other.m_Kind), m_Class(other.m_Class)
{
    m_UInt = other.m_UInt;
    // The count moves over unchanged; marking the source Null keeps its destructor from releasing
    // it again.
    other.m_Kind = ValueKind::Null;
    other.m_Class = nullptr;
    other.m_UInt = 0;
}

Value& Value::operator=(const Value& other) noexcept
{
    if (this != &other)
    {
        other.RetainBox();
        ReleaseBox();
        m_Kind = other.m_Kind;
        m_Class = other.m_Class;
        m_UInt = other.m_UInt;
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    // Without this test a self-move would release the payload and then clear the value.
    if (this != &other)
    {
        ReleaseBox();
        m_Kind = other.m_Kind;
        m_Class = other.m_Class;
        m_UInt = other.m_UInt;
        other.m_Kind = ValueKind::Null;
        other.m_Class = nullptr;
        other.m_UInt = 0;
    }
    return *this;
}

Value::~Value()
{
    ReleaseBox();
}

// Char counts as an integer, Boolean does not. Enums count too, since they carry the kind of their
// underlying type.
bool Value::IsInteger() const
{
    switch (m_Kind)
    {
    case ValueKind::Char:
    case ValueKind::Int8:
    case ValueKind::UInt8:
    case ValueKind::Int16:
    case ValueKind::UInt16:
    case ValueKind::Int32:
    case ValueKind::UInt32:
    case ValueKind::Int64:
    case ValueKind::UInt64: return true;
    default: return false;
    }
}

bool Value::IsNumeric() const
{
    return IsInteger() || IsFloatingPoint();
}

const ScriptClass* Value::GetClass() const
{
    // Set for enums and structs; by kind alone an enum would give its integer class.
    if (m_Class != nullptr)
        return m_Class;
    switch (m_Kind)
    {
    case ValueKind::Null: return nullptr;
    case ValueKind::Boolean: return ClassOf<bool>();
    case ValueKind::Char: return ClassOf<char16_t>();
    case ValueKind::Int8: return ClassOf<int8_t>();
    case ValueKind::UInt8: return ClassOf<uint8_t>();
    case ValueKind::Int16: return ClassOf<int16_t>();
    case ValueKind::UInt16: return ClassOf<uint16_t>();
    case ValueKind::Int32: return ClassOf<int32_t>();
    case ValueKind::UInt32: return ClassOf<uint32_t>();
    case ValueKind::Int64: return ClassOf<int64_t>();
    case ValueKind::UInt64: return ClassOf<uint64_t>();
    case ValueKind::Float32: return ClassOf<float>();
    case ValueKind::Float64: return ClassOf<double>();
    case ValueKind::String: return ClassOf<std::string>();
    case ValueKind::Type: return ClassOf<const ScriptClass*>();
    case ValueKind::Struct: return m_Box->valueClass;
    case ValueKind::Object: return m_Object->GetClass();
    }
    return nullptr;
}

bool Value::GetBoolean() const
{
    if (m_Kind != ValueKind::Boolean)
        detail::ThrowInvalidCast(*this, ClassOf<bool>());
    return m_Int != 0;
}

const std::string& Value::GetString() const
{
    if (m_Kind != ValueKind::String)
        detail::ThrowInvalidCast(*this, ClassOf<std::string>());
    return m_Box->text;
}

// Null gives a null pointer here, while GetString and GetType raise for it.
ScriptObject* Value::GetObject() const
{
    if (m_Kind == ValueKind::Null)
        return nullptr;
    if (m_Kind != ValueKind::Object)
        detail::ThrowInvalidCast(*this, ClassOf<ScriptObject>());
    return m_Object;
}

const ScriptClass* Value::GetType() const
{
    if (m_Kind != ValueKind::Type)
        detail::ThrowInvalidCast(*this, ClassOf<const ScriptClass*>());
    return m_Type;
}

const void* Value::GetStructData() const
{
    if (m_Kind != ValueKind::Struct)
        detail::ThrowInvalidCast(*this, ClassOf<Value>());
    return m_Box->data;
}

// Copies of a struct Value share one box, so a write through this pointer shows in each of them.
void* Value::GetMutableStructData()
{
    if (m_Kind != ValueKind::Struct)
        detail::ThrowInvalidCast(*this, ClassOf<Value>());
    return m_Box->data;
}

int64_t Value::GetRawInteger() const
{
    if (!IsInteger() && m_Kind != ValueKind::Boolean)
        detail::ThrowInvalidCast(*this, ClassOf<int64_t>());
    // A UInt64 above the int64 range comes back as the same bits read as signed:
    // 18446744073709551615 gives -1.
    return m_Int;
}

int64_t Value::ToInt64() const
{
    if (IsFloatingPoint())
    {
        double value = m_Kind == ValueKind::Float32 ? static_cast<double>(m_Float) : m_Double;
        // The range of int64 is [-2^63, 2^63); NaN fails both tests.
        if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
            detail::ThrowOverflow(ClassOf<int64_t>());
        // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<int64_t>(value);
    }
    if (m_Kind == ValueKind::UInt64)
    {
        if (m_UInt > static_cast<uint64_t>(INT64_MAX))
            detail::ThrowOverflow(ClassOf<int64_t>());
        return static_cast<int64_t>(m_UInt);
    }
    // Boolean ends here as an invalid cast, so true does not convert to 1.
    if (!IsInteger())
    {
        if (m_Kind == ValueKind::Null)
            detail::ThrowNullReference("Object reference not set to an instance of an object");
        detail::ThrowInvalidCast(*this, ClassOf<int64_t>());
    }
    return m_Int;
}

uint64_t Value::ToUInt64() const
{
    if (IsFloatingPoint())
    {
        double value = m_Kind == ValueKind::Float32 ? static_cast<double>(m_Float) : m_Double;
        // Since the cast cuts toward zero, -0.9 is accepted and gives 0, while -1.0 raises. NaN
        // fails the test and raises too.
        if (!(value > -1.0 && value < 18446744073709551616.0))
            detail::ThrowOverflow(ClassOf<uint64_t>());
        return static_cast<uint64_t>(value);
    }
    if (m_Kind == ValueKind::UInt64)
        return m_UInt;
    int64_t value = ToInt64();
    if (value < 0)
        detail::ThrowOverflow(ClassOf<uint64_t>());
    return static_cast<uint64_t>(value);
}

// Integers beyond 2^53 may be rounded: 9007199254740993 gives 9007199254740992.
double Value::ToDouble() const
{
    switch (m_Kind)
    {
    case ValueKind::Float32: return static_cast<double>(m_Float);
    case ValueKind::Float64: return m_Double;
    case ValueKind::UInt64: return static_cast<double>(m_UInt);
    default:
        if (IsInteger())
            return static_cast<double>(m_Int);
        if (m_Kind == ValueKind::Null)
            detail::ThrowNullReference("Object reference not set to an instance of an object");
        detail::ThrowInvalidCast(*this, ClassOf<double>());
    }
}

bool Value::Equals(const Value& other) const
{
    // Nothing is converted for the comparison: Int32 1 and Int64 1 differ, and so do an enum and
    // its plain number.
    if (m_Kind != other.m_Kind || m_Class != other.m_Class)
        return false;
    switch (m_Kind)
    {
    case ValueKind::Null: return true;
    // Floats compare as numbers, so NaN is unequal even to itself and 0.0 equals -0.0.
    case ValueKind::Float32: return m_Float == other.m_Float;
    case ValueKind::Float64: return m_Double == other.m_Double;
    case ValueKind::String: return m_Box->text == other.m_Box->text;
    case ValueKind::Type: return m_Type == other.m_Type;
    case ValueKind::Object: return m_Object == other.m_Object;
    case ValueKind::Struct:
        return m_Box == other.m_Box ||
               (m_Box->valueClass == other.m_Box->valueClass &&
                std::memcmp(m_Box->data, other.m_Box->data, m_Box->valueClass->GetStorage().size) == 0);
    default: return m_Int == other.m_Int;
    }
}

std::string Value::ToString() const
{
    // Enums carry an integer kind, so the switch below would print the number and not the name.
    if (IsEnum())
        return m_Class->GetEnumName(m_Int);
    char buffer[64];
    switch (m_Kind)
    {
    case ValueKind::Null: return "null";
    case ValueKind::Boolean: return m_Int != 0 ? "True" : "False";
    case ValueKind::Float32:
    {
        // to_chars writes the shortest text that reads back as the same float; widening 0.1f to
        // double first would print 0.10000000149011612. It adds no terminator, so the end pointer
        // sets the length.
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), m_Float);
        return std::string(buffer, result.ptr);
    }
    case ValueKind::Float64:
    {
        auto result = std::to_chars(buffer, buffer + sizeof(buffer), m_Double);
        return std::string(buffer, result.ptr);
    }
    // Read through m_Int, values above the int64 range would print as negative.
    case ValueKind::UInt64: return std::to_string(m_UInt);
    case ValueKind::String: return m_Box->text;
    case ValueKind::Type: return m_Type->GetFullName();
    case ValueKind::Struct: return m_Box->valueClass->GetFullName();
    case ValueKind::Object: return m_Object->GetClass()->GetFullName();
    default: return std::to_string(m_Int);
    }
}
} // namespace scripting
