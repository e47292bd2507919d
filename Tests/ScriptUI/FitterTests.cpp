// The aspect-ratio fitter and the content size fitter on real rect transforms: the sizes they give,
// when they act, and what a parent that is no rect transform gives them.
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/AspectRatioFitter.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/ContentSizeFitter.h"
#include "Scripts/UI/LayoutElement.h"
#include "UITestSupport.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

// Builds rect transforms with MakeRect, puts a fitter beside them and reads the resulting size
// back with SizeOf. The two fitters differ in when they act, and the tests depend on it. The
// aspect-ratio fitter resizes inside its setters, on a rect change and on enabling, so its results
// are checked straight away. The content size fitter leaves its work to the layout pass, so a
// PerformUpdate or a whole frame has to run between a change and the check on its new size.
class FitterTest : public UISceneTest
{
protected:
    // The base fixture is set up first. The update then works off rebuilds that are already
    // queued, so that a later PerformUpdate in a test deals with what the test itself marked.
    void SetUp() override
    {
        UISceneTest::SetUp();
        ui::CanvasRebuildRegistry::PerformUpdate();
    }
    // A rect transform of the size with its pivot in the middle, under the parent when one is given.
    Ref<qe::RectTransform> MakeRect(const std::string& name, qe::Vector2 size, const Ref<qe::GameObject>& parent = nullptr)
    {
        Ref<qe::RectTransform> rect = Add<qe::RectTransform>(Make(name, parent));
        rect->set_sizeDelta(size);
        return rect;
    }
    // Reads the computed rect, not sizeDelta, because the two differ once the anchors are apart: a
    // rect stretched across a 400 wide parent with a sizeDelta x of 0 is 400 wide.
    static qe::Vector2 SizeOf(const Ref<qe::RectTransform>& rect)
    {
        const qe::Rect r = rect->get_rect();
        return qe::Vector2(r.width, r.height);
    }
};

// The ratio is width over height. With the width at 300 and a ratio of 2 the height becomes 150,
// and at width 400 it becomes 200.
TEST_F(FitterTest, OneSideFollowsTheOtherAtOnceAndWheneverTheRectChanges)
{
    Ref<qe::RectTransform> rect = MakeRect("Fitted", qe::Vector2(300.0f, 10.0f));
    Ref<ui::AspectRatioFitter> fitter = Add<ui::AspectRatioFitter>(rect->get_gameObject());
    EXPECT_EQ(SizeOf(rect).y, 10.0f) << "mode None sizes nothing";
    fitter->SetAspectRatio(2.0f);
    fitter->SetAspectMode(ui::AspectMode::HeightFromWidth);
    EXPECT_EQ(SizeOf(rect).y, 150.0f) << "applied by the setter, not by a layout pass";
    // The current height is passed back in, so the width is the one side that changes and the new
    // height must come from the fitter.
    rect->set_sizeDelta(qe::Vector2(400.0f, rect->get_sizeDelta().y));
    EXPECT_EQ(SizeOf(rect).y, 200.0f) << "a dimensions change re-fits";

    // The driving side is now the height, still 200 from the step above, so the ratio of 0.5 set
    // next gives a width of 100.
    fitter->SetAspectMode(ui::AspectMode::WidthFromHeight);
    fitter->SetAspectRatio(0.5f);
    EXPECT_EQ(SizeOf(rect).x, 100.0f);

    // A disabled fitter ignores its settings until it is enabled again.
    fitter->set_enabled(false);
    fitter->SetAspectRatio(1.0f);
    EXPECT_EQ(SizeOf(rect).x, 100.0f);
    // Enabling applies the ratio of 1 stored while disabled: height 200 gives width 200.
    fitter->set_enabled(true);
    EXPECT_EQ(SizeOf(rect).x, 200.0f);
}

TEST_F(FitterTest, FittingInsideOrCoveringTheParentTouchesTheNearerOrTheFartherEdges)
{
    // Each row gives a mode, a parent size, a ratio and the expected child size. For a 200 x 400
    // parent and ratio 2, the full width gives 200 x 100, which fits inside, and the full height
    // gives 800 x 400, which covers.
    struct Case
    {
        ui::AspectMode mode;
        qe::Vector2 parent;
        float ratio;
        qe::Vector2 size;
    } cases[] = {
        {ui::AspectMode::FitInsideParent, qe::Vector2(400.0f, 200.0f), 1.0f, qe::Vector2(200.0f, 200.0f)},
        {ui::AspectMode::CoverParent, qe::Vector2(400.0f, 200.0f), 1.0f, qe::Vector2(400.0f, 400.0f)},
        {ui::AspectMode::FitInsideParent, qe::Vector2(200.0f, 400.0f), 2.0f, qe::Vector2(200.0f, 100.0f)},
        {ui::AspectMode::CoverParent, qe::Vector2(200.0f, 400.0f), 2.0f, qe::Vector2(800.0f, 400.0f)},
    };
    for (const Case& each : cases)
    {
        Ref<qe::RectTransform> parent = MakeRect("Parent", each.parent);
        Ref<qe::RectTransform> child = MakeRect("Child", qe::Vector2(10.0f, 10.0f), parent->get_gameObject());
        // Starts the child off centre, so that the zero position checked below has to come from
        // the fitter.
        child->set_anchoredPosition(qe::Vector2(30.0f, -7.0f));
        Ref<ui::AspectRatioFitter> fitter = Add<ui::AspectRatioFitter>(child->get_gameObject());
        fitter->SetAspectRatio(each.ratio);
        fitter->SetAspectMode(each.mode);
        const qe::Vector2 size = SizeOf(child);
        EXPECT_EQ(size.x, each.size.x) << static_cast<int>(each.mode) << " ratio " << each.ratio;
        EXPECT_EQ(size.y, each.size.y) << static_cast<int>(each.mode) << " ratio " << each.ratio;
        EXPECT_EQ(child->get_anchoredPosition().x, 0.0f) << "centred on the parent";
        EXPECT_EQ(child->get_anchorMax().x, 1.0f);
        // Removes this case's parent before the next case makes its own under the same name.
        qe::Object::DestroyImmediate(scripting::Ref<qe::Object>(parent->get_gameObject()));
    }

    // Under a parent that is no rect transform the parent size is zero.
    Ref<qe::GameObject> plain = Make("Plain");
    Ref<qe::RectTransform> child = MakeRect("Child", qe::Vector2(10.0f, 10.0f), plain);
    Ref<ui::AspectRatioFitter> fitter = Add<ui::AspectRatioFitter>(child->get_gameObject());
    // The ratio stays at its default here, since a parent size of zero must give zero on both
    // axes. The child began at 10 x 10, so the zeros show that the fitter did write the size.
    fitter->SetAspectMode(ui::AspectMode::CoverParent);
    EXPECT_EQ(child->get_sizeDelta().x, 0.0f);
    EXPECT_EQ(child->get_sizeDelta().y, 0.0f);
}

// The four layout values all differ, so a resulting size tells which of them was used: 120 and 150
// are the minimum and preferred widths, 30 and 50 the heights.
TEST_F(FitterTest, TheContentSizeFitterSizesOnlyItsFittedAxesInTheLayoutPass)
{
    Ref<qe::RectTransform> rect = MakeRect("Fitted", qe::Vector2(10.0f, 10.0f));
    Ref<ui::LayoutElement> element = Add<ui::LayoutElement>(rect->get_gameObject());
    element->set_minWidth(120.0f);
    element->set_preferredWidth(150.0f);
    element->set_minHeight(30.0f);
    element->set_preferredHeight(50.0f);
    Ref<ui::ContentSizeFitter> fitter = Add<ui::ContentSizeFitter>(rect->get_gameObject());
    ui::CanvasRebuildRegistry::PerformUpdate();
    EXPECT_EQ(SizeOf(rect).x, 10.0f) << "both axes None: nothing changes";
    EXPECT_EQ(SizeOf(rect).y, 10.0f);

    fitter->SetHorizontalFit(ui::FitMode::MinSize);
    EXPECT_EQ(SizeOf(rect).x, 10.0f) << "only marked: the size comes with the layout pass";
    ui::CanvasRebuildRegistry::PerformUpdate();
    EXPECT_EQ(SizeOf(rect).x, 120.0f);
    EXPECT_EQ(SizeOf(rect).y, 10.0f);

    // The preferred width is changed along with the vertical fit to show that the axes keep
    // separate modes. The width stays at its minimum of 120, not 170, while the height takes the
    // preferred 50.
    fitter->SetVerticalFit(ui::FitMode::PreferredSize);
    element->set_preferredWidth(170.0f);
    harness.StepFrame();
    EXPECT_EQ(SizeOf(rect).x, 120.0f);
    EXPECT_EQ(SizeOf(rect).y, 50.0f) << "the frame's canvas update runs the pass";

    // Disabled, it stops fitting and leaves the last sizes.
    fitter->set_enabled(false);
    // With the fitter still enabled, the frame would bring the width down to 60.
    element->set_minWidth(60.0f);
    harness.StepFrame();
    EXPECT_EQ(SizeOf(rect).x, 120.0f);
}
} // namespace uitest
