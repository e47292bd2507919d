// How a GUI style measures its content, over a text module whose texts are 8 pixels a character and
// one 12-pixel line high, an empty text included.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/Core/ITextRendering.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIGlobalState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Every request for a text overwrites the one entry and returns its address, so a pointer from an
// earlier call shows the text of the latest. The module keeps ownership, and the pointer is good
// for as long as the module lives.
class GUIStyleMeasureModule final : public TextRendering::ITextRendering
{
public:
    TextMeshCacheEntry* GetTextMeshGenerator(const std::u16string& text, TextRendering::Font*, int32_t, int32_t, bool, bool, const ColorRGBA32&,
                                             int32_t, float, float, float, int32_t) override
    {
        entry.text = text;
        // No argument but the text counts, so the rectangle is not wrapped or clipped: "abcdefgh"
        // is 64 wide on every call.
        entry.textRect = Rectf(0.0f, 0.0f, 8.0f * static_cast<float>(text.size()), 12.0f);
        return &entry;
    }
    void GetCursorPosition(const TextMeshCacheEntry&, const Rectf&, int32_t, Vector2f& position) override { position = Vector2f(0.0f, 0.0f); }
    int32_t GetCursorIndexAtPosition(const TextMeshCacheEntry&, const Rectf&, const Vector2f&) override { return 0; }
    void ClearTextMeshCache() override {}
    int32_t CountCharactersInWidth(TextRendering::Font&, const char16_t*, int32_t, int32_t, int32_t, float) override { return 0; }

    TextMeshCacheEntry entry;
};

class GUIStyleMeasureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateGUIGlobalState();
        // The installed module is kept before it is replaced, so that TearDown can put it back.
        // Otherwise the global would go on pointing at m_Module after the fixture is destroyed.
        m_Previous = GetITextRendering();
        SetITextRendering(&m_Module);
    }
    void TearDown() override
    {
        SetITextRendering(m_Previous);
        DestroyGUIGlobalState();
    }

    GUIStyleMeasureModule m_Module;
    // The styles find no font here; the default font's lookup says so.
    LogCapture m_Log;

private:
    TextRendering::ITextRendering* m_Previous = nullptr;
};
} // namespace

TEST_F(GUIStyleMeasureTest, AnEmptyTextIsOneLineHighAtAWidth)
{
    GUIStyle style;
    style.m_Padding.m_Top = 2;
    style.m_Padding.m_Bottom = 3;
    struct Case
    {
        const char* text;
        int32_t imagePosition;
        float height;
    };
    // Padding of 2 + 3 plus one 12-pixel line gives 17. Image position 2 leaves the text out of
    // the height, so "abc" comes to the 5 of padding alone.
    for (const Case& c : {Case{"", 0, 17.0f}, Case{"", 1, 17.0f}, Case{"", 3, 17.0f}, Case{"abc", 3, 17.0f}, Case{"abc", 2, 5.0f}})
    {
        style.m_ImagePosition = c.imagePosition;
        GUIContent content;
        content.text = std::u16string(c.text, c.text + std::char_traits<char>::length(c.text));
        EXPECT_EQ(style.CalcHeight(content, 100.0f), c.height) << '"' << c.text << "\" image position " << c.imagePosition;
    }
}

TEST_F(GUIStyleMeasureTest, TheWidthRangeIsTheUnwrappedTextsWhateverTheImagePosition)
{
    struct Case
    {
        const char* text;
        int32_t imagePosition;
        bool wordWrap;
        float minWidth, maxWidth;
    };
    // With wrapping on, the minimum of the 64-pixel text drops to 32, while texts of 24 and 32
    // keep their full width. Position 2 still counts the text here, unlike in CalcHeight.
    for (const Case& c : {Case{"abcdefgh", 0, false, 64.0f, 64.0f}, Case{"abcdefgh", 0, true, 32.0f, 64.0f}, Case{"abc", 0, true, 24.0f, 24.0f},
                          Case{"abcd", 2, false, 32.0f, 32.0f}, Case{"abcd", 3, true, 32.0f, 32.0f}})
    {
        GUIStyle style;
        style.m_Padding.m_Left = 1;
        style.m_Padding.m_Right = 4;
        style.m_ImagePosition = c.imagePosition;
        style.m_WordWrap = c.wordWrap;
        GUIContent content;
        content.text = std::u16string(c.text, c.text + std::char_traits<char>::length(c.text));
        // Starting at -1, which no case expects, shows up an output that was left unwritten.
        float minWidth = -1.0f;
        float maxWidth = -1.0f;
        style.CalcMinMaxWidth(content, minWidth, maxWidth);
        // The table leaves out the horizontal padding of 1 + 4, so it is added here: 64 becomes
        // 69.
        EXPECT_EQ(minWidth, c.minWidth + 5.0f) << '"' << c.text << "\" image position " << c.imagePosition;
        EXPECT_EQ(maxWidth, c.maxWidth + 5.0f) << '"' << c.text << "\" image position " << c.imagePosition;
    }
}
