#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Attribute.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"

// Editor texts and markers attached to task classes and their fields. The running tree reads only
// InlineTaskNote (the loaders do); the rest serve the tree editor and keep what they were made with.
namespace Quarn::BehaviourTree
{
#define TREE_TEXT_NOTE_FIELDS(FIELD) FIELD(private, std::string, text, )

// The class's place in the editor's task menu, a path with "/" separators.
class CategoryNote final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(CategoryNote, TREE_TEXT_NOTE_FIELDS);
    explicit CategoryNote(std::string value) : text(std::move(value)) {}
    ~CategoryNote() override;
    const std::string& GetCategory() const { return text; }
};

class DescriptionNote final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(DescriptionNote, TREE_TEXT_NOTE_FIELDS);
    explicit DescriptionNote(std::string value) : text(std::move(value)) {}
    ~DescriptionNote() override;
    const std::string& GetDescription() const { return text; }
};

// The path of the class's editor icon.
class IconNote final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(IconNote, TREE_TEXT_NOTE_FIELDS);
    explicit IconNote(std::string value) : text(std::move(value)) {}
    ~IconNote() override;
    const std::string& GetIconPath() const { return text; }
};

class HelpLinkNote final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(HelpLinkNote, TREE_TEXT_NOTE_FIELDS);
    explicit HelpLinkNote(std::string value) : text(std::move(value)) {}
    ~HelpLinkNote() override;
    const std::string& GetLink() const { return text; }
};

// On a task field.
class TooltipNote final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(TooltipNote, TREE_TEXT_NOTE_FIELDS);
    explicit TooltipNote(std::string value) : text(std::move(value)) {}
    ~TooltipNote() override;
    const std::string& GetTooltip() const { return text; }
};

// A task-typed field whose task is stored inline in the field's data, not as a reference to
// another task of the tree.
class InlineTaskNote final : public System::Attribute
{
public:
    ~InlineTaskNote() override;
};

// Editor-only field markers.
// An output variable the task writes; the editor asks for it to be set.
class OutputVariableNote final : public System::Attribute
{
public:
    ~OutputVariableNote() override;
};

// An optional variable the task skips when it is unset.
class OptionalVariableNote final : public System::Attribute
{
public:
    ~OptionalVariableNote() override;
};

// A field holding tasks linked to this one (the editor draws the links).
class LinkedTaskNote final : public System::Attribute
{
public:
    ~LinkedTaskNote() override;
};

// A field the editor does not show.
class HiddenFieldNote final : public System::Attribute
{
public:
    ~HiddenFieldNote() override;
};

// A field the editor shows but does not let the designer change.
class ReadOnlyFieldNote final : public System::Attribute
{
public:
    ~ReadOnlyFieldNote() override;
};

#define TREE_FIELD_ORDER_NOTE_FIELDS(FIELD) FIELD(private, int32_t, order, 0)

// Where the editor lists the field among the class's fields.
class FieldOrderNote final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(FieldOrderNote, TREE_FIELD_ORDER_NOTE_FIELDS);
    explicit FieldOrderNote(int32_t value) : order(value) {}
    ~FieldOrderNote() override;
    int32_t GetOrder() const { return order; }
};

#define TREE_REQUIRED_COMPONENT_NOTE_FIELDS(FIELD) FIELD(private, const scripting::ScriptClass*, componentType, nullptr)

// A game-object field whose object should carry a component of this type.
class RequiredComponentNote final : public System::Attribute
{
    SCRIPT_DECLARE_FIELDS(RequiredComponentNote, TREE_REQUIRED_COMPONENT_NOTE_FIELDS);
    explicit RequiredComponentNote(const scripting::ScriptClass* type) : componentType(type) {}
    ~RequiredComponentNote() override;
    const scripting::ScriptClass* GetComponentType() const { return componentType; }
};
} // namespace Quarn::BehaviourTree
