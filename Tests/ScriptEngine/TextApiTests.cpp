// The script-side text classes over the native text rendering: the text generator's cache, results and
// lifetime, the font's queries and rebuild event, the GUI text and text mesh, and glyph records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GUIText.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/TextMesh.h"

namespace
{
namespace qe = QuarnEngine;
using scripting::Ref;

// The font class logs this text when a static font is asked for another size or style. The test
// counts messages by this string, so it has to match the logged text.
constexpr const char* kTextApiOverrideWarning = "Font size and style overrides are only supported for dynamic fonts.";

// Fixture for the text tests. MakeStaticFont and AddNative build a native object first and return
// the script wrapper over it, so a test can call the script side and read the outcome from the
// native one. Objects that TearDown must destroy are recorded in m_Natives by instance ID.
class TextApi : public EngineSceneTest
{
protected:
    // A native static font of size 10 (codes 32 to 126, advance 5) and its script object.
    Ref<qe::Font> MakeStaticFont()
    {
        // The defaults go in first, because the values set below must replace them and not be
        // overwritten by them.
        auto* font = static_cast<TextRendering::Font*>(ProduceObject(ClassIDs::Font, 0, kMemFont, kCreateObjectDefault));
        font->ResetToDefaults();
        font->m_FontSize = 10;
        font->m_LineSpacing = 12.0f;
        font->m_Ascent = 8.0f;
        // The loop ends at 126, so a newline (10) and any accented letter have no record here.
        // Each glyph is 5 wide, which gives round widths: six letters measure 30.
        for (int32_t code = 32; code < 127; ++code)
        {
            TextRendering::CharacterInfo info;
            info.index = code;
            info.vert = Rectf(0.0f, 0.0f, 5.0f, -10.0f);
            info.width = 5.0f;
            font->m_CharacterRects.push_back(info);
        }
        // The metrics and character records are complete before PostLoad, so the font finishes
        // loading with all of its data in place.
        font->PostLoad(kPostLoadCreated);
        // The ID is kept and not the pointer: a test may destroy the font itself, and a stale ID
        // can be looked up without touching freed memory.
        m_Natives.push_back(font->GetInstanceID());
        return qe::detail::CastReference<qe::Font>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(font)));
    }

    // Baseline request: a 200 x 100 box, unit line spacing and scale. Font size, style and best
    // fit stay at the struct's own defaults, so a test that wants a correction or a warning sets
    // them itself. Passing a null font is allowed and is used to exercise the missing-font path.
    static qe::TextGeneratorSettings Settings(const Ref<qe::Font>& font)
    {
        qe::TextGeneratorSettings settings;
        settings.font = font;
        settings.color = qe::Color(1.0f, 1.0f, 1.0f, 1.0f);
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        settings.richText = true;
        settings.extents = qe::Vector2(200.0f, 100.0f);
        settings.pivot = qe::Vector2(0.5f, 0.5f);
        return settings;
    }

    // Creates a game object, adds the native component named by classID and returns its wrapper as
    // T. The caller must pass a classID and a T that belong together.
    template<class T>
    Ref<T> AddNative(int32_t classID)
    {
        auto gameObject = Make("Text");
        auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
        Component* component = AddComponentValidated(*native, classID, nullptr, nullptr);
        // This is an EXPECT because the fatal ASSERT macros return without a value, which does not
        // compile in a function that returns a Ref.
        EXPECT_NE(component, nullptr);
        return qe::detail::CastReference<T>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(component)));
    }

    // The rebuild event is static and outlives a test, while its handlers may capture the test's
    // locals by reference. It is therefore emptied first, so that nothing destroyed later can call
    // into a dead stack frame. The base fixture is taken down last, after the objects made on top
    // of it.
    void TearDown() override
    {
        qe::Font::textureRebuilt = nullptr;
        ClearTextMeshCache();
        // IDs whose object a test has already destroyed find nothing and are skipped.
        for (int32_t id : m_Natives)
            if (Object* object = InstanceIDMapFind(id))
                DestroyObjectNow(object);
        EngineSceneTest::TearDown();
    }

    std::vector<int32_t> m_Natives;
};

// Runs the call and returns the message of the expected exception type. An exception of an
// unrelated type is not caught here and fails the test through the framework; a call that raises
// nothing yields a marker text, so the failed comparison shows what happened.
template<class Exception, class F>
std::string TextApiMessageOf(F&& call)
{
    try
    {
        call();
    }
    catch (const Exception& exception)
    {
        return exception.GetMessage();
    }
    return "<nothing raised>";
}
} // namespace

// The native vertex count tells whether a generation ran. Each character takes four vertices and
// the end of the text takes four more: "abc" gives (3 + 1) * 4 = 16 and "a" gives 8. Planting the
// "a" result natively makes a skipped generation read 8 and a real one read 16.
TEST_F(TextApi, EqualInputIsGeneratedOnceAndInvalidateForcesANewGeneration)
{
    Ref<qe::Font> font = MakeStaticFont();
    auto generator = scripting::MakeRef<qe::TextGenerator>();
    qe::TextGeneratorSettings settings = Settings(font);
    ASSERT_TRUE(generator->Populate("abc", settings));
    EXPECT_EQ(generator->get_vertexCount(), 16);

    // The native result is replaced behind the cache's back: an equal request must not regenerate.
    qe::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // Calling the native entry directly leaves the generator's remembered string and settings at
    // "abc", so the next Populate still sees an equal request.
    qe::TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(generator, "a", font, white, 0, 1.0f, 1.0f, qe::FontStyle::Normal, true, false, 0,
                                                           0, 0, 0, false, qe::TextAnchor::UpperLeft, 200.0f, 100.0f, 0.5f, 0.5f, false);
    ASSERT_EQ(generator->get_vertexCount(), 8);
    EXPECT_TRUE(generator->Populate("abc", settings));
    EXPECT_EQ(generator->get_vertexCount(), 8) << "equal string and settings: no native call";
    settings.generateOutOfBounds = true;
    // An alpha of 1.5 is clamped to 255 in the byte colour, the same as 1.0, so the comparison
    // finds no difference.
    settings.color = qe::Color(1.0f, 1.0f, 1.0f, 1.5f);
    generator->Populate("abc", settings);
    EXPECT_EQ(generator->get_vertexCount(), 8) << "generateOutOfBounds takes no part, and the colours convert alike";
    settings.extents = qe::Vector2(200.0f, 100.5f);
    generator->Populate("abc", settings);
    EXPECT_EQ(generator->get_vertexCount(), 16) << "a changed extent regenerates";

    // The count is put back to 8. The string and settings then stay as they were in the last
    // Populate, so the 16 that follows can come from Invalidate alone.
    qe::TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(generator, "a", font, white, 0, 1.0f, 1.0f, qe::FontStyle::Normal, true, false, 0,
                                                           0, 0, 0, false, qe::TextAnchor::UpperLeft, 200.0f, 100.0f, 0.5f, 0.5f, false);
    generator->Invalidate();
    generator->Populate("abc", settings);
    EXPECT_EQ(generator->get_vertexCount(), 16);
}

// Corrections for a static font are made on the way to the native call, while the settings as
// passed in are what the generator remembers. If the corrected ones were stored, the second
// Populate would differ from them, run again and repeat both warnings.
TEST_F(TextApi, AStaticFontsSizeStyleAndBestFitAreCorrectedWithTwoWarningsOnce)
{
    Ref<qe::Font> font = MakeStaticFont();
    auto generator = scripting::MakeRef<qe::TextGenerator>();
    qe::TextGeneratorSettings settings = Settings(font);
    settings.fontSize = 12;
    settings.bestFit = true;
    settings.bestFitMinSize = 10;
    settings.bestFitMaxSize = 40;
    // Emptied here so that the counts below cover just what Populate logs.
    ClearLog();
    ASSERT_TRUE(generator->Populate("ab", settings));
    EXPECT_EQ(log.messages.size(), 2u) << "size and best fit, each its own warning";
    EXPECT_EQ(log.Count(kTextApiOverrideWarning), 1u);
    EXPECT_EQ(generator->get_fontSizeUsedForBestFit(), 0) << "laid out at the font's own size";
    generator->Populate("ab", settings);
    EXPECT_EQ(log.messages.size(), 2u) << "the cache compares the uncorrected settings";
    EXPECT_EQ(generator->lastSettings.fontSize, 12);
}

// Lists are filled on first request after a generation and then reused. "ab\nc" has four
// characters, the newline included, plus the end: 5 characters, 20 vertices and 2 lines.
TEST_F(TextApi, ResultsAreReadIntoListsOnceAndMissingFontsOrListsAreHandled)
{
    Ref<qe::Font> font = MakeStaticFont();
    auto generator = scripting::MakeRef<qe::TextGenerator>();
    ASSERT_TRUE(generator->Populate("ab\nc", Settings(font)));
    Ref<qe::TextGenerator::VertexList> vertices = generator->get_vertices();
    ASSERT_EQ(vertices->Count(), 20);
    EXPECT_EQ(generator->get_characters()->Count(), 5);
    ASSERT_EQ(generator->get_lines()->Count(), 2);
    // The indices are a 0, b 1, newline 2, c 3, so the second line starts at 3. Its height of 12
    // is the font's line spacing times the setting of 1.
    EXPECT_EQ((*generator->get_lines())[1].startCharIndex, 3);
    EXPECT_EQ((*generator->get_lines())[1].height, 12);
    EXPECT_FLOAT_EQ((*generator->get_characters())[1].characterWidth, 5.0f);
    EXPECT_EQ(generator->GetVerticesArray()->Length(), 20);
    EXPECT_EQ(generator->GetLinesArray()->Length(), 2);
    EXPECT_EQ(generator->GetCharactersArray()->Length(), 5);

    // A later generation is not fetched until the next generation marks the lists stale.
    qe::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // The native side now holds 8 vertices, but no Populate has marked the lists stale, so the 20
    // already fetched are what a getter returns.
    qe::TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(generator, "a", font, white, 0, 1.0f, 1.0f, qe::FontStyle::Normal, true, false, 0,
                                                           0, 0, 0, false, qe::TextAnchor::UpperLeft, 200.0f, 100.0f, 0.5f, 0.5f, false);
    EXPECT_EQ(generator->get_vertices()->Count(), 20) << "one fetch per generation";
    EXPECT_EQ(generator->get_vertices().Get(), vertices.Get()) << "the same list for the generator's life";

    // Without a font Populate reports failure and the counts read 0, yet the native vertices of
    // the direct "a" call are still there. GetVertices copies those 8, while the array form is
    // sized by the count of 0.
    EXPECT_FALSE(generator->Populate("xyz", Settings(nullptr)));
    EXPECT_EQ(generator->get_vertexCount(), 0);
    EXPECT_EQ(generator->get_characterCount(), 0);
    EXPECT_EQ(generator->get_lineCount(), 0);
    auto list = qe::TextGenerator::VertexList::New();
    generator->GetVertices(list);
    EXPECT_EQ(list->Count(), 8) << "the list still receives what the last generation left";
    EXPECT_EQ(generator->GetVerticesArray()->Length(), 0);

    EXPECT_EQ(TextApiMessageOf<System::ArgumentException>([&] { generator->GetLines(nullptr); }), "The results list cannot be null");

    ASSERT_TRUE(generator->Populate("", Settings(font)));
    EXPECT_EQ(generator->get_vertexCount(), 4);
    EXPECT_EQ(generator->get_characterCount(), 1);
    EXPECT_EQ(generator->get_lineCount(), 1);
    EXPECT_EQ(generator->get_visibleCharacterCount(), 0);
    // Overwriting lastString separates the two inputs of the visible count. The string offers five
    // characters, but the vertices cap the result at (4 - 4) / 4 = 0, and further down at (8 - 4)
    // / 4 = 1.
    generator->lastString = "abcde";
    EXPECT_EQ(generator->get_visibleCharacterCount(), 0) << "4 vertices: the final newline only";
    ASSERT_TRUE(generator->Populate("a", Settings(font)));
    generator->lastString = "abcde";
    EXPECT_EQ(generator->get_visibleCharacterCount(), 1) << "8 vertices";
}

// The preferred sizes ignore the limit in the direction they measure. The width is 6 * 5 = 30
// despite the box of 12; the height keeps the wrap at 12, which fits two glyphs a line, and gives
// 3 * 12 = 36 despite the box of 5.
TEST_F(TextApi, PreferredSizesLetTheTextRunOnAndDisposingTwiceIsHarmless)
{
    Ref<qe::Font> font = MakeStaticFont();
    auto generator = scripting::MakeRef<qe::TextGenerator>(10);
    qe::TextGeneratorSettings narrow = Settings(font);
    narrow.extents = qe::Vector2(12.0f, 5.0f);
    EXPECT_FLOAT_EQ(generator->GetPreferredWidth("abcdef", narrow), 30.0f);
    EXPECT_FLOAT_EQ(generator->GetPreferredHeight("abcdef", narrow), 36.0f) << "wrapped at 12 into three lines of two";
    // The height query leaves its own layout behind, so the generator's rectangle reports the
    // grown height and not the 5 asked for.
    EXPECT_FLOAT_EQ(generator->get_rectExtents().height, 36.0f);

    generator->Dispose();
    // A second Dispose must find nothing left to free. After it, both a getter and a generation
    // raise an exception instead of reaching a released native object.
    generator->Dispose();
    EXPECT_EQ(TextApiMessageOf<System::NullReferenceException>([&] { generator->get_vertexCount(); }), "GetRef");
    EXPECT_EQ(TextApiMessageOf<System::NullReferenceException>([&] { generator->PopulateNow("a", narrow); }), "GetRef");
}

// Covers the static font's plain queries, then the path from a native rebuild notice to the script
// handlers, and last a query on a wrapper whose native font is gone.
TEST_F(TextApi, TheFontAnswersItsQueriesAndRaisesTheRebuildEventForTheNativeSide)
{
    Ref<qe::Font> font = MakeStaticFont();
    EXPECT_FALSE(font->get_dynamic());
    EXPECT_EQ(font->get_fontSize(), 10);
    // The letter a (97) lies in the fixture's range of 32 to 126; U+00E9 (233) lies outside it.
    EXPECT_TRUE(font->HasCharacter(u'a'));
    EXPECT_FALSE(font->HasCharacter(u'\u00e9'));
    EXPECT_EQ(font->get_material().Get(), nullptr);

    std::vector<std::string> calls;
    // The first handler records the ID of the font it receives, which shows that the event carries
    // the wrapper of the notifying font. The vector comparison also fixes the order: handlers run
    // as they were added.
    qe::Font::add_textureRebuilt(qe::Font::TextureRebuiltCallback::FromFunction([&](Ref<qe::Font> f) {
        calls.push_back("first:" + std::to_string(f->GetObjectId()));
    }));
    qe::Font::add_textureRebuilt(qe::Font::TextureRebuiltCallback::FromFunction([&](Ref<qe::Font>) { calls.push_back("second"); }));
    auto* native = static_cast<TextRendering::Font*>(GetWrapperCachedPtr(font.Get()));
    native->NotifyTextureRebuilt();
    EXPECT_EQ(calls, (std::vector<std::string>{"first:" + std::to_string(native->GetInstanceID()), "second"}));

    // The wrapper survives its native object, and a query on it must raise an exception. TearDown
    // later finds no object for the recorded ID.
    DestroyObjectNow(native);
    EXPECT_EQ(TextApiMessageOf<System::NullReferenceException>([&] { font->get_fontSize(); }), "");
}

TEST_F(TextApi, GUITextAndTextMeshCarryTheirTextAndTheGUITextItsOwnMaterial)
{
    auto mesh = AddNative<qe::TextMesh>(ClassIDs::TextMesh);
    mesh->set_text("Hello");
    EXPECT_EQ(mesh->get_text(), "Hello");
    EXPECT_EQ(static_cast<TextRenderingPrivate::TextMesh*>(GetWrapperCachedPtr(mesh.Get()))->m_Text, "Hello");

    auto gui = AddNative<qe::GUIText>(ClassIDs::GUIText);
    gui->set_text("Score");
    EXPECT_EQ(gui->get_text(), "Score");
    auto* native = static_cast<TextRenderingPrivate::GUIText*>(GetWrapperCachedPtr(gui.Get()));
    // Channels are clamped and then rounded to bytes: 0.5 * 255 = 127.5 becomes 128, -1 becomes 0
    // and 2 becomes 255.
    gui->set_color(qe::Color(1.0f, 0.5f, -1.0f, 2.0f));
    EXPECT_EQ(native->m_Color.r, 255);
    EXPECT_EQ(native->m_Color.g, 128);
    EXPECT_EQ(native->m_Color.b, 0);
    EXPECT_EQ(native->m_Color.a, 255);
    gui->set_anchor(qe::TextAnchor::LowerRight);
    gui->set_alignment(qe::TextAlignment::Center);
    // The native fields hold plain numbers, so these checks pin the values of the script enums:
    // LowerRight is 8 and Center is 1.
    EXPECT_EQ(native->m_Anchor, 8);
    EXPECT_EQ(native->m_Alignment, 1);

    Ref<qe::Font> font = MakeStaticFont();
    // The material is reached through a chain: the text refers to the font and the font to its
    // default material. Both links are set before get_material, which copies the material it finds
    // there and stores the copy in the text's own m_Material.
    Material* fontMaterial = Material::NewForShader(nullptr, 0);
    fontMaterial->SetName("Text Look");
    m_Natives.push_back(fontMaterial->GetInstanceID());
    auto* nativeFont = static_cast<TextRendering::Font*>(GetWrapperCachedPtr(font.Get()));
    nativeFont->m_DefaultMaterial = PPtr<Material>(fontMaterial->GetInstanceID());
    native->m_Font = PPtr<TextRendering::Font>(nativeFont->GetInstanceID());
    Ref<qe::Material> own = gui->get_material();
    ASSERT_NE(own.Get(), nullptr);
    auto* ownNative = static_cast<Material*>(GetWrapperCachedPtr(own.Get()));
    EXPECT_NE(ownNative, fontMaterial) << "a copy of its own";
    EXPECT_STREQ(ownNative->GetName(), "Text Look (Instance)");
    EXPECT_EQ(native->m_Material.GetInstanceID(), ownNative->GetInstanceID());
    EXPECT_EQ(gui->get_material().Get(), own.Get()) << "asked again, the same copy";
    // The copy is a separate object from the font's material, so it needs its own entry for
    // TearDown.
    m_Natives.push_back(ownNative->GetInstanceID());
}

// Uses a plain TEST because the record holds just values and needs no engine objects.
TEST(TextApiRecords, CharacterInfoReadsItsRawFieldsThroughTheComputedMembers)
{
    qe::CharacterInfo info;
    info.uv = qe::Rect(0.25f, 0.5f, 0.125f, -0.25f);
    info.vert = qe::Rect(1.5f, -2.5f, 7.9f, -9.6f);
    info.width = 8.7f;
    info.ascent = 12;
    // Fractions are cut off and not rounded: 8.7 gives 8 and a width of 7.9 gives 7. The raw
    // height is negative, and its size is reported: -9.6 gives 9.
    EXPECT_EQ(info.get_advance(), 8);
    EXPECT_EQ(info.get_pixelWidth(), 7);
    EXPECT_EQ(info.get_pixelHeight(), 9);
    EXPECT_EQ(info.get_leftBearing(), 1);
    EXPECT_EQ(info.get_minX(), 1);
    // The sum is taken before the cut: 1.5 + 7.9 = 9.4 gives 9, where cutting first would give 1 +
    // 7 = 8. Likewise -2.5 - 9.6 = -12.1 gives -12, which the ascent of 12 brings to 0.
    EXPECT_EQ(info.get_maxX(), 9);
    EXPECT_EQ(info.get_minY(), 12 - 12);
    EXPECT_EQ(info.get_maxY(), 12 - 2);
    EXPECT_FLOAT_EQ(info.get_uvBottomRight().x, 0.375f);
    EXPECT_FLOAT_EQ(info.get_uvTopLeft().y, 0.25f);
    // Flipping exchanges the two corners: bottom right moves to (x, y + height) = (0.25, 0.25) and
    // top left to (x + width, y) = (0.375, 0.5).
    info.flipped = true;
    EXPECT_FLOAT_EQ(info.get_uvBottomRight().x, 0.25f);
    EXPECT_FLOAT_EQ(info.get_uvBottomRight().y, 0.25f);
    EXPECT_FLOAT_EQ(info.get_uvTopLeft().x, 0.375f);
    EXPECT_FLOAT_EQ(info.get_uvTopLeft().y, 0.5f);
    // Converting a float outside the int range is undefined in C++, so the clamp has to come
    // before the cast.
    info.width = 1e30f;
    EXPECT_EQ(info.get_advance(), INT32_MAX) << "values no int holds are clamped";
}
