// The procedural-material actions: a machine written with them, pointing at a procedural material,
// loads in the player with their parameters, stores and builds them again unchanged, and runs them
// without touching the material.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/StateMachine/Actions/Substance/SubstanceActions.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmActionStore.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"

namespace
{
using namespace actiontest;
using namespace Quarn::StateMachine::Actions;

// Tells four cases apart so that a lost variable, an unset one and a wrong object read
// differently: a null variable gives "absent", a variable without a value "none", a procedural
// material "procedural Rock", and the rest "another object".
std::string MaterialText(const Ref<FsmMaterialObject>& variable)
{
    if (!variable)
        return "absent";
    const Ref<QuarnEngine::Object> value = variable->ReadValue();
    if (!value)
        return "none";
    // The native object is looked up by the script value's object id. dynamic_cast turns both a
    // null lookup result and an object of another type into null, which ends as "another object".
    auto* native = dynamic_cast<::ProceduralMaterial*>(InstanceIDMapFind(value->GetObjectId()));
    return native != nullptr ? std::string("procedural ") + native->GetName() : std::string("another object");
}

// A parameter as "name" when it names a variable, else its value.
template<class V, class F>
std::string ParameterText(const Ref<V>& variable, F valueText)
{
    if (!variable)
        return "absent";
    // A variable in use is reported by name and its value ignored, so a binding lost in storing
    // shows up even when the value happens to be equal: "variable grain" against "0.500000".
    return variable->GetUseVariable() ? "variable " + variable->GetName() : valueText(variable->ReadValue());
}

std::string BoolText(const Ref<FsmBool>& v)
{
    return ParameterText(v, [](bool b) { return std::string(b ? "true" : "false"); });
}
std::string StringText(const Ref<FsmString>& v)
{
    // The quotes keep an empty text visible, as in the expected "SetSubstanceBool none ''=false".
    return ParameterText(v, [](const std::string& s) { return "'" + s + "'"; });
}
std::string FloatText(const Ref<FsmFloat>& v)
{
    // std::to_string writes six decimals, so 0 reads "0.000000"; the expected default text goes
    // through the same call. Smaller differences do not show.
    return ParameterText(v, [](float f) { return std::to_string(f); });
}
std::string ColorText(const Ref<FsmColor>& v)
{
    return ParameterText(v, [](const QuarnEngine::Color& c) {
        // %g needs at most 12 characters for a finite float, as in -1.17549e-38, so four of them
        // with three spaces and two brackets take 53 and fit.
        char text[64];
        std::snprintf(text, sizeof(text), "(%g %g %g %g)", c.r, c.g, c.b, c.a);
        return std::string(text);
    });
}

// The action as "<class> <material> <its own fields>[ everyFrame]" when it is an A.
template<class A, class F>
bool DescribeAs(const Ref<FsmAction>& action, const char* className, F ownFields, std::string& text)
{
    // On a mismatch the text stays as the caller left it, which lets ActionText try one class
    // after another. A must have substanceMaterial and everyFrame members; the fields that differ
    // between classes come from ownFields.
    const A* a = dynamic_cast<const A*>(action.Get());
    if (a == nullptr)
        return false;
    text = std::string(className) + " " + MaterialText(a->substanceMaterial) + " " + ownFields(*a) + (a->everyFrame ? " everyFrame" : "");
    return true;
}

// Everything an action of the family keeps, in field order.
std::string ActionText(const Ref<FsmAction>& action)
{
    // This starting text is what remains when no class matches; a null action fails each cast and
    // stays "no action". The || chain stops at the first match, and its own result is unused.
    std::string text = action ? "another action" : "no action";
    DescribeAs<RebuildTextures>(action, "RebuildTextures", [](const auto& a) { return "immediately=" + BoolText(a.immediately); }, text) ||
        DescribeAs<SetSubstanceBool>(
            action, "SetSubstanceBool", [](const auto& a) { return StringText(a.boolProperty) + "=" + BoolText(a.boolValue); }, text) ||
        DescribeAs<SetSubstanceColor>(
            action, "SetSubstanceColor", [](const auto& a) { return StringText(a.colorProperty) + "=" + ColorText(a.colorValue); }, text) ||
        DescribeAs<SetSubstanceFloat>(
            action, "SetSubstanceFloat", [](const auto& a) { return StringText(a.floatProperty) + "=" + FloatText(a.floatValue); }, text);
    return text;
}

std::vector<std::string> ActionTexts(const Ref<FsmActionArray>& actions)
{
    // A null array gives an empty list, so comparing it with four expected texts fails the check
    // instead of crashing.
    std::vector<std::string> texts;
    if (actions)
        for (const Ref<FsmAction>& action : *actions)
            texts.push_back(ActionText(action));
    return texts;
}

FsmInstance* LoadedMachine(const std::string& machineName)
{
    // Components without a machine are passed over, the first match by name wins, and null tells
    // the caller that no such machine was loaded.
    for (const Ref<PlovanFSM>& component : PlovanFSM::AllComponents()->Items())
        if (component->GetMachine() != nullptr && component->GetMachine()->GetName() == machineName)
            return component->GetMachine();
    return nullptr;
}

// The family's texts for the editing tools and where they list it.
TEST(SubstanceActions, CarryTheirCategoryTooltipsAndRequiredFields)
{
    // Starts with a space because it is appended to a full sentence. RebuildTextures goes without
    // it, being the action the note points to.
    constexpr const char* kRebuildNote = " NOTE: Use Rebuild Textures after setting Substance properties.";
    struct Case
    {
        const scripting::ScriptClass* type;
        std::string tooltip;
        // Null means that the class's everyFrame field must carry no tooltip, not that the tooltip
        // goes unchecked.
        const char* everyFrameTooltip;
    };
    const Case cases[] = {
        {scripting::ClassOf<RebuildTextures>(),
         "Rebuilds all dirty textures. By default the rebuild is spread over multiple frames so it won't halt the game. Check Immediately "
         "to rebuild all textures in a single frame.",
         nullptr},
        {scripting::ClassOf<SetSubstanceBool>(), std::string("Set a named bool property in a Substance material.") + kRebuildNote,
         "NOTE: Updating procedural materials every frame can be very slow!"},
        {scripting::ClassOf<SetSubstanceColor>(), std::string("Set a named color property in a Substance material.") + kRebuildNote,
         "NOTE: Updating procedural materials every frame can be very slow!"},
        {scripting::ClassOf<SetSubstanceFloat>(), std::string("Set a named float property in a Substance material.") + kRebuildNote,
         "NOTE: Updating procedural materials every frame can be very slow!"},
    };
    for (const Case& c : cases)
    {
        // Fatal because the trace line below dereferences the type.
        ASSERT_NE(c.type, nullptr);
        SCOPED_TRACE(c.type->GetFullName());
        EXPECT_TRUE(c.type->IsSubclassOf(scripting::ClassOf<FsmAction>()));
        const auto* category = c.type->GetAttribute<FsmCategoryAttribute>();
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->GetCategory(), "Substance");
        const auto* tooltip = c.type->GetAttribute<FsmTooltipAttribute>();
        ASSERT_NE(tooltip, nullptr);
        EXPECT_EQ(tooltip->GetText(), c.tooltip);
        // Every parameter but everyFrame is required.
        for (const scripting::ScriptField* field : c.type->GetDeclaredFields())
        {
            SCOPED_TRACE(field->GetName());
            const bool everyFrame = field->GetName() == "everyFrame";
            // Checks both directions at once: boolProperty must have the attribute, everyFrame
            // must not.
            EXPECT_EQ(field->HasAttribute(scripting::ClassOf<FsmRequiredFieldAttribute>()), !everyFrame);
            const auto* fieldTooltip = field->GetAttribute<FsmTooltipAttribute>();
            // Parameters other than everyFrame take the else branch and must have no tooltip, so
            // giving one to such a field fails here. For SetSubstanceFloat, floatValue goes there
            // and everyFrame comes through this branch.
            if (everyFrame && c.everyFrameTooltip != nullptr)
            {
                ASSERT_NE(fieldTooltip, nullptr);
                EXPECT_EQ(fieldTooltip->GetText(), c.everyFrameTooltip);
            }
            else
                EXPECT_EQ(fieldTooltip, nullptr);
        }
    }
}

// A written scene's machine holds the four actions with their parameters set, bound to a machine
// variable and to a procedural material among the shared assets, and a second state with the four
// as their defaults leave them. The player builds the same actions; stored and built again they are
// unchanged. Entered, they finish except the one with everyFrame, which holds the state, and the
// material keeps its inputs and flags.
TEST(SubstanceActionsWrittenScene, AStoredMachineLoadsRoundTripsAndRunsWithoutTouchingTheMaterial)
{
    // The float entry names variables on both sides, so it checks the bindings and not the values
    // behind them.
    const std::vector<std::string> expectedSet = {
        "RebuildTextures procedural Rock immediately=true",
        "SetSubstanceBool procedural Rock 'glossy'=true everyFrame",
        "SetSubstanceColor procedural Rock 'tint'=(0.25 0.5 0.75 1)",
        "SetSubstanceFloat procedural Rock variable grainName=variable grain",
    };
    // "none" rather than "absent" shows that the defaults create a material variable and leave it
    // empty.
    const std::vector<std::string> expectedDefaults = {
        "RebuildTextures none immediately=false",
        "SetSubstanceBool none ''=false",
        "SetSubstanceColor none ''=(1 1 1 1)",
        "SetSubstanceFloat none ''=" + std::to_string(0.0f),
    };
    // The harness is local to the test because the lambda handed to Start writes the data folder
    // that the scene is loaded from. An ASSERT inside that lambda leaves just the lambda, not the
    // test.
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([&](DataFolderWriter& data) {
        // The material's script object is made by the folder's script manager, as the player makes it.
        DataFolderScriptScope scripts(data, {"QuarnEngine.dll", FsmStoredNames::kStateMachineLibrary.assembly,
                                             FsmStoredNames::kStandardActionsLibrary.assembly});
        ASSERT_TRUE(scripts.IsReady());
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        auto* material = static_cast<::ProceduralMaterial*>(ProduceObject(ClassIDs::ProceduralMaterial, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(material, nullptr);
        material->ResetToDefaults();
        material->SetName("Rock");
        material->SetLoadingBehavior(kProceduralLoadDoNothing);
        SubstanceInput tint;
        // setColor targets an input of this name, so a write by that action would land here. The
        // input's 0.5 and 0 differ from the action's 0.25 and 0.5, which makes such a write
        // visible in the checks after running.
        tint.name = "tint";
        tint.internalType = 3;
        tint.value.scalar[0] = 0.5f;
        tint.value.scalar[3] = 1.0f;
        material->GetInputs().push_back(tint);
        data.AddSharedAsset(0, material);
        // Each call makes a new variable, so the four actions share the material but not the
        // variable that holds it.
        auto holding = [&] {
            Ref<FsmMaterialObject> variable = scripting::MakeRef<FsmMaterialObject>();
            variable->WriteValue(scripting::RefCast<QuarnEngine::Object>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(material))));
            return variable;
        };

        Ref<RebuildTextures> rebuild = Restored<RebuildTextures>();
        rebuild->substanceMaterial = holding();
        rebuild->immediately = FsmBool::FromBool(true);
        Ref<SetSubstanceBool> setBool = Restored<SetSubstanceBool>();
        setBool->substanceMaterial = holding();
        setBool->boolProperty = FsmString::FromString("glossy");
        setBool->boolValue = FsmBool::FromBool(true);
        setBool->everyFrame = true;
        Ref<SetSubstanceColor> setColor = Restored<SetSubstanceColor>();
        setColor->substanceMaterial = holding();
        setColor->colorProperty = FsmString::FromString("tint");
        setColor->colorValue = FsmColor::FromColor(0.25f, 0.5f, 0.75f, 1.0f);
        Ref<SetSubstanceFloat> setFloat = Restored<SetSubstanceFloat>();
        setFloat->substanceMaterial = holding();
        // The link to the machine's variables is by name: the objects placed in the variable set
        // below are different ones that carry the same names.
        setFloat->floatProperty = scripting::MakeRef<FsmString>(FsmNameArg("grainName"));
        setFloat->floatValue = scripting::MakeRef<FsmFloat>(FsmNameArg("grain"));
        // "Set" is listed first and is the state the test expects to be current. No transition
        // leads to "Defaults", whose actions are there to be loaded and compared. "Done" would
        // become current if "Set" finished.
        Ref<FsmInstance> machine = MakeMachine(
            "Substances", {{"Set", {rebuild, setBool, setColor, setFloat}, {{"FINISHED", "Done"}}},
                           {"Defaults",
                            {Restored<RebuildTextures>(), Restored<SetSubstanceBool>(), Restored<SetSubstanceColor>(),
                             Restored<SetSubstanceFloat>()},
                            {}},
                           {"Done", {}, {}}});
        Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(1);
        (*floats)[0] = scripting::MakeRef<FsmFloat>(FsmNameArg("grain"));
        (*floats)[0]->WriteValue(0.5f);
        machine->GetVariableSet()->SetFloatArray(floats);
        Ref<FsmArray<FsmString>> strings = FsmArray<FsmString>::New(1);
        (*strings)[0] = scripting::MakeRef<FsmString>(FsmNameArg("grainName"));
        (*strings)[0]->WriteValue("grain");
        machine->GetVariableSet()->SetStringArray(strings);
        ASSERT_NE(AddStateMachine(scene, scene.AddGameObject("Crystal"), machine), nullptr) << scene.GetError();
    })) << harness.GetError();
    harness.StepFrame();

    FsmInstance* machine = LoadedMachine("Substances");
    ASSERT_NE(machine, nullptr);
    FsmStateNode* set = machine->FindState("Set");
    FsmStateNode* defaults = machine->FindState("Defaults");
    ASSERT_TRUE(set != nullptr && defaults != nullptr);
    EXPECT_EQ(ActionTexts(set->GetActions()), expectedSet);
    EXPECT_EQ(ActionTexts(defaults->GetActions()), expectedDefaults);
    // The loaded material is reached through a loaded action, because the pointer in the lambda
    // above was the writer's object and is out of scope here.
    const Ref<QuarnEngine::Object> held = dynamic_cast<RebuildTextures&>(*(*set->GetActions())[0]).substanceMaterial->ReadValue();
    ASSERT_TRUE(held);
    auto* material = dynamic_cast<::ProceduralMaterial*>(InstanceIDMapFind(held->GetObjectId()));
    ASSERT_NE(material, nullptr);
    // Fatal, because the checks after running index the first input.
    ASSERT_EQ(material->GetInputs().size(), 1u);
    const uint32_t flags = material->GetFlags();

    // Running: three finish on entering, the everyFrame one keeps the state.
    harness.StepFrames(3);
    EXPECT_EQ(machine->GetCurrentStateName(), "Set");
    std::vector<bool> finished;
    for (const Ref<FsmAction>& action : *set->GetActions())
        finished.push_back(action->GetFinished());
    // Same order as the actions in "Set": the second, setBool, has everyFrame and stays
    // unfinished, which keeps the machine from following FINISHED to "Done".
    EXPECT_EQ(finished, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(material->GetInputs()[0].value.scalar[0], 0.5f) << "the colour input is not set";
    EXPECT_EQ(material->GetInputs()[0].value.scalar[1], 0.0f);
    EXPECT_EQ(material->GetFlags(), flags);
    EXPECT_EQ(machine->GetFsmFloat("grain")->ReadValue(), 0.5f);

    // Stored and built again: the same actions.
    for (FsmStateNode* state : {set, defaults})
    {
        SCOPED_TRACE(state->GetName());
        // Taken before storing, as the reference for the rebuilt array. For "Set" it includes the
        // variable names, so rebuilding has to restore those bindings too.
        const std::vector<std::string> loaded = ActionTexts(state->GetActions());
        state->GetActionStore()->StoreActions(state->GetActions().Get());
        EXPECT_EQ(ActionTexts(state->GetActionStore()->BuildActions(state)), loaded);
    }
    EXPECT_TRUE(harness.Log().CheckErrors());

    // Loops over a copy of the component list, so the loop stays valid if disabling a component
    // takes it off the live list.
    for (const Ref<PlovanFSM>& component : std::vector<Ref<PlovanFSM>>(PlovanFSM::AllComponents()->Items()))
        component->set_enabled(false);
    harness.Stop();
}
} // namespace
