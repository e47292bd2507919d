// Input dispatch of the level screens' sprite GUI on the headless player, driven by scripted touches
// and clicks: the touch pass and the mouse pass over overlapping sprites, sprites of other panels, a
// touch moving off, a second finger, a dragging layout, cleared input bits and ignored input; the focus
// and its order of events; the UI objects that keep the pointer; the message and sound listeners; and
// the panel lookups.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Runtime/Input/KeyCodes.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelPagedLayout.h"
#include "Scripts/Kits/Pelkari/PelSpriteListeners.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/PointerInputModuleBase.h"
#include "Scripts/UI/RaycasterBase.h"

namespace pelkaritest
{
// Notes the messages sprite listeners send.
class SpriteNotes final : public QuarnEngine::ScriptBehaviour
{
public:
    // Reached by name, not by a direct call: a PelSpriteMessage whose messageName is "Pressed"
    // ends up here. The string bound in the registration at the end of the file has to match that
    // messageName.
    void Pressed() { ++pressed; }
    int pressed = 0;
};

// A pointer input module whose mouse record the test places; it processes nothing itself.
class ProbeModule final : public QuarnEngine::UI::PointerInputModuleBase
{
public:
    void Process() override {}
    // Asks for the left mouse record with the create argument set, so the module holds one from
    // then on; the local reference is dropped. The UI test calls this halfway through, because a
    // listed hit counts as being under the pointer only once this record exists.
    void PlaceMouseRecord()
    {
        Ref<QuarnEngine::UI::PointerEventInfo> record;
        GetPointerRecord(kMouseLeftId, record, true);
    }
};

// Answers one hit on each object listed, whatever the pointer.
class ListedRaycaster final : public QuarnEngine::UI::RaycasterBase
{
public:
    void Raycast(const Ref<QuarnEngine::UI::PointerEventInfo>&, const Ref<QuarnEngine::UI::RaycastResultList>& results) override
    {
        for (const Ref<QuarnEngine::GameObject>& object : hitObjects)
        {
            QuarnEngine::UI::RaycastResultInfo hit;
            hit.raycaster = Ref<QuarnEngine::UI::RaycasterBase>(this);
            hit.set_gameObject(object);
            // The index is the number of results already in the list, so hits keep the order of
            // hitObjects: two objects added to an empty list get 0 and 1.
            hit.index = static_cast<float>(results->Count());
            results->Add(hit);
        }
    }
    Ref<QuarnEngine::Camera> GetEventCamera() override { return nullptr; }
    // Stays as set until a test assigns another list, so the same hits are answered on each
    // raycast in between.
    std::vector<Ref<QuarnEngine::GameObject>> hitObjects;
};

namespace
{
using namespace PelLevelManager;
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using Events = std::vector<std::string>;

// Fixture whose tests compare one shared event list. The panel's focusChanged callback and the
// handlers of each watched sprite append to the same vector, so the order between panel events and
// sprite events can be checked as well as the order on one sprite. Only this panel's focus changes
// are noted; a test that makes a second panel gets no focusChanged entry from it.
class PelkariInput : public PelkariSceneTest
{
protected:
    void SetUp() override
    {
        PelkariSceneTest::SetUp();
        StartScene();
        white = MakeTexture(4, 4, Color(1, 1, 1, 1));
        // The callback is given a null sprite when the focus goes away without moving to another
        // one; that is noted as "focusChanged none".
        panel->add_focusChanged(PelCallback<PelSprite>::FromFunction([this](Ref<PelSprite> sprite) {
            events.push_back("focusChanged " + (sprite ? sprite->get_gameObject()->get_name() : std::string("none")));
        }));
    }
    void TearDown() override
    {
        white = nullptr;
        PelkariSceneTest::TearDown();
    }

    // A 40 x 40 sprite with a collider at the point of the panel, every event noted as "<name>:<event>".
    Ref<PelSprite> Watched(const std::string& name, Vector2 at, const Ref<QuarnEngine::GameObject>& parent = nullptr,
                           const Ref<PelPanel>& owner = nullptr)
    {
        Ref<PelSprite> sprite = MakeSprite(name, white, Vector2(40, 40), true, parent, owner);
        sprite->get_transform()->set_localPosition(Vector3(at.x, at.y, 0));
        Watch(sprite);
        return sprite;
    }
    // Subscribes to nine sprite events. The name is read once, here, and copied into each handler,
    // so a sprite renamed afterwards would fail the check inside the handler. That check also
    // catches an event raised with a different sprite as its argument.
    void Watch(const Ref<PelSprite>& sprite)
    {
        const std::string name = sprite->get_gameObject()->get_name();
        const auto note = [this, name](const char* what) {
            return PelSpriteEventHandler::FromFunction([this, name, what](Ref<PelSprite> raised) {
                EXPECT_EQ(raised->get_gameObject()->get_name(), name);
                events.push_back(name + ":" + what);
            });
        };
        sprite->add_onHoverEnter(note("HoverEnter"));
        sprite->add_onHoverExit(note("HoverExit"));
        sprite->add_onTouchEnter(note("TouchEnter"));
        sprite->add_onTouchExit(note("TouchExit"));
        sprite->add_onMouseDown(note("MouseDown"));
        sprite->add_onMouseUp(note("MouseUp"));
        sprite->add_onTap(note("Tap"));
        sprite->add_onFocus(note("Focus"));
        sprite->add_onFocusLost(note("FocusLost"));
    }
    // The events of one frame, in order; forgotten then.
    Events Frame()
    {
        // Clearing first drops whatever was raised between frames, such as the events of a direct
        // SetFocus call. Tests that call SetFocus themselves therefore read the events member
        // instead of this result.
        events.clear();
        harness.StepFrame();
        return events;
    }
    // The same, sorted, for frames whose sprites come in the physics' order.
    Events SortedFrame()
    {
        // Sorting gives up the order, so this suits only checks of which events came and how
        // often. Names sort before event kinds: "A:TouchExit" comes before "B:TouchEnter".
        Events frame = Frame();
        std::sort(frame.begin(), frame.end());
        return frame;
    }
    // Sprites are placed in panel units while touches are given in pixels, so test points pass
    // through this conversion before they reach the harness.
    Vector2 At(Vector2 guiPoint) { return PixelOf(guiPoint); }

    Ref<QuarnEngine::Texture2D> white;
    Events events;
};

TEST_F(PelkariInput, OverlappingSpritesAreAllPressedAndTappedAndTheLastTappedHasTheFocus)
{
    Ref<PelSprite> a = Watched("A", Vector2(0, 0));
    Ref<PelSprite> b = Watched("B", Vector2(10, 0));
    Ref<PelPanel> other = MakeChild<PelPanel>("Other", rootObject);
    Ref<PelSprite> c = Watched("C", Vector2(0, 0), other->get_gameObject(), other);
    harness.StepFrame();

    // The point x = 5 is 5 units from the positions of A, B and C alike (0, 10 and 0), so one
    // finger is over all three 40-unit sprites at once.
    const Vector2 touch = At(Vector2(5, 0));
    harness.TouchDown(0, touch.x, touch.y);
    EXPECT_EQ(SortedFrame(), (Events{"A:TouchEnter", "B:TouchEnter", "C:TouchEnter"})) << "C once, from its own panel";
    // A and B only: C was made with the other panel as its owner and is counted in that panel's
    // pressed set.
    EXPECT_EQ(panel->PressedSprites().Count(), 2);
    harness.TouchMove(0, touch.x + 1, touch.y);
    EXPECT_EQ(Frame(), Events{}) << "moving on the sprites raises nothing";

    harness.TouchUp(0, touch.x + 1, touch.y);
    const Events up = Frame();
    ASSERT_FALSE(up.empty());
    // Each tap focuses its sprite in turn: the one tapped last keeps the focus.
    const std::string last = std::find(up.rbegin(), up.rend(), "A:Tap") < std::find(up.rbegin(), up.rend(), "B:Tap") ? "A" : "B";
    // The search above runs from the back, so the smaller reverse iterator belongs to the later
    // tap. Leaving out C's events, if A is tapped first, "A:Tap" is at reverse position 6 and
    // "B:Tap" at 3; 6 < 3 is false, so last is "B" and first is "A".
    const std::string first = last == "A" ? "B" : "A";
    // The first tap finds no focused sprite and raises three events. The second has to take the
    // focus away from the first sprite, so a FocusLost comes between its own Tap and the panel's
    // notice, which makes seven in all.
    const Events expectedOwn = {first + ":Tap", "focusChanged " + first, first + ":Focus", last + ":Tap", first + ":FocusLost",
                                "focusChanged " + last, last + ":Focus"};
    Events own;
    // C's events can fall anywhere among the others, since its panel is handled separately, so
    // they are taken out before the order is compared. rfind with position 0 matches only at the
    // start of the string, which makes it a prefix test.
    for (const std::string& event : up)
        if (event.rfind("C:", 0) != 0)
            own.push_back(event);
    EXPECT_EQ(own, expectedOwn);
    EXPECT_EQ(std::count(up.begin(), up.end(), "C:Tap"), 1);
    EXPECT_EQ(panel->get_focusedSprite()->get_gameObject()->get_name(), last);
    // Focus is kept per panel: C holds it in the other panel while A or B holds it in this one.
    EXPECT_EQ(other->get_focusedSprite().Get(), c.Get());
    EXPECT_EQ(panel->PressedSprites().Count(), 2) << "tapped sprites stay pressed while the finger is up";
    EXPECT_EQ(SortedFrame(), (Events{"A:TouchExit", "B:TouchExit", "C:TouchExit"})) << "released in the first frame without a touch";
    EXPECT_EQ(panel->PressedSprites().Count(), 0);
    EXPECT_EQ(Frame(), Events{});
}

TEST_F(PelkariInput, ATouchThatLeavesTheSpriteOrMeetsASecondFingerEndsWithoutATap)
{
    Ref<PelSprite> a = Watched("A", Vector2(0, 0));
    harness.StepFrame();
    const Vector2 on = At(Vector2(0, 0));
    const Vector2 off = At(Vector2(100, 60));

    harness.TouchDown(0, on.x, on.y);
    EXPECT_EQ(Frame(), Events{"A:TouchEnter"});
    harness.TouchMove(0, off.x, off.y);
    EXPECT_EQ(Frame(), Events{"A:TouchExit"});
    harness.TouchMove(0, on.x, on.y);
    EXPECT_EQ(Frame(), Events{}) << "coming back does not press it again";
    harness.TouchUp(0, on.x, on.y);
    EXPECT_EQ(Frame(), Events{}) << "no tap for a touch that left";

    harness.TouchDown(0, on.x, on.y);
    EXPECT_EQ(Frame(), Events{"A:TouchEnter"});
    // The second finger lands away from the sprite; it is the number of touches that ends the
    // press, not where the new one is.
    harness.TouchDown(1, off.x, off.y);
    EXPECT_EQ(Frame(), Events{"A:TouchExit"}) << "two fingers release every pressed sprite";
    harness.TouchUp(1, off.x, off.y);
    EXPECT_EQ(Frame(), Events{});
    harness.TouchUp(0, on.x, on.y);
    EXPECT_EQ(Frame(), Events{}) << "and no tap follows when they lift";
    EXPECT_FALSE(a->get_hasFocus());
}

TEST_F(PelkariInput, ALayoutThatStartsDraggingTurnsTheTouchIntoExits)
{
    Ref<PelPagedLayout> layout = MakeChild<PelPagedLayout>("Pages", panel->get_gameObject());
    // The layout needs pages before it can drag by itself, so two are added, 200 units apart, and
    // the sprite is made a child of the layout.
    layout->AddPage(Vector2(0, 0));
    layout->AddPage(Vector2(200, 0));
    Ref<PelSprite> a = Watched("A", Vector2(0, 0), layout->get_gameObject());
    harness.StepFrame();

    Vector2 finger = At(Vector2(0, 0));
    harness.TouchDown(0, finger.x, finger.y);
    EXPECT_EQ(Frame(), Events{"A:TouchEnter"});
    int exits = 0;
    int draggingFrames = 0;
    // Six moves of 30 pixels to the left, 180 in total. The frame in which the drag begins is not
    // fixed here: the loop only requires that whatever is raised on the way is an exit, and the
    // checks after it that a drag did start and at least one exit came.
    for (int i = 0; i < 6; ++i)
    {
        finger.x -= 30;
        harness.TouchMove(0, finger.x, finger.y);
        for (const std::string& event : Frame())
        {
            EXPECT_EQ(event, "A:TouchExit");
            ++exits;
        }
        draggingFrames += layout->dragging ? 1 : 0;
    }
    ASSERT_GT(draggingFrames, 0) << "the swipe passed the drag threshold";
    EXPECT_GE(exits, 1);
    harness.TouchUp(0, finger.x, finger.y);
    for (const std::string& event : Frame())
        EXPECT_NE(event, "A:Tap");
    EXPECT_EQ(panel->PressedSprites().Count(), 0);
}

TEST_F(PelkariInput, TheMousePassHoversAndClicksInsideTheEditorOnly)
{
    // The shell's mouse is a finger, so the pointer is placed by a touch the panel ignores, and the
    // button is pressed as the key it is.
    Ref<PelSprite> a = Watched("A", Vector2(0, 0));
    harness.StepFrame();
    // Two frames run while the panel ignores input, one with the finger down and one with it
    // lifted. The pointer stays at the last touched point, and the panel has neither pressed nor
    // tapped anything. Input is switched on again before returning, so the next frame is the first
    // to react to the new position.
    const auto placePointer = [this](Vector2 at) {
        panel->ignoreInput = true;
        harness.TouchDown(0, at.x, at.y);
        harness.StepFrame();
        harness.TouchUp(0, at.x, at.y);
        harness.StepFrame();
        panel->ignoreInput = false;
    };
    const auto press = [this](bool down) { harness.SetKey(kKeyMouse0, down); };
    const Vector2 on = At(Vector2(0, 0));
    const Vector2 off = At(Vector2(100, 60));

    placePointer(on);
    EXPECT_EQ(Frame(), Events{}) << "the player on the device runs no mouse pass";
    harness.SetIsEditor(true);
    EXPECT_EQ(Frame(), Events{"A:HoverEnter"});
    EXPECT_EQ(Frame(), Events{});
    press(true);
    EXPECT_EQ(Frame(), Events{"A:MouseDown"});
    // This differs from a touch press, which is released in the first frame without a touch. A
    // mouse press lasts until the button comes up.
    EXPECT_EQ(Frame(), Events{}) << "a held button keeps it pressed through frames without touches";
    EXPECT_TRUE(panel->PressedSprites().Contains(a.Get()));
    press(false);
    EXPECT_EQ(Frame(), (Events{"A:MouseUp", "focusChanged A", "A:Focus"}));
    EXPECT_TRUE(a->get_hasFocus());
    // A click that moves no focus takes it away, on the focused sprite too.
    press(true);
    EXPECT_EQ(Frame(), Events{"A:MouseDown"});
    press(false);
    EXPECT_EQ(Frame(), (Events{"A:MouseUp", "focusChanged none", "A:FocusLost"}));

    placePointer(off);
    // The exit comes in this frame and not inside placePointer, because the hover state stays as
    // it was while input is ignored.
    EXPECT_EQ(Frame(), Events{"A:HoverExit"});
    events.clear();
    a->SetFocus(true);
    EXPECT_EQ(events, (Events{"focusChanged A", "A:Focus"}));
    press(true);
    EXPECT_EQ(Frame(), Events{});
    press(false);
    EXPECT_EQ(Frame(), (Events{"focusChanged none", "A:FocusLost"})) << "a click on nothing";
    EXPECT_FALSE(a->get_hasFocus());
    EXPECT_FALSE(panel->get_focusedSprite());

    // While a finger is down the mouse pass stands aside.
    harness.TouchDown(0, on.x, on.y);
    // The pointer is over A again, yet no HoverEnter is raised. It follows two frames later, in
    // the first frame without a touch, after the TouchExit from the touch pass.
    EXPECT_EQ(Frame(), Events{"A:TouchEnter"});
    EXPECT_TRUE(panel->get_touchedThisFrame());
    harness.TouchUp(0, on.x, on.y);
    EXPECT_EQ(Frame(), (Events{"A:Tap", "focusChanged A", "A:Focus"}));
    EXPECT_EQ(Frame(), (Events{"A:TouchExit", "A:HoverEnter"}));
}

TEST_F(PelkariInput, AClickInsideADraggingLayoutPressesNothingAndClicksIntoNothing)
{
    Ref<PelPagedLayout> layout = MakeChild<PelPagedLayout>("Pages", panel->get_gameObject());
    Ref<PelSprite> a = Watched("A", Vector2(0, 0), layout->get_gameObject());
    harness.StepFrame();
    const Vector2 on = At(Vector2(0, 0));
    panel->ignoreInput = true;
    harness.TouchDown(0, on.x, on.y);
    harness.StepFrame();
    harness.TouchUp(0, on.x, on.y);
    harness.StepFrame();
    panel->ignoreInput = false;
    harness.SetIsEditor(true);
    harness.SetKey(kKeyMouse0, true);
    // Hover and press fall in the same frame because the button was already down when the mouse
    // pass ran over A for the first time.
    EXPECT_EQ(Frame(), (Events{"A:HoverEnter", "A:MouseDown"}));
    // With no pages the layout never drags itself; the test holds the flag as a drag would.
    layout->dragging = true;
    EXPECT_TRUE(PelPanel::IsInsideDraggingLayout(a));
    EXPECT_EQ(Frame(), Events{});
    EXPECT_EQ(panel->PressedSprites().Count(), 0) << "dropped without an event";
    harness.SetKey(kKeyMouse0, false);
    EXPECT_EQ(Frame(), Events{});
    int ups = 0;
    // The handler is added while the layout drags and is kept, but the getter hands out the no-op
    // in its place, so raising the slot leaves the count at 0. Once the flag is cleared the same
    // call reaches it and the count becomes 1. Code that raises events must therefore fetch the
    // slot each time instead of holding on to an earlier result.
    a->add_onMouseUp(PelSpriteEventHandler::FromFunction([&ups](Ref<PelSprite>) { ++ups; }));
    PelSprite::Raise(a->get_onMouseUp(), a);
    EXPECT_EQ(ups, 0) << "the slot answers the no-op handler while the layout drags";
    layout->dragging = false;
    PelSprite::Raise(a->get_onMouseUp(), a);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(PelPanel::IsInsideDraggingLayout(MakeSprite("Outside", white, Vector2(1, 1))));
}

TEST_F(PelkariInput, FocusChangesRaiseTheirEventsInOrderAndRepeatNothing)
{
    Ref<PelSprite> a = Watched("A", Vector2(0, 0));
    Ref<PelSprite> b = Watched("B", Vector2(100, 0));
    // No frame is stepped in this test: focus events are raised inside the SetFocus call itself,
    // so they can be read right after it.
    a->SetFocus(true);
    EXPECT_EQ(events, (Events{"focusChanged A", "A:Focus"}));
    events.clear();
    b->SetFocus(true);
    EXPECT_EQ(events, (Events{"A:FocusLost", "focusChanged B", "B:Focus"})) << "the old sprite loses it first";
    EXPECT_FALSE(a->get_hasFocus());
    events.clear();
    const int32_t changes = panel->get_focusChangeCount();
    b->SetFocus(true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(panel->get_focusChangeCount(), changes);
    // Only the focus bit is cleared. The refused Focus call must also leave b focused, which the
    // later SetFocus(false) on b relies on to raise its events.
    a->inputFlags = PelSpriteInputFlags::kAll & ~PelSpriteInputFlags::kFocus;
    a->Focus();
    EXPECT_TRUE(events.empty()) << "a sprite that takes no focus";
    // Starts as false, so the check below fails both when the flag is cleared too early and when
    // the handler is never called.
    bool focusedDuringLoss = false;
    b->add_onFocusLost(PelSpriteEventHandler::FromFunction([&focusedDuringLoss](Ref<PelSprite> s) { focusedDuringLoss = s->get_hasFocus(); }));
    b->SetFocus(false);
    // Without a successor the panel's notice comes first and FocusLost second, the reverse of the
    // order when the focus moves from A to B.
    EXPECT_EQ(events, (Events{"focusChanged none", "B:FocusLost"}));
    EXPECT_TRUE(focusedDuringLoss) << "the flag is cleared after the event";
    EXPECT_FALSE(b->get_hasFocus());
}

TEST_F(PelkariInput, ClearedBitsSilenceEventsAndIgnoredInputFreezesTheSets)
{
    Ref<PelSprite> a = Watched("A", Vector2(0, 0));
    a->inputFlags = PelSpriteInputFlags::kAll & ~PelSpriteInputFlags::kTouch;
    harness.StepFrame();
    const Vector2 on = At(Vector2(0, 0));
    harness.TouchDown(0, on.x, on.y);
    EXPECT_EQ(Frame(), Events{});
    // The touch bit decides which events are raised, not whether the sprite is hit. It covers Tap
    // as well: the release below focuses A without an "A:Tap".
    EXPECT_TRUE(panel->PressedSprites().Contains(a.Get())) << "pressed though its touch events are silent";
    harness.TouchUp(0, on.x, on.y);
    EXPECT_EQ(Frame(), (Events{"focusChanged A", "A:Focus"})) << "the tap still focuses";

    a->inputFlags = PelSpriteInputFlags::kAll;
    // The new touch begins in the frame right after the tap, with no touchless frame between to
    // release the earlier press. TouchEnter is raised all the same.
    harness.TouchDown(0, on.x, on.y);
    EXPECT_EQ(Frame(), Events{"A:TouchEnter"});
    // The finger lifts while the panel is not looking, so the end of the touch is never seen. When
    // input is read again there is simply no touch, and the press left over ends as an exit
    // instead of a tap.
    panel->ignoreInput = true;
    harness.TouchUp(0, on.x, on.y);
    EXPECT_EQ(Frame(), Events{});
    EXPECT_EQ(Frame(), Events{});
    EXPECT_TRUE(panel->PressedSprites().Contains(a.Get()));
    panel->ignoreInput = false;
    EXPECT_EQ(Frame(), Events{"A:TouchExit"});
}

TEST_F(PelkariInput, UiObjectsUnderThePointerKeepItFromTheSpritesUnlessPassedThrough)
{
    Ref<PelSprite> a = Watched("A", Vector2(0, 0));
    Ref<QuarnEngine::GameObject> systemObject = QuarnEngine::GameObject::New("EventSystem");
    Ref<ProbeModule> module = systemObject->AddComponent<ProbeModule>();
    systemObject->AddComponent<QuarnEngine::UI::EventSystem>();
    Ref<QuarnEngine::GameObject> canvas = QuarnEngine::GameObject::New("Canvas");
    Ref<ListedRaycaster> raycaster = canvas->AddComponent<ListedRaycaster>();
    Ref<QuarnEngine::GameObject> button = QuarnEngine::GameObject::New("Button");
    // The label is put under the button and the button under the canvas, while "Elsewhere" has no
    // parent. The cases below use this to tell an object itself from one inside it and from one
    // outside it.
    button->get_transform()->SetParent(canvas->get_transform(), false);
    Ref<QuarnEngine::GameObject> label = QuarnEngine::GameObject::New("Label");
    label->get_transform()->SetParent(button->get_transform(), false);
    Ref<QuarnEngine::GameObject> elsewhere = QuarnEngine::GameObject::New("Elsewhere");
    harness.StepFrame();
    const Vector2 on = At(Vector2(0, 0));

    struct Case
    {
        const char* what;
        std::vector<Ref<QuarnEngine::GameObject>> hits;
        std::vector<Ref<QuarnEngine::GameObject>> passThrough;
        bool blocked;
    };
    // An object lets the pointer through if it is the listed entry or lies below it. With several
    // entries this must hold for each of them: the label is inside the button but not inside
    // "Elsewhere", so the last case is blocked. An empty list lets no UI object through.
    const Case cases[] = {
        {"no UI under the pointer", {}, {}, false},
        {"a UI object", {button}, {}, true},
        {"the object passed through", {button}, {button}, false},
        {"inside the object passed through", {label}, {button}, false},
        {"outside it", {elsewhere}, {button}, true},
        {"one of two entries neither is nor holds it", {label}, {button, elsewhere}, true},
    };
    // Without the module's pointer record the pointer is over nothing.
    raycaster->hitObjects = {button};
    harness.TouchDown(0, on.x, on.y);
    EXPECT_EQ(Frame(), Events{"A:TouchEnter"});
    harness.TouchUp(0, on.x, on.y);
    // Two frames are needed after a touch, one for the tap and one for the exit that empties the
    // pressed set, so that the next touch starts from nothing pressed. The loop below does the
    // same after each case.
    harness.StepFrame();
    harness.StepFrame();
    module->PlaceMouseRecord();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        raycaster->hitObjects = c.hits;
        // The list belongs to the panel and outlives a case, so the previous entries have to go
        // first.
        panel->uiPassThrough->Clear();
        for (const Ref<QuarnEngine::GameObject>& entry : c.passThrough)
            panel->uiPassThrough->Add(entry);
        harness.TouchDown(0, on.x, on.y);
        EXPECT_EQ(Frame(), c.blocked ? Events{} : Events{"A:TouchEnter"});
        harness.TouchUp(0, on.x, on.y);
        Frame();
        Frame();
    }
}

TEST_F(PelkariInput, ListenersSendAMessageOrPlayAClipOnTheirEvent)
{
    Ref<PelSprite> a = Watched("A", Vector2(0, 0));
    Ref<PelSpriteMessage> message = a->get_gameObject()->AddComponent<PelSpriteMessage>();
    message->eventKind = PelSpriteMessageEventKind::Tap;
    message->messageName = "Pressed";
    Ref<QuarnEngine::GameObject> receiver = QuarnEngine::GameObject::New("Receiver");
    Ref<SpriteNotes> notes = receiver->AddComponent<SpriteNotes>();
    message->target = receiver;
    // Two counters keep the receivers apart: one on the separate object and one on the sprite's
    // own. A single touch raises both Tap and Focus, and each counter must end at exactly 1, so
    // the message with a target does not reach the sprite's own object too.
    Ref<SpriteNotes> ownNotes = a->get_gameObject()->AddComponent<SpriteNotes>();
    Ref<PelSpriteMessage> toSelf = a->get_gameObject()->AddComponent<PelSpriteMessage>();
    toSelf->eventKind = PelSpriteMessageEventKind::Focus;
    toSelf->messageName = "Pressed";
    Ref<PelSpriteSound> sound = a->get_gameObject()->AddComponent<PelSpriteSound>();
    sound->eventKind = PelSpriteSoundEventKind::TouchEnter;
    harness.StepFrame();

    const Vector2 on = At(Vector2(0, 0));
    harness.TouchDown(0, on.x, on.y);
    EXPECT_EQ(Frame(), Events{"A:TouchEnter"}) << "the listeners keep the handlers already there";
    EXPECT_EQ(harness.Log().CountContaining("audio API"), 0u) << "a sound without a clip plays nothing and asks for no audio";
    harness.TouchUp(0, on.x, on.y);
    harness.StepFrame();
    EXPECT_EQ(notes->pressed, 1);
    EXPECT_EQ(ownNotes->pressed, 1) << "no target: its own object";
    harness.TouchDown(0, on.x, on.y);
    harness.StepFrame();
    EXPECT_EQ(harness.Log().CountContaining("audio API"), 0u);
    harness.TouchUp(0, on.x, on.y);
    harness.StepFrames(2);

    // Listeners on an object without a sprite, and kinds out of range.
    Ref<QuarnEngine::GameObject> bare = QuarnEngine::GameObject::New("Bare");
    // The expectations are set before the components are added, so an error logged during
    // AddComponent is already covered.
    harness.Log().ExpectError(PelTexts::kMessageWithoutSprite);
    harness.Log().ExpectError(PelTexts::kSoundWithoutSprite);
    bare->AddComponent<PelSpriteMessage>();
    bare->AddComponent<PelSpriteSound>();
    Ref<PelSprite> b = MakeSprite("B", white, Vector2(10, 10));
    Ref<PelSpriteMessage> wrongMessage = b->get_gameObject()->AddComponent<PelSpriteMessage>();
    // The kind is set after AddComponent and before the first frame, so the value out of range is
    // in place when that frame runs; the errors expected for it are registered just before the
    // step.
    wrongMessage->eventKind = static_cast<PelSpriteMessageEventKind>(7);
    Ref<PelSpriteSound> wrongSound = b->get_gameObject()->AddComponent<PelSpriteSound>();
    wrongSound->eventKind = static_cast<PelSpriteSoundEventKind>(8);
    harness.Log().ExpectError(std::string(PelTexts::kMessageKindOutOfRange) + "7");
    harness.Log().ExpectError("ArgumentOutOfRange");
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariInput, SpritesFindTheNearestPanelAndTheOnlyPanelIsFoundWhenThereIsOne)
{
    Ref<QuarnEngine::GameObject> inside = QuarnEngine::GameObject::New("Inside");
    inside->get_transform()->SetParent(panel->get_transform(), false);
    EXPECT_EQ(PelPanel::FindPanelFor(inside->get_transform()).Get(), panel.Get());
    // With no transform there is no parent chain to climb, so the lookup falls back on the panels
    // of the scene.
    EXPECT_EQ(PelPanel::FindPanelFor(nullptr).Get(), panel.Get()) << "no transform: the first live panel";
    EXPECT_EQ(PelPanel::FindOnlyPanel().Get(), panel.Get());
    EXPECT_EQ(PelPanel::AllPanels()->Length(), 1);

    Ref<PelPanel> other = MakeChild<PelPanel>("Other", rootObject);
    Ref<QuarnEngine::GameObject> deep = QuarnEngine::GameObject::New("Deep");
    deep->get_transform()->SetParent(inside->get_transform(), false);
    // The panel is two parents up from "Deep", so the search has to climb past "Inside", and the
    // second panel does not change the answer.
    EXPECT_EQ(PelPanel::FindPanelFor(deep->get_transform()).Get(), panel.Get());
    EXPECT_FALSE(PelPanel::FindOnlyPanel()) << "two panels: none is the only one";
    EXPECT_EQ(PelPanel::AllPanels()->Length(), 2);
    // An inactive panel is left out of both lookups, so switching one of two off makes the other
    // the only one again.
    other->get_gameObject()->SetActive(false);
    EXPECT_EQ(PelPanel::AllPanels()->Length(), 1);
    EXPECT_EQ(PelPanel::FindOnlyPanel().Get(), panel.Get());
}
} // namespace
} // namespace pelkaritest

SCRIPT_REGISTER_CLASS(pelkaritest::SpriteNotes, "QuarnKitsTests.dll", "PelkariTests", "SpriteNotes")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Binds the method to the string that messageName is compared with. Renaming the C++ method
    // alone changes nothing for the senders; changing this string means changing the messages in
    // the listener test too.
    c.Method<&pelkaritest::SpriteNotes::Pressed>("Pressed");
}
// No methods are bound for this class or the next: their overrides are called through the C++ base
// classes, and the tests call PlaceMouseRecord directly, so nothing is looked up by name.
SCRIPT_REGISTER_CLASS(pelkaritest::ProbeModule, "QuarnKitsTests.dll", "PelkariTests", "ProbeModule") { c.Base<QuarnEngine::UI::PointerInputModuleBase>(); }
SCRIPT_REGISTER_CLASS(pelkaritest::ListedRaycaster, "QuarnKitsTests.dll", "PelkariTests", "ListedRaycaster") { c.Base<QuarnEngine::UI::RaycasterBase>(); }
