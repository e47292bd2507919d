// Stamping, slicing, alpha raycasts and the image operations of the destructible, on the headless
// player with shape textures made pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KEvents.h"
#include "SkarvikTestSupport.h"

namespace skarviktest
{
namespace
{
using QuarnEngine::Matrix4x4;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
using Skarvik::K2KDestructible;
using Skarvik::K2KPoint;
using Skarvik::K2KRect;

using SkarvikStampTest = SkarvikSceneTest;

// Compares x and y only, within 1e-5 to absorb the rounding that a rotation adds; z takes no part.
void ExpectPoint(const Vector3& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
}

TEST_F(SkarvikStampTest, StampAndSliceMatricesPlaceTheShapeSquare)
{
    // The matrix carries the shape's unit square into local space, with (0.5, 0.5) landing on the
    // given position. At size 1 the corner (0, 0) therefore lies half a unit below and left of it.
    const Matrix4x4 stamp = K2KDestructible::CalculateStampMatrix(Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), 0.0f);
    ExpectPoint(stamp.TransformPointProjective(Vector3(0.5f, 0.5f, 0.0f)), 0.0f, 0.0f);
    ExpectPoint(stamp.TransformPointProjective(Vector3(0.0f, 0.0f, 0.0f)), -0.5f, -0.5f);
    // Size is applied before the turn: (1, 0.5) is 0.5 right of the shape's centre, times width 2
    // gives (1, 0), turned by 90 degrees gives (0, 1), and added to (3, 1) gives (3, 2).
    const Matrix4x4 turned = K2KDestructible::CalculateStampMatrix(Vector2(3.0f, 1.0f), Vector2(2.0f, 4.0f), 90.0f);
    // The width turns onto +y.
    ExpectPoint(turned.TransformPointProjective(Vector3(1.0f, 0.5f, 0.0f)), 3.0f, 2.0f);

    // For a slice the shape's y runs from the start point to the end point and its x spans the
    // thickness, centred on the line. With thickness 0.1 the sides lie at −0.05 and 0.05.
    const Matrix4x4 upward = K2KDestructible::CalculateSliceMatrix(Vector2(0.0f, 0.0f), Vector2(0.0f, 2.0f), 0.1f);
    ExpectPoint(upward.TransformPointProjective(Vector3(0.5f, 0.5f, 0.0f)), 0.0f, 1.0f);
    ExpectPoint(upward.TransformPointProjective(Vector3(0.0f, 0.0f, 0.0f)), -0.05f, 0.0f);
    ExpectPoint(upward.TransformPointProjective(Vector3(1.0f, 1.0f, 0.0f)), 0.05f, 2.0f);
    // A horizontal slice turns by −90 degrees: the shape's top lands on the end point.
    const Matrix4x4 across = K2KDestructible::CalculateSliceMatrix(Vector2(0.0f, 0.0f), Vector2(2.0f, 0.0f), 0.1f);
    ExpectPoint(across.TransformPointProjective(Vector3(0.5f, 1.0f, 0.0f)), 2.0f, 0.0f);
    ExpectPoint(across.TransformPointProjective(Vector3(0.5f, 0.0f, 0.0f)), 0.0f, 0.0f);
}

TEST_F(SkarvikStampTest, AStampSubtractsShapeAlphaTimesHardnessClampedAtZero)
{
    struct Case
    {
        float hardness;
        uint8_t expected;
    };
    // A full-alpha shape takes hardness × 255 off the 76: at 0.1 that is 25.5, leaving 50.5,
    // stored as 50; at 0.5 it is 127.5, more than there is, so the result stops at 0 and does not
    // wrap. Zero and negative hardness change nothing and raise no event.
    for (const Case& c : {Case{0.1f, 50}, Case{0.5f, 0}, Case{0.0f, 76}, Case{-1.0f, 76}})
    {
        SCOPED_TRACE(c.hardness);
        Ref<K2KDestructible> destructible = MakeDestructible("Wall", MakeSolidTexture(4, 4, 76));
        EventNotes notes(*destructible);
        // At 8 × 8 units the stamp reaches well past the 4 × 4 image, so pixel 5, which is (1, 1),
        // lies fully under the shape.
        K2KDestructible::StampAll(Vector2(0.0f, 0.0f), Vector2(8.0f, 8.0f), 0.0f, MakeSolidTexture(2, 2), c.hardness, -1);
        EXPECT_EQ((*destructible->get_AlphaData())[5], c.expected);
        EXPECT_EQ(notes.Count("modified"), c.hardness > 0.0f ? 1 : 0);
        // StampAll walks the registry of enabled destructibles, so each case removes its own at
        // once; otherwise the next case would stamp this one too.
        QuarnEngine::Object::DestroyImmediate(scripting::Ref<QuarnEngine::Object>(destructible->get_gameObject()));
    }
}

TEST_F(SkarvikStampTest, AStampCutsOnlyUnderTheShapeAndReportsItsFootprint)
{
    // The image is centred on the object, so its 8 pixels span local −4 to 4 and pixel p begins at
    // p − 4. Local 0 to 2 is thus pixels 4 and 5.
    Ref<K2KDestructible> destructible = MakeDestructible("Wall", MakeSolidTexture(8, 8));
    EventNotes notes(*destructible);
    // A 2 × 2 unit stamp centred on local (1, 1) covers pixels 4 and 5 of rows 4 and 5; the shape's
    // left half is clear, its right half opaque, so only column 5 is cut.
    const auto shape = MakeTexture(2, 1, [](int32_t x, int32_t) { return static_cast<uint8_t>(x == 1 ? 255 : 0); });
    K2KDestructible::StampAll(Vector2(1.0f, 1.0f), Vector2(2.0f, 2.0f), 0.0f, shape, 1.0f, -1);
    // RowsOf lists the top row first, so image rows 5 and 4 are the third and fourth strings.
    EXPECT_EQ(RowsOf(*destructible), (std::vector<std::string>{"########", "########", "#####.##", "#####.##", "########", "########",
                                                               "########", "########"}));
    // The maxima are exclusive, and the rectangle is that of the stamp, not of the loss: column 4
    // belongs to it although the clear half of the shape cut nothing there.
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"modified 4 6 4 6"});
    // A stamp that covers pixels but removes nothing is still a modification.
    notes.Clear();
    // This stamp spans local −3.5 to −2.5, pixel coordinates 0.5 to 1.5. The footprint is widened
    // to whole pixels, hence 0 to 2 on both axes.
    K2KDestructible::StampAll(Vector2(-3.0f, -3.0f), Vector2(1.0f, 1.0f), 0.0f, MakeSolidTexture(1, 1, 0), 1.0f, -1);
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"modified 0 2 0 2"});
    EXPECT_EQ(destructible->get_AlphaCount(), 62);
    // A shape outside the image leaves no footprint.
    notes.Clear();
    K2KDestructible::StampAll(Vector2(40.0f, 0.0f), Vector2(1.0f, 1.0f), 0.0f, shape, 1.0f, -1);
    EXPECT_TRUE(notes.Lines().empty());
}

TEST_F(SkarvikStampTest, TheHardnessTextureWithstandsThatMuchOfTheStamp)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Armour", MakeSolidTexture(2, 2, 200));
    // 102 / 255 is 0.4, the share of a stamp that this material withstands.
    destructible->HardnessTex = MakeSolidTexture(2, 2, 102);
    K2KDestructible::StampAll(Vector2(0.0f, 0.0f), Vector2(4.0f, 4.0f), 0.0f, MakeSolidTexture(1, 1), 0.4f, -1);
    EXPECT_EQ((*destructible->get_AlphaData())[0], 200) << "n = 0.4 does not exceed the hardness 0.4";
    // What gets through is 1 − 0.4 = 0.6, or 153 in bytes, and 200 − 153 leaves 47. The earlier
    // stamp took nothing, so the start value is still 200.
    K2KDestructible::StampAll(Vector2(0.0f, 0.0f), Vector2(4.0f, 4.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f, -1);
    EXPECT_EQ((*destructible->get_AlphaData())[0], 47) << "it loses 1 − 0.4";
}

TEST_F(SkarvikStampTest, StampAllPassesOverIndestructiblesAndMaskedLayers)
{
    Ref<K2KDestructible> hardy = MakeDestructible("Hardy", MakeSolidTexture(2, 2));
    hardy->Indestructible = true;
    Ref<K2KDestructible> aside = MakeDestructible("Aside", MakeSolidTexture(2, 2));
    aside->get_gameObject()->set_layer(9);
    Ref<K2KDestructible> plain = MakeDestructible("Plain", MakeSolidTexture(2, 2));
    EventNotes hardyNotes(*hardy);
    EventNotes asideNotes(*aside);
    // The mask has a bit for each layer that may be stamped: this one clears bit 9 alone, where
    // the other tests pass −1 to admit every layer. All three objects lie under the stamp, so only
    // the flag and the layer set them apart.
    K2KDestructible::StampAll(Vector2(0.0f, 0.0f), Vector2(4.0f, 4.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f, ~(1 << 9));
    EXPECT_EQ(hardy->get_AlphaCount(), 4);
    EXPECT_EQ(aside->get_AlphaCount(), 4);
    EXPECT_EQ(plain->get_AlphaCount(), 0);
    EXPECT_TRUE(hardyNotes.Lines().empty());
    EXPECT_TRUE(asideNotes.Lines().empty());
    // The single-object form only writes: the caller ends the modification.
    plain->ReplaceWith(MakeSolidTexture(2, 2));
    // StampAll brackets its own writes, but a direct Slice or Stamp needs this pair around it,
    // because the pixel count is brought up to date in EndAlphaModifications.
    plain->BeginAlphaModifications();
    // The slice runs along y = 0.5 with thickness 1, covering local y from 0 to 1. In a 2 × 2
    // image centred on the origin that is the upper row.
    plain->Slice(Vector2(-2.0f, 0.5f), Vector2(2.0f, 0.5f), 1.0f, MakeSolidTexture(1, 1), 1.0f);
    EXPECT_EQ(RowsOf(*plain), (std::vector<std::string>{"..", "##"}));
    EXPECT_EQ(plain->get_AlphaCount(), 4) << "the count waits for the end of the modification";
    plain->EndAlphaModifications();
    EXPECT_EQ(plain->get_AlphaCount(), 2);
}

TEST_F(SkarvikStampTest, StampAllRaisesWhenAListenerShrinksTheRegistryUnderIt)
{
    Ref<K2KDestructible> first = MakeDestructible("First", MakeSolidTexture(2, 2));
    Ref<K2KDestructible> second = MakeDestructible("Second", MakeSolidTexture(2, 2));
    Ref<K2KDestructible> last = MakeDestructible("Last", MakeSolidTexture(2, 2));
    // The last entry is stamped first; its listener takes the other two out of the registry, so the
    // walk's next index lies past the list's end.
    Skarvik::EnsureEvent(last->OnAlphaDataModified).Subscribe(QuarnEngine::EventCallback<K2KRect>::FromFunction([first, second](K2KRect) {
        // Both have to go. With three entries the walk stamps index 2 and then asks for index 1;
        // removing one would leave two entries and a valid index, while removing two leaves only
        // index 0.
        first->set_enabled(false);
        second->set_enabled(false);
    }));
    EXPECT_THROW(K2KDestructible::StampAll(Vector2(0.0f, 0.0f), Vector2(4.0f, 4.0f), 0.0f, MakeSolidTexture(1, 1), 0.5f, -1),
                 System::ArgumentOutOfRangeException);
    // Half hardness takes 127.5 from 255, stored as 127. A second stamp would have brought it to
    // 0, so the value also shows that the walk ended after this entry.
    EXPECT_EQ((*last->get_AlphaData())[0], 127) << "stamped once, at half hardness";
}

TEST_F(SkarvikStampTest, StampingWithoutAnImageIsRefused)
{
    // With no texture MakeDestructible skips ReplaceWith, so the component is enabled and
    // registered but holds no image. StampAll does not pass over such an entry; it raises just as
    // Stamp does.
    Ref<K2KDestructible> empty = MakeDestructible("Empty", nullptr);
    EXPECT_THROW(empty->Stamp(Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f), System::InvalidOperationException);
    EXPECT_THROW(K2KDestructible::StampAll(Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f, -1),
                 System::InvalidOperationException);
    Ref<K2KDestructible> wall = MakeDestructible("Wall", MakeSolidTexture(2, 2));
    // Stamp is called on the wall directly because the imageless object is still registered and
    // would make StampAll raise. A null shape returns quietly, leaving the modified rectangle
    // unset.
    wall->Stamp(Vector2(0.0f, 0.0f), Vector2(4.0f, 4.0f), 0.0f, nullptr, 1.0f);
    EXPECT_FALSE(wall->GetModifiedRect().get_IsSet()) << "no shape, no stamp";
}

TEST_F(SkarvikStampTest, RaycastsStopAtTheFirstPixelOfHalfAlpha)
{
    // A 10 × 4 image over local (0, 0)–(10, 4) whose only solid pixel is (6, 2).
    Ref<Skarvik::K2KByteArray> bytes = Skarvik::K2KByteArray::New(40);
    (*bytes)[6 + 2 * 10] = 128;
    (*bytes)[3 + 2 * 10] = 127;
    Ref<K2KDestructible> destructible = MakeAlphaOnly("Strip", bytes, 10, 4);
    // The K2KPoint form takes pixel coordinates, and its ends may lie outside the image. The ray
    // crosses (3, 2) first and goes on, since 127 does not stop it.
    Ref<Skarvik::K2KAlphaHit> hit = destructible->Raycast(K2KPoint(-5, 2), K2KPoint(20, 2));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->PixelX, 6);
    EXPECT_EQ(hit->PixelY, 2);
    EXPECT_FLOAT_EQ(hit->Distance, 6.0f) << "the start was clipped to the image's edge";
    // U and V are the pixel indices over the image size, 6 / 10 and 2 / 4. They and Position refer
    // to the pixel's lower left corner, not its centre.
    EXPECT_FLOAT_EQ(hit->U, 0.6f);
    EXPECT_FLOAT_EQ(hit->V, 0.5f);
    ExpectPoint(hit->Position, 6.0f, 2.0f);
    EXPECT_FALSE(destructible->Raycast(K2KPoint(-5, 7), K2KPoint(20, 7))) << "entirely outside";
    // Equal end points give no hit even on a solid pixel, whereas a ray of some length tests both
    // its first and its last pixel, as the next two casts show.
    EXPECT_FALSE(destructible->Raycast(K2KPoint(6, 2), K2KPoint(6, 2)));
    Ref<Skarvik::K2KAlphaHit> atStart = destructible->Raycast(K2KPoint(6, 2), K2KPoint(6, 0));
    ASSERT_TRUE(atStart);
    EXPECT_EQ(atStart->Distance, 0.0f);
    Ref<Skarvik::K2KAlphaHit> atEnd = destructible->Raycast(K2KPoint(6, 0), K2KPoint(6, 2));
    ASSERT_TRUE(atEnd);
    EXPECT_EQ(atEnd->PixelY, 2);
    // A diagonal walks through diagonal neighbours only: (4, 0) to (7, 3) passes (6, 2).
    Ref<Skarvik::K2KAlphaHit> diagonal = destructible->Raycast(K2KPoint(4, 0), K2KPoint(8, 4));
    ASSERT_TRUE(diagonal);
    EXPECT_EQ(diagonal->PixelX, 6);
    EXPECT_FALSE(destructible->Raycast(K2KPoint(3, 0), K2KPoint(3, 3))) << "127 is below half alpha";
    // In world space through the transform.
    destructible->get_transform()->set_position(Vector3(100.0f, 0.0f, 0.0f));
    // The Vector3 form takes world points. Less the object's offset of 100, the ray starts at
    // local (0, 2.4), which falls in pixel row 2.
    Ref<Skarvik::K2KAlphaHit> world = destructible->Raycast(Vector3(100.0f, 2.4f, 0.0f), Vector3(120.0f, 2.4f, 0.0f));
    ASSERT_TRUE(world);
    EXPECT_EQ(world->PixelX, 6);
}

TEST_F(SkarvikStampTest, RaycastAllKeepsTheNearestHitOfEveryDestructible)
{
    EXPECT_FALSE(K2KDestructible::RaycastAll(Vector3(0.0f, 0.0f, 0.0f), Vector3(10.0f, 0.0f, 0.0f)));
    // The farther object is made first, so the order of creation and the order of distance differ
    // and the nearest hit must be chosen by distance.
    Ref<K2KDestructible> far = MakeDestructible("Far", MakeSolidTexture(2, 2), Vector3(8.0f, 0.0f, 0.0f));
    Ref<K2KDestructible> near = MakeDestructible("Near", MakeSolidTexture(2, 2), Vector3(3.0f, 0.0f, 0.0f));
    Ref<Skarvik::K2KAlphaHit> hit = K2KDestructible::RaycastAll(Vector3(0.0f, 0.2f, 0.0f), Vector3(20.0f, 0.2f, 0.0f));
    ASSERT_TRUE(hit);
    // The near image spans world x from 2 to 4. The ray at y = 0.2 enters its upper row at pixel
    // (0, 1), whose corner is local (−1, 0), so the hit is at world (2, 0).
    ExpectPoint(hit->Position, 2.0f, 0.0f);
    near->Indestructible = true;
    EXPECT_TRUE(K2KDestructible::RaycastAll(Vector3(0.0f, 0.2f, 0.0f), Vector3(20.0f, 0.2f, 0.0f))) << "indestructibles are hit too";
}

TEST_F(SkarvikStampTest, TrimmingKeepsTheContentAndAOnePixelMargin)
{
    Ref<Skarvik::K2KByteArray> bytes = Skarvik::K2KByteArray::New(100);
    (*bytes)[3 + 4 * 10] = 255;
    (*bytes)[5 + 6 * 10] = 255;
    Ref<K2KDestructible> destructible = MakeAlphaOnly("Sparse", bytes, 10, 10);
    EventNotes notes(*destructible);
    destructible->TrimAlpha();
    // The content spans 3 to 6 and 4 to 7 with exclusive maxima; one pixel more on each side gives
    // 2 to 7 and 3 to 8, a 5 × 5 image.
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"subset 2 7 3 8"});
    EXPECT_EQ(RowsOf(*destructible), (std::vector<std::string>{".....", "...#.", ".....", ".#...", "....."}));
    // The rect's origin moves with the cut, so the remaining pixels keep their place in local
    // space.
    EXPECT_EQ(destructible->get_AlphaRect().x, 2.0f);
    EXPECT_EQ(destructible->get_AlphaRect().y, 3.0f);
    EXPECT_EQ(destructible->get_AlphaCount(), 2);
    destructible->TrimAlpha();
    EXPECT_EQ(destructible->get_AlphaWidth(), 5);
    EXPECT_EQ(destructible->get_AlphaRect().x, 2.0f);
    EXPECT_EQ(notes.Count("subset"), 2) << "a second trim changes nothing but is reported";

    Ref<K2KDestructible> clear = MakeAlphaOnly("Clear", Skarvik::K2KByteArray::New(12), 4, 3);
    EventNotes clearNotes(*clear);
    clear->TrimAlpha();
    // An image with no content does not trim to nothing: the result is 2 × 2 pixels around its far
    // corner (4, 3), reaching one pixel past the old bounds.
    EXPECT_EQ(clearNotes.Lines(), std::vector<std::string>{"subset 3 5 2 4"});
    EXPECT_EQ(clear->get_AlphaWidth(), 2);
    EXPECT_EQ(clear->get_AlphaHeight(), 2);
    EXPECT_THROW(MakeDestructible("Empty", nullptr)->TrimAlpha(), System::InvalidOperationException);
}

TEST_F(SkarvikStampTest, HalvingShrinksTheAlphaRectByHalfAnOldPixelOnEverySide)
{
    Ref<K2KDestructible> square = MakeAlphaOnly("Square", Skarvik::K2KByteArray::New(81), 9, 9);
    EventNotes notes(*square);
    square->HalveAlpha();
    // Nine halves to 4, rounding down. Half an old pixel goes from each side, so the rect runs
    // from 0.5 to 8.5 and each new pixel is 2 units wide.
    EXPECT_EQ(square->get_AlphaWidth(), 4);
    const Rect r = square->get_AlphaRect();
    EXPECT_FLOAT_EQ(r.x, 0.5f);
    EXPECT_FLOAT_EQ(r.width, 8.0f);
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"replaced"});
    Ref<K2KDestructible> thin = MakeAlphaOnly("Thin", Skarvik::K2KByteArray::New(100), 2, 50);
    thin->HalveAlpha(false);
    // A width of 2 is not halved further, and the rect then keeps its full extent on that axis.
    EXPECT_EQ(thin->get_AlphaWidth(), 2);
    EXPECT_FLOAT_EQ(thin->get_AlphaRect().width, 2.0f);
}

TEST_F(SkarvikStampTest, OptimizingSoftensAThinLineInsteadOfLosingIt)
{
    std::vector<std::string> rows(12, std::string(12, '.'));
    // Text row 6 of 12 is image row 5. The line is one pixel high, so a halving that samples
    // between or beside its pixels could lose it without the blur.
    for (int32_t x = 1; x < 11; ++x)
        rows[6][static_cast<size_t>(x)] = '#';
    Ref<K2KDestructible> destructible = MakeAlphaOnly("Wire", BytesFromRows(rows), 12, 12);
    destructible->OptimizeAlpha();
    int32_t nonZero = 0;
    for (uint8_t value : *destructible->get_AlphaData())
        nonZero += value != 0 ? 1 : 0;
    EXPECT_GT(nonZero, 0) << "the blur spread the line before the halving sampled it";
    EXPECT_LT(destructible->get_AlphaWidth(), 12);
}

TEST_F(SkarvikStampTest, ResettingRestoresTheUndamagedSpriteRegion)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Door", MakeSolidTexture(6, 6));
    K2KDestructible::StampAll(Vector2(0.0f, 0.0f), Vector2(3.0f, 3.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f, -1);
    destructible->TrimAlpha();
    // Makes sure there is damage to undo; without it the checks after the reset would pass on an
    // untouched image.
    ASSERT_LT(destructible->get_AlphaCount(), 36);
    destructible->ResetAlpha();
    EXPECT_EQ(destructible->get_AlphaCount(), 36);
    EXPECT_EQ(destructible->get_AlphaWidth(), 6);
    // Six pixels centred on the object begin at −3, so the reset has to bring back the rect that
    // the trim replaced as well as the bytes.
    EXPECT_FLOAT_EQ(destructible->get_AlphaRect().x, -3.0f);
    EXPECT_FLOAT_EQ(destructible->get_AlphaRect().width, 6.0f);
}
} // namespace
} // namespace skarviktest
