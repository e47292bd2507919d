/*
 * Checks how the tree owner stores event handlers and passes events on to them. Handlers are kept
 * by event name and by handler type, so one name can hold several signatures side by side, and a
 * send picks the one that matches its arguments. Handlers of the same name and type are combined
 * and run in the order they were registered, until they are unregistered one registration at a
 * time. The tests note each call in a list or a running sum and compare that with what was sent.
 * Lifecycle events use handler fields on the owner instead of names.
 */
#include <functional>
#include <string>
#include <vector>

#include "BehaviourTreeTestSupport.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"

using namespace Quarn::BehaviourTree;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Notes every call with its arguments.
struct EventCalls
{
    // Filled in call order by the handlers made below. They capture this object by pointer, so it
    // must stay alive and in place for as long as one of them can run.
    std::vector<std::string> calls;
    Ref<TreeEventHandler> Plain(const char* label)
    {
        // The label is captured as a pointer, not as a copy of its text, so callers should pass a
        // string literal or other text that outlives the handler.
        return TreeEventHandler::FromFunction([this, label] { calls.push_back(label); });
    }
    Ref<TreeEventHandler1> One(const char* label)
    {
        return TreeEventHandler1::FromFunction([this, label](scripting::Value a) { calls.push_back(std::string(label) + " " + a.ToString()); });
    }
    Ref<TreeEventHandler2> Two(const char* label)
    {
        return TreeEventHandler2::FromFunction(
            [this, label](scripting::Value a, scripting::Value b) { calls.push_back(std::string(label) + " " + a.ToString() + " " + b.ToString()); });
    }
    Ref<TreeEventHandler3> Three(const char* label)
    {
        return TreeEventHandler3::FromFunction([this, label](scripting::Value a, scripting::Value b, scripting::Value c) {
            calls.push_back(std::string(label) + " " + a.ToString() + " " + b.ToString() + " " + c.ToString());
        });
    }
};
} // namespace

class TreeEventTest : public BehaviourTreeTest
{
};

TEST_F(TreeEventTest, HandlersUnderOneNameRunInRegistrationOrderUntilUnregistered)
{
    Ref<TreeOwnerBehavior> owner = MakeRef<TreeOwnerBehavior>();
    EventCalls record;
    Ref<TreeEventHandler> first = record.Plain("first");
    Ref<TreeEventHandler> second = record.Plain("second");
    // Sending a name without handlers is allowed and leaves the list empty.
    owner->SendEvent("Alarm"); // nobody registered: nothing
    owner->RegisterEvent("Alarm", first);
    owner->RegisterEvent("Alarm", second);
    owner->SendEvent("Alarm");
    EXPECT_EQ(record.calls, (std::vector<std::string>{"first", "second"}));
    owner->UnregisterEvent("Alarm", first);
    owner->SendEvent("Alarm");
    // The list is not cleared between sends: two entries come from the first send, and the third
    // is from the second handler alone.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"first", "second", "second"}));
    owner->UnregisterEvent("Alarm", second);
    // Once the last handler is gone the lookup gives null, not an empty handler.
    EXPECT_EQ(owner->FindEventHandler("Alarm", scripting::ClassOf<TreeEventHandler>()), nullptr);
    owner->UnregisterEvent("Alarm", second); // never there any more: nothing
    // Unregistering under a name that was never used is also harmless, even with a handler that
    // was once registered elsewhere.
    owner->UnregisterEvent("Other", first);
}

TEST_F(TreeEventTest, ASendReachesOnlyHandlersOfItsArgumentCount)
{
    Ref<TreeOwnerBehavior> owner = MakeRef<TreeOwnerBehavior>();
    EventCalls record;
    owner->RegisterEvent("Hit", record.One("one"));
    owner->RegisterEvent("Hit", record.Two("two"));
    owner->RegisterEvent("Hit", record.Three("three"));
    // None of the three handlers takes zero arguments, so this send reaches nobody although the
    // name is known.
    owner->SendEvent("Hit");
    EXPECT_TRUE(record.calls.empty());
    owner->SendEvent("Hit", scripting::Value(int32_t(1)));
    owner->SendEvent("Hit", scripting::Value(int32_t(1)), scripting::Value("b"));
    owner->SendEvent("Hit", scripting::Value(int32_t(1)), scripting::Value("b"), scripting::Value(true));
    // A boxed bool turns into the text "True" with a capital, unlike the lower-case text the typed
    // handler below writes itself.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"one 1", "two 1 b", "three 1 b True"}));
}

// Handlers of one name with one, two and three arguments of different types: each send reaches
// exactly the handler of its argument types, in the order of the types, and no other.
TEST_F(TreeEventTest, ATypedSendReachesOnlyTheHandlerOfItsExactArgumentTypes)
{
    Ref<TreeOwnerBehavior> owner = MakeRef<TreeOwnerBehavior>();
    EventCalls record;
    owner->RegisterEvent("Hit", TypedTreeEventHandler<int32_t>::FromFunction([&](int32_t a) { record.calls.push_back("int " + std::to_string(a)); }));
    owner->RegisterEvent("Hit", TypedTreeEventHandler<std::string>::FromFunction([&](std::string a) { record.calls.push_back("text " + a); }));
    // This handler takes a boxed value and has a type of its own. It is no fallback for typed
    // sends: a plain int goes to the int handler, and a float with no handler does not end up
    // here.
    owner->RegisterEvent("Hit", record.One("boxed"));
    owner->RegisterEvent("Hit", TypedTreeEventHandler<int32_t, std::string>::FromFunction(
                                    [&](int32_t a, std::string b) { record.calls.push_back("int,text " + std::to_string(a) + " " + b); }));
    // The same two types in the other order make a different handler, so both pairs can share the
    // name.
    owner->RegisterEvent("Hit", TypedTreeEventHandler<std::string, int32_t>::FromFunction(
                                    [&](std::string a, int32_t b) { record.calls.push_back("text,int " + a + " " + std::to_string(b)); }));
    owner->RegisterEvent("Hit", TypedTreeEventHandler<int32_t, float, bool>::FromFunction([&](int32_t a, float b, bool c) {
        record.calls.push_back("int,float,bool " + std::to_string(a) + " " + std::to_string(b) + " " + (c ? "true" : "false"));
    }));
    struct Case
    {
        const char* send;
        std::function<void()> run;
        std::vector<std::string> calls;
    };
    // An empty list of calls means that nobody may be reached. A text literal must arrive at the
    // std::string handler, while 1.5f must not be converted to fit the int one. The 0.500000 comes
    // from std::to_string, which writes six decimals.
    const Case cases[] = {
        {"an int", [&] { owner->SendEvent("Hit", int32_t(5)); }, {"int 5"}},
        {"a text literal", [&] { owner->SendEvent("Hit", "north"); }, {"text north"}},
        {"a text", [&] { owner->SendEvent("Hit", std::string("south")); }, {"text south"}},
        {"a boxed int", [&] { owner->SendEvent("Hit", scripting::Value(int32_t(5))); }, {"boxed 5"}},
        {"an int and a text", [&] { owner->SendEvent("Hit", int32_t(1), std::string("a")); }, {"int,text 1 a"}},
        {"a text and an int", [&] { owner->SendEvent("Hit", std::string("a"), int32_t(1)); }, {"text,int a 1"}},
        {"three", [&] { owner->SendEvent("Hit", int32_t(2), 0.5f, true); }, {"int,float,bool 2 0.500000 true"}},
        {"a float: nobody", [&] { owner->SendEvent("Hit", 1.5f); }, {}},
        {"two texts: nobody", [&] { owner->SendEvent("Hit", std::string("a"), std::string("b")); }, {}},
        {"an int to another name: nobody", [&] { owner->SendEvent("Miss", int32_t(5)); }, {}},
    };
    for (const Case& c : cases)
    {
        // Each case compares just its own calls, so those of the case before have to go first.
        record.calls.clear();
        c.run();
        EXPECT_EQ(record.calls, c.calls) << c.send;
    }
    EXPECT_NE(owner->FindEventHandler("Hit", scripting::ClassOf<TypedTreeEventHandler<int32_t>>()), nullptr);
    // The name "Hit" has many handlers, but the lookup also needs the type, and none takes a
    // single float.
    EXPECT_EQ(owner->FindEventHandler("Hit", scripting::ClassOf<TypedTreeEventHandler<float>>()), nullptr);
}

// A typed handler registered twice runs twice and one unregistration takes one registration; what
// it throws reaches the sender.
TEST_F(TreeEventTest, TypedHandlersCombineUnregisterAndPassTheirExceptionsOn)
{
    Ref<TreeOwnerBehavior> owner = MakeRef<TreeOwnerBehavior>();
    int32_t total = 0;
    Ref<TypedTreeEventHandler<int32_t>> add = TypedTreeEventHandler<int32_t>::FromFunction([&](int32_t a) { total += a; });
    owner->RegisterEvent("Score", add);
    // Two registrations of one handler add 3 twice, giving 6. After one is removed the next send
    // adds 3 once, giving 9, and after the second is removed the sum stays at 9.
    owner->RegisterEvent("Score", add);
    owner->SendEvent("Score", int32_t(3));
    EXPECT_EQ(total, 6);
    owner->UnregisterEvent("Score", add);
    owner->SendEvent("Score", int32_t(3));
    EXPECT_EQ(total, 9);
    owner->UnregisterEvent("Score", add);
    owner->SendEvent("Score", int32_t(3));
    EXPECT_EQ(total, 9);
    EXPECT_EQ(owner->FindEventHandler("Score", scripting::ClassOf<TypedTreeEventHandler<int32_t>>()), nullptr);

    owner->RegisterEvent("Fail", TypedTreeEventHandler<std::string>::FromFunction([](std::string why) { throw System::InvalidOperationException(why); }));
    // The exception leaves through SendEvent unchanged in type, so a sender must be ready for
    // whatever a handler throws.
    EXPECT_THROW(owner->SendEvent("Fail", "broken"), System::InvalidOperationException);
}

TEST_F(TreeEventTest, OneHandlerRegisteredTwiceRunsTwiceAndUnregisteringTakesOneRegistration)
{
    Ref<TreeOwnerBehavior> owner = MakeRef<TreeOwnerBehavior>();
    EventCalls record;
    Ref<TreeEventHandler1> handler = record.One("seen");
    owner->RegisterEvent("Spot", handler);
    // The same rule as for typed handlers, here with one that takes a boxed value: two calls from
    // the first send and one from the second make three.
    owner->RegisterEvent("Spot", handler);
    owner->SendEvent("Spot", scripting::Value(int32_t(2)));
    EXPECT_EQ(record.calls.size(), 2u);
    owner->UnregisterEvent("Spot", handler);
    owner->SendEvent("Spot", scripting::Value(int32_t(3)));
    EXPECT_EQ(record.calls.size(), 3u);
    EXPECT_EQ(record.calls.back(), "seen 3");
}

TEST_F(TreeEventTest, LifecycleEventsRunTheirAddedHandlers)
{
    Ref<TreeOwnerBehavior> owner = MakeRef<TreeOwnerBehavior>();
    // Raising an event whose handler field is still empty must do nothing.
    owner->RaiseTreeStarted(); // none added
    EventCalls record;
    // Combine returns the joined handler, so its result has to be stored back in the field. It
    // also accepts the field while that is still empty.
    owner->OnTreeStarted = TreeLifecycleHandler::Combine(owner->OnTreeStarted, record.Plain("started"));
    owner->OnTreeEnded = TreeLifecycleHandler::Combine(owner->OnTreeEnded, record.Plain("ended"));
    owner->RaiseTreeStarted();
    // Nothing was added for the restart, so three raises leave two entries; this also shows that a
    // restart does not run the start or end handlers.
    owner->RaiseTreeRestarted();
    owner->RaiseTreeEnded();
    EXPECT_EQ(record.calls, (std::vector<std::string>{"started", "ended"}));
}
