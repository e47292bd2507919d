// The canvas scaler on the headless player: its three modes against the screen the harness reports,
// world-space and nested canvases, and what it writes and when.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/UI/CanvasScaler.h"
#include "UITestSupport.h"

namespace uitest
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;

// A 1600 x 600 screen that reports 326 dots per inch, and a root overlay canvas with a scaler.
class CanvasScalerTest : public UISceneTest
{
protected:
    void SetUp() override
    {
        harness.SetScreen(800, 300, 2.0f, 326.0f);
        UISceneTest::SetUp();
        if (HasFatalFailure())
            return;
        LayOutView();
        ASSERT_EQ(qe::Screen::get_width(), 1600);
        ASSERT_EQ(qe::Screen::get_height(), 600);
        Ref<qe::GameObject> object = Make("Canvas");
        Add<qe::RectTransform>(object);
        canvas = Add<qe::Canvas>(object);
        canvas->set_renderMode(qe::RenderMode::ScreenSpaceOverlay);
        scaler = Add<ui::CanvasScaler>(object);
    }
    Ref<qe::Canvas> canvas;
    Ref<ui::CanvasScaler> scaler;
};

TEST_F(CanvasScalerTest, ScalingWithTheScreenMatchesWidthHeightOrTheirLogarithmicMix)
{
    scaler->SetScaleMode(ui::ScaleMode::ScaleWithScreen);
    struct Case
    {
        ui::ScreenMatchMode mode;
        float match;
        float scale;
    } cases[] = {
        {ui::ScreenMatchMode::MatchWidthOrHeight, 0.0f, 2.0f},
        {ui::ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.0f},
        {ui::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {ui::ScreenMatchMode::MatchWidthOrHeight, -3.0f, 2.0f},
        {ui::ScreenMatchMode::MatchWidthOrHeight, 7.0f, 1.0f},
        {ui::ScreenMatchMode::ExpandCanvas, 0.0f, 1.0f},
        {ui::ScreenMatchMode::ShrinkCanvas, 0.0f, 2.0f},
    };
    for (const Case& each : cases)
    {
        scaler->SetScreenMatchMode(each.mode);
        scaler->SetMatchWidthOrHeight(each.match);
        harness.StepFrame();
        EXPECT_NEAR(canvas->get_scaleFactor(), each.scale, 1e-5f) << static_cast<int>(each.mode) << " match " << each.match;
        EXPECT_EQ(canvas->get_referencePixelsPerUnit(), 100.0f);
    }
    // The canvas spans the reference height on this screen when it matches the height.
    scaler->SetScreenMatchMode(ui::ScreenMatchMode::MatchWidthOrHeight);
    scaler->SetMatchWidthOrHeight(1.0f);
    harness.StepFrames(2);
    EXPECT_NEAR(canvas->GetComponent<qe::RectTransform>()->get_rect().height, 600.0f, 1e-3f);
}

TEST_F(CanvasScalerTest, FixedPhysicalSizeMakesOneUnitOnePhysicalUnitOnScreen)
{
    scaler->SetScaleMode(ui::ScaleMode::FixedPhysicalSize);
    struct Case
    {
        ui::PhysicalUnit unit;
        float perInch;
    } cases[] = {
        {ui::PhysicalUnit::Points, 72.0f}, {ui::PhysicalUnit::Centimeters, 2.54f}, {ui::PhysicalUnit::Millimeters, 25.4f},
        {ui::PhysicalUnit::Inches, 1.0f},  {ui::PhysicalUnit::Picas, 6.0f},
    };
    for (const Case& each : cases)
    {
        scaler->SetPhysicalUnit(each.unit);
        harness.StepFrame();
        EXPECT_NEAR(canvas->get_scaleFactor(), 326.0f / each.perInch, 1e-3f) << static_cast<int>(each.unit);
        EXPECT_NEAR(canvas->get_referencePixelsPerUnit(), each.perInch * 100.0f / 96.0f, 1e-4f) << static_cast<int>(each.unit);
    }
}

TEST_F(CanvasScalerTest, FixedPixelSizeAndWorldSpaceUseTheirOwnSettings)
{
    scaler->set_scaleFactor(1.5f);
    scaler->set_referencePixelsPerUnit(50.0f);
    harness.StepFrame();
    EXPECT_EQ(canvas->get_scaleFactor(), 1.5f);
    EXPECT_EQ(canvas->get_referencePixelsPerUnit(), 50.0f);

    canvas->set_renderMode(qe::RenderMode::WorldSpace);
    for (ui::ScaleMode mode : {ui::ScaleMode::FixedPixelSize, ui::ScaleMode::ScaleWithScreen, ui::ScaleMode::FixedPhysicalSize})
    {
        scaler->SetScaleMode(mode);
        scaler->SetDynamicPixelsPerUnit(3.0f);
        harness.StepFrame();
        EXPECT_EQ(canvas->get_scaleFactor(), 3.0f) << static_cast<int>(mode);
        EXPECT_EQ(canvas->get_referencePixelsPerUnit(), 50.0f);
    }
}

TEST_F(CanvasScalerTest, ItWritesOnlyChangesAndPutsTheCanvasBackWhenDisabled)
{
    scaler->SetScaleMode(ui::ScaleMode::ScaleWithScreen);
    harness.StepFrame();
    ASSERT_EQ(canvas->get_scaleFactor(), 2.0f);
    // What it wrote last is not read back: a value changed behind its back stays until the result changes.
    canvas->set_scaleFactor(5.0f);
    harness.StepFrame();
    EXPECT_EQ(canvas->get_scaleFactor(), 5.0f);

    scaler->set_enabled(false);
    EXPECT_EQ(canvas->get_scaleFactor(), 1.0f);
    EXPECT_EQ(canvas->get_referencePixelsPerUnit(), 100.0f);

    // A scaler on a nested canvas writes nothing.
    Ref<qe::GameObject> nested = Make("Nested", canvas->get_gameObject());
    Add<qe::RectTransform>(nested);
    Ref<qe::Canvas> inner = Add<qe::Canvas>(nested);
    ASSERT_FALSE(inner->get_isRootCanvas());
    inner->set_scaleFactor(1.25f);
    Ref<ui::CanvasScaler> innerScaler = Add<ui::CanvasScaler>(nested);
    innerScaler->set_scaleFactor(4.0f);
    harness.StepFrame();
    EXPECT_EQ(inner->get_scaleFactor(), 1.25f);
}

} // namespace uitest
