// Sprites of the level screens' GUI on the headless player: their rectangles by pivot, sizes taken from
// images and atlas items, the measured opaque area, the box collider sized once, the handler slots'
// gating, panel changes, their materials through the panel's cache, the atlas lookup, and the geometry
// their plain quads, linear fills and radial fills append.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelAtlas.h"
#include "Scripts/Kits/Pelkari/PelMaterialCache.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using QuarnEngine::Color;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// Builds sprites on the shared scene's panel and checks what they compute: rectangles, sizes,
// colliders, handlers, materials and the vertices, texture coordinates and indices they append.
// Geometry tests draw a sprite directly and read the lists back, while tests of panel membership,
// opaque areas and tweens step frames, since that work happens in the sprites' own updates.
// Several tests reuse one sprite from step to step, so a field set earlier still counts later
// unless it is reset. Errors are announced before the call that logs them and settled by
// CheckErrors.
class PelkariSprites : public PelkariSceneTest
{
protected:
    void SetUp() override
    {
        PelkariSceneTest::SetUp();
        StartScene();
        white = MakeTexture(4, 4, Color(1, 1, 1, 1));
    }
    void TearDown() override
    {
        // The fixture's own reference to the texture goes before the base tears the scene down.
        white = nullptr;
        PelkariSceneTest::TearDown();
    }
    // A 100 x 50 sprite with its origin at its left-bottom corner, at the panel's origin.
    Ref<PelSprite> Plain()
    {
        Ref<PelSprite> sprite = MakeSprite("Plain", white, Vector2(100, 50));
        // With the origin in the corner, a vertex is simply its share of the size: a fill of 0.3
        // ends at x = 30, without the -50 and -25 of a centred sprite.
        sprite->pivot = PelSpritePivot::LeftBottom;
        return sprite;
    }
    // Fully transparent but for one opaque pixel, so the opaque area can be worked out by hand
    // from x and y. Apply follows SetPixel because pixel writes take effect on the texture with
    // it.
    static Ref<QuarnEngine::Texture2D> OnePixelTexture(int32_t width, int32_t height, int32_t x, int32_t y)
    {
        Ref<QuarnEngine::Texture2D> texture = MakeTexture(width, height, Color(1, 1, 1, 0));
        texture->SetPixel(x, y, Color(1, 1, 1, 1));
        texture->Apply();
        return texture;
    }
    Ref<QuarnEngine::Texture2D> white;
};

TEST_F(PelkariSprites, ThePivotPlacesTheRectangleAroundTheOrigin)
{
    Ref<PelSprite> sprite = MakeSprite("Sprite", white, Vector2(100, 50));
    struct Case
    {
        PelSpritePivot pivot;
        Rect rect;
    };
    // The rectangle starts at minus the size times the pivot's factors: RightTop has (1, 1) and
    // starts at (-100, -50), Top has (0.5, 1) and starts at (-50, -50).
    const Case cases[] = {
        {PelSpritePivot::Center, Rect(-50, -25, 100, 50)}, {PelSpritePivot::LeftBottom, Rect(0, 0, 100, 50)},
        {PelSpritePivot::RightTop, Rect(-100, -50, 100, 50)}, {PelSpritePivot::Top, Rect(-50, -50, 100, 50)},
        {PelSpritePivot::Right, Rect(-100, -25, 100, 50)},
    };
    EXPECT_TRUE(Rect::OperatorEqual(sprite->GetRect(), Rect(-50, -25, 100, 50))) << "a new sprite is centred";
    for (const Case& c : cases)
    {
        sprite->pivot = c.pivot;
        EXPECT_TRUE(Rect::OperatorEqual(sprite->GetRect(), c.rect)) << static_cast<int>(c.pivot);
    }
    sprite->pivot = PelSpritePivot::Custom;
    sprite->customPivot = Vector2(0.25f, 0.75f);
    // 0.25 * 100 = 25 and 0.75 * 50 = 37.5, both to the negative side.
    EXPECT_TRUE(Rect::OperatorEqual(sprite->GetRect(), Rect(-25, -37.5f, 100, 50)));
    // A pivot outside the table keeps the last factors and says so on every call.
    sprite->pivot = static_cast<PelSpritePivot>(12);
    harness.Log().ExpectError(PelTexts::kPivotOutOfRange);
    // The same rectangle as for the custom pivot, because those factors were the last ones used.
    // This check therefore depends on the order of the steps above.
    EXPECT_TRUE(Rect::OperatorEqual(sprite->GetRect(), Rect(-25, -37.5f, 100, 50)));
    EXPECT_TRUE(harness.Log().CheckErrors());
    sprite->pivot = PelSpritePivot::Center;
    sprite->get_transform()->set_localScale(Vector3(2, 1, 1));
    sprite->get_transform()->set_localPosition(Vector3(10, 20, 0));
    // The scale acts before the position: x = -50 * 2 + 10 = -90 with a width of 200, and y = -25
    // + 20 = -5 with the height unchanged.
    EXPECT_TRUE(Rect::OperatorEqual(sprite->GetRectInParent(), Rect(-90, -5, 200, 50)));
}

TEST_F(PelkariSprites, AnUnsetSizeIsTheImagesPixelSize)
{
    // A zero size stands for unset, and reading it through get_size takes the size from the image.
    Ref<PelSprite> sprite = MakeSprite("Sized", MakeTexture(64, 32, Color(1, 1, 1, 1)), Vector2());
    EXPECT_TRUE(Vector2::OperatorEqual(sprite->get_size(), Vector2(64, 32)));

    Ref<PelAtlas> atlas = MakeChild<PelAtlas>("Atlas", rootObject);
    atlas->texture = MakeTexture(64, 64, Color(1, 1, 1, 1));
    // The rectangle covers only 16 x 16 pixels of the 64 x 64 texture, so the expected 40 x 20 can
    // come from nothing but the item's own stored size.
    atlas->AddItem(scripting::MakeRef<PelAtlasItem>("Item", Rect(0.5f, 0.5f, 0.25f, 0.25f), 40, 20, "guid-1"));
    Ref<PelSprite> fromAtlas = MakeSprite("FromAtlas", nullptr, Vector2());
    fromAtlas->inputType = PelSpriteInputType::Atlas;
    fromAtlas->atlas = atlas;
    fromAtlas->atlasItemGuid = "guid-1";
    EXPECT_TRUE(Vector2::OperatorEqual(fromAtlas->get_size(), Vector2(40, 20)));
    EXPECT_TRUE(fromAtlas->CanDraw());

    Ref<PelSprite> empty = MakeSprite("Empty", nullptr, Vector2());
    harness.Log().ExpectError(PelTexts::kNoSizeNoImage);
    // With neither a size nor an image to take it from, the size stays zero and the error is
    // logged; the caller gets no exception.
    EXPECT_TRUE(Vector2::OperatorEqual(empty->get_size(), Vector2()));
    EXPECT_FALSE(empty->CanDraw());
    EXPECT_TRUE(harness.Log().CheckErrors());

    Ref<PelSprite> shown = MakeSprite("Shown", white, Vector2(100, 50));
    shown->SetShownSize(200, 100);
    // The shown size is reached through the scale: 200 / 100 and 100 / 50 both give 2, and z keeps
    // 1. Reading it back multiplies size and scale again.
    EXPECT_TRUE(Vector3::OperatorEqual(shown->get_transform()->get_localScale(), Vector3(2, 2, 1)));
    EXPECT_TRUE(Vector2::OperatorEqual(shown->get_ShownSize(), Vector2(200, 100)));
}

TEST_F(PelkariSprites, AFilledSpriteMeasuresItsOpaqueAreaOncePerImage)
{
    Ref<PelSprite> plain = MakeSprite("NoFill", OnePixelTexture(4, 4, 1, 2), Vector2(4, 4));
    harness.StepFrame();
    // The image has a single opaque pixel, so a measurement would have moved the right edge from
    // its default of 1 to 0.5.
    EXPECT_FALSE(plain->opaqueAreaTried) << "a sprite without a fill never reads its pixels";
    EXPECT_EQ(plain->opaqueRight, 1.0f);

    Ref<PelSprite> filled = MakeSprite("Filled", MakeTexture(4, 4, Color(1, 1, 1, 1)), Vector2(4, 4));
    filled->fillType = PelFillType::LeftToRight;
    harness.StepFrame();
    EXPECT_TRUE(filled->opaqueAreaReady);
    EXPECT_EQ(filled->opaqueLeft, 0.0f);
    EXPECT_EQ(filled->opaqueTop, 1.0f);

    // The field is written directly, with no call that announces the change; the sprite has to
    // notice the other image in its next frame.
    filled->texture = OnePixelTexture(4, 4, 1, 2);
    harness.StepFrame();
    EXPECT_TRUE(filled->opaqueAreaReady) << "a new image is measured again";
    // Pixel (1, 2) of a 4 x 4 image covers 1/4 to 2/4 across and 2/4 to 3/4 upwards. The edges are
    // shares of the image, and right and top lie behind the pixel, not on it.
    EXPECT_EQ(filled->opaqueLeft, 0.25f);
    EXPECT_EQ(filled->opaqueBottom, 0.5f);
    EXPECT_EQ(filled->opaqueRight, 0.5f);
    EXPECT_EQ(filled->opaqueTop, 0.75f);
    // The shares laid on a centred 4 x 4 sprite that starts at -2: x = -2 + 0.25 * 4 = -1, y = -2
    // + 0.5 * 4 = 0, and one unit each way.
    EXPECT_TRUE(Rect::OperatorEqual(filled->GetOpaqueRect(), Rect(-1, 0, 1, 1)));
}

TEST_F(PelkariSprites, TheColliderIsSizedOnceWhenAHandlerIsFirstWritten)
{
    // The last argument gives the sprite a box collider from the start; "Bare" below leaves it
    // out.
    Ref<PelSprite> sprite = MakeSprite("Touchable", white, Vector2(100, 50), true);
    EXPECT_FALSE(sprite->IsColliderReady());
    // Writing a handler is what makes the collider ready, at once and without a frame in between.
    sprite->add_onTap(PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}));
    ASSERT_TRUE(sprite->IsColliderReady());
    const Ref<QuarnEngine::BoxCollider> box = BoxColliderOf(sprite->get_gameObject());
    ASSERT_TRUE(box);
    EXPECT_TRUE(Vector3::OperatorEqual(box->get_center(), Vector3(0, 0, 0)));
    // The sprite is flat, so the box gets a thin depth of 0.01 of its own.
    EXPECT_TRUE(Vector3::OperatorEqual(box->get_size(), Vector3(100, 50, 0.01f)));
    sprite->set_size(Vector2(300, 300));
    // A second handler after the size change would be the moment for a new sizing. The box keeps
    // 100 x 50, so code that resizes a touchable sprite has to resize the box itself.
    sprite->add_onFocus(PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}));
    EXPECT_TRUE(Vector3::OperatorEqual(box->get_size(), Vector3(100, 50, 0.01f))) << "later changes do not resize it";

    // A sprite without a box collider adds one itself and sizes it the same way, without a warning.
    Ref<PelSprite> bare = MakeSprite("Bare", white, Vector2(10, 20));
    EXPECT_FALSE(BoxColliderOf(bare->get_gameObject()));
    bare->add_onTap(PelSpriteEventHandler::FromFunction([](Ref<PelSprite>) {}));
    ASSERT_TRUE(bare->IsColliderReady());
    const Ref<QuarnEngine::BoxCollider> added = BoxColliderOf(bare->get_gameObject());
    ASSERT_TRUE(added);
    EXPECT_TRUE(Vector3::OperatorEqual(added->get_size(), Vector3(10, 20, 0.01f)));
    EXPECT_EQ(harness.Log().Count(PelTexts::kNoBoxCollider), 0u);
}

TEST_F(PelkariSprites, AClearedInputBitReadsAsAHandlerThatDoesNothing)
{
    Ref<PelSprite> sprite = MakeSprite("Gated", white, Vector2(10, 10));
    int calls = 0;
    sprite->add_onMouseDown(PelSpriteEventHandler::FromFunction([&calls](Ref<PelSprite>) { ++calls; }));
    // The click bit governs the mouse-down slot. The gate sits in the getter: the stored handler
    // is untouched, and what is read while the bit is cleared does nothing.
    sprite->inputFlags = PelSpriteInputFlags::kAll & ~PelSpriteInputFlags::kClick;
    PelSprite::Raise(sprite->get_onMouseDown(), sprite);
    EXPECT_EQ(calls, 0);
    sprite->inputFlags = PelSpriteInputFlags::kAll;
    PelSprite::Raise(sprite->get_onMouseDown(), sprite);
    EXPECT_EQ(calls, 1) << "the stored handler comes back with its bit";
    // No handler was ever added to this slot, so a caller can raise what it reads without testing
    // for null.
    EXPECT_TRUE(sprite->get_onHoverEnter()) << "a slot is never null";
}

TEST_F(PelkariSprites, ASpriteFollowsItsPanelToAnotherPanelNextFrame)
{
    Ref<PelPanel> other = MakeChild<PelPanel>("Other", rootObject);
    Ref<PelSprite> sprite = MakeSprite("Mover", white, Vector2(10, 10));
    harness.StepFrame();
    EXPECT_TRUE(panel->Sprites().Contains(sprite.Get()));
    // Only the field changes here. The lists of the two panels are brought up to date by the
    // sprite's next frame, so until then the old panel still holds it.
    sprite->panel = other;
    harness.StepFrame();
    EXPECT_FALSE(panel->Sprites().Contains(sprite.Get()));
    EXPECT_TRUE(other->Sprites().Contains(sprite.Get()));
    sprite->get_gameObject()->SetActive(false);
    // Unlike a change of panel, this takes effect at once: no frame is stepped after the object is
    // switched off.
    EXPECT_FALSE(other->Sprites().Contains(sprite.Get())) << "a disabled sprite leaves its panel";
    // A sprite made without a panel finds the nearest one above it when it starts.
    Ref<QuarnEngine::GameObject> free = QuarnEngine::GameObject::New("Free");
    free->get_transform()->SetParent(other->get_transform(), false);
    // Announced before the component is added, since the object is active and has no panel
    // assigned. The error is logged although the sprite goes on to find its panel through its
    // parent.
    harness.Log().ExpectError(PelTexts::kSpriteWithoutPanel);
    Ref<PelSprite> found = free->AddComponent<PelSprite>();
    harness.StepFrame();
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(found->panel.Get(), other.Get());
    EXPECT_TRUE(other->Sprites().Contains(found.Get()));
}

TEST_F(PelkariSprites, SpritesShareMaterialsThroughThePanelsCacheUnlessTheyHaveTheirOwn)
{
    Ref<PelSprite> a = MakeSprite("A", white, Vector2(10, 10));
    Ref<PelSprite> b = MakeSprite("B", white, Vector2(10, 10));
    Ref<PelSprite> c = MakeSprite("C", MakeTexture(2, 2, Color(0, 1, 0, 1)), Vector2(10, 10));
    // The same texture and shader give the very same material object, so a change to it shows on
    // both sprites. A different texture is enough to separate them.
    EXPECT_EQ(a->GetMaterial().Get(), b->GetMaterial().Get());
    EXPECT_NE(a->GetMaterial().Get(), c->GetMaterial().Get());
    a->alternateShader = true;
    EXPECT_EQ(a->GetMaterial()->get_shader()->get_name(), PelSprite::kTintedShader);
    EXPECT_EQ(static_cast<int32_t>(a->GetMaterial()->get_hideFlags()), 52);

    int setups = 0;
    // A custom shader takes b out of the sharing: it gets a material with a variant number of its
    // own, and the callback is run on that material.
    b->SetCustomShader(PelSprite::kTexturedDepthShader, PelMaterialSetup::FromFunction([&setups](Ref<QuarnEngine::Material>) { ++setups; }));
    const Ref<QuarnEngine::Material> own = b->GetMaterial();
    EXPECT_EQ(b->materialVariant, 1);
    EXPECT_NE(own.Get(), c->GetMaterial().Get());
    EXPECT_EQ(b->GetMaterial().Get(), own.Get()) << "kept under its variant";
    // One for fetching "own" and one for the comparison above. The set-up must therefore bear
    // being repeated on a material it has already prepared.
    EXPECT_EQ(setups, 2) << "the set-up runs on every request";

    const Ref<PelMaterialCache> cache = panel->GetMaterialCache();
    int32_t first = 0, second = 0;
    // The variant comes back through the last argument. Two calls with equal texture and shader
    // still make two materials, and the number is what finds each one again later.
    const Ref<QuarnEngine::Material> m1 = cache->CreateUniqueMaterial(white, PelSprite::kTexturedShader, first);
    const Ref<QuarnEngine::Material> m2 = cache->CreateUniqueMaterial(white, PelSprite::kTexturedShader, second);
    EXPECT_EQ(second, first + 1);
    EXPECT_NE(m1.Get(), m2.Get());
    EXPECT_EQ(cache->GetMaterial(white, PelSprite::kTexturedShader, first).Get(), m1.Get());
    // Taken after all the successful requests, so that the failed ones below can be shown to add
    // no entry.
    const int32_t before = cache->MaterialCount();
    harness.Log().ExpectError(PelMaterialCache::kShaderNotFoundMessage);
    EXPECT_FALSE(cache->GetMaterial(white, "No Such Shader", 0));
    EXPECT_FALSE(cache->GetMaterial(white, "No Such Shader", 0));
    EXPECT_EQ(harness.Log().CountContaining(PelMaterialCache::kShaderNotFoundMessage), 2u) << "tried again, never cached";
    EXPECT_EQ(cache->MaterialCount(), before);
    harness.Log().ExpectError(PelMaterialCache::kNoTextureMessage);
    EXPECT_FALSE(cache->GetMaterial(nullptr, PelSprite::kTexturedShader, 0));
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariSprites, TheAtlasLookupFollowsItsStoredList)
{
    Ref<PelAtlas> atlas = MakeChild<PelAtlas>("Atlas", rootObject);
    EXPECT_TRUE(atlas->AddItem(scripting::MakeRef<PelAtlasItem>("One", Rect(), 1, 1, "g")));
    // The identifier decides, not the name: "Again" is refused because "g" is taken, and the
    // stored list keeps its single item.
    EXPECT_FALSE(atlas->AddItem(scripting::MakeRef<PelAtlasItem>("Again", Rect(), 1, 1, "g")));
    EXPECT_EQ(atlas->get_items()->Count(), 1);
    // Two stored items of one identifier: the later one answers.
    atlas->get_items()->Add(scripting::MakeRef<PelAtlasItem>("Later", Rect(), 2, 2, "g"));
    // The item was written straight into the stored list, past AddItem's check for duplicates, and
    // the lookup still reflects it.
    EXPECT_EQ(atlas->GetItem("g")->name, "Later");
    EXPECT_FALSE(atlas->GetItem("other"));
    // Names are listed per stored item, so both items of the one identifier count, although just
    // one of them can be looked up.
    EXPECT_EQ(atlas->ItemNames()->Count(), 2);
    atlas->ClearItems();
    // Clearing empties the lookup along with the list; a stale entry would still answer here.
    EXPECT_FALSE(atlas->GetItem("g"));
}

// ---- geometry ----

TEST_F(PelkariSprites, ThePlainQuadAndItsLinearFills)
{
    Ref<PelSprite> sprite = Plain();
    const Drawn full = DrawSprite(*sprite);
    // An assertion that stops the test, because the loop below indexes four vertices.
    ASSERT_EQ(full.vertices.size(), 4u);
    // The corners run bottom left, top left, top right, bottom right. The indices 0 1 2 and 0 2 3
    // split the quad along the diagonal between vertices 0 and 2.
    const Vector2 corners[] = {{0, 0}, {0, 50}, {100, 50}, {100, 0}};
    const Vector2 coordinates[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Near(full.vertices[i], corners[i])) << i;
        EXPECT_TRUE(Near(full.uvs[i], coordinates[i])) << i;
    }
    EXPECT_EQ(full.indices, std::vector<int32_t>({0, 1, 2, 0, 2, 3}));

    struct Case
    {
        PelFillType type;
        // Opposite corners are enough to fix an upright rectangle, so the other two vertices are
        // not compared.
        Vector2 bottomLeft, topRight;     // positions of vertices 0 and 2
        Vector2 uvBottomLeft, uvTopRight; // texture coordinates of vertices 0 and 2
    };
    // A fill of 0.3 keeps 30 of 100 units across or 15 of 50 upwards, measured from the side it
    // starts at. The expanding fills grow from the middle: 50 - 15 to 50 + 15, and 25 - 7.5 to 25
    // + 7.5. The texture coordinates are cut by the same shares, so the image is cropped, not
    // squeezed.
    const Case cases[] = {
        {PelFillType::LeftToRight, {0, 0}, {30, 50}, {0, 0}, {0.3f, 1}},
        {PelFillType::RightToLeft, {70, 0}, {100, 50}, {0.7f, 0}, {1, 1}},
        {PelFillType::BottomToTop, {0, 0}, {100, 15}, {0, 0}, {1, 0.3f}},
        {PelFillType::TopToBottom, {0, 35}, {100, 50}, {0, 0.7f}, {1, 1}},
        {PelFillType::ExpandHorizontal, {35, 0}, {65, 50}, {0.35f, 0}, {0.65f, 1}},
        {PelFillType::ExpandVertical, {0, 17.5f}, {100, 32.5f}, {0, 0.35f}, {1, 0.65f}},
    };
    for (const Case& c : cases)
    {
        sprite->fillType = c.type;
        sprite->fillValue = 0.3f;
        const Drawn drawn = DrawSprite(*sprite);
        ASSERT_EQ(drawn.vertices.size(), 4u);
        EXPECT_TRUE(Near(drawn.vertices[0], c.bottomLeft)) << static_cast<int>(c.type);
        EXPECT_TRUE(Near(drawn.vertices[2], c.topRight)) << static_cast<int>(c.type);
        EXPECT_TRUE(Near(drawn.uvs[0], c.uvBottomLeft)) << static_cast<int>(c.type);
        EXPECT_TRUE(Near(drawn.uvs[2], c.uvTopRight)) << static_cast<int>(c.type);
    }

    sprite->fillType = PelFillType::LeftToRight;
    sprite->fillValue = 1.5f;
    EXPECT_TRUE(Near(DrawSprite(*sprite).vertices[2], Vector2(100, 50)));
    // Drawing writes to the sprite, so a caller that set 1.5 reads back 1 after the first draw.
    EXPECT_EQ(sprite->fillValue, 1.0f) << "drawing stores the clamped fill";
    sprite->fillValue = 0.0f;
    EXPECT_TRUE(DrawSprite(*sprite).vertices.empty()) << "an empty fill draws nothing";
}

TEST_F(PelkariSprites, OffsetRepeatOpaqueAreaAndPivotShapeTheQuad)
{
    Ref<PelSprite> sprite = Plain();
    sprite->textureOffset = Vector2(0.1f, 0.2f);
    sprite->textureRepeat = Vector2(2, 3);
    Drawn drawn = DrawSprite(*sprite);
    EXPECT_TRUE(Near(drawn.uvs[0], Vector2(0.1f, 0.2f)));
    // The offset plus the repeat: 0.1 + 2 = 2.1 and 0.2 + 3 = 3.2.
    EXPECT_TRUE(Near(drawn.uvs[2], Vector2(2.1f, 3.2f)));
    sprite->fillType = PelFillType::LeftToRight;
    sprite->fillValue = 0.5f;
    drawn = DrawSprite(*sprite);
    EXPECT_TRUE(Near(drawn.vertices[2], Vector2(50, 50)));
    // Offset and repeat are left out on the moving edge: scaled like the others it would be 0.1 +
    // 0.5 * 2 = 1.1. The edges that stand still keep their offset and repeat.
    EXPECT_TRUE(Near(drawn.uvs[2], Vector2(0.5f, 3.2f))) << "the moving edge's coordinate is the fill itself";
    EXPECT_TRUE(Near(drawn.uvs[0], Vector2(0.1f, 0.2f)));

    sprite->textureOffset = Vector2();
    sprite->textureRepeat = Vector2(1, 1);
    sprite->fillType = PelFillType::None;
    // The edges are written by hand, and no frame is stepped afterwards, so no measurement
    // replaces them before the draws below.
    sprite->opaqueLeft = 0.1f;
    sprite->opaqueBottom = 0.2f;
    sprite->opaqueRight = 0.7f;
    sprite->opaqueTop = 0.9f;
    drawn = DrawSprite(*sprite);
    EXPECT_TRUE(Near(drawn.vertices[0], Vector2(0, 0))) << "without the option the opaque area is ignored";
    sprite->fillOpaqueAreaOnly = true;
    drawn = DrawSprite(*sprite);
    // The shares applied to 100 x 50: 0.1 and 0.2 give (10, 10), 0.7 and 0.9 give (70, 45). The
    // texture coordinates are the shares themselves.
    EXPECT_TRUE(Near(drawn.vertices[0], Vector2(10, 10)));
    EXPECT_TRUE(Near(drawn.vertices[2], Vector2(70, 45)));
    EXPECT_TRUE(Near(drawn.uvs[0], Vector2(0.1f, 0.2f)));
    EXPECT_TRUE(Near(drawn.uvs[2], Vector2(0.7f, 0.9f)));
    sprite->fillType = PelFillType::LeftToRight;
    sprite->fillValue = 0.5f;
    drawn = DrawSprite(*sprite);
    // The fill runs over the opaque part, not the whole sprite: 10 + 0.5 * (70 - 10) = 40, with
    // the coordinate 0.1 + 0.5 * 0.6 = 0.4. Half of the full width would have been 50.
    EXPECT_TRUE(Near(drawn.vertices[2], Vector2(40, 45)));
    EXPECT_TRUE(Near(drawn.uvs[2], Vector2(0.4f, 0.9f)));

    Ref<PelSprite> centred = MakeSprite("Centred", white, Vector2(100, 50));
    EXPECT_TRUE(Near(DrawSprite(*centred).vertices[0], Vector2(-50, -25)));
}

TEST_F(PelkariSprites, RadialFillsAppendTheirPiecesInTheFixedOrder)
{
    Ref<PelSprite> sprite = Plain();
    sprite->fillType = PelFillType::RadialClockwise;
    sprite->fillValue = 0.3f;
    Drawn drawn = DrawSprite(*sprite);
    // 0.3 of a turn is the whole top right quarter (0.25) and 0.05 more, 18 degrees into the
    // bottom right one. The factor turns degrees into radians. The tangent is taken as a share of
    // the quarter's height, 25, although the quarter is 50 wide, so the angle is that of a square
    // stretched to the sprite; the cut lies at about y = 16.9.
    const float cut = 25.0f - 25.0f * std::tan(18.0f * 0.017453292f);
    const std::vector<Vector2> clockwise = {{50, 25}, {50, 50}, {100, 50}, {100, 25}, {50, 25}, {100, 25}, {100, cut}};
    ASSERT_EQ(drawn.vertices.size(), clockwise.size());
    for (size_t i = 0; i < clockwise.size(); ++i)
        EXPECT_TRUE(Near(drawn.vertices[i], clockwise[i])) << i;
    EXPECT_TRUE(Near(drawn.uvs[1], Vector2(0.5f, 1)));
    // The whole quarter is a quad of vertices 0 to 3 and the cut one a triangle of 4 to 6. The
    // pieces share no vertices, even where their corners meet.
    EXPECT_EQ(drawn.indices, std::vector<int32_t>({0, 1, 2, 0, 2, 3, 4, 5, 6}));

    sprite->fillType = PelFillType::RadialCounterClockwise;
    drawn = DrawSprite(*sprite);
    // The mirror image on the left side, with the same cut height. The cut piece now comes first,
    // so the pieces keep a fixed order that does not follow the direction of the turn.
    const std::vector<Vector2> counter = {{50, 25}, {0, 25}, {0, cut}, {0, 25}, {0, 50}, {50, 50}, {50, 25}};
    ASSERT_EQ(drawn.vertices.size(), counter.size()) << "the bottom-left piece comes before the top-left one";
    for (size_t i = 0; i < counter.size(); ++i)
        EXPECT_TRUE(Near(drawn.vertices[i], counter[i])) << i;

    // From 0.9 of a turn, half a turn: TL from 0.6, TR' whole, BR' to 0.6 past its corner.
    sprite->fillType = PelFillType::RadialClockwise;
    sprite->fillValue = 0.5f;
    // The end is at 0.9 + 0.5 = 1.4 turns. The top left quarter covers 0.75 to 1, so 0.9 is 0.6 of
    // the way through it; after the full turn, 1.4 is 0.6 of the way through the bottom right one.
    sprite->radialStart = 0.9f;
    drawn = DrawSprite(*sprite);
    // A quarter's outer corner lies halfway through it. The bottom right piece ends past that at
    // 0.6 and needs four vertices, while the top left one starts past it and is a triangle.
    ASSERT_EQ(drawn.vertices.size(), 4u + 4u + 3u);
    EXPECT_TRUE(Near(drawn.vertices[0], Vector2(50, 25))) << "TR' whole first";
    EXPECT_TRUE(Near(drawn.vertices[6], Vector2(100, 0))) << "BR' passes its outer corner";
    EXPECT_TRUE(Near(drawn.vertices[8], Vector2(50, 25))) << "TL last, from the centre";
    EXPECT_TRUE(Near(drawn.vertices[10], Vector2(50, 50)));

    sprite->radialStart = 0.0f;
    sprite->fillValue = 1.0f;
    sprite->radialLength = 1.0f;
    // Four quarters would make 16 vertices, so the count shows that the full turn takes the
    // shorter way.
    EXPECT_EQ(DrawSprite(*sprite).vertices.size(), 4u) << "a full turn is the plain quad";
    sprite->radialLength = 0.5f;
    drawn = DrawSprite(*sprite);
    ASSERT_EQ(drawn.vertices.size(), 8u) << "half a turn: TR and BR whole";
    // A whole quarter starts at its own bottom left corner, like the plain quad, whereas a cut
    // piece starts at the sprite's centre.
    EXPECT_TRUE(Near(drawn.vertices[4], Vector2(50, 0)));

    // Starts and lengths from data: many turns draw as their last two turns (every piece twice, whole
    // for a whole number of turns), no number and lengths far below zero draw nothing.
    const struct
    {
        float start, length;
        // Two turns are 2 * 4 quarters of 4 vertices, 32 in all, and this is also the ceiling that
        // keeps a huge or infinite length from growing the lists without end. A start that is no
        // number or infinite still draws the 8 vertices of two whole quarters.
        size_t vertices;
    } stored[] = {{0.0f, 2.0f, 32u},
                  {0.0f, 1e10f, 32u},
                  {0.25f, 3e9f, 32u},
                  {0.0f, std::numeric_limits<float>::infinity(), 32u},
                  {0.0f, -1e10f, 0u},
                  {0.0f, std::numeric_limits<float>::quiet_NaN(), 0u},
                  {std::numeric_limits<float>::quiet_NaN(), 0.5f, 8u},
                  {std::numeric_limits<float>::infinity(), 0.5f, 8u}};
    for (const auto& c : stored)
    {
        sprite->radialStart = c.start;
        sprite->radialLength = c.length;
        drawn = DrawSprite(*sprite);
        EXPECT_EQ(drawn.vertices.size(), c.vertices) << "start " << c.start << ", length " << c.length;
        // The count alone would not show a NaN or infinity that had slipped from the fields into
        // the positions.
        for (const QuarnEngine::Vector3& v : drawn.vertices)
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << "start " << c.start << ", length " << c.length;
    }
}

TEST_F(PelkariSprites, TheFromAnimationsSetTheirStartThenTween)
{
    Ref<PelSprite> a = MakeSprite("A", white, Vector2(10, 10));
    Ref<PelSprite> b = MakeSprite("B", white, Vector2(10, 10));
    a->AnimateScaleFrom(21, Vector3(3, 3, 3), Vector3(1, 2, 1), 0.1f);
    // The same arguments as for a, so that the two variants can be compared at the end. The
    // target's y differs from x and z, which would expose mixed-up axes.
    b->AnimateScaleFrom2(21, Vector3(3, 3, 3), Vector3(1, 2, 1), 0.1f);
    EXPECT_TRUE(Vector3::OperatorEqual(a->get_transform()->get_localScale(), Vector3(3, 3, 3))) << "the start at once";
    a->AnimateTintFrom(21, Color(1, 0, 0, 1), Color(0, 0, 1, 1), 0.1f);
    // Read before any frame is stepped: the start colour is in place as soon as the call returns,
    // so the old tint is not drawn for a frame.
    EXPECT_TRUE(Color::OperatorEqual(a->tint, Color(1, 0, 0, 1)));
    // Enough frames to take the tweens of 0.1 seconds to their end, where the exact target values
    // are expected.
    harness.StepFrames(12);
    EXPECT_TRUE(Vector3::OperatorEqual(a->get_transform()->get_localScale(), Vector3(1, 2, 1)));
    EXPECT_TRUE(Vector3::OperatorEqual(b->get_transform()->get_localScale(), a->get_transform()->get_localScale()));
    EXPECT_TRUE(Color::OperatorEqual(a->tint, Color(0, 0, 1, 1))) << "the tween's steps reach the tint";
}
} // namespace
} // namespace pelkaritest
