// The sprite GUI drawn for real: the player on the OpenGL ES device over Mesa renders the GUI camera,
// and the back buffer is read back where the layout put a panel's sprites and a text sprite's glyphs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KitDrawnTestSupport.h"
#include "PelkariTestSupport.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Scripts/Engine/Transform.h"
#include "SpriteGuiDrawnFixture.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

class PelkariDrawn : public SpriteGuiDrawnFixture<PelkariSceneTest>
{
};

TEST_F(PelkariDrawn, APanelsSpritesAndATextSpriteAppearWhereTheLayoutPutsThem)
{
    const Color red(1, 0, 0, 1);
    const Color green(0, 1, 0, 1);
    const Color blue(0, 0, 1, 1);
    Ref<PelSprite> left = MakeSprite("Left", MakeTexture(4, 4, red), Vector2(60, 40));
    left->get_transform()->set_localPosition(Vector3(-120, 60, 0));
    Ref<PelSprite> right = MakeSprite("Right", MakeTexture(4, 4, Color(1, 1, 1, 1)), Vector2(60, 40));
    right->get_transform()->set_localPosition(Vector3(120, 60, 0));
    right->tint = green;
    // A text in a font of a plain white texture: each glyph a solid quad in the text's tint.
    Ref<PelText> text = MakeText("Label", MakeFont(kTestFontDescriptor, MakeTexture(256, 256, Color(1, 1, 1, 1))), "AB");
    text->pivot = PelSpritePivot::LeftBottom;
    text->get_transform()->set_localPosition(Vector3(-60, -100, 0));
    text->tint = blue;
    harness.StepFrames(2);
    const std::vector<ColorRGBA32> pixels = ReadBack();
    ASSERT_FALSE(pixels.empty()) << "the back buffer could not be read";

    struct Place
    {
        const char* what;
        Vector2 at;
        Color expected;
    };
    // The text from the left bottom corner: 'A' 12 x 24 at the pen, 'B' 12 x 12 set 1.5 right and 6 up
    // one advance of 12 on, the space between and above them empty.
    const Place places[] = {
        {"the red sprite's centre", Vector2(-120, 60), red},
        {"inside its left edge", Vector2(-148, 60), red},
        {"just beyond it", Vector2(-153, 60), kClear},
        {"the tinted sprite", Vector2(120, 78), green},
        {"above it", Vector2(120, 83), kClear},
        {"the A glyph", Vector2(-54, -88), blue},
        {"the B glyph", Vector2(-60 + 12 + 1.5f + 6, -100 + 6 + 6), blue},
        {"above B, beside the top of A", Vector2(-60 + 12 + 1.5f + 6, -100 + 21), kClear},
        {"the panel's empty centre", Vector2(0, 0), kClear},
    };
    for (const Place& place : places)
        EXPECT_TRUE(KitPixelSeen(At(pixels, place.at), place.expected)) << place.what;

    // Moving a sprite moves what is drawn in the next frame.
    left->get_transform()->set_localPosition(Vector3(0, 0, 0));
    harness.StepFrame();
    const std::vector<ColorRGBA32> moved = ReadBack();
    EXPECT_TRUE(KitPixelSeen(At(moved, Vector2(0, 0)), red));
    EXPECT_TRUE(KitPixelSeen(At(moved, Vector2(-120, 60)), kClear));
}
} // namespace
} // namespace pelkaritest
