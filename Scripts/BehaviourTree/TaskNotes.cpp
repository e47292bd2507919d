#include "Scripts/BehaviourTree/TaskNotes.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"

namespace Quarn::BehaviourTree
{
CategoryNote::~CategoryNote() = default;
DescriptionNote::~DescriptionNote() = default;
IconNote::~IconNote() = default;
HelpLinkNote::~HelpLinkNote() = default;
TooltipNote::~TooltipNote() = default;
InlineTaskNote::~InlineTaskNote() = default;
OutputVariableNote::~OutputVariableNote() = default;
OptionalVariableNote::~OptionalVariableNote() = default;
LinkedTaskNote::~LinkedTaskNote() = default;
HiddenFieldNote::~HiddenFieldNote() = default;
ReadOnlyFieldNote::~ReadOnlyFieldNote() = default;
FieldOrderNote::~FieldOrderNote() = default;
RequiredComponentNote::~RequiredComponentNote() = default;
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::CategoryNote, TreeStoredNames::kRuntimeLibrary, "CategoryNote", TREE_TEXT_NOTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::DescriptionNote, TreeStoredNames::kRuntimeLibrary, "DescriptionNote", TREE_TEXT_NOTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::IconNote, TreeStoredNames::kRuntimeLibrary, "IconNote", TREE_TEXT_NOTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::HelpLinkNote, TreeStoredNames::kRuntimeLibrary, "HelpLinkNote", TREE_TEXT_NOTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::TooltipNote, TreeStoredNames::kRuntimeLibrary, "TooltipNote", TREE_TEXT_NOTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
}
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::InlineTaskNote, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "InlineTaskNote")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::OutputVariableNote, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "OutputVariableNote")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::OptionalVariableNote, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "OptionalVariableNote")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::LinkedTaskNote, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "LinkedTaskNote")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::HiddenFieldNote, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "HiddenFieldNote")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::ReadOnlyFieldNote, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "ReadOnlyFieldNote")
{
    c.Base<System::Attribute>();
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::FieldOrderNote, TreeStoredNames::kRuntimeLibrary, "FieldOrderNote", TREE_FIELD_ORDER_NOTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<int32_t>();
}
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::RequiredComponentNote, TreeStoredNames::kRuntimeLibrary, "RequiredComponentNote",
                               TREE_REQUIRED_COMPONENT_NOTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<const scripting::ScriptClass*>();
}
