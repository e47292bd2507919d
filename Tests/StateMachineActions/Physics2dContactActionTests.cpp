// The 2D contact proxy and relay, and the contact actions that subscribe to the proxy or read what it
// kept: messages handed to the proxy directly where a case needs exact reports, and real contacts of
// the stepped 2D world where the engine's delivery is the point.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Physics2dActionTestSupport.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Physics2D/Contact2dActions.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dActionSupport.h"
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactProxy.h"
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactRelay.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using Physics2dSupport::NoneOf;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// The fixture for the contact tests. Tests feed the proxy by calling its message methods with
// hand-built reports, then read the journal, the proxy's fields or the variables an action stored
// into. A recorder given a label writes into the shared journal, so a test that needs only later
// events clears the journal first.
class Physics2dContactActions : public Physics2dActionTest
{
protected:
    // A report as the engine hands one to the receiver: the other party's collider, a relative velocity
    // and contact points.
    static Ref<QuarnEngine::Collision2D> Report(const Ref<QuarnEngine::Collider2D>& other, Vector2 velocity,
                                                const std::vector<QuarnEngine::ContactPoint2D>& contacts = {})
    {
        // The contact array is created even when no contacts are passed, so a report without
        // contacts carries an array of length zero, not a null one.
        Ref<QuarnEngine::Collision2D> report = scripting::MakeRef<QuarnEngine::Collision2D>();
        report->collider = other;
        report->velocityDifference = velocity;
        report->contactPoints = QuarnEngine::ContactPoint2DArray::New(static_cast<int32_t>(contacts.size()));
        for (size_t i = 0; i < contacts.size(); ++i)
            (*report->contactPoints)[static_cast<int32_t>(i)] = contacts[i];
        return report;
    }
    // Another party with a box collider, tagged.
    static Ref<QuarnEngine::BoxCollider2D> Other(const std::string& name, const std::string& tag = "Untagged")
    {
        // Placed at (50, 50), far from the objects the tests put at or near the origin, so
        // stepping the world brings no engine contact with this box to mix with the messages
        // handed over by hand.
        GameObjectRef made = MakeAt(name, 50.0f, 50.0f);
        made->set_tag(tag);
        return Box(made);
    }
    // The relayed events a machine got, as its recorder noted them.
    std::vector<std::string> EventsOf(const std::string& label) const
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. For the label "Hero", the line "Hero:COLLISION STAY 2D" yields "COLLISION STAY
        // 2D"; the extra 1 skips the colon. As the colon is part of the prefix, a label that
        // merely begins with the same letters does not match.
        std::vector<std::string> events;
        for (const std::string& line : journal)
            if (line.rfind(label + ":", 0) == 0)
                events.push_back(line.substr(label.size() + 1));
        return events;
    }
};

TEST_F(Physics2dContactActions, OnlyMessagesWithATransitionAreForwardedButListenersHearThemAll)
{
    AddRelay();
    GameObjectRef hero = MakeAt("Hero", 0.0f, 0.0f);
    Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("Hero", &journal);
    // Two transitions, one on the stay event and one on the empty name. The second is there to
    // show that an empty name turns on none of the other five forward flags. Both lead back to
    // Idle, so the machine can take the event without leaving the state under test.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Idle", {recorder}, {{"COLLISION STAY 2D", "Idle"}, {"", "Idle"}}}});
    StartLoaded(hero, machine);
    Ref<Plovan2DContactProxy> proxy = hero->AddComponent<Plovan2DContactProxy>();
    std::vector<std::string> heard;
    for (Contact2DPhase phase : {Contact2DPhase::Enter, Contact2DPhase::Stay, Contact2DPhase::Exit})
        proxy->AddCollisionListener(phase, Collision2DCallback::FromFunction([&heard, phase](Ref<QuarnEngine::Collision2D>) {
                                        heard.push_back(std::to_string(static_cast<int>(phase)));
                                    }));
    // The forward flags are read after a stepped frame, because the proxy works them out in its
    // startup check and not while it is being added.
    harness.StepFrame();
    ASSERT_TRUE(proxy->get_enabled());
    EXPECT_TRUE(proxy->forwardCollisionStay);
    EXPECT_FALSE(proxy->forwardCollisionEnter || proxy->forwardCollisionExit || proxy->forwardTriggerEnter || proxy->forwardTriggerExit ||
                 proxy->forwardTriggerStay)
        << "an unset event counts as the empty name";

    Ref<QuarnEngine::BoxCollider2D> wall = Other("Wall");
    // Three separate reports, so that comparing pointers below tells exactly which one the proxy
    // kept.
    Ref<QuarnEngine::Collision2D> enter = Report(wall, Vector2(1.0f, 0.0f));
    Ref<QuarnEngine::Collision2D> stay = Report(wall, Vector2(2.0f, 0.0f));
    Ref<QuarnEngine::Collision2D> exit = Report(wall, Vector2(3.0f, 0.0f));
    journal.clear();
    proxy->OnCollisionEnter2D(enter);
    // A message that is not forwarded is not kept either: enter leaves the field null, and the
    // later exit leaves the stay report in place.
    EXPECT_FALSE(proxy->lastCollision);
    proxy->OnCollisionStay2D(stay);
    EXPECT_EQ(proxy->lastCollision.Get(), stay.Get());
    proxy->OnCollisionExit2D(exit);
    EXPECT_EQ(proxy->lastCollision.Get(), stay.Get());
    EXPECT_EQ(EventsOf("Hero"), (std::vector<std::string>{"COLLISION STAY 2D"}));
    // Listeners do not depend on the forward flags, so all three are called. The strings are the
    // numeric phase values: Enter is 0, Stay is 1 and Exit is 2.
    EXPECT_EQ(heard, (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(Physics2dContactActions, DebugLinesComeForStayExitAndTriggersButNotForEnter)
{
    AddRelay();
    GameObjectRef hero = MakeAt("Hero", 0.0f, 0.0f);
    Ref<Plovan2DContactProxy> proxy = hero->AddComponent<Plovan2DContactProxy>();
    proxy->debug = true;
    harness.StepFrame();
    Ref<QuarnEngine::BoxCollider2D> wall = Other("Wall");
    harness.Log().Clear();
    proxy->OnCollisionEnter2D(Report(wall, Vector2(0.0f, 0.0f)));
    EXPECT_TRUE(harness.Log().Entries().empty());
    proxy->OnCollisionStay2D(Report(wall, Vector2(0.0f, 0.0f)));
    // This must be a fatal check, since the next line reads entry 0.
    ASSERT_EQ(harness.Log().Entries().size(), 1u);
    const std::string line = harness.Log().Entries()[0].text;
    // Only the last five characters are compared. On a line shorter than five, the unsigned
    // subtraction would wrap and substr would throw.
    EXPECT_EQ(line.substr(line.size() - 5), "False");
    proxy->OnTriggerEnter2D(wall);
    // The log was not cleared after the stay message, so the trigger line is the second entry, at
    // index 1.
    ASSERT_EQ(harness.Log().Entries().size(), 2u);
    EXPECT_EQ(harness.Log().Entries()[1].text, std::string("Hero") + Plovan2DContactProxy::kTriggerEnterDebugText + "Wall");
}

TEST_F(Physics2dContactActions, TheRelayIsReadyForProxiesMadeBeforeIt)
{
    // Made in one frame, the proxy first: the relay takes its machine on Awake, before any Start.
    GameObjectRef hero = MakeAt("Hero", 0.0f, 0.0f);
    Ref<Plovan2DContactProxy> proxy = hero->AddComponent<Plovan2DContactProxy>();
    AddRelay();
    harness.StepFrame();
    // A proxy that finds no relay in its check disables itself, so still being enabled after the
    // frame shows that the relay was found although it was added second.
    EXPECT_TRUE(proxy->get_enabled());
}

TEST_F(Physics2dContactActions, AProxyWithoutARelayDisablesItselfForGood)
{
    GameObjectRef hero = MakeAt("Hero", 0.0f, 0.0f);
    Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("Hero", &journal);
    // The machine does have a transition for the trigger event, so when nothing arrives below the
    // missing relay is the cause, not a missing transition.
    StartLoaded(hero, MakeMachine("M", {{"Idle", {recorder}, {{"TRIGGER ENTER 2D", "Idle"}}}}));
    Ref<Plovan2DContactProxy> proxy = hero->AddComponent<Plovan2DContactProxy>();
    int heard = 0;
    proxy->AddTriggerListener(Contact2DPhase::Enter, Collider2DCallback::FromFunction([&heard](Ref<QuarnEngine::Collider2D>) { ++heard; }));
    harness.StepFrame();
    EXPECT_FALSE(proxy->get_enabled());
    EXPECT_EQ(harness.Log().Count(Plovan2DContactProxy::kNoRelayText), 1u);
    Ref<QuarnEngine::BoxCollider2D> coin = Other("Coin");
    proxy->OnTriggerEnter2D(coin);
    EXPECT_EQ(heard, 1) << "a disabled proxy still calls its listeners";
    EXPECT_TRUE(EventsOf("Hero").empty());

    // A relay that comes later, and the proxy enabled again, change nothing: no second check runs.
    AddRelay();
    // Enabling the component does not repeat the startup check. The forward flag stays false, the
    // listener count goes on to 2, and the message about the missing relay is still logged only
    // once.
    proxy->set_enabled(true);
    harness.StepFrame();
    EXPECT_FALSE(proxy->forwardTriggerEnter);
    journal.clear();
    proxy->OnTriggerEnter2D(coin);
    EXPECT_TRUE(EventsOf("Hero").empty());
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(harness.Log().Count(Plovan2DContactProxy::kNoRelayText), 1u);
}

TEST_F(Physics2dContactActions, RealContactsReachTheDetectActionThroughTheEngine)
{
    AddRelay();
    GameObjectRef floor = MakeAt("Floor", 0.0f, 0.0f);
    // The tag goes on the floor, because the filter looks at the other party of the contact and
    // not at the object that runs the action.
    floor->set_tag("Player");
    Box(floor, 10.0f, 1.0f);
    GameObjectRef crate = MakeAt("Crate", 0.0f, 1.2f);
    Box(crate);
    Ref<QuarnEngine::Rigidbody2D> body = Body(crate);
    // The crate starts close above the floor and moves down at 5 units a second, so the contact
    // comes within the ten frames stepped below.
    body->set_velocity(Vector2(0.0f, -5.0f));
    Ref<FsmGameObject> hit = FsmGameObject::FromGameObject(nullptr);
    // The collision kind is left at its default, which is enter, as the listener count at the end
    // of the test relies on.
    Ref<Physics2dDetectCollision> detect = FreshAction<Physics2dDetectCollision>();
    detect->tagFilter = FsmString::FromString("Player");
    detect->sendEvent = EventRef("LANDED");
    detect->storeCollidingObject = hit;
    Ref<FsmInstance> machine = MakeMachine("M", {{"Falling", {detect}, {{"LANDED", "Landed"}}}, {"Landed", {}, {}}});
    StartLoaded(crate, machine);
    ASSERT_TRUE(crate->GetComponent<Plovan2DContactProxy>()) << "the action adds the proxy";
    harness.StepFrames(10);
    EXPECT_EQ(StateOf(machine.Get()), "Landed");
    EXPECT_EQ(hit->ReadValue().Get(), floor.Get());
    EXPECT_EQ(crate->GetComponent<Plovan2DContactProxy>()->CollisionListenerCount(Contact2DPhase::Enter), 0) << "unsubscribed on leaving";
}

TEST_F(Physics2dContactActions, TheTagFilterPassesEverythingWhenEmptyOrNone)
{
    AddRelay();
    struct Case
    {
        const char* label;
        Ref<FsmString> filter;
        const char* otherTag;
        bool raised;
    };
    // A None variable and an empty string both mean no filter, so a "Respawn" object passes in the
    // first two cases. The last case uses the same tag with a filter of "Player" and must be
    // turned away.
    const Case cases[] = {
        {"None", NoneOf<FsmString>(), "Respawn", true},
        {"empty", FsmString::FromString(""), "Respawn", true},
        {"matching", FsmString::FromString("Player"), "Player", true},
        {"other tag", FsmString::FromString("Player"), "Respawn", false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        GameObjectRef host = MakeAt("Host " + std::to_string(++index), 0.0f, 0.0f);
        Ref<FsmGameObject> stored = FsmGameObject::FromGameObject(nullptr);
        Ref<Physics2dDetectTrigger> detect = FreshAction<Physics2dDetectTrigger>();
        detect->tagFilter = c.filter;
        detect->sendEvent = EventRef("TOUCHED");
        detect->storeCollidingObject = stored;
        Ref<FsmInstance> machine = MakeMachine("M", {{"Wait", {detect}, {{"TOUCHED", "Touched"}}}, {"Touched", {}, {}}});
        StartLoaded(host, machine);
        Ref<QuarnEngine::BoxCollider2D> other = Other("Other " + std::to_string(index), c.otherTag);
        // The listener runs inside this call and the event changes the state at once, so the
        // results can be read without stepping a frame.
        host->GetComponent<Plovan2DContactProxy>()->OnTriggerEnter2D(other);
        EXPECT_EQ(StateOf(machine.Get()), c.raised ? "Touched" : "Wait") << c.label;
        // A filtered contact must not only raise no event but also store nothing, so the variable
        // keeps its starting null.
        EXPECT_EQ(stored->ReadValue().Get(), c.raised ? other->get_gameObject().Get() : nullptr) << c.label;
    }
}

TEST_F(Physics2dContactActions, TwoDetectActionsOfOneStateGetOnlyTheirOwnMessage)
{
    AddRelay();
    GameObjectRef host = MakeAt("Host", 0.0f, 0.0f);
    Ref<FsmFloat> enterForce = FsmFloat::FromFloat(0.0f);
    Ref<FsmFloat> exitForce = FsmFloat::FromFloat(0.0f);
    Ref<Physics2dDetectCollision> onEnter = FreshAction<Physics2dDetectCollision>();
    onEnter->storeForce = enterForce;
    Ref<Physics2dDetectCollision> onExit = FreshAction<Physics2dDetectCollision>();
    onExit->collisionKind = Collision2DKind::OnCollisionExit2D;
    onExit->storeForce = exitForce;
    // AWAY and BACK lead out of the detecting state and in again, which lets the end of the test
    // count subscriptions over several visits.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Wait", {onEnter, onExit}, {{"AWAY", "Away"}}}, {"Away", {}, {{"BACK", "Wait"}}}});
    StartLoaded(host, machine);
    Ref<Plovan2DContactProxy> proxy = host->GetComponent<Plovan2DContactProxy>();
    ASSERT_TRUE(proxy);
    Ref<QuarnEngine::BoxCollider2D> wall = Other("Wall");
    // The stored force is the length of the relative velocity: (3, 4) gives 5. The exit report
    // below has length 2, so a message reaching the wrong action would show up as a changed
    // number.
    proxy->OnCollisionEnter2D(Report(wall, Vector2(3.0f, 4.0f)));
    EXPECT_FLOAT_EQ(enterForce->ReadValue(), 5.0f);
    EXPECT_FLOAT_EQ(exitForce->ReadValue(), 0.0f);
    proxy->OnCollisionExit2D(Report(wall, Vector2(0.0f, 2.0f)));
    EXPECT_FLOAT_EQ(enterForce->ReadValue(), 5.0f);
    EXPECT_FLOAT_EQ(exitForce->ReadValue(), 2.0f);

    // Leaving unsubscribes; entering again subscribes once.
    machine->RaiseEventByName("AWAY");
    EXPECT_EQ(proxy->CollisionListenerCount(Contact2DPhase::Enter), 0);
    machine->RaiseEventByName("BACK");
    machine->RaiseEventByName("AWAY");
    machine->RaiseEventByName("BACK");
    // The state has now been entered three times, once at the start and twice through BACK. A
    // subscription left over from an earlier visit would raise the count above 1.
    EXPECT_EQ(proxy->CollisionListenerCount(Contact2DPhase::Enter), 1);
    EXPECT_EQ(proxy->CollisionListenerCount(Contact2DPhase::Exit), 1);
    EXPECT_EQ(proxy->CollisionListenerCount(Contact2DPhase::Stay), 0);
}

TEST_F(Physics2dContactActions, AnOwnerDestroyedInADetectingStateLetsItsSubscribedActionsGo)
{
    // The subscribed actions and the proxy hold each other; the state is never left, so the proxy's
    // destruction has to let go of them.
    AddRelay();
    GameObjectRef host = MakeAt("Host", 0.0f, 0.0f);
    Box(host);
    Ref<Physics2dDetectCollision> collision = FreshAction<Physics2dDetectCollision>();
    Ref<Physics2dDetectTrigger> trigger = FreshAction<Physics2dDetectTrigger>();
    trigger->triggerKind = Trigger2DKind::OnTriggerStay2D;
    // The state has no transitions, so no event can take the machine out of it and unsubscribe the
    // actions that way.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Watch", {collision, trigger}, {}}});
    StartLoaded(host, machine);
    // This reference keeps the proxy readable after its game object is destroyed, which the last
    // two checks need.
    Ref<Plovan2DContactProxy> proxy = host->GetComponent<Plovan2DContactProxy>();
    ASSERT_TRUE(proxy);
    ASSERT_EQ(proxy->CollisionListenerCount(Contact2DPhase::Enter), 1);
    ASSERT_EQ(proxy->TriggerListenerCount(Contact2DPhase::Stay), 1);
    QuarnEngine::Object::DestroyImmediate(host);
    EXPECT_EQ(proxy->CollisionListenerCount(Contact2DPhase::Enter), 0);
    EXPECT_EQ(proxy->TriggerListenerCount(Contact2DPhase::Stay), 0);
}

TEST_F(Physics2dContactActions, CollisionInfoCopiesTheLastForwardedReport)
{
    AddRelay();
    GameObjectRef host = MakeAt("Host", 0.0f, 0.0f);
    Ref<Plovan2DContactProxy> proxy = host->AddComponent<Plovan2DContactProxy>();
    // The starting values of 9, "unchanged" and -1 differ from what the copies below write, so a
    // variable left alone can be told from one that was written.
    Ref<FsmVector3> point = FsmVector3::FromVector3(9.0f, 9.0f, 9.0f);
    Ref<FsmVector3> normal = FsmVector3::FromVector3(9.0f, 9.0f, 9.0f);
    Ref<FsmFloat> speed = FsmFloat::FromFloat(0.0f);
    Ref<FsmVector3> velocity = FsmVector3::FromVector3(0.0f, 0.0f, 0.0f);
    Ref<FsmString> material = FsmString::FromString("unchanged");
    Ref<FsmInteger> shapes = FsmInteger::FromInt(-1);
    Ref<FsmGameObject> hit = FsmGameObject::FromGameObject(nullptr);
    // Each call builds a new action and machine around the same variables, so values from one copy
    // carry over to the next. Start runs the state through to Done before it returns, even when
    // the proxy has kept no report.
    const auto copy = [&] {
        Ref<Physics2dGetCollisionInfo> info = FreshAction<Physics2dGetCollisionInfo>();
        info->gameObjectHit = hit;
        info->relativeVelocity = velocity;
        info->relativeSpeed = speed;
        info->contactPoint = point;
        info->contactNormal = normal;
        info->shapeCount = shapes;
        info->physics2dMaterialName = material;
        Ref<FsmInstance> machine = MakeMachine("Info", {{"Copy", {info}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
        AddMachineTo(host, machine);
        machine->Start();
        EXPECT_EQ(StateOf(machine.Get()), "Done");
    };
    copy();
    EXPECT_EQ(material->ReadValue(), "unchanged") << "nothing kept yet";

    Ref<QuarnEngine::BoxCollider2D> wall = Other("Wall");
    // The field is set directly, so the case needs no machine with a matching transition to make
    // the proxy keep a report.
    proxy->lastCollision = Report(wall, Vector2(3.0f, 4.0f));
    copy();
    EXPECT_FLOAT_EQ(speed->ReadValue(), 5.0f);
    // The 2D velocity is widened to three components with z set to 0, and the speed is its length,
    // 5.
    EXPECT_EQ(velocity->ReadValue(), Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(hit->ReadValue().Get(), wall->get_gameObject().Get());
    // An empty material name is written over "unchanged"; it is not treated as a missing value to
    // be skipped.
    EXPECT_EQ(material->ReadValue(), "");
    EXPECT_EQ(shapes->ReadValue(), 1);
    EXPECT_EQ(point->ReadValue(), Vector3(9.0f, 9.0f, 9.0f)) << "no contact points: kept";

    QuarnEngine::ContactPoint2D contact;
    contact.point = Vector2(1.0f, 2.0f);
    contact.normal = Vector2(0.0f, 1.0f);
    // With one contact point present, the point and normal are now overwritten, each widened with
    // a z of 0.
    proxy->lastCollision = Report(wall, Vector2(0.0f, 0.0f), {contact});
    copy();
    EXPECT_EQ(point->ReadValue(), Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(normal->ReadValue(), Vector3(0.0f, 1.0f, 0.0f));
}

TEST_F(Physics2dContactActions, TriggerInfoCopiesTheLastForwardedCollider)
{
    GameObjectRef host = MakeAt("Host", 0.0f, 0.0f);
    Ref<Plovan2DContactProxy> proxy = host->AddComponent<Plovan2DContactProxy>();
    Ref<QuarnEngine::BoxCollider2D> coin = Other("Coin");
    // No relay is added in this test: the action reads the kept collider from the proxy on its own
    // object, so setting the field is enough.
    proxy->lastTriggerCollider = coin;
    Ref<FsmGameObject> hit = FsmGameObject::FromGameObject(nullptr);
    Ref<FsmInteger> shapes = FsmInteger::FromInt(0);
    Ref<Physics2dGetTriggerInfo> info = FreshAction<Physics2dGetTriggerInfo>();
    info->gameObjectHit = hit;
    info->shapeCount = shapes;
    Ref<FsmInstance> machine = MakeMachine("Info", {{"Copy", {info}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
    AddMachineTo(host, machine);
    machine->Start();
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    EXPECT_EQ(hit->ReadValue().Get(), coin->get_gameObject().Get());
    // The count started at 0, so 1 shows that the action wrote it for the single box.
    EXPECT_EQ(shapes->ReadValue(), 1);
}
} // namespace
