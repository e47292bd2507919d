#include <gtest/gtest.h>

#include "BehaviourTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
using Events = std::vector<std::string>;

class BehaviourManagerTest : public BehaviourTest
{
protected:
    Events Walk()
    {
        TakeBehaviourEvents();
        GetBehaviourManager().Update();
        return TakeBehaviourEvents();
    }
};

TEST_F(BehaviourManagerTest, MembershipFollowsEnabledAndActiveInHierarchy)
{
    GameObject* object = Make("object");
    TestBehaviour* behaviour = AddBehaviour(object, "b");
    EXPECT_TRUE(behaviour->IsActiveAndEnabled());
    EXPECT_EQ(TakeBehaviourEvents(), (Events{"Join b"}));

    // Setting the value it already has calls nothing.
    behaviour->SetEnabled(true);
    EXPECT_TRUE(TakeBehaviourEvents().empty());

    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->IsActiveAndEnabled());
    EXPECT_EQ(TakeBehaviourEvents(), (Events{"Leave b"}));
    behaviour->SetEnabled(false);
    behaviour->Deactivate(kDeactivateGameObjectDeactivated);
    EXPECT_EQ(TakeBehaviourEvents(), (Events{"Deactivate b 0"}));

    // Enabled on an inactive game object: the switch is stored, the join waits for activation.
    object->SetActive(false);
    TakeBehaviourEvents();
    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsActiveAndEnabled());
    EXPECT_TRUE(TakeBehaviourEvents().empty());
    object->SetActive(true);
    EXPECT_TRUE(behaviour->IsActiveAndEnabled());
    EXPECT_EQ(TakeBehaviourEvents(), (Events{"Join b"}));

    object->SetActive(false);
    EXPECT_FALSE(behaviour->IsActiveAndEnabled());
    EXPECT_EQ(TakeBehaviourEvents(), (Events{"Deactivate b 0", "Leave b"}));

    // Without a game object a behaviour counts as inactive.
    auto* loose = static_cast<TestBehaviour*>(ProduceObject(TestBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    loose->label = "loose";
    loose->PostLoad(kPostLoadCreated);
    loose->SetEnabled(false);
    loose->SetEnabled(true);
    EXPECT_FALSE(loose->IsActiveAndEnabled());
    EXPECT_TRUE(TakeBehaviourEvents().empty());
}

TEST_F(BehaviourManagerTest, WalkRunsExecutionOrdersAscendingAndEqualOrdersByJoining)
{
    GameObject* object = Make("object");
    AddBehaviour(object, "late", 100);
    TestBehaviour* first = AddBehaviour(object, "first", 0);
    AddBehaviour(object, "early", -100);
    AddBehaviour(object, "second", 0);
    EXPECT_EQ(Walk(), (Events{"Update early", "Update first", "Update second", "Update late"}));

    // Leaving and joining again moves a member behind the others of its order.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(Walk(), (Events{"Update early", "Update second", "Update first", "Update late"}));

    // Each manager calls its own operation.
    TakeBehaviourEvents();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_EQ(TakeBehaviourEvents(), (Events{"FixedUpdate early", "FixedUpdate second", "FixedUpdate first", "FixedUpdate late",
                                             "LateUpdate early", "LateUpdate second", "LateUpdate first", "LateUpdate late"}));
}

TEST_F(BehaviourManagerTest, ChangesDuringTheWalkTakeEffectSafely)
{
    GameObject* object = Make("object");
    TestBehaviour* a = AddBehaviour(object, "a");
    TestBehaviour* b = AddBehaviour(object, "b");
    TestBehaviour* c = AddBehaviour(object, "c");
    TestBehaviour* d = AddBehaviour(object, "d");
    TestBehaviour* joiner = AddBehaviour(object, "joiner");
    TestBehaviour* newBucket = AddBehaviour(object, "newBucket", 50);
    joiner->SetEnabled(false);
    newBucket->SetEnabled(false);
    Walk();

    // a enables two behaviours (one in a bucket the walk has not reached) and disables itself; b
    // disables c before its turn and bounces d (leave and join before its turn).
    a->onUpdate = [&](TestBehaviour& self) {
        joiner->SetEnabled(true);
        newBucket->SetEnabled(true);
        self.SetEnabled(false);
    };
    b->onUpdate = [&](TestBehaviour&) {
        c->SetEnabled(false);
        d->SetEnabled(false);
        d->SetEnabled(true);
    };
    TakeBehaviourEvents();
    GetBehaviourManager().Update();
    Events events = TakeBehaviourEvents();
    EXPECT_EQ(events, (Events{"Update a", "Join joiner", "Join newBucket", "Leave a", "Update b", "Leave c", "Leave d", "Join d"}));

    a->onUpdate = nullptr;
    b->onUpdate = nullptr;
    EXPECT_EQ(Walk(), (Events{"Update b", "Update joiner", "Update d", "Update newBucket"}));
}

TEST_F(BehaviourManagerTest, AWalkStartedByACallCallsTheCalledAndTheJoinedAndTheOuterWalkTheRest)
{
    GameObject* object = Make("object");
    AddBehaviour(object, "a");
    TestBehaviour* b = AddBehaviour(object, "b");
    AddBehaviour(object, "c");
    TestBehaviour* d = AddBehaviour(object, "d");
    TestBehaviour* joiner = AddBehaviour(object, "joiner");
    AddBehaviour(object, "later", 10);
    joiner->SetEnabled(false);
    Walk();

    // b, on its first call, enables a member and walks the manager again; the inner walk, at its
    // second call of b, walks once more after d has left. Each walk calls only the members already
    // called and those joined since, and the outer ones go on with the members they had still to call.
    int depth = 0;
    b->onUpdate = [&](TestBehaviour&) {
        ++depth;
        if (depth == 1)
            joiner->SetEnabled(true);
        if (depth == 2)
            d->SetEnabled(false);
        if (depth <= 2)
            GetBehaviourManager().Update();
    };
    EXPECT_EQ(Walk(), (Events{"Update a", "Update b", "Join joiner", "Update a", "Update b", "Leave d", "Update a", "Update b",
                              "Update later", "Update joiner", "Update later", "Update c", "Update later"}));

    // The members keep the order in which the walks put them back.
    b->onUpdate = nullptr;
    EXPECT_EQ(Walk(), (Events{"Update a", "Update b", "Update joiner", "Update c", "Update later"}));
}

TEST_F(BehaviourManagerTest, MembersGoneDuringTheWalkAreNotCalledWhatTheLastWalkSaw)
{
    // More members than the walk fetches ahead, so that what the last walk recorded of the members
    // destroyed here is still consulted after they are gone.
    GameObject* object = Make("object");
    std::vector<TestBehaviour*> members;
    for (int i = 0; i < 16; ++i)
        members.push_back(AddBehaviour(object, ("m" + std::to_string(i)).c_str()));
    const auto updates = [](const Events& events) {
        Events only;
        for (const std::string& event : events)
            if (event.rfind("Update ", 0) == 0)
                only.push_back(event);
        return only;
    };
    Walk();

    // m0 destroys its successor and the last four, and disables m3.
    members[0]->onUpdate = [&](TestBehaviour&) {
        DestroyObjectChecked(members[1], false);
        for (int i = 12; i < 16; ++i)
            DestroyObjectChecked(members[i], false);
        members[3]->SetEnabled(false);
    };
    const Events survivors{"Update m0", "Update m2", "Update m4", "Update m5",  "Update m6",
                           "Update m7", "Update m8", "Update m9", "Update m10", "Update m11"};
    EXPECT_EQ(updates(Walk()), survivors);
    members[0]->onUpdate = nullptr;
    EXPECT_EQ(updates(Walk()), survivors);

    // Fewer members than before, then more: the walk follows the lists, not its record.
    members[3]->SetEnabled(true);
    Events grown = survivors;
    grown.push_back("Update m3");
    EXPECT_EQ(updates(Walk()), grown);
}

TEST_F(BehaviourManagerTest, KeptCallsServeOnlyWhileNothingTheyWereMadeFromChanges)
{
    GameObject* object = Make("object");
    TestBehaviour* a = AddBehaviour(object, "a");
    AddBehaviour(object, "b");
    TestBehaviour* c = AddBehaviour(object, "c");
    TestBehaviour* joiner = AddBehaviour(object, "joiner");
    TestBehaviour* late = AddBehaviour(object, "late", 10);
    TestBehaviour* last = AddBehaviour(object, "last", 20);
    for (TestBehaviour* member : {a, c, joiner, late, last})
        member->offersDirectCall = true;
    joiner->SetEnabled(false);
    last->SetEnabled(false);

    // A walk over the lists keeps its calls; the walks after it make them, b's through b itself.
    const Events listed{"Update a", "Update b", "Update c", "Update late"};
    const Events kept{"Direct a", "Update b", "Direct c", "Direct late"};
    EXPECT_EQ(Walk(), listed);
    EXPECT_EQ(Walk(), kept);
    EXPECT_EQ(Walk(), kept);
    TakeBehaviourEvents();
    GetFixedBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    EXPECT_EQ(TakeBehaviourEvents(), (Events{"FixedUpdate a", "FixedUpdate b", "FixedUpdate c", "FixedUpdate late",
                                             "DirectFixed a", "FixedUpdate b", "DirectFixed c", "DirectFixed late"}));
    // Any counted change sends the next walk back to the lists and the members.
    NoteBehaviourCallChange();
    EXPECT_EQ(Walk(), listed);
    EXPECT_EQ(Walk(), kept);

    // Changes made by a kept call: the walk goes on over the lists from that call.
    a->onUpdate = [&](TestBehaviour&) {
        c->SetEnabled(false);
        joiner->SetEnabled(true);
    };
    EXPECT_EQ(Walk(), (Events{"Direct a", "Leave c", "Join joiner", "Update b", "Update late"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(Walk(), (Events{"Update a", "Update b", "Update joiner", "Update late"}));
    EXPECT_EQ(Walk(), (Events{"Direct a", "Update b", "Direct joiner", "Direct late"}));

    // A walk started inside a kept call, and one started by the last kept call that brings a member
    // into a bucket after it: the outer walk calls what the list walk would.
    int depth = 0;
    a->onUpdate = [&](TestBehaviour&) {
        if (++depth == 1)
            GetBehaviourManager().Update();
    };
    EXPECT_EQ(Walk(), (Events{"Direct a", "Update a", "Update late", "Update b", "Update joiner", "Update late"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(Walk(), (Events{"Update a", "Update b", "Update joiner", "Update late"}));
    depth = 0;
    late->onUpdate = [&](TestBehaviour&) {
        if (++depth > 1)
            return;
        last->SetEnabled(true);
        GetBehaviourManager().Update();
    };
    EXPECT_EQ(Walk(), (Events{"Direct a", "Update b", "Direct joiner", "Direct late", "Join last", "Update a", "Update b",
                              "Update joiner", "Update late", "Update last", "Update last"}));
    late->onUpdate = nullptr;
    EXPECT_EQ(Walk(), (Events{"Update a", "Update b", "Update joiner", "Update late", "Update last"}));
    EXPECT_EQ(Walk(), (Events{"Direct a", "Update b", "Direct joiner", "Direct late", "Direct last"}));
}

TEST_F(BehaviourManagerTest, EmptyBucketsStayAndDestroyedMembersLeave)
{
    UpdateManager manager;
    manager.Update(); // no buckets
    GameObject* object = Make("object");
    TestBehaviour* only = AddBehaviour(object, "only", 7);
    Walk();
    ASSERT_EQ(GetBehaviourManager().GetBuckets().count(7), 1u);

    // Taken off its game object and destroyed without being deactivated first, it still leaves every list.
    object->DetachComponentAt(object->GetComponentIndex(only));
    ASSERT_TRUE(only->IsActiveAndEnabled());
    DestroyObjectNow(only);
    EXPECT_EQ(GetBehaviourManager().GetBuckets().count(7), 1u);
    EXPECT_TRUE(Walk().empty());

    // A native member of the update list is walked with Update.
    TestBehaviour* native = AddBehaviour(object, "native");
    native->SetEnabled(false);
    manager.InsertPending(native->updateNode, 0);
    TakeBehaviourEvents();
    manager.Update();
    EXPECT_EQ(TakeBehaviourEvents(), (Events{"Update native"}));
    native->updateNode.Unlink();
}

TEST_F(BehaviourManagerTest, EnabledSwitchIsSerializedAsOneAlignedByte)
{
    GameObject* object = Make("object");
    TestBehaviour* source = AddBehaviour(object, "source");
    source->SetEnabled(false);
    source->value = 0x01020304;
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(*source, data));
    // Owner reference (12 bytes), the switch and its padding (4), the test behaviour's own fields.
    ASSERT_GE(data.size(), 20u);
    EXPECT_EQ(data[12], 0);
    EXPECT_EQ(data[13] | data[14] | data[15], 0);
    EXPECT_EQ(data[16], 0x04);

    TestBehaviour* destination = AddBehaviour(object, "destination");
    ASSERT_TRUE(destination->GetEnabled());
    ASSERT_TRUE(ReadObjectFromVector(*destination, data));
    EXPECT_FALSE(destination->GetEnabled());
    EXPECT_EQ(destination->value, 0x01020304);
}
}
