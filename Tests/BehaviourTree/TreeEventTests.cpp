#include <string>
#include <vector>

#include "BehaviourTreeTestSupport.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"

using namespace Quarn::BehaviourTree;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Notes every call with its arguments.
struct EventCalls
{
    std::vector<std::string> calls;
    Ref<TreeEventHandler> Plain(const char* label)
    {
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
    owner->SendEvent("Alarm"); // nobody registered: nothing
    owner->RegisterEvent("Alarm", first);
    owner->RegisterEvent("Alarm", second);
    owner->SendEvent("Alarm");
    EXPECT_EQ(record.calls, (std::vector<std::string>{"first", "second"}));
    owner->UnregisterEvent("Alarm", first);
    owner->SendEvent("Alarm");
    EXPECT_EQ(record.calls, (std::vector<std::string>{"first", "second", "second"}));
    owner->UnregisterEvent("Alarm", second);
    EXPECT_EQ(owner->FindEventHandler("Alarm", scripting::ClassOf<TreeEventHandler>()), nullptr);
    owner->UnregisterEvent("Alarm", second); // never there any more: nothing
    owner->UnregisterEvent("Other", first);
}

TEST_F(TreeEventTest, ASendReachesOnlyHandlersOfItsArgumentCount)
{
    Ref<TreeOwnerBehavior> owner = MakeRef<TreeOwnerBehavior>();
    EventCalls record;
    owner->RegisterEvent("Hit", record.One("one"));
    owner->RegisterEvent("Hit", record.Two("two"));
    owner->RegisterEvent("Hit", record.Three("three"));
    owner->SendEvent("Hit");
    EXPECT_TRUE(record.calls.empty());
    owner->SendEvent("Hit", scripting::Value(int32_t(1)));
    owner->SendEvent("Hit", scripting::Value(int32_t(1)), scripting::Value("b"));
    owner->SendEvent("Hit", scripting::Value(int32_t(1)), scripting::Value("b"), scripting::Value(true));
    EXPECT_EQ(record.calls, (std::vector<std::string>{"one 1", "two 1 b", "three 1 b True"}));
}

TEST_F(TreeEventTest, OneHandlerRegisteredTwiceRunsTwiceAndUnregisteringTakesOneRegistration)
{
    Ref<TreeOwnerBehavior> owner = MakeRef<TreeOwnerBehavior>();
    EventCalls record;
    Ref<TreeEventHandler1> handler = record.One("seen");
    owner->RegisterEvent("Spot", handler);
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
    owner->RaiseTreeStarted(); // none added
    EventCalls record;
    owner->OnTreeStarted = TreeLifecycleHandler::Combine(owner->OnTreeStarted, record.Plain("started"));
    owner->OnTreeEnded = TreeLifecycleHandler::Combine(owner->OnTreeEnded, record.Plain("ended"));
    owner->RaiseTreeStarted();
    owner->RaiseTreeRestarted();
    owner->RaiseTreeEnded();
    EXPECT_EQ(record.calls, (std::vector<std::string>{"started", "ended"}));
}
