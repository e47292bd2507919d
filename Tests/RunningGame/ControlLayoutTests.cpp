// The controls sized in points: on screens of the same shape at other sizes and scales, the joystick,
// the float button and the soft-body demo's reference-points button lie inside the screen and take
// the same share of its height.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixDemoController.h"
#include "RunningGameSupport.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/DemoLevel/DemoLevel.h"

namespace
{
using Layout = DemoLevelLayout;

struct ScreenRect
{
    float left, bottom, right, top;
};

struct Screen
{
    const char* setting; // as QUARN_SCREEN gives it
    int width, height;   // points
    float scale;
};

ScreenRect RectOf(const std::string& name)
{
    scripting::Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::Find(name);
    scripting::Ref<QuarnEngine::RectTransform> rect = object ? object->GetComponent<QuarnEngine::RectTransform>() : nullptr;
    if (!rect)
        return {0, 0, 0, 0};
    auto corners = QuarnEngine::RectTransform::CornerArray::New(4);
    rect->FillWorldCorners(corners);
    // The overlay canvas's world space is the screen's pixels.
    return {(*corners)[0].x, (*corners)[0].y, (*corners)[2].x, (*corners)[2].y};
}

// The layout of each control on the screen, in pixels from the bottom left.
std::vector<ScreenRect> LayoutOn(const Screen& screen, std::string& failure)
{
    SceneHarness harness;
    harness.SetScreen(screen.width, screen.height, screen.scale);
    if (!harness.StartFromDataFolder(QUARN_DEMO_DATA_FOLDER))
    {
        failure = harness.GetError();
        return {};
    }
    int width = 0, height = 0;
    harness.Backend().DrawableSize(&width, &height);
    UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height),
                     width >= height ? kScreenOrientationLandscape3 : kScreenOrientationPortrait);
    if (!runninggame::EnterDemoLevel(harness))
    {
        failure = "the demo level did not load";
        return {};
    }
    harness.StepFrames(3);
    std::vector<ScreenRect> rects = {RectOf(Layout::kJoystickName), RectOf(Layout::kButtonName)};
    // The reference-points button is drawn by the immediate-mode GUI from the top left.
    const float gui = Wobblix::WobblixDemoController::GuiScale();
    const float top = static_cast<float>(height) - Wobblix::WobblixDemoController::kButtonY * gui;
    rects.push_back({Wobblix::WobblixDemoController::kButtonX * gui, top - Wobblix::WobblixDemoController::kButtonHeight * gui,
                     (Wobblix::WobblixDemoController::kButtonX + Wobblix::WobblixDemoController::kButtonWidth) * gui, top});
    harness.Stop();
    return rects;
}
} // namespace

TEST(ControlLayout, TheControlsLieInsideTheScreenAndKeepTheirShareOfItsHeight)
{
    // Two screens of the player's shape, and one held upright, where they must still fit.
    const Screen screens[] = {{"320x180@1", 320, 180, 1.0f}, {"568x320@2", 568, 320, 2.0f}, {"320x568@2", 320, 568, 2.0f}};
    const char* names[] = {"the joystick", "the float button", "the reference-points button"};
    std::vector<ScreenRect> layouts[3];
    for (int s = 0; s < 3; ++s)
    {
        std::string failure;
        layouts[s] = LayoutOn(screens[s], failure);
        ASSERT_EQ(layouts[s].size(), 3u) << screens[s].setting << ": " << failure;
        const float width = screens[s].width * screens[s].scale, height = screens[s].height * screens[s].scale;
        for (size_t i = 0; i < layouts[s].size(); ++i)
        {
            const ScreenRect& r = layouts[s][i];
            SCOPED_TRACE(std::string(screens[s].setting) + ", " + names[i]);
            EXPECT_GT(r.right - r.left, 1.0f);
            EXPECT_GE(r.left, 0.0f);
            EXPECT_GE(r.bottom, 0.0f);
            EXPECT_LE(r.right, width);
            EXPECT_LE(r.top, height);
        }
    }
    // The two screens of one shape: the same share of the height.
    for (size_t i = 0; i < 3; ++i)
    {
        const float share0 = (layouts[0][i].top - layouts[0][i].bottom) / (screens[0].height * screens[0].scale);
        const float share1 = (layouts[1][i].top - layouts[1][i].bottom) / (screens[1].height * screens[1].scale);
        EXPECT_NEAR(share0, share1, 0.01f) << names[i] << " takes the same share of the screen's height";
    }
}
