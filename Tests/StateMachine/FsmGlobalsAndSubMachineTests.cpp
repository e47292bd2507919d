// The globals asset loaded from the game's resources, sub-machine controls with their overrides,
// and machine components written into a scene by the Tools writer.
#include "Platform/ScriptRuntime/Exception.h"
#include "PlovanComponentSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmSubMachineControl.h"
#include "Scripts/StateMachine/FsmTemplate.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanMessageForwarder.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"

namespace fsmtest
{
namespace
{
// The array is sized from the list and filled in the same order, so a variable's index is its
// place in the list. Tests use this when they reach for element 0 and expect the first name given.
Ref<FsmVariableSet> SubMachineFloats(std::initializer_list<std::pair<const char*, float>> floats)
{
    Ref<FsmArray<FsmFloat>> array = FsmArray<FsmFloat>::New(static_cast<int32_t>(floats.size()));
    int32_t i = 0;
    for (const auto& [name, value] : floats)
    {
        Ref<FsmFloat> variable = scripting::MakeRef<FsmFloat>(FsmNameArg(name));
        variable->WriteValue(value);
        (*array)[i++] = variable;
    }
    Ref<FsmVariableSet> set = scripting::MakeRef<FsmVariableSet>();
    set->SetFloatArray(array);
    return set;
}

// Names come back in array order, so comparing the result checks positions as well as contents.
// The control must have an override array, and each entry in it a variable.
std::vector<std::string> SubMachineOverrideNames(const FsmSubMachineControl& control)
{
    std::vector<std::string> names;
    for (const Ref<FsmVariableOverride>& item : *control.GetOverrides())
        names.push_back(item->variable->GetName());
    return names;
}
} // namespace

using FsmGlobals = PlovanComponentTest;

TEST_F(FsmGlobals, WhilePlayingTheRuntimeWorksOnOneCopyOfTheResource)
{
    Ref<FsmGlobalsAsset> resource = QuarnEngine::ScriptableObject::CreateInstance<FsmGlobalsAsset>();
    ASSERT_TRUE(resource);
    resource->SetVariables(SubMachineFloats({{"gravity", 9.8f}}));
    resource->GetEventNames()->Add("GLOBAL ONE");
    // The resource is entered under the name the globals asset is loaded by. The entry refers to
    // it by object id, so the resource has to stay alive, which the reference above sees to.
    GetResourceManager()->AddEntry("statemachineglobals", resource->GetObjectId());

    // The current globals asset is kept in static state, so it is dropped here to make the next
    // GetInstance load the resource just entered.
    FsmGlobalsAsset::ResetInstance();
    FsmGlobalsAsset* copy = FsmGlobalsAsset::GetInstance();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, resource.Get());
    // A second call gives the same copy, so machines that ask at different times share one set of
    // globals.
    EXPECT_EQ(FsmGlobalsAsset::GetInstance(), copy);
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(copy))) << "the copy is an engine object";
    ASSERT_EQ(copy->GetEventNames()->Count(), 1);
    EXPECT_EQ((*copy->GetEventNames())[0], "GLOBAL ONE");
    // The copy has variables of its own: writing 1.0 through it leaves the resource at 9.8, and a
    // change made in play does not reach the loaded resource.
    FsmGlobalsAsset::GetVariableSet()->GetFloatVariable("gravity")->WriteValue(1.0f);
    EXPECT_EQ(resource->GetVariables()->GetFloatVariable("gravity")->ReadValue(), 9.8f);
    EXPECT_EQ(FsmVariableSet::GetGlobalsAsset(), copy);

    // A destroyed instance is loaded again.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(copy));
    EXPECT_NE(FsmGlobalsAsset::GetInstance(), nullptr);
    // The value is 9.8 again and not the 1.0 written earlier, because the new copy is taken from
    // the untouched resource and changes made to the destroyed one are lost with it.
    EXPECT_EQ(FsmGlobalsAsset::GetVariableSet()->GetFloatVariable("gravity")->ReadValue(), 9.8f);

    // Outside play the resource itself is worked on.
    harness.SetIsPlaying(false);
    // The reset follows the change of mode, so the next load is made under the rules that hold
    // outside play. Writes made through the instance then would change the resource itself.
    FsmGlobalsAsset::ResetInstance();
    EXPECT_EQ(FsmGlobalsAsset::GetInstance(), resource.Get());
    harness.SetIsPlaying(true);

    // A resource without its event names fails the copy once; the empty asset made for it stays current.
    resource->SetEventNames(nullptr);
    FsmGlobalsAsset::ResetInstance();
    // The new asset becomes current before it is filled, and its variables are copied before its
    // event names. The exception therefore leaves an asset with gravity at 9.8 and no event names,
    // and the next call returns that asset instead of trying again.
    EXPECT_THROW(FsmGlobalsAsset::GetInstance(), System::NullReferenceException);
    FsmGlobalsAsset* stand = FsmGlobalsAsset::GetInstance();
    ASSERT_NE(stand, nullptr);
    EXPECT_NE(stand, resource.Get());
    EXPECT_EQ(stand->GetEventNames()->Count(), 0);
    EXPECT_EQ(FsmGlobalsAsset::GetVariableSet()->GetFloatVariable("gravity")->ReadValue(), 9.8f) << "the variables were copied first";
    // The partly filled asset is dropped so that it does not stay current for whatever runs next.
    FsmGlobalsAsset::ResetInstance();
}

TEST_F(FsmGlobals, WithoutTheResourceAnEmptyAssetStandsIn)
{
    // No resource is entered in this test, so after the reset GetInstance finds nothing to copy
    // and makes an empty asset instead of returning null.
    FsmGlobalsAsset::ResetInstance();
    FsmGlobalsAsset* asset = FsmGlobalsAsset::GetInstance();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(FsmGlobalsAsset::GetVariableSet()->GetAllVariables()->Length(), 0);
    EXPECT_EQ(asset->GetEventNames()->Count(), 0);
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}}});
    // Neither the machine nor the globals have a float of this name, yet the lookup gives back a
    // variable, so callers get something to read and write.
    EXPECT_TRUE(machine->GetFsmFloat("nowhere")) << "lookups fall through to a detached variable";
}

TEST_F(FsmGlobals, AddEventMarksTheRegisteredEventGlobalOnce)
{
    FsmGlobalsAsset* globals = FsmGlobalsAsset::GetInstance();
    Ref<FsmNamedEvent> existing = FsmNamedEvent::GetOrCreate("ALREADY KNOWN");
    // The event already registered is marked global, not a second one of the same name, so holders
    // of the earlier reference see the change too.
    Ref<FsmNamedEvent> added = globals->AddEvent("ALREADY KNOWN");
    EXPECT_EQ(added.Get(), existing.Get());
    EXPECT_TRUE(added->GetIsGlobal());
    // A count of one relies on the globals starting out without event names, as they do when no
    // resource is entered.
    EXPECT_EQ(globals->GetEventNames()->Count(), 1);
    EXPECT_TRUE(FsmNamedEvent::IsEventGlobal("ALREADY KNOWN"));
    // An unknown name is registered first and then added to the list, so the result can be found
    // in the registry like any other event.
    Ref<FsmNamedEvent> fresh = globals->AddEvent("BRAND NEW GLOBAL");
    EXPECT_EQ(fresh.Get(), FsmNamedEvent::FindEvent("BRAND NEW GLOBAL").Get());
    EXPECT_EQ(globals->GetEventNames()->Count(), 2);
}

class FsmSubMachines : public PlovanComponentTest
{
protected:
    // The template wraps a machine with a single state and the given floats. Its variables are
    // what a control's overrides are made from.
    Ref<FsmTemplate> MakeTemplate(std::initializer_list<std::pair<const char*, float>> floats)
    {
        Ref<FsmTemplate> made = QuarnEngine::ScriptableObject::CreateInstance<FsmTemplate>();
        // A fatal assertion cannot be used in a function that returns a value, so a failure here
        // is noted and the function goes on.
        EXPECT_TRUE(made);
        Ref<FsmInstance> machine = MakeMachine("Sub", {{"S", {}}});
        machine->SetVariableSet(SubMachineFloats(floats));
        made->SetMachine(machine);
        return made;
    }
};

TEST_F(FsmSubMachines, UpdatingOverridesAddsOnlyVariablesNoOverrideNames)
{
    Ref<FsmTemplate> shared = MakeTemplate({{"a", 1.0f}, {"b", 2.0f}});
    Ref<FsmSubMachineControl> edited = scripting::MakeRef<FsmSubMachineControl>();
    // Setting the template already fills in the overrides, one for each variable and in their
    // order. The explicit update that follows finds both names present and adds nothing.
    edited->SetTemplate(shared);
    EXPECT_EQ(SubMachineOverrideNames(*edited), (std::vector<std::string>{"a", "b"}));
    edited->UpdateOverrides();
    EXPECT_EQ(SubMachineOverrideNames(*edited), (std::vector<std::string>{"a", "b"}));
    // A control as data gives it back (its overrides name variables, they do not share them).
    Ref<FsmSubMachineControl> control = scripting::MakeRef<FsmSubMachineControl>(edited.Get());
    (*shared->GetMachine()->GetVariableSet()->GetFloatArray())[0]->SetName(FsmNameArg("renamed"));
    // The template now has "renamed" and "b". The override for "b" matches, "renamed" has none and
    // is appended, and the one for "a" is kept although no variable bears that name any more.
    control->UpdateOverrides();
    EXPECT_EQ(SubMachineOverrideNames(*control), (std::vector<std::string>{"a", "b", "renamed"})) << "the stale override stays";
    // Taking the template away empties the overrides, stale ones included.
    control->SetTemplate(nullptr);
    EXPECT_EQ(control->GetOverrides()->Length(), 0);

    // Names match as texts do: a null name is not the empty one.
    Ref<FsmTemplate> unnamed = MakeTemplate({{"", 1.0f}});
    Ref<FsmSubMachineControl> nullNamed = scripting::MakeRef<FsmSubMachineControl>();
    // The fields are written directly because SetTemplate would make an override for the unnamed
    // variable at once, leaving no case to test.
    nullNamed->fsmTemplate = unnamed;
    Ref<FsmVariableOverride> byNull = scripting::MakeRef<FsmVariableOverride>();
    byNull->variable = scripting::MakeRef<FsmNamedVariable>(FsmNameArg());
    nullNamed->overrides = FsmVariableOverrideArray::New(1);
    (*nullNamed->overrides)[0] = byNull;
    nullNamed->UpdateOverrides();
    // The null name does not match the empty one, so a second override is added. It shares the
    // template's variable object, unlike one made by copying a control.
    ASSERT_EQ(nullNamed->GetOverrides()->Length(), 2);
    EXPECT_EQ((*nullNamed->GetOverrides())[1]->variable.Get(), (*unnamed->GetMachine()->GetVariableSet()->GetFloatArray())[0].Get());
}

TEST_F(FsmSubMachines, ACopiedControlSharesTheTemplateButNotTheValues)
{
    Ref<FsmTemplate> shared = MakeTemplate({{"a", 1.0f}});
    Ref<FsmSubMachineControl> source = scripting::MakeRef<FsmSubMachineControl>();
    source->SetTemplate(shared);
    source->SetMachineId(3);
    Ref<FsmSubMachineControl> copy = scripting::MakeRef<FsmSubMachineControl>(source.Get());
    EXPECT_EQ(copy->GetTemplate(), shared.Get());
    // The id 3 set on the source is not carried over; a copy starts at 0 until a host numbers it.
    EXPECT_EQ(copy->GetMachineId(), 0);
    ASSERT_EQ(copy->GetOverrides()->Length(), 1);
    Ref<FsmVariableOverride> copied = (*copy->GetOverrides())[0];
    EXPECT_NE(copied->variable.Get(), (*source->GetOverrides())[0]->variable.Get());
    EXPECT_EQ(copied->variable->GetName(), "a");
    EXPECT_TRUE(copied->variable->GetUseVariable());
    // The copied override has a value of its own, so writing 7 to it leaves the source at 1.
    copied->value->SetValue(scripting::Value(7.0f));
    EXPECT_EQ((*source->GetOverrides())[0]->value->floatValue, 1.0f);
    EXPECT_EQ(scripting::MakeRef<FsmSubMachineControl>(nullptr)->GetOverrides()->Length(), 0);
    // Copying a null control gives an empty one, but copying a null override throws. The cast is
    // needed to choose the copying constructor, since an override can also be made from a
    // variable.
    EXPECT_THROW(scripting::MakeRef<FsmVariableOverride>(static_cast<const FsmVariableOverride*>(nullptr)), System::NullReferenceException);
}

TEST_F(FsmSubMachines, TheHostInstantiatesAppliesOverridesAndNumbersItsSubMachines)
{
    Ref<FsmTemplate> shared = MakeTemplate({{"a", 1.0f}, {"b", 2.0f}});
    Ref<FsmSubMachineControl> control = scripting::MakeRef<FsmSubMachineControl>();
    control->SetTemplate(shared);
    (*control->GetOverrides())[0]->value->SetValue(scripting::Value(5.0f));
    // An override of a name the machine lacks changes nothing.
    Ref<FsmVariableOverride> stale = scripting::MakeRef<FsmVariableOverride>(Ref<FsmVariableBase>(scripting::MakeRef<FsmFloat>(FsmNameArg("gone"))));
    // The control now carries three overrides: a at 5, b at its template value 2, and one for a
    // name that neither the template nor its machines have.
    Ref<FsmVariableOverrideArray> overrides = FsmVariableOverrideArray::New(3);
    for (int32_t i = 0; i < 2; ++i)
        (*overrides)[i] = (*control->GetOverrides())[i];
    (*overrides)[2] = stale;
    control->overrides = overrides;

    Ref<FsmInstance> host = MakeMachine("Host", {{"H", {}}});
    Ref<PlovanFSM> owner = Host(QuarnEngine::GameObject::New("Ship"), host);
    // The host makes a machine from the control's template, becomes its host, passes on its own
    // owner and applies the overrides: a goes from 1 to 5 and b stays 2. The template's machine
    // keeps a at 1, so the values are written to the new machine alone.
    Ref<FsmInstance> first = host->CreateSubMachine(control.Get());
    EXPECT_EQ(control->GetMachine(), first.Get());
    EXPECT_EQ(control->GetMachineId(), 0);
    EXPECT_EQ(first->GetHost(), host.Get());
    EXPECT_EQ(first->GetOwner(), owner.Get());
    EXPECT_EQ(first->GetFsmFloat("a")->ReadValue(), 5.0f);
    EXPECT_EQ(first->GetFsmFloat("b")->ReadValue(), 2.0f);
    EXPECT_EQ(shared->GetMachine()->GetFsmFloat("a")->ReadValue(), 1.0f);
    // A matched override is bound to the new machine's own variable. The unmatched one is left
    // with the variable it had, which is not added to the machine.
    EXPECT_EQ((*control->GetOverrides())[0]->variable.Get(), first->GetFsmFloat("a").Get());
    EXPECT_EQ(stale->variable->GetName(), "gone") << "an override no variable matches keeps its name";
    EXPECT_FALSE(first->GetVariableSet()->Contains(stale->variable.Get()));
    Ref<FsmInstance> second = host->CreateSubMachine(control.Get());
    // The value 5 comes from the override and not from the first machine, so the same control can
    // be used repeatedly. It then refers to the latest sub-machine, with id 1 after id 0.
    EXPECT_EQ(second->GetFsmFloat("a")->ReadValue(), 5.0f) << "made again from the same control";
    EXPECT_EQ(control->GetMachineId(), 1);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_THROW(host->CreateSubMachine(nullptr), System::NullReferenceException);
    // Both a missing control and a control without a template end in an exception and not in an
    // empty machine.
    EXPECT_THROW(scripting::MakeRef<FsmSubMachineControl>()->InstantiateMachine(), System::NullReferenceException);
    // A destroyed template still gives its machine; only updating the overrides treats it as none.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(shared));
    // The references still hold the script object after the engine object is destroyed, so its
    // machine can be read. This has to come before the update below, which sees the template as
    // gone and empties the overrides.
    Ref<FsmInstance> fromDestroyed = control->InstantiateMachine();
    ASSERT_TRUE(fromDestroyed);
    EXPECT_EQ(fromDestroyed->GetFsmFloat("a")->ReadValue(), 5.0f);
    control->UpdateOverrides();
    EXPECT_EQ(control->GetOverrides()->Length(), 0);
}

// A scene written with two machine components on one object, as the player loads it.
TEST(PlovanFSMWrittenScene, LoadsRunsAndSharesOneForwarderBetweenItsMachines)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        GameObject& ship = scene.AddGameObject("Ship");
        for (const char* machineName : {"Legs", "Brain"})
        {
            // GO is a transition of Idle alone, while the global one leads to Hit from whichever
            // state the machine is in. The collision check below relies on this, as the two
            // machines are in different states by then.
            Ref<FsmInstance> machine = MakeMachine(machineName, {{"Idle", {}, {{"GO", "Run"}}}, {"Run", {}}, {"Hit", {}}},
                                                   {{"COLLISION ENTER", "Hit"}});
            Ref<FsmNamedEventArray> events = FsmNamedEventArray::New(1);
            (*events)[0] = scripting::MakeRef<FsmNamedEvent>(FsmNamedEvent::BuiltIn(FsmNamedEvent::kCollisionEnter));
            machine->SetEvents(events);
            machine->SetVariableSet(SubMachineFloats({{"speed", 3.5f}}));
            // A failed assertion here leaves just this lambda, not the whole test.
            ASSERT_NE(AddStateMachine(scene, ship, machine), nullptr) << scene.GetError();
        }
    })) << harness.GetError();
    harness.StepFrame();
    GameObject* native = SceneHarness::FindGameObject("Ship");
    ASSERT_NE(native, nullptr);
    // The cast gives a null reference if the native object's wrapper is not of the expected class.
    Ref<QuarnEngine::GameObject> ship(dynamic_cast<QuarnEngine::GameObject*>(GetOrCreateScriptingWrapper(native)));
    // Components come back in the order they were written, so index 0 is Legs and index 1 is
    // Brain.
    const Ref<QuarnEngine::ComponentArray<PlovanFSM>> components = ship->GetComponents<PlovanFSM>();
    ASSERT_EQ(components->Length(), 2);
    PlovanFSM& legs = *(*components)[0];
    PlovanFSM& brain = *(*components)[1];
    EXPECT_EQ(legs.GetMachineName(), "Legs");
    EXPECT_EQ(brain.GetMachineName(), "Brain");
    EXPECT_EQ(legs.GetActiveStateName(), "Idle");
    EXPECT_EQ(legs.GetMachine()->GetFsmFloat("speed")->ReadValue(), 3.5f);
    EXPECT_EQ(legs.GetMachine()->GetOwner(), &legs);
    EXPECT_EQ(PlovanFSM::FindOnGameObject(ship.Get(), "Brain"), &brain);

    // The event goes to one component's machine. Brain has the same transition but stays in Idle,
    // which shows that the two machines loaded from the scene share no state.
    legs.SendEventByName("GO");
    EXPECT_EQ(legs.GetActiveStateName(), "Run");
    EXPECT_EQ(brain.GetActiveStateName(), "Idle");

    // Both machines listen for the collision, yet the object gets a single forwarder that serves
    // the two of them.
    EXPECT_EQ(ship->GetComponents<PlovanMessageForwarder>()->Length(), 1);
    // The message is sent to the object and reaches both machines through the forwarder. Legs
    // leaves Run and Brain leaves Idle, and both arrive in Hit.
    ship->SendMessage("OnCollisionEnter", scripting::Value(scripting::MakeRef<QuarnEngine::Collision>().Get()));
    EXPECT_EQ(legs.GetActiveStateName(), "Hit");
    EXPECT_EQ(brain.GetActiveStateName(), "Hit");
    // This test has no fixture to tidy up after it. Once the player has stopped, the static state
    // is cleared by hand: the machine runtime, the current event data, which could still refer to
    // objects of the stopped scene, and the globals asset.
    harness.Stop();
    ResetMachineRuntime();
    FsmInstance::SetCurrentEventData(scripting::MakeRef<FsmEventData>());
    FsmGlobalsAsset::ResetInstance();
}
// The globals resource written with the data folder is what the running game's machines load.
TEST(PlovanFSMWrittenScene, LoadsTheGlobalsResourceWrittenWithTheDataFolder)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        scene.AddGameObject("Ship");
        // Only a scriptable object is stored on its own.
        EXPECT_EQ(data.AddScriptableObject(FsmStoredNames::kStateMachineLibrary.assembly, FsmStoredNames::kStateMachineLibrary.nameSpace,
                                           "PlovanFSM"),
                  nullptr);
        // The refusal leaves its reason in the error text. It does not spoil the data folder,
        // since the globals are added to the same one next.
        EXPECT_NE(data.GetError().find("does not derive from ScriptableObject"), std::string::npos) << data.GetError();
        ASSERT_NE(AddStateMachineGlobals(data, SubMachineFloats({{"gravity", 9.8f}}), {"GLOBAL ONE", "GLOBAL TWO"}), nullptr)
            << data.GetError();
    })) << harness.GetError();
    // The reset drops an asset that may have become current before or during the start, so the
    // next call has to load the one from the data folder.
    FsmGlobalsAsset::ResetInstance();
    FsmGlobalsAsset* globals = FsmGlobalsAsset::GetInstance();
    ASSERT_NE(globals, nullptr);
    ASSERT_TRUE(globals->GetVariables());
    ASSERT_NE(globals->GetVariables()->GetFloatVariable("gravity"), nullptr);
    EXPECT_EQ(globals->GetVariables()->GetFloatVariable("gravity")->ReadValue(), 9.8f);
    // The event names are stored in the order given, so index 1 is the second name.
    ASSERT_EQ(globals->GetEventNames()->Count(), 2);
    EXPECT_EQ((*globals->GetEventNames())[1], "GLOBAL TWO");
    // Loaded by name, whatever the case of the name asked for.
    EXPECT_TRUE(QuarnEngine::Resources::Load("statemachineGLOBALS", scripting::ClassOf<FsmGlobalsAsset>()));
    // The static state is cleared after the player has stopped, so that the globals loaded here do
    // not stay current for a later test.
    harness.Stop();
    ResetMachineRuntime();
    FsmGlobalsAsset::ResetInstance();
}
} // namespace fsmtest
