#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"

namespace scripting
{
class ScriptClass;
}

// Settings for the editor's drawing of fields; nothing at run time reads them.
namespace Quarn::StateMachine::Actions
{
// Two classes (the second defaults to the first) and two integers for the field's drawer.
class PlovanFieldDisplayAttribute final : public QuarnEngine::InspectorFieldAttribute
{
public:
    PlovanFieldDisplayAttribute(const scripting::ScriptClass* a, const scripting::ScriptClass* b, int32_t i, int32_t j)
        : first(a), second(b), firstNumber(i), secondNumber(j)
    {
    }
    PlovanFieldDisplayAttribute(const scripting::ScriptClass* a, int32_t i, int32_t j) : PlovanFieldDisplayAttribute(a, a, i, j) {}
    // One integer is the first one: a form giving the second alone would have the same parameters.
    PlovanFieldDisplayAttribute(const scripting::ScriptClass* a, int32_t i) : PlovanFieldDisplayAttribute(a, a, i, 20) {}
    PlovanFieldDisplayAttribute(const scripting::ScriptClass* a, const scripting::ScriptClass* b, int32_t j)
        : PlovanFieldDisplayAttribute(a, b, 0, j)
    {
    }
    PlovanFieldDisplayAttribute(const scripting::ScriptClass* a, const scripting::ScriptClass* b) : PlovanFieldDisplayAttribute(a, b, 0, 20) {}
    explicit PlovanFieldDisplayAttribute(const scripting::ScriptClass* a) : PlovanFieldDisplayAttribute(a, a, 0, 20) {}
    ~PlovanFieldDisplayAttribute() override;

    const scripting::ScriptClass* first = nullptr;
    const scripting::ScriptClass* second = nullptr;
    int32_t firstNumber = 0;
    int32_t secondNumber = 20;
};

// Names the sibling field that holds the event target of an event field.
class PlovanEventTargetFieldAttribute final : public System::Attribute
{
public:
    explicit PlovanEventTargetFieldAttribute(std::string fieldName) : targetField(std::move(fieldName)) {}
    ~PlovanEventTargetFieldAttribute() override;
    std::string targetField;
};

// Marks the event fields of the pointer, drag and drop proxies.
class PlovanEventFieldAttribute final : public System::Attribute
{
public:
    PlovanEventFieldAttribute() = default;
    ~PlovanEventFieldAttribute() override;
};
} // namespace Quarn::StateMachine::Actions
