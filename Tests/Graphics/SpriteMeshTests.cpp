// Tight sprite meshes and outlines traced from texture pixels: the pixel window, the extrude clamp,
// the pivot and uvTransform, the reversed winding, holes and the bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Graphics/SpriteMesh.h"
#include "Runtime/Math/Rectf.h"
#include "Tests/Support/LogCapture.h"
#include "SpriteTestSupport.h"

namespace
{
const char* const kSpriteMeshUnreadable =
    "Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?";

// The outputs start with values no trace would give, so a test can tell "left untouched" from
// "written as empty". `paths` starts empty and cannot show that difference by itself.
struct SpriteMeshOutput
{
    std::vector<std::vector<Vector2f>> paths;
    std::vector<SpriteVertex> vertices{SpriteVertex{Vector3f(9, 9, 9), Vector2f(9, 9)}};
    std::vector<uint16_t> indices{7, 7, 7};
    Rectf bounds{-1, -1, -1, -1};
    Vector4f uvTransform{-1, -1, -1, -1};
};

SpriteMeshOutput SpriteMeshRun(Texture2D* texture, const Rectf& rect, int extrude = 1, int holes = 1, float pixelsToUnits = 1.0f,
                               const Vector2f& offset = Vector2f(0, 0), int alphaTolerance = 0)
{
    SpriteMeshOutput out;
    // A null texture is passed as instance ID 0, which is how the missing texture case reaches the
    // generator.
    GenerateSpriteMesh(texture != nullptr ? texture->GetInstanceID() : 0, rect, offset, alphaTolerance, holes, extrude, 1, &out.paths, pixelsToUnits,
                       1.0f, &out.vertices, &out.indices, &out.bounds, &out.uvTransform);
    return out;
}

// Signed area of the triangles (positive counter-clockwise, y up).
double SpriteMeshArea(const SpriteMeshOutput& out)
{
    double area = 0.0;
    // Testing `k + 2` against the size avoids an unsigned subtraction, which would wrap around for
    // an empty list.
    for (size_t k = 0; k + 2 < out.indices.size(); k += 3)
    {
        const Vector3f& a = out.vertices[out.indices[k]].pos;
        const Vector3f& b = out.vertices[out.indices[k + 1]].pos;
        const Vector3f& c = out.vertices[out.indices[k + 2]].pos;
        // Half the cross product of two edges. For (0,0), (0,1), (1,0) it is (0 * 0 - 1 * 1) / 2 =
        // -0.5, so a clockwise triangle counts as negative.
        area += ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x)) / 2.0;
    }
    return area;
}

void SpriteMeshPathExtent(const SpriteMeshOutput& out, float& minX, float& maxX)
{
    // The range starts inside out and stays so when there are no points, so callers need at least
    // one path before they subtract the ends.
    minX = std::numeric_limits<float>::max();
    maxX = -std::numeric_limits<float>::max();
    for (const auto& path : out.paths)
        for (const Vector2f& p : path)
        {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
}
}

TEST_F(SpriteTest, ATightMeshCoversTheOpaqueBoxWithClockwiseTriangles)
{
    // The box is off centre vertically, 16 to 40 in a height of 64, so a mix-up of the axes or a
    // flipped y would show in the coordinates below.
    Texture2D* texture = MakeBoxTexture(64, 64, 16, 16, 48, 40);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, 1, 1);
    const SpriteRenderData& data = sprite->GetRenderData();
    ASSERT_GE(data.indices.size(), 6u);
    EXPECT_EQ(data.indices.size() % 3, 0u);
    EXPECT_EQ(data.settingsRaw & kSpriteSettingTightMesh, kSpriteSettingTightMesh);

    SpriteMeshOutput asBuilt;
    asBuilt.vertices = data.vertices;
    asBuilt.indices = data.indices;
    const double area = SpriteMeshArea(asBuilt);
    EXPECT_LT(area, 0.0) << "front faces turn clockwise";
    // The 32 x 24 opaque box grown by the extrude and the outline offset, in square units.
    EXPECT_GT(-area, 32.0 * 24.0 / 10000.0);
    // At 100 pixels per unit a square unit holds 10000 pixels, so the area must lie between 0.0768
    // and 0.114. The upper bound allows three pixels of growth on each side.
    EXPECT_LT(-area, 38.0 * 30.0 / 10000.0);

    // The texture rectangle is the traced box in texture pixels; the offset is from the sprite's rectangle.
    EXPECT_GT(data.textureRect.x, 10.0f);
    EXPECT_LE(data.textureRect.x, 16.0f);
    EXPECT_GE(data.textureRect.GetXMax(), 48.0f);
    EXPECT_LT(data.textureRect.GetXMax(), 54.0f);
    // Equal only because the sprite's rectangle starts at 0, 0; with another corner the offset
    // would differ from the texture position.
    EXPECT_EQ(data.textureRectOffset.x, data.textureRect.x);
    EXPECT_EQ(data.textureRectOffset.y, data.textureRect.y);
    EXPECT_EQ(data.uvTransform.x, 100.0f);
    // The pivot in texture pixels: half of the 64 pixel width plus the rectangle's left edge at 0.
    EXPECT_EQ(data.uvTransform.y, 32.0f);
    // Coordinates put every vertex on the texture where its position says.
    for (const SpriteVertex& v : data.vertices)
    {
        // For example, x = -0.16 gives (-16 + 32) / 64 = 0.25, which is texture pixel 16, the left
        // edge of the box.
        EXPECT_NEAR(v.uv.x, (v.pos.x * 100.0f + 32.0f) / 64.0f, 1e-5f);
        EXPECT_NEAR(v.uv.y, (v.pos.y * 100.0f + 32.0f) / 64.0f, 1e-5f);
    }
}

TEST_F(SpriteTest, HolesStayWithHoleDetectionAndAreFilledWithout)
{
    std::vector<std::string> rows(40, std::string(40, '.'));
    for (int y = 4; y < 36; ++y)
        for (int x = 4; x < 36; ++x)
            rows[size_t(y)][size_t(x)] = (x >= 14 && x < 26 && y >= 14 && y < 26) ? '.' : '#';
    // These pointers refer into `rows`, so the strings must stay alive and unchanged until the
    // texture has been made.
    std::vector<const char*> text;
    for (const std::string& row : rows)
        text.push_back(row.c_str());
    Texture2D* texture = MakeAlphaTexture(text);
    const SpriteMeshOutput kept = SpriteMeshRun(texture, Rectf(0, 0, 40, 40), 1, 1);
    const SpriteMeshOutput filled = SpriteMeshRun(texture, Rectf(0, 0, 40, 40), 1, 0);
    // One path for the outer edge and one for the hole. Without hole detection the second is
    // dropped and the mesh covers the gap.
    EXPECT_EQ(kept.paths.size(), 2u);
    EXPECT_EQ(filled.paths.size(), 1u);
    // The hole takes roughly its 12 x 12 pixels out of the mesh.
    const double difference = -SpriteMeshArea(filled) - -SpriteMeshArea(kept);
    // The exact hole would be 144. The outline may grow into it from all sides: three pixels each
    // way would leave 6 x 6 = 36, still above the lower bound.
    EXPECT_GT(difference, 30.0);
    EXPECT_LT(difference, 150.0);
}

TEST_F(SpriteTest, ExtrudeIsClampedToOneThroughThirtyTwo)
{
    // The box keeps 48 clear pixels on each side, so even an extrude of 32 ends inside the texture
    // and the clamp, not the border, decides the extent.
    Texture2D* texture = MakeBoxTexture(128, 128, 48, 48, 80, 80);
    const Rectf rect(0, 0, 128, 128);
    float min0, max0, min1, max1, min32, max32, min100, max100;
    SpriteMeshPathExtent(SpriteMeshRun(texture, rect, 0), min0, max0);
    SpriteMeshPathExtent(SpriteMeshRun(texture, rect, 1), min1, max1);
    SpriteMeshPathExtent(SpriteMeshRun(texture, rect, 32), min32, max32);
    SpriteMeshPathExtent(SpriteMeshRun(texture, rect, 100), min100, max100);
    EXPECT_EQ(min0, min1);
    EXPECT_EQ(max0, max1);
    EXPECT_EQ(min100, min32);
    EXPECT_EQ(max100, max32);
    // From 1 to 32 the outline can move by about 31 pixels; asking for 20 leaves room for
    // simplified corners.
    EXPECT_LT(min32, min1 - 20.0f) << "a wide extrude grows the outline";
}

TEST_F(SpriteTest, APixelIsSolidWhenItsAlphaIsAboveTheTolerance)
{
    // A 32 x 32 window: alpha 128 in the box 8..24, 0 around it.
    Texture2D* texture = MakeBoxTexture(32, 32, 8, 8, 24, 24);
    uint8_t* pixels = texture->GetTextureData()->GetPixels();
    for (int i = 0; i < 32 * 32; ++i)
        if (pixels[i * 4 + 3] != 0)
            pixels[i * 4 + 3] = 128;
    enum class Traced
    {
        Window,
        Box,
        Nothing
    };
    // The comparison is strict: 128 is above 127 but not above 128. Below zero even alpha 0 is
    // above the tolerance, so the whole window becomes solid.
    const struct
    {
        int tolerance;
        Traced traced;
    } cases[] = {{-1, Traced::Window}, {-255, Traced::Window}, {0, Traced::Box}, {127, Traced::Box},
                 {128, Traced::Nothing}, {255, Traced::Nothing}, {1000, Traced::Nothing}};
    for (const auto& c : cases)
    {
        const SpriteMeshOutput out = SpriteMeshRun(texture, Rectf(0, 0, 32, 32), 1, 1, 1.0f, Vector2f(0, 0), c.tolerance);
        if (c.traced == Traced::Nothing)
        {
            EXPECT_TRUE(out.paths.empty()) << "tolerance " << c.tolerance;
            // With no paths the extent would stay inside out, so the width checks are skipped.
            continue;
        }
        ASSERT_EQ(out.paths.size(), 1u) << "tolerance " << c.tolerance;
        float minX, maxX;
        SpriteMeshPathExtent(out, minX, maxX);
        // The window is 32 pixels wide and the box 16, so the limits of 31 and 24 separate the two
        // despite the outline's growth.
        if (c.traced == Traced::Window)
            EXPECT_GE(maxX - minX, 31.0f) << "tolerance " << c.tolerance << ": the transparent pixels count too";
        else
            EXPECT_LT(maxX - minX, 24.0f) << "tolerance " << c.tolerance << ": only the box";
    }
}

TEST_F(SpriteTest, TheWindowToleratesOnePixelPastTheEdge)
{
    Texture2D* texture = MakeBoxTexture(64, 32, 0, 0, 64, 32);
    // x + width = 65: clipped to the texture.
    const SpriteMeshOutput clipped = SpriteMeshRun(texture, Rectf(33, 0, 32, 32));
    EXPECT_FALSE(clipped.paths.empty());
    EXPECT_LE(clipped.bounds.GetXMax(), 31.0f) << "the window is 31 pixels wide";
    // The centre uses the clipped width: 15.5 + 33 = 48.5. With the requested 32 it would have
    // been 49.
    EXPECT_EQ(clipped.uvTransform.y, 31.0f * 0.5f - (33.0f - 33.0f) + 33.0f);

    // Two pixels past, or a negative corner: nothing is written.
    for (const Rectf& rect : {Rectf(34, 0, 32, 32), Rectf(-1, 0, 8, 8), Rectf(0, 2, 8, 32)})
    {
        const SpriteMeshOutput refused = SpriteMeshRun(texture, rect);
        EXPECT_TRUE(refused.paths.empty());
        EXPECT_EQ(refused.indices, (std::vector<uint16_t>{7, 7, 7}));
        EXPECT_EQ(refused.bounds.x, -1.0f);
        EXPECT_EQ(refused.uvTransform.x, -1.0f);
    }
}

TEST_F(SpriteTest, ATransparentRectangleGivesNoPathsAndKeepsTheMesh)
{
    Texture2D* texture = MakeBoxTexture(32, 32, 0, 0, 0, 0);
    const SpriteMeshOutput out = SpriteMeshRun(texture, Rectf(2, 3, 20, 10));
    EXPECT_TRUE(out.paths.empty());
    EXPECT_EQ(out.indices, (std::vector<uint16_t>{7, 7, 7}));
    EXPECT_EQ(out.vertices.size(), 1u);
    // Unlike a refused window, an accepted one gets its bounds written even when nothing is
    // traced. They start at 0, 0, so they are relative to the window and not to the texture.
    EXPECT_EQ(out.bounds, Rectf(0, 0, 20, 10));

    // A rectangle without width traces nothing but still reports its window and uvTransform.
    const SpriteMeshOutput flat = SpriteMeshRun(MakeBoxTexture(32, 32, 0, 0, 32, 32), Rectf(4, 3, 0, 10));
    EXPECT_TRUE(flat.paths.empty());
    EXPECT_EQ(flat.indices, (std::vector<uint16_t>{7, 7, 7}));
    EXPECT_EQ(flat.bounds, Rectf(0, 0, 0, 10));
    // The scale is 1 on both axes, and the centres are 0 / 2 + 4 = 4 and 10 / 2 + 3 = 8.
    EXPECT_EQ(flat.uvTransform, Vector4f(1.0f, 4.0f, 1.0f, 8.0f));
}

TEST_F(SpriteTest, PathsAreInSpriteUnitsAroundThePivot)
{
    Texture2D* texture = MakeBoxTexture(64, 64, 16, 16, 48, 48);
    float minX, maxX;
    SpriteMeshPathExtent(SpriteMeshRun(texture, Rectf(0, 0, 64, 64), 1, 1, 100.0f), minX, maxX);
    EXPECT_NEAR(minX, -maxX, 1e-6f) << "symmetric around a centred pivot";
    EXPECT_LT(maxX, 0.2f);
    // Half the box is 16 pixels, or 0.16 units; the outline may reach at most four pixels further.
    EXPECT_GT(maxX, 0.16f);
    // The pivot at the rectangle's left edge moves every point right by half the width.
    float movedMin, movedMax;
    SpriteMeshPathExtent(SpriteMeshRun(texture, Rectf(0, 0, 64, 64), 1, 1, 100.0f, Vector2f(-32, 0)), movedMin, movedMax);
    EXPECT_NEAR(movedMin, minX + 0.32f, 1e-5f);
}

TEST_F(SpriteTest, UnreadableOrMissingTexturesWriteNothing)
{
    Texture2D* hidden = MakeBoxTexture(32, 32, 0, 0, 32, 32);
    // Uploaded as no longer readable: the pixels are gone from memory, the size stays.
    hidden->Apply(false, true);
    ASSERT_EQ(hidden->GetTextureData(), nullptr);
    // The size must still be there, so that the failure below comes from the missing pixels and
    // not from an empty texture.
    ASSERT_EQ(hidden->GetSourceWidth(), 32);
    {
        LogCapture log;
        const SpriteMeshOutput out = SpriteMeshRun(hidden, Rectf(0, 0, 32, 32));
        EXPECT_EQ(log.Count(kSpriteMeshUnreadable), 1u);
        EXPECT_TRUE(out.paths.empty());
        EXPECT_EQ(out.bounds.x, -1.0f);
    }
    {
        LogCapture log;
        const SpriteMeshOutput out = SpriteMeshRun(nullptr, Rectf(0, 0, 32, 32));
        // A missing texture is passed over silently, while an unreadable one is reported.
        EXPECT_TRUE(log.messages.empty());
        EXPECT_EQ(out.uvTransform.x, -1.0f);
    }
}

TEST_F(SpriteTest, GenerateOutlineUsesTheSpritesOwnExtrudeWhenAskedWithANegativeOne)
{
    Texture2D* texture = MakeBoxTexture(128, 128, 48, 48, 80, 80);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 128, 128), Vector2f(0.5f, 0.5f), 1.0f, 20, 0);
    std::vector<std::vector<Vector2f>> own;
    std::vector<std::vector<Vector2f>> twenty;
    std::vector<std::vector<Vector2f>> one;
    sprite->GenerateOutline(0, true, own, -1, 1.0f);
    sprite->GenerateOutline(0, true, twenty, 20, 1.0f);
    sprite->GenerateOutline(0, true, one, 1, 1.0f);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own, twenty);
    // Without this check the equality above would prove little: it shows that the extrude really
    // changes the outline.
    EXPECT_NE(own, one);
}

TEST_F(SpriteTest, AnOutlineBeyondSixteenBitIndicesIsReportedAndWritesNoMesh)
{
    // Isolated dots, each traced as its own small outline: a few hundred of them give a small mesh,
    // tens of thousands more vertices than 16-bit indices reach.
    auto dots = [this](int size) {
        // Dots sit six pixels apart starting at 1, which leaves five clear pixels between
        // neighbours so that their grown outlines do not merge. Size 60 gives 10 x 10 dots and
        // size 720 gives 120 x 120.
        std::vector<std::string> rows(size_t(size), std::string(size_t(size), '.'));
        for (int y = 1; y < size; y += 6)
            for (int x = 1; x < size; x += 6)
                rows[size_t(y)][size_t(x)] = '#';
        std::vector<const char*> text;
        for (const std::string& row : rows)
            text.push_back(row.c_str());
        return MakeAlphaTexture(text);
    };
    {
        LogCapture log;
        const SpriteMeshOutput small = SpriteMeshRun(dots(60), Rectf(0, 0, 60, 60));
        EXPECT_TRUE(log.messages.empty());
        // At least four vertices for each of the 100 dots.
        EXPECT_GE(small.vertices.size(), 400u) << "every dot is its own outline";
        // An index that had wrapped or lost its offset from one outline to the next could point
        // past the vertices.
        EXPECT_TRUE(std::all_of(small.indices.begin(), small.indices.end(), [&](uint16_t i) { return i < small.vertices.size(); }));
    }
    {
        LogCapture log;
        // Four vertices a dot would make 57600 and still fit in 16 bits, so this case relies on
        // the dots' outlines having more than that on average.
        const SpriteMeshOutput large = SpriteMeshRun(dots(720), Rectf(0, 0, 720, 720));
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].find("Sprite mesh generation failed - the outline needs"), std::string::npos) << log.messages[0];
        EXPECT_EQ(large.paths.size(), 120u * 120u) << "the outline itself is still traced";
        EXPECT_EQ(large.vertices.size(), 1u) << "the mesh is left as it was";
        // Still the single vertex and three indices that the output started with, so the limit is
        // checked before either list is replaced.
        EXPECT_EQ(large.indices.size(), 3u);
    }
}
