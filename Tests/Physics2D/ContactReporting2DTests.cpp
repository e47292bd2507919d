/*
 * Builds small box2d scenes, steps them and checks which collision and trigger messages reach each
 * game object, in what order and with what contact record. Probes on the objects append to one
 * shared log that the tests read by receiver name, while the listener's records show which pairs
 * are still tracked. A test starts a contact by placing boxes so that they overlap slightly, then
 * changes something between steps or from inside a callback. The log and the onMessage hook are
 * static: tests that loop over cases clear the log for each case, and a test that sets the hook
 * puts it back to null after the step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Physics2DTestSupport.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Messages = std::vector<std::string>;
}

class ContactReporting2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        // Set after the base set-up, so nothing there can put another gravity back. With gravity
        // on, the boxes would fall and gain speed, which would upset the positions and relative
        // velocities checked below.
        m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    }
    // A dynamic unit box with a probe on its game object.
    Rigidbody2D& MakeProbedBox(const char* name, const Vector3f& position)
    {
        Rigidbody2D& body = MakeBody(name, position);
        AddBoxCollider(body.GetGameObject());
        AddProbe(body.GetGameObject());
        return body;
    }
    // A static unit box (no rigid body) with a probe.
    BoxCollider2D& MakeProbedWall(const char* name, const Vector3f& position)
    {
        GameObject& wall = MakeObject(name, position);
        AddProbe(wall);
        return AddBoxCollider(wall);
    }
    // Finds the box by its exact class and dereferences the result unchecked, so the body's own
    // game object must hold a BoxCollider2D. A body whose collider sits on a child can't be passed
    // here.
    static BoxCollider2D& BoxOf(Rigidbody2D& body)
    {
        return *static_cast<BoxCollider2D*>(body.GetGameObject().FindComponentExactClass(ClassIDs::BoxCollider2D));
    }
};

TEST_F(ContactReporting2DTest, TwoBodiesGetEnterStaysAndExitOnceEach)
{
    Rigidbody2D& a = MakeProbedBox("A", Vector3f(0.0f, 0.0f, 0.0f));
    // The half widths add up to 1.0 and the centres are 0.99 apart, so the boxes overlap by 0.01
    // and touch in the first step.
    Rigidbody2D& b = MakeProbedBox("B", Vector3f(0.99f, 0.0f, 0.0f));
    // The first of these steps gives the enter, the other two give one stay each.
    Step(3);
    // B now spans 4.5 to 5.5 while A ends near 0.5, so the next step finds the pair apart and
    // sends the exit.
    b.SetPosition(Vector2f(5.0f, 0.0f));
    Step();
    const Messages expected{"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionStay2D", "OnCollisionExit2D"};
    EXPECT_EQ(ContactProbe2D::MessagesOf("A"), expected) << "a collider on the body's own object receives each message once";
    EXPECT_EQ(ContactProbe2D::MessagesOf("B"), expected);
    Step();
    // Four messages for each of two receivers make 8, and the extra step must not add to them.
    EXPECT_EQ(ContactProbe2D::Log().size(), 8u) << "nothing after the exit";
    EXPECT_EQ(Listener().GetRecordCount(), 0u);
    (void)a;
}

TEST_F(ContactReporting2DTest, EachSideSeesItselfAsTheReceiverInTargetOrder)
{
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    AddProbe(body.GetGameObject());
    // The body's only collider sits on this child. The parent hears the contact as the rigid
    // body's object and the child as the collider's object, so this side has two receivers and the
    // wall, which has no rigid body, has one.
    GameObject& child = MakeObject("Child", Vector3f(0.0f, 0.0f, 0.0f), &TransformOf(body));
    AddProbe(child);
    BoxCollider2D& onChild = AddBoxCollider(child);
    BoxCollider2D& wall = MakeProbedWall("Wall", Vector3f(0.99f, 0.0f, 0.0f));
    body.SetVelocity(Vector2f(1.0f, 0.0f));
    Step();
    ASSERT_EQ(ContactProbe2D::Log().size(), 3u) << "the body's object, the child and the wall";
    const ContactRecord2D& first = ContactProbe2D::Log()[0].record;
    // The test doesn't rely on which collider becomes A. It reads the choice from the first record
    // and mirrors the expected order, signs and pointers to match.
    const bool bodyIsA = first.colliderA == &onChild;
    const std::vector<std::string> order = bodyIsA ? Messages{"Body", "Child", "Wall"} : Messages{"Wall", "Body", "Child"};
    for (size_t i = 0; i < order.size(); ++i)
    {
        const ContactProbe2D::Entry& entry = ContactProbe2D::Log()[i];
        EXPECT_EQ(entry.receiver, order[i]);
        EXPECT_EQ(entry.message, "OnCollisionEnter2D");
        // True when the receiver is on side A. With bodyIsA true, the wall gives true != true, so
        // false, and the body and child give false != true, so true; with bodyIsA false, the
        // results swap.
        const bool deliveredToA = (entry.receiver == "Wall") != bodyIsA;
        EXPECT_EQ(entry.record.viewFromA, deliveredToA ? 1 : 0) << entry.receiver;
        // The wall has no rigid body, so rigidbodyA is null whenever the wall is side A.
        EXPECT_EQ(entry.record.rigidbodyA, bodyIsA ? &body : nullptr);
    }
    const ContactRecord2D* record = Listener().FindRecord(&onChild, &wall);
    ASSERT_NE(record, nullptr);
    EXPECT_GT(record->pointCount, 0);
    // B's velocity minus A's before the solver stopped the body: it came at 1 towards the wall at rest.
    EXPECT_NEAR(record->relativeVelocity.x, bodyIsA ? -1.0f : 1.0f, 1e-4f);
    EXPECT_NEAR(record->worldManifold.normal.x, bodyIsA ? 1.0f : -1.0f, 1e-4f) << "the normal points from A to B";
}

TEST_F(ContactReporting2DTest, SleepingPairsStopStayingButABodyOnTheGroundStays)
{
    // The three boxes form a stack with centres 0.99 apart, so each neighbour overlaps the next by
    // 0.01 and there are two pairs: ground with lower, and lower with upper.
    BoxCollider2D& ground = MakeProbedWall("Ground", Vector3f(0.0f, -0.99f, 0.0f));
    Rigidbody2D& lower = MakeProbedBox("Lower", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& upper = MakeProbedBox("Upper", Vector3f(0.0f, 0.99f, 0.0f));
    Step(2);
    ASSERT_NE(Listener().FindRecord(&BoxOf(lower), &BoxOf(upper)), nullptr);
    ASSERT_NE(Listener().FindRecord(&BoxOf(lower), &ground), nullptr);
    // Both bodies have to sleep for their shared pair to fall silent. The ground has no rigid body
    // that could sleep, and its pair with the sleeping lower box goes on sending stays.
    lower.SetSleeping(true);
    upper.SetSleeping(true);
    // Drops the enters and stays of the first two steps, so that what is left comes from the steps
    // with both bodies asleep.
    ContactProbe2D::Log().clear();
    Step(2);
    EXPECT_EQ(ContactProbe2D::MessagesOf("Upper"), Messages{}) << "both bodies of the pair sleep";
    EXPECT_EQ(ContactProbe2D::MessagesOf("Lower"), (Messages{"OnCollisionStay2D", "OnCollisionStay2D"})) << "only the ground pair";
    EXPECT_EQ(ContactProbe2D::MessagesOf("Ground"), (Messages{"OnCollisionStay2D", "OnCollisionStay2D"}));
}

TEST_F(ContactReporting2DTest, FlippingTheTriggerFlagWhileTouchingOnlyChangesTheStayKind)
{
    Rigidbody2D& a = MakeProbedBox("A", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& b = MakeProbedBox("B", Vector3f(0.99f, 0.0f, 0.0f));
    Step();
    // The flag changes between steps while the pair stays in touch. The next report is still a
    // stay, only of the trigger kind, with no exit or new enter around it.
    BoxOf(a).SetIsTrigger(true);
    Step();
    BoxOf(a).SetIsTrigger(false);
    Step();
    EXPECT_EQ(ContactProbe2D::MessagesOf("A"), (Messages{"OnCollisionEnter2D", "OnTriggerStay2D", "OnCollisionStay2D"}));
    EXPECT_EQ(ContactProbe2D::MessagesOf("B"), (Messages{"OnCollisionEnter2D", "OnTriggerStay2D", "OnCollisionStay2D"}));
    for (const ContactProbe2D::Entry& entry : ContactProbe2D::Log())
    {
        if (entry.message == "OnTriggerStay2D")
        {
            EXPECT_EQ(entry.other, entry.receiver == "A" ? &BoxOf(b) : &BoxOf(a)) << "a trigger message carries the other collider";
        }
    }
}

TEST_F(ContactReporting2DTest, DisablingSendsNoExitAndReenablingEntersAgain)
{
    Rigidbody2D& a = MakeProbedBox("A", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& wall = MakeProbedWall("Wall", Vector3f(0.99f, 0.0f, 0.0f));
    Step();
    // Ends the contact without a message: in the expected list the second enter directly follows
    // the first, with no exit between them.
    wall.SetEnabled(false);
    Step();
    wall.SetEnabled(true);
    Step();
    // Deactivating the whole object is just as silent. Nothing follows the second enter, and the
    // record is gone by the end of the step.
    wall.GetGameObject().SetActive(false);
    Step();
    EXPECT_EQ(ContactProbe2D::MessagesOf("A"), (Messages{"OnCollisionEnter2D", "OnCollisionEnter2D"}));
    EXPECT_EQ(Listener().GetRecordCount(), 0u);
    (void)a;
}

TEST_F(ContactReporting2DTest, AChangeInsideACallbackStopsThePairsLaterDeliveriesWhenTheSettingsSaySo)
{
    // Objects of the first case are not destroyed, so the second case is built 20 units higher,
    // out of their reach. The old pair can't add to the new log either, because its colliderB was
    // left disabled.
    float y = 0.0f;
    for (const bool stops : {true, false})
    {
        SCOPED_TRACE(stops);
        ContactProbe2D::Log().clear();
        m_Settings->SetChangeStopsCallbacks(stops);
        // Colliders on children of the bodies: four targets per pair.
        for (const float x : {0.0f, 0.99f})
        {
            Rigidbody2D& body = MakeBody("Body", Vector3f(x, y, 0.0f));
            AddProbe(body.GetGameObject());
            GameObject& child = MakeObject("Child", Vector3f(x, y, 0.0f), &TransformOf(body));
            AddProbe(child);
            AddBoxCollider(child);
        }
        y += 20.0f;
        // The probe logs a message before it calls the hook, so a log size of 1 means that the
        // very first delivery is under way. Later deliveries leave the colliders alone.
        ContactProbe2D::onMessage = [](ContactProbe2D&, const std::string&) {
            // The first receiver is rigidbodyA's object: it disables colliderB.
            if (ContactProbe2D::Log().size() == 1)
                ContactProbe2D::Log()[0].record.colliderB->SetEnabled(false);
        };
        Step();
        ContactProbe2D::onMessage = nullptr;
        // Off, the pair's delivery goes on to colliderA's, rigidbodyB's and colliderB's objects.
        EXPECT_EQ(ContactProbe2D::Log().size(), stops ? 1u : 4u);
    }
}

// A pair whose queued report a callback cancels (disabling or deactivating one of its boxes) still
// reaches rigidbodyA's game object, as a stay; its other target only while changes do not stop
// callbacks.
TEST_F(ContactReporting2DTest, AReportCancelledBeforeItsTurnStillReachesRigidbodyAAsAStay)
{
    // Crosses the two ways of taking a box out of its pair with both values of the setting.
    struct Case
    {
        bool deactivate;
        bool stops;
    } cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    float y = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.deactivate ? "deactivated" : "disabled") << (c.stops ? ", stops" : ", goes on"));
        ContactProbe2D::Log().clear();
        m_Settings->SetChangeStopsCallbacks(c.stops);
        // Two pairs 10 units apart begin touching in the same step. While the first one is being
        // delivered, the report of the other is still waiting, which is the state under test.
        Rigidbody2D* pairs[2][2] = {{&MakeProbedBox("P0a", Vector3f(0.0f, y, 0.0f)), &MakeProbedBox("P0b", Vector3f(0.99f, y, 0.0f))},
                                    {&MakeProbedBox("P1a", Vector3f(0.0f, y + 10.0f, 0.0f)),
                                     &MakeProbedBox("P1b", Vector3f(0.99f, y + 10.0f, 0.0f))}};
        y += 40.0f;
        // Looking at rigidbodyA alone is enough, because the two pairs never touch each other: if
        // it is either body of pair 0 the record belongs to pair 0, otherwise to pair 1.
        const auto pairOf = [&pairs](const ContactRecord2D& record) {
            return record.rigidbodyA == pairs[0][0] || record.rigidbodyA == pairs[0][1] ? 0 : 1;
        };
        // Holds the index of the pair delivered first. While it is -1 no message has arrived, so
        // it also makes the hook act only once.
        int delivered = -1;
        ContactProbe2D::onMessage = [&](ContactProbe2D&, const std::string&) {
            if (delivered >= 0)
                return;
            // Whichever pair comes first changes a box of the other one, whose copy is queued already.
            delivered = pairOf(ContactProbe2D::Log()[0].record);
            // If pair 0 came first, 1 - 0 picks pair 1 and its box P1b is changed.
            Rigidbody2D& changed = *pairs[1 - delivered][1];
            if (c.deactivate)
                changed.GetGameObject().SetActive(false);
            else
                BoxOf(changed).SetEnabled(false);
        };
        Step();
        ContactProbe2D::onMessage = nullptr;
        std::vector<std::string> cancelled;
        std::string rigidbodyA;
        for (const ContactProbe2D::Entry& entry : ContactProbe2D::Log())
            if (delivered >= 0 && pairOf(entry.record) != delivered)
            {
                cancelled.push_back(entry.receiver + " " + entry.message);
                // The name is copied here because the record only points to the rigid body, which
                // is destroyed before the checks below.
                rigidbodyA = entry.record.rigidbodyA->GetGameObject().GetName();
            }
        // The pair delivered first still touches and would go on sending stays into the log of the
        // next case.
        for (Rigidbody2D* body : {pairs[0][0], pairs[0][1], pairs[1][0], pairs[1][1]})
            DestroyObjectChecked(&body->GetGameObject(), false);
        ASSERT_GE(delivered, 0);
        ASSERT_FALSE(cancelled.empty()) << "the cancelled pair reached nobody";
        // The cancelled pair had only just begun, yet its message is a stay and not an enter.
        EXPECT_EQ(cancelled[0], rigidbodyA + " OnCollisionStay2D");
        // The boxes sit on the bodies' own objects, so a pair has two targets here, not four. One
        // is reached when changes stop callbacks, both when they don't.
        EXPECT_EQ(cancelled.size(), c.stops ? 1u : 2u);
        if (cancelled.size() == 2)
            EXPECT_NE(cancelled[1].find("OnCollisionStay2D"), std::string::npos);
    }
}

TEST_F(ContactReporting2DTest, ImmediateDestructionIsRefusedInsideACallback)
{
    MakeProbedBox("A", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& wall = MakeProbedWall("Wall", Vector3f(0.99f, 0.0f, 0.0f));
    ContactProbe2D::onMessage = [&wall](ContactProbe2D&, const std::string&) {
        // Asks for immediate destruction, which is refused with an error in the log. The hook runs
        // for A as well as for the wall, so the error may appear more than once and the check
        // below asks for at least one.
        DestroyObjectChecked(&wall.GetGameObject(), false);
    };
    // Has to exist before the step, because the refusal is logged while the step delivers its
    // messages.
    LogCapture log;
    Step();
    ContactProbe2D::onMessage = nullptr;
    EXPECT_GE(log.Count("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
                        "callbacks or OnValidate. You must use Destroy instead."),
              1u);
    EXPECT_EQ(ContactProbe2D::MessagesOf("Wall"), Messages{"OnCollisionEnter2D"}) << "the wall is still there";
    EXPECT_FALSE(IsImmediateDestroyBlocked()) << "the block ends with the pass";
}

TEST_F(ContactReporting2DTest, APairThatBeginsAndEndsBetweenReportsSendsNothing)
{
    Rigidbody2D& a = MakeProbedBox("A", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& wall = MakeProbedWall("Wall", Vector3f(5.0f, 0.0f, 0.0f));
    // Touch and leave inside one step: the record is made by the begin callback and ended by the end
    // callback before any report.
    ContactRecord2D* none = nullptr;
    // The box now reaches 4.51 and the wall starts at 4.5, an overlap of 0.01.
    a.SetPosition(Vector2f(4.01f, 0.0f));
    // Steps the box2d world directly, not through the fixture's Step(). The begin and end
    // callbacks run and update the record, but no messages are sent. The arguments are the time
    // step and the velocity and position iterations.
    World().Step(0.02f, 8, 3);
    ASSERT_NE(Listener().FindRecord(&BoxOf(a), &wall), none);
    a.SetPosition(Vector2f(0.0f, 0.0f));
    World().Step(0.02f, 8, 3);
    EXPECT_EQ(Listener().FindRecord(&BoxOf(a), &wall), none);
    // The only full step of the test, taken when the pair has already begun and ended.
    Step();
    EXPECT_TRUE(ContactProbe2D::Log().empty());
}

TEST_F(ContactReporting2DTest, ResizingATriggerThatStillOverlapsKeepsThePairStaying)
{
    // Shrunk or grown, on a body or static, with the body awake or asleep: the new shape still overlaps
    // the other box, so the pair gives no exit and no new enter, only stays. (Triggers, so that nothing
    // pushes the boxes apart.)
    struct Case
    {
        const char* name;
        bool resizedHasBody;
        bool asleep;
        Vector2f newSize;
    };
    // The centres are 1.3 apart and the other box has a half width of 0.5. The first size reaches
    // 1.0 + 0.5 = 1.5, the shrunk one 0.9 + 0.5 = 1.4 and the grown one 1.2 + 0.5 = 1.7, so each
    // of them still overlaps.
    const Case cases[] = {
        {"shrunk on an awake body", true, false, Vector2f(1.8f, 1.8f)},
        {"grown on an awake body", true, false, Vector2f(2.4f, 2.4f)},
        {"shrunk on a sleeping body", true, true, Vector2f(1.8f, 1.8f)},
        {"shrunk static beside a sleeping body", false, true, Vector2f(1.8f, 1.8f)},
    };
    float y = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ContactProbe2D::Log().clear();
        GameObject& resizedObject = c.resizedHasBody ? MakeBody("Resized", Vector3f(0.0f, y, 0.0f)).GetGameObject()
                                                     : MakeObject("Resized", Vector3f(0.0f, y, 0.0f));
        AddProbe(resizedObject);
        BoxCollider2D& resized = AddBoxCollider(resizedObject, Vector2f(2.0f, 2.0f));
        resized.SetIsTrigger(true);
        // The other side: a static box when the resized one has a body, else a body.
        GameObject& otherObject = c.resizedHasBody ? MakeObject("Other", Vector3f(1.3f, y, 0.0f))
                                                   : MakeBody("Other", Vector3f(1.3f, y, 0.0f)).GetGameObject();
        AddProbe(otherObject);
        AddBoxCollider(otherObject);
        y += 20.0f;
        Step(2);
        // Just one of the two objects has a rigid body, and which one depends on the case.
        Rigidbody2D* body = static_cast<Rigidbody2D*>(
            (c.resizedHasBody ? resizedObject : otherObject).FindComponentExactClass(ClassIDs::Rigidbody2D));
        ASSERT_NE(body, nullptr);
        // Has to come before the resize, so that the shape is replaced while the body sleeps.
        if (c.asleep)
            body->SetSleeping(true);
        resized.SetSize(c.newSize);
        Step(2);
        // The two steps before the resize give the enter and a stay, the two after it give the
        // other stays.
        const Messages expected{"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerStay2D", "OnTriggerStay2D"};
        EXPECT_EQ(ContactProbe2D::MessagesOf("Resized"), expected);
        EXPECT_EQ(ContactProbe2D::MessagesOf("Other"), expected);
        DestroyObjectChecked(&resizedObject, false);
        DestroyObjectChecked(&otherObject, false);
        Step();
    }
}

TEST_F(ContactReporting2DTest, ShrinkingATriggerOnASleepingBodyClearOfTheOtherReportsTheExit)
{
    Rigidbody2D& body = MakeProbedBox("Body", Vector3f(0.0f, 0.0f, 0.0f));
    // The box reaches 1.0 and the wall starts at 0.8, so they overlap by 0.2. The later size
    // reaches only 0.5 and leaves a gap of 0.3.
    BoxOf(body).SetSize(Vector2f(2.0f, 2.0f));
    BoxOf(body).SetIsTrigger(true);
    MakeProbedWall("Wall", Vector3f(1.3f, 0.0f, 0.0f));
    Step();
    body.SetSleeping(true);
    BoxOf(body).SetSize(Vector2f(1.0f, 1.0f));
    Step();
    EXPECT_EQ(ContactProbe2D::MessagesOf("Body"), (Messages{"OnTriggerEnter2D", "OnTriggerExit2D"}));
    EXPECT_EQ(Listener().GetRecordCount(), 0u);
}

TEST_F(ContactReporting2DTest, ReceiversAddedWhileAPairTouchesHearItWithItsContactDetails)
{
    // Nothing on either side hears the pair at first: its details are not taken, nothing is sent.
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    AddBoxCollider(body.GetGameObject());
    GameObject& wallObject = MakeObject("Wall", Vector3f(0.99f, 0.0f, 0.0f));
    BoxCollider2D& wall = AddBoxCollider(wallObject);
    body.SetVelocity(Vector2f(1.0f, 0.0f));
    Step(2);
    // The pair is tracked even though nobody hears it, which is why a late receiver gets a stay
    // and not an enter.
    ASSERT_NE(Listener().FindRecord(&BoxOf(body), &wall), nullptr);
    EXPECT_TRUE(ContactProbe2D::Log().empty());

    // A receiver on the wall hears the next step's report, with the points of that step.
    AddProbe(wallObject);
    Step();
    ASSERT_EQ(ContactProbe2D::MessagesOf("Wall"), Messages{"OnCollisionStay2D"});
    const ContactRecord2D& delivered = ContactProbe2D::Log()[0].record;
    EXPECT_GT(delivered.pointCount, 0);
    // The sign depends on which collider is A, so only the size is checked.
    EXPECT_NEAR(std::fabs(delivered.worldManifold.normal.x), 1.0f, 1e-4f);

    // One added to the body's object by the wall's receiver hears the rest of the same report.
    ContactProbe2D::Log().clear();
    // The new probe is added while the report is being delivered. The class lookup keeps the
    // body's object from getting a second one.
    ContactProbe2D::onMessage = [this, &body](ContactProbe2D& probe, const std::string&) {
        if (probe.GetGameObject().GetName() == std::string("Wall") && body.GetGameObject().FindComponentExactClass(ContactProbe2D::kClassID) == nullptr)
            AddProbe(body.GetGameObject());
    };
    Step();
    ContactProbe2D::onMessage = nullptr;
    const bool wallIsA = Listener().FindRecord(&BoxOf(body), &wall)->colliderA == &wall;
    EXPECT_EQ(ContactProbe2D::MessagesOf("Body"), wallIsA ? Messages{"OnCollisionStay2D"} : Messages{})
        << "heard when its side comes after the wall's";
    Step();
    // This step adds one stay to what the body had heard: 1 + 1 with the wall as A, else 0 + 1.
    EXPECT_EQ(ContactProbe2D::MessagesOf("Body").size(), wallIsA ? 2u : 1u);
}
