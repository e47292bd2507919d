// Islands of solid pixels, split groups and the split driver: whole and local splits of a destructible
// into clones on the headless player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KIslandFinder.h"
#include "Scripts/Kits/Skarvik/K2KSplitGroup.h"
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
using Skarvik::K2KIsland;
using Skarvik::K2KIslandFinder;
using Skarvik::K2KPoint;
using Skarvik::K2KRect;
using Skarvik::K2KSplitGroup;

int32_t PixelCount(const Ref<K2KIsland>& island)
{
    return island ? island->Pixels->Count() : 0;
}

// The finder keeps its result in one shared list that the next search replaces, so tests clear it
// when they are done. Text rows are given top first: the last string is row 0.
TEST(SkarvikIslands, SolidPixelsJoinOnlyAcrossTheirSides)
{
    // (0, 0) and (1, 1) touch at a corner only; 127 is not solid.
    K2KIslandFinder::FindIslands(BytesFromRows({"...", ".#.", "#.."}), 3, 3);
    EXPECT_EQ(K2KIslandFinder::Islands()->Count(), 2);
    auto faint = Bytes({128, 127, 128});
    K2KIslandFinder::FindIslands(faint, 3, 1);
    EXPECT_EQ(K2KIslandFinder::Islands()->Count(), 2);
    // Two bytes cannot fill a 3 × 1 image, and the finder refuses the mismatch.
    EXPECT_THROW(K2KIslandFinder::FindIslands(Bytes({1, 2}), 3, 1), System::ArgumentException);
    K2KIslandFinder::ClearIslands(nullptr);
    EXPECT_EQ(K2KIslandFinder::Islands()->Count(), 0);
}

TEST(SkarvikIslands, ARectangleSearchGathersWhatTouchesItsInnerSidesIntoTheRemainder)
{
    const auto solid = Bytes(std::vector<uint8_t>(100, 255));
    // The upper bounds are exclusive, so 2 to 5 is 3 × 3 = 9 pixels. All hang together with the
    // sides facing the rest of the image, so they count as remainder and no island is listed.
    Ref<K2KIsland> remainder = K2KIslandFinder::FindIslandsInRect(solid, 10, 10, K2KRect(2, 5, 2, 5));
    EXPECT_EQ(PixelCount(remainder), 9);
    EXPECT_EQ(K2KIslandFinder::Islands()->Count(), 0);
    K2KIslandFinder::ClearIslands(remainder);

    // A transparent ring around (5, 5).
    std::vector<std::string> rows(10, "##########");
    // Row 9 - y turns a pixel's y into the index of its text row. Within the 3 × 3 square only (5,
    // 5) stays solid.
    for (int32_t y = 4; y <= 6; ++y)
        for (int32_t x = 4; x <= 6; ++x)
            rows[static_cast<size_t>(9 - y)][static_cast<size_t>(x)] = (x == 5 && y == 5) ? '#' : '.';
    const auto ringed = BytesFromRows(rows);
    remainder = K2KIslandFinder::FindIslandsInRect(ringed, 10, 10, K2KRect(3, 8, 3, 8));
    ASSERT_EQ(K2KIslandFinder::Islands()->Count(), 1);
    EXPECT_EQ(PixelCount(K2KIslandFinder::Islands()->Get(0)), 1);
    // The 5 × 5 search area minus the 3 × 3 square, whose middle is an island of its own.
    EXPECT_EQ(PixelCount(remainder), 25 - 9);
    // Its group, widened, and ringed with the unclaimed transparent pixels around it.
    Ref<K2KSplitGroup> widened = K2KIslandFinder::Islands()->Get(0)->ToSplitGroup(false, true);
    EXPECT_EQ(RectText(widened->Rect), "4 7 4 7");
    EXPECT_EQ(widened->Pixels->Count(), 1);
    Ref<K2KSplitGroup> ringedGroup = K2KIslandFinder::Islands()->Get(0)->ToSplitGroup(true, true);
    EXPECT_EQ(RectText(ringedGroup->Rect), "4 7 4 7");
    // The second flag widens the rectangle from 5 6 5 6 by one on each side; the first adds the
    // four transparent side neighbours, 1 + 4 = 5.
    EXPECT_EQ(ringedGroup->Pixels->Count(), 5);
    K2KSplitGroup::ClearSplitGroups(widened);
    K2KSplitGroup::ClearSplitGroups(ringedGroup);
    // The remainder is not in the list of islands, so it has to be handed in by name.
    K2KIslandFinder::ClearIslands(remainder);

    // At the image's left edge the left column ties nothing to the rest of the image.
    remainder = K2KIslandFinder::FindIslandsInRect(BytesFromRows({"#..#"}), 4, 1, K2KRect(0, 2, 0, 1));
    // Column 0 is solid and on the edge of the search area, but past it there is no image to
    // belong to, so it counts as an island and the remainder is null.
    EXPECT_FALSE(remainder);
    EXPECT_EQ(K2KIslandFinder::Islands()->Count(), 1);
    K2KIslandFinder::ClearIslands(nullptr);
}

// The pixel is (0, 1), in the text's top row. Widening takes x down to -1 and the upper y bound to
// 3, past the 2 × 2 image. Coordinates in a group's rectangle may thus be negative or too large
// for the image, and MultiplyAlpha has to cope with that.
TEST(SkarvikIslands, RingingAtTheImageEdgeReachesOutsideIt)
{
    K2KIslandFinder::FindIslands(BytesFromRows({"#.", ".."}), 2, 2);
    ASSERT_EQ(K2KIslandFinder::Islands()->Count(), 1);
    Ref<K2KSplitGroup> group = K2KIslandFinder::Islands()->Get(0)->ToSplitGroup(true, true);
    EXPECT_EQ(RectText(group->Rect), "-1 2 0 3");
    group->BuildData();
    group->MultiplyAlpha(BytesFromRows({"#.", ".."}), 2, 2);
    EXPECT_EQ((*group->Data)[0], 0) << "outside the image becomes transparent";
    // The mask is 3 wide and starts at (-1, 0), so pixel (0, 1) is at 1 + 1 × 3 = 4.
    EXPECT_EQ((*group->Data)[1 + 1 * 3], 255);
    K2KSplitGroup::ClearSplitGroups(group);
    K2KIslandFinder::ClearIslands(nullptr);
}

TEST(SkarvikSplitGroups, PixelsBuildAMaskThatMultipliesTheSource)
{
    Ref<K2KSplitGroup> group = K2KSplitGroup::NewSplitGroup(false);
    group->AddPixel(2, 3);
    group->AddPixel(5, 1);
    EXPECT_EQ(RectText(group->Rect), "2 6 1 4");
    group->BuildData();
    ASSERT_EQ(group->Data->Length(), 12);
    // The mask covers the group's rectangle, 4 wide and 3 high, with that width as its row length.
    // Pixel (2, 3) becomes column 0, row 2, index 8; pixel (5, 1) becomes column 3, row 0, index
    // 3.
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ((*group->Data)[i], (i == 0 + 2 * 4 || i == 3 + 0 * 4) ? 255 : 0) << i;

    Ref<K2KSplitGroup> pair = K2KSplitGroup::NewSplitGroup(false);
    pair->AddPixel(0, 0);
    pair->AddPixel(1, 0);
    pair->BuildData();
    pair->MultiplyAlpha(Bytes({200, 1}), 2, 1);
    // A full mask must give the source values back unchanged, down to an alpha of 1.
    EXPECT_EQ((*pair->Data)[0], 200);
    EXPECT_EQ((*pair->Data)[1], 1);
    K2KSplitGroup::ClearSplitGroups(group);
    K2KSplitGroup::ClearSplitGroups(pair);
}

TEST(SkarvikSplitGroups, TrianglesFillScanLinesUpToTheirRightEdge)
{
    Ref<K2KSplitGroup> group = K2KSplitGroup::NewSplitGroup(true);
    group->FillTriangle(K2KPoint(0, 0), K2KPoint(4, 0), K2KPoint(0, 4));
    std::vector<std::string> added;
    for (const auto& pixel : *group->Pixels)
        added.push_back(std::to_string(pixel->X) + "," + std::to_string(pixel->Y));
    // The right edge is at 4 - y and excluded, so the rows have 4, 3, 2 and 1 pixels and row 4
    // none. They are added from the bottom up, left to right.
    EXPECT_EQ(added, (std::vector<std::string>{"0,0", "1,0", "2,0", "3,0", "0,1", "1,1", "2,1", "0,2", "1,2", "0,3"}));
    Ref<K2KSplitGroup> flat = K2KSplitGroup::NewSplitGroup(true);
    flat->FillTriangle(K2KPoint(0, 0), K2KPoint(4, 0), K2KPoint(8, 0));
    // Three points on one line enclose no scan line.
    EXPECT_EQ(flat->Pixels->Count(), 0);
    // Clearing the listed groups hands them out again, empty.
    K2KSplitGroup::ClearSplitGroups(nullptr);
    EXPECT_EQ(K2KSplitGroup::AllGroups()->Count(), 0);
    // Cleared groups are reused, so a reference kept past the clearing may soon mean another
    // caller's group. Groups made with true are cleared here through nullptr; those made with
    // false are handed in by name.
    Ref<K2KSplitGroup> again = K2KSplitGroup::NewSplitGroup(false);
    EXPECT_TRUE(again.Get() == group.Get() || again.Get() == flat.Get());
    EXPECT_EQ(again->Pixels->Count(), 0);
    EXPECT_FALSE(again->Rect.get_IsSet());
    K2KSplitGroup::ClearSplitGroups(again);
}

using SkarvikSplitTest = SkarvikSceneTest;

// A 30 × 10 image, one unit per pixel: a block of 10 × 10 = 100 solid pixels at x 0–9 and one of
// 5 × 10 = 50 at x 20–24, apart.
Ref<K2KDestructible> MakeTwoIslands(Skarvik::K2KSplitMode mode)
{
    Ref<K2KDestructible> destructible =
        MakeDestructible("Rubble", MakeTexture(30, 10, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 10 || (x >= 20 && x < 25) ? 255 : 0); }));
    destructible->SplitMode = mode;
    destructible->SplitBorder = false;
    return destructible;
}

// The notes are attached before the damage is set, so that change leads the list. During
// OnEndSplit the object still counts as splitting; the result list is empty afterwards, so a
// listener must copy what it wants to keep.
TEST_F(SkarvikSplitTest, AWholeSplitKeepsTheLargestIslandAndClonesTheOthers)
{
    Ref<K2KDestructible> destructible = MakeTwoIslands(Skarvik::K2KSplitMode::Whole);
    EventNotes notes(*destructible);
    destructible->set_Damage(7.0f);
    std::vector<K2KDestructible*> parts;
    Skarvik::EnsureEvent(destructible->OnEndSplit)
        .Subscribe(QuarnEngine::EventCallback<Ref<Skarvik::K2KDestructibleList>>::FromFunction([&](Ref<Skarvik::K2KDestructibleList> list) {
            EXPECT_TRUE(destructible->IsSplitting);
            for (const auto& part : *list)
                parts.push_back(part.Get());
        }));
    // Any edit of a whole-split object tries a split.
    destructible->BeginAlphaModifications();
    // Pixel (29, 9) is already transparent, so the write changes no count and serves only as an
    // edit.
    destructible->WriteAlpha(29, 9, 0);
    destructible->EndAlphaModifications();

    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], destructible.Get()) << "the clone comes first, then this object";
    K2KDestructible& clone = *parts[0];
    EXPECT_EQ(destructible->get_AlphaCount(), 100);
    EXPECT_EQ(clone.get_AlphaCount(), 50);
    // Widened by a transparent pixel on every side (no border pixels asked for).
    EXPECT_EQ(destructible->get_AlphaWidth(), 12);
    // The island's columns 0 to 9 widen to -1 to 10, which is 12. With the 30 wide image centred,
    // column -1 is at -1 - 15 = -16, and the clone's first column, 19, at 4.
    EXPECT_FLOAT_EQ(destructible->get_AlphaRect().x, -16.0f);
    EXPECT_EQ(clone.get_AlphaWidth(), 7);
    EXPECT_FLOAT_EQ(clone.get_AlphaRect().x, 4.0f);
    EXPECT_FLOAT_EQ(clone.get_Damage(), 7.0f);
    EXPECT_EQ(clone.get_gameObject()->get_name(), "Rubble");
    EXPECT_EQ(notes.Lines(), (std::vector<std::string>{"damage 0 7", "start split", "subset -1 11 -1 11", "end split 2"}));
    EXPECT_FALSE(destructible->IsSplitting);
    EXPECT_EQ(K2KDestructible::SplitResults()->Count(), 0);
    EXPECT_EQ(K2KDestructible::AllDestructibles()->Count(), 2);
    EXPECT_TRUE(clone.GetMesh()) << "the clone made its own mesh";
    EXPECT_NE(clone.GetMesh().Get(), destructible->GetMesh().Get());
}

TEST_F(SkarvikSplitTest, IslandsNoLargerThanTheMinimumAreDroppedOrLeftInPlace)
{
    // A 6-pixel block and a 5-pixel one: the 5-pixel island becomes no object.
    Ref<K2KDestructible> destructible =
        MakeDestructible("Chips", MakeTexture(12, 1, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 6 || x > 6 ? 255 : 0); }));
    // An island has to be larger than the minimum: 6 pixels stay, exactly 5 go. The split still
    // succeeds although it leaves one part.
    destructible->SplitMinPixels = 5;
    EXPECT_TRUE(destructible->TrySplit());
    EXPECT_EQ(K2KDestructible::AllDestructibles()->Count(), 1) << "the only part stays in this object";
    EXPECT_EQ(destructible->get_AlphaCount(), 6) << "the small island was dropped from the image";

    // When every island is too small nothing splits, and the edit is reported as usual.
    Ref<K2KDestructible> dust = MakeDestructible("Dust", MakeTexture(5, 1, [](int32_t x, int32_t) { return static_cast<uint8_t>(x % 2 == 0 ? 255 : 0); }));
    dust->SplitMode = Skarvik::K2KSplitMode::Whole;
    EventNotes notes(*dust);
    dust->BeginAlphaModifications();
    dust->WriteAlpha(0, 0, 254);
    dust->EndAlphaModifications();
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"modified 0 1 0 1"});
    // 254 is still solid, so three single pixels remain. A split that does not happen leaves them
    // in the image instead of dropping them.
    EXPECT_EQ(dust->get_AlphaCount(), 3);
}

TEST_F(SkarvikSplitTest, OneIslandIsNoSplitAndASplitInsideASplitIsRefused)
{
    Ref<K2KDestructible> single = MakeDestructible("Single", MakeSolidTexture(4, 4));
    single->SplitMode = Skarvik::K2KSplitMode::Whole;
    EventNotes notes(*single);
    single->BeginAlphaModifications();
    // Clearing a corner leaves 15 pixels in one piece, so the edit is reported as a plain
    // modification.
    single->WriteAlpha(0, 0, 0);
    single->EndAlphaModifications();
    EXPECT_EQ(notes.Lines(), std::vector<std::string>{"modified 0 1 0 1"});

    Ref<K2KDestructible> destructible = MakeTwoIslands(Skarvik::K2KSplitMode::None);
    // Starts as true, so that the false expected below can only come from the listener's own call.
    bool nested = true;
    Skarvik::EnsureEvent(destructible->OnEndSplit)
        .Subscribe(QuarnEngine::EventCallback<Ref<Skarvik::K2KDestructibleList>>::FromFunction(
            [&](Ref<Skarvik::K2KDestructibleList>) { nested = destructible->TrySplit(); }));
    EXPECT_TRUE(destructible->TrySplit());
    EXPECT_FALSE(nested);
    EXPECT_THROW(MakeDestructible("Empty", nullptr)->TrySplit(), System::InvalidOperationException);
}

TEST_F(SkarvikSplitTest, ALocalSplitClonesAnEnclosedIslandAndPastesTheRestBack)
{
    // A solid 40 × 40 image with a 6 × 5 = 30-pixel island cut free inside a one-pixel moat.
    auto alpha = [](int32_t x, int32_t y) {
        const bool moat = x >= 9 && x <= 16 && y >= 9 && y <= 15;
        const bool island = x >= 10 && x <= 15 && y >= 10 && y <= 14;
        return static_cast<uint8_t>(moat && !island ? 0 : 255);
    };
    Ref<K2KDestructible> destructible = MakeDestructible("Floor", MakeTexture(40, 40, alpha));
    destructible->SplitMode = Skarvik::K2KSplitMode::Local;
    destructible->LocalSplitRange = 8;
    destructible->SplitBorder = false;
    const int32_t before = destructible->get_AlphaCount();
    EventNotes notes(*destructible);
    // The edit that cut the island free, a write on the moat; the search reaches 8 pixels around it,
    // past the moat on every side.
    destructible->BeginAlphaModifications();
    // Pixel (9, 9) is transparent already. The edit 9 10 9 10 widened by LocalSplitRange gives 1
    // 18 1 18, the rectangle searched and later reported as modified.
    destructible->WriteAlpha(9, 9, 0);
    destructible->EndAlphaModifications();

    ASSERT_EQ(K2KDestructible::AllDestructibles()->Count(), 2);
    const Ref<K2KDestructible> clone = K2KDestructible::AllDestructibles()->Get(1);
    EXPECT_EQ(clone->get_AlphaCount(), 30);
    EXPECT_EQ(destructible->get_AlphaCount(), before - 30);
    EXPECT_EQ(destructible->get_AlphaWidth(), 40) << "the remainder is pasted into the whole image";
    EXPECT_EQ(destructible->GetAlpha(12, 12), 0.0f);
    EXPECT_EQ(notes.Lines(), (std::vector<std::string>{"start split", "modified 1 18 1 18", "end split 2"}));
    // A rectangle wholly outside the 40 × 40 image raises instead of being treated as nothing to
    // split.
    EXPECT_THROW(destructible->TrySplitLocal(K2KRect(100, 110, 100, 110)), System::ArgumentOutOfRangeException);
}

TEST_F(SkarvikSplitTest, SplitPartsKeepTheirPlaceUnderTheSourcesParent)
{
    Ref<QuarnEngine::GameObject> holder = QuarnEngine::GameObject::New("Holder");
    holder->get_transform()->set_position(Vector3(5.0f, 0.0f, 0.0f));
    Ref<K2KDestructible> destructible = MakeTwoIslands(Skarvik::K2KSplitMode::None);
    destructible->get_gameObject()->set_layer(8);
    destructible->get_transform()->SetParent(holder->get_transform(), false);
    destructible->get_transform()->set_localPosition(Vector3(1.0f, 2.0f, 0.0f));
    ASSERT_TRUE(destructible->TrySplit());
    const Ref<K2KDestructible> clone = K2KDestructible::AllDestructibles()->Get(1);
    EXPECT_EQ(clone->get_transform()->get_parent().Get(), holder->get_transform().Get());
    EXPECT_FLOAT_EQ(clone->get_transform()->get_localPosition().y, 2.0f);
    EXPECT_EQ(clone->get_gameObject()->get_layer(), 8);
    // The clone's piece lies where it lay in the source: world x of pixel 20 is 5 + 1 − 15 + 20.
    EXPECT_EQ(clone->GetAlpha(Vector3(11.5f, 2.0f, 0.0f)), 1.0f);
    // The source shrank to its own block, so at this point it has nothing left.
    EXPECT_EQ(destructible->GetAlpha(Vector3(11.5f, 2.0f, 0.0f)), 0.0f);
}
} // namespace
} // namespace skarviktest
