// The controls sized in points: on screens of the same shape at other sizes and scales, the joystick
// and the float button lie inside the screen and take the same share of its height, and the soft-body
// demo's reference-points button lies inside it too; on screens of every shape the reference-points
// button lies clear of the energy bar and of the region that starts the joystick, and the camera shows
// the level's whole box of walls, ground and ceiling, with every place the ball comes to rest in it,
// clear of what is drawn over the level.
#include <algorithm>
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
#include "Scripts/Kits/TouchControls/TouchJoystick.h"
#include "RunningGameSupport.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/DemoLevel/DemoLevel.h"

namespace
{
using Layout = DemoLevelLayout;
using runninggame::Cover;
using runninggame::Describe;
using runninggame::Overlap;
using runninggame::ScreenRect;
using runninggame::ScreenRectOf;

struct Screen
{
    const char* setting; // as QUARN_SCREEN gives it
    int width, height;   // points
    float scale;
};

// A place of the level, in world units, that must be seen whole.
struct WorldPlace
{
    std::string what;
    float left, bottom, right, top;
};

// The whole box, and every place the ball comes to rest in it, as a square of the ball's size: in the
// corners of the ground, and of the ceiling while it floats (rolled either way, gravity leans three
// times as far sideways as it pulls); on the ground under each coin; on the end of the ledge, under the
// ledge's coin; against the ledge's wall under the ceiling (floated right from the left); and the coins.
std::vector<WorldPlace> PlacesToSee()
{
    const float ball = Layout::kPlayerSize;
    const float inLeft = Layout::kBoxes[1].center[0] + 0.5f * Layout::kBoxes[1].size[0];
    const float inRight = Layout::kBoxes[2].center[0] - 0.5f * Layout::kBoxes[2].size[0];
    const float floor = Layout::kGroundTop;
    const float ceiling = Layout::kBoxes[3].center[1] - 0.5f * Layout::kBoxes[3].size[1];
    const float ledgeTop = Layout::kLedgeCenter[1] + 0.5f * Layout::kLedgeSize[1];
    const float ledgeWallLeft = Layout::kLedgeWallCenter[0] - 0.5f * Layout::kLedgeWallSize[0];
    std::vector<WorldPlace> places = {
        {"the box", -0.5f * Layout::kViewSize[0], -0.5f * Layout::kViewSize[1], 0.5f * Layout::kViewSize[0], 0.5f * Layout::kViewSize[1]},
        {"the ball in the ground's left corner", inLeft, floor, inLeft + ball, floor + ball},
        {"the ball in the ground's right corner", inRight - ball, floor, inRight, floor + ball},
        {"the ball in the ceiling's left corner", inLeft, ceiling - ball, inLeft + ball, ceiling},
        {"the ball in the ceiling's right corner", inRight - ball, ceiling - ball, inRight, ceiling},
        {"the ball against the ledge's wall", ledgeWallLeft - ball, ceiling - ball, ledgeWallLeft, ceiling},
    };
    for (const Layout::Coin& coin : Layout::kCoins)
    {
        const float x = std::clamp(coin.center[0] - 0.5f * ball, inLeft, inRight - ball);
        places.push_back({std::string("the ball on the ground under ") + coin.name, x, floor, x + ball, floor + ball});
        places.push_back({coin.name, coin.center[0] - Layout::kCoinRadius, coin.center[1] - Layout::kCoinRadius,
                          coin.center[0] + Layout::kCoinRadius, coin.center[1] + Layout::kCoinRadius});
    }
    const float ledgeCoin = Layout::kCoins[1].center[0];
    places.push_back({"the ball on the ledge's end", ledgeCoin - 0.5f * ball, ledgeTop, ledgeCoin + 0.5f * ball, ledgeTop + ball});
    return places;
}

// What the level lays out on one screen, in pixels from the bottom left: the joystick, the float button
// and the reference-points button; the energy bar and the region that starts the joystick; what stays
// drawn over the level; the places to see as the camera shows them; and whether the joystick is drawn
// at rest.
struct ScreenLayout
{
    std::vector<ScreenRect> controls;
    ScreenRect energyBar{0, 0, 0, 0};
    ScreenRect steerRegion{0, 0, 0, 0};
    std::vector<Cover> covers;
    std::vector<ScreenRect> places;
    float stickAlphaAtRest = -1.0f;
};

ScreenLayout LayoutOn(const Screen& screen, std::string& failure)
{
    SceneHarness harness;
    harness.SetScreen(screen.width, screen.height, screen.scale);
    runninggame::ExpectSelectionScreenDotErrors(harness);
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
    layout.covers = runninggame::LevelCovers();
    layout.controls = {ScreenRectOf(Layout::kJoystickName), ScreenRectOf(Layout::kButtonName), layout.covers.back().rect};
    layout.energyBar = ScreenRectOf(Layout::kEnergyBarName);
    layout.steerRegion = ScreenRectOf(Layout::kSteerRegionName);
    scripting::Ref<QuarnEngine::GameObject> holder = QuarnEngine::GameObject::Find(Layout::kCameraName);
    scripting::Ref<QuarnEngine::Camera> camera = holder ? holder->GetComponent<QuarnEngine::Camera>() : nullptr;
    if (camera)
        for (const WorldPlace& place : PlacesToSee())
        {
            const QuarnEngine::Vector3 low = camera->WorldToScreenPoint(QuarnEngine::Vector3(place.left, place.bottom, 0.0f));
            const QuarnEngine::Vector3 high = camera->WorldToScreenPoint(QuarnEngine::Vector3(place.right, place.top, 0.0f));
            layout.places.push_back({low.x, low.y, high.x, high.y});
        }
    scripting::Ref<QuarnEngine::GameObject> stick = QuarnEngine::GameObject::Find(Layout::kJoystickName);
    if (scripting::Ref<Ruskel2::TouchJoystick> control = stick ? stick->GetComponent<Ruskel2::TouchJoystick>() : nullptr)
        layout.stickAlphaAtRest = control->GetAlpha();
    harness.Stop();
    return layout;
}

// The player's shape at two sizes, held upright, a 4:3 screen, and the shapes the selection screen's
// grid is laid out for: square, very wide and a little taller than wide.
const Screen kScreens[] = {{"320x180@1", 320, 180, 1.0f},  {"568x320@2", 568, 320, 2.0f},   {"320x568@2", 320, 568, 2.0f},
                           {"480x360@2", 480, 360, 2.0f},  {"320x568@1", 320, 568, 1.0f},   {"400x400@1", 400, 400, 1.0f},
                           {"1000x200@1", 1000, 200, 1.0f}, {"600x700@1", 600, 700, 1.0f}};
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
            if (layouts.back().controls.size() != 3u || layouts.back().places.empty())
            {
                failed = std::string(screen.setting) + ": " + (why.empty() ? "the level has no camera" : why);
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
    // The two screens of one shape: the joystick and the float button take the same share of the
    // height (the reference-points button, drawn by the immediate-mode GUI, keeps its pixels instead).
    for (size_t i = 0; i < 2; ++i)
    {
        const float share0 = (layouts[0].controls[i].top - layouts[0].controls[i].bottom) / (kScreens[0].height * kScreens[0].scale);
        const float share1 = (layouts[1].controls[i].top - layouts[1].controls[i].bottom) / (kScreens[1].height * kScreens[1].scale);
        EXPECT_NEAR(share0, share1, 0.01f) << names[i] << " takes the same share of the screen's height";
    }
}

// A tap on the reference-points button lands neither in the region that starts the joystick nor on the
// energy bar: on every shape.
TEST(ControlLayout, TheReferencePointsButtonKeepsClearOfTheStickAndTheBar)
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
    }
}

// Every place the ball comes to rest, the coins and the whole box lie inside the screen and clear of
// what stays drawn over the level, and the box is as large as that leaves room for: on one axis it
// reaches from a screen edge or a cover to a screen edge or a cover. The joystick, laid out over the
// box, is not drawn at rest.
TEST(ControlLayout, TheBoxAndEveryPlaceTheBallRestsShowClearOfTheControlsOnEveryShape)
{
    std::string failure;
    const std::vector<ScreenLayout>& layouts = Layouts(failure);
    ASSERT_EQ(layouts.size(), kScreenCount) << failure;
    const std::vector<WorldPlace> places = PlacesToSee();
    for (size_t s = 0; s < kScreenCount; ++s)
    {
        SCOPED_TRACE(kScreens[s].setting);
        const ScreenLayout& layout = layouts[s];
        const float width = kScreens[s].width * kScreens[s].scale, height = kScreens[s].height * kScreens[s].scale;
        ASSERT_EQ(layout.places.size(), places.size());
        ASSERT_EQ(layout.covers.size(), 4u);
        for (const Cover& cover : layout.covers)
            EXPECT_GT(cover.rect.right - cover.rect.left, 1.0f) << cover.what << " is laid out";
        for (size_t p = 0; p < places.size(); ++p)
        {
            const ScreenRect& r = layout.places[p];
            EXPECT_TRUE(r.left >= -0.01f && r.bottom >= -0.01f && r.right <= width + 0.01f && r.top <= height + 0.01f)
                << places[p].what << " at " << Describe(r) << " lies inside the screen";
            // Touching is allowed: the box may end where a cover begins, up to rounding.
            const ScreenRect within{r.left + 0.01f, r.bottom + 0.01f, r.right - 0.01f, r.top - 0.01f};
            for (const Cover& cover : layout.covers)
                EXPECT_FALSE(Overlap(within, cover.rect)) << places[p].what << " at " << Describe(r) << " is under " << cover.what << " at "
                                                     << Describe(cover.rect);
        }
        // The box can grow no further where it stands: each end of one axis meets an edge or a cover.
        const ScreenRect& box = layout.places[0];
        auto blocked = [&](float at, bool horizontal, bool low) {
            if (std::fabs(at - (low ? 0.0f : (horizontal ? width : height))) < 1.0f)
                return true;
            for (const Cover& cover : layout.covers)
            {
                const ScreenRect& c = cover.rect;
                const bool facing = horizontal ? (c.bottom < box.top && box.bottom < c.top) : (c.left < box.right && box.left < c.right);
                const float edge = horizontal ? (low ? c.right : c.left) : (low ? c.top : c.bottom);
                if (facing && std::fabs(at - edge) < 1.0f)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE((blocked(box.left, true, true) && blocked(box.right, true, false)) ||
                    (blocked(box.bottom, false, true) && blocked(box.top, false, false)))
            << "the box at " << Describe(box) << " could be drawn larger";
        EXPECT_LT(layout.stickAlphaAtRest, 0.001f) << "the joystick shows only under a finger";
        EXPECT_GE(layout.stickAlphaAtRest, 0.0f);
    }
}
