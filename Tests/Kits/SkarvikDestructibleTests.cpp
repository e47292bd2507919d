// The destructible on the headless player: its alpha image, counts and damage, the modification
// protocol, replacing, subsetting and pasting alpha, snapshots, sprites taken over, and the mesh,
// alpha texture and renderer values it keeps up to date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KSorter.h"
#include "Scripts/Kits/Skarvik/K2KTexts.h"
#include "SkarvikTestSupport.h"

namespace skarviktest
{
namespace
{
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
using Skarvik::K2KDestructible;
using Skarvik::K2KRect;

using SkarvikDestructibleTest = SkarvikSceneTest;

// The device's non-power-of-two support for the scope, back to its own afterwards.
class NpotSupportScope
{
public:
    // The initialiser list reads the current value before the body overwrites it, so the
    // destructor can put the same number back, also when a failed ASSERT leaves the test early.
    // Graphics caps are shared by everything that runs after the test, which is why the old value
    // must return.
    explicit NpotSupportScope(int support) : m_Saved(GetGraphicsCaps().npotSupport) { GetGraphicsCaps().npotSupport = support; }
    ~NpotSupportScope() { GetGraphicsCaps().npotSupport = m_Saved; }

private:
    int m_Saved;
};

// Compares edge by edge with gtest's float tolerance and carries on after a mismatch, so one run
// shows each edge that is off. A failure reports a line in this helper, not the line of the
// calling test.
void ExpectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

TEST_F(SkarvikDestructibleTest, AFreshComponentHasNoImageAndCountsNothing)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Empty", nullptr);
    EXPECT_FALSE(destructible->get_AlphaIsValid());
    EXPECT_EQ(destructible->get_AlphaCount(), 0);
    EXPECT_EQ(destructible->get_OriginalAlphaCount(), 0);
    // Both counts are 0 here, and a plain 0 / 0 would give NaN, which compares unequal to
    // everything. The exact comparison therefore also holds the ratio to a real zero.
    EXPECT_EQ(destructible->get_AlphaRatio(), 0.0f);
    EXPECT_FALSE(destructible->GetSnapshot(nullptr));
    EXPECT_EQ(destructible->GetAlpha(3, 3), 0.0f);
    // The list is shared by all destructibles, so a count of 1 also needs earlier tests to have
    // left none behind in it.
    EXPECT_EQ(K2KDestructible::AllDestructibles()->Count(), 1);
}

TEST_F(SkarvikDestructibleTest, ATextureIsTakenOverOneUnitPerPixelWithItsSolidPixelsCounted)
{
    // 128 counts as solid, 127 does not.
    Ref<K2KDestructible> destructible = MakeDestructible("Board", nullptr);
    // The notes are attached while the component is still empty, so that the replacement below is
    // the first thing they can record.
    EventNotes notes(*destructible);
    destructible->ReplaceWith(MakeTexture(8, 4, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 4 ? 128 : 127); }));
    // The image is centred on the object: 8 × 4 pixels at one unit each run from −4 to 4 across
    // and from −2 to 2 up.
    ExpectRect(destructible->get_MainRect(), Rect(-4.0f, -2.0f, 8.0f, 4.0f));
    ExpectRect(destructible->get_AlphaRect(), Rect(-4.0f, -2.0f, 8.0f, 4.0f));
    ExpectRect(destructible->get_MainUvRect(), Rect(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(destructible->get_AlphaWidth(), 8);
    EXPECT_EQ(destructible->get_AlphaHeight(), 4);
    // Only columns 0 to 3 hold 128, so 4 columns × 4 rows give 16. Counting the 127s as well would
    // give 32.
    EXPECT_EQ(destructible->get_AlphaCount(), 16);
    EXPECT_EQ(destructible->get_OriginalAlphaCount(), 16);
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"replaced"});
    EXPECT_EQ(destructible->GetTextureDirtyRect().get_Area(), 32) << "the whole image waits for upload";
}

TEST_F(SkarvikDestructibleTest, UnusableAlphaDataChangesNothing)
{
    Ref<K2KDestructible> destructible = MakeAlphaOnly("Plate", Bytes({255, 255, 255, 255}), 2, 2);
    EventNotes notes(*destructible);
    struct Case
    {
        Ref<Skarvik::K2KByteArray> data;
        int32_t width;
        int32_t height;
    };
    // Four ways for the data to be unusable: no array at all, 7 bytes where 4 × 2 needs 8, a width
    // of zero, and a negative height. Each one must leave the 2 × 2 image with its four solid
    // pixels in place and raise no event.
    for (const Case& c : {Case{nullptr, 2, 2}, Case{Bytes(std::vector<uint8_t>(7, 0)), 4, 2}, Case{Bytes({0, 0}), 0, 2},
                          Case{Bytes({0, 0}), 2, -1}})
    {
        destructible->ReplaceAlphaWith(c.data, c.width, c.height, -1);
        EXPECT_EQ(destructible->get_AlphaWidth(), 2);
        EXPECT_EQ(destructible->get_AlphaCount(), 4);
    }
    EXPECT_TRUE(notes.Lines().empty());
}

TEST_F(SkarvikDestructibleTest, WithoutAutomaticOriginalCountTheFirstReadDecidesIt)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Late", nullptr);
    // The flag has to be cleared before the image arrives. Left on, the original count is settled
    // at the replacement, as the 16 in the texture test above shows.
    destructible->AutoOriginalAlphaCount = false;
    destructible->ReplaceAlphaWith(Bytes({255, 255, 255, 255}), 2, 2, -1);
    destructible->BeginAlphaModifications();
    destructible->WriteAlpha(0, 0, 0);
    destructible->EndAlphaModifications();
    // This read fixes the original count, and it comes after one of the four pixels was cleared,
    // hence 3 and a ratio of 3 / 3. An earlier read would have fixed it at 4. Setting 6 by hand
    // then gives 3 / 6.
    EXPECT_EQ(destructible->get_OriginalAlphaCount(), 3);
    EXPECT_FLOAT_EQ(destructible->get_AlphaRatio(), 1.0f);
    destructible->set_OriginalAlphaCount(6);
    EXPECT_FLOAT_EQ(destructible->get_AlphaRatio(), 0.5f);
}

TEST_F(SkarvikDestructibleTest, DamageChangesOnlyWhenItDiffersAndTheObjectCanBeHurt)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Target", nullptr);
    EventNotes notes(*destructible);
    destructible->set_Damage(2.5f);
    // Setting the value it already has raises no second event, and the 9 further down is refused
    // because the object is indestructible by then. That leaves the single step from 0 to 2.5 in
    // the notes.
    destructible->set_Damage(2.5f);
    destructible->Indestructible = true;
    destructible->set_Damage(9.0f);
    EXPECT_FLOAT_EQ(destructible->get_Damage(), 2.5f);
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"damage 0 2.5"});
}

TEST_F(SkarvikDestructibleTest, TheModificationProtocolReportsWhatWasWrittenOnce)
{
    Ref<K2KDestructible> destructible = MakeAlphaOnly("Wall", Bytes(std::vector<uint8_t>(16, 255)), 4, 4);
    EventNotes notes(*destructible);
    destructible->BeginAlphaModifications();
    destructible->WriteAlpha(-1, 0, 0);
    // Column 4 is just past a width of 4. Pixels lie row by row, so without a check on x this
    // would become index 1 × 4 + 4 = 8 and clear pixel (0, 2) instead of being dropped.
    destructible->WriteAlpha(4, 1, 0);
    destructible->EndAlphaModifications();
    EXPECT_TRUE(notes.Lines().empty()) << "writes outside the image are no modification";
    EXPECT_EQ(destructible->get_AlphaCount(), 16);

    destructible->BeginAlphaModifications();
    destructible->WriteAlpha(1, 2, 0);
    destructible->WriteAlpha(2, 0, 10);
    destructible->EndAlphaModifications();
    // The two writes are reported together at the end, as min x, max x, min y, max y with the
    // maxima exclusive: x 1 and 2 give 1 to 3, y 0 and 2 give 0 to 3.
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"modified 1 3 0 3"});
    // Both written values, 0 and 10, are below the solid threshold of 128, so two of the sixteen
    // pixels drop out of the count.
    EXPECT_EQ(destructible->get_AlphaCount(), 14);
    // The rectangle spans both writes, 2 columns × 3 rows = 6, although only two pixels were
    // touched.
    EXPECT_EQ(destructible->GetModifiedRect().get_Area(), 6) << "the rectangle stays until the next begin";
    destructible->BeginAlphaModifications();
    EXPECT_FALSE(destructible->GetModifiedRect().get_IsSet());
}

TEST_F(SkarvikDestructibleTest, PastingWritesOnlyTheOverlapReadWithTheBlocksStride)
{
    Ref<K2KDestructible> destructible = MakeAlphaOnly("Wall", Bytes(std::vector<uint8_t>(9, 0)), 3, 3);
    EventNotes notes(*destructible);
    // A 2 × 2 block reaching one pixel past the left and the top: its right column lands in column 0.
    destructible->PasteAlpha(Bytes({1, 255, 2, 255}), K2KRect(-1, 1, 1, 3));
    // Rows are listed from the top down, so rows 2 and 1 carry the pasted pixel. The block is read
    // with its own width of 2. Stepping by the overlap's width of 1 would take index 2 for the
    // second row, whose value 2 is not solid.
    EXPECT_EQ(RowsOf(*destructible), (std::vector<std::string>{"#..", "#..", "..."}));
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"modified 0 1 1 3"});
    EXPECT_EQ(destructible->get_AlphaCount(), 0) << "pasting keeps the cached count";

    // The expected error is announced before the call that logs it. Three bytes cannot fill the 2
    // × 2 rectangle, so the paste is refused.
    harness.Log().ExpectError(Skarvik::K2KTexts::kInvalidPaste);
    destructible->PasteAlpha(Bytes({1, 2, 3}), K2KRect(0, 2, 0, 2));
    EXPECT_TRUE(harness.Log().CheckErrors());
    Ref<K2KDestructible> empty = MakeDestructible("Empty", nullptr);
    harness.Log().ExpectError(Skarvik::K2KTexts::kPasteWithoutAlpha);
    empty->PasteAlpha(Bytes({1}), K2KRect(0, 1, 0, 1));
    EXPECT_TRUE(harness.Log().CheckErrors());
    // The refused paste left no event behind; the one line still noted is from the paste that
    // worked.
    EXPECT_EQ(notes.Lines().size(), 1u);
}

TEST_F(SkarvikDestructibleTest, ASubsetWithAMarginMovesEveryEdgeOfTheAlphaRectOut)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Crate", MakeSolidTexture(4, 2));
    EventNotes notes(*destructible);
    // The new rectangle is given in pixels of the present 4 × 2 image and reaches one pixel past
    // it on each side, which makes 6 × 4 = 24 bytes.
    destructible->SubsetAlphaWith(Bytes(std::vector<uint8_t>(24, 255)), K2KRect(-1, 5, -1, 3), 24);
    // One pixel is one unit here, so the left edge moves from −2 to −3 and the width grows from 4
    // to 6. The main rectangle, checked next, stays where the sprite is.
    ExpectRect(destructible->get_AlphaRect(), Rect(-3.0f, -2.0f, 6.0f, 4.0f));
    ExpectRect(destructible->get_MainRect(), Rect(-2.0f, -1.0f, 4.0f, 2.0f));
    EXPECT_EQ(destructible->get_AlphaWidth(), 6);
    EXPECT_EQ(destructible->get_AlphaCount(), 24);
    EXPECT_EQ(destructible->get_OriginalAlphaCount(), 8) << "a subset keeps the original count";
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"subset -1 5 -1 3"});
    // Unlike a replacement, which ignores unusable data silently, a subset raises on it: 3 bytes
    // for a 2 × 2 rectangle.
    EXPECT_THROW(destructible->SubsetAlphaWith(Bytes({1, 2, 3}), K2KRect(0, 2, 0, 2), -1), System::ArgumentException);
    K2KRect inverted;
    inverted.MinX = 2;
    inverted.MinY = 2;
    EXPECT_THROW(destructible->SubsetAlphaWith(Bytes({1, 2, 3, 4}), inverted, -1), System::ArgumentException);
    // Still the size from the subset that worked, so a subset that raises has not resized the
    // image first.
    EXPECT_EQ(destructible->get_AlphaWidth(), 6);
}

TEST_F(SkarvikDestructibleTest, ASnapshotBringsBackTheImageAndWhereItLay)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Statue", MakeSolidTexture(6, 6));
    // Taken while the image is whole. The write and the trim below change both content and size,
    // and the snapshot has to undo the two together.
    Ref<Skarvik::K2KSnapshot> snapshot = destructible->GetSnapshot(nullptr);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->AlphaData->Length(), 36);
    destructible->BeginAlphaModifications();
    destructible->WriteAlpha(0, 0, 0);
    destructible->EndAlphaModifications();
    destructible->TrimAlpha();
    // One cleared corner leaves solid pixels along all four edges, so trimming has nothing to cut
    // away. The two extra columns are an empty border, one on each side: 6 + 2 = 8.
    EXPECT_EQ(destructible->get_AlphaWidth(), 8);
    destructible->ReplaceAlphaWith(snapshot);
    EXPECT_EQ(destructible->get_AlphaWidth(), 6);
    EXPECT_EQ(destructible->get_AlphaCount(), 36);
    ExpectRect(destructible->get_AlphaRect(), Rect(-3.0f, -3.0f, 6.0f, 6.0f));
    // A longer array is reused; one of the same length is replaced.
    Ref<Skarvik::K2KSnapshot> roomy = scripting::MakeRef<Skarvik::K2KSnapshot>();
    roomy->AlphaData = Skarvik::K2KByteArray::New(40);
    Skarvik::K2KByteArray* kept = roomy->AlphaData.Get();
    // The addresses are compared, not the contents: 40 bytes are more than the 36 needed, so the
    // snapshot must go into the very array it was handed.
    EXPECT_EQ(destructible->GetSnapshot(roomy)->AlphaData.Get(), kept);
}

TEST_F(SkarvikDestructibleTest, ASpriteRendererObjectBecomesAQuadThatKeepsItsSorting)
{
    // A 16 × 8 texture whose right half is the sprite, pivot in the middle, 4 pixels per unit.
    Ref<QuarnEngine::Texture2D> texture = MakeTexture(16, 8, [](int32_t x, int32_t) { return static_cast<uint8_t>(x >= 8 ? 255 : 0); });
    Ref<QuarnEngine::Sprite> sprite =
        QuarnEngine::Sprite::Create(texture, Rect(8.0f, 0.0f, 8.0f, 8.0f), Vector2(0.5f, 0.5f), 4.0f, 0, QuarnEngine::SpriteMeshType::FullRect);
    ASSERT_TRUE(sprite);
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Crate");
    Ref<QuarnEngine::SpriteRenderer> spriteRenderer = owner->AddComponent<QuarnEngine::SpriteRenderer>();
    spriteRenderer->set_sprite(sprite);
    spriteRenderer->set_sortingOrder(3);
    // Added last, because taking the sprite over happens during this call: the sprite and its
    // sorting order must already be on the sprite renderer, which is gone right afterwards.
    Ref<K2KDestructible> destructible = owner->AddComponent<K2KDestructible>();

    EXPECT_FALSE(owner->GetComponent<QuarnEngine::SpriteRenderer>());
    Ref<QuarnEngine::MeshRenderer> meshRenderer = owner->GetComponent<QuarnEngine::MeshRenderer>();
    ASSERT_TRUE(meshRenderer);
    EXPECT_EQ(meshRenderer->get_sortingOrder(), 3);
    ASSERT_TRUE(owner->GetComponent<Skarvik::K2KSorter>());
    EXPECT_EQ(owner->GetComponent<Skarvik::K2KSorter>()->get_SortingOrder(), 3);
    // 8 pixels at 4 per unit are 2 units, and the middle pivot puts them from −1 to 1.
    ExpectRect(destructible->get_MainRect(), Rect(-1.0f, -1.0f, 2.0f, 2.0f));
    // The sprite starts at pixel 8 of 16, so its part of the texture begins at u = 0.5 and is half
    // as wide.
    ExpectRect(destructible->get_MainUvRect(), Rect(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(destructible->get_AlphaWidth(), 8);
    EXPECT_EQ(destructible->get_AlphaCount(), 64);
    Ref<QuarnEngine::Mesh> mesh = owner->GetComponent<QuarnEngine::MeshFilter>()->get_sharedMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->get_name(), Skarvik::K2KTexts::kMeshName);
    ASSERT_EQ(mesh->get_vertexCount(), 4);
    const auto uvs = mesh->get_uv();
    EXPECT_FLOAT_EQ((*uvs)[0].x, 0.5f);
    // Vertex 0 is at the lower u and the left edge, vertex 3 at the highest u and the top edge.
    // Changing the vertex order breaks these checks even if the quad looks the same.
    EXPECT_FLOAT_EQ((*uvs)[3].x, 1.0f);
    const auto vertices = mesh->get_vertices();
    EXPECT_FLOAT_EQ((*vertices)[0].x, -1.0f);
    EXPECT_FLOAT_EQ((*vertices)[3].y, 1.0f);

    destructible->set_Color(QuarnEngine::Color(1.0f, 0.0f, 0.0f, 0.5f));
    // The colour is read from the mesh fetched before the change and without stepping a frame, so
    // it must be written into that mesh at once.
    EXPECT_FLOAT_EQ((*mesh->get_colors())[2].a, 0.5f);
}

TEST_F(SkarvikDestructibleTest, AlphaUnderAWorldPointFollowsTheTransform)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Sign", MakeTexture(4, 4, [](int32_t x, int32_t y) {
        return static_cast<uint8_t>(x == 3 && y == 0 ? 255 : 0);
    }));
    Ref<QuarnEngine::Transform> transform = destructible->get_transform();
    transform->set_position(Vector3(10.0f, 0.0f, 0.0f));
    transform->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
    // Pixel (3, 0) covers local [1, 2] × [−2, −1], world [12, 14] × [−4, −2].
    EXPECT_EQ(destructible->GetAlpha(Vector3(13.0f, -3.0f, 0.0f)), 1.0f);
    // World x 11 is local 0.5 after taking off 10 and halving, which falls in column 2, still
    // inside the image but transparent.
    EXPECT_EQ(destructible->GetAlpha(Vector3(11.0f, -3.0f, 0.0f)), 0.0f);
    EXPECT_EQ(destructible->GetAlpha(Vector3(15.0f, -3.0f, 0.0f)), 0.0f) << "outside the image";
    // The matrix takes the unit square over the alpha rectangle, so (1, 1) is its upper right
    // corner: local (2, 2), doubled and moved by 10 to world (14, 4).
    const Vector3 corner = destructible->get_AlphaToWorldMatrix().TransformPointProjective(Vector3(1.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(corner.x, 14.0f);
    EXPECT_FLOAT_EQ(corner.y, 4.0f);
}

TEST_F(SkarvikDestructibleTest, TheRendererGetsTheMappingAndOnlyDirtyTexelsAreWritten)
{
    // With full support the 6 × 4 image keeps its size as a texture; the width and the scale of 1
    // checked below rely on that.
    NpotSupportScope fullSupport(2);
    Ref<K2KDestructible> destructible = MakeDestructible("Rock", MakeSolidTexture(6, 4));
    // The alpha texture is brought up to date by the frame, not by the replacement, so the dirty
    // rectangle is empty only after this step.
    harness.StepFrame();
    Ref<QuarnEngine::Texture2D> alphaTexture = destructible->get_AlphaTex();
    ASSERT_TRUE(alphaTexture);
    EXPECT_EQ(alphaTexture->get_width(), 6);
    EXPECT_FALSE(destructible->GetTextureDirtyRect().get_IsSet());
    EXPECT_FLOAT_EQ(destructible->GetAlphaScale().x, 1.0f);
    EXPECT_FLOAT_EQ(destructible->GetAlphaScale().y, 1.0f);
    EXPECT_FLOAT_EQ(destructible->GetAlphaOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(alphaTexture->GetPixel(2, 1).a, 1.0f);

    // A 3 × 2 block is cleared; the next refresh writes it into the same texture.
    destructible->BeginAlphaModifications();
    for (int32_t y = 1; y < 3; ++y)
        for (int32_t x = 2; x < 5; ++x)
            destructible->WriteAlpha(x, y, 0);
    destructible->EndAlphaModifications();
    EXPECT_EQ(destructible->GetTextureDirtyRect().get_Area(), 6);
    harness.StepFrame();
    EXPECT_EQ(destructible->get_AlphaTex().Get(), alphaTexture.Get());
    EXPECT_FALSE(destructible->GetTextureDirtyRect().get_IsSet());
    EXPECT_EQ(alphaTexture->GetPixel(2, 1).a, 0.0f);
    // Column 1 borders the cleared block on the left; it stays opaque, so the upload did not spill
    // over or shift by a texel.
    EXPECT_EQ(alphaTexture->GetPixel(1, 1).a, 1.0f);

    // A new size makes a new texture.
    destructible->HalveAlpha();
    harness.StepFrame();
    EXPECT_NE(destructible->get_AlphaTex().Get(), alphaTexture.Get());
    EXPECT_EQ(destructible->get_AlphaTex()->get_width(), 3);
    EXPECT_EQ(destructible->get_AlphaTex()->get_height(), 2);
}

TEST_F(SkarvikDestructibleTest, AutomaticSharpnessCountsMainPixelsPerAlphaPixel)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Fine", MakeSolidTexture(512, 2));
    destructible->Sharpness = 1.5f;
    destructible->ReplaceAlphaWith(Bytes(std::vector<uint8_t>(256, 255)), 128, 2, -1);
    harness.StepFrame();
    // The main texture has 512 / 128 = 4 pixels for each alpha pixel across, and 4 × 1.5 = 6. With
    // the automatic part off, the set value is used as it is.
    EXPECT_FLOAT_EQ(destructible->GetAppliedSharpness(), 6.0f);
    destructible->AutoSharpness = false;
    harness.StepFrame();
    EXPECT_FLOAT_EQ(destructible->GetAppliedSharpness(), 1.5f);
}

TEST_F(SkarvikDestructibleTest, ADegenerateMainRectMapsEverythingToTheUvOrigin)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Flat", MakeSolidTexture(2, 2));
    Ref<QuarnEngine::Texture2D> wide = MakeSolidTexture(4, 4);
    Ref<QuarnEngine::Sprite> zeroWide = QuarnEngine::Sprite::Create(wide, Rect(0.0f, 0.0f, 0.0f, 4.0f), Vector2(0.0f, 0.0f), 1.0f, 0,
                                                                   QuarnEngine::SpriteMeshType::FullRect);
    if (!zeroWide)
        GTEST_SKIP() << "the engine makes no sprite of zero width";
    destructible->ReplaceMainTexWith(zeroWide);
    // Mapping the alpha onto the main rectangle divides by its width. At a width of 0 the scale
    // has to come out as 0 instead of infinity.
    EXPECT_FLOAT_EQ(destructible->GetAlphaScale().x, 0.0f);
}

TEST_F(SkarvikDestructibleTest, TexturesPaddedToPowersOfTwoScaleTheUvRectangle)
{
    NpotSupportScope restricted(1);
    Ref<K2KDestructible> plain = MakeDestructible("Plain", MakeSolidTexture(100, 60));
    // The last argument asks for mip levels, which is what makes this texture subject to padding
    // under restricted support. The plain one has the same size but a single level.
    Ref<QuarnEngine::Texture2D> mipmapped = QuarnEngine::Texture2D::New(100, 60, QuarnEngine::TextureFormat::RGBA32, true);
    mipmapped->Apply();
    Ref<K2KDestructible> padded = MakeDestructible("Padded", mipmapped);
    const auto plainUvs = plain->GetMesh()->get_uv();
    EXPECT_FLOAT_EQ((*plainUvs)[3].x, 1.0f) << "one mip level is not padded";
    const auto paddedUvs = padded->GetMesh()->get_uv();
    // The padded texture is 128 × 64, the next powers of two, so the 100 × 60 image ends at u =
    // 100 / 128 and v = 60 / 64.
    EXPECT_FLOAT_EQ((*paddedUvs)[3].x, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ((*paddedUvs)[3].y, 60.0f / 64.0f);
}
} // namespace
} // namespace skarviktest
