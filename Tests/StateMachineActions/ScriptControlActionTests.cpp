/*
 * Tests for state machine actions that reach into scripts and scene objects: messages, delayed
 * calls, coroutines, enabling, reflected calls and properties, added components, and lamps that
 * blink or flicker. The script tests mostly share one probe component whose methods append to a
 * common trace, so a test runs an action in a machine and compares the trace or the touched object
 * with what it expects. Timed tests fix the frame length and step frames by hand, because a plain
 * run does not resume a waiting coroutine. Where the moment of leaving matters, a holder action
 * runs alongside and event A ends the state.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/StateMachine/Actions/Effects/EffectActions.h"
#include "Scripts/StateMachine/Actions/EngineObject/EngineObjectActions.h"
#include "Scripts/StateMachine/Actions/ScriptControl/ReflectionAccessRecorder.h"
#include "Scripts/StateMachine/Actions/ScriptControl/ScriptControlActions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using scripting::Value;

namespace actiontest
{
// A function-local static, built on first use and shared by every probe in the process, so entries
// stay in call order across objects. Callers clear it in place before a step whose calls they want
// to see alone.
std::vector<std::string>& ProbeTrace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}

// A script that notes what the script-control actions make it do.
class ScriptProbe : public QuarnEngine::ScriptBehaviour
{
public:
    int32_t counter = 0;
    // The owner's name leads the entry, so one trace shows which objects a message reached and in
    // what order: 3 sent to Middle gives "Middle Hit 3". A missing argument is written as null,
    // which tells it apart from a value that was passed.
    void Hit(Value value) { ProbeTrace().push_back(get_gameObject()->get_name() + " Hit " + (value.IsNull() ? "null" : value.ToString())); }
    void Tock() { ProbeTrace().push_back("Tock"); }
    int32_t Add(int32_t a, int32_t b)
    {
        ProbeTrace().push_back("Add");
        return a + b;
    }
    void Ping() { ProbeTrace().push_back("Ping"); }
    // The yield splits the body in two. The first entry proves that the coroutine was started, the
    // second that it was allowed to go on, so a stopped coroutine leaves "Routine" alone in the
    // trace.
    Ref<scripting::IEnumerator> Routine()
    {
        ProbeTrace().push_back("Routine");
        co_yield nullptr;
        ProbeTrace().push_back("Routine resumed");
    }
    Ref<scripting::IEnumerator> RoutineWith(Value value)
    {
        ProbeTrace().push_back("RoutineWith " + (value.IsNull() ? std::string("null") : value.ToString()));
        co_return;
    }
};
} // namespace actiontest

// The namespace and class strings joined by a dot give the full name held in kProbeName, so the
// two have to change together. The member strings below are the names the actions are given, so
// renaming a probe method means changing its string here and in the tests.
SCRIPT_REGISTER_CLASS(actiontest::ScriptProbe, "Quarn.StateMachine.ActionTests.dll", "Quarn.StateMachine.ActionTests", "ScriptProbe")
{
    using actiontest::ScriptProbe;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Field("counter", &ScriptProbe::counter, scripting::kFieldPublic);
    c.Method<&ScriptProbe::Hit>("Hit");
    c.Method<&ScriptProbe::Tock>("Tock");
    c.Method<&ScriptProbe::Add>("Add");
    c.Method<&ScriptProbe::Ping>("Ping");
    c.Method<&ScriptProbe::Routine>("Routine");
    c.Method<&ScriptProbe::RoutineWith>("RoutineWith");
}

namespace
{
// Script components are found by their full class name when the script manager has no asset for them.
constexpr const char* kProbeName = "Quarn.StateMachine.ActionTests.ScriptProbe";

class ScriptControlActions : public StandardActionTest
{
protected:
    // The trace is emptied for each test, so a test can compare all of it without entries left by
    // the one before.
    void SetUp() override
    {
        StandardActionTest::SetUp();
        ProbeTrace().clear();
    }
    // Leaving out the parent gives an object without one. Passing the result of one call to the
    // next builds a hierarchy, as with Top, Middle and Bottom.
    static GameObjectRef WithProbe(const std::string& name, const GameObjectRef& parent = nullptr)
    {
        GameObjectRef made = QuarnEngine::GameObject::New(name);
        if (parent)
            made->get_transform()->set_parent(parent->get_transform());
        made->AddComponent<ScriptProbe>();
        return made;
    }
    // Fills in the name and the kind alone. The caller sets the parameter field that belongs to
    // the kind, such as intParameter for an int, and may also fill one that the kind should leave
    // unused.
    static Ref<FsmMethodCall> Call(const std::string& method, const std::string& kind)
    {
        Ref<FsmMethodCall> call = scripting::MakeRef<FsmMethodCall>();
        call->methodName = method;
        call->parameterType = kind;
        return call;
    }
    // Each call makes a new wrapper and a new integer variable, so one parameter or result can be
    // changed without touching another.
    static Ref<FsmAnyValue> IntValue(int32_t value)
    {
        Ref<FsmAnyValue> any = scripting::MakeRef<FsmAnyValue>();
        any->SetVariable(FsmInteger::FromInt(value));
        return any;
    }
};

// Middle has a probe above and below it, which tells the deliveries apart: 0 reaches Middle alone,
// 1 goes on to Top, 2 goes on to Bottom. Middle itself comes first in both wider deliveries. 3
// reaches nobody, yet the action still finishes.
TEST_F(ScriptControlActions, SendMessageReachesTheTargetItsParentsOrItsChildrenByDelivery)
{
    const GameObjectRef top = WithProbe("Top");
    const GameObjectRef middle = WithProbe("Middle", top);
    WithProbe("Bottom", middle);
    const std::pair<int32_t, std::vector<std::string>> cases[] = {
        {0, {"Middle Hit 3"}},
        {1, {"Middle Hit 3", "Top Hit 3"}},
        {2, {"Middle Hit 3", "Bottom Hit 3"}},
        {3, {}},
    };
    for (const auto& [delivery, expected] : cases)
    {
        ProbeTrace().clear();
        Ref<SendMessage> action = Restored<SendMessage>();
        action->gameObject = ObjectSelector(middle);
        action->delivery = delivery;
        action->functionCall = Call("Hit", MethodCallKinds::kInt);
        action->functionCall->intParameter = FsmInteger::FromInt(3);
        EXPECT_TRUE(Finished(Run(action)));
        EXPECT_EQ(ProbeTrace(), expected) << "delivery " << delivery;
    }

    // No kind, or None, sends without an argument; a colour is passed like the other values.
    const std::pair<const char*, bool> kinds[] = {{"None", false}, {"", false}, {"Color", true}};
    for (const auto& [kind, withArgument] : kinds)
    {
        ProbeTrace().clear();
        Ref<SendMessage> action = Restored<SendMessage>();
        action->gameObject = ObjectSelector(middle);
        action->functionCall = Call("Hit", kind);
        action->functionCall->colorParameter = FsmColor::FromColor(0, 1, 0, 1);
        Run(action);
        ASSERT_EQ(ProbeTrace().size(), 1u) << kind;
        // The exact text of a colour is left open: it is enough that the entry differs from the
        // one a null argument writes.
        EXPECT_EQ(ProbeTrace()[0] != "Middle Hit null", withArgument) << "kind \"" << kind << "\": " << ProbeTrace()[0];
    }
}

// Frames last 0.25 s, the first call is due after 0.5 s and repeats follow every 0.25 s. One frame
// in, nothing may have been called. After four frames, calls at 0.5, 0.75 and 1.0 have come due;
// the check asks for two or more, which leaves room for one that falls a frame later.
TEST_F(ScriptControlActions, InvokeMethodCallsLaterAndRepeatedCallsStopWhenTheStateIsLeft)
{
    UseFrameTime(0.25);
    const GameObjectRef host = WithProbe("Host");
    Ref<InvokeMethod> action = Restored<InvokeMethod>();
    action->gameObject = ObjectSelector(host);
    action->script = FsmString::FromString(kProbeName);
    action->methodName = FsmString::FromString("Tock");
    action->delay = FsmFloat::FromFloat(0.5f);
    action->repeating = FsmBool::FromBool(true);
    action->repeatDelay = FsmFloat::FromFloat(0.25f);
    action->cancelOnExit = FsmBool::FromBool(true);
    action->logAccess = true;
    // The holder keeps the state active, so cancelOnExit takes effect when event A is raised and
    // not before.
    Ref<RecorderAction> holder = scripting::MakeRef<RecorderAction>("holder", nullptr);
    harness.Log().Clear();
    Ref<FsmInstance> machine = Run({action, holder});
    EXPECT_EQ(harness.Log().CountContaining(std::string(kInvokeAccessText) + "Host 1 : Test : Quarn.StateMachine.ActionTests.ScriptProbe (ScriptProbe) . Tock"), 1u);
    harness.StepFrame();
    EXPECT_TRUE(ProbeTrace().empty()) << "not before the delay";
    harness.StepFrames(3);
    const size_t calls = ProbeTrace().size();
    EXPECT_GE(calls, 2u);
    machine->RaiseEvent(Event("A"));
    // Four more frames span 1.0 s, room for several repeats, so an unchanged count means the
    // pending calls are gone.
    harness.StepFrames(4);
    EXPECT_EQ(ProbeTrace().size(), calls) << "cancelled on leaving";

    // A script name that no component answers to gives one warning with both the object and the
    // script in it. Its opening words come from a constant of EnableBehaviour, so the two actions
    // share that text.
    Ref<InvokeMethod> missing = Restored<InvokeMethod>();
    missing->gameObject = ObjectSelector(host);
    missing->script = FsmString::FromString("NoSuchScript");
    missing->methodName = FsmString::FromString("Tock");
    Ref<FsmInstance> warned = Run(missing);
    const std::vector<std::string> warnings = ActionLines(warned.Get(), FsmLogEntryKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(std::string(EnableBehaviour::kNoBehaviourText) + "Host" + kMissingBehaviourSeparator + "NoSuchScript"), std::string::npos)
        << warnings[0];
}

// Both parameters are filled in for every case, so the kind alone decides what is passed. None
// starts the routine without an argument and int hands over 4. A colour or an empty kind starts
// nothing here, though the action still finishes.
TEST_F(ScriptControlActions, StartCoroutinePassesTheArgumentOfItsKindAndStopsOnExit)
{
    const GameObjectRef host = WithProbe("Host");
    struct Case
    {
        const char* method;
        const char* kind;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Routine", "None", {"Routine"}},
        {"RoutineWith", "int", {"RoutineWith 4"}},
        {"RoutineWith", "Color", {}},
        {"RoutineWith", "", {}},
    };
    for (const Case& c : cases)
    {
        ProbeTrace().clear();
        Ref<StartCoroutine> action = Restored<StartCoroutine>();
        action->gameObject = ObjectSelector(host);
        action->behaviour = FsmString::FromString(kProbeName);
        action->functionCall = Call(c.method, c.kind);
        action->functionCall->intParameter = FsmInteger::FromInt(4);
        action->functionCall->colorParameter = FsmColor::FromColor(1, 0, 0, 1);
        EXPECT_TRUE(Finished(Run(action)));
        EXPECT_EQ(ProbeTrace(), c.expected) << c.method << " " << c.kind;
    }

    const GameObjectRef other = WithProbe("Other");
    // The first case left a routine on Host that waits at its yield. Two frames let it write its
    // second entry before the trace is cleared; otherwise that entry would be mistaken for one
    // from the routine on Other.
    harness.StepFrames(2);
    ProbeTrace().clear();
    Ref<StartCoroutine> stopped = Restored<StartCoroutine>();
    stopped->gameObject = ObjectSelector(other);
    stopped->behaviour = FsmString::FromString(kProbeName);
    stopped->functionCall = Call("Routine", "None");
    // With no holder, the action finishes during the run and the state is left at once, which
    // stops the routine at its yield. Without this flag the two frames below would add "Routine
    // resumed".
    stopped->stopOnExit = true;
    Run(stopped);
    harness.StepFrames(2);
    EXPECT_EQ(ProbeTrace(), (std::vector<std::string>{"Routine"})) << "stopped when the state was left, before it resumed";
}

// Leaving writes the opposite of what enable holds at that moment, not the value from before the
// state. The probe's enable goes from false to true while the state is active, so leaving writes
// false and the probe stays disabled. The box's enable is still false, so leaving writes true.
TEST_F(ScriptControlActions, EnableBehaviourResetsOnLeaveWithTheValueCurrentThen)
{
    const GameObjectRef host = QuarnEngine::GameObject::New("Host");
    const Ref<QuarnEngine::BoxCollider2D> box = host->AddComponent<QuarnEngine::BoxCollider2D>();
    const Ref<ScriptProbe> probe = host->AddComponent<ScriptProbe>();
    Ref<EnableBehaviour> byName = Restored<EnableBehaviour>();
    byName->gameObject = ObjectSelector(host);
    byName->behaviour = FsmString::FromString(kProbeName);
    byName->enable = FsmBool::FromBool(false);
    Ref<EnableBehaviour> byComponent = Restored<EnableBehaviour>();
    byComponent->gameObject = ObjectSelector(host);
    // This name matches nothing, so the box being switched off below must come from the component
    // field.
    byComponent->behaviour = FsmString::FromString("NoSuchBehaviour");
    byComponent->component = box;
    byComponent->enable = FsmBool::FromBool(false);
    Ref<RecorderAction> holder = scripting::MakeRef<RecorderAction>("holder", nullptr);
    Ref<FsmInstance> machine = Run({byName, byComponent, holder});
    EXPECT_FALSE(probe->get_enabled());
    EXPECT_FALSE(box->get_enabled()) << "the component given wins over the name";
    byName->enable->WriteValue(true);
    machine->RaiseEvent(Event("A"));
    EXPECT_FALSE(probe->get_enabled()) << "opposite of the enable value at leave time";
    EXPECT_TRUE(box->get_enabled());

    Ref<EnableBehaviour> missing = Restored<EnableBehaviour>();
    missing->gameObject = ObjectSelector(host);
    missing->behaviour = FsmString::FromString("NoSuchBehaviour");
    Ref<FsmInstance> warned = Run(missing);
    EXPECT_EQ(ActionLines(warned.Get(), FsmLogEntryKind::Warning).size(), 1u);
    EXPECT_EQ(missing->ProblemText(), EnableBehaviour::kBehaviourNotFoundText);
}

// One action instance goes through three calls: 2 + 3 stores 5, 2 + 10 stores 12, and then the
// method itself is exchanged for Ping.
TEST_F(ScriptControlActions, CallMethodCallsEveryFrameStoresTheResultAndFollowsARenamedMethod)
{
    const GameObjectRef host = WithProbe("Host");
    Ref<CallMethod> action = scripting::MakeRef<CallMethod>();
    action->behaviour = FsmObject::FromObject(host->GetComponent<ScriptProbe>());
    action->methodName = FsmString::FromString("Add");
    action->parameters = ArrayOf<FsmAnyValue>({IntValue(2), IntValue(3)});
    // The starting 0 differs from both expected sums, so a result that was never stored would
    // show.
    action->storeResult = IntValue(0);
    action->everyFrame = true;
    Run(action);
    EXPECT_EQ(action->storeResult->GetValue().ToInt64(), 5);
    // Changes the number inside the same array and wrapper, so nothing but the variable's value
    // differs from the call before.
    scripting::RefCast<FsmInteger>((*action->parameters)[1]->GetVariable())->WriteValue(10);
    harness.StepFrame();
    EXPECT_EQ(action->storeResult->GetValue().ToInt64(), 12) << "parameters are read afresh each frame";
    EXPECT_EQ(ProbeTrace(), (std::vector<std::string>{"Add", "Add"}));

    // Another name rebuilds the cache from the parameters as they are then.
    action->methodName->WriteValue("Ping");
    action->parameters = ArrayOf<FsmAnyValue>({});
    action->storeResult = nullptr;
    harness.StepFrame();
    EXPECT_EQ(ProbeTrace().back(), "Ping");
}

// Add exists on the probe but takes two arguments, so a single parameter finds nothing to call: a
// match needs the parameter list as well as the name.
TEST_F(ScriptControlActions, CallMethodWithAnUnknownMethodLogsAnErrorAndFinishesWithoutCalling)
{
    const GameObjectRef host = WithProbe("Host");
    Ref<CallMethod> action = scripting::MakeRef<CallMethod>();
    action->behaviour = FsmObject::FromObject(host->GetComponent<ScriptProbe>());
    action->methodName = FsmString::FromString("Add");
    action->parameters = ArrayOf<FsmAnyValue>({IntValue(2)});
    action->everyFrame = true;
    // Announced before the run, because the error is logged while the action runs.
    harness.Log().ExpectError(std::string(CallMethod::kInvalidMethodText) + "Add");
    Ref<FsmInstance> machine = Run(action);
    EXPECT_TRUE(Finished(machine)) << "finishes even with everyFrame";
    EXPECT_TRUE(ProbeTrace().empty());

    Ref<CallMethod> none = scripting::MakeRef<CallMethod>();
    // The variable is there but holds no object. No error is announced for this run, in contrast
    // to the one above.
    none->behaviour = FsmObject::FromObject(nullptr);
    none->methodName = FsmString::FromString("Ping");
    none->everyFrame = true;
    EXPECT_TRUE(Finished(Run(none))) << "no behaviour: finishes silently";
}

// ProblemText is read without running the action. Add returns an int, so an integer result gives
// an empty text, while a float result gives the message ending in the method's own type,
// System.Int32. The checks are EXPECTs, which do not return early, so the last line still switches
// play mode back on after a failure.
TEST_F(ScriptControlActions, CallMethodChecksItsSignatureOutsidePlayMode)
{
    const GameObjectRef host = WithProbe("Host");
    harness.SetIsPlaying(false);
    struct Case
    {
        std::vector<Ref<FsmAnyValue>> parameters;
        Ref<FsmAnyValue> result;
        std::string expected;
    };
    Ref<FsmAnyValue> floatResult = scripting::MakeRef<FsmAnyValue>();
    floatResult->SetVariable(FsmFloat::FromFloat(0.0f));
    const Case cases[] = {
        {{IntValue(1), IntValue(2)}, IntValue(0), ""},
        {{IntValue(1), IntValue(2)}, floatResult, std::string(CallMethod::kReturnTypeText) + "System.Int32"},
    };
    for (const Case& c : cases)
    {
        Ref<CallMethod> action = scripting::MakeRef<CallMethod>();
        action->behaviour = FsmObject::FromObject(host->GetComponent<ScriptProbe>());
        action->methodName = FsmString::FromString("Add");
        action->parameters = ArrayOf(c.parameters);
        action->storeResult = c.result;
        EXPECT_EQ(action->ProblemText(), c.expected);
    }
    Ref<CallMethod> ping = scripting::MakeRef<CallMethod>();
    ping->behaviour = FsmObject::FromObject(host->GetComponent<ScriptProbe>());
    ping->methodName = FsmString::FromString("Ping");
    ping->parameters = ArrayOf<FsmAnyValue>({});
    // The result variable gets a name before it is paired with Ping. As Ping returns nothing, the
    // check reports that there is no value to store.
    Ref<FsmAnyValue> named = IntValue(0);
    named->variableName = "stored";
    ping->storeResult = named;
    EXPECT_EQ(ping->ProblemText(), CallMethod::kReturnsNothingText);
    harness.SetIsPlaying(true);
}

// The recorder is created after the first part, which needs a scene without one. From then on its
// logAccess decides: when off, the write still reaches the probe but leaves no log entry or
// record; when on, the same write is logged once and the member is listed under the probe's full
// class name.
TEST_F(ScriptControlActions, PropertiesReadAndWriteAMemberAndTheRecorderDecidesWhatIsLogged)
{
    const GameObjectRef host = WithProbe("Host");
    const Ref<ScriptProbe> probe = host->GetComponent<ScriptProbe>();
    probe->counter = 7;
    Ref<GetProperty> get = Restored<GetProperty>();
    get->targetProperty->targetObject = FsmObject::FromObject(probe);
    get->targetProperty->SetPropertyName("counter");
    harness.Log().Clear();
    Run(get);
    EXPECT_EQ(get->targetProperty->intParameter->ReadValue(), 7);
    EXPECT_EQ(harness.Log().CountContaining(kGetPropertyAccessText), 1u) << "no recorder loaded: every access is logged";
    EXPECT_EQ(harness.Log().CountContaining(ReflectionAccessRecorder::kNoRecorderText), 1u);

    const GameObjectRef recorderHost = QuarnEngine::GameObject::New("Recorder");
    const Ref<ReflectionAccessRecorder> recorder = recorderHost->AddComponent<ReflectionAccessRecorder>();
    Ref<SetProperty> set = Restored<SetProperty>();
    set->targetProperty->targetObject = FsmObject::FromObject(probe);
    set->targetProperty->SetPropertyName("counter");
    set->targetProperty->intParameter->WriteValue(11);
    harness.Log().Clear();
    Run(set);
    EXPECT_EQ(probe->counter, 11);
    EXPECT_EQ(harness.Log().CountContaining(kSetPropertyAccessText), 0u) << "a recorder without logAccess: quiet";
    EXPECT_TRUE(recorder->GetRecorded().empty());

    // The log is not cleared between the two runs. The first one logged no access, so the single
    // entry counted below comes from the second.
    recorder->logAccess = true;
    Run(set);
    EXPECT_EQ(harness.Log().CountContaining(kSetPropertyAccessText), 1u);
    ASSERT_EQ(recorder->GetRecorded().count("Quarn.StateMachine.ActionTests.ScriptProbe"), 1u);
    EXPECT_EQ(recorder->GetRecorded().at("Quarn.StateMachine.ActionTests.ScriptProbe"), (std::vector<std::string>{"counter"}));
}

TEST_F(ScriptControlActions, ComponentsByDeclaredTypeScriptsAddedAndObjectVariablesCopied)
{
    const GameObjectRef host = QuarnEngine::GameObject::New("Host");
    const Ref<QuarnEngine::BoxCollider2D> box = host->AddComponent<QuarnEngine::BoxCollider2D>();
    Ref<GetComponent> get = Restored<GetComponent>();
    get->gameObject = ObjectSelector(host);
    get->storeComponent = FsmObject::FromObject(nullptr);
    // The declared type picks the component, so asking for Collider2D finds the BoxCollider2D. It
    // is set before the run because the variable holds no object yet that could give a type.
    get->storeComponent->SetObjectType(scripting::ClassOf<QuarnEngine::Collider2D>());
    Ref<AddScript> add = Restored<AddScript>();
    add->gameObject = ObjectSelector(host);
    add->script = FsmString::FromString("Quarn.StateMachine.ActionTests.ScriptProbe");
    add->removeOnExit = FsmBool::FromBool(true);
    Ref<SetObjectVariable> copy = Restored<SetObjectVariable>();
    copy->objectVariable = FsmObject::FromObject(nullptr);
    copy->objectValue = FsmObject::FromObject(box);
    Ref<RecorderAction> holder = scripting::MakeRef<RecorderAction>("holder", nullptr);
    Ref<FsmInstance> machine = Run({get, add, copy, holder});
    EXPECT_TRUE(QuarnEngine::Object::SameNativeObject(get->storeComponent->ReadValue().Get(), box.Get())) << "a subclass of the declared type";
    EXPECT_TRUE(QuarnEngine::Object::SameNativeObject(copy->objectVariable->ReadValue().Get(), box.Get()));
    const Ref<ScriptProbe> added = host->GetComponent<ScriptProbe>();
    // The script has to be present first, or the check after leaving would also pass for one that
    // was never added.
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(added));
    machine->RaiseEvent(Event("A"));
    harness.StepFrame();
    // The reference is still held here; what has gone is the object behind it, checked one frame
    // after the state was left.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(added)) << "removed on leaving";
}
} // namespace

namespace
{
using EffectActions = StandardActionTest;

// The renderer is added on the native side by class name and then fetched through the script-side
// base class. The static_cast to the runtime's GameObject checks nothing, so the argument must be
// a live game object. A failed add is reported with its error text, and the lookup still runs.
Ref<QuarnEngine::Renderer> AddRenderer(const GameObjectRef& gameObject)
{
    std::string error;
    EXPECT_NE(AddComponentByName(static_cast<GameObject&>(UnwrapNativeObject(gameObject.Get())), "MeshRenderer", &error), nullptr) << error;
    return gameObject->GetComponent<QuarnEngine::Renderer>();
}

// The pattern takes one digit right after the run and one after each of eight 0.25 s frames. An on
// time of 0.5 s gives ones at 0, 0.25 and 0.5, so the switch comes on the first frame past the
// time, not on the one that meets it. The lamp is then off from 0.75 to 1.75, a span of 1.0 s, and
// on again at 2.0.
TEST_F(EffectActions, BlinkStaysOnAndOffForItsTimesInScaledOrRealTime)
{
    UseFrameTime(0.25);
    struct Case
    {
        bool realTime;
        float timeScale;
    };
    // Paused with realTime: the same pattern; paused without it the pattern stops.
    const Case cases[] = {{false, 1.0f}, {true, 0.0f}};
    for (const Case& c : cases)
    {
        harness.SetTimeScale(c.timeScale);
        const GameObjectRef lamp = QuarnEngine::GameObject::New("Lamp");
        const Ref<QuarnEngine::Renderer> renderer = AddRenderer(lamp);
        Ref<Blink> action = Restored<Blink>();
        action->gameObject = ObjectSelector(lamp);
        action->timeOn = FsmFloat::FromFloat(0.5f);
        action->timeOff = FsmFloat::FromFloat(1.0f);
        action->startOn = FsmBool::FromBool(true);
        action->realTime = c.realTime;
        Run(action);
        std::string pattern = renderer->get_enabled() ? "1" : "0";
        for (int frame = 0; frame < 8; ++frame)
        {
            harness.StepFrame();
            pattern += renderer->get_enabled() ? "1" : "0";
        }
        EXPECT_EQ(pattern, "111000001") << (c.realTime ? "real time" : "scaled time");
        EXPECT_TRUE(lamp->get_activeSelf()) << "rendererOnly leaves the object active";
    }
    // The last case leaves the scale at 0, so it is set back to normal speed.
    harness.SetTimeScale(1.0f);
}

// A chance of 0 or 1 takes the randomness out, so the outcome is fixed. With 0.25 s frames and a
// frequency of 0.5 s, two frames meet the limit without a decision and the third, at 0.75 s,
// brings it.
TEST_F(EffectActions, FlickerDecidesOncePerFrequencyWithTheChanceAmountOn)
{
    UseFrameTime(0.25);
    const std::pair<float, bool> cases[] = {{0.0f, false}, {1.0f, true}};
    for (const auto& [amountOn, on] : cases)
    {
        const GameObjectRef lamp = QuarnEngine::GameObject::New("Lamp");
        // Starts opposite to the expected outcome, so the decision shows as a change.
        lamp->SetActive(!on);
        Ref<Flicker> action = Restored<Flicker>();
        action->gameObject = ObjectSelector(lamp);
        action->frequency = FsmFloat::FromFloat(0.5f);
        action->amountOn = FsmFloat::FromFloat(amountOn);
        // The whole object is switched instead of its renderer, so the lamp needs no renderer and
        // its active flag is what gets checked.
        action->rendererOnly = false;
        Run(action);
        harness.StepFrames(2);
        EXPECT_EQ(lamp->get_activeSelf(), !on) << "no decision before the frequency has passed";
        harness.StepFrame();
        EXPECT_EQ(lamp->get_activeSelf(), on) << "amount on " << amountOn;
    }
}
} // namespace
