#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Attribute.h"

// Attributes on serialized fields (one on component classes) that say how a field is shown and
// edited. Nothing in the running program reads them back; they exist for the data's tools.
namespace QuarnEngine
{
// The base of the family and of the kits' own field attributes.
class InspectorFieldAttribute : public System::Attribute
{
public:
    InspectorFieldAttribute() = default;
    ~InspectorFieldAttribute() override;
};

class FieldHintAttribute : public InspectorFieldAttribute
{
public:
    explicit FieldHintAttribute(std::string hint) : m_Hint(std::move(hint)) {}
    ~FieldHintAttribute() override;
    std::string m_Hint;
};

class FieldGroupTitleAttribute : public InspectorFieldAttribute
{
public:
    explicit FieldGroupTitleAttribute(std::string title) : m_Title(std::move(title)) {}
    ~FieldGroupTitleAttribute() override;
    std::string m_Title;
};

class FieldGapAttribute : public InspectorFieldAttribute
{
public:
    explicit FieldGapAttribute(float height) : m_Height(height) {}
    ~FieldGapAttribute() override;
    float m_Height = 0.0f;
};

// The bounds are kept as given, even when the minimum exceeds the maximum.
class FieldValueRangeAttribute : public InspectorFieldAttribute
{
public:
    FieldValueRangeAttribute(float min, float max) : m_Min(min), m_Max(max) {}
    ~FieldValueRangeAttribute() override;
    float m_Min = 0.0f;
    float m_Max = 0.0f;
};

class FieldMultilineAttribute : public InspectorFieldAttribute
{
public:
    FieldMultilineAttribute() = default;
    ~FieldMultilineAttribute() override;
    int32_t m_Lines = 3;
};

class FieldTextAreaAttribute : public InspectorFieldAttribute
{
public:
    FieldTextAreaAttribute(int32_t minLines, int32_t maxLines) : m_MinLines(minLines), m_MaxLines(maxLines) {}
    ~FieldTextAreaAttribute() override;
    int32_t m_MinLines = 0;
    int32_t m_MaxLines = 0;
};

// On a component class.
class ComponentClassMarkAttribute : public System::Attribute
{
public:
    ComponentClassMarkAttribute() = default;
    ~ComponentClassMarkAttribute() override;
};
} // namespace QuarnEngine
