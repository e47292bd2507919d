/*
 * Runs one logic action at a time in a small machine and checks which event it raises and what it
 * stores. Most tests fill in an action made by LogicAction, pass it to Outcome and read the answer
 * as the name of the state the machine has reached. Because the transitions lead to states named
 * after their events, "A" means that event "A" came and "Test" means that none did. The
 * change-watcher tests build their own machines, since they need a variable to change between
 * frames or a state to finish. Stores are usually preset to a value that shows whether the action
 * wrote to them.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;

namespace
{
// The array refers to the same variable objects as the list, in the same order, so an index here
// pairs with the same index in a second array. V can be deduced from a named vector, as in
// LogicArray(events), but not from a braced list, which is why such calls spell out
// LogicArray<FsmFloat>.
template<class V>
Ref<scripting::Array<Ref<V>>> LogicArray(const std::vector<Ref<V>>& items)
{
    Ref<scripting::Array<Ref<V>>> array = scripting::Array<Ref<V>>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = items[i];
    return array;
}

// Defaults are restored here, before the test sets any field, because a later call would overwrite
// the test's values. A field that a test leaves alone therefore has the action's default, and
// several tests rely on that.
template<class A>
Ref<A> LogicAction()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}

// Fixture that turns "which event did this action raise" into a state name that can be compared as
// text.
class LogicActions : public ActionSceneTest
{
protected:
    // Starts a machine whose first state holds the action, with transitions on the events "A" to
    // "D" to states of those names, and gives the state it is in then: "Test" when no event came.
    std::string Outcome(const Ref<FsmAction>& action) { return Outcome(action, nullptr); }
    // The same, with the machine kept for a look at its log (machine logging stays on).
    std::string Outcome(const Ref<FsmAction>& action, Ref<FsmInstance>* kept)
    {
        // "Test" comes first in the list because the machine starts in its first state. The four
        // target states hold no actions and no transitions, so the machine stays where the first
        // event took it.
        std::vector<std::pair<std::string, std::string>> links;
        std::vector<StateSpec> states{{"Test", {action}, {}}};
        for (const char* name : {"A", "B", "C", "D"})
        {
            // The event and its target state share one name. The first state is fetched through
            // front() in every round, since the push_back below can move the vector's elements and
            // would leave a kept reference dangling.
            states.front().transitions.emplace_back(name, name);
            states.push_back({name, {}, {}});
        }
        Ref<FsmInstance> machine = MakeMachine("Logic", states);
        // The counter gives every machine of a test its own name, "Logic 1", "Logic 2" and so on,
        // as one test may call Outcome many times in the same scene.
        AddMachine("Logic " + std::to_string(++m_Machines), machine);
        // Logging is turned on before Start, because the action already does its work, and writes
        // its log entries, while the first state is entered.
        FsmDebugLog::SetLoggingEnabled(true);
        machine->Start();
        if (kept != nullptr)
            *kept = machine;
        // The state is read straight after Start with no frame stepped, so the result covers what
        // the action does on entry and nothing it would do in a later tick.
        return StateOf(machine.Get());
    }

private:
    // Starts again at zero for every test, as GoogleTest builds a new fixture object for each one.
    int m_Machines = 0;
};

// The stored value is the rule's answer and the event follows only when that answer is true:
// BoolAnyTrue of (false, false) stores false and stays in "Test", while (false, true) stores true
// and goes to "A". An empty list has no answer, so it neither stores nor raises, even for the two
// "all" rules, which logic alone would call true.
TEST_F(LogicActions, BoolListsStoreAndRaiseByTheirRule)
{
    struct Case
    {
        const char* action;
        std::vector<bool> values;
        const char* outcome;
        bool stored; // the store starts true, so an empty list must leave it true
    };
    const Case cases[] = {
        {"BoolAllTrue", {}, "Test", true},          {"BoolAllTrue", {true, false}, "Test", false},
        {"BoolAllTrue", {true, true}, "A", true},    {"BoolAnyTrue", {}, "Test", true},
        {"BoolAnyTrue", {false, true}, "A", true},   {"BoolAnyTrue", {false, false}, "Test", false},
        {"BoolAllFalse", {}, "Test", true},          {"BoolAllFalse", {false, true}, "Test", false},
        {"BoolAllFalse", {false, false}, "A", true},
    };
    for (const Case& c : cases)
    {
        std::vector<Ref<FsmBool>> values;
        for (bool value : c.values)
            values.push_back(FsmBool::FromBool(value));
        const Ref<FsmBool> store = FsmBool::FromBool(true);
        Ref<FsmAction> action;
        // The three actions are separate classes with equally named fields. The generic lambda is
        // compiled once for each of them, and the assignment to action then drops the concrete
        // type so that a single Outcome call serves all three.
        auto fill = [&](auto typed) {
            typed->boolVariables = LogicArray(values);
            typed->sendEvent = EventRef("A");
            typed->storeResult = store;
            action = typed;
        };
        // Made a std::string so that == below compares the characters; on two const char* it would
        // compare addresses.
        const std::string name = c.action;
        if (name == "BoolAllTrue")
            fill(LogicAction<BoolAllTrue>());
        else if (name == "BoolAnyTrue")
            fill(LogicAction<BoolAnyTrue>());
        else
            fill(LogicAction<BoolAllFalse>());
        EXPECT_EQ(Outcome(action), c.outcome) << c.action << " of " << c.values.size() << " values";
        EXPECT_EQ(store->ReadValue(), c.stored) << c.action << " of " << c.values.size() << " values";
    }
}

// The tolerance is inclusive: 1 against 1 within 0 is still equal. Equality is also tested before
// order, or 1 against 1.05 within 0.05 would raise the less-than event.
TEST_F(LogicActions, FloatCompareUsesTheToleranceInSinglePrecisionAndIgnoresNotANumber)
{
    struct Case
    {
        float a, b, tolerance;
        const char* outcome;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // As floats, 1.05 is about 1.04999995, so its distance from 1 is about 0.04999995 and lies
    // inside 0.05. The same sum in double precision comes out slightly above 0.05 and would give
    // "B". A comparison with NaN is false whichever way it is put, so no branch is taken and even
    // a tolerance of 100 raises nothing.
    const Case cases[] = {
        {1.0f, 1.05f, 0.05f, "A"}, {1.0f, 1.05f, 0.01f, "B"}, {1.0f, 1.0f, 0.0f, "A"},
        {2.0f, 1.0f, 0.0f, "C"},   {nan, 1.0f, 0.05f, "Test"}, {1.0f, nan, 100.0f, "Test"},
    };
    for (const Case& c : cases)
    {
        Ref<FloatCompare> compare = LogicAction<FloatCompare>();
        compare->float1 = FsmFloat::FromFloat(c.a);
        compare->float2 = FsmFloat::FromFloat(c.b);
        compare->tolerance = FsmFloat::FromFloat(c.tolerance);
        compare->equal = EventRef("A");
        compare->lessThan = EventRef("B");
        compare->greaterThan = EventRef("C");
        EXPECT_EQ(Outcome(compare), c.outcome) << c.a << " against " << c.b << " within " << c.tolerance;
    }
}

// ProblemText is asked of the action directly; no machine is built or started. One usable event is
// enough to clear the text: the integer comparison gets just greaterThan, and the sign test keeps
// its nameless isNegative beside a named isPositive.
TEST_F(LogicActions, ComparisonsWithoutEventsReportItToTheEditor)
{
    Ref<FloatCompare> floats = LogicAction<FloatCompare>();
    Ref<IntCompare> integers = LogicAction<IntCompare>();
    Ref<FloatSignTest> sign = LogicAction<FloatSignTest>();
    sign->isNegative = scripting::MakeRef<FsmNamedEvent>(std::string());
    EXPECT_EQ(floats->ProblemText(), FloatCompare::kNoEventsText);
    EXPECT_EQ(integers->ProblemText(), IntCompare::kNoEventsText);
    EXPECT_EQ(sign->ProblemText(), FloatSignTest::kNoEventsText) << "an event without a name counts as none";
    integers->greaterThan = EventRef("C");
    sign->isPositive = EventRef("A");
    EXPECT_EQ(integers->ProblemText(), "");
    EXPECT_EQ(sign->ProblemText(), "");
}

// The negative event belongs to values strictly below zero and the positive one takes the rest.
// Both -0.0 < 0 and NaN < 0 are false, so these two land on "A" although their sign bit may be
// set, while -0.001 gives "B".
TEST_F(LogicActions, FloatSignTestCountsZeroNegativeZeroAndNotANumberAsPositive)
{
    const std::pair<float, const char*> cases[] = {
        {0.0f, "A"}, {-0.0f, "A"}, {std::numeric_limits<float>::quiet_NaN(), "A"}, {-0.001f, "B"}, {3.0f, "A"}};
    for (const auto& [value, outcome] : cases)
    {
        Ref<FloatSignTest> test = LogicAction<FloatSignTest>();
        test->floatValue = FsmFloat::FromFloat(value);
        test->isPositive = EventRef("A");
        test->isNegative = EventRef("B");
        EXPECT_EQ(Outcome(test), outcome) << value << (std::signbit(value) ? " (sign bit set)" : "");
    }
}

TEST_F(LogicActions, SwitchesRaiseTheEventOfTheFirstMatchingEntry)
{
    const std::vector<Ref<FsmNamedEvent>> events{EventRef("A"), EventRef("B"), EventRef("C")};
    // An entry matches when the value is strictly below its threshold, and the search stops at the
    // first match. -1 is below all three thresholds but raises only the first event; 5 fails 0 and
    // passes 10, giving "B"; 99.9 reaches the third; 100 is not below 100 and raises nothing. The
    // thresholds must therefore be listed in ascending order for every entry to be reachable.
    const std::pair<float, const char*> floatCases[] = {{5.0f, "B"}, {100.0f, "Test"}, {-1.0f, "A"}, {99.9f, "C"}};
    for (const auto& [value, outcome] : floatCases)
    {
        Ref<FloatSwitch> floatSwitch = LogicAction<FloatSwitch>();
        floatSwitch->floatVariable = FsmFloat::FromFloat(value);
        floatSwitch->lessThan = LogicArray<FsmFloat>({FsmFloat::FromFloat(0.0f), FsmFloat::FromFloat(10.0f), FsmFloat::FromFloat(100.0f)});
        floatSwitch->sendEvent = LogicArray(events);
        EXPECT_EQ(Outcome(floatSwitch), outcome) << "thresholds (0, 10, 100) with " << value;
    }

    // Texts match whole and with their case, so "Walk" does not find the entry "walk".
    const std::pair<const char*, const char*> textCases[] = {{"walk", "B"}, {"Walk", "Test"}, {"", "C"}};
    for (const auto& [value, outcome] : textCases)
    {
        Ref<StringSwitch> textSwitch = LogicAction<StringSwitch>();
        textSwitch->stringVariable = FsmString::FromString(value);
        textSwitch->compareTo = LogicArray<FsmString>({FsmString::FromString("run"), FsmString::FromString("walk"), FsmString::FromString("")});
        textSwitch->sendEvent = LogicArray(events);
        EXPECT_EQ(Outcome(textSwitch), outcome) << "\"" << value << "\"";
    }

    // The value 2 matches index 1 of compareTo, but sendEvent has length 1, so the event array
    // must be checked against its own length before it is indexed.
    Ref<IntSwitch> shortEvents = LogicAction<IntSwitch>();
    shortEvents->intVariable = FsmInteger::FromInt(2);
    shortEvents->compareTo = LogicArray<FsmInteger>({FsmInteger::FromInt(1), FsmInteger::FromInt(2)});
    shortEvents->sendEvent = LogicArray<FsmNamedEvent>({EventRef("A")});
    EXPECT_EQ(Outcome(shortEvents), "Test") << "a match without a paired event raises nothing";

    const Ref<QuarnEngine::GameObject> player = QuarnEngine::GameObject::New("Tagged");
    player->set_tag("Player");
    Ref<GameObjectTagSwitch> tagSwitch = LogicAction<GameObjectTagSwitch>();
    tagSwitch->gameObject = FsmGameObject::FromGameObject(player);
    // "Player" is the second entry, hence "B". The event list has three entries for these two
    // tags; the surplus one has no tag to pair with and is not reached.
    tagSwitch->compareTo = LogicArray<FsmString>({FsmString::FromString("Untagged"), FsmString::FromString("Player")});
    tagSwitch->sendEvent = LogicArray(events);
    EXPECT_EQ(Outcome(tagSwitch), "B");
}

// Shows two different ideas of "changed". BoolChanged keeps the value from entry as its reference
// for as long as the state lasts, whereas FloatChanged takes the new value as its reference once
// it has reported it.
TEST_F(LogicActions, ChangeWatchersCompareWithTheValueTakenOnEntry)
{
    const Ref<FsmBool> flag = FsmBool::FromBool(false);
    const Ref<FsmFloat> level = FsmFloat::FromFloat(1.0f);
    const Ref<FsmString> text = FsmString::FromString("same");
    // Starts true so that the false expected after the first frame must have been written by the
    // action.
    const Ref<FsmBool> flagChanged = FsmBool::FromBool(true);
    const Ref<FsmBool> textChanged = FsmBool::FromBool(false);
    Ref<BoolChanged> boolWatch = LogicAction<BoolChanged>();
    boolWatch->boolVariable = flag;
    boolWatch->changedEvent = EventRef("FLAG");
    boolWatch->storeResult = flagChanged;
    Ref<FloatChanged> floatWatch = LogicAction<FloatChanged>();
    floatWatch->floatVariable = level;
    floatWatch->changedEvent = EventRef("LEVEL");
    Ref<StringChanged> textWatch = LogicAction<StringChanged>();
    textWatch->stringVariable = text;
    textWatch->changedEvent = EventRef("TEXT");
    textWatch->storeResult = textChanged;
    // Listed last, and used to note the events that reach the state. The state has no transitions,
    // so FLAG and LEVEL do not leave it and the watchers go on comparing frame after frame.
    const Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("rec", &journal);
    StartMachine("Watcher", MakeMachine("Watch", {{"Watch", {boolWatch, floatWatch, textWatch, recorder}, {}}}));

    harness.StepFrame();
    EXPECT_FALSE(flagChanged->ReadValue()) << "stores false while unchanged";
    EXPECT_FALSE(textChanged->ReadValue()) << "stores nothing while unchanged";
    // Preset by hand. The text never changes, so this true must survive the following frames,
    // which shows that StringChanged does not write false while unchanged, unlike BoolChanged.
    textChanged->WriteValue(true);
    flag->WriteValue(true);
    level->WriteValue(2.0f);
    // In the first of these frames both watchers report. In the second the flag still differs from
    // its entry value and reports again, but the float, now measured against 2, is silent until 3
    // is written.
    harness.StepFrames(2);
    level->WriteValue(3.0f);
    harness.StepFrame();
    EXPECT_TRUE(textChanged->ReadValue());
    EXPECT_TRUE(flagChanged->ReadValue());
    std::vector<std::string> events;
    // The journal also has lines for entering and ticking. rfind with position 0 is a starts-with
    // test, and "rec:" picks out the event lines.
    for (const std::string& line : journal)
        if (line.rfind("rec:", 0) == 0)
            events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{"rec:FLAG", "rec:LEVEL", "rec:FLAG", "rec:FLAG", "rec:LEVEL"}))
        << "the bool reports every frame it differs from its start value, the float each change once";
}

// With nothing to watch the action finishes on entry. As it is the state's sole action, FINISHED
// follows and the machine is in "Done" before any frame is stepped.
TEST_F(LogicActions, AChangeWatcherOnAnUnsetVariableFinishesAtOnce)
{
    Ref<IntChanged> watch = LogicAction<IntChanged>();
    watch->intVariable = NoneVariable<FsmInteger>();
    Ref<FsmInstance> machine = MakeMachine("Watch", {{"Watch", {watch}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
    StartMachine("Watcher", machine);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
}

// The boolean stores start false, so a true found afterwards was written by the action.
TEST_F(LogicActions, TextAndObjectComparisonsStoreTheirResult)
{
    const Ref<FsmBool> contains = FsmBool::FromBool(false);
    Ref<StringContains> emptySearch = LogicAction<StringContains>();
    emptySearch->stringVariable = FsmString::FromString("anything");
    emptySearch->trueEvent = EventRef("A");
    emptySearch->falseEvent = EventRef("B");
    emptySearch->storeResult = contains;
    EXPECT_EQ(Outcome(emptySearch), "A") << "the empty text is always contained";
    EXPECT_TRUE(contains->ReadValue());

    const Ref<FsmBool> equal = FsmBool::FromBool(false);
    Ref<ObjectCompare> empties = LogicAction<ObjectCompare>();
    // Two separate variables that both hold null: the comparison is between the values held, not
    // between the variables.
    empties->objectVariable = FsmObject::FromObject(nullptr);
    empties->compareTo = FsmObject::FromObject(nullptr);
    empties->equalEvent = EventRef("A");
    empties->notEqualEvent = EventRef("B");
    empties->storeResult = equal;
    EXPECT_EQ(Outcome(empties), "A");
    EXPECT_TRUE(equal->ReadValue());

    // No storeResult is set here, so the comparison must also work with the default store.
    Ref<StringCompare> texts = LogicAction<StringCompare>();
    texts->stringVariable = FsmString::FromString("Door");
    texts->compareTo = FsmString::FromString("door");
    texts->equalEvent = EventRef("A");
    texts->notEqualEvent = EventRef("B");
    EXPECT_EQ(Outcome(texts), "B") << "case counts";
}

// After DestroyImmediate the script reference is still non-null while its object is gone, so a
// plain pointer check would not be enough. The three actions answer differently: the tag test
// raises and stores false, the null test says null, and the children test raises neither event.
TEST_F(LogicActions, GameObjectTestsTreatADestroyedObjectAsNone)
{
    const Ref<QuarnEngine::GameObject> gone = QuarnEngine::GameObject::New("Gone");
    QuarnEngine::Object::DestroyImmediate(gone);

    const Ref<FsmBool> hasTag = FsmBool::FromBool(true);
    Ref<GameObjectHasTag> tagTest = LogicAction<GameObjectHasTag>();
    tagTest->gameObject = FsmGameObject::FromGameObject(gone);
    tagTest->trueEvent = EventRef("A");
    tagTest->falseEvent = EventRef("B");
    tagTest->storeResult = hasTag;
    EXPECT_EQ(Outcome(tagTest), "B");
    EXPECT_FALSE(hasTag->ReadValue());

    Ref<GameObjectIsNull> nullTest = LogicAction<GameObjectIsNull>();
    nullTest->gameObjectVariable = FsmGameObject::FromGameObject(gone);
    nullTest->isNull = EventRef("A");
    nullTest->isNotNull = EventRef("B");
    EXPECT_EQ(Outcome(nullTest), "A");

    Ref<GameObjectHasChildren> childrenOfNone = LogicAction<GameObjectHasChildren>();
    childrenOfNone->gameObject = ObjectSelector(gone);
    childrenOfNone->trueEvent = EventRef("A");
    childrenOfNone->falseEvent = EventRef("B");
    EXPECT_EQ(Outcome(childrenOfNone), "Test") << "no object, no test";

    // The tag to look for is left at the action's default, which has to equal the tag of a new
    // object for "A" to come out.
    const Ref<QuarnEngine::GameObject> live = QuarnEngine::GameObject::New("Live");
    Ref<GameObjectHasTag> untagged = LogicAction<GameObjectHasTag>();
    untagged->gameObject = FsmGameObject::FromGameObject(live);
    untagged->trueEvent = EventRef("A");
    untagged->falseEvent = EventRef("B");
    EXPECT_EQ(Outcome(untagged), "A") << "a new object is Untagged, the default tag";
}

TEST_F(LogicActions, HierarchyTestsLookAtTheTransforms)
{
    const Ref<QuarnEngine::GameObject> root = QuarnEngine::GameObject::New("Root");
    const Ref<QuarnEngine::GameObject> child = QuarnEngine::GameObject::New("Child");
    const Ref<QuarnEngine::GameObject> grandchild = QuarnEngine::GameObject::New("Grandchild");
    // Builds the chain Root, Child, Grandchild, so that a direct parent and a more distant
    // ancestor can be told apart.
    child->get_transform()->SetParent(root->get_transform());
    grandchild->get_transform()->SetParent(child->get_transform());

    struct Case
    {
        Ref<QuarnEngine::GameObject> tested, parent;
        const char* outcome;
    };
    // Any ancestor counts, not just the direct parent: Grandchild is a child of Root. The
    // direction matters, so Root is no child of Child. Without a parent to compare with there is
    // no answer, and the store keeps its initial false.
    const Case cases[] = {{grandchild, root, "A"}, {root, child, "B"}, {root, nullptr, "Test"}};
    for (const Case& c : cases)
    {
        const Ref<FsmBool> store = FsmBool::FromBool(false);
        Ref<GameObjectIsChildOf> test = LogicAction<GameObjectIsChildOf>();
        test->gameObject = ObjectSelector(c.tested);
        test->isChildOf = FsmGameObject::FromGameObject(c.parent);
        test->trueEvent = EventRef("A");
        test->falseEvent = EventRef("B");
        test->storeResult = store;
        EXPECT_EQ(Outcome(test), c.outcome) << c.tested->get_name();
        EXPECT_EQ(store->ReadValue(), std::string(c.outcome) == "A");
    }

    // The two ends of the chain: Root has a child below it and Grandchild has none.
    for (const auto& [tested, outcome] : {std::pair{root, "A"}, std::pair{grandchild, "B"}})
    {
        Ref<GameObjectHasChildren> test = LogicAction<GameObjectHasChildren>();
        test->gameObject = ObjectSelector(tested);
        test->trueEvent = EventRef("A");
        test->falseEvent = EventRef("B");
        EXPECT_EQ(Outcome(test), outcome) << tested->get_name();
    }

    Ref<GameObjectCompare> compare = LogicAction<GameObjectCompare>();
    // The two sides are held differently, one by a selector and one by a plain object variable, so
    // the action has to resolve the selector before it compares.
    compare->gameObjectVariable = ObjectSelector(child);
    compare->compareTo = FsmGameObject::FromGameObject(child);
    compare->equalEvent = EventRef("A");
    compare->notEqualEvent = EventRef("B");
    EXPECT_EQ(Outcome(compare), "A");
}

TEST_F(LogicActions, GameObjectIsVisibleReadsTheRendererAndWarnsAboutAnObjectWithoutOne)
{
    const Ref<QuarnEngine::GameObject> shown = QuarnEngine::GameObject::New("Shown");
    std::string error;
    // The component is added on the native object, which is why the script object is unwrapped
    // first.
    Component* renderer = AddComponentByName(static_cast<GameObject&>(UnwrapNativeObject(shown.Get())), "MeshRenderer", &error);
    // An assertion that ends the test, because the loop below dereferences the renderer.
    ASSERT_NE(renderer, nullptr) << error;

    for (bool visible : {true, false})
    {
        // The culling marks what a camera saw; here the renderer is told directly.
        BaseRenderer& seen = dynamic_cast<BaseRenderer&>(*renderer);
        visible ? seen.BecameVisible() : seen.BecameInvisible();
        // Preset to the opposite of the expected answer, so a match in either round shows that the
        // action wrote it.
        const Ref<FsmBool> store = FsmBool::FromBool(!visible);
        Ref<GameObjectIsVisible> test = LogicAction<GameObjectIsVisible>();
        test->gameObject = ObjectSelector(shown);
        test->trueEvent = EventRef("A");
        test->falseEvent = EventRef("B");
        test->storeResult = store;
        EXPECT_EQ(Outcome(test), visible ? "A" : "B");
        EXPECT_EQ(store->ReadValue(), visible);
    }

    Ref<GameObjectIsVisible> bare = LogicAction<GameObjectIsVisible>();
    bare->gameObject = ObjectSelector(QuarnEngine::GameObject::New("Bare"));
    bare->trueEvent = EventRef("A");
    bare->falseEvent = EventRef("B");
    // Keeps hold of the machine, since the warning is read from its log after Outcome has
    // returned.
    Ref<FsmInstance> machine;
    EXPECT_EQ(Outcome(bare, &machine), "Test");
    // ASSERT rather than EXPECT, as the next line reads element 0 and must not run on an empty
    // list. The warning has to name the object, so that a reader of the log can find it.
    ASSERT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning).size(), 1u);
    EXPECT_NE(ActionLines(machine.Get(), FsmLogEntryKind::Warning)[0].find("Bare"), std::string::npos);
}
} // namespace
