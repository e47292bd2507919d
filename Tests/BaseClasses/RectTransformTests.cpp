/*
 * Checks how RectTransform derives its rectangle and local position from anchors, pivot, size
 * delta and anchored position, and how a plain move or a reparenting is turned back into those
 * values. Most objects come from one fixture helper that empties the shared event log, so a later
 * read shows just what the test itself caused. The sprite test creates its objects directly, after
 * installing global hooks and a sprite query.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseClassesTestSupport.h"
#include "ComponentTestClasses.h"
#include "SceneTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"

namespace
{
using Events = std::vector<std::string>;

void ExpectRect(const Rectf& rect, const Rectf& expected, const char* what)
{
    EXPECT_FLOAT_EQ(rect.x, expected.x) << what;
    EXPECT_FLOAT_EQ(rect.y, expected.y) << what;
    EXPECT_FLOAT_EQ(rect.width, expected.width) << what;
    EXPECT_FLOAT_EQ(rect.height, expected.height) << what;
}

// The query is installed as a plain function pointer, which carries no object, so the sprite data
// it answers with is static. The counter is reached through a virtual call and belongs to the
// instance.
class RecordingSprites : public RectTransformHooks
{
public:
    static inline bool hasSprite = true;
    static inline RectTransformSpriteMetrics sprite;
    int reapplied = 0;
    static bool Query(Component&, RectTransformSpriteMetrics& out)
    {
        out = sprite;
        return hasSprite;
    }
    void ReapplyDrivenProperties(RectTransform&) override { ++reapplied; }
};

class RectTransformTest : public SceneTest
{
protected:
    // An active game object with a RectTransform and a listener for the rect messages.
    RectTransform& MakeRect(const char* name, Transform* parent = nullptr)
    {
        GameObject* gameObject = CreateGameObject(name, "RectTransform", "RectListener", nullptr);
        RectTransform* rect = AsRectTransform(gameObject->GetComponentAt(0));
        if (parent != nullptr)
            rect->SetParent(parent, kLocalPositionStays);
        TakeEvents();
        return *rect;
    }
};

TEST_F(RectTransformTest, RectAndLocalPositionFollowTheLayout)
{
    RectTransform& lone = MakeRect("Lone");
    // Size 100 x 100 with a centred pivot: the rectangle is measured from the pivot, so it starts
    // at -0.5 * 100 = -50.
    ExpectRect(lone.GetRect(), Rectf(-50.0f, -50.0f, 100.0f, 100.0f), "default");
    EXPECT_EQ(lone.GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));

    // Under a plain Transform the parent rectangle counts as zero.
    GameObject* plain = Make("Plain", nullptr, kNoExtra);
    RectTransform& underPlain = MakeRect("UnderPlain", &T(plain));
    underPlain.SetPivot(Vector2f(0.25f, 0.5f));
    underPlain.SetSizeDelta(Vector2f(40.0f, 20.0f));
    underPlain.SetAnchoredPosition(Vector2f(10.0f, 5.0f));
    // The pivot is the origin: x = -0.25 * 40 = -10 and y = -0.5 * 20 = -10. With a zero parent
    // rectangle the anchored position is the local position.
    ExpectRect(underPlain.GetRect(), Rectf(-10.0f, -10.0f, 40.0f, 20.0f), "under plain parent");
    EXPECT_EQ(underPlain.GetLocalPosition(), Vector3f(10.0f, 5.0f, 0.0f));

    // Stretched over a 200 x 100 parent whose pivot is its lower-left corner.
    RectTransform& parent = MakeRect("Parent");
    parent.SetPivot(Vector2f(0.0f, 0.0f));
    parent.SetSizeDelta(Vector2f(200.0f, 100.0f));
    RectTransform& stretched = MakeRect("Stretched", &parent);
    stretched.SetAnchorMin(Vector2f(0.0f, 0.0f));
    stretched.SetAnchorMax(Vector2f(1.0f, 1.0f));
    stretched.SetSizeDelta(Vector2f(0.0f, 0.0f));
    ExpectRect(stretched.GetRect(), Rectf(-100.0f, -50.0f, 200.0f, 100.0f), "stretched");
    // The parent rectangle runs from (0, 0) to (200, 100), so the pivot lands in its middle
    // although the anchored position is still zero.
    EXPECT_EQ(stretched.GetLocalPosition(), Vector3f(100.0f, 50.0f, 0.0f));
}

TEST_F(RectTransformTest, PlainMovesFeedBackIntoTheAnchoredPosition)
{
    RectTransform& rect = MakeRect("Rect");
    rect.SetAnchoredPosition(Vector2f(3.0f, 4.0f));
    // The move adds 10 in x, so the anchored x goes from 3 to 13. Depth has no part in the
    // anchored position and is kept as given.
    rect.SetLocalPosition(Vector3f(13.0f, 4.0f, 2.0f));
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(13.0f, 4.0f));
    EXPECT_EQ(rect.GetLocalPosition(), Vector3f(13.0f, 4.0f, 2.0f));
    // The layout now reproduces the position: nothing left to change.
    EXPECT_EQ(rect.UpdateRectTransform(), 0u);
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(13.0f, 4.0f));
}

TEST_F(RectTransformTest, SettersIgnoreChangesWithinTheirTolerance)
{
    struct Case
    {
        Vector2f start;
        Vector2f wanted;
        // One component beyond the bound is enough to store the whole vector: in the fourth case x
        // moves by 9e-5, over 8e-5, and y is taken along although it moves by just 1e-5.
        bool stored;
    };
    const Case cases[] = {
        {{100.0f, 100.0f}, {100.00005f, 100.0f}, false}, // relative bound 1e-4 above 100
        {{100.0f, 100.0f}, {100.001f, 100.0f}, true},
        {{0.0f, 0.0f}, {0.00007f, 0.0f}, false}, // absolute bound 8e-5 near zero
        {{0.0f, 0.0f}, {0.00009f, -0.00001f}, true},
        {{0.0f, 0.0f}, {0.0f, 0.0f}, false},
    };
    for (const Case& c : cases)
    {
        RectTransform& rect = MakeRect("Rect");
        rect.SetSizeDelta(c.start);
        TakeEvents();
        rect.SetSizeDelta(c.wanted);
        EXPECT_EQ(rect.GetSizeDelta(), c.stored ? c.wanted : c.start) << c.wanted.x;
        EXPECT_EQ(TakeEvents(), c.stored ? Events{"OnRectTransformDimensionsChange Rect"} : Events{}) << c.wanted.x;
        // Ends the life of this round's object, so rect must not be used past here; the next round
        // makes its own.
        DestroyAllLiveObjects();
    }
}

TEST_F(RectTransformTest, DimensionChangesGoDownTheTreeAndAreAnnouncedBottomUp)
{
    RectTransform& root = MakeRect("Root");
    RectTransform& stretched = MakeRect("Stretched", &root);
    stretched.SetAnchorMin(Vector2f(0.0f, 0.0f));
    stretched.SetAnchorMax(Vector2f(1.0f, 1.0f));
    RectTransform& leaf = MakeRect("Leaf", &stretched);
    leaf.SetAnchorMin(Vector2f(0.0f, 0.0f));
    leaf.SetAnchorMax(Vector2f(1.0f, 0.5f));
    RectTransform& fixed = MakeRect("Fixed", &root); // centred anchors: its rect keeps its size
    Make("PlainChild", &root, kProbe);
    TakeEvents();

    root.SetSizeDelta(Vector2f(300.0f, 200.0f));
    // Sizes are worked out from the parent down, but a listener hears of the change after those
    // below it. Fixed is missing because its size does not depend on the root's.
    EXPECT_EQ(TakeEvents(), (Events{"OnRectTransformDimensionsChange Leaf", "OnRectTransformDimensionsChange Stretched",
                                    "OnRectTransformDimensionsChange Root"}));
    // Stretched: 300 x 200 plus its size delta of 100; the leaf spans its lower half plus 100.
    ExpectRect(stretched.GetRect(), Rectf(-200.0f, -150.0f, 400.0f, 300.0f), "stretched");
    // Width 1 * 400 + 100 = 500 and height 0.5 * 300 + 100 = 250; the centred pivot puts the
    // corner at minus half of each.
    ExpectRect(leaf.GetRect(), Rectf(-250.0f, -125.0f, 500.0f, 250.0f), "leaf");
    ExpectRect(fixed.GetRect(), Rectf(-50.0f, -50.0f, 100.0f, 100.0f), "fixed");
}

TEST_F(RectTransformTest, ResetFromContextSizesToTheSprite)
{
    RecordingSprites sprites;
    SetRectTransformHooks(&sprites);
    SetRectTransformSpriteQuery(&RecordingSprites::Query);
    sprites.hasSprite = true;
    sprites.sprite.pixelWidth = 64.0f;
    sprites.sprite.pixelHeight = 32.0f;
    sprites.sprite.pixelsToUnits = 100.0f;
    sprites.sprite.boundsCenter = Vector3f(0.1f, 0.06f, 0.0f);
    sprites.sprite.boundsExtents = Vector3f(0.32f, 0.16f, 0.0f);

    GameObject* withSprite = CreateGameObject("Sprite", "SpriteRenderer", "RectTransform", nullptr);
    RectTransform* rect = AsRectTransform(withSprite->GetComponentAt(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().x, 0.64f);
    EXPECT_FLOAT_EQ(rect->GetSizeDelta().y, 0.32f);
    // The pivot is where the object's origin falls within the sprite bounds. The left edge lies at
    // 0.1 - 0.32 = -0.22, so x is 0.22 / 0.64 = 0.34375; y is 0.1 / 0.32 = 0.3125.
    EXPECT_FLOAT_EQ(rect->GetPivot().x, (0.32f - 0.1f) / 0.64f);
    EXPECT_FLOAT_EQ(rect->GetPivot().y, (0.16f - 0.06f) / 0.32f);

    sprites.hasSprite = false;
    GameObject* noSprite = CreateGameObject("Empty", "SpriteRenderer", "RectTransform", nullptr);
    // A renderer without a sprite gives a unit square, while the object without a renderer, below,
    // keeps the default size.
    EXPECT_EQ(AsRectTransform(noSprite->GetComponentAt(0))->GetSizeDelta(), Vector2f(1.0f, 1.0f));

    GameObject* noRenderer = CreateGameObject("Bare", "RectTransform", nullptr);
    EXPECT_EQ(AsRectTransform(noRenderer->GetComponentAt(0))->GetSizeDelta(), Vector2f(100.0f, 100.0f));
    // Without the script manager nothing is reapplied.
    EXPECT_EQ(sprites.reapplied, 0);
    SetRectTransformHooks(nullptr);
    SetRectTransformSpriteQuery(nullptr);
}

TEST_F(RectTransformTest, RemovalIsAnnouncedToTheSubtreeOnlyWhenTheComponentGoes)
{
    RectTransform& root = MakeRect("Root");
    MakeRect("Child", &root);
    root.Deactivate(kDeactivateGameObjectDeactivated);
    root.Deactivate(kDeactivateGameObjectDestroyed);
    EXPECT_EQ(TakeEvents(), Events{});
    root.Deactivate(kDeactivateComponentDestroyed);
    // The parent comes before its child here, the reverse of the order for dimension changes.
    EXPECT_EQ(TakeEvents(), (Events{"OnRectTransformRemoved Root", "OnRectTransformRemoved Child"}));
}

TEST_F(RectTransformTest, ReparentingKeepingWorldPoseKeepsSizeAndPosition)
{
    RectTransform& oldParent = MakeRect("Old");
    oldParent.SetSizeDelta(Vector2f(400.0f, 300.0f));
    RectTransform& newParent = MakeRect("New");
    newParent.SetSizeDelta(Vector2f(100.0f, 60.0f));
    newParent.SetLocalPosition(Vector3f(30.0f, -20.0f, 0.0f));
    RectTransform& moved = MakeRect("Moved", &oldParent);
    moved.SetAnchorMin(Vector2f(0.0f, 0.0f));
    moved.SetAnchorMax(Vector2f(1.0f, 1.0f));
    moved.SetSizeDelta(Vector2f(-100.0f, -100.0f));
    moved.SetAnchoredPosition(Vector2f(12.0f, 7.0f));
    const Rectf before = moved.GetRect();
    const Vector3f worldBefore = moved.GetPosition();

    // Under Old the rect measures 400 - 100 by 300 - 100, so 300 x 200. Under the 100 x 60 parent
    // the same size takes a size delta of (200, 140), and the world position (12, 7) becomes (-18,
    // 27) relative to the parent at (30, -20).
    ASSERT_TRUE(moved.SetParent(&newParent, kWorldPositionStays));
    const Rectf after = moved.GetRect();
    EXPECT_FLOAT_EQ(after.width, before.width);
    EXPECT_FLOAT_EQ(after.height, before.height);
    const Vector3f worldAfter = moved.GetPosition();
    EXPECT_NEAR(worldAfter.x, worldBefore.x, 1e-4f);
    EXPECT_NEAR(worldAfter.y, worldBefore.y, 1e-4f);
    EXPECT_EQ(moved.UpdateRectTransform(), 0u);
}
}
