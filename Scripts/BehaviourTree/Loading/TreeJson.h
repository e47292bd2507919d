#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Value.h"

namespace Quarn::BehaviourTree
{
// One plain value of the tree runtime's JSON: null, bool, int64, double, text, list or map. Maps
// keep their members in the order first seen; a repeated member takes the later value in the
// earlier place. Float and Other are for writing only: a single-precision number, and any value of
// the script runtime, which the writer takes as the JSON value it is (text, bool, list, map) or
// else writes as its own text (see TreeJsonWriter).
class TreeJsonValue
{
public:
    enum class Kind : uint8_t
    {
        Null,
        Bool,
        Int,
        Double,
        Float,
        String,
        Other,
        Array,
        Object,
    };
    using ArrayItems = std::vector<TreeJsonValue>;
    using Member = std::pair<std::string, TreeJsonValue>;

    TreeJsonValue() = default;
    TreeJsonValue(std::nullptr_t) {}
    TreeJsonValue(bool value) : m_Kind(Kind::Bool), m_Int(value ? 1 : 0) {}
    TreeJsonValue(int32_t value) : m_Kind(Kind::Int), m_Int(value) {}
    TreeJsonValue(int64_t value) : m_Kind(Kind::Int), m_Int(value) {}
    TreeJsonValue(double value) : m_Kind(Kind::Double), m_Double(value) {}
    TreeJsonValue(float value) : m_Kind(Kind::Float), m_Double(value) {}
    TreeJsonValue(const char* text) : m_Kind(Kind::String), m_Text(text) {}
    TreeJsonValue(std::string text) : m_Kind(Kind::String), m_Text(std::move(text)) {}
    static TreeJsonValue MakeOther(scripting::Value value);
    static TreeJsonValue MakeArray(ArrayItems items = {});
    static TreeJsonValue MakeObject();

    Kind GetKind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == Kind::Null; }
    bool IsBool() const { return m_Kind == Kind::Bool; }
    bool IsNumber() const { return m_Kind == Kind::Int || m_Kind == Kind::Double || m_Kind == Kind::Float; }
    bool IsString() const { return m_Kind == Kind::String; }
    bool IsArray() const { return m_Kind == Kind::Array; }
    bool IsObject() const { return m_Kind == Kind::Object; }

    bool GetBool() const { return m_Int != 0; }
    int64_t GetInt() const { return m_Int; }
    double GetDouble() const { return m_Double; }
    // A number of either kind as a double.
    double AsDouble() const { return m_Kind == Kind::Int ? static_cast<double>(m_Int) : m_Double; }
    const std::string& GetString() const { return m_Text; }
    const scripting::Value& GetOther() const { return m_Other; }
    const ArrayItems& GetItems() const { return m_Items; }
    ArrayItems& GetItems() { return m_Items; }
    const std::vector<Member>& GetMembers() const { return m_Members; }

    // Maps: the member's value, or null when absent (or when this is no map).
    const TreeJsonValue* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // Maps: sets the member, keeping the place of an earlier one of that name.
    void Set(std::string name, TreeJsonValue value);
    // Arrays: appends.
    void Add(TreeJsonValue value) { m_Items.push_back(std::move(value)); }

private:
    Kind m_Kind = Kind::Null;
    int64_t m_Int = 0;
    double m_Double = 0.0;
    std::string m_Text;
    scripting::Value m_Other;
    ArrayItems m_Items;
    std::vector<Member> m_Members;
    std::unordered_map<std::string, size_t> m_MemberIndex;
};

// The entry point of the JSON module.
class TreeJson
{
public:
    // Null text gives null. A text that ends where a token is expected, a bad escape or nesting
    // deeper than the fixed limit raises System.FormatException.
    static TreeJsonValue ParseText(const std::string* text);
    static std::string WriteText(const TreeJsonValue& value);
};

// Reads one value; text after it is ignored. An unknown word where a value is expected makes the
// enclosing map or list null.
class TreeJsonReader
{
public:
    static TreeJsonValue Parse(std::string_view text);
};

// Indented JSON text: members one per line, indented by tabs; lists on one line. Numbers of both
// precisions are written in the runtime's culture-independent round-trip form; a script runtime value
// that is no text, bool, list, map or character is written as a number when it is one, as its
// components in parentheses (unquoted) when it is a Vector2, Vector3, Vector4 or Quaternion, and
// else as its quoted text form (a colour as "RGBA(...)").
class TreeJsonWriter
{
public:
    static std::string Write(const TreeJsonValue& value);
};
} // namespace Quarn::BehaviourTree
