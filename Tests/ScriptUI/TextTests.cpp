// The UI text on a real canvas in the headless player, with the built-in dynamic font: its settings and
// their dirty marking, the font record, the rebuild tracker, its vertices, sizes and pixel snapping;
// and the text-rendering module as the player starts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/FontDataRecord.h"
#include "Scripts/UI/FontRebuildTracker.h"
#include "Scripts/UI/Text.h"
#include "UITestSupport.h"

namespace TextTests
{
namespace
{
namespace qe = QuarnEngine;
namespace ui = QuarnEngine::UI;
using scripting::Ref;

// The fixture gives each test a canvas and the default font. Texts made by MakeText hang under
// that canvas; a test then either lets the rebuild registry process them or calls Fill to get
// their vertices at once.
class UITextTest : public uitest::UISceneTest
{
protected:
    void SetUp() override
    {
        uitest::UISceneTest::SetUp();
        // Works off what the base scene has queued, so that a later look at the queue is not
        // answered by leftovers.
        ui::CanvasRebuildRegistry::PerformUpdate();
        canvasObject = Make("canvas");
        Add<qe::RectTransform>(canvasObject);
        canvas = Add<qe::Canvas>(canvasObject);
        defaultFont = FontObject(TextRendering::GetBuiltinDefaultFont());
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the font without asking again.
        ASSERT_TRUE(qe::Object::OperatorBool(defaultFont)) << "the built-in resources carry the default font";
    }

    // Gives the script-side object of a native font. The tracker and the texts take this object,
    // while the tests reach into glyph and packing data through the native one.
    static Ref<qe::Font> FontObject(TextRendering::Font* font)
    {
        return qe::detail::CastReference<qe::Font>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(font)));
    }

    // A static font of its own size 32, one quad per printable code.
    Ref<qe::Font> MakeStaticFont()
    {
        // Built by hand in the order a loaded font would go through: defaults first, since they
        // would overwrite the values below, then the fields and the glyph table, and PostLoad
        // last, when the table is complete.
        auto* font = static_cast<TextRendering::Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
        font->ResetToDefaults();
        font->m_FontSize = 32;
        font->m_LineSpacing = 36.0f;
        // Codes 32 to 126, which makes 95 glyphs.
        for (int32_t code = 32; code < 127; ++code)
        {
            TextRendering::CharacterInfo info;
            info.index = code;
            // The negative height makes the quad hang down from y 0 to -32. It is as wide as the
            // advance of 16, so neighbouring glyphs touch without overlapping.
            info.vert = Rectf(0.0f, 0.0f, 16.0f, -32.0f);
            info.width = 16.0f;
            font->m_CharacterRects.push_back(info);
        }
        font->PostLoad(kPostLoadCreated);
        return FontObject(font);
    }

    // Makes a text under the canvas with its rect and renderer in place before the text component.
    // With the default size and pivot its rect runs from -100 to 100 across and from -25 to 25 up,
    // which the vertex tests rely on. The font size stays at its default of 14.
    Ref<ui::Text> MakeText(const std::string& value, float width = 200.0f, float height = 50.0f, qe::Vector2 pivot = qe::Vector2(0.5f, 0.5f))
    {
        auto gameObject = Make("text", canvasObject);
        auto rect = Add<qe::RectTransform>(gameObject);
        rect->set_sizeDelta(qe::Vector2(width, height));
        rect->set_pivot(pivot);
        Add<qe::CanvasRenderer>(gameObject);
        Ref<ui::Text> text = Add<ui::Text>(gameObject);
        text->SetFont(defaultFont);
        text->SetText(value);
        return text;
    }

    // Runs the text's vertex generation into a new list without waiting for a canvas rebuild. The
    // text keeps a cached generator, so a test that changes the canvas invalidates it first. The
    // list holds four vertices for each character quad.
    static Ref<ui::Graphic::VertexList> Fill(const Ref<ui::Text>& text)
    {
        auto vertices = scripting::MakeRef<ui::Graphic::VertexList>();
        text->FillVertices(vertices);
        return vertices;
    }

    Ref<qe::GameObject> canvasObject;
    Ref<qe::Canvas> canvas;
    Ref<qe::Font> defaultFont;
};
} // namespace

TEST_F(UITextTest, ThePlayerStartsTheTextModuleWithTheDefaultFont)
{
    ASSERT_NE(GetITextRendering(), nullptr) << "published by the module's start-up";
    EXPECT_NE(GetPlayerLoopHooks().textMeshCacheTrim, nullptr);
    EXPECT_TRUE(defaultFont->get_dynamic());
    // The font's own size, which is also the 16 in the line height worked out in the preferred
    // size test.
    EXPECT_EQ(defaultFont->get_fontSize(), 16);
    TextRendering::Font* font = TextRendering::GetBuiltinDefaultFont();
    EXPECT_NE(std::find(font->m_FontNames.begin(), font->m_FontNames.end(), "Arial"), font->m_FontNames.end());
    EXPECT_GT(font->m_Ascent, 0.0f) << "the font file's own ascent";
    EXPECT_NE(font->GetTexture(), 0) << "its glyph texture loads with it";
    const std::u16string letters = u"Aq";
    // Glyphs of a dynamic font exist only once they are requested, and they are cached by
    // character, size and style. The checks below therefore ask with the same 20 and 0.
    ASSERT_TRUE(font->RequestCharacters(letters.data(), 2, 20, 0, {}));
    EXPECT_TRUE(font->IsCharacterCached('A', 20, 0));
    EXPECT_GT(font->GetCharacterAdvance('q', 20, 0), 0.0f);
    EXPECT_TRUE(qe::Object::OperatorBool(defaultFont->get_material()));

    // A text mesh's cached text goes after five frames of nobody asking, through the player loop.
    auto holder = Make("world text");
    auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(holder.Get()));
    auto* textMesh = static_cast<TextRenderingPrivate::TextMesh*>(AddComponentValidated(*native, ClassIDs::TextMesh, nullptr, nullptr));
    ASSERT_NE(textMesh, nullptr);
    textMesh->SetText("cached");
    // The count is taken after SetText has put an entry in. It may include other entries, so the
    // test compares with this number and does not expect exactly one.
    const size_t entries = GetTextMeshCacheEntries().size();
    EXPECT_GE(entries, 1u);
    // After five frames the entry is still there, and two more take it past the limit. Nothing in
    // between may ask for the text, as that would start the count again.
    harness.StepFrames(5);
    EXPECT_EQ(GetTextMeshCacheEntries().size(), entries);
    harness.StepFrames(2);
    EXPECT_TRUE(GetTextMeshCacheEntries().empty());
}

TEST_F(UITextTest, ANewRecordHasTheDefaultsAndLoadedSizesAreClamped)
{
    Ref<ui::FontDataRecord> record = ui::FontDataRecord::GetDefault();
    EXPECT_EQ(record->GetFontSize(), 14);
    EXPECT_FLOAT_EQ(record->GetLineSpacing(), 1.0f);
    EXPECT_EQ(record->GetMinSize(), 10);
    EXPECT_EQ(record->GetMaxSize(), 40);
    EXPECT_TRUE(record->GetRichText());
    EXPECT_FALSE(record->GetBestFit());
    // Loading has to repair values out of range: 500 comes down to 300 and -4 up to 0, while 300
    // is kept as it is.
    record->SetFontSize(500);
    record->SetMinSize(-4);
    record->SetMaxSize(300);
    record->OnAfterDeserialize();
    EXPECT_EQ(record->GetFontSize(), 300);
    EXPECT_EQ(record->GetMinSize(), 0);
    EXPECT_EQ(record->GetMaxSize(), 300);
    // GetDefault and the plain constructor are not interchangeable: a record made this way has
    // size 0 until something fills it.
    const auto plain = scripting::MakeRef<ui::FontDataRecord>();
    EXPECT_EQ(plain->GetFontSize(), 0) << "the plain constructor leaves everything zero";
}

TEST_F(UITextTest, TextChangesMarkVerticesAndLayoutButClearingMarksOnlyTheVertices)
{
    Ref<ui::Text> text = MakeText("one");
    // Making the text has marked it already. Those marks are worked off before the listeners are
    // added, so the list starts with the first change below.
    ui::CanvasRebuildRegistry::PerformUpdate();
    std::vector<std::string> marks;
    // Both listeners write to one list, so the checks cover the order as well as the number of
    // marks: vertices come before layout.
    text->AddDirtyVerticesListener(ui::Graphic::DirtyCallback::FromFunction([&] { marks.push_back("vertices"); }));
    text->AddDirtyLayoutListener(ui::Graphic::DirtyCallback::FromFunction([&] { marks.push_back("layout"); }));
    text->SetText("");
    EXPECT_EQ(marks, std::vector<std::string>{"vertices"});
    marks.clear();
    // The text is already empty, so not even the vertices are marked.
    text->SetText("");
    EXPECT_TRUE(marks.empty());
    text->SetText("two");
    EXPECT_EQ(marks, (std::vector<std::string>{"vertices", "layout"}));
    marks.clear();
    text->SetText("two");
    // 14 is the size a new text has, so this is no change.
    text->SetFontSize(14);
    EXPECT_TRUE(marks.empty()) << "values equal to the stored ones change nothing";
    text->SetFontSize(20);
    text->SetAlignment(qe::TextAnchor::LowerRight);
    // Two setters with two marks each; the changes are not merged into one.
    EXPECT_EQ(marks, (std::vector<std::string>{"vertices", "layout", "vertices", "layout"}));
}

TEST_F(UITextTest, TheTrackerRegeneratesTheTextsOfARebuiltFontOnly)
{
    Ref<ui::Text> first = MakeText("a");
    Ref<ui::Text> second = MakeText("b");
    Ref<qe::Font> other = MakeStaticFont();
    Ref<ui::Text> third = MakeText("c");
    // The third text starts with the default font and moves. The count of 2 for that font, not 3,
    // shows that SetFont takes a text off its old list as well as putting it on the new one.
    third->SetFont(other);
    EXPECT_EQ(ui::FontRebuildTracker::CountTracked(defaultFont), 2);
    EXPECT_EQ(ui::FontRebuildTracker::CountTracked(other), 1);
    ui::FontRebuildTracker::TrackText(first);
    EXPECT_EQ(ui::FontRebuildTracker::CountTracked(defaultFont), 2) << "a text is tracked once";
    second->SetFont(defaultFont);
    EXPECT_EQ(ui::FontRebuildTracker::CountTracked(defaultFont), 2) << "the same font changes nothing";

    // New texts are queued already. The queue is emptied so that whatever is in it after the
    // notice was put there by the notice.
    ui::CanvasRebuildRegistry::PerformUpdate();
    ASSERT_FALSE(Queued(first));
    // Sends the notice by hand, without repacking a texture, so the tracker is tested apart from
    // the font's glyph cache.
    qe::Font::InvokeTextureRebuilt_Internal(defaultFont);
    EXPECT_TRUE(Queued(first));
    EXPECT_TRUE(Queued(second));
    EXPECT_FALSE(Queued(third));

    ui::CanvasRebuildRegistry::PerformUpdate();
    second->SetFont(other);
    // Changing the font can queue the text by itself, so the queue is emptied once more before the
    // old font's notice.
    ui::CanvasRebuildRegistry::PerformUpdate();
    qe::Font::InvokeTextureRebuilt_Internal(defaultFont);
    EXPECT_FALSE(Queued(second)) << "regenerated only for rebuilds of its new font";
    ui::CanvasRebuildRegistry::PerformUpdate();
    qe::Font::InvokeTextureRebuilt_Internal(other);
    EXPECT_TRUE(Queued(second));

    // A disabled text leaves its font's list.
    first->get_gameObject()->SetActive(false);
    // The first text was the last one left on this font, as the other two have moved, so the count
    // falls to 0.
    EXPECT_EQ(ui::FontRebuildTracker::CountTracked(defaultFont), 0);
}

TEST_F(UITextTest, ARebuildCausedByTheTextsOwnLayoutIsIgnoredButOthersRegenerate)
{
    Ref<ui::Text> busy = MakeText("zz");
    // None of the capitals set on the busy text below occur here, so their glyphs are not in the
    // cache on this text's account.
    Ref<ui::Text> bystander = MakeText("abcdefghijklmnop");
    ui::CanvasRebuildRegistry::PerformUpdate();
    // Glyphs of an earlier frame are not in use: the refill keeps the texture's size.
    harness.StepFrame();
    // The font's last cell is full, so the next new glyph empties the texture and tells the texts.
    TextRendering::Font* font = TextRendering::GetBuiltinDefaultFont();
    // Cells in a row times rows, less one. A texture of 256 by 256 with cells of 16 would have 16
    // * 16 = 256 cells and be set to 255.
    font->cellsUsed = (font->textureWidth / font->cellSize) * (font->textureHeight / font->cellSize) - 1;
    font->ResetPacking();
    // Added after the reset, which would otherwise drop it: one cell at the origin that counts as
    // taken.
    font->placedRects.push_back(TextRendering::FontPackRect{0, 0, int32_t(font->cellSize), int32_t(font->cellSize)});
    busy->SetText("QWERTY");
    // Makes the generator start over on the next fill, so that it has to request the six new
    // glyphs and run into the full texture.
    busy->GetCachedTextGenerator()->Invalidate();
    // Checked right before the fill, so that the bystander's place in the queue afterwards can
    // only come from the rebuild.
    ASSERT_FALSE(Queued(bystander));
    // The whole chain runs inside this call: the layout requests glyphs, the font empties its
    // texture, and the notice reaches the tracker while the busy text is still generating.
    Fill(busy);
    EXPECT_TRUE(Queued(bystander)) << "the other text of the font regenerates";
    EXPECT_TRUE(font->IsCharacterCached('Q', 14, 0)) << "the busy text's glyphs were packed anew";
    ui::CanvasRebuildRegistry::PerformUpdate();
    // A text that answered the notice set off by its own layout would discard the very result it
    // was building, and could do so again on the next attempt.
    EXPECT_TRUE(busy->GetCachedTextGenerator()->hasGenerated) << "its own generation was not thrown away";
}

TEST_F(UITextTest, VerticesComeFromTheGeneratorInCanvasUnitsAndFollowTheScale)
{
    Ref<ui::Text> text = MakeText("Hi", 200.0f, 50.0f);
    Ref<ui::Graphic::VertexList> vertices = Fill(text);
    // Three quads of four vertices each.
    ASSERT_EQ(vertices->Count(), 12) << "two glyphs and the final newline";
    // Only the first eight vertices, those of the two visible glyphs, are held to the rect; the
    // newline's quad is left out.
    for (int32_t i = 0; i < 8; ++i)
    {
        const qe::Vector3& p = (*vertices)[i].position;
        EXPECT_GE(p.x, -100.0f);
        EXPECT_LE(p.x, 100.0f);
        EXPECT_LE(p.y, 25.0f);
        EXPECT_GE(p.y, -25.0f);
    }
    EXPECT_LT((*vertices)[0].position.x, -80.0f) << "upper left by default";

    canvas->set_scaleFactor(2.0f);
    // The scale is changed on the canvas and not on the text, so the cached generation is dropped
    // by hand before the next fill.
    text->GetCachedTextGenerator()->Invalidate();
    const qe::TextGeneratorSettings settings = text->BuildGenerationSettings(qe::Vector2(200.0f, 50.0f));
    EXPECT_EQ(settings.fontSize, 14) << "the scale factor is part of the settings, not the size";
    EXPECT_FLOAT_EQ(settings.scaleFactor, 2.0f);
    Ref<ui::Graphic::VertexList> scaled = Fill(text);
    ASSERT_EQ(scaled->Count(), 12);
    // The glyphs are laid out for 28 pixels and divided by 2. One unit of tolerance allows for
    // glyph positions that differ between the two pixel sizes.
    EXPECT_NEAR((*scaled)[0].position.x, (*vertices)[0].position.x, 1.0f) << "drawn at twice the pixels, halved back";

    Ref<qe::Font> fixed = MakeStaticFont();
    text->SetFont(fixed);
    text->SetFontSize(16);
    // 32 / 16 = 2. The canvas scale is also 2 at this point but plays no part: with size 0 below,
    // the same text gives 1.
    EXPECT_FLOAT_EQ(text->GetPixelsPerUnit(), 2.0f) << "a font of size 32 used at 16";
    const qe::TextGeneratorSettings staticSettings = text->BuildGenerationSettings(qe::Vector2(200.0f, 50.0f));
    // A static font has its glyphs at one size only, so no size is requested from it and the
    // pixels per unit do the scaling.
    EXPECT_EQ(staticSettings.fontSize, 0);
    EXPECT_EQ(staticSettings.bestFitMaxSize, 0);
    text->SetFontSize(0);
    // Size 0 would divide by zero, so the text falls back to a factor of 1.
    EXPECT_FLOAT_EQ(text->GetPixelsPerUnit(), 1.0f);

    text->SetFont(nullptr);
    EXPECT_EQ(Fill(text)->Count(), 0) << "without a font a text draws nothing";
}

TEST_F(UITextTest, APixelPerfectCanvasMovesTheTextByTheSnapOfItsAnchorCorner)
{
    LayOutView();
    Ref<ui::Text> text = MakeText("Hi", 200.0f, 50.0f);
    text->SetAlignment(qe::TextAnchor::UpperRight);
    // The offset of 0.3 takes the text off whole pixels, so that there is something to snap.
    text->GetRectTransform()->set_anchoredPosition(qe::Vector2(0.3f, 0.0f));
    harness.StepFrame();
    // Vertex 4 is the first one of the second glyph. The same vertex is read again after snapping,
    // so the glyph's own place in the line cancels out and the movement remains.
    const float unsnapped = (*Fill(text))[4].position.x;
    canvas->set_pixelPerfect(true);
    text->GetCachedTextGenerator()->Invalidate();
    const qe::Rect rect = text->GetRectTransform()->get_rect();
    // The corner has to match the alignment set above: for the upper right that is the rect's far
    // edge on both axes, here (100, 25).
    const qe::Vector2 corner(rect.x + rect.width, rect.y + rect.height);
    const qe::Vector2 adjusted = text->PixelAdjustPoint(corner);
    const float snapped = (*Fill(text))[4].position.x;
    EXPECT_NEAR(snapped - unsnapped, adjusted.x - corner.x, 1e-4f);
}

TEST_F(UITextTest, PreferredSizesMeasureTheTextUnwrappedAndWrappedAtTheWidth)
{
    Ref<ui::Text> text = MakeText("some words that wrap", 60.0f, 20.0f);
    // The width is measured as if there were no limit, while the height depends on the rect's
    // width of 60, where the lines break.
    const float width = text->get_preferredWidth();
    const float height = text->get_preferredHeight();
    EXPECT_GT(width, 60.0f) << "one line, as long as the words";
    // The font's line spacing scaled from its own size of 16 to the text's 14 and rounded to the
    // nearest whole number. A spacing of 18 would give 15.75 and so 16.
    const float lineHeight = std::floor(14.0f * TextRendering::GetBuiltinDefaultFont()->m_LineSpacing / 16.0f + 0.5f);
    // One and a half lines is more than one line can reach and less than two need, so this proves
    // a wrap without depending on where the words break.
    EXPECT_GT(height, 1.5f * lineHeight) << "wrapped at the rect's width into several lines";
    EXPECT_FLOAT_EQ(text->get_minWidth(), 0.0f);
    EXPECT_FLOAT_EQ(text->get_flexibleHeight(), -1.0f);
    // The pivot is a fraction of the rect, with 1 at the right edge and 0.5 halfway up.
    EXPECT_FLOAT_EQ(ui::Text::AnchorPivot(qe::TextAnchor::MiddleRight).x, 1.0f);
    EXPECT_FLOAT_EQ(ui::Text::AnchorPivot(qe::TextAnchor::MiddleRight).y, 0.5f);
    // 12 is not one of the nine anchors. The cast tests the fallback, which gives 0 for y.
    EXPECT_FLOAT_EQ(ui::Text::AnchorPivot(static_cast<qe::TextAnchor>(12)).y, 0.0f);
}
} // namespace TextTests
