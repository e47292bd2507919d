#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/Value.h"

// Attributes that annotate members, parameters and fields of the script side with a text or a bare
// mark. They hold data only.
namespace QuarnEngine
{
// On an optional parameter: its default value as source text ("Mathf.Infinity", "null", "\"\"").
// The text may itself be missing (null), which is not the same as an empty text.
class ParameterDefaultAttribute : public System::Attribute
{
public:
    // A missing text.
    ParameterDefaultAttribute() = default;
    explicit ParameterDefaultAttribute(std::string value);
    ~ParameterDefaultAttribute() override;

    // The text, or null when it is missing.
    scripting::Value get_value() const;
    bool HasValue() const { return m_HasValue; }
    // False unless other is a ParameterDefaultAttribute (or derived); two missing texts are equal.
    bool EqualsObject(const scripting::Value& other) const;
    // Equal attributes hash alike: a missing text hashes to 0.
    int32_t GetHashCode() const;

private:
    std::string m_Value;
    bool m_HasValue = false;
};

// On an engine API member that is one overload of several.
class OverloadMarkerAttribute : public System::Attribute
{
public:
    ~OverloadMarkerAttribute() override;
};

// On a serialized field: a name under which the field was stored before. The script bridge finds
// this class by its name.
class FormerlySerializedAsAttribute : public System::Attribute
{
public:
    explicit FormerlySerializedAsAttribute(std::string oldName);
    ~FormerlySerializedAsAttribute() override;
    const std::string& get_oldName() const { return m_OldName; }

private:
    std::string m_OldName;
};

// The four rules a RuleTextAttribute can be made from; its text is the value's name.
enum class RuleValue : int32_t
{
    None = 0,
    Recommended = 1,
    Required = 2,
    Forbidden = 3,
};

// On an engine API member: a rule, kept as text.
class RuleTextAttribute : public System::Attribute
{
public:
    // The text is the value's name as the runtime renders it (its number for a value without a name).
    explicit RuleTextAttribute(RuleValue rule);
    explicit RuleTextAttribute(std::string text);
    ~RuleTextAttribute() override;
    const std::string& ToString() const { return m_Text; }

private:
    std::string m_Text;
};
} // namespace QuarnEngine
