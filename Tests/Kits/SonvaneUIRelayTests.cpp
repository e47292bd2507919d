// The UI-event relays beside an event-sounds component: each of the sixteen UI notifications plays the
// response of its own slot, only while the component's UI events and that slot are on, and a relay whose
// component is gone does nothing.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Kits/Sonvane/EventSounds.h"
#include "Scripts/Kits/Sonvane/EventSoundsUIRelay.h"
#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/BaseEventInfo.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using Sonvane::EventKind;
using Sonvane::EventSounds;
using Sonvane::EventSoundsUIRelay;
namespace UI = QuarnEngine::UI;

// One row of the table: the kind given to AddRelay, the slot expected to sound, and the call that
// delivers the notification.
struct SonvaneRelayCase
{
    int32_t kind;
    int32_t slot;
    std::function<void(EventSoundsUIRelay&)> notify;
};

// Turns a receiver interface's handler into a function that takes any relay. Both template
// arguments are deduced from the member pointer, so a table row only has to name the handler. The
// handler is called with an empty info reference, so these tests cover which slot responds and not
// the event's data.
template<class Receiver, class Info>
std::function<void(EventSoundsUIRelay&)> SonvaneNotify(void (Receiver::*handler)(const scripting::Ref<Info>&))
{
    return [handler](EventSoundsUIRelay& relay) {
        Receiver* receiver = dynamic_cast<Receiver*>(&relay);
        // A failed ASSERT returns from this lambda, which is why the null receiver is not called
        // below; the macro needs the lambda to return void.
        ASSERT_NE(receiver, nullptr);
        (receiver->*handler)(scripting::Ref<Info>());
    };
}

const std::vector<SonvaneRelayCase>& SonvaneRelayCases()
{
    // Slots do not follow from kinds by a fixed offset: kind 30 maps to slot 28 and kind 31 to
    // slot 30, while kind 34 maps back to slot 29. Each pair is therefore written out.
    static const std::vector<SonvaneRelayCase> cases = {
        {30, 28, SonvaneNotify(&UI::PointerClickReceiver::OnPointerClick)},
        {31, 30, SonvaneNotify(&UI::PointerDownReceiver::OnPointerDown)},
        {32, 31, SonvaneNotify(&UI::PointerUpReceiver::OnPointerUp)},
        {33, 32, SonvaneNotify(&UI::PointerEnterReceiver::OnPointerEnter)},
        {34, 29, SonvaneNotify(&UI::PointerExitReceiver::OnPointerExit)},
        {35, 33, SonvaneNotify(&UI::DragReceiver::OnDrag)},
        {36, 34, SonvaneNotify(&UI::DropReceiver::OnDrop)},
        {37, 35, SonvaneNotify(&UI::ScrollReceiver::OnScroll)},
        {38, 36, SonvaneNotify(&UI::SelectReceiver::OnSelect)},
        {39, 37, SonvaneNotify(&UI::DeselectReceiver::OnDeselect)},
        {40, 38, SonvaneNotify(&UI::MoveReceiver::OnMove)},
        {41, 39, SonvaneNotify(&UI::PrepareDragReceiver::OnPrepareDrag)},
        {42, 40, SonvaneNotify(&UI::BeginDragReceiver::OnBeginDrag)},
        {43, 41, SonvaneNotify(&UI::EndDragReceiver::OnEndDrag)},
        {44, 42, SonvaneNotify(&UI::SubmitReceiver::OnSubmit)},
        {45, 43, SonvaneNotify(&UI::CancelReceiver::OnCancel)},
    };
    return cases;
}

class SonvaneUIRelays : public SonvaneSceneTest
{
protected:
    // A group per slot 28 to 43, and an event-sounds component whose slot k plays group "Slot k".
    void SetUp() override
    {
        SonvaneSceneTest::SetUp();
        std::vector<std::pair<std::string, std::vector<VariationSpec>>> groups;
        // Every slot gets a group of its own with a single variation, so the name of a playing
        // group tells exactly which slot responded.
        for (int32_t slot = 28; slot <= 43; ++slot)
            groups.push_back({"Slot " + std::to_string(slot), {VariationSpec("V" + std::to_string(slot))}});
        ManagerWith(groups);
        Frames(1);
        GameObjectRef button = QuarnEngine::GameObject::New("Button");
        // Kept inactive while the slots are filled, so that the component starts with its
        // responses already set.
        button->SetActive(false);
        sounds = button->AddComponent<EventSounds>();
        for (int32_t slot = 28; slot <= 43; ++slot)
        {
            Ref<Sonvane::EventResponse> response = scripting::MakeRef<Sonvane::EventResponse>();
            Ref<Sonvane::EventResponseAction> action = scripting::MakeRef<Sonvane::EventResponseAction>();
            action->soundGroupName = "Slot " + std::to_string(slot);
            // Drops whatever actions the new response holds, leaving exactly one sound per slot.
            response->actions->Clear();
            response->actions->Add(action);
            // Slot and SlotEnabled give access to the stored entries themselves, so assigning to
            // their results changes the component.
            sounds->Slot(slot) = response;
            sounds->SlotEnabled(slot) = true;
        }
        button->SetActive(true);
        Frames(1);
    }

    // The slots whose group is playing.
    static std::vector<int32_t> PlayingSlots()
    {
        std::vector<int32_t> slots;
        // Goes through the slots in rising order, so comparing with a one-element list also proves
        // that no other slot sounds.
        for (int32_t slot = 28; slot <= 43; ++slot)
            if (!PlayingVariations("Slot " + std::to_string(slot)).empty())
                slots.push_back(slot);
        return slots;
    }

    Ref<EventSounds> sounds;
};

TEST_F(SonvaneUIRelays, EachNotificationPlaysItsOwnSlot)
{
    for (const SonvaneRelayCase& c : SonvaneRelayCases())
    {
        SCOPED_TRACE(c.kind);
        // The default clip lasts 0.5 s, or 25 frames, so the previous row's sound would still be
        // playing and would be counted with this one.
        Sonvane::SonvaneManager::StopAllSoundEffects();
        Frames(1);
        Ref<EventSoundsUIRelay> relay = EventSoundsUIRelay::AddRelay(sounds->get_gameObject(), static_cast<EventKind>(c.kind));
        ASSERT_TRUE(relay);
        relay->set_eventSounds(sounds);
        c.notify(*relay);
        // The notification only requests the play; the source starts during the next player step.
        Frames(1);
        EXPECT_EQ(PlayingSlots(), std::vector<int32_t>{c.slot});
        // Leaves the button without a relay before the next row adds its own.
        QuarnEngine::Object::DestroyImmediate(relay);
    }
    // Kind 29 lies just below the table's first kind, 30, and AddRelay answers it with an empty
    // reference.
    EXPECT_FALSE(EventSoundsUIRelay::AddRelay(sounds->get_gameObject(), static_cast<EventKind>(29))) << "no relay for another kind";
}

// Nothing plays with the UI events off, with the slot off, or once the component is destroyed.
TEST_F(SonvaneUIRelays, RelaysStayQuietWhenTheirComponentOrSlotIsOff)
{
    const SonvaneRelayCase& click = SonvaneRelayCases().front();
    Ref<EventSoundsUIRelay> relay = EventSoundsUIRelay::AddRelay(sounds->get_gameObject(), static_cast<EventKind>(click.kind));
    ASSERT_TRUE(relay);
    relay->set_eventSounds(sounds);

    // Each quiet check turns off one switch while the other stays on, so each is shown to be
    // enough by itself.
    sounds->uiEventsEnabled = false;
    click.notify(*relay);
    Frames(1);
    EXPECT_TRUE(PlayingSlots().empty()) << "UI events off";
    sounds->uiEventsEnabled = true;
    sounds->SlotEnabled(click.slot) = false;
    click.notify(*relay);
    Frames(1);
    EXPECT_TRUE(PlayingSlots().empty()) << "slot off";
    sounds->SlotEnabled(click.slot) = true;
    // With both switches on again the same relay must play. Without this check, a relay that did
    // nothing at all would pass the quiet ones.
    click.notify(*relay);
    Frames(1);
    EXPECT_EQ(PlayingSlots(), std::vector<int32_t>{click.slot});

    // Silences the click just played, which would otherwise still be heard in the last check.
    Sonvane::SonvaneManager::StopAllSoundEffects();
    // Destroys the component alone; the relay stays on the button and still refers to it when
    // notified below.
    QuarnEngine::Object::DestroyImmediate(sounds);
    Frames(1);
    click.notify(*relay);
    Frames(1);
    EXPECT_TRUE(PlayingSlots().empty()) << "the component is gone";
}
} // namespace
} // namespace sonvanetest
