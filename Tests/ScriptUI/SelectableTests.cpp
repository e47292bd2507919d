// The selectable base on the headless player: selection states driven by the mouse through the event
// system, their colour tints and sprite swaps, canvas groups, and navigation between widgets.
#include "WidgetTestSupport.h"

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/Selectable.h"
#include "Tests/Support/ControllerConstantBuilder.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using ui::SelectionState;

namespace
{
// The full, untinted colour: both the default normal tint and what the image shows when a
// transition other than the colour tint is in use.
const qe::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Builds a grey from byte values so the expected tints match the default colour block: 200 / 255 =
// 0.7843137 is pressed and disabled, 245 / 255 = 0.9607843 is highlighted, and alpha 128 / 255 =
// 0.5019608 is the disabled alpha.
qe::Color Tint(uint8_t grey, uint8_t alpha = 255)
{
    return qe::Color32::ToColor(qe::Color32(grey, grey, grey, alpha));
}

} // namespace

class SelectableTest : public WidgetSceneTest
{
protected:
    // Frames enough for a default fade (0.1 s at 0.02 s a frame) to end.
    void SettleFade() { harness.StepFrames(6); }

    // Asks the event system for its selection at the moment of the call and compares game objects
    // with the engine's own equality, not the references that hold them.
    bool Selected(const Ref<ui::Selectable>& widget)
    {
        return qe::Object::OperatorEqual(eventSystem->GetSelectedGameObject(), widget->get_gameObject());
    }
};

TEST_F(SelectableTest, TheRecordsStartWithTheirDefaults)
{
    const ui::ColorBlock colors = ui::ColorBlock::GetDefault();
    EXPECT_TRUE(ColorNear(colors.m_NormalColor, kWhite, 0.0f));
    EXPECT_TRUE(ColorNear(colors.m_HighlightedColor, qe::Color(0.9607843f, 0.9607843f, 0.9607843f, 1.0f), 1e-7f));
    EXPECT_TRUE(ColorNear(colors.m_PressedColor, qe::Color(0.7843137f, 0.7843137f, 0.7843137f, 1.0f), 1e-7f));
    EXPECT_TRUE(ColorNear(colors.m_DisabledColor, qe::Color(0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f), 1e-7f));
    EXPECT_EQ(colors.m_ColorMultiplier, 1.0f);
    EXPECT_EQ(colors.m_FadeDuration, 0.1f);

    const ui::SelectableNavigation navigation = ui::SelectableNavigation::GetDefault();
    EXPECT_EQ(navigation.m_Mode, ui::NavigationMode::Automatic);
    // The four neighbour references are tested as one condition, so a single stored neighbour in
    // the default record fails it.
    EXPECT_FALSE(navigation.m_SelectOnUp || navigation.m_SelectOnDown || navigation.m_SelectOnLeft || navigation.m_SelectOnRight);

    // One trigger name per state, none empty, no two alike.
    Ref<ui::AnimationTriggers> triggers = scripting::MakeRef<ui::AnimationTriggers>();
    const std::vector<std::string> names = {triggers->m_NormalTrigger, triggers->m_HighlightedTrigger, triggers->m_PressedTrigger,
                                            triggers->m_DisabledTrigger};
    // Each name is compared only with the ones before it, which covers every pair once: four names
    // give six comparisons.
    for (size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_FALSE(names[i].empty());
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(names[i], names[j]);
    }

    Ref<ui::Selectable> widget = MakeWidget<ui::Selectable>("Widget");
    EXPECT_EQ(widget->GetTransition(), ui::Transition::ColorTint);
    EXPECT_TRUE(widget->GetColors() == colors);
    EXPECT_TRUE(widget->GetInteractable());
    // Compares the raw pointers, so it must be the very same image and not merely an equal one.
    EXPECT_EQ(widget->GetTargetGraphic().Get(), widget->GetImage().Get()) << "awake takes the image beside it";
}

// The player's mouse is the phone's first finger: it moves only while pressed, so the pointer enters a
// widget with the press and stays over it after the release.
TEST_F(SelectableTest, ThePointerMovesTheStatesAndEachFadesInRealTime)
{
    Ref<ui::Selectable> widget = MakeWidget<ui::Selectable>("Widget");
    Ref<ui::Image> image = widget->GetImage();
    harness.StepFrames(2);
    // The fade checks below measure the way from white to the pressed grey, so the test stops here
    // if the widget does not start out white.
    ASSERT_TRUE(ColorNear(Shown(image), kWhite));
    // The fades ignore the time scale.
    harness.SetTimeScale(0.0f);

    Press(Centre());
    EXPECT_EQ(widget->GetCurrentState(), SelectionState::Pressed);
    EXPECT_TRUE(widget->IsPressed());
    EXPECT_TRUE(Selected(widget)) << "a press selects a navigable, interactable widget";
    // One 0.02 s frame into the 0.1 s fade: on the way, not there.
    EXPECT_LT(Shown(image).r, 0.99f);
    // Together with the line above, this brackets the colour between about 0.884 and 0.99. A
    // linear fade from 1.0 to 0.784 would be at about 0.957 after a fifth of its time, so both a
    // jump to the end and a fade that never started would fail.
    EXPECT_GT(Shown(image).r, Tint(200).r + 0.1f);
    SettleFade();
    EXPECT_TRUE(ColorNear(Shown(image), Tint(200)));

    // Dragged off with the button held: highlighted, since the press is this widget's.
    const qe::Vector2 outside = Centre() + qe::Vector2(300.0f, 0.0f);
    // The button stays down here; only the pointer leaves. The state must therefore fall back from
    // Pressed without a release.
    MoveTo(outside);
    EXPECT_EQ(widget->GetCurrentState(), SelectionState::Highlighted);
    SettleFade();
    EXPECT_TRUE(ColorNear(Shown(image), Tint(245)));
    Release(outside);
    EXPECT_EQ(widget->GetCurrentState(), SelectionState::Highlighted) << "still selected";

    // A press on nothing drops the selection.
    Press(outside);
    Release(outside);
    EXPECT_FALSE(Selected(widget));
    // With the pointer away, the button up and the selection gone, none of the reasons for a
    // highlight is left.
    EXPECT_EQ(widget->GetCurrentState(), SelectionState::Normal);
    SettleFade();
    EXPECT_TRUE(ColorNear(Shown(image), kWhite));

    // Pressed again and released over it: the pointer is inside and the button up.
    Press(Centre());
    Release(Centre());
    // The press also selected the widget again, so it would stay highlighted even if the pointer
    // now left, as it did after the release outside.
    EXPECT_EQ(widget->GetCurrentState(), SelectionState::Highlighted);
}

TEST_F(SelectableTest, OnlyTheLeftButtonPressesWhileEnterAndExitAnswerAnyButton)
{
    Ref<ui::Selectable> widget = MakeWidget<ui::Selectable>("Widget");
    harness.StepFrames(2);
    // The player's pointer is the left button only: the other buttons come as records of their own.
    Ref<ui::PointerEventInfo> right(new ui::PointerEventInfo(eventSystem));
    right->SetButton(ui::PointerButton::Right);
    // The handlers are called directly on the widget, so the event system's own pointer takes no
    // part and nothing but these calls can change the state.
    widget->OnPointerEnter(right);
    EXPECT_EQ(widget->GetCurrentState(), SelectionState::Highlighted);
    widget->OnPointerDown(right);
    // Still Highlighted from the enter: the right button's press neither reaches Pressed nor
    // selects the widget.
    EXPECT_EQ(widget->GetCurrentState(), SelectionState::Highlighted);
    EXPECT_FALSE(Selected(widget));
    widget->OnPointerUp(right);
    widget->OnPointerExit(right);
    // The exit can lead back to Normal only because the widget was never selected; a selected one
    // would remain highlighted.
    EXPECT_EQ(widget->GetCurrentState(), SelectionState::Normal);

    // The animation transition without an animator on the object shows nothing and reports nothing.
    harness.StepFrames(6);
    // The frames stepped just before let the fade back to white end. A colour tint still under way
    // would otherwise disturb the check for white at the end of this test.
    widget->SetTransition(ui::Transition::Animation);
    Press(Centre());
    EXPECT_EQ(widget->GetCurrentState(), SelectionState::Pressed);
    Release(Centre());
    EXPECT_TRUE(ColorNear(Shown(widget->GetImage()), kWhite));
}

// The animation transition on an object with an Animator: each selection state fires its trigger, which
// an any-state transition of the controller follows into the state of that name.
TEST_F(SelectableTest, TheAnimationTransitionFiresTheAnimatorsStateTriggers)
{
    // Each string serves as parameter, trigger and state name at once. The widget below keeps its
    // default trigger record, so these must equal the default trigger names, or the machine would
    // never leave its first state.
    const std::vector<std::string> states = {"Normal", "Highlighted", "Pressed", "Disabled"};
    skeletaltest::ControllerSpec spec;
    skeletaltest::StateMachineSpec machine;
    // Parameter, state and any-state transition are added in step, so index i names the same thing
    // in all three lists: transition 2 waits for the trigger "Pressed" and leads to state 2,
    // "Pressed".
    for (uint32_t i = 0; i < states.size(); ++i)
    {
        spec.parameters.push_back({states[i], kValueTypeTrigger});
        machine.states.push_back({states[i], -1});
        machine.anyStateTransitions.push_back({i, {skeletaltest::ConditionSpec{1, states[i], 0.0f}}, 0.0f});
    }
    spec.stateMachines = {machine};
    auto* controller = static_cast<AnimatorController*>(ProduceObject(ClassIDs::AnimatorController, 0, kMemAnimation, kCreateObjectDefault));
    // The cast above is unchecked and lets a null through, so the pointer is tested before its
    // first use.
    ASSERT_NE(controller, nullptr);
    controller->SetControllerConstant(skeletaltest::BuildControllerConstant(spec, controller->GetAllocator()));
    for (const std::string& name : states)
        controller->AddName(name);
    // Called once the constant and the names are in place, and before the animator is given the
    // controller.
    controller->PostLoad(kPostLoadCreated);

    Ref<ui::Selectable> widget = MakeWidget<ui::Selectable>("Widget");
    widget->SetTransition(ui::Transition::Animation);
    // The native object behind the script object. The leading colons pick the engine's own
    // GameObject type, not the script class of that name.
    auto& owner = *static_cast<::GameObject*>(widget->get_gameObject()->nativePtr);
    auto* animator = static_cast<Animator*>(AddComponentValidated(owner, ClassIDs::Animator, nullptr, nullptr));
    ASSERT_NE(animator, nullptr);
    animator->SetRuntimeAnimatorController(controller);
    harness.StepFrames(2);
    // Reads layer 0 afresh on every call, so each check below sees the state the latest frames led
    // to. States are compared by the hash of their name.
    auto current = [&] {
        AnimatorStateInfo info;
        animator->GetCurrentAnimatorStateInfo(0, info);
        return info.nameHash;
    };
    EXPECT_EQ(current(), skeletaltest::Hash("Normal"));
    Press(Centre());
    harness.StepFrames(2);
    EXPECT_EQ(current(), skeletaltest::Hash("Pressed"));
    Release(Centre());
    harness.StepFrames(2);
    // Highlighted and not Normal, since the pointer is still over the widget and the press
    // selected it.
    EXPECT_EQ(current(), skeletaltest::Hash("Highlighted"));
    widget->SetInteractable(false);
    harness.StepFrames(2);
    EXPECT_EQ(current(), skeletaltest::Hash("Disabled"));
    // The image's colour is left alone by this transition.
    EXPECT_TRUE(ColorNear(Shown(widget->GetImage()), kWhite));
}

// IsInteractable joins the widget's own flag with the canvas groups found on the way up, while
// GetInteractable returns the flag alone. Each case builds outer, middle and widget, nested in
// that order.
TEST_F(SelectableTest, CanvasGroupsAboveDecideInteractabilityUntilOneIgnoresItsParents)
{
    struct Case
    {
        const char* what;
        bool outerInteractable;
        bool middleIgnoresParents;
        bool interactable;
    } cases[] = {
        {"all groups interactable", true, false, true},
        {"a group far above is not", false, false, false},
        {"a group between ignores the ones above", false, true, true},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        Ref<qe::RectTransform> outer = MakeRect("Outer", canvasObject, qe::Vector2(), qe::Vector2(400.0f, 400.0f));
        Ref<qe::RectTransform> middle = MakeRect("Middle", outer->get_gameObject(), qe::Vector2(), qe::Vector2(400.0f, 400.0f));
        Ref<ui::Selectable> widget = MakeWidget<ui::Selectable>("Widget", qe::Vector2(), qe::Vector2(100.0f, 40.0f), middle->get_gameObject());
        Ref<qe::CanvasGroup> outerGroup = Add<qe::CanvasGroup>(outer->get_gameObject());
        Ref<qe::CanvasGroup> middleGroup = Add<qe::CanvasGroup>(middle->get_gameObject());
        // In the last case this ends the walk up at the middle group, which is interactable
        // itself, so the outer group's false is never seen.
        middleGroup->set_ignoreParentGroups(each.middleIgnoresParents);
        outerGroup->set_interactable(each.outerInteractable);
        // The groups change after the widget exists, and no setter of the widget is called: it has
        // to notice the change by itself and then finish its fade.
        SettleFade();
        EXPECT_EQ(widget->IsInteractable(), each.interactable);
        EXPECT_TRUE(widget->GetInteractable()) << "the widget's own flag is untouched";
        EXPECT_TRUE(ColorNear(Shown(widget->GetImage()), each.interactable ? kWhite : Tint(200, 128)));
        // Removes the whole nest at once, so the next case does not start with a second widget at
        // the same place.
        qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(outer->get_gameObject()));
    }
}

TEST_F(SelectableTest, TheTintIsTheStateColourTimesTheMultiplierOnAllFourChannels)
{
    Ref<ui::Selectable> widget = MakeWidget<ui::Selectable>("Widget");
    ui::ColorBlock colors = widget->GetColors();
    colors.m_NormalColor = qe::Color(0.25f, 0.25f, 0.25f, 0.25f);
    colors.m_ColorMultiplier = 2.0f;
    // The block read above is a local copy; changing its fields has no effect on the widget until
    // it is handed back here.
    widget->SetColors(colors);
    SettleFade();
    EXPECT_TRUE(ColorNear(Shown(widget->GetImage()), qe::Color(0.5f, 0.5f, 0.5f, 0.5f)));

    // The disabled look follows the flag at once through the setter, and back.
    widget->SetInteractable(false);
    SettleFade();
    // The expected colour is not clamped to one: 200 / 255 * 2 is about 1.569, and the alpha of
    // 128 / 255 * 2 is about 1.004.
    EXPECT_TRUE(ColorNear(Shown(widget->GetImage()), Tint(200, 128) * 2.0f));
    widget->SetInteractable(true);
    SettleFade();
    EXPECT_TRUE(ColorNear(Shown(widget->GetImage()), qe::Color(0.5f, 0.5f, 0.5f, 0.5f)));
}

// The trigger names are read for every state shown, whatever the transition: a script that replaces
// the record by null gets the null reference from the setter's own state change.
TEST_F(SelectableTest, ANullTriggerRecordFailsTheStateChangeThatReadsIt)
{
    Ref<ui::Selectable> widget = MakeWidget<ui::Selectable>("Widget");
    EXPECT_THROW(widget->SetAnimationTriggers(nullptr), System::NullReferenceException);
    EXPECT_EQ(widget->GetAnimationTriggers(), nullptr) << "the record is stored before the state is shown";
    // Puts a usable record back, because any further state change would read the null and throw
    // again.
    widget->SetAnimationTriggers(scripting::MakeRef<ui::AnimationTriggers>());
}

TEST_F(SelectableTest, DisablingFadesNothingAndEnablingASelectedWidgetShowsItAtOnce)
{
    Ref<ui::Selectable> widget = MakeWidget<ui::Selectable>("Widget");
    Ref<ui::Image> image = widget->GetImage();
    harness.StepFrames(2);
    Press(Centre());
    SettleFade();
    ASSERT_TRUE(ColorNear(Shown(image), Tint(200)));
    widget->set_enabled(false);
    EXPECT_TRUE(ColorNear(Shown(image), kWhite)) << "white itself, without a frame";
    // The list holds enabled widgets only, and navigation order depends on it, so a disabled one
    // must be gone from it.
    EXPECT_EQ(ui::Selectable::GetAllSelectables()->IndexOf(widget), -1);
    Release(Centre());

    // A widget told it is selected while disabled shows the highlight the moment it is enabled.
    widget->OnSelect(eventSystem->GetSharedEventInfo());
    widget->set_enabled(true);
    // The widget was disabled while pressed, yet it comes back Highlighted: the old press does not
    // outlive the disabling.
    EXPECT_EQ(widget->GetCurrentState(), SelectionState::Highlighted);
    // No frame is stepped after the enabling. A fade would still show white here, so the highlight
    // must have been set directly.
    EXPECT_TRUE(ColorNear(Shown(image), Tint(245)));
}

TEST_F(SelectableTest, SpriteSwapShowsTheStatesSpriteAndTheImagesOwnWhenNormal)
{
    Ref<qe::Texture2D> texture = qe::Texture2D::New(64, 16, qe::TextureFormat::RGBA32, false);
    // Cuts one 16 x 16 sprite out of the 64 x 16 texture. The offsets 0, 16, 32 and 48 give four
    // sprites side by side, the last ending exactly at 64.
    auto sprite = [&](float x) {
        return qe::Sprite::Create(texture, qe::Rect(x, 0.0f, 16.0f, 16.0f), qe::Vector2(0.5f, 0.5f), 100.0f, 0, qe::SpriteMeshType::FullRect,
                                  qe::Vector4(0, 0, 0, 0));
    };
    Ref<ui::Selectable> widget = MakeWidget<ui::Selectable>("Widget");
    Ref<ui::Image> image = widget->GetImage();
    image->SetSprite(sprite(0.0f));
    ui::SpriteState sprites;
    sprites.m_HighlightedSprite = sprite(16.0f);
    sprites.m_PressedSprite = sprite(32.0f);
    sprites.m_DisabledSprite = sprite(48.0f);
    widget->SetSpriteState(sprites);
    widget->SetTransition(ui::Transition::SpriteSwap);
    harness.StepFrames(2);
    // The normal state has no sprite in the record: an empty override lets the image show its own
    // sprite.
    EXPECT_FALSE(image->GetOverrideSprite());

    Press(Centre());
    EXPECT_EQ(image->GetOverrideSprite().Get(), sprites.m_PressedSprite.Get());
    MoveTo(Centre() + qe::Vector2(300.0f, 0.0f));
    EXPECT_EQ(image->GetOverrideSprite().Get(), sprites.m_HighlightedSprite.Get());
    Release(Centre() + qe::Vector2(300.0f, 0.0f));
    widget->SetInteractable(false);
    // The widget is still selected from the press, so this also shows that Disabled wins over
    // Highlighted.
    EXPECT_EQ(image->GetOverrideSprite().Get(), sprites.m_DisabledSprite.Get());
    EXPECT_TRUE(ColorNear(Shown(image), kWhite)) << "the sprite swap leaves the colour alone";
    widget->set_enabled(false);
    EXPECT_FALSE(image->GetOverrideSprite()) << "disabling drops the override at once";
}

// A row and a column of widgets around A at the centre:
//        U (0, 150)
//   A (0, 0)   B (200, 0)   C (400, 0)
//        D (0, -150)
//                    E (200, -300)
class SelectableNavigationTest : public SelectableTest
{
protected:
    // The order of creation matters: among candidates with equal scores the one enabled first
    // wins. The early return is needed because a fatal failure in the base set-up leaves only that
    // function, not this one.
    void SetUp() override
    {
        SelectableTest::SetUp();
        if (HasFatalFailure())
            return;
        a = MakeWidget<ui::Selectable>("A");
        b = MakeWidget<ui::Selectable>("B", qe::Vector2(200.0f, 0.0f));
        c = MakeWidget<ui::Selectable>("C", qe::Vector2(400.0f, 0.0f));
        u = MakeWidget<ui::Selectable>("U", qe::Vector2(0.0f, 150.0f));
        d = MakeWidget<ui::Selectable>("D", qe::Vector2(0.0f, -150.0f));
        e = MakeWidget<ui::Selectable>("E", qe::Vector2(200.0f, -300.0f));
        harness.StepFrames(2);
    }
    // Turns a search result into a name, with "none" for no result, so that a failed check prints
    // which widget was found.
    static std::string NameOf(const Ref<ui::Selectable>& found) { return found ? found->get_gameObject()->get_name() : std::string("none"); }
    std::string SelectedName()
    {
        Ref<qe::GameObject> selected = eventSystem->GetSelectedGameObject();
        return selected ? selected->get_name() : std::string("none");
    }

    Ref<ui::Selectable> a, b, c, u, d, e;
};

// The search runs from the widget asked, over the other enabled ones; its own mode limits the
// directions, and the candidates' flags and modes decide whether they count.
TEST_F(SelectableNavigationTest, TheSearchPrefersTheNearestAheadAndSkipsWhatCannotBeReached)
{
    EXPECT_EQ(NameOf(a->FindRightSelectable()), "B") << "the nearer of two ahead";
    EXPECT_EQ(NameOf(a->FindUpSelectable()), "U") << "B lies exactly sideways of A's top edge: not ahead";
    EXPECT_EQ(NameOf(a->FindDownSelectable()), "D");
    EXPECT_EQ(NameOf(a->FindLeftSelectable()), "none");
    EXPECT_EQ(NameOf(c->FindLeftSelectable()), "B");

    b->SetInteractable(false);
    EXPECT_EQ(NameOf(a->FindRightSelectable()), "C") << "a non-interactable widget is passed over";
    // Made interactable again first, so that the next check can pass over B only because of its
    // navigation mode.
    b->SetInteractable(true);
    ui::SelectableNavigation none = b->GetNavigation();
    none.m_Mode = ui::NavigationMode::None;
    b->SetNavigation(none);
    EXPECT_EQ(NameOf(a->FindRightSelectable()), "C") << "so is one that takes no navigation";
    b->SetNavigation(ui::SelectableNavigation::GetDefault());

    // Two candidates at the same score: the one enabled first wins.
    u->set_enabled(false);
    Ref<ui::Selectable> twin = MakeWidget<ui::Selectable>("Twin", qe::Vector2(0.0f, 150.0f));
    // Disabling took U out of the list, so it now returns behind Twin. Both stand at (0, 150), and
    // U would have won had it stayed enabled.
    u->set_enabled(true);
    EXPECT_EQ(NameOf(a->FindUpSelectable()), "Twin");

    ui::SelectableNavigation horizontal = a->GetNavigation();
    horizontal.m_Mode = ui::NavigationMode::Horizontal;
    a->SetNavigation(horizontal);
    EXPECT_EQ(NameOf(a->FindRightSelectable()), "B");
    EXPECT_EQ(NameOf(a->FindUpSelectable()), "none") << "horizontal navigation never goes up";
    // D still lies straight below; only A's own mode keeps it from being found.
    EXPECT_EQ(NameOf(a->FindDownSelectable()), "none");
}

TEST_F(SelectableNavigationTest, MoveKeysSelectTheNeighbourAndExplicitModeUsesOnlyTheStoredOnes)
{
    eventSystem->SetSelectedGameObject(a->get_gameObject());
    Tap('d');
    EXPECT_EQ(SelectedName(), "B");
    EXPECT_EQ(b->GetCurrentState(), SelectionState::Highlighted);
    EXPECT_EQ(a->GetCurrentState(), SelectionState::Normal);
    Tap('s');
    // From B, E is 300 straight below, while D is only 250 away but well off to the side: the
    // search weighs direction as well as distance.
    EXPECT_EQ(SelectedName(), "E");

    ui::SelectableNavigation explicitNeighbours;
    explicitNeighbours.m_Mode = ui::NavigationMode::Explicit;
    // Only the right neighbour is filled in; the other three stay empty, which the press of 'w'
    // below relies on.
    explicitNeighbours.m_SelectOnRight = u;
    e->SetNavigation(explicitNeighbours);
    Tap('w');
    EXPECT_EQ(SelectedName(), "E") << "no neighbour stored above: the selection stays";
    Tap('d');
    // U is up and to the left of E, so no search to the right could have found it.
    EXPECT_EQ(SelectedName(), "U") << "the stored neighbour, wherever it is";

    // A stored neighbour that is inactive is not navigated to.
    explicitNeighbours.m_SelectOnRight = c;
    u->SetNavigation(explicitNeighbours);
    c->get_gameObject()->SetActive(false);
    Tap('d');
    // B lies to the right of U and could be reached, but explicit mode does not fall back to a
    // search.
    EXPECT_EQ(SelectedName(), "U");
}
} // namespace uitest
