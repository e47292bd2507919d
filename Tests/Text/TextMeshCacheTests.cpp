// The cache of generated text meshes, and the text-rendering module that forwards to it.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/GraphicsContextCallbacks.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Tests/Support/LogCapture.h"
#include "TextTestSupport.h"

// Each test asks for laid-out text through Request and checks which cache entry comes back, when
// entries disappear and what positions an entry reports. The cache is shared state outside the
// fixture, so entry counts hold only because the fixture empties it after each test. Time enters
// through the frame counter: a request refreshes an entry, and the purge drops those left alone
// too long. The last test reaches the same functions through the module's registered callbacks and
// its interface.
class TextMeshCacheTest : public TextTest
{
protected:
    // The arguments not offered as parameters stay fixed, so two requests can differ only in what
    // the caller passes here. The result points to an entry of the cache and must not be used
    // after a purge or clear has removed it.
    TextMeshCacheEntry* Request(TextRendering::Font* font, const char* text, int32_t anchor = 0, int32_t alignment = 0,
                                ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), int32_t size = 0, bool pixelCorrect = false)
    {
        return GetTextMeshGenerator(U16(text), font, anchor, alignment, true, pixelCorrect, color, size, 0.0f, 4.0f, 1.0f, 0);
    }
};

TEST_F(TextMeshCacheTest, EqualRequestsShareOneEntryAndAnyChangedKeyMakesAnother)
{
    TextRendering::Font& font = MakeStaticFont();
    TextMeshCacheEntry* entry = Request(&font, "abc");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->mesh, nullptr);
    EXPECT_EQ(entry->mesh->GetHideFlags(), 61u);
    // Three letters and the closing newline make 4 quads of 4 vertices, but only the letters are
    // indexed: 3 x 6 = 18.
    EXPECT_EQ(entry->mesh->GetVertexCount(), 16u);
    EXPECT_EQ(entry->mesh->GetSubMesh(0).indexCount, 18u);
    EXPECT_EQ(Request(&font, "abc"), entry);
    EXPECT_NE(Request(&font, "abc", 0, 0, ColorRGBA32(255, 255, 255, 254)), entry);
    EXPECT_NE(Request(&font, "abd"), entry);
    EXPECT_NE(Request(&font, "abc", 1), entry);
    // Entries for "abc" in opaque white exist with anchor 0 and with anchor 1, and both fit this
    // request. The one made first is expected, and the alignment of 2 is ignored.
    EXPECT_EQ(Request(&font, "abc", 9, 2), entry) << "anchor 9 matches any anchor and alignment";
    // The four are "abc", its variant with alpha 254, "abd" and "abc" with anchor 1. The requests
    // that found a match added nothing.
    EXPECT_EQ(GetTextMeshCacheEntries().size(), 4u);
    // No "new" entry exists to match, so one is made, and the wildcard 9 is stored as anchor 0
    // rather than kept.
    TextMeshCacheEntry* fresh = Request(&font, "new", 9);
    EXPECT_EQ(fresh->anchor, 0);
    // Anchors run in rows of three, so anchor 4 lies in column 4 % 3 = 1, which becomes the
    // alignment.
    EXPECT_EQ(Request(&font, "x", 4, 3)->alignment, 1) << "alignment 3 follows the anchor's column";
}

TEST_F(TextMeshCacheTest, AStaticFontWarnsOnceAboutSizeAndSharesTheEntryAcrossSizes)
{
    TextRendering::Font& font = MakeStaticFont();
    LogCapture log;
    TextMeshCacheEntry* entry = Request(&font, "abc", 0, 0, ColorRGBA32(255, 255, 255, 255), 20);
    // The size of 20 is dropped to 0 before the entry is stored. That is why the later request
    // with size 30 finds the same entry.
    EXPECT_EQ(entry->size, 0);
    EXPECT_EQ(log.Count("Font size and style overrides are only supported for dynamic fonts."), 1u);
    EXPECT_EQ(Request(&font, "abc", 0, 0, ColorRGBA32(255, 255, 255, 255), 30), entry);
    EXPECT_EQ(log.Count("Font size and style overrides are only supported for dynamic fonts."), 1u);
    EXPECT_EQ(Request(nullptr, "abc"), nullptr) << "no font and no built-in default font";
}

TEST_F(TextMeshCacheTest, EntriesUnusedForMoreThanFiveFramesArePurged)
{
    TextRendering::Font& font = MakeStaticFont();
    TextMeshCacheEntry* kept = Request(&font, "kept");
    Request(&font, "stale");
    for (int frame = 1; frame <= 5; ++frame)
    {
        // The request has to come before the purge in each frame: it marks "kept" as used in the
        // current frame, while "stale" ages by one.
        AdvanceFrames(1);
        Request(&font, "kept");
        PurgeUnusedTextMeshes();
    }
    EXPECT_EQ(GetTextMeshCacheEntries().size(), 2u) << "five frames unused are kept";
    // "stale" was last requested at the start, so this sixth frame takes its age to 6, the first
    // value above the limit of 5.
    AdvanceFrames(1);
    Request(&font, "kept");
    PurgeUnusedTextMeshes();
    ASSERT_EQ(GetTextMeshCacheEntries().size(), 1u);
    EXPECT_EQ(GetTextMeshCacheEntries()[0], kept);
    // The ID is read before the cache is cleared, since the entry can't be asked for it
    // afterwards.
    const int32_t meshID = kept->mesh->GetInstanceID();
    ClearTextMeshCache();
    EXPECT_TRUE(GetTextMeshCacheEntries().empty());
    EXPECT_EQ(InstanceIDMapFind(meshID), nullptr) << "an entry's mesh goes with it";
}

TEST_F(TextMeshCacheTest, AnchorOffsetsPlaceTheTextBlockInARectangle)
{
    TextRendering::Font& font = MakeStaticFont();
    // Two lines: 24 high.
    const Rectf rect(10.0f, 20.0f, 100.0f, 50.0f);
    // The column, anchor % 3, picks the left edge, middle or right edge of the rectangle: 10, 60
    // or 110. The row, anchor / 3, shares out the free height of 50 - 24 = 26, giving 20, 20 + 13
    // = 33 or 20 + 26 = 46. Anchor 12 is outside the nine positions and gets no offset, not even
    // the rectangle's own origin.
    const struct
    {
        int32_t anchor;
        Vector2f offset;
    } cases[] = {{0, {10.0f, 20.0f}},  {1, {60.0f, 20.0f}},  {2, {110.0f, 20.0f}}, {3, {10.0f, 33.0f}}, {4, {60.0f, 33.0f}},
                 {5, {110.0f, 33.0f}}, {6, {10.0f, 46.0f}}, {7, {60.0f, 46.0f}},   {8, {110.0f, 46.0f}}, {12, {0.0f, 0.0f}}};
    for (const auto& c : cases)
    {
        TextMeshCacheEntry* entry = Request(&font, "ab\ncd", c.anchor);
        const Vector2f offset = entry->GetAnchorOffset(rect);
        EXPECT_FLOAT_EQ(offset.x, c.offset.x) << c.anchor;
        EXPECT_FLOAT_EQ(offset.y, c.offset.y) << c.anchor;
    }
    // The same text with anchor 4 is already cached without pixel correction, so the rounded
    // result also depends on that flag keeping the two entries apart.
    TextMeshCacheEntry* rounded = Request(&font, "ab\ncd", 4, 0, ColorRGBA32(255, 255, 255, 255), 0, true);
    EXPECT_FLOAT_EQ(rounded->GetAnchorOffset(Rectf(0.0f, 0.0f, 5.0f, 5.0f)).x, 3.0f) << "2.5 rounds up when pixel correct";
}

TEST_F(TextMeshCacheTest, CursorsAreFoundByIndexAndByPosition)
{
    TextRendering::Font& font = MakeStaticFont();
    TextMeshCacheEntry* entry = Request(&font, "abc\nde");
    // An empty rectangle at the origin adds no offset, so the positions below are the text's own.
    const Rectf rect(0.0f, 0.0f, 0.0f, 0.0f);
    // An index below zero is clamped to the first cursor.
    EXPECT_FLOAT_EQ(entry->GetCursorPosition(rect, -5).x, 0.0f);
    EXPECT_FLOAT_EQ(entry->GetCursorPosition(rect, 2).x, 10.0f);
    const Vector2f end = entry->GetCursorPosition(rect, 99);
    EXPECT_FLOAT_EQ(end.x, 10.0f);
    EXPECT_FLOAT_EQ(end.y, 12.0f) << "past the end: the position after the last character";
    const struct
    {
        Vector2f point;
        int32_t index;
    } cases[] = {{{-20.0f, 5.0f}, 0}, {{6.0f, 5.0f}, 1}, {{8.0f, 5.0f}, 2}, {{40.0f, 5.0f}, 3}, {{1.0f, 17.0f}, 4}, {{40.0f, 17.0f}, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(entry->GetCursorIndexAtPosition(rect, c.point), c.index) << c.point.x << ", " << c.point.y;
}

TEST_F(TextMeshCacheTest, TheModuleEntryRegistersItsThreeCallbacksAndItsStartUpPublishesTheModule)
{
    // Registration fills this local table, so the test can call each callback itself and in the
    // order it wants.
    ModuleCallbackTable table{};
    bool listed = false;
    for (const StaticModuleListEntry& entry : GetStaticModuleList())
        if (std::string(entry.name) == "TextRendering")
        {
            entry.registerModule(table);
            listed = true;
        }
    ASSERT_TRUE(listed);
    ASSERT_NE(table.initialize.GetSlot(0), nullptr);
    EXPECT_NE(table.startup.GetSlot(0), nullptr);
    ASSERT_NE(table.cleanup.GetSlot(0), nullptr);

    table.initialize.GetSlot(0)();
    ASSERT_NE(GetITextRendering(), nullptr);
    EXPECT_EQ(GetPlayerLoopHooks().textMeshCacheTrim, &PurgeUnusedTextMeshes);
    EXPECT_NE(GetPlayerLoopHooks().textReleaseCachedData, nullptr);
    EXPECT_TRUE(GetEngineHookTable()->afterLevelLoad.Contains(&ClearTextMeshCache)) << "a scene load empties the cache";
    // A recovered graphics context rebuilds the font textures and empties the cache; a second start-up
    // adds neither again.
    table.initialize.GetSlot(0)();
    // Contains can only tell that a function is present. Counting the matching slots also shows a
    // second registration.
    const auto countOf = [](const CallbackArray<GraphicsContextCallback>& list, GraphicsContextCallback function) {
        int count = 0;
        for (int i = 0; i < kCallbackArraySlotCount; ++i)
            count += list.GetSlot(i) == function ? 1 : 0;
        return count;
    };
    EXPECT_EQ(countOf(GetGraphicsContextCallbacks().rebuildFontTextures, &TextRendering::RebuildAllDynamicFontTextures), 1);
    EXPECT_EQ(countOf(GetGraphicsContextCallbacks().clearTextMeshCache, &ClearTextMeshCache), 1);

    TextRendering::Font& font = MakeStaticFont();
    TextRendering::ITextRendering& module = *GetITextRendering();
    TextMeshCacheEntry* entry = module.GetTextMeshGenerator(U16("ab"), &font, 0, 0, true, false, ColorRGBA32(255, 255, 255, 255), 0, 0.0f,
                                                            4.0f, 1.0f, 0);
    ASSERT_NE(entry, nullptr);
    Vector2f cursor(0.0f, 0.0f);
    module.GetCursorPosition(*entry, Rectf(0.0f, 0.0f, 0.0f, 0.0f), 1, cursor);
    EXPECT_FLOAT_EQ(cursor.x, 5.0f);
    // The cursors of "ab" lie at 0, 5 and 10, and 9 is nearest to 10.
    EXPECT_EQ(module.GetCursorIndexAtPosition(*entry, Rectf(0.0f, 0.0f, 0.0f, 0.0f), Vector2f(9.0f, 2.0f)), 2);
    const std::u16string text = U16("abc");
    // Two characters take 10 of the 12 units; a third would need 15.
    EXPECT_EQ(module.CountCharactersInWidth(font, text.data(), 3, 0, 0, 12.0f), 2);
    GetPlayerLoopHooks().textReleaseCachedData();
    EXPECT_TRUE(GetTextMeshCacheEntries().empty()) << "shutdown empties the cache through the module";

    // Initialization ran twice, yet one cleanup is expected to remove the interface and the hooks.
    table.cleanup.GetSlot(0)();
    EXPECT_EQ(GetITextRendering(), nullptr);
    EXPECT_EQ(GetPlayerLoopHooks().textMeshCacheTrim, nullptr);
    EXPECT_FALSE(GetEngineHookTable()->afterLevelLoad.Contains(&ClearTextMeshCache));
}
