#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Random.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/BehaviourTree/Tasks/Composites/CompositeTasks.h"
#include "Scripts/BehaviourTree/Tasks/Decorators/DecoratorTasks.h"
#include "Scripts/BehaviourTree/Tasks/General/GeneralConditions.h"
#include "Scripts/BehaviourTree/Tasks/Physics/PhysicsTasks.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Tests/Harness/FakeModules.h"

using namespace Quarn::BehaviourTree;
using namespace Quarn::BehaviourTree::Tasks;
using namespace Quarn::BehaviourTree::Tasks::PhysicsTasks;
using scripting::MakeRef;
using scripting::Ref;
using namespace FlowTestTasks::Statuses;

// Adds a tag manager to the flow fixture, because the physics tests tag objects and compare those
// tags. The fixture creates the manager, publishes it in the global slot and destroys it again, so
// each test starts from the same set of tags.
class ConditionTaskTest : public FlowTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the manager is produced, and TearDown starts with the
        // base as well.
        FlowTest::SetUp();
        m_Tags = static_cast<TagManager*>(ProduceObject(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Tags->ResetToBuiltIns();
        // Only "Enemy" is registered by hand. The tests also use "Player" and "Untagged", which
        // have to come from the built-in tags restored one line earlier.
        m_Tags->RegisterTag(20000, "Enemy");
        SetGlobalManager(kTagManagerSlot, m_Tags);
    }
    void TearDown() override
    {
        // The base goes first, so whatever it tears down still finds the tag manager in its slot.
        // The slot is then emptied before the manager is destroyed, so that it does not point at a
        // dead object.
        FlowTest::TearDown();
        SetGlobalManager(kTagManagerSlot, nullptr);
        DestroyObjectNow(m_Tags);
    }

public:
    // A new object with the tag and a stand-in component of the engine script class; its script object.
    template<class T>
    Ref<T> StandIn(const char* name, const char* tag, const char* scriptClass)
    {
        Ref<QuarnEngine::GameObject> object = MakeObject(name);
        object->set_tag(tag);
        auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(object.Get()));
        Component* component = HarnessFakes::AddStandIn(*native, scriptClass);
        if (component == nullptr)
            return nullptr;
        // The cast checks the wrapper's real type, so a scriptClass that does not match T gives a
        // null reference instead of a wrongly typed one.
        return Ref<T>(dynamic_cast<T*>(GetOrCreateScriptingWrapper(static_cast<Object*>(component))));
    }

private:
    TagManager* m_Tags = nullptr;
};

TEST_F(ConditionTaskTest, HasReceivedEventCountsOneEventOfItsNameForItsNextRun)
{
    // The three stored values start with known contents, so the test can tell a written one from
    // an untouched one. The third starts at 7 and must still read 7 after an event that carries
    // only two arguments.
    Ref<HasReceivedEvent> received = MakeRef<HasReceivedEvent>();
    received->eventName = SharedString::FromString("Alarm");
    received->storedValue1 = SharedInt::FromInt(0);
    received->storedValue2 = SharedString::FromString("");
    received->storedValue3 = SharedFloat::FromFloat(7.0f);
    // UntilSuccess keeps running its child again after a failure. The tree thus stays running for
    // as long as the condition has seen no event, and ends in the first tick after one arrives.
    Ref<UntilSuccess> root = With(MakeRef<UntilSuccess>(), {Ref<TreeTask>(received)});
    Ref<TreeOwnerBehavior> owner = StartTree(root);
    // A second tree that idles forever gives the correctly named event somewhere else to go, which
    // shows that events are kept per owner.
    Ref<TreeOwnerBehavior> other = StartTree(With(MakeRef<UntilSuccess>(), {Action("idle", {R})}), "Other");
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(owner->GetExecutionStatus(), R);

    // Another name, or the right name sent to another tree: still failing.
    owner->SendEvent("Alarms", scripting::Value(int32_t(1)));
    other->SendEvent("Alarm");
    Frame();
    EXPECT_EQ(owner->GetExecutionStatus(), R);

    // Two arguments of different types fill the first two stored values in order: the integer 5
    // reads back as "5" and the string as "five".
    owner->SendEvent("Alarm", scripting::Value(int32_t(5)), scripting::Value(std::string("five")));
    Frame();
    EXPECT_EQ(owner->GetExecutionStatus(), S);
    EXPECT_EQ(received->storedValue1->GetValue().ToString(), "5");
    EXPECT_EQ(received->storedValue2->GetValue().ToString(), "five");
    EXPECT_EQ(received->storedValue3->GetValue().ToString(), "7");
    // Stopped, the tree's handlers are gone.
    EXPECT_EQ(owner->FindEventHandler("Alarm", scripting::ClassOf<TreeEventHandler2>()), nullptr);

    // Started again: the old event does not count, a new one (any argument count) does.
    owner->StartTree();
    Frame();
    EXPECT_EQ(owner->GetExecutionStatus(), R);
    // Sent without arguments, where the earlier event had two. The condition has to listen for
    // each argument count separately, as the handler lookup by delegate type above suggests.
    owner->SendEvent("Alarm");
    Frame();
    EXPECT_EQ(owner->GetExecutionStatus(), S);

    // A stored-value field that is None is skipped.
    Ref<SharedFloat> unset = MakeRef<SharedFloat>();
    // The third argument below is a string, which does not fit a float variable. The run still
    // succeeds and the first value becomes "1", so the unset variable must be passed over before
    // any conversion.
    unset->SetIsShared(true);
    received->storedValue3 = unset;
    // No frame passes between the start and the event, so the handlers must already be registered
    // when StartTree returns.
    owner->StartTree();
    owner->SendEvent("Alarm", scripting::Value(int32_t(1)), scripting::Value(std::string("a")), scripting::Value(std::string("not a float")));
    Frame();
    EXPECT_EQ(owner->GetExecutionStatus(), S);
    EXPECT_EQ(received->storedValue1->GetValue().ToString(), "1");
}

TEST_F(ConditionTaskTest, PhysicsConditionsStoreTheOtherObjectOfAContactWithTheirTag)
{
    // Each condition is watched under a selector with a conditional abort while an idle action runs:
    // the contact's message reaches it there, and the abort's rerun sees the contact.
    struct Delivery
    {
        const char* name;
        std::function<Ref<TreeCondition>()> make;
        const char* message;
        // The record of a contact with the object (and, for collisions, optionally a separate body).
        std::function<scripting::Value(ConditionTaskTest&, const char* tag, Ref<QuarnEngine::GameObject>& other)> record;
    };
    auto collider3D = [](ConditionTaskTest& test, const char* tag, Ref<QuarnEngine::GameObject>& other) {
        Ref<QuarnEngine::Collider> collider = test.StandIn<QuarnEngine::Collider>("Other", tag, "Collider");
        other = collider != nullptr ? collider->get_gameObject() : nullptr;
        return scripting::Value(collider.Get());
    };
    auto collider2D = [](ConditionTaskTest& test, const char* tag, Ref<QuarnEngine::GameObject>& other) {
        Ref<QuarnEngine::Collider2D> collider = test.StandIn<QuarnEngine::Collider2D>("Other", tag, "BoxCollider2D");
        other = collider != nullptr ? collider->get_gameObject() : nullptr;
        return scripting::Value(collider.Get());
    };
    // The body's object counts, not the collider's: the collider carries another tag.
    auto collision3D = [](ConditionTaskTest& test, const char* tag, Ref<QuarnEngine::GameObject>& other) {
        // The collider sits on an untagged "Part" and the body on the tagged "Other". A condition
        // that looked at the collider would miss the tag "Player" and would store the wrong object
        // for the empty tag.
        Ref<QuarnEngine::Collision> collision = MakeRef<QuarnEngine::Collision>();
        collision->collider = test.StandIn<QuarnEngine::Collider>("Part", "Untagged", "Collider");
        collision->rigidbody = test.StandIn<QuarnEngine::Rigidbody>("Other", tag, "Rigidbody");
        other = collision->rigidbody != nullptr ? collision->rigidbody->get_gameObject() : nullptr;
        return scripting::Value(collision.Get());
    };
    auto collision2D = [](ConditionTaskTest& test, const char* tag, Ref<QuarnEngine::GameObject>& other) {
        Ref<QuarnEngine::Collision2D> collision = MakeRef<QuarnEngine::Collision2D>();
        // No body is set here, so this record covers the other case: the object is taken from the
        // collider.
        collision->collider = test.StandIn<QuarnEngine::Collider2D>("Other", tag, "BoxCollider2D");
        other = collision->collider != nullptr ? collision->collider->get_gameObject() : nullptr;
        return scripting::Value(collision.Get());
    };
    // Each row pairs a condition with the engine message it answers to and the kind of record that
    // message carries. With the two tags below, the eight rows give sixteen trees.
    const Delivery deliveries[] = {
        {"HasEnteredCollision", [] { return Ref<TreeCondition>(MakeRef<HasEnteredCollision>()); }, "OnCollisionEnter", collision3D},
        {"HasExitedCollision", [] { return Ref<TreeCondition>(MakeRef<HasExitedCollision>()); }, "OnCollisionExit", collision3D},
        {"HasEnteredTrigger", [] { return Ref<TreeCondition>(MakeRef<HasEnteredTrigger>()); }, "OnTriggerEnter", collider3D},
        {"HasExitedTrigger", [] { return Ref<TreeCondition>(MakeRef<HasExitedTrigger>()); }, "OnTriggerExit", collider3D},
        {"HasEnteredCollision2D", [] { return Ref<TreeCondition>(MakeRef<HasEnteredCollision2D>()); }, "OnCollisionEnter2D", collision2D},
        {"HasExitedCollision2D", [] { return Ref<TreeCondition>(MakeRef<HasExitedCollision2D>()); }, "OnCollisionExit2D", collision2D},
        {"HasEnteredTrigger2D", [] { return Ref<TreeCondition>(MakeRef<HasEnteredTrigger2D>()); }, "OnTriggerEnter2D", collider2D},
        {"HasExitedTrigger2D", [] { return Ref<TreeCondition>(MakeRef<HasExitedTrigger2D>()); }, "OnTriggerExit2D", collider2D},
    };
    for (const Delivery& d : deliveries)
        for (const char* wanted : {"Player", ""})
        {
            SCOPED_TRACE(std::string(d.name) + " with tag '" + wanted + "'");
            Ref<TreeCondition> condition = d.make();
            const scripting::ScriptClass* type = condition->GetClass();
            // The eight classes are held here as plain TreeCondition, so their tag and result
            // fields are set by name through the class description. Renaming either field in one
            // of the classes breaks this test.
            type->GetField("tag")->SetValue(condition.Get(), scripting::Value(Ref<SharedString>(SharedString::FromString(wanted))));
            Ref<SharedGameObject> stored = MakeRef<SharedGameObject>();
            type->GetField("otherGameObject")->SetValue(condition.Get(), scripting::Value(stored));
            Ref<Selector> root = With(MakeRef<Selector>(), {Ref<TreeTask>(condition), Action("idle", {R})});
            // Without the abort the selector would stay on the idle action and not look at the
            // condition again. The first tick proves the starting point: the condition fails, and
            // the idle action keeps the tree running.
            SetAbortKind(*root, ConditionalAbortKind::AbortOwnBranch);
            Ref<TreeOwnerBehavior> owner = StartTree(root);
            ASSERT_NE(owner, nullptr);
            EXPECT_EQ(Tick(), R);

            Ref<QuarnEngine::GameObject> enemy;
            scripting::Value enemyRecord = d.record(*this, "Enemy", enemy);
            ASSERT_NE(enemy, nullptr);
            owner->get_gameObject()->SendMessage(d.message, enemyRecord);
            // The enemy's contact is enough for the empty tag. For "Player" it must leave the tree
            // running and the stored object null, which the line after this block checks.
            EXPECT_EQ(Tick(), *wanted == '\0' ? S : R);
            if (*wanted == '\0')
            {
                EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(stored->ReadValue(), enemy)) << "an empty tag accepts any object";
                // This tree has already ended with success, so a second contact would have no
                // running condition to reach.
                continue;
            }
            EXPECT_EQ(stored->ReadValue(), nullptr);

            Ref<QuarnEngine::GameObject> player;
            scripting::Value playerRecord = d.record(*this, "Player", player);
            owner->get_gameObject()->SendMessage(d.message, playerRecord);
            EXPECT_EQ(Tick(), S);
            EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(stored->ReadValue(), player));
        }
}

TEST_F(ConditionTaskTest, AContactCountsUntilTheConditionConcludes)
{
    // The condition is stepped by hand, without a tree, so the moment at which Conclude is called
    // is under the test's control.
    Ref<HasEnteredTrigger> trigger = MakeRef<HasEnteredTrigger>();
    trigger->otherGameObject = MakeRef<SharedGameObject>();
    Ref<QuarnEngine::Collider> collider = StandIn<QuarnEngine::Collider>("Other", "Untagged", "Collider");
    ASSERT_NE(collider, nullptr);
    trigger->OnTriggerEnter(collider.Get());
    trigger->OnTriggerEnter(nullptr); // a message without its record changes nothing
    // Stepping twice shows that reading the contact does not use it up. Only Conclude clears it,
    // after which the same condition fails.
    EXPECT_EQ(trigger->Step(), S);
    EXPECT_EQ(trigger->Step(), S);
    trigger->Conclude();
    EXPECT_EQ(trigger->Step(), F);
}

TEST_F(ConditionTaskTest, RandomProbabilityDrawsFromItsOwnSeededGenerator)
{
    // One run per tick: a success begins "yes", a failure "no".
    auto outcomes = [this](float probability, bool useSeed, int32_t seed, int runs) {
        Ref<RandomProbability> random = MakeRef<RandomProbability>();
        random->successProbability = SharedFloat::FromFloat(probability);
        random->useSeed = SharedBool::FromBool(useSeed);
        random->seed = SharedInt::FromInt(seed);
        // The sequence reaches "yes" only if the draw succeeds; otherwise the selector falls
        // through to "no". Each draw therefore leaves exactly one of the two labels in the
        // journal.
        Ref<Selector> draw = With(MakeRef<Selector>(), {With(MakeRef<Sequence>(), {Ref<TreeTask>(random), Action("yes")}), Action("no")});
        Ref<Repeater> root = With(MakeRef<Repeater>(), {Ref<TreeTask>(draw)});
        // The repeater supplies the number of draws within one activation of the tree. This
        // matters for the seeded cases, where the sequence has to advance from run to run and not
        // start over.
        root->count = SharedInt::FromInt(runs);
        root->repeatForever = SharedBool::FromBool(false);
        root->endOnFailure = SharedBool::FromBool(false);
        journal.clear();
        StartTree(root);
        std::string seen;
        // The count bounds the loop even if the tree failed to end, so a broken repeater gives a
        // wrong string and not a hang.
        for (int i = 0; i < runs && LastOwner()->GetExecutionStatus() == R; ++i)
            Tick();
        // The begun actions become one digit each, in order: yes, no, yes reads "101".
        for (const std::string& label : Calls("Begin"))
            seen += label == "yes" ? '1' : '0';
        return seen;
    };
    // At the two ends of the range chance plays no part, so these runs need no seed: 0 must fail
    // all forty times and 1 must succeed all forty times.
    EXPECT_EQ(outcomes(0.0f, false, 0, 40), std::string(40, '0'));
    EXPECT_EQ(outcomes(1.0f, false, 0, 40), std::string(40, '1'));

    // Seeded, every activation repeats the sequence; the engine's shared generator does not matter.
    const std::string first = outcomes(0.5f, true, 7, 40);
    QuarnEngine::Random::set_seed(99);
    EXPECT_EQ(outcomes(0.5f, true, 7, 40), first);
    // Two equal strings would prove little if the generator gave a constant answer, so both
    // outcomes must occur.
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
    // A quarter of 400 runs is 100 expected successes, and the bounds allow 61 to 139. The seed is
    // fixed, so the count does not change between test runs.
    const std::string quarter = outcomes(0.25f, true, 3, 400);
    const auto successes = std::count(quarter.begin(), quarter.end(), '1');
    EXPECT_GT(successes, 60);
    EXPECT_LT(successes, 140);
}
