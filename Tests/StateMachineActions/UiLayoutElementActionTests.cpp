// The layout element actions on a real layout element of a canvas on the running player.
#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/UiLayoutElementActions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
namespace ui = QuarnEngine::UI;

namespace
{
class UiLayoutElementActions : public AddOnActionTest
{
protected:
    // Builds the smallest hierarchy the tests need, an element below a canvas, each with its own
    // RectTransform.
    Ref<ui::LayoutElement> MakeElement()
    {
        const GameObjectRef canvas = Make("Canvas");
        canvas->AddComponent<QuarnEngine::RectTransform>();
        canvas->AddComponent<QuarnEngine::Canvas>();
        const GameObjectRef holder = Make("Element", QuarnEngine::Vector3(0, 0, 0), canvas);
        holder->AddComponent<QuarnEngine::RectTransform>();
        return holder->AddComponent<ui::LayoutElement>();
    }
    // The results start out different from what a new element is expected to give, such as 7 where
    // -1 is due and true for ignoreLayout. No test sets a size of 7, so a 7 found afterwards means
    // that the action wrote nothing.
    static Ref<UiLayoutElementGetValues> Reader(const GameObjectRef& target)
    {
        Ref<UiLayoutElementGetValues> get = Restored<UiLayoutElementGetValues>();
        get->gameObject = ObjectSelector(target);
        get->ignoreLayout = FsmBool::FromBool(true);
        get->minWidthEnabled = FsmBool::FromBool(true);
        get->minWidth = FsmFloat::FromFloat(7);
        get->preferredWidthEnabled = FsmBool::FromBool(false);
        get->preferredWidth = FsmFloat::FromFloat(7);
        get->preferredHeightEnabled = FsmBool::FromBool(true);
        get->preferredHeight = FsmFloat::FromFloat(7);
        get->flexibleHeight = FsmFloat::FromFloat(7);
        return get;
    }
};

TEST_F(UiLayoutElementActions, ANewElementReadsUnusedSizesAndSettingOneLeavesTheOthersAlone)
{
    const Ref<ui::LayoutElement> element = MakeElement();
    Ref<UiLayoutElementGetValues> fresh = Reader(element->get_gameObject());
    EXPECT_TRUE(Finished(Run(fresh)));
    // Reader preset this to true, so false here shows that the action stored it.
    EXPECT_FALSE(fresh->ignoreLayout->ReadValue());
    EXPECT_FALSE(fresh->minWidthEnabled->ReadValue());
    EXPECT_FLOAT_EQ(fresh->minWidth->ReadValue(), -1.0f);
    EXPECT_FALSE(fresh->preferredHeightEnabled->ReadValue());
    EXPECT_FLOAT_EQ(fresh->flexibleHeight->ReadValue(), -1.0f);

    Ref<UiLayoutElementSetValues> set = Restored<UiLayoutElementSetValues>();
    set->gameObject = ObjectSelector(element->get_gameObject());
    // A size of 0 counts as given, unlike the -1 of an unused size, so it must reach the element
    // and be read back as 0.
    set->minWidth = FsmFloat::FromFloat(0);
    set->preferredWidth = FsmFloat::FromFloat(120);
    EXPECT_TRUE(Finished(Run(set)));
    EXPECT_FLOAT_EQ(element->get_preferredHeight(), -1.0f) << "a size left None is not touched";

    // A second reader starts again from the presets, so nothing that "fresh" stored earlier can
    // pass for a new reading.
    Ref<UiLayoutElementGetValues> after = Reader(element->get_gameObject());
    Run(after);
    EXPECT_TRUE(after->minWidthEnabled->ReadValue()) << "the flag holds for a size of 0";
    EXPECT_FLOAT_EQ(after->minWidth->ReadValue(), 0.0f);
    EXPECT_FALSE(after->preferredWidthEnabled->ReadValue()) << "and for no other size";
    EXPECT_FLOAT_EQ(after->preferredWidth->ReadValue(), 120.0f);
    EXPECT_FALSE(after->preferredHeightEnabled->ReadValue());
}

TEST_F(UiLayoutElementActions, SettingEveryFrameFollowsTheVariableAndNoElementChangesNothing)
{
    const Ref<ui::LayoutElement> element = MakeElement();
    Ref<UiLayoutElementSetValues> set = Restored<UiLayoutElementSetValues>();
    set->gameObject = ObjectSelector(element->get_gameObject());
    // Entering applies 1; the later check for 2 can therefore pass only if the action takes the
    // variable again in a following frame.
    set->flexibleWidth = FsmFloat::FromFloat(1);
    set->everyFrame = true;
    Run(set);
    // Run uses this same action object, so writing to its own variable is enough to reach the
    // running state.
    set->flexibleWidth->WriteValue(2.0f);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(element->get_flexibleWidth(), 2.0f);

    // With no layout element to read, the action still finishes and its results keep Reader's
    // presets, 7 and true.
    Ref<UiLayoutElementGetValues> none = Reader(Make("No element"));
    EXPECT_TRUE(Finished(Run(none)));
    EXPECT_FLOAT_EQ(none->minWidth->ReadValue(), 7.0f);
    EXPECT_TRUE(none->ignoreLayout->ReadValue());
}
} // namespace
