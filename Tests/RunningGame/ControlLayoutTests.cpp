// The controls sized in points: on screens of the same shape at other sizes and scales, the joystick,
// the float button and the soft-body demo's reference-points button lie inside the screen and take
// the same share of its height; on screens of every shape the reference-points button lies clear of
// the energy bar and of the region that starts the joystick, and the camera shows the level's whole box
// of walls, ground and ceiling.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shell/ScriptedShellBackend.h"
#include "Platform/Shell/ShellSettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/Camera.h"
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

bool Overlap(const ScreenRect& a, const ScreenRect& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// What the level lays out on one screen, in pixels from the bottom left: the joystick, the float button
// and the reference-points button; the energy bar and the region that starts the joystick; and the
// level's box (the outer edges of its walls, ground and ceiling) as the camera shows it, in fractions
// of the screen.
struct ScreenLayout
{
    std::vector<ScreenRect> controls;
    ScreenRect energyBar{0, 0, 0, 0};
    ScreenRect steerRegion{0, 0, 0, 0};
    ScreenRect box{0, 0, 0, 0};
};

ScreenLayout LayoutOn(const Screen& screen, std::string& failure)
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
    ScreenLayout layout;
    layout.controls = {RectOf(Layout::kJoystickName), RectOf(Layout::kButtonName)};
    // The reference-points button is drawn by the immediate-mode GUI from the top left.
    const float gui = Wobblix::WobblixDemoController::GuiScale();
    const float top = static_cast<float>(height) - Wobblix::WobblixDemoController::kButtonY * gui;
    layout.controls.push_back({Wobblix::WobblixDemoController::kButtonX * gui, top - Wobblix::WobblixDemoController::kButtonHeight * gui,
                               (Wobblix::WobblixDemoController::kButtonX + Wobblix::WobblixDemoController::kButtonWidth) * gui, top});
    layout.energyBar = RectOf(Layout::kEnergyBarName);
    layout.steerRegion = RectOf(Layout::kSteerRegionName);
    scripting::Ref<QuarnEngine::GameObject> holder = QuarnEngine::GameObject::Find(Layout::kCameraName);
    scripting::Ref<QuarnEngine::Camera> camera = holder ? holder->GetComponent<QuarnEngine::Camera>() : nullptr;
    if (camera)
    {
        const QuarnEngine::Vector3 low = camera->WorldToViewportPoint(QuarnEngine::Vector3(-0.5f * Layout::kViewSize[0], -0.5f * Layout::kViewSize[1], 0.0f));
        const QuarnEngine::Vector3 high = camera->WorldToViewportPoint(QuarnEngine::Vector3(0.5f * Layout::kViewSize[0], 0.5f * Layout::kViewSize[1], 0.0f));
        layout.box = {low.x, low.y, high.x, high.y};
    }
    harness.Stop();
    return layout;
}

// The player's shape at two sizes, held upright, and a 4:3 screen.
const Screen kScreens[] = {{"320x180@1", 320, 180, 1.0f}, {"568x320@2", 568, 320, 2.0f}, {"320x568@2", 320, 568, 2.0f}, {"480x360@2", 480, 360, 2.0f}};
constexpr size_t kScreenCount = sizeof(kScreens) / sizeof(kScreens[0]);

// Each screen's layout, found once for the tests below (every one starts the player).
const std::vector<ScreenLayout>& Layouts(std::string& failure)
{
    static std::vector<ScreenLayout> layouts;
    static std::string failed;
    if (layouts.empty() && failed.empty())
        for (const Screen& screen : kScreens)
        {
            std::string why;
            layouts.push_back(LayoutOn(screen, why));
            if (layouts.back().controls.size() != 3u)
            {
                failed = std::string(screen.setting) + ": " + why;
                layouts.clear();
                break;
            }
        }
    failure = failed;
    return layouts;
}
} // namespace

TEST(ControlLayout, TheControlsLieInsideTheScreenAndKeepTheirShareOfItsHeight)
{
    const char* names[] = {"the joystick", "the float button", "the reference-points button"};
    std::string failure;
    const std::vector<ScreenLayout>& layouts = Layouts(failure);
    ASSERT_EQ(layouts.size(), kScreenCount) << failure;
    for (size_t s = 0; s < kScreenCount; ++s)
    {
        const float width = kScreens[s].width * kScreens[s].scale, height = kScreens[s].height * kScreens[s].scale;
        for (size_t i = 0; i < layouts[s].controls.size(); ++i)
        {
            const ScreenRect& r = layouts[s].controls[i];
            SCOPED_TRACE(std::string(kScreens[s].setting) + ", " + names[i]);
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
        const float share0 = (layouts[0].controls[i].top - layouts[0].controls[i].bottom) / (kScreens[0].height * kScreens[0].scale);
        const float share1 = (layouts[1].controls[i].top - layouts[1].controls[i].bottom) / (kScreens[1].height * kScreens[1].scale);
        EXPECT_NEAR(share0, share1, 0.01f) << names[i] << " takes the same share of the screen's height";
    }
}

// A tap on the reference-points button lands neither in the region that starts the joystick nor on the
// energy bar, and the camera keeps the walls, with the coin on the right one, in view: on every shape.
TEST(ControlLayout, TheReferencePointsButtonKeepsClearOfTheStickAndTheBarAndTheWallsStayInView)
{
    std::string failure;
    const std::vector<ScreenLayout>& layouts = Layouts(failure);
    ASSERT_EQ(layouts.size(), kScreenCount) << failure;
    for (size_t s = 0; s < kScreenCount; ++s)
    {
        SCOPED_TRACE(kScreens[s].setting);
        const ScreenLayout& layout = layouts[s];
        const ScreenRect& button = layout.controls[2];
        const float height = kScreens[s].height * kScreens[s].scale;
        EXPECT_GT(layout.steerRegion.top - layout.steerRegion.bottom, 0.5f * height) << "the region still takes most of the left half";
        EXPECT_FALSE(Overlap(button, layout.steerRegion)) << "the button's bottom at " << button.bottom << ", the region's top at "
                                                         << layout.steerRegion.top;
        EXPECT_GT(layout.energyBar.right - layout.energyBar.left, 1.0f);
        EXPECT_LE(layout.energyBar.top, height);
        EXPECT_FALSE(Overlap(button, layout.energyBar)) << "the bar's bottom at " << layout.energyBar.bottom << ", the button's top at "
                                                       << button.top;
        // The box within the view, and touching its edges on one axis: nothing of the screen is wasted
        // on a view wider than the box needs.
        const ScreenRect& box = layout.box;
        EXPECT_GE(box.left, -1e-3f);
        EXPECT_GE(box.bottom, -1e-3f);
        EXPECT_LE(box.right, 1.0f + 1e-3f);
        EXPECT_LE(box.top, 1.0f + 1e-3f);
        EXPECT_TRUE(std::fabs(box.left) < 1e-3f || std::fabs(box.bottom) < 1e-3f)
            << "the box spans " << box.left << ".." << box.right << " by " << box.bottom << ".." << box.top;
    }
}
