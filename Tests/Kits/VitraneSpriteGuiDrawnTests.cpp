// A sprite-GUI bar drawn for real: the player on the OpenGL ES device over Mesa renders the bar kit's
// GUI camera, and the back buffer is read where the bar's fill ends.
#include <vector>

#include <gtest/gtest.h>

#include "KitDrawnTestSupport.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererFilled.h"
#include "SpriteGuiDrawnFixture.h"
#include "VitraneSpriteGuiTestSupport.h"

namespace vitraneguitest
{
namespace
{
using namespace VitraneToolkit;
using QuarnEngine::Color;
using QuarnEngine::Vector2;

class VitraneMeshDrawn : public SpriteGuiDrawnFixture<VitraneGuiSceneTest>
{
};

TEST_F(VitraneMeshDrawn, AFilledBarShowsItsColourOverTheFilledPartAndTheClearColourBeyond)
{
    const Color red(1, 0, 0, 1);
    // A 100 x 20 bar centred on the panel at 0.3, filled from the left.
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Drawn Bar");
    object->get_transform()->SetParent(panel->get_transform(), false);
    Ref<VitraneBar> bar = object->AddComponent<VitraneBar>();
    bar->currentValue = 30;
    Ref<VitraneMeshRendererFilled> renderer = object->AddComponent<VitraneMeshRendererFilled>();
    renderer->barTexture = MakeTexture(100, 20, Color(1, 1, 1, 1));
    renderer->barColor = red;
    harness.StepFrames(3);
    const std::vector<ColorRGBA32> pixels = ReadBack();
    ASSERT_FALSE(pixels.empty()) << "the back buffer could not be read";

    const struct
    {
        const char* what;
        Vector2 at;
        Color expected;
    } places[] = {
        {"the bar's left end", Vector2(-47, 0), red},
        {"inside the fill's end (30 of 100 from the left)", Vector2(-23, 0), red},
        {"beyond it", Vector2(-17, 0), kClear},
        {"the empty right end", Vector2(47, 0), kClear},
        {"above the bar", Vector2(-40, 14), kClear},
    };
    for (const auto& place : places)
        EXPECT_TRUE(KitPixelSeen(At(pixels, place.at), place.expected)) << place.what;

    // A higher value moves the drawn end in the next frames.
    bar->currentValue = 80;
    harness.StepFrames(2);
    const std::vector<ColorRGBA32> fuller = ReadBack();
    EXPECT_TRUE(KitPixelSeen(At(fuller, Vector2(25, 0)), red));
    EXPECT_TRUE(KitPixelSeen(At(fuller, Vector2(35, 0)), kClear));
}
} // namespace
} // namespace vitraneguitest
