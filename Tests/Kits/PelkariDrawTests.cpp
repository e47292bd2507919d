// Immediate-mode line drawing of the sprite GUI into a recording GUI canvas: which platforms draw,
// the one quad of each line with the GUI colour and matrix given back, short lines, and curves.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Kits/Pelkari/PelGuiDraw.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Color;
using QuarnEngine::Matrix4x4;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// Keeps the GUI colour and matrix and notes every image drawn with the colour and matrix of the time.
class RecordingCanvas final : public PelGuiCanvas
{
public:
    // A snapshot rather than a live view, because a line sets the canvas back afterwards and its
    // own colour and matrix could no longer be read from the canvas. The texture is a bare
    // pointer, kept to compare identity and not to hold the texture alive.
    struct Image
    {
        Color color;
        Matrix4x4 matrix;
        const void* texture;
    };
    Color GetColor() override { return color; }
    void SetColor(const Color& value) override { color = value; }
    Matrix4x4 GetMatrix() override { return matrix; }
    void SetMatrix(const Matrix4x4& value) override { matrix = value; }
    // Points come back unchanged, so the coordinates a test passes in are the ones its
    // expectations can use.
    Vector2 Unclip(const Vector2& point) override { return point; }
    // The rectangle is ignored: the tests judge the quad's size from the matrix alone. The braces
    // fill Image in the order of its fields, so reordering the fields means reordering these
    // values.
    void DrawImage(const QuarnEngine::Rect&, const Ref<QuarnEngine::Texture>& texture) override { images.push_back({color, matrix, texture.Get()}); }

    // A colour that no test draws with, so a line that left its own colour behind would show in
    // ExpectGivenBack.
    Color color{0.25f, 0.5f, 0.75f, 1.0f};
    Matrix4x4 matrix = Matrix4x4::get_identity();
    std::vector<Image> images;
};

class PelkariLines : public PelkariSceneTest
{
protected:
    void SetUp() override
    {
        PelkariSceneTest::SetUp();
        StartScene();
        // The canvas is handed over by address and stays set between tests, so TearDown has to
        // take it away again.
        PelGuiDraw::SetCanvas(&canvas);
    }
    void TearDown() override
    {
        // The canvas is a member of the fixture and dies with it; without this the drawing code
        // would keep a pointer to a destroyed object.
        PelGuiDraw::SetCanvas(nullptr);
        PelkariSceneTest::TearDown();
    }
    void ExpectGivenBack()
    {
        // The same values as the initialisers of RecordingCanvas, written out again; change both
        // together.
        EXPECT_EQ(canvas.color, Color(0.25f, 0.5f, 0.75f, 1.0f));
        EXPECT_TRUE(canvas.matrix == Matrix4x4::get_identity());
    }
    RecordingCanvas canvas;
};

TEST_F(PelkariLines, OnlyTheCentredAndShiftedPlatformsDrawAndTheGuiStateIsGivenBack)
{
    struct Case
    {
        const char* what;
        int32_t platform;
        size_t images;
    };
    const Case cases[] = {
        {"this player", 8, 0},
        {"the centred placement", PelGuiDraw::kCentredPlatform, 1},
        {"the shifted placement", PelGuiDraw::kShiftedPlatform, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        harness.SetPlatform(c.platform);
        // Images pile up over draws, so each case starts from an empty list for its count to be
        // its own.
        canvas.images.clear();
        PelGuiDraw::DrawLine(Vector2(10, 20), Vector2(110, 20), Color(1, 0, 0, 1), 2.0f, false);
        // An assertion and not an expectation, because the checks below index the first image.
        ASSERT_EQ(canvas.images.size(), c.images);
        if (c.images != 0)
        {
            EXPECT_EQ(canvas.images[0].color, Color(1, 0, 0, 1)) << "drawn in the line's colour";
            EXPECT_EQ(canvas.images[0].texture, PelGuiDraw::SolidLineTexture().Get());
        }
        ExpectGivenBack();
    }
    harness.SetPlatform(PelGuiDraw::kCentredPlatform);
    canvas.images.clear();
    // The points are 0.005 apart, under the 0.01 limit. The length decides here, since the
    // platform is one that draws.
    PelGuiDraw::DrawLine(Vector2(10, 20), Vector2(10.005f, 20), Color(1, 0, 0, 1), 2.0f, true);
    EXPECT_TRUE(canvas.images.empty()) << "a line of 0.01 units or less draws nothing";
    PelGuiDraw::DrawLine(Vector2(10, 20), Vector2(110, 20), Color(1, 0, 0, 1), 2.0f, true);
    ASSERT_EQ(canvas.images.size(), 1u);
    EXPECT_EQ(canvas.images[0].texture, PelGuiDraw::AntiAliasedLineTexture().Get()) << "anti-aliased lines use the three-texel texture";
    ExpectGivenBack();
}

TEST_F(PelkariLines, ALinesQuadIsAsLongAsTheLineAndAsThickAsItsWidth)
{
    harness.SetPlatform(PelGuiDraw::kCentredPlatform);
    struct Case
    {
        const char* what;
        bool antiAlias;
        // The expected height of the quad, not the width passed in: each case draws with width 4,
        // giving 4 solid and 3 x 4 = 12 anti-aliased.
        float thickness;
    };
    const Case cases[] = {{"solid", false, 4.0f}, {"anti-aliased: three times the width", true, 12.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        canvas.images.clear();
        PelGuiDraw::DrawLine(Vector2(10, 20), Vector2(110, 20), Color(1, 1, 1, 1), 4.0f, c.antiAlias);
        ASSERT_EQ(canvas.images.size(), 1u);
        const Matrix4x4& m = canvas.images[0].matrix;
        // The matrix maps a unit square onto the line's quad, so two opposite corners give its
        // size: from x 10 to 110 the difference is 100. This holds only because the line is
        // horizontal; on a slanted one length and thickness would mix in both axes. The absolute
        // values allow for either corner coming first.
        const Vector3 first = m.TransformPointAffine(Vector3(0, 0, 0));
        const Vector3 last = m.TransformPointAffine(Vector3(1, 1, 0));
        EXPECT_NEAR(std::abs(last.x - first.x), 100.0f, 1e-3f);
        EXPECT_NEAR(std::abs(last.y - first.y), c.thickness, 1e-3f);
    }
}

TEST_F(PelkariLines, ACurveIsDrawnAsItsSegmentsThroughItsPoints)
{
    // The arguments run start, start tangent, end, end tangent. At 0.5 the weights are 1/8, 3/8,
    // 3/8 and 1/8, so x = 3/8 x 100 + 1/8 x 100 = 50 and y = 3/8 x 100 + 3/8 x 100 = 75.
    const Vector2 a(0, 0), at(0, 100), b(100, 0), bt(100, 100);
    EXPECT_TRUE(Near(PelGuiDraw::BezierPoint(a, at, b, bt, 0.0f), a));
    EXPECT_TRUE(Near(PelGuiDraw::BezierPoint(a, at, b, bt, 1.0f), b));
    EXPECT_TRUE(Near(PelGuiDraw::BezierPoint(a, at, b, bt, 0.5f), Vector2(50, 75))) << "the cubic's midpoint";
    // Each point is scaled by its factors one after another: here that rounds to the float just above
    // the one the factors' product would give (3.96999955).
    EXPECT_EQ(PelGuiDraw::BezierPoint(Vector2(1, 0), Vector2(10, 0), Vector2(1, 0), Vector2(30, 0), 0.1f).x, 0x1.fc28f4p+1f);
    harness.SetPlatform(8);
    PelGuiDraw::DrawBezier(a, at, b, bt, Color(0, 1, 0, 1), 1.0f, false, 10);
    EXPECT_TRUE(canvas.images.empty());
    harness.SetPlatform(PelGuiDraw::kCentredPlatform);
    PelGuiDraw::DrawBezier(a, at, b, bt, Color(0, 1, 0, 1), 1.0f, false, 10);
    // The count holds because each of the ten steps is far longer than 0.01; a shorter one would
    // draw nothing and lower it.
    EXPECT_EQ(canvas.images.size(), 10u) << "one line a segment";
    ExpectGivenBack();
}
} // namespace
} // namespace pelkaritest
