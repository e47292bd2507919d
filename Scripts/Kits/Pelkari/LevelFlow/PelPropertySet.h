#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/List.h"

namespace PelLevelManager
{
enum class PelPropertyType : int32_t
{
    Boolean = 0,
    Integer = 1,
    Float = 2,
    String = 3,
};

#define PEL_PROPERTY_VALUE_FIELDS(FIELD)                                 \
    FIELD(public, PelPropertyType, type, PelPropertyType::Boolean)       \
    FIELD(public, std::string, text, )

// One typed property of a profile: its type and its value as text (booleans and numbers in the
// invariant form of PelNumberText; a string as it is).
class PelPropertyValue final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelPropertyValue, PEL_PROPERTY_VALUE_FIELDS);

    PelPropertyValue();
    PelPropertyValue(PelPropertyType valueType, std::string valueText);
    ~PelPropertyValue() override;

    static scripting::Ref<PelPropertyValue> FromBoolean(bool value);
    static scripting::Ref<PelPropertyValue> FromInteger(int32_t value);
    static scripting::Ref<PelPropertyValue> FromFloat(float value);
    static scripting::Ref<PelPropertyValue> FromString(const std::string& value);

    // The same type and the same text.
    bool Equals(const scripting::Ref<PelPropertyValue>& other) const;
    int32_t GetHashCode() const;

    // Each asserts the type first (PelAssertionException naming the stored type), then reads the
    // text; a text that does not read raises System.FormatException.
    bool ToBoolean() const;
    int32_t ToInteger() const;
    float ToFloat() const;
    std::string ToText() const;

    // The stored token: the type's tag, then the text (a string's UTF-8 bytes in Base64).
    std::string Serialize() const;
    // Reads a token back; raises PelAssertionException for an unknown tag, System.FormatException for
    // a text that does not read (bad Base64 or UTF-8 included).
    static scripting::Ref<PelPropertyValue> Parse(const std::string& token);

    static const char* TypeTag(PelPropertyType valueType);
    static const char* TypeName(PelPropertyType valueType);
};

using PelPropertyDictionary = scripting::Dictionary<std::string, scripting::Ref<PelPropertyValue>>;

#define PEL_PROPERTY_SET_FIELDS(FIELD)                                                       \
    FIELD(public, std::string, name, )                                                      \
    FIELD(public, scripting::Ref<PelPropertyDictionary>, properties, PelPropertyDictionary::New())

// The properties of one level (or of the profile itself) and their stored line: the format version,
// the escaped set name, then escaped property names each followed by its value token, all separated
// by single spaces. The properties keep the order they were first set in.
class PelPropertySet final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelPropertySet, PEL_PROPERTY_SET_FIELDS);
    static constexpr int32_t FormatVersion = 3;

    PelPropertySet();
    explicit PelPropertySet(std::string setName);
    ~PelPropertySet() override;

    scripting::Ref<scripting::List<std::string>> GetPropertyNames() const;
    bool Has(const std::string& propertyName) const;
    // The stored text whatever its type.
    std::string GetAny(const std::string& propertyName) const;
    // A name that is not stored raises KeyNotFoundException; a value of another type the type assertion.
    bool GetBoolean(const std::string& propertyName) const;
    int32_t GetInteger(const std::string& propertyName) const;
    float GetFloat(const std::string& propertyName) const;
    std::string GetString(const std::string& propertyName) const;
    // True when the value changed (another type or another text).
    bool SetBoolean(const std::string& propertyName, bool value);
    bool SetInteger(const std::string& propertyName, int32_t value);
    bool SetFloat(const std::string& propertyName, float value);
    bool SetString(const std::string& propertyName, const std::string& value);
    bool SetValue(const std::string& propertyName, const scripting::Ref<PelPropertyValue>& value);

    static std::string Escape(const std::string& text);
    static std::string Unescape(const std::string& text);
    // The line, without a line end.
    std::string Serialize() const;
    // Reads one trimmed line. Null, after an error, for a version below 1. Raises
    // System.FormatException (or the value's own failure) for a line that does not read.
    static scripting::Ref<PelPropertySet> Parse(const std::string& line);
};
} // namespace PelLevelManager
