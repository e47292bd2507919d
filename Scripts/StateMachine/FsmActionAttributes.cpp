/*
 * Describes to the script runtime the attributes that annotate action classes and their fields,
 * together with the two enumerations some of them take. Each attribute is registered with
 * System::Attribute as its base, and those that take arguments list the constructor signatures
 * they accept. The category attribute ties the parts together: its constructor turns an
 * enumeration code into text by asking the runtime for the registered name, so it depends on the
 * enumeration's registration below.
 */
#include "Scripts/StateMachine/FsmActionAttributes.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
// Defaulted out of line, so the destructors have a single definition here and just destroy the
// members. An attribute class whose header declares its destructor the same way needs a line in
// this list, or the program does not link.
FsmTooltipAttribute::~FsmTooltipAttribute() = default;
FsmRequiredFieldAttribute::~FsmRequiredFieldAttribute() = default;
FsmCategoryAttribute::~FsmCategoryAttribute() = default;
FsmUiHintAttribute::~FsmUiHintAttribute() = default;
FsmCheckForComponentAttribute::~FsmCheckForComponentAttribute() = default;
FsmSectionAttribute::~FsmSectionAttribute() = default;
FsmFloatRangeAttribute::~FsmFloatRangeAttribute() = default;
FsmHelpUrlAttribute::~FsmHelpUrlAttribute() = default;
FsmCompoundArrayAttribute::~FsmCompoundArrayAttribute() = default;
FsmTitleAttribute::~FsmTitleAttribute() = default;
FsmObjectTypeAttribute::~FsmObjectTypeAttribute() = default;
FsmAnyKindMarkerAttribute::~FsmAnyKindMarkerAttribute() = default;
FsmNoteAttribute::~FsmNoteAttribute() = default;
FsmSpareMarkerAttribute::~FsmSpareMarkerAttribute() = default;

// Keeps the category as text, not as a code. FsmMissingAction passes FsmActionCategory::Debug,
// code 2, and the lookup finds the item registered with that value, so category becomes "Debug".
// The enumeration has to be known to the runtime by the time such an attribute is built.
FsmCategoryAttribute::FsmCategoryAttribute(FsmActionCategory code)
    : category(scripting::ClassOf<FsmActionCategory>()->GetEnumName(static_cast<int64_t>(code)))
{
}
} // namespace Quarn::StateMachine

// The texts below are what the category constructor gets back from GetEnumName, so changing one
// changes the category of the actions that name it by code. An enumerator without an item here has
// no registered name to be found.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmActionCategory, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmActionCategory")
{
    using Quarn::StateMachine::FsmActionCategory;
    // Text and constant are separate arguments and the compiler does not compare them, so a
    // renamed constant leaves the registered name as it was, and a mismatched pair still builds.
    c.Item("Animation", FsmActionCategory::Animation);
    c.Item("Audio", FsmActionCategory::Audio);
    c.Item("Debug", FsmActionCategory::Debug);
    c.Item("Quaternion", FsmActionCategory::Quaternion);
    c.Item("GameObject", FsmActionCategory::GameObject);
    c.Item("GUI", FsmActionCategory::GUI);
    c.Item("Input", FsmActionCategory::Input);
    c.Item("Math", FsmActionCategory::Math);
    c.Item("Movie", FsmActionCategory::Movie);
    c.Item("Physics", FsmActionCategory::Physics);
    c.Item("Renderer", FsmActionCategory::Renderer);
    c.Item("ScriptControl", FsmActionCategory::ScriptControl);
    c.Item("StateMachine", FsmActionCategory::StateMachine);
    c.Item("Effects", FsmActionCategory::Effects);
    c.Item("Transform", FsmActionCategory::Transform);
    c.Item("Trigonometry", FsmActionCategory::Trigonometry);
    c.Item("String", FsmActionCategory::String);
    c.Item("Convert", FsmActionCategory::Convert);
    c.Item("GUIElement", FsmActionCategory::GUIElement);
    c.Item("Vector3", FsmActionCategory::Vector3);
    c.Item("Material", FsmActionCategory::Material);
    c.Item("Lights", FsmActionCategory::Lights);
    c.Item("Camera", FsmActionCategory::Camera);
    c.Item("RenderSettings", FsmActionCategory::RenderSettings);
    c.Item("Color", FsmActionCategory::Color);
    c.Item("Level", FsmActionCategory::Level);
    c.Item("GUILayout", FsmActionCategory::GUILayout);
    c.Item("Logic", FsmActionCategory::Logic);
    c.Item("Mobile", FsmActionCategory::Mobile);
    c.Item("Array", FsmActionCategory::Array);
    c.Item("Tween", FsmActionCategory::Tween);
    c.Item("Time", FsmActionCategory::Time);
    c.Item("Character", FsmActionCategory::Character);
    c.Item("Device", FsmActionCategory::Device);
    c.Item("Events", FsmActionCategory::Events);
    // A category of its own beside Physics. Names are whole texts with no hierarchy, so an action
    // filed under one is not filed under the other.
    c.Item("Physics2D", FsmActionCategory::Physics2D);
    c.Item("Sprites", FsmActionCategory::Sprites);
    c.Item("AnimateVariables", FsmActionCategory::AnimateVariables);
    c.Item("Scene", FsmActionCategory::Scene);
    c.Item("Rect", FsmActionCategory::Rect);
    c.Item("EngineObject", FsmActionCategory::EngineObject);
    c.Item("Application", FsmActionCategory::Application);
    c.Item("Pool", FsmActionCategory::Pool);
    c.Item("UI", FsmActionCategory::UI);
    c.Item("Network", FsmActionCategory::Network);
    c.Item("Vector2", FsmActionCategory::Vector2);
}

// Registered in the same way as the categories, but FsmUiHintAttribute's constructor takes the
// enumeration value itself, where the category attribute also accepts text.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmUiHint, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmUiHint")
{
    using Quarn::StateMachine::FsmUiHint;
    // The absence of a hint is an item too, so it has a registered name like the others.
    c.Item("None", FsmUiHint::None);
    c.Item("TextArea", FsmUiHint::TextArea);
    c.Item("Behaviour", FsmUiHint::Behaviour);
    c.Item("Script", FsmUiHint::Script);
    c.Item("ScriptMethod", FsmUiHint::ScriptMethod);
    c.Item("Coroutine", FsmUiHint::Coroutine);
    // The categories have an "Animation" item as well. The two do not clash, because each belongs
    // to its own enumeration class.
    c.Item("Animation", FsmUiHint::Animation);
    c.Item("Tag", FsmUiHint::Tag);
    c.Item("Layer", FsmUiHint::Layer);
    c.Item("Description", FsmUiHint::Description);
    c.Item("Variable", FsmUiHint::Variable);
    c.Item("ScriptComponent", FsmUiHint::ScriptComponent);
    c.Item("Comment", FsmUiHint::Comment);
    c.Item("ShaderColorProperty", FsmUiHint::ShaderColorProperty);
    c.Item("ShaderTextureProperty", FsmUiHint::ShaderTextureProperty);
    c.Item("MachineName", FsmUiHint::MachineName);
    c.Item("MachineEvent", FsmUiHint::MachineEvent);
    c.Item("MachineFloat", FsmUiHint::MachineFloat);
    c.Item("MachineInt", FsmUiHint::MachineInt);
    c.Item("MachineBool", FsmUiHint::MachineBool);
    c.Item("MachineString", FsmUiHint::MachineString);
    c.Item("MachineVector3", FsmUiHint::MachineVector3);
    c.Item("MachineGameObject", FsmUiHint::MachineGameObject);
    c.Item("MachineColor", FsmUiHint::MachineColor);
    c.Item("MachineRect", FsmUiHint::MachineRect);
    c.Item("MachineMaterial", FsmUiHint::MachineMaterial);
    c.Item("MachineTexture", FsmUiHint::MachineTexture);
    c.Item("MachineQuaternion", FsmUiHint::MachineQuaternion);
    c.Item("MachineObject", FsmUiHint::MachineObject);
    c.Item("MachineVector2", FsmUiHint::MachineVector2);
}

// The declared form of registration also takes the attribute's field list, so a field added to
// that macro is registered without a change here.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmTooltipAttribute, FsmStoredNames::kStateMachineLibrary, "FsmTooltipAttribute", FSM_TOOLTIP_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    // The template arguments are the constructor's parameter types and have to match one the C++
    // class offers. This is the form used with a single text, both on a class, as for
    // FsmMissingAction, and on a field, as for its actionName.
    c.Constructor<std::string>();
}

// A marker: it registers no fields and no constructor with arguments, so its presence on a field
// is all it says. That is why it uses the plain form without a field list.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmRequiredFieldAttribute, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmRequiredFieldAttribute")
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmCategoryAttribute, FsmStoredNames::kStateMachineLibrary, "FsmCategoryAttribute", FSM_CATEGORY_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    // Two ways to name a category: free text, which need not match an enumeration item, or a code,
    // which is turned into its registered name.
    c.Constructor<std::string>();
    c.Constructor<Quarn::StateMachine::FsmActionCategory>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmUiHintAttribute, FsmStoredNames::kStateMachineLibrary, "FsmUiHintAttribute", FSM_UI_HINT_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<Quarn::StateMachine::FsmUiHint>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmCheckForComponentAttribute, FsmStoredNames::kStateMachineLibrary, "FsmCheckForComponentAttribute", FSM_CHECK_FOR_COMPONENT_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    // One, two or three classes can be given, each count with its own signature. They are passed
    // as the runtime's class descriptions, not as C++ types, and a fourth would need a new
    // constructor and a line here.
    c.Constructor<const scripting::ScriptClass*>();
    c.Constructor<const scripting::ScriptClass*, const scripting::ScriptClass*>();
    c.Constructor<const scripting::ScriptClass*, const scripting::ScriptClass*, const scripting::ScriptClass*>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmSectionAttribute, FsmStoredNames::kStateMachineLibrary, "FsmSectionAttribute", FSM_SECTION_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmFloatRangeAttribute, FsmStoredNames::kStateMachineLibrary, "FsmFloatRangeAttribute", FSM_FLOAT_RANGE_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    // Both parameters are floats, so swapped arguments compile without complaint and their order
    // is up to whoever writes the attribute.
    c.Constructor<float, float>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmHelpUrlAttribute, FsmStoredNames::kStateMachineLibrary, "FsmHelpUrlAttribute", FSM_HELP_URL_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmCompoundArrayAttribute, FsmStoredNames::kStateMachineLibrary, "FsmCompoundArrayAttribute", FSM_COMPOUND_ARRAY_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    // All three texts are required, since no shorter signature is registered. They share one type,
    // so the compiler cannot notice when two are exchanged.
    c.Constructor<std::string, std::string, std::string>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmTitleAttribute, FsmStoredNames::kStateMachineLibrary, "FsmTitleAttribute", FSM_TITLE_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmObjectTypeAttribute, FsmStoredNames::kStateMachineLibrary, "FsmObjectTypeAttribute", FSM_OBJECT_TYPE_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    // Takes exactly one class, unlike the component check above, which accepts up to three.
    c.Constructor<const scripting::ScriptClass*>();
}

// Another marker without registered fields; code that looks for it can test for its class alone.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmAnyKindMarkerAttribute, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmAnyKindMarkerAttribute")
{
    c.Base<System::Attribute>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmNoteAttribute, FsmStoredNames::kStateMachineLibrary, "FsmNoteAttribute", FSM_NOTE_ATTRIBUTE_FIELDS)
{
    c.Base<System::Attribute>();
    c.Constructor<std::string>();
}

// Registered like the other two markers, with its base and nothing else. Giving it a value would
// mean moving to the declared form with a field list and listing a constructor.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::FsmSpareMarkerAttribute, FsmStoredNames::kStateMachineLibrary.assembly,
                      FsmStoredNames::kStateMachineLibrary.nameSpace, "FsmSpareMarkerAttribute")
{
    c.Base<System::Attribute>();
}
