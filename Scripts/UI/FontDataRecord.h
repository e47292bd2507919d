#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/ISerializationCallbackReceiver.h"
#include "Scripts/Engine/TextAnchor.h"

namespace QuarnEngine::UI
{
// The font settings of one UI text, stored inside the text. The setters only store: the text decides
// what a change marks dirty.
class FontDataRecord : public scripting::ScriptObject, public ISerializationCallbackReceiver
{
public:
    // Sizes read from data are kept to 0..300.
    static constexpr int32_t kMaximumFontSize = 300;

    // A record with the defaults every new text starts from: size 14, best fit between 10 and 40,
    // rich text on, line spacing 1. The plain constructor leaves everything zero or none.
    static scripting::Ref<FontDataRecord> GetDefault();

    scripting::Ref<Font> GetFont() const { return m_Font; }
    void SetFont(const scripting::Ref<Font>& value) { m_Font = value; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t value) { m_FontSize = value; }
    FontStyle GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(FontStyle value) { m_FontStyle = value; }
    bool GetBestFit() const { return m_BestFit; }
    void SetBestFit(bool value) { m_BestFit = value; }
    int32_t GetMinSize() const { return m_MinSize; }
    void SetMinSize(int32_t value) { m_MinSize = value; }
    int32_t GetMaxSize() const { return m_MaxSize; }
    void SetMaxSize(int32_t value) { m_MaxSize = value; }
    TextAnchor GetAlignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor value) { m_Alignment = value; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool value) { m_RichText = value; }
    int32_t GetHorizontalOverflow() const { return m_HorizontalOverflow; }
    void SetHorizontalOverflow(int32_t value) { m_HorizontalOverflow = value; }
    int32_t GetVerticalOverflow() const { return m_VerticalOverflow; }
    void SetVerticalOverflow(int32_t value) { m_VerticalOverflow = value; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float value) { m_LineSpacing = value; }

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

    scripting::Ref<Font> m_Font;
    int32_t m_FontSize = 0;
    FontStyle m_FontStyle = FontStyle::Normal;
    bool m_BestFit = false;
    int32_t m_MinSize = 0;
    int32_t m_MaxSize = 0;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    bool m_RichText = false;
    int32_t m_HorizontalOverflow = 0;
    int32_t m_VerticalOverflow = 0;
    float m_LineSpacing = 0.0f;
};
} // namespace QuarnEngine::UI
