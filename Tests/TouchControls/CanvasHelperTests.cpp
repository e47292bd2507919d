// The kit's canvas helpers on the running player: the two size matchers and the step selector with its
// buttons, pages and left/right navigation.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Kits/TouchControls/Canvas/SizeMatchers.h"
#include "Scripts/Kits/TouchControls/Canvas/StepSelector.h"
#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/Button.h"
#include "Scripts/UI/EventDispatch.h"
#include "Scripts/UI/EventReceivers.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/LayoutElement.h"
#include "Scripts/UI/StandaloneInputModule.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace ui = QuarnEngine::UI;
using CanvasTestObject = QuarnEngine::GameObject;
using QuarnEngine::Vector2;

namespace
{
// The rect transform is added before the size is set because the cast is unchecked and relies on
// the object's transform being one.
scripting::Ref<CanvasTestObject> CanvasTestRect(const std::string& name, Vector2 size)
{
    scripting::Ref<CanvasTestObject> object = CanvasTestObject::New(name);
    object->AddComponent<QuarnEngine::RectTransform>();
    static_cast<QuarnEngine::RectTransform*>(object->get_transform().Get())->set_sizeDelta(size);
    return object;
}

// The pointer is borrowed from the object and must not be used after it is gone. The unchecked
// cast holds only for objects made by CanvasTestRect.
QuarnEngine::RectTransform* CanvasTestRectOf(const scripting::Ref<CanvasTestObject>& object)
{
    return static_cast<QuarnEngine::RectTransform*>(object->get_transform().Get());
}
} // namespace

class CanvasHelpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running on a player that did not
        // start; the message carries the harness's own error.
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    }
    SceneHarness harness;
};

TEST_F(CanvasHelpers, SizeMatchersFollowTheSourcePlusPadding)
{
    scripting::Ref<CanvasTestObject> source = CanvasTestRect("Source", Vector2(300.0f, 200.0f));
    scripting::Ref<CanvasTestObject> own = CanvasTestRect("Own", Vector2(50.0f, 50.0f));
    scripting::Ref<Ruskel2::RectSizeMatcher> matcher = own->AddComponent<Ruskel2::RectSizeMatcher>();
    matcher->source = scripting::Ref<QuarnEngine::RectTransform>(CanvasTestRectOf(source));
    // The matcher does its work in the frame step, so each change to the flags or the source needs
    // a step before the size is read.
    harness.StepFrame();
    EXPECT_EQ(CanvasTestRectOf(own)->get_rect().width, 50.0f) << "no flag: nothing";
    matcher->matchWidth = true;
    matcher->matchHeight = true;
    harness.StepFrame();
    // The default padding adds 10 to each side length: 300 + 10 and 200 + 10.
    EXPECT_FLOAT_EQ(CanvasTestRectOf(own)->get_rect().width, 310.0f);
    EXPECT_FLOAT_EQ(CanvasTestRectOf(own)->get_rect().height, 210.0f);
    // Clearing a flag only stops the following. The width stays at the last matched 310 and does
    // not return to its first 50, while the height goes on to 100 + 10 = 110.
    matcher->matchWidth = false;
    CanvasTestRectOf(source)->set_sizeDelta(Vector2(100.0f, 100.0f));
    harness.StepFrame();
    EXPECT_FLOAT_EQ(CanvasTestRectOf(own)->get_rect().width, 310.0f);
    EXPECT_FLOAT_EQ(CanvasTestRectOf(own)->get_rect().height, 110.0f);

    scripting::Ref<CanvasTestObject> layoutOwner = CanvasTestRect("Layout", Vector2(10.0f, 10.0f));
    scripting::Ref<Ruskel2::LayoutSizeMatcher> layoutMatcher = layoutOwner->AddComponent<Ruskel2::LayoutSizeMatcher>();
    layoutMatcher->source = matcher->source;
    layoutMatcher->matchWidth = true;
    // Apply is called directly, with no frame step, so that the exception reaches the test.
    EXPECT_THROW(layoutMatcher->Apply(), System::NullReferenceException) << "no layout element";
    scripting::Ref<ui::LayoutElement> element = layoutOwner->AddComponent<ui::LayoutElement>();
    // The layout element was added after the matcher, so it has to be looked up again before Apply
    // can write to it.
    layoutMatcher->FindLayoutElement();
    layoutMatcher->Apply();
    EXPECT_FLOAT_EQ(element->get_preferredWidth(), 110.0f);
    EXPECT_FLOAT_EQ(element->get_preferredHeight(), -1.0f) << "height not asked";
}

TEST_F(CanvasHelpers, AStepSelectorStepsFromItsButtonsAndSidewaysNavigation)
{
    scripting::Ref<CanvasTestObject> events = CanvasTestObject::New("Events");
    scripting::Ref<ui::EventSystem> eventSystem = events->AddComponent<ui::EventSystem>();
    scripting::Ref<CanvasTestObject> selectorObject = CanvasTestRect("Selector", Vector2(100.0f, 30.0f));
    scripting::Ref<CanvasTestObject> back = CanvasTestRect("Back", Vector2(10.0f, 10.0f));
    scripting::Ref<CanvasTestObject> forward = CanvasTestRect("Forward", Vector2(10.0f, 10.0f));
    scripting::Ref<CanvasTestObject> pageHolder = CanvasTestRect("Pages", Vector2(10.0f, 10.0f));
    scripting::Ref<CanvasTestObject> pageA = CanvasTestRect("Page A", Vector2(10.0f, 10.0f));
    scripting::Ref<CanvasTestObject> pageB = CanvasTestRect("Page B", Vector2(10.0f, 10.0f));
    scripting::Ref<ui::Button> backButton = back->AddComponent<ui::Button>();
    scripting::Ref<ui::Button> forwardButton = forward->AddComponent<ui::Button>();
    // Set up while inactive, so that enabling wires the buttons and pages.
    selectorObject->SetActive(false);
    scripting::Ref<Ruskel2::StepSelector> selector = selectorObject->AddComponent<Ruskel2::StepSelector>();
    selector->backButton = backButton;
    selector->forwardButton = forwardButton;
    selector->pageParent = pageHolder->get_transform();
    // Slot 1 stays null on purpose: the page count is the number of slots, 3, and page B keeps
    // index 2.
    selector->pages = scripting::Array<scripting::Ref<QuarnEngine::Component>>::New(3);
    (*selector->pages)[0] = pageA->get_transform();
    (*selector->pages)[2] = pageB->get_transform();
    std::vector<int32_t> steps;
    // The callback holds the list by reference, so the list has to live as long as clicks and
    // moves can reach the selector.
    selector->onStep->Subscribe(QuarnEngine::EventCallback<int32_t>::FromFunction([&](int32_t step) { steps.push_back(step); }));
    selectorObject->SetActive(true);
    // Enabling moved the page under the page parent and hid it; until ShowPage is called no page
    // is visible.
    EXPECT_EQ(pageA->get_transform()->get_parent()->get_gameObject()->get_name(), "Pages");
    EXPECT_FALSE(pageA->get_activeSelf());
    EXPECT_EQ(selector->GetPageCount(), 3);
    selector->ShowPage(2);
    EXPECT_FALSE(pageA->get_activeSelf());
    EXPECT_TRUE(pageB->get_activeSelf());

    // The click events are invoked directly, without a pointer, so this checks the wiring alone:
    // back reports -1 and forward 1.
    backButton->GetOnClick()->Invoke();
    forwardButton->GetOnClick()->Invoke();
    EXPECT_EQ(steps, (std::vector<int32_t>{-1, 1}));

    // Navigation: left steps back and is used; the selection stays.
    eventSystem->SetSelectedGameObject(selectorObject);
    steps.clear();
    // The move is built by hand and sent straight to the selector, so no input module is involved.
    // The vector and the direction are set separately and have to agree.
    scripting::Ref<ui::AxisEventInfo> move = scripting::MakeRef<ui::AxisEventInfo>(eventSystem);
    move->SetMoveVector(Vector2(-1.0f, 0.0f));
    move->SetDirection(ui::AxisDirection::Left);
    ui::EventDispatch::Dispatch<ui::MoveReceiver>(selectorObject, move, ui::EventDispatch::MoveFunction());
    EXPECT_EQ(steps, (std::vector<int32_t>{-1}));
    EXPECT_TRUE(move->IsUsed());
    // A sideways move on the selector means a step, so it must not also carry the selection to a
    // neighbouring control.
    EXPECT_EQ(eventSystem->GetSelectedGameObject(), selectorObject);

    // Disabled, the buttons no longer step it.
    selector->set_enabled(false);
    // Only the component is disabled, its object stays active. Clearing the list first makes sure
    // that any entry found comes from the click after the disabling.
    steps.clear();
    backButton->GetOnClick()->Invoke();
    EXPECT_TRUE(steps.empty());
}
