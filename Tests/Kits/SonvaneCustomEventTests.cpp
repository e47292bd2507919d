// The audio manager kit's custom events on the headless player: receivers registered for a name hear
// it once a frame however often it is fired, within the event's distance rule, and not at all after
// they unregister; an unknown name is an error.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/CustomEvent.h"
#include "Scripts/Kits/Sonvane/EventResponse.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
// A receiver of one custom event, noting what it hears.
class CustomEventNotes final : public QuarnEngine::ScriptBehaviour, public Sonvane::CustomEventReceiver
{
public:
    // Required by the receiver interface; these tests assert nothing about name validation, so it
    // stays empty.
    void ValidateCustomEventNames() override {}
    // Only the name is kept and the origin is dropped, so the length of heard is the number of
    // deliveries, repeats included.
    void ReceiveCustomEvent(const std::string& eventName, QuarnEngine::Vector3) override { heard.push_back(eventName); }
    // An exact match against one name, so a receiver answers to a single event at a time.
    bool HandlesCustomEvent(const std::string& eventName) override { return eventName == listensTo; }
    // The transform is handed over together with the receiver. The distance test places its
    // receivers through that transform alone.
    void RegisterAsReceiver() override { Sonvane::SonvaneManager::AddCustomEventReceiver(*this, get_transform()); }
    void UnregisterAsReceiver() override { Sonvane::SonvaneManager::RemoveCustomEventReceiver(*this); }
    // Builds a new list on each call, holding one response that carries the name listened to, so a
    // caller that changes the list does not change this receiver.
    scripting::Ref<Sonvane::EventResponseList> ReceivedEventResponses() override
    {
        scripting::Ref<Sonvane::EventResponseList> responses = Sonvane::EventResponseList::New();
        scripting::Ref<Sonvane::EventResponse> response = scripting::MakeRef<Sonvane::EventResponse>();
        response->customEventName = listensTo;
        responses->Add(response);
        return responses;
    }

    std::string listensTo;
    std::vector<std::string> heard;
};

namespace
{
using Sonvane::CustomEventReceiveMode;
using Sonvane::SonvaneManager;
using QuarnEngine::Vector3;

// SetUp is not overridden, so a test begins without a manager and calls StartManager itself when
// it needs one. The missing-manager test depends on this.
class SonvaneCustomEvents : public SonvaneSceneTest
{
protected:
    // Position and name are set before registering, so the receiver is complete by the time the
    // manager learns of it. Registration is explicit here, through the receiver's own method.
    Ref<CustomEventNotes> Receiver(const std::string& eventName, Vector3 position)
    {
        Ref<CustomEventNotes> notes = QuarnEngine::GameObject::New("Ear")->AddComponent<CustomEventNotes>();
        notes->get_transform()->set_position(position);
        notes->listensTo = eventName;
        notes->RegisterAsReceiver();
        return notes;
    }
};

// The definitions and the mixer's mute flag are the manager's: without one, defining, looking up,
// listing, firing and muting everything fail as a missing object, while deleting does nothing.
TEST_F(SonvaneCustomEvents, WithoutAManagerTheDefinitionsAreAMissingObject)
{
    // The premise of the whole test: with a manager left in the scene, the calls below would have
    // an object to work on.
    ASSERT_FALSE(SonvaneManager::Exists());
    EXPECT_THROW(SonvaneManager::CreateCustomEvent("Door", 0, true, 1.0f), System::NullReferenceException);
    EXPECT_THROW(SonvaneManager::GetCustomEventByName("Door"), System::NullReferenceException);
    EXPECT_THROW(SonvaneManager::CustomEventNames(), System::NullReferenceException);
    EXPECT_THROW(SonvaneManager::FireCustomEvent("Door", Vector3(0, 0, 0), true), System::NullReferenceException);
    // Called bare, outside any EXPECT_THROW: an exception here would fail the test, which is how
    // "does nothing" is checked.
    SonvaneManager::DeleteCustomEvent("Door");
    // So is the mixer's mute flag.
    EXPECT_THROW(SonvaneManager::SetAllGroupsMuted(true), System::NullReferenceException);
    EXPECT_THROW(SonvaneManager::MuteAll(), System::NullReferenceException);
}

// Delivery happens inside FireCustomEvent: the notes are compared right after the calls, with no
// frame stepped in between.
TEST_F(SonvaneCustomEvents, AnEventFiredTwiceInAFrameIsDeliveredOnceAndAgainTheNextFrame)
{
    StartManager(NewManagerObject());
    // With the mode Always the distance of 1 plays no part, so only the name and the frame decide
    // who hears the event.
    SonvaneManager::CreateCustomEvent("Boom", static_cast<int32_t>(CustomEventReceiveMode::Always), true, 1.0f);
    Ref<CustomEventNotes> ear = Receiver("Boom", Vector3());
    Ref<CustomEventNotes> other = Receiver("Hush", Vector3());
    Frames(1);
    SonvaneManager::FireCustomEvent("Boom", Vector3());
    SonvaneManager::FireCustomEvent("Boom", Vector3());
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"Boom"}));
    EXPECT_EQ(harness.Log().CountContaining("fired a second time this frame"), 1u);
    // This is the third firing in the same frame. The final argument turns the warning off, so the
    // count stays at 1 instead of reaching 2.
    SonvaneManager::FireCustomEvent("Boom", Vector3(), false);
    EXPECT_EQ(harness.Log().CountContaining("fired a second time this frame"), 1u) << "the repeat warning can be kept quiet";
    EXPECT_TRUE(other->heard.empty()) << "a receiver of another name hears nothing";
    Frames(1);
    SonvaneManager::FireCustomEvent("Boom", Vector3());
    EXPECT_EQ(ear->heard.size(), 2u) << "a new frame delivers again";

    // The frame stepped after unregistering matters: without it the once-a-frame rule could
    // explain the silence, and the check would prove nothing about unregistering.
    ear->UnregisterAsReceiver();
    Frames(1);
    SonvaneManager::FireCustomEvent("Boom", Vector3());
    EXPECT_EQ(ear->heard.size(), 2u) << "unregistered";

    harness.Log().ExpectError("Sonvane has no custom event \"Nothing\" to fire.");
    SonvaneManager::FireCustomEvent("Nothing", Vector3());
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(SonvaneCustomEvents, TheDistanceRuleChoosesTheReceiversByTheirDistanceFromTheOrigin)
{
    StartManager(NewManagerObject());
    struct Case
    {
        CustomEventReceiveMode mode;
        bool nearHears;
        bool farHears;
    };
    // The threshold is 5, with one receiver at distance 3 and one at 7. WhenCloserThan takes the
    // first (3 < 5) and WhenFartherThan the second (7 > 5). A distance of exactly 5 is not
    // covered.
    const Case cases[] = {{CustomEventReceiveMode::Always, true, true},
                          {CustomEventReceiveMode::WhenCloserThan, true, false},
                          {CustomEventReceiveMode::WhenFartherThan, false, true},
                          {CustomEventReceiveMode::Never, false, false}};
    int index = 0;
    for (const Case& c : cases)
    {
        // A fresh name for each case keeps the cases apart. Receivers of earlier cases stay
        // registered but listen to another name, and the once-a-frame rule does not block the new
        // event although no frame passes between cases.
        const std::string name = "Event " + std::to_string(index++);
        SCOPED_TRACE(name);
        SonvaneManager::CreateCustomEvent(name, static_cast<int32_t>(c.mode), true, 5.0f);
        Ref<CustomEventNotes> nearEar = Receiver(name, Vector3(3, 0, 0));
        Ref<CustomEventNotes> farEar = Receiver(name, Vector3(0, 7, 0));
        SonvaneManager::FireCustomEvent(name, Vector3());
        EXPECT_EQ(nearEar->heard.size(), c.nearHears ? 1u : 0u);
        EXPECT_EQ(farEar->heard.size(), c.farHears ? 1u : 0u);
    }
    // "Event 0" still exists from the first case, so defining it again must be reported as a
    // duplicate.
    harness.Log().ExpectError("Sonvane already has a custom event \"Event 0\".");
    SonvaneManager::CreateCustomEvent("Event 0", 0, true, 1.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace sonvanetest

// The registration stands outside the namespaces and uses the qualified class name. Its body
// declares only ScriptBehaviour as the script base; the receiver interface is not mentioned.
SCRIPT_REGISTER_CLASS(sonvanetest::CustomEventNotes, "QuarnKitsTests.dll", "SonvaneTests", "CustomEventNotes")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
}
