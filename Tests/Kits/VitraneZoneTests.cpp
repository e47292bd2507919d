// Bar trigger zones and the distance fade on the headless player: each operation on the bar, the
// repeating stay change and its interval, the filters, the messages and their arguments, values and
// kinds from data outside their tables, and the alpha by distance from the main camera.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/VitraneDistanceFade.h"
#include "Scripts/Kits/Vitrane/VitraneTriggerZone.h"
#include "VitraneTestSupport.h"

namespace vitranetest
{
namespace
{
using scripting::Ref;
using namespace VitraneToolkit;

// MakeZone replaces bar and player on every call, so the two fields belong to the latest zone;
// objects of earlier calls stay in the scene.
class VitraneZones : public VitraneSceneTest
{
protected:
    // A zone on its own object over a bar of 0..100 at the value, started, letting the player object
    // pass by reference.
    Ref<VitraneTriggerZone> MakeZone(int32_t value)
    {
        bar = MakeBar("Bar", 0, 100, value);
        player = QuarnEngine::GameObject::New("Player");
        Ref<VitraneTriggerZone> zone = QuarnEngine::GameObject::New("Zone")->AddComponent<VitraneTriggerZone>();
        // The bar sits on another object than the zone, so the zone finds it through this
        // reference, and clearing the reference is enough to test a zone without a bar.
        zone->bar = bar;
        zone->objects = scripting::Array<Ref<QuarnEngine::GameObject>>::New(1);
        (*zone->objects)[0] = player;
        Frames(1);
        return zone;
    }
    // The kinds are taken as they come, so a test can cast a number outside the enum to stand for
    // bad stored data.
    static Ref<VitraneMessageTarget> Message(VitraneMessageReceiver receiver, VitraneMessageArgument argument, const std::string& method)
    {
        Ref<VitraneMessageTarget> message = scripting::MakeRef<VitraneMessageTarget>();
        message->receiverKind = receiver;
        message->argumentKind = argument;
        message->messageName = method;
        return message;
    }

    Ref<VitraneBar> bar;
    Ref<QuarnEngine::GameObject> player;
};

TEST_F(VitraneZones, EachOperationChangesTheBarOnEntering)
{
    // Each case starts from 50 on a range of 0..100. A fraction is a share of the range, so 0.25
    // moves the value by 25. An amount is turned into an integer first: NaN becomes 0 and leaves
    // 50, and 1e20 saturates at the largest int32. Adding that saturates again, while 50 minus it
    // still fits and gives -2147483597.
    const struct
    {
        VitraneValueOperation operation;
        float amount;
        int32_t stored;
    } cases[] = {
        {VitraneValueOperation::IncreaseValue, -10.7f, 40}, // truncated toward zero
        {VitraneValueOperation::IncreaseFraction, 0.25f, 75},
        {VitraneValueOperation::DecreaseValue, 10.9f, 40},
        {VitraneValueOperation::DecreaseFraction, 0.25f, 25},
        {VitraneValueOperation::AssignValue, 150.9f, 150}, // stored unclamped
        {VitraneValueOperation::AssignFraction, 0.1f, 10},
        {VitraneValueOperation::IncreaseValue, std::numeric_limits<float>::quiet_NaN(), 50},
        {VitraneValueOperation::IncreaseValue, 1e20f, std::numeric_limits<int32_t>::max()},
        {VitraneValueOperation::DecreaseValue, 1e20f, 50 - std::numeric_limits<int32_t>::max()},
        {VitraneValueOperation::AssignValue, -1e20f, std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases)
    {
        // A new zone and bar for each case keep one case's result out of the next one's start
        // value.
        Ref<VitraneTriggerZone> zone = MakeZone(50);
        zone->onEnter->changeBar = true;
        zone->onEnter->operation = c.operation;
        zone->onEnter->amount = c.amount;
        zone->Handle(player, VitraneTriggerPhase::Enter);
        EXPECT_EQ(bar->currentValue, c.stored) << static_cast<int>(c.operation) << " by " << c.amount;
    }

    Ref<VitraneTriggerZone> zone = MakeZone(50);
    zone->onEnter->changeBar = true;
    // Numbers outside the enums are reported with the number itself and change nothing. The
    // operation 9 gets as far as the bar change, while the phase 5 below fails before a change is
    // chosen.
    zone->onEnter->operation = static_cast<VitraneValueOperation>(9);
    harness.Log().ExpectError(std::string(VitraneZoneTexts::kOutOfRange) + "9");
    zone->Handle(player, VitraneTriggerPhase::Enter);
    EXPECT_EQ(bar->currentValue, 50);
    harness.Log().ExpectError(std::string(VitraneZoneTexts::kOutOfRange) + "5");
    zone->Handle(player, static_cast<VitraneTriggerPhase>(5));
    // The bar is taken away last, because the checks before it still read or need it. A zone
    // without one logs an error and returns instead of throwing.
    zone->bar = nullptr;
    harness.Log().ExpectError(VitraneZoneTexts::kNoBar);
    zone->Handle(player, VitraneTriggerPhase::Enter);
}

TEST_F(VitraneZones, ARepeatingStayChangeAppliesOncePerElapsedInterval)
{
    Ref<VitraneTriggerZone> zone = MakeZone(50);
    Ref<VitraneValueChange> stay = zone->onStay;
    stay->changeBar = true;
    stay->amount = 1.0f;
    stay->repeat = true;
    stay->interval = 1.0f;
    // A frame of 2.3 s: the longest step the clock takes (1/3 s) at a time scale of 6.9.
    harness.SetTimeScale(6.9f);
    harness.SetFrameTime(0.5);
    Frames(2);
    ASSERT_NEAR(QuarnEngine::Time::get_deltaTime(), 2.3f, 1e-4f);
    // 0.9 s already waited plus the frame's 2.3 s make 3.2 s. That holds three whole intervals of
    // 1 s, so 50 becomes 53 and 0.2 s stay on the timer for the next call.
    stay->set_timer(0.9f);
    zone->Handle(player, VitraneTriggerPhase::Stay);
    EXPECT_EQ(bar->currentValue, 53);
    EXPECT_NEAR(stay->get_timer(), 0.2f, 1e-4f);

    // An interval of 0 or less from data would loop for ever: it applies once per call, warning once.
    stay->interval = 0.0f;
    // Two calls add 1 each, 53 to 55, but share a single warning.
    zone->Handle(player, VitraneTriggerPhase::Stay);
    zone->Handle(player, VitraneTriggerPhase::Stay);
    EXPECT_EQ(bar->currentValue, 55);
    EXPECT_EQ(harness.Log().CountContaining(VitraneZoneTexts::kNoInterval), 1u);
    // One far below the frame time applies a bounded number of times and moves on.
    stay->interval = 1e-30f;
    // The value climbs from 55 to 100 and then to 101. From there each step clamps 101 back to 100
    // and adds 1 again, so further steps leave it at 101. The time the bounded steps did not use
    // up is dropped, or the timer would still hold seconds.
    zone->Handle(player, VitraneTriggerPhase::Stay);
    EXPECT_EQ(bar->currentValue, 101) << "each step adds to the clamped value";
    EXPECT_LT(stay->get_timer(), 1e-29f);
}

TEST_F(VitraneZones, OnlyObjectsThatPassTheFilterCountButTheExitTimerResetsRegardless)
{
    Ref<VitraneTriggerZone> zone = MakeZone(50);
    zone->onEnter->changeBar = true;
    zone->onEnter->amount = 5.0f;
    Ref<QuarnEngine::GameObject> stranger = QuarnEngine::GameObject::New("Stranger");
    // The filter is still the default one, which looks the object up in the zone's array; the
    // stranger isn't in it.
    zone->Handle(stranger, VitraneTriggerPhase::Enter);
    EXPECT_EQ(bar->currentValue, 50);
    zone->Handle(player, VitraneTriggerPhase::Enter);
    EXPECT_EQ(bar->currentValue, 55);

    zone->filter = VitraneTriggerFilter::ByTag;
    zone->tags = scripting::Array<std::string>::New(1);
    (*zone->tags)[0] = "Player";
    player->set_tag("Player");
    zone->Handle(player, VitraneTriggerPhase::Enter);
    EXPECT_EQ(bar->currentValue, 60);
    zone->filter = static_cast<VitraneTriggerFilter>(4);
    zone->Handle(player, VitraneTriggerPhase::Enter);
    EXPECT_EQ(bar->currentValue, 60) << "an unknown filter lets no object pass";
    zone->filter = VitraneTriggerFilter::ByTag;
    // A missing tag array is an exception, not a filter that turns everything away, so data
    // without tags fails loudly when filtering by tag.
    zone->tags = nullptr;
    EXPECT_THROW(zone->Passes(player), System::ArgumentNullException);

    // The exit message: no change for an object the filter turns away, but the timer is reset.
    zone->filter = VitraneTriggerFilter::ByObject;
    zone->onExit->repeat = true;
    zone->onExit->changeBar = true;
    zone->onExit->set_timer(0.5f);
    Ref<QuarnEngine::BoxCollider2D> collider = stranger->AddComponent<QuarnEngine::BoxCollider2D>();
    // The exit goes in through the physics message rather than Handle, with a collider on the
    // stranger, who is not in the object array. The timer falls from 0.5 to 0 although the filter
    // stops the bar change, so the reset must not be moved behind the filter.
    zone->OnTriggerExit2D(collider);
    EXPECT_EQ(zone->onExit->get_timer(), 0.0f);
    EXPECT_EQ(bar->currentValue, 60);
}

TEST_F(VitraneZones, MessagesCarryTheZoneTheValueOrTheFraction)
{
    // 150 lies above the range, so the messages show which value they carry: 100 and a fraction of
    // 1, not the stored 150.
    Ref<VitraneTriggerZone> zone = MakeZone(150);
    Ref<VitraneMessageNotes> zoneNotes = zone->get_gameObject()->AddComponent<VitraneMessageNotes>();
    Ref<VitraneMessageNotes> playerNotes = player->AddComponent<VitraneMessageNotes>();
    Ref<VitraneValueChange> change = zone->onEnter;
    change->sendMessages = true;
    // Targets are served in array order. The first two have been sent by the time the third one
    // throws, which is why their notes are there afterwards.
    change->messages = VitraneMessageTargetArray::New(3);
    (*change->messages)[0] = Message(VitraneMessageReceiver::ZoneObject, VitraneMessageArgument::CurrentValue, "Counted");
    (*change->messages)[1] = Message(VitraneMessageReceiver::OtherObject, VitraneMessageArgument::CurrentFraction, "Fraction");
    (*change->messages)[2] = Message(static_cast<VitraneMessageReceiver>(3), VitraneMessageArgument::CurrentValue, "Counted");
    harness.Log().ExpectError(std::string(VitraneZoneTexts::kOutOfRange) + "3");
    EXPECT_THROW(zone->Handle(player, VitraneTriggerPhase::Enter), System::NullReferenceException)
        << "a receiver kind outside its table leaves no receiver to send to";
    EXPECT_EQ(zoneNotes->notes, std::vector<std::string>{"value 100"}) << "the clamped value; the third target sends nothing";
    EXPECT_EQ(playerNotes->notes, std::vector<std::string>{"fraction 1.000000"});

    // An argument kind outside its table sends nothing; a missing element stops the ones after it.
    (*change->messages)[0] = Message(VitraneMessageReceiver::ZoneObject, static_cast<VitraneMessageArgument>(8), "Counted");
    (*change->messages)[1] = nullptr;
    // The argument kind 8 is logged and skipped, and the loop moves on to the null element, which
    // throws. The third target is not reached, so its receiver kind 3 logs no second error.
    harness.Log().ExpectError(std::string(VitraneZoneTexts::kOutOfRange) + "8");
    EXPECT_THROW(zone->Handle(player, VitraneTriggerPhase::Enter), System::NullReferenceException);
    EXPECT_EQ(zoneNotes->notes.size(), 1u);
    EXPECT_EQ(playerNotes->notes.size(), 1u);
}

TEST_F(VitraneZones, TheFadeIsOpaqueNearInvisibleFarAndLinearBetween)
{
    Ref<VitraneProbeRenderer> renderer = MakeRenderedBar("Bar", 0, 100, 50);
    Ref<VitraneDistanceFade> fade = renderer->get_gameObject()->AddComponent<VitraneDistanceFade>();
    // The ramp runs from 70 to 100, so 85 gives (100 - 85) / 30 = 0.5. NaN compares false with
    // every bound and must still end at 0, not as a NaN alpha.
    const struct
    {
        float distance;
        float alpha;
    } cases[] = {{60, 1}, {85, 0.5f}, {100, 0}, {120, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(fade->AlphaAt(c.distance), c.alpha) << c.distance;
    // Equal distances: no ramp, so no division by its zero width.
    fade->minDistance = fade->maxDistance = 50;
    // With both distances at 50 the far end counts as far: 49 is opaque and exactly 50 is already
    // invisible.
    EXPECT_EQ(fade->AlphaAt(49), 1.0f);
    EXPECT_EQ(fade->AlphaAt(50), 0.0f);
    fade->minDistance = 70;
    fade->maxDistance = 100;

    Ref<QuarnEngine::GameObject> view = QuarnEngine::GameObject::New("View");
    view->AddComponent<QuarnEngine::Camera>();
    // The fade finds the main camera by this tag. The camera stays at the origin, so the target's
    // z is the distance: 85 for the half-faded case, 130 for the one past the ramp.
    view->set_tag("MainCamera");
    Ref<QuarnEngine::GameObject> target = QuarnEngine::GameObject::New("Target");
    target->get_transform()->set_position(QuarnEngine::Vector3(0, 0, 85));
    fade->target = target->get_transform();
    // A red tint makes it visible that the fade writes the whole colour, not the alpha alone.
    renderer->set_Tint(QuarnEngine::Color(1, 0, 0, 1));
    Frames(2);
    const QuarnEngine::Color tint = renderer->get_Tint();
    EXPECT_EQ(tint.g, 1.0f) << "the colour is reset to white";
    EXPECT_FLOAT_EQ(tint.a, 0.5f);
    target->get_transform()->set_position(QuarnEngine::Vector3(0, 0, 130));
    Frames(1);
    EXPECT_FALSE(renderer->IsVisible());
}
} // namespace
} // namespace vitranetest
