// libFuzzer target over stored state-machine data: the input is the first scene of a player data
// folder, as the Tools writer stores machine components (states with transitions and their actions'
// stores, events, global transitions, variables of every kind) next to the globals asset. Each run
// starts the headless player on it and runs four frames, so the machines build their actions from
// the stores, enter states, raise events and switch. With QUARN_FUZZ_SEEDS naming a folder, the seed
// scenes are written there first.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/StateMachine/Actions/Application/ApplicationActions.h"
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"
#include "Scripts/StateMachine/Actions/Math/MathActions.h"
#include "Scripts/StateMachine/Actions/String/StringActions.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Tests/Harness/Fuzz/SceneFuzzSupport.h"
#include "Tests/Support/FsmMachineBuilder.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tools/SceneWriter/StateMachineWriter.h"

using namespace Quarn::StateMachine;
using namespace Quarn::StateMachine::Actions;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
template<class A>
Ref<A> MachineFuzzAction()
{
    Ref<A> action = MakeRef<A>();
    action->RestoreDefaults();
    return action;
}

template<class V>
Ref<V> MachineFuzzVariable(const char* name)
{
    return MakeRef<V>(FsmNameArg(name));
}

Ref<FsmNamedEvent> MachineFuzzEvent(const char* name) { return FsmNamedEvent::GetOrCreate(name); }

// The variables every seed machine declares: one of each kind the variable set stores by name.
void MachineFuzzVariables(FsmInstance& machine)
{
    FsmVariableSet& set = *machine.GetVariableSet();
    Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(2);
    (*floats)[0] = MachineFuzzVariable<FsmFloat>("speed");
    (*floats)[1] = MachineFuzzVariable<FsmFloat>("limit");
    (*floats)[1]->WriteValue(4.0f);
    set.SetFloatArray(floats);
    Ref<FsmArray<FsmInteger>> ints = FsmArray<FsmInteger>::New(1);
    (*ints)[0] = MachineFuzzVariable<FsmInteger>("count");
    set.SetIntegerArray(ints);
    Ref<FsmArray<FsmBool>> bools = FsmArray<FsmBool>::New(1);
    (*bools)[0] = MachineFuzzVariable<FsmBool>("flag");
    set.SetBoolArray(bools);
    Ref<FsmArray<FsmString>> strings = FsmArray<FsmString>::New(1);
    (*strings)[0] = MachineFuzzVariable<FsmString>("name");
    (*strings)[0]->WriteValue("hero");
    set.SetStringArray(strings);
    Ref<FsmArray<FsmColor>> colors = FsmArray<FsmColor>::New(1);
    (*colors)[0] = MachineFuzzVariable<FsmColor>("tint");
    set.SetColorArray(colors);
    Ref<FsmArray<FsmGameObject>> objects = FsmArray<FsmGameObject>::New(1);
    (*objects)[0] = MachineFuzzVariable<FsmGameObject>("target");
    set.SetGameObjectArray(objects);
}

// Counts up to three through two states, then rests; the counting raises events the states take.
Ref<FsmInstance> MachineFuzzCounter()
{
    Ref<SetFloatValue> setSpeed = MachineFuzzAction<SetFloatValue>();
    setSpeed->floatVariable = MachineFuzzVariable<FsmFloat>("speed");
    setSpeed->floatValue = FsmFloat::FromFloat(2.5f);
    Ref<AddToInteger> count = MachineFuzzAction<AddToInteger>();
    count->intVariable = MachineFuzzVariable<FsmInteger>("count");
    count->add = FsmInteger::FromInt(1);
    Ref<IntCompare> compare = MachineFuzzAction<IntCompare>();
    compare->integer1 = MachineFuzzVariable<FsmInteger>("count");
    compare->integer2 = FsmInteger::FromInt(3);
    compare->equal = MachineFuzzEvent("DONE");
    compare->lessThan = MachineFuzzEvent("TICK");

    Ref<AddToFloat> accelerate = MachineFuzzAction<AddToFloat>();
    accelerate->floatVariable = MachineFuzzVariable<FsmFloat>("speed");
    accelerate->add = FsmFloat::FromFloat(0.5f);
    accelerate->everyFrame = true;
    accelerate->perSecond = true;
    Ref<StringCompare> name = MachineFuzzAction<StringCompare>();
    name->stringVariable = MachineFuzzVariable<FsmString>("name");
    name->compareTo = FsmString::FromString("hero");
    name->equalEvent = MachineFuzzEvent("BACK");
    name->storeResult = MachineFuzzVariable<FsmBool>("flag");

    Ref<SetStringValue> rename = MachineFuzzAction<SetStringValue>();
    rename->stringVariable = MachineFuzzVariable<FsmString>("name");
    rename->stringValue = FsmString::FromString("done \xE2\x9C\x93");

    Ref<FsmInstance> machine = fsmtest::MakeMachine("Counter",
                                                     {{"Idle", {setSpeed, count, compare}, {{"TICK", "Tick"}, {"DONE", "Done"}}},
                                                      {"Tick", {accelerate, name}, {{"BACK", "Idle"}}},
                                                      {"Done", {rename}, {}}},
                                                     {{"RESET", "Idle"}});
    MachineFuzzVariables(*machine);
    return machine;
}

// Waits, compares floats every frame and tests a flag; a sequence state runs its actions in turn.
Ref<FsmInstance> MachineFuzzWaiter()
{
    Ref<Wait> wait = MachineFuzzAction<Wait>();
    wait->time = FsmFloat::FromFloat(0.2f);
    wait->finishEvent = MachineFuzzEvent("WOKE");
    Ref<FloatCompare> compare = MachineFuzzAction<FloatCompare>();
    compare->float1 = MachineFuzzVariable<FsmFloat>("speed");
    compare->float2 = MachineFuzzVariable<FsmFloat>("limit");
    compare->tolerance = FsmFloat::FromFloat(0.01f);
    compare->greaterThan = MachineFuzzEvent("FAST");
    compare->everyFrame = true;
    Ref<AddToFloat> accelerate = MachineFuzzAction<AddToFloat>();
    accelerate->floatVariable = MachineFuzzVariable<FsmFloat>("speed");
    accelerate->add = FsmFloat::FromFloat(3.0f);
    accelerate->everyFrame = true;
    Ref<BoolTest> test = MachineFuzzAction<BoolTest>();
    test->boolVariable = MachineFuzzVariable<FsmBool>("flag");
    test->isFalse = MachineFuzzEvent("AGAIN");

    fsmtest::StateSpec sleeping{"Sleeping", {wait}, {{"WOKE", "Running"}}};
    fsmtest::StateSpec running{"Running", {accelerate, compare}, {{"FAST", "Checking"}}};
    fsmtest::StateSpec checking{"Checking", {test}, {{"AGAIN", "Sleeping"}}, true};
    Ref<FsmInstance> machine = fsmtest::MakeMachine("Waiter", {sleeping, running, checking});
    MachineFuzzVariables(*machine);
    return machine;
}

std::vector<SceneFuzzFill> MachineFuzzFills()
{
    // Every fill writes the same globals asset, so the template's shared assets fit each seed.
    auto globals = [](DataFolderWriter& data) {
        Ref<FsmVariableSet> variables = MakeRef<FsmVariableSet>();
        Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(1);
        (*floats)[0] = MachineFuzzVariable<FsmFloat>("gravity");
        (*floats)[0]->WriteValue(9.8f);
        variables->SetFloatArray(floats);
        AddStateMachineGlobals(data, variables, {"GLOBAL ONE", "RESET"});
    };
    return {
        [globals](DataFolderWriter& data) {
            globals(data);
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            GameObject& hero = scene.AddGameObject("Hero");
            AddStateMachine(scene, hero, MachineFuzzCounter());
        },
        [globals](DataFolderWriter& data) {
            globals(data);
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            AddStateMachine(scene, scene.AddGameObject("Sleeper"), MachineFuzzWaiter());
            GameObject& both = scene.AddGameObject("Both");
            AddStateMachine(scene, both, MachineFuzzCounter());
            AddStateMachine(scene, both, MachineFuzzWaiter());
        },
    };
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SceneFuzzInitialize(argc, argv, MachineFuzzFills(), "machine");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneFuzzRun(data, size, 4);
    return 0;
}
