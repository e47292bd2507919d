// The immediate-mode bar renderers in the headless player's GUI pass, checked as values from a
// recording of what each pass drew: placement on the screen and sizing, the filled bar's blink and edge
// sprite, the row of icons, the frame sheet, the transformed needle, the data upgrade and values from
// data outside their tables.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIContent.h"
#include "Scripts/Engine/GUISkin.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererFilled.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererRepeated.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererSequence.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererTransform.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "VitraneTestSupport.h"

namespace vitranetest
{
// Draws a renderer's label from its own GUI pass under a GUI colour of its own, and notes the colour
// in force afterwards.
class VitraneLabelProbe final : public QuarnEngine::ScriptBehaviour
{
public:
    // Runs inside the player's GUI pass because the label and the needle need a current GUI event.
    // Each half sets a GUI state that differs from the one expected afterwards, so a draw that
    // merely left the state alone would be noticed.
    void OnGUI()
    {
        // Other GUI events leave before anything is drawn or counted, so passes counts repaints
        // only.
        if (!VitraneToolkit::VitraneRendererBase::IsRepaintEvent())
            return;
        if (renderer)
        {
            QuarnEngine::GUI::set_color(QuarnEngine::Color(0, 1, 0, 1));
            renderer->DrawLabel();
            after = QuarnEngine::GUI::get_color();
        }
        if (needle)
        {
            // A scale of 2 is plainly not the identity, so finding the identity afterwards shows
            // that the draw put it there itself.
            QuarnEngine::GUI::set_matrix(QuarnEngine::Matrix4x4::Scale(QuarnEngine::Vector3(2, 2, 1)));
            needle->DrawTransformed();
            afterMatrix = QuarnEngine::GUI::get_matrix();
            // The probe sets the identity itself as well, so its scale cannot leak into later
            // draws if the needle's draw leaves some other matrix.
            QuarnEngine::GUI::set_matrix(QuarnEngine::Matrix4x4::get_identity());
        }
        // Tests check this count before they trust the noted colour or matrix; at 0 those fields
        // would still hold their initial values.
        ++passes;
    }
    // Empty until a test fills it in. The two references are independent, and OnGUI skips the half
    // whose reference is not set.
    scripting::Ref<VitraneToolkit::VitraneGuiRendererBase> renderer;
    scripting::Ref<VitraneToolkit::VitraneGuiRendererTransform> needle;
    QuarnEngine::Color after;
    QuarnEngine::Matrix4x4 afterMatrix;
    int passes = 0;
};

namespace
{
using namespace VitraneToolkit;
using QuarnEngine::Color;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

constexpr float kGuiTolerance = 1e-3f;

// Collects every draw that the renderers report, so that tests can check rectangles, tints,
// matrices and materials as values without reading pixels.
class VitraneGuiRenderers : public VitraneSceneTest
{
protected:
    void SetUp() override
    {
        VitraneSceneTest::SetUp();
        // The observer is shared by all GUI renderers and holds this fixture's address, so it is
        // valid only while the fixture lives.
        VitraneGuiRendererBase::Observer() = [this](const VitraneGuiDraw& draw) { draws.push_back(draw); };
    }
    void TearDown() override
    {
        // Taken off before the base class ends the scene, so nothing drawn or called later can
        // reach this fixture through the captured pointer.
        VitraneGuiRendererBase::Observer() = nullptr;
        draws.clear();
        VitraneSceneTest::TearDown();
    }
    // The bar and the renderer sit on one game object, which is where the renderer finds its bar.
    // Values run from 0 to range, so with the default range the value reads as a percentage.
    template<class T>
    Ref<T> MakeGuiBar(int32_t value, int32_t range = 100)
    {
        Ref<VitraneBar> bar = MakeBar("Gui Bar", 0, range, value);
        return bar->get_gameObject()->AddComponent<T>();
    }
    // The draws of the last frame's repaint.
    std::vector<VitraneGuiDraw> Frame()
    {
        // Clears first, so draws from earlier frames are not mixed in. The result is a copy, and a
        // test can keep it while it steps further frames.
        draws.clear();
        harness.StepFrame();
        return draws;
    }
    // Keeps the order of drawing. A kind that was not drawn gives an empty list, so callers check
    // the size before they index.
    static std::vector<VitraneGuiDraw> OfKind(const std::vector<VitraneGuiDraw>& all, VitraneGuiDrawKind kind)
    {
        std::vector<VitraneGuiDraw> out;
        for (const VitraneGuiDraw& d : all)
            if (d.kind == kind)
                out.push_back(d);
        return out;
    }
    static void ExpectRect(const Rect& got, const Rect& want, const std::string& what)
    {
        EXPECT_NEAR(got.x, want.x, kGuiTolerance) << what;
        EXPECT_NEAR(got.y, want.y, kGuiTolerance) << what;
        EXPECT_NEAR(got.width, want.width, kGuiTolerance) << what;
        EXPECT_NEAR(got.height, want.height, kGuiTolerance) << what;
    }

    std::vector<VitraneGuiDraw> draws;
};

TEST_F(VitraneGuiRenderers, TheBoxIsPlacedFromItsScreenAnchorTransformAndTrackedObject)
{
    SetCurrentScreenSize(1025, 768);
    Ref<VitraneGuiRendererFilled> renderer = MakeGuiBar<VitraneGuiRendererFilled>(50);
    renderer->barTexture = MakeTexture(100, 20, Color(1, 1, 1, 1));
    renderer->sizing = VitraneGuiSizing::Pixels;
    renderer->screenAnchor = VitraneGuiPivot::Center;
    // Half of 1025 rounds down to 512, and 512 - 50 = 462; vertically 768 / 2 - 10 = 374. Without
    // the rounding x would be 462.5.
    const Vector2 centre = renderer->ScreenPosition(Vector2(0, 0), Vector2(100, 20));
    EXPECT_NEAR(centre.x, 462.0f, kGuiTolerance);
    EXPECT_NEAR(centre.y, 374.0f, kGuiTolerance);
    // The stored offset is not zero by default (untouched boxes in other tests begin at (10, 10)),
    // so it is cleared before the drawn box is compared with the bare centre.
    renderer->position = Vector2(0, 0);
    const std::vector<VitraneGuiDraw> drawn = OfKind(Frame(), VitraneGuiDrawKind::HorizontalFill);
    ASSERT_EQ(drawn.size(), 1u) << "the bar, cut by the horizontal fill";
    ExpectRect(drawn[0].screenRect, Rect(462, 374, 100, 20), "drawn at the centre");
    EXPECT_NEAR(drawn[0].progress, 0.5f, kGuiTolerance);
    EXPECT_EQ(drawn[0].invert, 0.0f);
    // Compared by identity: the draw must use the renderer's own material from its list, not an
    // equal copy.
    EXPECT_EQ(drawn[0].material.Get(), (*renderer->get_materials())[2].Get()) << "material 2: horizontal fill, plain";
    EXPECT_EQ(static_cast<int32_t>(drawn[0].material->get_hideFlags()), VitraneGuiRendererBase::kMaterialHideFlags);
    // Premultiplied: the material of the other variant, and the colour multiplied by its alpha.
    renderer->premultipliedAlpha = true;
    // Red 1 at alpha 0.5 is expected as red 0.5, with alpha itself still 0.5. The material moves
    // from place 2 to place 3, the premultiplied neighbour.
    renderer->barColor = Color(1, 0, 0, 0.5f);
    const std::vector<VitraneGuiDraw> premultiplied = OfKind(Frame(), VitraneGuiDrawKind::HorizontalFill);
    ASSERT_EQ(premultiplied.size(), 1u);
    EXPECT_EQ(premultiplied[0].material.Get(), (*renderer->get_materials())[3].Get());
    EXPECT_NEAR(premultiplied[0].tint.r, 0.5f, kGuiTolerance);
    EXPECT_NEAR(premultiplied[0].tint.a, 0.5f, kGuiTolerance);
    renderer->premultipliedAlpha = false;

    // An anchor outside the table places the box as TopLeft, without a message.
    renderer->screenAnchor = static_cast<VitraneGuiPivot>(12);
    const Vector2 odd = renderer->ScreenPosition(Vector2(5, 6), Vector2(100, 20));
    EXPECT_NEAR(odd.x, 5.0f, kGuiTolerance);
    EXPECT_NEAR(odd.y, 6.0f, kGuiTolerance);

    renderer->screenAnchor = VitraneGuiPivot::TopLeft;
    renderer->useTransform = true;
    // World y points up and GUI y points down, so y = 2 becomes -2 while x stays 3. One world unit
    // counts as one pixel here.
    renderer->get_transform()->set_position(Vector3(3, 2, 0));
    const Vector2 based = renderer->ScreenPosition(Vector2(0, 0), Vector2(100, 20));
    EXPECT_NEAR(based.x, 3.0f, kGuiTolerance);
    EXPECT_NEAR(based.y, -2.0f, kGuiTolerance);
    SetCurrentScreenSize(1000, 500);
    // Now the transform's position counts in whole screens: 3 x 1000 = 3000 across and -2 x 500 =
    // -1000 down.
    renderer->transformRelativeToScreen = true;
    const Vector2 relative = renderer->ScreenPosition(Vector2(0, 0), Vector2(100, 20));
    EXPECT_NEAR(relative.x, 3000.0f, kGuiTolerance);
    EXPECT_NEAR(relative.y, -1000.0f, kGuiTolerance);
    renderer->useTransform = false;

    // A tracked object: beside the camera is visible, behind it draws nothing at all.
    Ref<QuarnEngine::GameObject> eye = QuarnEngine::GameObject::New("Eye");
    Ref<QuarnEngine::Camera> camera = eye->AddComponent<QuarnEngine::Camera>();
    Ref<QuarnEngine::GameObject> followed = QuarnEngine::GameObject::New("Followed");
    renderer->trackedObject = followed;
    renderer->trackingCamera = camera;
    // The camera stands at the origin looking along +z. At (5, 0, 0) the object is exactly
    // sideways, the limit that still counts as visible; at (0, 0, -3) the product is negative.
    followed->get_transform()->set_position(Vector3(5, 0, 0));
    EXPECT_TRUE(renderer->IsVisible()) << "dot product 0";
    followed->get_transform()->set_position(Vector3(0, 0, -3));
    EXPECT_FALSE(renderer->IsVisible());
    EXPECT_TRUE(Frame().empty());
    // Neither its own camera nor a main one: not drawn, one warning.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(eye));
    renderer->trackingCamera = nullptr;
    // Makes sure that no main camera is left to fall back on, otherwise the checks below would
    // prove nothing.
    ASSERT_FALSE(QuarnEngine::Object::OperatorBool(QuarnEngine::Camera::get_main()));
    harness.StepFrames(3);
    EXPECT_FALSE(renderer->IsVisible());
    // Three frames and a direct call to IsVisible have all met the missing camera by now, and the
    // warning must still stand in the log only once.
    EXPECT_EQ(harness.Log().CountContaining(VitraneGuiRendererBase::kNoCameraWarning), 1u);
}

TEST_F(VitraneGuiRenderers, StoredSizesBecomePixelsByTheSizingAndBack)
{
    SetCurrentScreenSize(800, 600);
    Ref<VitraneGuiRendererFilled> renderer = MakeGuiBar<VitraneGuiRendererFilled>(50);
    renderer->barTexture = MakeTexture(200, 50, Color(1, 1, 1, 1));
    renderer->sizing = VitraneGuiSizing::ScreenHeight;
    // Only the height is used: 0.1 x 600 = 60 pixels. The width follows from the texture's 200 to
    // 50 shape, 60 x 4 = 240, so the odd 7 must have no effect.
    renderer->size = Vector2(7, 0.1f);
    const Vector2 tall = renderer->SizeInPixels();
    EXPECT_NEAR(tall.x, 240.0f, kGuiTolerance);
    EXPECT_NEAR(tall.y, 60.0f, kGuiTolerance);
    renderer->sizing = VitraneGuiSizing::Native;
    renderer->SetSizeInPixels(10, 10);
    EXPECT_NEAR(renderer->size.x, 7.0f, kGuiTolerance) << "Native stores nothing";
    renderer->sizing = VitraneGuiSizing::ScreenFraction;
    // The way back divides by the screen: 400 / 800 = 0.5 and 60 / 600 = 0.1.
    renderer->SetSizeInPixels(400, 60);
    EXPECT_NEAR(renderer->size.x, 0.5f, kGuiTolerance);
    EXPECT_NEAR(renderer->size.y, 0.1f, kGuiTolerance);
    // A sizing outside the table logs one error at every call, and uses the stored size as pixels.
    renderer->sizing = static_cast<VitraneGuiSizing>(9);
    // The message ends in the number that was stored, so the log tells which value the data held.
    const std::string badSizing = std::string(VitraneGuiRendererBase::kSizingMessage) + "9";
    harness.Log().ExpectError(badSizing);
    ExpectLoggedEveryFrame(harness, badSizing);
    // Counted after the frames have run, because each frame logs the error too. From here no frame
    // is stepped, so each further entry belongs to one direct call.
    const size_t logged = harness.Log().Count(badSizing);
    const Vector2 raw = renderer->SizeInPixels();
    // The 0.5 stored as a screen fraction is now read as half a pixel: the number is passed
    // through unchanged.
    EXPECT_NEAR(raw.x, 0.5f, kGuiTolerance);
    EXPECT_EQ(harness.Log().Count(badSizing), logged + 1) << "one error for the call";
    renderer->SetSizeInPixels(30, 40);
    EXPECT_EQ(harness.Log().Count(badSizing), logged + 2) << "and one for storing a size";
    EXPECT_NEAR(renderer->size.x, 30.0f, kGuiTolerance) << "stored as pixels";
}

TEST_F(VitraneGuiRenderers, TheFilledBarBlinksAtItsThresholdAndItsEdgeSpriteFadesAndSpins)
{
    Ref<VitraneGuiRendererFilled> renderer = MakeGuiBar<VitraneGuiRendererFilled>(20);
    renderer->barTexture = MakeTexture(100, 20, Color(1, 1, 1, 1));
    renderer->sizing = VitraneGuiSizing::Pixels;
    renderer->blinkEnabled = true;
    renderer->blinkRate = 4.0f;
    // Steps up to 40 frames and stops at the first one with the blink on. A false result means
    // that it was off after every one of them.
    const auto blinks = [&] {
        for (int i = 0; i < 40; ++i)
        {
            harness.StepFrame();
            if (renderer->get_blinkOn())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(blinks()) << "at 0.2, at or below the threshold";
    // One point above the last value that blinks. Every frame from the first must be off, so a
    // blink that was on when the value rose has to end at once.
    renderer->GetBar()->currentValue = 21;
    EXPECT_FALSE(blinks()) << "at 0.21";
    renderer->blinkEnabled = false;

    // The edge sprite: 31 x 17 is drawn 30 x 16, centred on the edge; faded near the ends, turned by the value.
    renderer->edgeEffectEnabled = true;
    renderer->edgeEffectTexture = MakeTexture(31, 17, Color(1, 1, 1, 1));
    // The alpha climbs over the first fifth of the range and falls over the last: 10 / 20 = 0.5,
    // (100 - 95) / 20 = 0.25, and 1 in between. The angle is one degree for each point of value.
    const struct
    {
        int32_t value;
        float alpha;
        float degrees;
    } cases[] = {{10, 0.5f, 10.0f}, {95, 0.25f, 95.0f}, {50, 1.0f, 50.0f}};
    for (const auto& c : cases)
    {
        renderer->GetBar()->currentValue = c.value;
        // One frame passes with the new value before the recorded one, so the draws compared below
        // do not depend on what the previous case left.
        harness.StepFrame();
        const std::vector<VitraneGuiDraw> tinted = OfKind(Frame(), VitraneGuiDrawKind::Tinted);
        ASSERT_EQ(tinted.size(), 1u) << c.value;
        const Vector2 edge = renderer->EdgeEffectPoint();
        // Half of 31 x 17 is cut to 15 x 8 before it is doubled again, which keeps the sprite on
        // whole pixels around the edge: at value 10 the edge is x = 20 and the sprite starts at 5.
        ExpectRect(tinted[0].screenRect, Rect(edge.x - 15, edge.y - 8, 30, 16), "edge sprite at " + std::to_string(c.value));
        // The box begins at x = 10 and is 100 wide, so a value of 95 puts the edge at 105.
        EXPECT_NEAR(edge.x, 10.0f + 100.0f * c.value / 100.0f, kGuiTolerance) << "the fill's edge";
        EXPECT_NEAR(tinted[0].tint.a, c.alpha, kGuiTolerance) << c.value;
        // The matrix turns about the edge point: the point stays, a point right of it goes round.
        const QuarnEngine::Vector4 moved = tinted[0].guiMatrix * QuarnEngine::Vector4(edge.x + 1.0f, edge.y, 0.0f, 1.0f);
        // The factor turns radians into degrees. Measuring from the edge point is enough, since a
        // rotation about that point leaves it in place; the angles used stay within the -180 to
        // 180 that atan2 returns.
        const float turned = std::atan2(moved.y - edge.y, moved.x - edge.x) * 57.29578f;
        EXPECT_NEAR(turned, c.degrees, 0.01f) << c.value;
    }

    // Every other direction, linear or radial, puts the edge point at (0, 0), where the sprite is drawn.
    for (const VitraneFillDirection direction :
         {VitraneFillDirection::RightToLeft, VitraneFillDirection::TopToBottom, VitraneFillDirection::RadialClockwise})
    {
        // The value is still 50 from the last case, so an edge that followed the fill would not be
        // at the origin.
        renderer->fillDirection = direction;
        harness.StepFrame();
        const Vector2 edge = renderer->EdgeEffectPoint();
        EXPECT_EQ(edge.x, 0.0f) << static_cast<int>(direction);
        EXPECT_EQ(edge.y, 0.0f) << static_cast<int>(direction);
        const std::vector<VitraneGuiDraw> tinted = OfKind(Frame(), VitraneGuiDrawKind::Tinted);
        ASSERT_EQ(tinted.size(), 1u) << static_cast<int>(direction);
        // The sprite is still centred on the point, so three quarters of it lie off the screen.
        ExpectRect(tinted[0].screenRect, Rect(-15, -8, 30, 16), "edge sprite at the origin");
    }
}

TEST_F(VitraneGuiRenderers, IconsLightUpToTheValueAndStepInWholePixels)
{
    Ref<VitraneGuiRendererRepeated> renderer = MakeGuiBar<VitraneGuiRendererRepeated>(50);
    renderer->iconTexture = MakeTexture(26, 26, Color(1, 1, 1, 1));
    renderer->slotTexture = MakeTexture(26, 26, Color(0.5f, 0.5f, 0.5f, 1));
    harness.StepFrame();
    const std::vector<VitraneGuiDraw> drawn = Frame();
    // Half of five icons is 2.5: icons 0 and 1 are whole and icon 2 is partly lit. Slots are drawn
    // for all five, lit or not.
    ASSERT_EQ(drawn.size(), 5u + 3u) << "five slots, two whole icons and the half one";
    // 1.2 x 26 = 31.2 advances 31 pixels per icon.
    std::vector<float> slots;
    // Slots are told from icons by their texture, because both are drawn as the same kind.
    for (const VitraneGuiDraw& d : drawn)
        if (d.texture.Get() == renderer->slotTexture.Get())
            slots.push_back(d.screenRect.x);
    ASSERT_EQ(slots.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(slots[i], 10.0f + 31.0f * i, kGuiTolerance) << i;
    // Slot and icon by turns: icon 2, at half size about its centre, follows the third slot.
    const VitraneGuiDraw& half = drawn[5];
    // The order is slot 0, icon 0, slot 1, icon 1, slot 2, icon 2, slot 3, slot 4, so the partial
    // icon has index 5. A change in drawing order, which decides what covers what, shows up here.
    EXPECT_EQ(half.texture.Get(), renderer->iconTexture.Get());
    // The third place starts at 10 + 2 x 31 = 72. Half of 26 is 13, and (26 - 13) / 2 = 6.5 on
    // each side keeps the centre, so the icon begins at 78.5.
    ExpectRect(half.screenRect, Rect(10 + 62 + 6.5f, 10 + 6.5f, 13, 13), "grown to half about its centre");

    // A count above the range is lowered by the update, without a word.
    const size_t entries = harness.Log().EntryCount();
    // The update writes the limit of 1000 back into the field itself, so the stored count changes
    // and not only the number drawn.
    renderer->iconCount = 5000;
    harness.StepFrames(2);
    EXPECT_EQ(renderer->iconCount, 1000);
    // With 1000 icons the value lights exactly 500 and nothing is left over, yet the partial icon
    // is still drawn: 1501 draws.
    EXPECT_EQ(OfKind(Frame(), VitraneGuiDrawKind::Tinted).size(), 1000u + 500u + 1u) << "slots, lit icons, the partial one";
    EXPECT_EQ(harness.Log().EntryCount(), entries);

    // Cut icons with a direction outside the table: an error every frame, the other icons drawn.
    renderer->iconCount = 5;
    renderer->partialMode = VitraneGuiPartialMode::Cut;
    // The cast stores a number without a named direction, as scene data could.
    renderer->cutDirection = static_cast<VitraneGuiCutDirection>(7);
    const std::string badCut = std::string(VitraneGuiRendererRepeated::kCutDirectionMessage) + "7";
    harness.Log().ExpectError(badCut);
    EXPECT_EQ(ExpectLoggedEveryFrame(harness, badCut), 1u) << "once a frame";
    // Five slots and two whole icons remain. The partial icon alone is left out, as it is the one
    // that needs the direction.
    EXPECT_EQ(Frame().size(), 5u + 2u);
}

TEST_F(VitraneGuiRenderers, TheSheetShowsTheCellOfTheValue)
{
    Ref<VitraneGuiRendererSequence> renderer = MakeGuiBar<VitraneGuiRendererSequence>(0);
    renderer->sheetTexture = MakeTexture(64, 64, Color(1, 1, 1, 1));
    // Cells are numbered from the top left, row by row, on a sheet of 2 x 2. Source rectangles are
    // fractions of the texture with y up, so the top row begins at y = 0.5.
    const struct
    {
        int32_t value;
        bool manual;
        int32_t count;
        Rect source;
    } cases[] = {
        {0, false, 4, Rect(0, 0.5f, 0.5f, 0.5f)},   {30, false, 4, Rect(0.5f, 0.5f, 0.5f, 0.5f)},
        {50, false, 4, Rect(0, 0, 0.5f, 0.5f)},     {100, false, 4, Rect(0.5f, 0, 0.5f, 0.5f)},
        {100, true, 3, Rect(0, 0, 0.5f, 0.5f)},     // three frames never show the last cell
        {100, true, 6, Rect(0.5f, -0.5f, 0.5f, 0.5f)}, // a count beyond the sheet picks a row below it
        {100, true, 0, Rect(0, 0.5f, 0.5f, 0.5f)},  // a count of 0 is one frame
    };
    for (const auto& c : cases)
    {
        // With manual set, the frame count decides how many cells are used. At value 100, a count
        // of 6 picks cell 5, which is column 1 of row 2; its lower edge is 1 - 3 x 0.5 = -0.5, and
        // it is not clamped to the sheet.
        renderer->GetBar()->currentValue = c.value;
        renderer->manualFrameCount = c.manual;
        renderer->frameCount = c.count;
        harness.StepFrame();
        const std::vector<VitraneGuiDraw> drawn = Frame();
        ASSERT_EQ(drawn.size(), 1u) << c.value;
        ExpectRect(drawn[0].sourceRect, c.source, "value " + std::to_string(c.value) + " count " + std::to_string(c.count));
    }
    // A width that three columns do not divide evenly: 256 / 3 is 85.33 and the size is cut to 85;
    // 128 / 2 gives 64.
    renderer->sheetTexture = MakeTexture(256, 128, Color(1, 1, 1, 1));
    renderer->columns = 3;
    renderer->rows = 2;
    const Vector2 native = renderer->NativeSize();
    EXPECT_NEAR(native.x, 85.0f, kGuiTolerance);
    EXPECT_NEAR(native.y, 64.0f, kGuiTolerance);
    // An empty texture list draws nothing, label included.
    renderer->frameSource = VitraneGuiFrameSource::TextureList;
    // The label is switched on so that the empty result also covers it: without a texture the
    // drawing ends before the label.
    renderer->labelEnabled = true;
    EXPECT_TRUE(Frame().empty());
}

TEST_F(VitraneGuiRenderers, TheNeedleTurnsAboutItsPivotAtTheBoxCentreAndLeavesTheIdentityGuiMatrix)
{
    Ref<VitraneGuiRendererTransform> renderer = MakeGuiBar<VitraneGuiRendererTransform>(50);
    Ref<VitraneTextureLayer> dial = scripting::MakeRef<VitraneTextureLayer>();
    // The dial is 200 x 100 and the box 100 x 50, so everything is scaled by 0.5, the needle
    // included. The dial is the size reference here, not the needle's own image.
    dial->texture = MakeTexture(200, 100, Color(0, 0, 1, 1));
    renderer->backgroundLayers = VitraneTextureLayerArray::New(1);
    (*renderer->backgroundLayers)[0] = dial;
    renderer->image->texture = MakeTexture(20, 80, Color(1, 0, 0, 1));
    renderer->imagePivot = Vector2(0.5f, 0.9f);
    renderer->sizing = VitraneGuiSizing::Pixels;
    renderer->size = Vector2(100, 50);
    harness.StepFrame();
    std::vector<VitraneGuiDraw> drawn = Frame();
    ASSERT_EQ(drawn.size(), 2u) << "the dial and the needle";
    ExpectRect(drawn[0].screenRect, Rect(10, 10, 100, 50), "the dial over the box");
    const QuarnEngine::Matrix4x4& m = drawn[1].guiMatrix;
    // The pivot in the needle's own pixels is (0.5 x 20, 0.9 x 80) = (10, 72). The box runs from
    // (10, 10) with size 100 x 50, so its centre is (60, 35).
    const QuarnEngine::Vector4 pivot = m * QuarnEngine::Vector4(10.0f, 72.0f, 0.0f, 1.0f);
    EXPECT_NEAR(pivot.x, 60.0f, kGuiTolerance) << "the needle's pivot at the box's centre";
    EXPECT_NEAR(pivot.y, 35.0f, kGuiTolerance);
    // The image's top left lies 10 left of the pivot and 72 above it. Halved, that is 5 and 36,
    // which gives (55, -1).
    const QuarnEngine::Vector4 corner = m * QuarnEngine::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(corner.x, 60.0f - 5.0f, kGuiTolerance) << "scaled by 0.5 like the dial";
    EXPECT_NEAR(corner.y, 35.0f - 36.0f, kGuiTolerance);

    // A quarter turn keeps the pivot where it is.
    renderer->rotateEnabled = true;
    // Start and end are equal, so the angle is 90 whatever the bar's value is.
    renderer->rotateFunction->startValue = 90.0f;
    renderer->rotateFunction->endValue = 90.0f;
    harness.StepFrame();
    drawn = Frame();
    ASSERT_EQ(drawn.size(), 2u);
    // Turning about any other point, or turning before the pivot has been moved to its place,
    // would carry this point away from the centre.
    const QuarnEngine::Vector4 still = drawn[1].guiMatrix * QuarnEngine::Vector4(10.0f, 72.0f, 0.0f, 1.0f);
    EXPECT_NEAR(still.x, 60.0f, kGuiTolerance);
    EXPECT_NEAR(still.y, 35.0f, kGuiTolerance);

    // Drawn under a scaled GUI, the image leaves the identity in force after it, not the scale.
    Ref<VitraneLabelProbe> probe = renderer->get_gameObject()->AddComponent<VitraneLabelProbe>();
    // Only the needle is set, so the probe leaves its label half out. The renderer goes on drawing
    // itself in the same pass.
    probe->needle = renderer;
    harness.StepFrame();
    ASSERT_GT(probe->passes, 0);
    EXPECT_TRUE(QuarnEngine::Matrix4x4::OperatorEqual(probe->afterMatrix, QuarnEngine::Matrix4x4::get_identity()));
}

TEST_F(VitraneGuiRenderers, TheLabelIsOutlinedPlacedByItsPivotAndLeavesTheGuiColourWhite)
{
    Ref<VitraneGuiRendererRepeated> row = MakeGuiBar<VitraneGuiRendererRepeated>(50);
    row->iconTexture = MakeTexture(20, 20, Color(1, 1, 1, 1));
    row->labelEnabled = true;
    // The format has no placeholder, so the text does not depend on the value.
    row->labelFormat = "Lives";
    row->labelColor = Color(1, 1, 0, 1);
    row->labelPosition = Vector2(0, 0);
    row->screenAnchor = VitraneGuiPivot::TopRight;
    Ref<VitraneLabelProbe> probe = row->get_gameObject()->AddComponent<VitraneLabelProbe>();
    harness.StepFrame();
    // Set after a first frame, so the probe's extra label appears only once both components have
    // been running.
    probe->renderer = row;
    const std::vector<VitraneGuiDraw> labels = OfKind(Frame(), VitraneGuiDrawKind::Label);
    ASSERT_GT(probe->passes, 0);
    // One label is five draws. The renderer's own label and the probe's are both recorded, so the
    // total is a multiple of 5 and not exactly 5.
    ASSERT_EQ(labels.size() % 5, 0u);
    ASSERT_GE(labels.size(), 5u);
    // Four outline copies a pixel off each way in the outline colour, then the text in its own colour.
    const Rect box = labels[4].screenRect;
    // The offsets stand in the order in which the copies are drawn: right, left, down, up.
    const float offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(labels[i].screenRect.x, box.x + offsets[i][0], kGuiTolerance) << i;
        EXPECT_NEAR(labels[i].screenRect.y, box.y + offsets[i][1], kGuiTolerance) << i;
        EXPECT_EQ(labels[i].tint.a, 1.0f);
        // The label colour is yellow, with red at 1, so a red of 0 tells the outline from the
        // text.
        EXPECT_EQ(labels[i].tint.r, 0.0f) << "the outline is black";
    }
    EXPECT_EQ(labels[4].tint.g, 1.0f);
    EXPECT_EQ(labels[4].tint.b, 0.0f) << "the text in the label colour";
    EXPECT_EQ(labels[4].text, "Lives");
    // The row is anchored at the screen's right edge; the label stays at the stored position.
    const Vector2 start = row->ScreenPosition(row->RoundVector(row->PositionInPixels()), row->SizeInPixels());
    // The row is placed by the size of a single icon, 20 pixels, and not by its whole length. The
    // stored offset of 10 is then added, which takes it 10 pixels closer to the edge than the
    // icon's width alone.
    EXPECT_NEAR(start.x, kScreenWidth - 20 + 10, kGuiTolerance);
    EXPECT_NEAR(box.x, 10.0f, kGuiTolerance) << "the label is placed from the unanchored position";
    // Whatever colour was in force before it (the probe's green), the label leaves white behind.
    EXPECT_EQ(probe->after.r, 1.0f);
    EXPECT_EQ(probe->after.g, 1.0f);
    EXPECT_EQ(probe->after.b, 1.0f);
    EXPECT_EQ(probe->after.a, 1.0f);

    // A pivot outside the table: an error at every placing of the label, the box left where it is.
    row->labelPivot = static_cast<VitraneGuiPivot>(11);
    // The number of the unknown pivot closes the message, as it does for an unknown sizing.
    const std::string badPivot = std::string(VitraneGuiRendererBase::kPivotMessage) + "11";
    harness.Log().ExpectError(badPivot);
    ExpectLoggedEveryFrame(harness, badPivot);
}

TEST_F(VitraneGuiRenderers, ANeedleWithoutAReferenceSizeIsNotDrawn)
{
    Ref<VitraneGuiRendererTransform> renderer = MakeGuiBar<VitraneGuiRendererTransform>(50);
    renderer->image->texture = MakeTexture(20, 80, Color(1, 0, 0, 1));
    // Before any update has found a reference texture its size is zero: no infinite scale is drawn.
    renderer->DrawTransformed();
    // Called again to show that the warning is given once and not at each call.
    renderer->DrawTransformed();
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(harness.Log().CountContaining(VitraneGuiRendererBase::kZeroReferenceWarning), 1u);
    harness.StepFrame();
    // No dial is set, so the needle's image serves as its own reference as soon as an update has
    // run; nothing else was changed between the failing calls and this one.
    EXPECT_FALSE(Frame().empty()) << "the image's own size is the reference from the first update";
}

TEST_F(VitraneGuiRenderers, ARendererWithoutABarFailsInEveryFrameAndDrawsNothing)
{
    // The sequence asks for its bar in its update and in every pass before it draws.
    Ref<VitraneGuiRendererSequence> renderer = QuarnEngine::GameObject::New("No Bar")->AddComponent<VitraneGuiRendererSequence>();
    // The sheet is set, so the missing bar is the only thing that keeps the renderer from drawing.
    renderer->sheetTexture = MakeTexture(10, 10, Color(1, 1, 1, 1));
    harness.Log().ExpectError(VitraneRendererBase::kNoBarMessage);
    harness.StepFrames(2);
    // Unlike the camera and zero size warnings, this error is repeated in every frame and is not
    // held back after the first.
    ExpectLoggedEveryFrame(harness, VitraneRendererBase::kNoBarMessage);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(VitraneGuiRenderers, AShaderThatCannotBeFoundIsNamedOnceAndNothingIsDrawn)
{
    const char* gone = VitraneGuiShaders::kNames[5];
    const Ref<QuarnEngine::Shader> shader = QuarnEngine::Shader::Find(gone);
    // Checks that the shader could be found before it is destroyed, so the failed search
    // afterwards is due to the destruction and not to a wrong name.
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(shader));
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(shader), true);
    ASSERT_FALSE(QuarnEngine::Object::OperatorBool(QuarnEngine::Shader::Find(gone)));
    Ref<VitraneGuiRendererFilled> renderer = MakeGuiBar<VitraneGuiRendererFilled>(50);
    renderer->barTexture = MakeTexture(100, 20, Color(1, 1, 1, 1));
    harness.Log().ExpectError(VitraneGuiRendererBase::kMissingShaderMessage);
    harness.StepFrame();
    // One missing shader stops the whole renderer, even though the others in the table can still
    // be found.
    EXPECT_TRUE(Frame().empty()) << "no draw, not even with the materials that were found";
    harness.StepFrames(3);
    // Five frames have been stepped by now, and the message with the shader's name must be there
    // once: the failure is remembered, not reported anew at each attempt.
    EXPECT_EQ(harness.Log().Count(std::string(VitraneGuiRendererBase::kMissingShaderMessage) + gone), 1u);
}

TEST_F(VitraneGuiRenderers, DataOfTheFirstVersionIsUpgradedOnce)
{
    Ref<VitraneGuiRendererFilled> filled = MakeGuiBar<VitraneGuiRendererFilled>(50);
    // The old yes or no setting for sizes relative to the screen becomes one of the values of
    // sizing.
    filled->legacyScreenSize = true;
    filled->legacyBackgroundTexture = MakeTexture(4, 4, Color(1, 1, 1, 1));
    filled->legacyBackgroundColor = Color(1, 0, 0, 1);
    filled->UpgradeData();
    EXPECT_EQ(filled->sizing, VitraneGuiSizing::ScreenFraction);
    EXPECT_EQ(filled->version, 171);
    // The single old background texture and its colour become the first entry of the layer list.
    // The old field is emptied, so the texture is held in one place only.
    ASSERT_EQ(filled->backgroundLayers->Length(), 1);
    EXPECT_EQ((*filled->backgroundLayers)[0]->tint.g, 0.0f);
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(filled->legacyBackgroundTexture));
    // A different choice made after the upgrade. Converting again would bring back ScreenFraction
    // and lose it, so the version number has to stop the second call.
    filled->sizing = VitraneGuiSizing::Pixels;
    filled->UpgradeData();
    EXPECT_EQ(filled->sizing, VitraneGuiSizing::Pixels) << "version 171 is not converted again";

    Ref<VitraneGuiRendererRepeated> icons = MakeGuiBar<VitraneGuiRendererRepeated>(50);
    icons->legacyNativeSize = false;
    // Old data holds the spacing in pixels, while the new form is a multiple of the icon's size.
    // Converting it needs the icon texture.
    icons->iconSpacing = Vector2(32, 0);
    icons->UpgradeData();
    EXPECT_EQ(icons->sizing, VitraneGuiSizing::Pixels);
    // The sizing is already converted while the version stays at 169, so the rest can be finished
    // by a later call when the texture is there.
    EXPECT_EQ(icons->version, 169) << "without the icon texture the spacing waits";
    icons->iconTexture = MakeTexture(16, 16, Color(1, 1, 1, 1));
    icons->UpgradeData();
    EXPECT_EQ(icons->version, 170);
    // 32 pixels divided by the icon's 16 give 2. A second division would give 0.125, which is why
    // the version moves on only together with the spacing.
    EXPECT_NEAR(icons->iconSpacing.x, 2.0f, kGuiTolerance);
}
} // namespace
} // namespace vitranetest

namespace vitranetest
{
namespace
{
// Data stored by the first version is upgraded when the scene is read, before anything draws it.
TEST(VitraneGuiStoredData, AStoredRendererOfTheFirstVersionIsUpgradedWhenItsSceneLoads)
{
    // No fixture here: the old data must be in the scene files before the player starts, so the
    // test writes the scene and starts a harness of its own.
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        GameObject& gauge = scene.AddGameObject("Gauge");
        // An ASSERT inside this lambda leaves only the lambda, which is why it returns nothing.
        // The failure is still recorded for the test.
        ASSERT_NE(scene.AddScript(gauge, FsmStoredNames::kBarsKit.assembly, FsmStoredNames::kBarsKit.nameSpace, "VitraneBar"), nullptr)
            << scene.GetError();
        // The renderer goes on the same object as the bar. Scripts are named by assembly,
        // namespace and class, as stored scenes name them.
        Component* renderer =
            scene.AddScript(gauge, FsmStoredNames::kBarsKit.assembly, FsmStoredNames::kBarsKit.nameSpace, "VitraneGuiRendererFilled");
        ASSERT_NE(renderer, nullptr) << scene.GetError();
        // Version 169 marks the data as not yet converted; with 171 the old setting in the next
        // line would be ignored.
        EXPECT_TRUE(scene.SetScriptField(*renderer, "version", scripting::Value(int32_t{169}))) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(*renderer, "legacyScreenSize", scripting::Value(true))) << scene.GetError();
    })) << harness.GetError();
    const Ref<VitraneToolkit::VitraneGuiRendererFilled> loaded = QuarnEngine::Object::FindObjectOfType<VitraneToolkit::VitraneGuiRendererFilled>();
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(loaded));
    // The test calls neither UpgradeData nor a frame step, so the values seen here come from the
    // load itself.
    EXPECT_EQ(loaded->version, 171);
    EXPECT_EQ(loaded->sizing, VitraneToolkit::VitraneGuiSizing::ScreenFraction);
    harness.Stop();
}
} // namespace
} // namespace vitranetest

// Makes the probe known to the script runtime under these names, so that it can be added to a game
// object like any other component.
SCRIPT_REGISTER_CLASS(vitranetest::VitraneLabelProbe, "QuarnKitsTests.dll", "VitraneTests", "VitraneLabelProbe")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The GUI pass finds the method by this name. If it were not listed, the probe would not be
    // called and its passes would stay at 0.
    c.Method<&vitranetest::VitraneLabelProbe::OnGUI>("OnGUI");
}
