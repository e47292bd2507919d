/*
 * Checks that referrer lists stay consistent in both directions while nodes and lists are linked,
 * moved and cleared, even during message delivery. Removal fills the gap with the last entry, so
 * indices shift and both sides of a link have to be updated together. Two further tests cover the
 * global ring of wind sources and the conversion of a collision record for scripts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BaseClassesTestSupport.h"
#include "ComponentTestClasses.h"
#include "SceneTestSupport.h"
#include "Runtime/BaseClasses/ConvertCollisionForScripts.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ReferrerList.h"
#include "Runtime/BaseClasses/WindSourceList.h"

namespace
{
// Every entry's back reference points at the entry itself.
void ExpectConsistent(const ReferrerList& list)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        const ReferrerList::Entry& entry = list.GetEntry(i);
        // -1 marks a single node, which stores its own list and index. Otherwise the target is
        // another list and the value is the position of the mirror entry there.
        if (entry.backIndex == -1)
        {
            const auto* node = static_cast<const ReferrerNode*>(entry.target);
            EXPECT_EQ(node->GetList(), &list);
            EXPECT_EQ(node->GetIndex(), i);
        }
        else
        {
            const auto* other = static_cast<const ReferrerList*>(entry.target);
            ASSERT_LT(entry.backIndex, other->GetCount());
            EXPECT_EQ(other->GetEntry(entry.backIndex).target, &list);
            EXPECT_EQ(other->GetEntry(entry.backIndex).backIndex, i);
        }
    }
}

class ReferrerListTest : public SceneTest
{
};

TEST_F(ReferrerListTest, AddingALinkedNodeMovesIt)
{
    ReferrerList first(nullptr);
    ReferrerList second(nullptr);
    ReferrerNode a(nullptr), b(nullptr), c(nullptr);
    first.AddUser(a);
    first.AddUser(b);
    first.AddUser(c);
    second.AddUser(a);
    EXPECT_EQ(first.GetCount(), 2);
    EXPECT_EQ(second.GetCount(), 1);
    // c moved into a's old place.
    EXPECT_EQ(first.GetEntry(0).target, &c);
    ExpectConsistent(first);
    ExpectConsistent(second);
    b.Clear();
    EXPECT_FALSE(b.IsLinked());
    EXPECT_EQ(b.GetIndex(), -1);
    EXPECT_EQ(first.GetCount(), 1);
    ExpectConsistent(first);
}

TEST_F(ReferrerListTest, ClearingALinkedListRemovesTheMirrorEntries)
{
    ReferrerList hub(nullptr);
    ReferrerList x(nullptr), y(nullptr), z(nullptr);
    ReferrerNode user(nullptr);
    x.Link(hub);
    hub.AddUser(user);
    y.Link(hub);
    z.Link(hub);
    ExpectConsistent(hub);
    // The hub holds x, user, y, z. Removing y at index 2 moves z there from 3, so the back index
    // in z's own entry has to change as well.
    y.Clear();
    EXPECT_EQ(y.GetCount(), 0);
    EXPECT_EQ(hub.GetCount(), 3);
    ExpectConsistent(hub);
    ExpectConsistent(x);
    ExpectConsistent(z);
    hub.Clear();
    EXPECT_EQ(x.GetCount(), 0);
    EXPECT_EQ(z.GetCount(), 0);
    EXPECT_FALSE(user.IsLinked());
}

TEST_F(ReferrerListTest, MessagesReachEveryUserOnceWhenOneUnlinksItself)
{
    std::vector<GameObject*> objects;
    std::vector<std::unique_ptr<ReferrerNode>> nodes;
    ReferrerList list(nullptr);
    for (const char* name : {"A", "B", "C", "D"})
    {
        GameObject* gameObject = Make(name, nullptr, kProbe);
        // Index 1 is the probe, after the Transform. The list stores the node's address, so each
        // node is allocated separately and stays put while the vector grows.
        nodes.push_back(std::make_unique<ReferrerNode>(gameObject->GetComponentAt(1)));
        list.AddUser(*nodes.back());
    }
    // When C hears the message, it and D leave the list.
    g_OnProbeLayersChanged = [&](Component& receiver) {
        if (std::string(receiver.GetName()) == "C")
        {
            // Delivery runs from the last entry to the first, so D has already been served.
            // Removing C and D leaves A and B at indices 0 and 1, where the walk goes on.
            nodes[2]->Clear();
            nodes[3]->Clear();
        }
    };
    list.SendMessage(EngineMessages::OnLayersChanged);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"OnLayersChanged D", "OnLayersChanged C", "OnLayersChanged B",
                                                      "OnLayersChanged A"}));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(ReferrerListTest, WindSourcesLinkIntoTheGlobalList)
{
    WindSourceLink* head = WindSourceList();
    ASSERT_NE(head, nullptr);
    WindSourceLink a, b;
    // Inserting after the head puts the newest first: head, b, a and back to head.
    a.InsertAfter(*head);
    b.InsertAfter(*head);
    EXPECT_EQ(head->next, &b);
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(a.next, head);
    a.Unlink();
    EXPECT_FALSE(a.IsLinked());
    EXPECT_EQ(b.next, head);
    // Both links are locals, so they have to leave the global ring before they go out of scope. An
    // empty ring is the head pointing at itself.
    b.Unlink();
    EXPECT_EQ(head->next, head);
}

// Encodes the negated instance ID as a pointer, so wrappers can be compared but not dereferenced.
// The object must not be null.
scripting::ScriptObject* FakeWrapper(Object* object)
{
    return reinterpret_cast<scripting::ScriptObject*>(static_cast<intptr_t>(-object->GetInstanceID()));
}

TEST_F(ReferrerListTest, CollisionsAreSeenFromTheReceiversSide)
{
    GameObject* first = Make("First", nullptr, kProbe);
    GameObject* second = Make("Second", nullptr, kProbe);
    Object* c1 = first->GetComponentAt(1);
    Object* c2 = second->GetComponentAt(1);
    const CollisionContactRecord contacts[] = {{Vector3f(1, 2, 3), Vector3f(0, 1, 0), c1, c2},
                                               {Vector3f(4, 5, 6), Vector3f(1, 0, 0), c1, nullptr}};
    CollisionRecord record;
    record.colliders[0] = c1;
    record.colliders[1] = c2;
    record.rigidbodies[0] = nullptr;
    record.rigidbodies[1] = first;
    record.relativeVelocity = Vector3f(1, -2, 3);
    record.contacts = contacts;
    record.contactCount = 2;

    for (bool flag : {true, false})
    {
        // The flag picks the collider and rigidbody reported as the other side: slot 0 if true,
        // slot 1 if false. The velocity is negated for false, the contact normals for true;
        // contact points stay the same.
        record.flag = flag;
        ScriptCollision out;
        ConvertCollisionForScripts(record, &FakeWrapper, out);
        EXPECT_EQ(out.collider, FakeWrapper(flag ? c1 : c2));
        EXPECT_EQ(out.rigidbody, flag ? nullptr : FakeWrapper(first));
        EXPECT_EQ(out.relativeVelocity, flag ? Vector3f(1, -2, 3) : Vector3f(-1, 2, -3));
        ASSERT_EQ(out.contacts.size(), 2u);
        const ScriptContactPoint& p = out.contacts[0];
        EXPECT_EQ(Vector3f(p.point), Vector3f(1, 2, 3));
        EXPECT_EQ(Vector3f(p.normal), flag ? Vector3f(0, -1, 0) : Vector3f(0, 1, 0));
        EXPECT_EQ(p.thisColliderInstanceID, flag ? c2->GetInstanceID() : c1->GetInstanceID());
        EXPECT_EQ(p.otherColliderInstanceID, flag ? c1->GetInstanceID() : c2->GetInstanceID());
        // The second contact has no second collider; that side reads as ID 0.
        EXPECT_EQ(out.contacts[1].thisColliderInstanceID, flag ? 0 : c1->GetInstanceID());
    }
}
}
