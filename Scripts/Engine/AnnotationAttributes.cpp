/*
 * Defines the constructors, equality and hash of the annotation attributes and registers the
 * classes, with the RuleValue enum, under the names scripts see. An attribute gets its text when
 * it is constructed and offers no setter for it. ParameterDefaultAttribute brings its own equality
 * and hash; both work from the same two fields and must change together, or equal keys would land
 * apart in a hashed table.
 */
#include "Scripts/Engine/AnnotationAttributes.h"

#include <utility>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/TypeOf.h"

namespace QuarnEngine
{
// The flag goes up whatever the text is, so an empty default counts as present.
ParameterDefaultAttribute::ParameterDefaultAttribute(std::string value) : m_Value(std::move(value)), m_HasValue(true) {}
ParameterDefaultAttribute::~ParameterDefaultAttribute() = default;

scripting::Value ParameterDefaultAttribute::get_value() const
{
    return m_HasValue ? scripting::Value(m_Value) : scripting::Value();
}

bool ParameterDefaultAttribute::EqualsObject(const scripting::Value& other) const
{
    if (other.GetKind() != scripting::ValueKind::Object)
        return false;
    // The cast gives null for an object of another class and for a null pointer alike, so both end
    // as not equal.
    const auto* that = dynamic_cast<const ParameterDefaultAttribute*>(other.GetObject());
    if (that == nullptr)
        return false;
    if (!m_HasValue)
        return !that->m_HasValue;
    // The flag is compared before the text because a missing text and an empty one both hold an
    // empty m_Value.
    return that->m_HasValue && m_Value == that->m_Value;
}

int32_t ParameterDefaultAttribute::GetHashCode() const
{
    // Not the object's identity hash: two attributes without a text compare equal, and with identity
    // hashes a hashed set or table would keep both as different keys.
    if (!m_HasValue)
        return 0;
    // FNV-1a over the UTF-8 bytes: stable from run to run.
    uint32_t hash = 2166136261u;
    // Unsigned bytes matter here: a signed char above 127 would be sign-extended and flip the
    // upper 24 bits too.
    for (unsigned char byte : m_Value)
        hash = (hash ^ byte) * 16777619u;
    // Large hashes come out negative: the text "a" gives 0xE40C292C, returned as -468965076.
    return static_cast<int32_t>(hash);
}

OverloadMarkerAttribute::~OverloadMarkerAttribute() = default;

FormerlySerializedAsAttribute::FormerlySerializedAsAttribute(std::string oldName) : m_OldName(std::move(oldName)) {}
FormerlySerializedAsAttribute::~FormerlySerializedAsAttribute() = default;

// The name comes from the items registered for RuleValue below, so Required becomes the text
// "Required", and renaming an item there changes this text.
RuleTextAttribute::RuleTextAttribute(RuleValue rule)
    : RuleTextAttribute(scripting::ClassOf<RuleValue>()->GetEnumName(static_cast<int64_t>(rule)))
{
}
RuleTextAttribute::RuleTextAttribute(std::string text) : m_Text(std::move(text)) {}
RuleTextAttribute::~RuleTextAttribute() = default;
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::ParameterDefaultAttribute, "QuarnEngine.dll", "QuarnEngine", "ParameterDefaultAttribute")
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
    c.Method<&QuarnEngine::ParameterDefaultAttribute::get_value>("get_value");
    c.Method<&QuarnEngine::ParameterDefaultAttribute::EqualsObject>("Equals");
    c.Method<&QuarnEngine::ParameterDefaultAttribute::GetHashCode>("GetHashCode");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::OverloadMarkerAttribute, "QuarnEngine.dll", "QuarnEngine", "OverloadMarkerAttribute")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(QuarnEngine::FormerlySerializedAsAttribute, "QuarnEngine.dll", "QuarnEngine", "FormerlySerializedAsAttribute")
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
    c.Method<&QuarnEngine::FormerlySerializedAsAttribute::get_oldName>("get_oldName");
}
SCRIPT_REGISTER_CLASS(QuarnEngine::RuleValue, "QuarnEngine.dll", "QuarnEngine", "RuleValue")
{
    c.Item("None", QuarnEngine::RuleValue::None);
    c.Item("Recommended", QuarnEngine::RuleValue::Recommended);
    c.Item("Required", QuarnEngine::RuleValue::Required);
    c.Item("Forbidden", QuarnEngine::RuleValue::Forbidden);
}
SCRIPT_REGISTER_CLASS(QuarnEngine::RuleTextAttribute, "QuarnEngine.dll", "QuarnEngine", "RuleTextAttribute")
{
    c.Base<System::Attribute>();
    c.Constructor<QuarnEngine::RuleValue>();
    c.Constructor<std::string>();
    c.Method<&QuarnEngine::RuleTextAttribute::ToString>("ToString");
}
