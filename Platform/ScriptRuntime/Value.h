#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/ScriptTypes.h"

namespace scripting
{
enum class ValueKind : uint8_t
{
    Null,
    Boolean,
    Char,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float32,
    Float64,
    String,
    Type,   // a System.Type: the class record itself
    Struct, // a value type other than the primitives; enums are stored under their integer kind
    Object,
};

// A boxed script value, as passed to invocation by name and to reflection. Primitives are held
// inline; strings and value types sit in a shared box, so copies of one Value alias one box the
// way copies of an object reference do; objects are held by a strong reference.
class Value
{
public:
    Value() noexcept {}
    Value(std::nullptr_t) noexcept {}
    Value(bool v) noexcept : m_Kind(ValueKind::Boolean) { m_Int = v ? 1 : 0; }
    Value(char16_t v) noexcept : m_Kind(ValueKind::Char) { m_Int = v; }
    Value(int8_t v) noexcept : m_Kind(ValueKind::Int8) { m_Int = v; }
    Value(uint8_t v) noexcept : m_Kind(ValueKind::UInt8) { m_Int = v; }
    Value(int16_t v) noexcept : m_Kind(ValueKind::Int16) { m_Int = v; }
    Value(uint16_t v) noexcept : m_Kind(ValueKind::UInt16) { m_Int = v; }
    Value(int32_t v) noexcept : m_Kind(ValueKind::Int32) { m_Int = v; }
    Value(uint32_t v) noexcept : m_Kind(ValueKind::UInt32) { m_Int = v; }
    Value(int64_t v) noexcept : m_Kind(ValueKind::Int64) { m_Int = v; }
    Value(uint64_t v) noexcept : m_Kind(ValueKind::UInt64) { m_UInt = v; }
    Value(long long v) noexcept : m_Kind(ValueKind::Int64) { m_Int = v; }
    Value(unsigned long long v) noexcept : m_Kind(ValueKind::UInt64) { m_UInt = v; }
    Value(float v) noexcept : m_Kind(ValueKind::Float32) { m_Float = v; }
    Value(double v) noexcept : m_Kind(ValueKind::Float64) { m_Double = v; }
    Value(const char* text);
    Value(std::string_view text);
    Value(const std::string& text) : Value(std::string_view(text)) {}
    Value(ScriptObject* object) noexcept;
    template<class T>
    Value(const Ref<T>& ref) noexcept : Value(ref.GetObject())
    {
    }

    static Value FromType(const ScriptClass* type);
    // A copy of a value-type instance of the class (its registered copy operation is used).
    static Value FromStruct(const ScriptClass* valueClass, const void* data);
    // An enumeration value: stored as the enum's integer kind and tagged with its class.
    static Value FromEnum(const ScriptClass* enumClass, int64_t value);

    Value(const Value& other) noexcept;
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other) noexcept;
    Value& operator=(Value&& other) noexcept;
    ~Value();

    ValueKind GetKind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == ValueKind::Null; }
    bool IsNumeric() const; // integers, char and floating point (not boolean)
    bool IsInteger() const;
    bool IsFloatingPoint() const { return m_Kind == ValueKind::Float32 || m_Kind == ValueKind::Float64; }
    bool IsEnum() const { return m_Class != nullptr && m_Kind != ValueKind::Struct; }

    // Run-time type: the primitive's class, the struct's or enum's class, the object's class;
    // null for the null value.
    const ScriptClass* GetClass() const;

    // Exact readers: no conversion. They raise System::InvalidCastException on another kind.
    bool GetBoolean() const;
    const std::string& GetString() const;
    ScriptObject* GetObject() const; // null for the null value; raises for non-objects
    const ScriptClass* GetType() const;
    const void* GetStructData() const;
    void* GetMutableStructData(); // writes are seen by every copy of this box

    // The raw integer of an integral, char, boolean or enum value; raises for others.
    int64_t GetRawInteger() const;

    // Numeric conversions used by invocation: any numeric kind (and enums) converts; floating
    // point to integer truncates toward zero; a result outside the target range raises
    // System::OverflowException; anything else raises System::InvalidCastException.
    int64_t ToInt64() const;
    uint64_t ToUInt64() const;
    double ToDouble() const;

    // Identity of objects, equality of primitives and strings, bytes of value types.
    bool Equals(const Value& other) const;
    // A display text ("null", "True", "3", "1.5", the string, the class name of others).
    std::string ToString() const;

private:
    struct Box;
    void ReleaseBox() noexcept;
    void RetainBox() const noexcept;

    ValueKind m_Kind = ValueKind::Null;
    const ScriptClass* m_Class = nullptr; // struct and enum values only
    union
    {
        int64_t m_Int = 0;
        uint64_t m_UInt;
        float m_Float;
        double m_Double;
        ScriptObject* m_Object;
        const ScriptClass* m_Type;
        Box* m_Box;
    };
};
} // namespace scripting
