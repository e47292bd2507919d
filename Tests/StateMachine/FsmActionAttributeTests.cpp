/*
 * Checks that metadata attached to a script class and its fields can be read back from the class
 * registry, and that the state-machine library's classes still match a listing kept on disk. The
 * sample class gets its fields from one macro list, which is expanded in the class body to make
 * the members and again in the registration to describe them with their attributes. The tests
 * start from ClassOf, go on to fields and constructors by name or parameter types, and compare
 * what the registered attributes return with the texts, numbers and classes given in the sample.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/DeclaredClassListing.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "StateMachineTestSupport.h"

using namespace Quarn::StateMachine;
using scripting::Ref;

namespace attributesample
{
// An action class as the action libraries write them, carrying the metadata on itself and its
// parameters.
#define ATTRIBUTE_SAMPLE_FIELDS(FIELD)                                                                                               \
    FIELD(public, Ref<FsmGameObject>, target, , .Attr<FsmRequiredFieldAttribute>()                                                   \
                                                    .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Texture>()) \
                                                    .Attr<FsmTooltipAttribute>("What to light"))                                     \
    FIELD(public, Ref<FsmFloat>, brightness, , .Attr<FsmSectionAttribute>("Setup")                                                   \
                                                   .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)                                         \
                                                   .Attr<FsmTitleAttribute>("Level"))                                                \
    FIELD(public, Ref<FsmObject>, shade, , .Attr<FsmObjectTypeAttribute>(scripting::ClassOf<QuarnEngine::Material>())                \
                                               .Attr<FsmUiHintAttribute>(FsmUiHint::Variable)                                        \
                                               .Attr<FsmAnyKindMarkerAttribute>())                                                   \
    FIELD(public, Ref<scripting::Array<Ref<FsmString>>>, keys, , .Attr<FsmCompoundArrayAttribute>("Count", "Key", "Value"))

// Deriving from plain ScriptObject is enough here, because the tests read the registered metadata
// and never run the class as an action.
class LightUp : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(LightUp, ATTRIBUTE_SAMPLE_FIELDS);
};
} // namespace attributesample

// The parentheses around the ScriptLibrary initialiser are needed: braces do not stop the
// preprocessor from splitting a macro argument at the comma.
SCRIPT_REGISTER_DECLARED_CLASS(attributesample::LightUp, (scripting::ScriptLibrary{"Quarn.Tests.Attributes.dll", "AttributeSample"}),
                               "LightUp", ATTRIBUTE_SAMPLE_FIELDS)
{
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Lights);
    // The same attribute type also sits on the target field with another text. The test reads
    // both, so class metadata and field metadata must stay apart.
    c.ClassAttr<FsmTooltipAttribute>("Turns a light on");
    c.ClassAttr<FsmHelpUrlAttribute>("help/light-up");
    c.ClassAttr<FsmNoteAttribute>("Keeps the light's colour");
}

namespace
{
TEST(FsmActionAttributes, ClassAndParameterMetadataReadsBack)
{
    const scripting::ScriptClass* action = scripting::ClassOf<attributesample::LightUp>();
    EXPECT_EQ(action->GetAttribute<FsmCategoryAttribute>()->GetCategory(), "Lights") << "a code is kept as its member name";
    EXPECT_EQ(action->GetAttribute<FsmTooltipAttribute>()->GetText(), "Turns a light on");
    EXPECT_EQ(action->GetAttribute<FsmHelpUrlAttribute>()->GetUrl(), "help/light-up");
    EXPECT_EQ(action->GetAttribute<FsmNoteAttribute>()->GetNote(), "Keeps the light's colour");

    const scripting::ScriptField* target = action->GetField("target");
    EXPECT_NE(target->GetAttribute<FsmRequiredFieldAttribute>(), nullptr);
    // One class was given to this attribute, so its first slot holds Texture and the second reads
    // as null.
    const auto* needs = target->GetAttribute<FsmCheckForComponentAttribute>();
    EXPECT_EQ(needs->GetType0(), scripting::ClassOf<QuarnEngine::Texture>());
    EXPECT_EQ(needs->GetType1(), nullptr);
    EXPECT_EQ(target->GetAttribute<FsmTooltipAttribute>()->GetText(), "What to light");

    const scripting::ScriptField* brightness = action->GetField("brightness");
    EXPECT_EQ(brightness->GetAttribute<FsmSectionAttribute>()->GetHeading(), "Setup");
    EXPECT_EQ(brightness->GetAttribute<FsmFloatRangeAttribute>()->GetMinimum(), 0.0f);
    EXPECT_EQ(brightness->GetAttribute<FsmFloatRangeAttribute>()->GetMaximum(), 1.0f);
    EXPECT_EQ(brightness->GetAttribute<FsmTitleAttribute>()->GetTitle(), "Level");

    const scripting::ScriptField* shade = action->GetField("shade");
    EXPECT_EQ(shade->GetAttribute<FsmObjectTypeAttribute>()->GetObjectType(), scripting::ClassOf<QuarnEngine::Material>());
    EXPECT_EQ(shade->GetAttribute<FsmUiHintAttribute>()->GetHint(), FsmUiHint::Variable);
    // The number is pinned as well as the name, so a reordering that moves Variable away from 10
    // fails here.
    EXPECT_EQ(static_cast<int32_t>(FsmUiHint::Variable), 10);
    EXPECT_NE(shade->GetAttribute<FsmAnyKindMarkerAttribute>(), nullptr);

    // The three constructor texts are told apart by position: the first names the whole, the
    // second and third name the two arrays.
    const auto* compound = action->GetField("keys")->GetAttribute<FsmCompoundArrayAttribute>();
    EXPECT_EQ(compound->GetName(), "Count");
    EXPECT_EQ(compound->GetFirstArrayName(), "Key");
    EXPECT_EQ(compound->GetSecondArrayName(), "Value");
}

// Constructors are found by their list of parameter types and invoked with boxed values, so these
// calls name no C++ constructor.
TEST(FsmActionAttributes, ConstructorsByNameAsTheEditingToolsCallThem)
{
    const scripting::ScriptClass* category = scripting::ClassOf<FsmCategoryAttribute>();
    const scripting::ScriptClass* code = scripting::ClassOf<FsmActionCategory>();
    const scripting::ScriptMethod* byCode = category->GetConstructor({code});
    ASSERT_NE(byCode, nullptr);
    // The code 12 has to come out as the text "StateMachine", which ties the number to its member
    // name. Invoke gets null as the instance because the object does not exist yet, and the new
    // object is its return value.
    scripting::Value argument = scripting::Value::FromEnum(code, 12);
    Ref<FsmCategoryAttribute> made = scripting::RefCast<FsmCategoryAttribute>(
        Ref<scripting::ScriptObject>(byCode->Invoke(nullptr, &argument, 1).GetObject()));
    EXPECT_EQ(made->GetCategory(), "StateMachine");
    const scripting::ScriptMethod* byText = category->GetConstructor({scripting::ClassOf<std::string>()});
    ASSERT_NE(byText, nullptr);
    // The text constructor keeps its argument as given, including the space, which a C++ member
    // name could not contain.
    scripting::Value text("Physics 2d");
    EXPECT_EQ(scripting::RefCast<FsmCategoryAttribute>(Ref<scripting::ScriptObject>(byText->Invoke(nullptr, &text, 1).GetObject()))
                  ->GetCategory(),
              "Physics 2d");

    // This is the class that describes a class pointer as a parameter. The three lookups differ in
    // how many of them they ask for.
    const scripting::ScriptClass* type = scripting::ClassOf<const scripting::ScriptClass*>();
    const scripting::ScriptClass* check = scripting::ClassOf<FsmCheckForComponentAttribute>();
    EXPECT_NE(check->GetConstructor({type}), nullptr);
    EXPECT_NE(check->GetConstructor({type, type}), nullptr);
    EXPECT_NE(check->GetConstructor({type, type, type}), nullptr);
    FsmCheckForComponentAttribute three(scripting::ClassOf<QuarnEngine::Material>(), scripting::ClassOf<QuarnEngine::Texture>(),
                                        scripting::ClassOf<QuarnEngine::Texture2D>());
    EXPECT_EQ(three.GetType2(), scripting::ClassOf<QuarnEngine::Texture2D>());

    // Every category code the action libraries use has a member name of its own.
    for (int64_t value = 0; value <= 45; ++value)
        EXPECT_NE(code->GetEnumName(value), std::to_string(value)) << value;
    // The loop covers 0 to 45, which is 46 codes, and a code without a name would read as its own
    // number. The count then rules out a further member outside that range.
    EXPECT_EQ(code->GetEnumValues().size(), 46u);
}

// The state-machine library's declared classes against the listing kept beside the tests: a field
// changed by accident shows here before stored data meets it.
TEST(StateMachineDeclaredClasses, MatchTheListingKeptInTheRepository)
{
    // The listing is made before the file is opened, so that the failure message can print the
    // text the file should hold.
    const std::string actual = scripting::ListDeclaredClasses({FsmStoredNames::kStateMachineLibrary.assembly});
    std::ifstream file(QUARN_STATE_MACHINE_LISTING_PATH);
    ASSERT_TRUE(file) << "missing listing; it should read:\n" << actual;
    std::stringstream expected;
    expected << file.rdbuf();
    // The comparison returns a description of the differences, so an empty text means a match. On
    // a mismatch the current listing is printed in full beside it.
    EXPECT_EQ(scripting::CompareDeclaredClassListings(expected.str(), actual), "") << "the registry now lists:\n" << actual;
}
} // namespace
