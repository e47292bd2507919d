// The kit's colliders on the headless player with real 2D physics: the outline builder's paths and
// chains, the collider base's child over the alpha grid, the automatic outline collider, and the grid
// colliders rebuilt block by block after stamps and splits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Skarvik/K2KAutoCollider.h"
#include "Scripts/Kits/Skarvik/K2KColliderBuilder.h"
#include "Scripts/Kits/Skarvik/K2KEdgeCollider.h"
#include "Scripts/Kits/Skarvik/K2KPolygonCollider.h"
#include "SkarvikTestSupport.h"

namespace skarviktest
{
namespace
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
using Skarvik::EdgeCell;
using Skarvik::K2KAutoCollider;
using Skarvik::K2KColliderBuilder;
using Skarvik::K2KDestructible;
using Skarvik::K2KPolygonCollider;
using Skarvik::K2KRect;
using Skarvik::PolygonCell;

using SkarvikColliderTest = SkarvikSceneTest;

// Printing with five decimals turns a whole path into one string, so a single comparison covers
// the number of points, their order and where the path starts, and a failure shows the outline in
// full.
std::string PointsText(const Ref<QuarnEngine::Vector2Array>& points)
{
    std::string text;
    char buffer[48];
    for (const Vector2& p : *points)
    {
        std::snprintf(buffer, sizeof(buffer), "(%.5f, %.5f)", static_cast<double>(p.x), static_cast<double>(p.y));
        text += buffer;
    }
    return text;
}

// A polygon cell built from one block of an image given as rows of text.
struct BuiltBlock
{
    // These three outlive a single Build. A second Build on the same block finds the collider, the
    // spare list and the child object as the first one left them, which is how the spare-list test
    // follows one collider through several images. A test that wants no carry-over needs a fresh
    // BuiltBlock.
    Ref<PolygonCell> cell = scripting::MakeRef<PolygonCell>();
    Ref<Skarvik::K2KPolygonColliderList> spare = Skarvik::K2KPolygonColliderList::New();
    Ref<QuarnEngine::GameObject> child = QuarnEngine::GameObject::New("Cells");

    // The first row gives the width, so there has to be at least one row and the others must be as
    // long. The test messages count the first row as the top of the image.
    void Build(const std::vector<std::string>& rows, float detail)
    {
        const int32_t width = static_cast<int32_t>(rows.front().size());
        const int32_t height = static_cast<int32_t>(rows.size());
        // The two builder calls belong together in this order. BuildPolygonPaths is handed no
        // pixels, so it works from the grid that the call before it left in the builder. Another
        // BuildPolygonGrid in between would change the outline.
        K2KColliderBuilder::BuildPolygonGrid(BytesFromRows(rows), width, 0, width, 0, height);
        K2KColliderBuilder::BuildPolygonPaths(*cell, spare, child, detail);
    }
    // Zero stands both for a cell without a collider and for a collider without paths. Once a test
    // has asserted a count of 1, it can dereference the collider.
    int32_t Paths() const { return cell->Collider ? cell->Collider->get_pathCount() : 0; }
};

TEST_F(SkarvikColliderTest, OnePixelOutlinesAsADiamondThroughItsEdgeMidpoints)
{
    BuiltBlock block;
    block.Build({"#"}, 0.9f);
    ASSERT_EQ(block.Paths(), 1);
    EXPECT_EQ(PointsText(block.cell->Collider->GetPath(0)), "(0.00196, 0.50000)(0.50000, 0.00196)(0.99804, 0.50000)(0.50000, 0.99804)");
}

// Each corner of the solid 4 × 4 square is cut off diagonally as in the single pixel, with one
// point at either end of the cut, which makes 8. The straight sides between them need no further
// points, so even detail 1.0 stays at 8, while 0.5 thins the outline to 4.
TEST_F(SkarvikColliderTest, DetailDecidesHowManyCornerPointsOfABlockStay)
{
    struct Case
    {
        float detail;
        int32_t points;
    };
    for (const Case& c : {Case{0.9f, 8}, Case{0.5f, 4}, Case{1.0f, 8}})
    {
        SCOPED_TRACE(c.detail);
        // A new block for each detail, so that no collider or path from the previous pass is
        // counted.
        BuiltBlock block;
        block.Build({"####", "####", "####", "####"}, c.detail);
        ASSERT_EQ(block.Paths(), 1);
        EXPECT_EQ(block.cell->Collider->GetPath(0)->Length(), c.points);
    }
}

// Two pixels that touch only at a corner could be outlined as one shape or as two. The builder
// settles this by direction, so an image and its mirror image give different path counts, and both
// are pinned here.
TEST_F(SkarvikColliderTest, DiagonalNeighboursShareAnOutlineOnlyOneWay)
{
    BuiltBlock rising;
    rising.Build({".#", "#."}, 0.9f);
    EXPECT_EQ(rising.Paths(), 1) << "lower left and upper right join";
    BuiltBlock falling;
    falling.Build({"#.", ".#"}, 0.9f);
    EXPECT_EQ(falling.Paths(), 2);
    // A faint pixel just over the threshold thins to its start point twice: no path.
    BuiltBlock faint;
    // Rows of text give no control over the alpha value, so the builder is called directly, with
    // the width followed by the block's x and y ranges. By the same fall as above, 129 reaches 128
    // after 1/129, about 0.008 of a pixel, so all four points crowd around the pixel centre.
    K2KColliderBuilder::BuildPolygonGrid(Bytes({129}), 1, 0, 1, 0, 1);
    K2KColliderBuilder::BuildPolygonPaths(*faint.cell, faint.spare, faint.child, 0.9f);
    EXPECT_EQ(faint.Paths(), 0);
}

// A block that turns clear does not destroy its collider but parks it for reuse. The test follows
// one collider by identity: built for the solid image, moved to the spare list by the clear one,
// and taken back by the third.
TEST_F(SkarvikColliderTest, ABlockWithoutSolidPixelsGivesItsColliderToTheSpareList)
{
    BuiltBlock block;
    block.Build({"##", "##"}, 0.9f);
    ASSERT_TRUE(block.cell->Collider);
    const Ref<QuarnEngine::PolygonCollider2D> made = block.cell->Collider;
    block.Build({"..", ".."}, 0.9f);
    EXPECT_FALSE(block.cell->Collider);
    ASSERT_EQ(block.spare->Count(), 1);
    EXPECT_EQ(block.spare->Get(0).Get(), made.Get());
    // The next outline takes it back instead of adding another.
    block.Build({"#."}, 0.9f);
    EXPECT_EQ(block.cell->Collider.Get(), made.Get());
    EXPECT_EQ(block.spare->Count(), 0);
    // One component on the child after three builds shows that the collider was neither doubled
    // nor replaced on the way.
    EXPECT_EQ(block.child->GetComponents<QuarnEngine::PolygonCollider2D>()->Length(), 1);
}

// Two 4-pixel blocks of a solid 8 × 4 image each get an open chain. The chains meet at x = 4.5,
// the centre of the first pixel column of the second block, so the first block's chain reaches
// half a pixel past its own range. If the ends differed, there would be a gap between the blocks
// that something could slip through.
TEST_F(SkarvikColliderTest, EdgeChainsOfNeighbouringBlocksEndOnTheSamePoints)
{
    const auto bytes = Bytes(std::vector<uint8_t>(32, 255));
    Ref<Skarvik::K2KEdgeColliderList> spare = Skarvik::K2KEdgeColliderList::New();
    Ref<QuarnEngine::GameObject> child = QuarnEngine::GameObject::New("Edges");
    std::vector<std::vector<Vector2>> ends;
    for (int32_t block = 0; block < 2; ++block)
    {
        Ref<EdgeCell> cell = scripting::MakeRef<EdgeCell>();
        K2KColliderBuilder::BuildEdgeGrid(bytes, 8, 4, block * 4, block * 4 + 4, 0, 4);
        K2KColliderBuilder::BuildEdgeColliders(*cell, spare, child, 0.9f);
        ASSERT_EQ(cell->Colliders->Count(), 1) << block;
        // The points are read from the engine's native collider behind the script object. The
        // dynamic cast gives null for any other type, so the check has to come before the points
        // are read.
        auto* native = dynamic_cast<EdgeCollider2D*>(static_cast<Object*>(cell->Colliders->Get(0)->nativePtr));
        ASSERT_NE(native, nullptr);
        const dynamic_array<Vector2f>& points = native->GetPoints();
        ASSERT_GE(points.size(), 2u);
        const Vector2f& first = points[0];
        const Vector2f& last = points[points.size() - 1];
        ends.push_back({Vector2(first.x, first.y), Vector2(last.x, last.y)});
    }
    for (const auto& chain : ends)
    {
        // Which end of a chain is the bottom one depends on the direction it was walked, so both
        // ends are compared with both expected points. The top point mirrors the bottom one: 4 −
        // 0.00196 = 3.99804.
        bool bottom = false;
        bool top = false;
        for (const Vector2& end : chain)
        {
            bottom = bottom || (std::fabs(end.x - 4.5f) < 1e-4f && std::fabs(end.y - 0.00196f) < 1e-4f);
            top = top || (std::fabs(end.x - 4.5f) < 1e-4f && std::fabs(end.y - 3.99804f) < 1e-4f);
        }
        EXPECT_TRUE(bottom && top) << "an open chain from the shared bottom point to the shared top point";
    }
}

// A destructible over a solid texture with a grid collider of the type on it.
template<class Collider>
Ref<Collider> AddCollider(const Ref<K2KDestructible>& destructible)
{
    // Adding the component is enough to build the colliders; several tests read the cells or the
    // child straight away without calling Regenerate. The check is an EXPECT because an ASSERT
    // can't be used in a function that returns a value, so after a failure the caller still
    // receives the empty reference.
    Ref<Collider> collider = destructible->get_gameObject()->template AddComponent<Collider>();
    EXPECT_TRUE(collider);
    return collider;
}

TEST_F(SkarvikColliderTest, TheChildLiesOverTheAlphaDataOneUnitPerPixel)
{
    // A sprite rectangle of 4 × 2 units over 8 × 4 alpha pixels.
    Ref<K2KDestructible> destructible = MakeDestructible("Plank", MakeSolidTexture(8, 4));
    destructible->get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    destructible->SubsetAlphaWith(Bytes(std::vector<uint8_t>(32, 255)), K2KRect(0, 8, 0, 4), -1);
    // A snapshot is taken, given another rectangle and put back, which changes the size of the
    // image in units but leaves its pixels alone. This comes before the collider is added, so the
    // child is laid out over the new rectangle.
    Ref<Skarvik::K2KSnapshot> half = destructible->GetSnapshot(nullptr);
    half->AlphaRect = QuarnEngine::Rect(-2.0f, -1.0f, 4.0f, 2.0f);
    destructible->ReplaceAlphaWith(half);
    Ref<K2KPolygonCollider> collider = AddCollider<K2KPolygonCollider>(destructible);
    const Ref<QuarnEngine::GameObject> child = collider->GetChild();
    ASSERT_TRUE(child);
    const Vector3 scale = child->get_transform()->get_localScale();
    // 4 units over 8 pixels and 2 units over 4 pixels both give 0.5. The child's position is the
    // left edge of the rectangle, −2, so that pixel coordinates can serve as the collider's local
    // coordinates.
    EXPECT_FLOAT_EQ(scale.x, 0.5f);
    EXPECT_FLOAT_EQ(scale.y, 0.5f);
    EXPECT_FLOAT_EQ(scale.z, 0.0f);
    EXPECT_FLOAT_EQ(child->get_transform()->get_localPosition().x, -2.0f);
    EXPECT_EQ(child->get_transform()->get_parent().Get(), destructible->get_transform().Get());
}

// At a scale of 0.25 the 32 pixels span −4 to 4, four blocks of 8 pixels each way. The stamp
// covers −0.5 to 1.5, which is pixels 14 to 22, and so cuts across the block border at pixel 16 in
// both directions: four blocks have to be rebuilt for the hole to be complete.
TEST_F(SkarvikColliderTest, AStampedHoleTakesAwayColliderArea)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Wall", MakeSolidTexture(32, 32), Vector3(0.0f, 0.0f, 0.0f));
    destructible->get_transform()->set_localScale(Vector3(0.25f, 0.25f, 1.0f));
    Ref<K2KPolygonCollider> collider = AddCollider<K2KPolygonCollider>(destructible);
    collider->CellSize = 8;
    collider->Regenerate();
    EXPECT_EQ(collider->GetCellsWide(), 4);
    // Makes sure that the point collides beforehand, since otherwise the check after the stamp
    // would pass without a hole.
    ASSERT_TRUE(QuarnEngine::Physics2D::OverlapPoint(Vector2(0.5f, 0.5f)));
    // A solid 2 × 2 unit stamp (8 × 8 pixels) centred on (0.5, 0.5).
    K2KDestructible::StampAll(Vector2(0.5f, 0.5f), Vector2(2.0f, 2.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f, -1);
    EXPECT_EQ(destructible->GetAlpha(Vector3(0.5f, 0.5f, 0.0f)), 0.0f);
    EXPECT_FALSE(QuarnEngine::Physics2D::OverlapPoint(Vector2(0.5f, 0.5f))) << "the hole has no collider";
    EXPECT_TRUE(QuarnEngine::Physics2D::OverlapPoint(Vector2(-3.0f, -3.0f))) << "the rest of the wall still collides";
    EXPECT_TRUE(QuarnEngine::Physics2D::OverlapPoint(Vector2(2.5f, 0.5f)));
}

// With the default cell size 130 pixels split into 64 + 64 + 2, so the last block is two pixels
// wide and still gets its own collider. The height of 64 fills exactly one row and must not start
// a second.
TEST_F(SkarvikColliderTest, BlocksAreCountedUpToANarrowLastOne)
{
    Ref<K2KDestructible> destructible = MakeAlphaOnly("Long", Bytes(std::vector<uint8_t>(130 * 64, 255)), 130, 64);
    Ref<K2KPolygonCollider> collider = AddCollider<K2KPolygonCollider>(destructible);
    EXPECT_EQ(collider->GetCellsWide(), 3);
    EXPECT_EQ(collider->GetCellsHigh(), 1);
    ASSERT_EQ(collider->GetCells()->Count(), 3);
    for (const auto& cell : *collider->GetCells())
        EXPECT_TRUE(cell->Collider);
    EXPECT_EQ(collider->GetChild()->GetComponents<QuarnEngine::PolygonCollider2D>()->Length(), 3);
    // A cell size of zero leaves no blocks at all, and the old colliders have to go as well. The
    // frame is stepped before counting so that pending destruction has been carried out.
    collider->CellSize = 0;
    collider->Regenerate();
    EXPECT_EQ(collider->GetCells()->Count(), 0);
    harness.StepFrame();
    EXPECT_EQ(collider->GetChild()->GetComponents<QuarnEngine::PolygonCollider2D>()->Length(), 0) << "every collider was destroyed";
}

// The 128 × 128 image has 2 × 2 blocks, numbered along x first. The handler is called directly
// with a rectangle and no pixel changes, so a rebuilt block has exactly one path again and an
// untouched one keeps the zero from its marking.
TEST_F(SkarvikColliderTest, AModificationRebuildsOnlyTheBlocksUnderIt)
{
    Ref<K2KDestructible> destructible = MakeAlphaOnly("Grid", Bytes(std::vector<uint8_t>(128 * 128, 255)), 128, 128);
    Ref<K2KPolygonCollider> collider = AddCollider<K2KPolygonCollider>(destructible);
    ASSERT_EQ(collider->GetCells()->Count(), 4);
    // Each block's collider is marked by emptying its paths; a rebuilt block has its path back.
    auto mark = [&]() {
        for (const auto& cell : *collider->GetCells())
            cell->Collider->set_pathCount(0);
    };
    // −1 tells a block without a collider apart from one that was merely not rebuilt, which reads
    // 0.
    auto rebuilt = [&]() {
        std::vector<int32_t> paths;
        for (const auto& cell : *collider->GetCells())
            paths.push_back(cell->Collider ? cell->Collider->get_pathCount() : -1);
        return paths;
    };
    struct Case
    {
        K2KRect rect;
        std::vector<int32_t> expected;
    };
    // The first rectangle, x 10 to 20 and y 70 to 80, lies in column 0 of row 1, which is index 0
    // + 1 × 2 = 2. In the last, x = 128 falls in column 128 / 64 = 2, which does not exist, and
    // then the whole grid is rebuilt.
    const Case cases[] = {
        {K2KRect(10, 20, 70, 80), {0, 0, 1, 0}},
        {K2KRect(10, 63, 70, 80), {0, 0, 1, 1}} /* the rectangle ends within a pixel of column 1 */,
        {K2KRect(100, 128, 10, 20), {1, 1, 1, 1}} /* reaching x = 128 names a block outside the grid */,
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rect.ToString());
        mark();
        collider->HandleAlphaDataModified(c.rect);
        EXPECT_EQ(rebuilt(), c.expected);
    }
}

TEST_F(SkarvikColliderTest, ABlockStampedClearKeepsItsRecordButLosesItsCollider)
{
    Ref<K2KDestructible> destructible = MakeAlphaOnly("Bricks", Bytes(std::vector<uint8_t>(16 * 8, 255)), 16, 8);
    Ref<K2KPolygonCollider> collider = AddCollider<K2KPolygonCollider>(destructible);
    collider->CellSize = 8;
    collider->Regenerate();
    ASSERT_EQ(collider->GetCells()->Count(), 2);
    // Held from before the stamp, because the cell drops its reference and the test still has to
    // ask what became of the collider.
    const Ref<QuarnEngine::PolygonCollider2D> right = collider->GetCells()->Get(1)->Collider;
    // This image starts at the origin with one unit per pixel, so the stamp centred on (12, 4)
    // clears x 8 to 16 and y 0 to 8, exactly the second block.
    K2KDestructible::StampAll(Vector2(12.0f, 4.0f), Vector2(8.0f, 8.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f, -1);
    ASSERT_EQ(collider->GetCells()->Count(), 2);
    EXPECT_FALSE(collider->GetCells()->Get(1)->Collider);
    EXPECT_TRUE(collider->GetCells()->Get(0)->Collider);
    harness.StepFrame();
    // The script reference stays non-null after the engine object is gone, so the engine's own
    // test for a live object is asked instead of the pointer.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(right))) << "its old collider was destroyed";

    collider->IsTrigger = true;
    // The second cell has no collider by now, so applying the settings must get past empty cells.
    collider->UpdateColliderSettings();
    EXPECT_TRUE(collider->GetCells()->Get(0)->Collider->get_isTrigger());
}

TEST_F(SkarvikColliderTest, DisablingHidesTheChildAndEnablingShowsItAgainUnchanged)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Shelf", MakeSolidTexture(8, 8));
    Ref<K2KPolygonCollider> collider = AddCollider<K2KPolygonCollider>(destructible);
    const Ref<QuarnEngine::GameObject> child = collider->GetChild();
    const Ref<QuarnEngine::PolygonCollider2D> made = collider->GetCells()->Get(0)->Collider;
    collider->set_enabled(false);
    EXPECT_FALSE(child->get_activeSelf());
    collider->set_enabled(true);
    EXPECT_TRUE(child->get_activeSelf());
    EXPECT_EQ(collider->GetCells()->Get(0)->Collider.Get(), made.Get()) << "no rebuild";
    EXPECT_EQ(collider->GetChild().Get(), child.Get());
}

// The solid columns 0 to 9 and 14 to 23 leave a gap of four. With blocks of 8 the middle one holds
// pixels of both pieces, so neither object can simply take over the old blocks; each needs its own
// child and colliders.
TEST_F(SkarvikColliderTest, ASplitLeavesOneChildOnTheSourceAndBuildsFreshOnesForTheParts)
{
    Ref<K2KDestructible> destructible =
        MakeDestructible("Bridge", MakeTexture(24, 8, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 10 || x >= 14 ? 255 : 0); }));
    Ref<K2KPolygonCollider> collider = AddCollider<K2KPolygonCollider>(destructible);
    collider->CellSize = 8;
    collider->Regenerate();
    harness.StepFrame();
    const Ref<QuarnEngine::GameObject> child = collider->GetChild();
    ASSERT_TRUE(destructible->TrySplit());
    harness.StepFrame();
    ASSERT_EQ(K2KDestructible::AllDestructibles()->Count(), 2);
    EXPECT_EQ(collider->GetChild().Get(), child.Get()) << "the source keeps its own child";
    EXPECT_EQ(destructible->get_transform()->get_childCount(), 1);
    const Ref<K2KDestructible> part = K2KDestructible::AllDestructibles()->Get(1);
    const Ref<K2KPolygonCollider> partCollider = part->GetComponent<K2KPolygonCollider>();
    ASSERT_TRUE(partCollider);
    ASSERT_TRUE(partCollider->GetChild());
    EXPECT_NE(partCollider->GetChild().Get(), child.Get());
    EXPECT_EQ(part->get_transform()->get_childCount(), 1);
    // No collider is referenced by both.
    for (const auto& mine : *collider->GetCells())
        for (const auto& theirs : *partCollider->GetCells())
            EXPECT_FALSE(mine->Collider && mine->Collider.Get() == theirs->Collider.Get());
    // The image is centred, so x = −8 is pixel 4 in the left piece, 8 is pixel 20 in the right one
    // and 0 is pixel 12 in the gap.
    EXPECT_TRUE(QuarnEngine::Physics2D::OverlapPoint(Vector2(-8.0f, 0.0f)));
    EXPECT_TRUE(QuarnEngine::Physics2D::OverlapPoint(Vector2(8.0f, 0.0f)));
    EXPECT_FALSE(QuarnEngine::Physics2D::OverlapPoint(Vector2(0.0f, 0.0f)));
}

TEST_F(SkarvikColliderTest, AColliderSwitchedOffWhileASplitIsAnnouncedTakesItsChildAlong)
{
    Ref<K2KDestructible> destructible =
        MakeDestructible("Bridge", MakeTexture(24, 8, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 10 || x >= 14 ? 255 : 0); }));
    Ref<K2KPolygonCollider> collider = AddCollider<K2KPolygonCollider>(destructible);
    harness.StepFrame();
    const Ref<QuarnEngine::GameObject> child = collider->GetChild();
    // A listener that runs before the collider's own switches it off.
    destructible->OnStartSplit = nullptr;
    // The field is null at this point, so EnsureEvent has to put an event there before anything
    // can subscribe. The handler runs inside TrySplit, while IsOnStartSplit is set.
    Skarvik::EnsureEvent(destructible->OnStartSplit).Subscribe(QuarnEngine::EventCallback<>::FromFunction([&]() {
        EXPECT_TRUE(destructible->IsOnStartSplit);
        collider->set_enabled(false);
    }));
    ASSERT_TRUE(destructible->TrySplit());
    harness.StepFrame();
    // Outside a split, disabling merely hides the child for later. During one the child has to go,
    // or it would be copied along with the object.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(child))) << "destroyed, not copied";
    // The part's collider was copied switched off, so it built no child either.
    ASSERT_EQ(K2KDestructible::AllDestructibles()->Count(), 2);
    for (const auto& part : *K2KDestructible::AllDestructibles())
        EXPECT_EQ(part->get_transform()->get_childCount(), 0) << part->get_name();
}

TEST_F(SkarvikColliderTest, EdgeCollidersFollowStampsToo)
{
    Ref<K2KDestructible> destructible = MakeDestructible("Ledge", MakeSolidTexture(16, 16));
    Ref<Skarvik::K2KEdgeCollider> collider = AddCollider<Skarvik::K2KEdgeCollider>(destructible);
    collider->CellSize = 8;
    collider->Regenerate();
    ASSERT_EQ(collider->GetCells()->Count(), 4);
    int32_t chains = 0;
    for (const auto& cell : *collider->GetCells())
        chains += cell->Colliders->Count();
    // Each of the four blocks has two outer sides, joined in one chain. Nothing runs along the
    // inner borders, since the pixels on both sides are solid.
    EXPECT_EQ(chains, 4) << "one open chain per corner block";
    // A ray across the middle meets the first chain at the image's left edge.
    const QuarnEngine::RaycastHit2D hit = QuarnEngine::Physics2D::Raycast(Vector2(-20.0f, 0.3f), Vector2(1.0f, 0.0f), 40.0f);
    ASSERT_TRUE(hit);
    // The image spans −8 to 8 and the outline starts 0.00196 inside its edge, hence −7.998. The
    // stamp then clears x −8 to 0 over the full height, and the same inset from the new edge at 0
    // gives 0.002.
    EXPECT_NEAR(hit.get_point().x, -7.998f, 0.001f);
    K2KDestructible::StampAll(Vector2(-4.0f, 0.0f), Vector2(8.0f, 20.0f), 0.0f, MakeSolidTexture(1, 1), 1.0f, -1);
    const QuarnEngine::RaycastHit2D after = QuarnEngine::Physics2D::Raycast(Vector2(-20.0f, 0.3f), Vector2(1.0f, 0.0f), 40.0f);
    ASSERT_TRUE(after);
    EXPECT_NEAR(after.get_point().x, 0.002f, 0.001f) << "the cut-away half no longer stops the ray";
}

TEST_F(SkarvikColliderTest, TheAutoColliderOutlinesTheAlphaAndLeavesNoSpriteBehind)
{
    // Only the left half is solid; the engine's outline of it reaches about a pixel beyond.
    Ref<K2KDestructible> destructible =
        MakeDestructible("Boulder", MakeTexture(16, 16, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 8 ? 255 : 0); }));
    Ref<K2KAutoCollider> collider = AddCollider<K2KAutoCollider>(destructible);
    collider->Regenerate();
    // The second call finds the collider of the first, so the count below would show one that was
    // left behind.
    collider->Regenerate();
    harness.StepFrame();
    const Ref<QuarnEngine::GameObject> child = collider->GetChild();
    ASSERT_TRUE(child);
    EXPECT_EQ(destructible->get_transform()->get_childCount(), 1);
    const auto polygons = child->GetComponents<QuarnEngine::PolygonCollider2D>();
    ASSERT_EQ(polygons->Length(), 1) << "each rebuild destroyed the collider before";
    EXPECT_EQ((*polygons)[0].Get(), collider->GetGeneratedCollider().Get());
    EXPECT_TRUE(collider->GetGeneratedCollider()->get_enabled());
    EXPECT_FALSE(K2KAutoCollider::IsDefaultShape(collider->GetGeneratedCollider()));
    EXPECT_FALSE(child->GetComponent<QuarnEngine::SpriteRenderer>());
    EXPECT_TRUE(QuarnEngine::Physics2D::OverlapPoint(Vector2(-4.0f, 0.0f)));
    EXPECT_FALSE(QuarnEngine::Physics2D::OverlapPoint(Vector2(5.0f, 0.0f)));
}

TEST_F(SkarvikColliderTest, AnAutoColliderAfterASplitKeepsOnlyItsNewOutline)
{
    Ref<K2KDestructible> destructible =
        MakeDestructible("Pillars", MakeTexture(24, 8, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 10 || x >= 14 ? 255 : 0); }));
    Ref<K2KAutoCollider> collider = AddCollider<K2KAutoCollider>(destructible);
    harness.StepFrame();
    ASSERT_TRUE(destructible->TrySplit());
    harness.StepFrame();
    harness.StepFrame();
    const auto polygons = collider->GetChild()->GetComponents<QuarnEngine::PolygonCollider2D>();
    EXPECT_EQ(polygons->Length(), 1) << "the outline of the whole object went with the split";
    // The source kept the larger left pillar (x −12 to −2); the right one is the part's.
    ASSERT_EQ(K2KDestructible::AllDestructibles()->Count(), 2);
    // Counting the colliders at a point catches what a plain hit would hide: a leftover outline of
    // the whole object would overlap both pillars and make it two. Here x = 6 is pixel 18, in the
    // right pillar, and −6 is pixel 6, in the left one.
    EXPECT_EQ(QuarnEngine::Physics2D::OverlapPointAll(Vector2(6.0f, 0.0f), -1)->Length(), 1);
    EXPECT_EQ(QuarnEngine::Physics2D::OverlapPointAll(Vector2(-6.0f, 0.0f), -1)->Length(), 1);
}

TEST_F(SkarvikColliderTest, TheDefaultShapeIsARegularPentagon)
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Shapes");
    Ref<QuarnEngine::PolygonCollider2D> polygon = owner->AddComponent<QuarnEngine::PolygonCollider2D>();
    // An uneven position and a size other than the default show that the shape is recognised by
    // its proportions, not by fixed coordinates.
    polygon->CreatePrimitive(5, Vector2(2.0f, 2.0f), Vector2(1.0f, 0.0f));
    EXPECT_TRUE(K2KAutoCollider::IsDefaultShape(polygon));
    // One side 1% longer: the last point pulled away along its own direction from its neighbour.
    Ref<QuarnEngine::Vector2Array> points = polygon->get_points();
    const Vector2 p3 = (*points)[3];
    // A reference into the array, so the assignment moves the point there; SetPath then hands the
    // changed outline back to the collider. A deviation of 1% is already enough to count as a real
    // outline.
    Vector2& p4 = (*points)[4];
    p4 = p3 + (p4 - p3) * 1.01f;
    polygon->SetPath(0, points);
    EXPECT_FALSE(K2KAutoCollider::IsDefaultShape(polygon));
    // Regular shapes too, but with the wrong number of corners.
    for (int32_t sides : {4, 6})
    {
        polygon->CreatePrimitive(sides);
        EXPECT_FALSE(K2KAutoCollider::IsDefaultShape(polygon)) << sides;
    }
    EXPECT_FALSE(K2KAutoCollider::IsDefaultShape(nullptr));
    // A clear image has no outline: the engine's pentagon stays, disabled.
    Ref<K2KDestructible> clear = MakeDestructible("Clear", MakeSolidTexture(8, 8, 0));
    Ref<K2KAutoCollider> collider = AddCollider<K2KAutoCollider>(clear);
    // The reference is set even when there is no outline, so code that wants to know whether the
    // object collides has to look at the enabled flag and not just for null.
    ASSERT_TRUE(collider->GetGeneratedCollider());
    EXPECT_FALSE(collider->GetGeneratedCollider()->get_enabled());
}
} // namespace
} // namespace skarviktest
