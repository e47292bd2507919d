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

class PropertyListValue;
using PropertyListArray = std::vector<PropertyListValue>;
// Keys in the order they were added; a dictionary holds each key once.
using PropertyListDictionary = std::vector<std::pair<std::string, PropertyListValue>>;

// One value of a platform property list, the form the platform hands payloads in (notification
// payloads, user information, annotations): nothing, a boolean, a number, a string, raw bytes, a
// date, an array or a dictionary.
class PropertyListValue
{
public:
    using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<uint8_t>, PropertyListDate,
                                 PropertyListArray, PropertyListDictionary>;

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
