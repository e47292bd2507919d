// The player's energy bar in the running level: drawn full along its whole width at the start, and
// lowered by an enemy's zone when the ball's body enters it, the drawn fill ending where the value says.
#include <string>
#include <vector>

#include "RunningGameSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;
using scripting::Ref;

// The canvas scales the reference screen's points to the player's pixels: 2 on the test's screen.
constexpr float kEnergyCanvasScale = 2.0f;

class EnergyBar : public RunningGameTest
{
protected:
    static Ref<VitraneToolkit::VitraneBar> Bar()
    {
        Ref<QuarnEngine::GameObject> holder = Object(Layout::kEnergyBarName);
        return holder ? holder->GetComponent<VitraneToolkit::VitraneBar>() : nullptr;
    }
    // The pixel at the fraction of the bar's width, half way up it; the bar hangs from its anchor on the
    // top edge of the screen.
    static ColorRGBA32 AlongBar(const std::vector<ColorRGBA32>& pixels, float fraction)
    {
        const float left = Layout::kEnergyAnchor[0] * static_cast<float>(kPixelWidth) +
                           kEnergyCanvasScale * (Layout::kEnergyPosition[0] - Layout::kEnergyAnchor[0] * Layout::kEnergySize[0]);
        const float top = static_cast<float>(kPixelHeight) + kEnergyCanvasScale * Layout::kEnergyPosition[1];
        const int x = static_cast<int>(left + fraction * kEnergyCanvasScale * Layout::kEnergySize[0]);
        const int y = static_cast<int>(top - 0.5f * kEnergyCanvasScale * Layout::kEnergySize[1]);
        return pixels[static_cast<size_t>(y * kPixelWidth + x)];
    }
};

TEST_F(EnergyBar, StartsFullAndAnEnemysZoneTakesItsShareForEveryPointOfTheBodyThatEnters)
{
    Frames(kSettleFrames);
    Ref<VitraneToolkit::VitraneBar> bar = Bar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->get_Value(), Layout::kEnergyMax);
    std::vector<ColorRGBA32> pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    for (float fraction : {0.02f, 0.25f, 0.5f, 0.75f, 0.98f})
    {
        const ColorRGBA32 seen = AlongBar(pixels, fraction);
        EXPECT_TRUE(SameColor(seen, Layout::kEnergyColor)) << "full bar at " << fraction << ": " << Describe(seen);
    }

    // The ball at rest inside the first enemy's zone, as far from home as the chase test puts it: all
    // nine points of the body lie inside the zone's circle.
    const Layout::Enemy& enemy = Layout::kEnemies[0];
    PlayerBody()->SetPositionAndRotation(QuarnEngine::Vector3(enemy.center[0] + 1.2f, Layout::kGroundTop + 0.5f * Layout::kPlayerSize, 0.0f),
                                         QuarnEngine::Vector3());
    Frames(3);
    const int32_t lowered = Layout::kEnergyMax - Layout::kBodyPointCount * Layout::kEnergyPerPoint;
    EXPECT_EQ(bar->get_Value(), lowered) << "one entry of every point";
    // Staying in the zone takes nothing more.
    Frames(10);
    EXPECT_EQ(bar->get_Value(), lowered);
    pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    const ColorRGBA32 filled = AlongBar(pixels, 0.70f);
    const ColorRGBA32 emptied = AlongBar(pixels, 0.80f);
    EXPECT_TRUE(SameColor(filled, Layout::kEnergyColor)) << "at 70 %: " << Describe(filled);
    EXPECT_TRUE(SameColor(emptied, Layout::kEnergyEmptyColor)) << "at 80 %: " << Describe(emptied);
}
} // namespace
} // namespace runninggame
