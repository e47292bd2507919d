// Stepping the scene: bodies fall, land, rest and sleep; their poses reach the transforms; contacts and
// triggers become the collision and trigger messages of both sides.
#include "PhysicsTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"

namespace
{
// DropBox adds the probe last and to the box alone, so a test that wants to hear the ground's side
// as well has to give the ground a probe itself.
class ContactReporting : public PhysicsTest
{
protected:
    // A box with a body and a probe, dropped from the height onto the ground.
    GameObject& DropBox(const char* name, float height)
    {
        GameObject& box = MakeObject(name, Vector3f(0.0f, height, 0.0f));
        AddBox(box);
        AddBody(box);
        AddProbe(box);
        return box;
    }
};

TEST_F(ContactReporting, ABoxFallsLandsOnTheGroundAndFallsAsleep)
{
    MakeGround();
    GameObject& box = DropBox("Box", 3.0f);
    Rigidbody& body = *static_cast<Rigidbody*>(box.FindComponentExactClass(ClassIDs::Rigidbody));
    Step(10);
    EXPECT_LT(TransformOf(body).GetPosition().y, 3.0f) << "the transform follows the simulated body";
    // These steps have to cover the rest of the fall, the settling and the still time before
    // sleep; with fewer the pose could already be right while the sleep check below fails.
    Step(150);
    // The ground's surface is at y = 0 and the box has an edge of 1, so its centre comes to rest
    // at 0.5, give or take what the solver leaves between the two.
    EXPECT_NEAR(TransformOf(body).GetPosition().y, 0.5f, 0.03f);
    EXPECT_TRUE(body.IsSleeping());
    // Waking takes effect at once: no step runs before the next check.
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(ContactReporting, BothSidesHearTheCollisionEachWithTheOtherAsItsPartner)
{
    GameObject& ground = MakeGround();
    // The log holds what probes receive. Without this one there would be no "Ground" entry, and
    // the front() taken from its messages below needs one.
    AddProbe(ground);
    GameObject& box = DropBox("Box", 1.0f);
    // Stay is only reported to those who listen for it: the probe listens to everything.
    Step(60);
    const std::vector<std::string> boxMessages = ContactProbe::MessagesOf("Box");
    ASSERT_FALSE(boxMessages.empty());
    EXPECT_EQ(boxMessages.front(), "OnCollisionEnter");
    EXPECT_EQ(ContactProbe::MessagesOf("Ground").front(), "OnCollisionEnter");
    for (const ContactProbe::Entry& entry : ContactProbe::Log())
    {
        if (entry.message != "OnCollisionEnter")
            continue;
        const ContactRecord& record = entry.record;
        // The record has a slot for either side, and receivingSide is the index of the receiver's
        // own. The same index fits collider and rigidbody, and the partner is at the other one.
        const int self = record.receivingSide;
        const Collider* own = record.collider[self];
        EXPECT_EQ(std::string(own->GetGameObjectPtr()->GetName()), entry.receiver);
        ASSERT_FALSE(record.points.empty());
        // Contact normals point towards side 0; the box is above the ground.
        const bool boxIsSideZero = record.collider[0]->GetGameObjectPtr() == &box;
        // With the box as side 0 the normal points up at it, y = 1; with the ground as side 0 it
        // points down, y = -1. The order of the sides is left open, so the test accepts either.
        EXPECT_NEAR(record.points[0].normal.y, boxIsSideZero ? 1.0f : -1.0f, 1e-3f);
        EXPECT_EQ(record.rigidbody[boxIsSideZero ? 1 : 0], nullptr) << "the ground has no body";
    }
}

TEST_F(ContactReporting, CollisionStayNeedsAStayListenerAndExitComesWhenTheBodiesPart)
{
    MakeGround();
    // The underside starts at 0.52 - 0.5 = 0.02 above the ground, so the touch begins early in the
    // five steps and leaves time for a stay.
    GameObject& box = DropBox("Box", 0.52f);
    Step(5);
    std::vector<std::string> messages = ContactProbe::MessagesOf("Box");
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "OnCollisionEnter");
    EXPECT_EQ(messages[1], "OnCollisionStay");
    // Emptied so that what is read after the lift can come from that one step alone.
    ContactProbe::Log().clear();
    // Lifted away: the touch ends.
    (*QueryTransform(box)).SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    // The exit is found by a step, not by the move itself. One is enough, and from y = 5 the box
    // can't reach the ground again in it.
    Step(1);
    messages = ContactProbe::MessagesOf("Box");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "OnCollisionExit");
}

TEST_F(ContactReporting, ALayerPairTheMatrixSeparatesNeitherTouchesNorReports)
{
    MakeGround();
    GameObject& box = DropBox("Box", 1.0f);
    // The layer changes after the collider and the body were added, so it has to count for a box
    // that is already set up.
    box.SetLayer(8);
    // An entry is a mask with one bit for each partner layer, so a pair is stored twice: bit 0 in
    // entry 8 and bit 8 in entry 0. Both are cleared to keep the matrix symmetric.
    Manager().GetLayerCollisionMatrixForEdit()[8] &= ~1u;
    Manager().GetLayerCollisionMatrixForEdit()[0] &= ~(1u << 8);
    Step(60);
    EXPECT_LT((*QueryTransform(box)).GetPosition().y, -1.0f) << "it falls through the ground";
    EXPECT_TRUE(ContactProbe::MessagesOf("Box").empty());
}

TEST_F(ContactReporting, ATriggerReportsEnterStayAndExitToTriggerAndVisitor)
{
    GameObject& zone = MakeObject("Zone", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(zone, Vector3f(2.0f, 2.0f, 2.0f)).SetIsTrigger(true);
    AddProbe(zone);
    GameObject& ball = MakeObject("Ball", Vector3f(0.0f, 3.0f, 0.0f));
    AddSphere(ball, 0.25f);
    AddBody(ball);
    AddProbe(ball);
    // The zone reaches from y = -1 to 1 and the ball's radius is 0.25, so they overlap while the
    // ball's centre is between 1.25 and -1.25. A ball below -2 has passed through and its exit is
    // due.
    Step(60);
    EXPECT_LT((*QueryTransform(ball)).GetPosition().y, -2.0f) << "a trigger blocks nothing";
    const std::vector<std::string> zoneMessages = ContactProbe::MessagesOf("Zone");
    ASSERT_GE(zoneMessages.size(), 3u);
    EXPECT_EQ(zoneMessages.front(), "OnTriggerEnter");
    EXPECT_EQ(zoneMessages.back(), "OnTriggerExit");
    EXPECT_NE(std::find(zoneMessages.begin(), zoneMessages.end(), "OnTriggerStay"), zoneMessages.end())
        << "the probe handles stay, so the pair went into the stay set";
    // The log mixes the entries of both receivers, and for either one the other collider has to be
    // the partner's, never its own.
    for (const ContactProbe::Entry& entry : ContactProbe::Log())
        EXPECT_EQ(std::string(entry.other->GetGameObjectPtr()->GetName()), entry.receiver == "Zone" ? "Ball" : "Zone");
}

TEST_F(ContactReporting, RemovingAColliderBetweenStepsDropsItsPendingMessages)
{
    MakeGround();
    GameObject& box = DropBox("Box", 0.52f);
    Step(2);
    ContactProbe::Log().clear();
    // The lookup goes by the base class and finds the box collider through it. Disabling comes
    // after the log was cleared, so a stay found later was delivered for a collider already off.
    static_cast<Collider*>(box.FindComponentOfClass(ClassIDs::Collider))->SetEnabled(false);
    Step(2);
    for (const ContactProbe::Entry& entry : ContactProbe::Log())
        EXPECT_NE(entry.message, "OnCollisionStay");
}

TEST_F(ContactReporting, AHandlerDestroyingDuringDeliveryIsDeferred)
{
    MakeGround();
    GameObject& box = DropBox("Box", 0.52f);
    bool blocked = false;
    // The hook is shared by the probes and writes to a local of this test, so it must not run once
    // the test has returned. Later messages overwrite earlier ones: the flag tells the state
    // during the last.
    ContactProbe::onMessage = [&](ContactProbe&, const std::string&) { blocked = IsImmediateDestroyBlocked(); };
    Step(10);
    EXPECT_TRUE(blocked);
    EXPECT_FALSE(IsImmediateDestroyBlocked()) << "the blocking ends with the delivery";
    (void)box;
}
} // namespace
