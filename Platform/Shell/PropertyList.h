#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A moment as the platform's dates count it: seconds since 1 January 2001, 00:00 UTC.
struct PropertyListDate
{
    double secondsSince2001 = 0.0;
    bool operator==(const PropertyListDate&) const = default;
};

// A number with the platform's type code for how it was made ("c" char or boolean, "s" short, "i" int,
// "q" 64-bit integer, "f" float, "d" double, "I" unsigned int, ...). Integer codes read `integer`,
// the floating-point codes "f" and "d" read `real`. Booleans, 64-bit integers and doubles made in
// this program are the plain alternatives of PropertyListValue instead.
struct PropertyListNumber
{
    std::string typeCode;
    int64_t integer = 0;
    double real = 0.0;
    bool operator==(const PropertyListNumber&) const = default;
};

// An object of a class property lists do not carry (the platform hands such objects in user
// information too), known only by its class name.
struct PropertyListOtherObject
{
    std::string className;
    bool operator==(const PropertyListOtherObject&) const = default;
};

// A dictionary key: a string, as property lists have them, or a number, which platform dictionaries
// may hold as keys too.
class PropertyListKey
{
public:
    PropertyListKey(const char* text) : m_Text(text) {}
    PropertyListKey(std::string text) : m_Text(std::move(text)) {}
    static PropertyListKey Number(int64_t number)
    {
        PropertyListKey key("");
        key.m_IsString = false;
        key.m_Number = number;
        return key;
    }

    bool IsString() const { return m_IsString; }
    // The text; "" for a number.
    const std::string& GetString() const { return m_Text; }
    int64_t GetNumber() const { return m_Number; }
    bool operator==(const PropertyListKey&) const = default;
    friend bool operator==(const PropertyListKey& key, std::string_view text) { return key.m_IsString && key.m_Text == text; }

private:
    std::string m_Text;
    int64_t m_Number = 0;
    bool m_IsString = true;
};

class PropertyListValue;
using PropertyListArray = std::vector<PropertyListValue>;
// Keys in the order they were added; a dictionary holds each key once.
using PropertyListDictionary = std::vector<std::pair<PropertyListKey, PropertyListValue>>;

// One value of a platform property list, the form the platform hands payloads in (notification
// payloads, user information, annotations): nothing, a boolean, a number, a string, raw bytes, a
// date, an array or a dictionary; from platform objects also a number with its type code or an object
// of another class.
class PropertyListValue
{
public:
    using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<uint8_t>, PropertyListDate,
                                 PropertyListArray, PropertyListDictionary, PropertyListNumber, PropertyListOtherObject>;

    PropertyListValue() = default;
    PropertyListValue(bool value) : m_Value(value) {}
    PropertyListValue(int value) : m_Value(static_cast<int64_t>(value)) {}
    PropertyListValue(int64_t value) : m_Value(value) {}
    PropertyListValue(double value) : m_Value(value) {}
    PropertyListValue(const char* value) : m_Value(std::string(value)) {}
    PropertyListValue(std::string value) : m_Value(std::move(value)) {}
    PropertyListValue(std::vector<uint8_t> value) : m_Value(std::move(value)) {}
    PropertyListValue(PropertyListDate value) : m_Value(value) {}
    PropertyListValue(PropertyListArray value) : m_Value(std::move(value)) {}
    PropertyListValue(PropertyListDictionary value) : m_Value(std::move(value)) {}
    PropertyListValue(PropertyListNumber value) : m_Value(std::move(value)) {}
    PropertyListValue(PropertyListOtherObject value) : m_Value(std::move(value)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_Value); }
    // The value when it holds that type, else null.
    template <class T>
    const T* Get() const
    {
        return std::get_if<T>(&m_Value);
    }
    const Storage& GetStorage() const { return m_Value; }
    bool operator==(const PropertyListValue& other) const { return m_Value == other.m_Value; }

private:
    Storage m_Value;
};

// The value stored under the key, or null.
const PropertyListValue* FindPropertyListKey(const PropertyListDictionary& dictionary, std::string_view key);
