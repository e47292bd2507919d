#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

struct GUIContent;
class TextMeshCacheEntry;
namespace TextRendering
{
class Font;
}

// The native records behind the script side's GUIStyle, GUIStyleState and RectOffset. A script object
// of those classes owns one record through its handle (or, for a state or offset, points into a style).
// Skins and script fields store them in the layout the script-field serializer gives; the records
// keep their fields in an order of their own. The record itself is plain data (the script bridge
// stores it without the GUI); drawing and measuring live in GUIStyleDrawing.cpp and use the GUI's
// state. Main thread only.

// Distances from the four edges of a rectangle, in pixels.
struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    bool operator==(const RectOffset&) const = default;
};

// How a style looks in one state: its background texture (an instance ID, 0 for none) and text colour.
struct GUIStyleState
{
    int32_t m_Background = 0;
    ColorRGBAf m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};

    bool operator==(const GUIStyleState&) const = default;
};

class GUIStyle
{
public:
    // Everything zero, text colours opaque black, rich text and stretch width on.
    GUIStyle() = default;

    // The eight states in index order 0 to 7 (normal, hover, active, focused, then the four "on"
    // states), and the four offsets in index order 0 to 3 (border, margin, padding, overflow).
    enum { kStateCount = 8, kOffsetCount = 4 };
    GUIStyleState& GetState(int index)
    {
        GUIStyleState* const states[kStateCount] = {&m_Normal,   &m_Hover,   &m_Active,   &m_Focused,
                                                    &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
        return *states[index];
    }
    const GUIStyleState& GetState(int index) const { return const_cast<GUIStyle*>(this)->GetState(index); }
    RectOffset& GetOffset(int index)
    {
        RectOffset* const offsets[kOffsetCount] = {&m_Border, &m_Margin, &m_Padding, &m_Overflow};
        return *offsets[index];
    }
    const RectOffset& GetOffset(int index) const { return const_cast<GUIStyle*>(this)->GetOffset(index); }

    bool operator==(const GUIStyle&) const = default;

    // The state a draw shows for the flags (and the GUI's enabled flag).
    const GUIStyleState& SelectState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    // Background, then content, snapped to pixels; nothing when the rectangle lies above or below the
    // visible area of the current clip.
    void Draw(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    // Draw with the flags the hot control, the keyboard control and the mouse give the control; sets the
    // mouse-used flag and the tooltips.
    void DrawWithControlID(const Rectf& rect, const GUIContent& content, int32_t controlID, bool on) const;
    void DrawBackground(const Rectf& rect, const GUIStyleState& state) const;
    void DrawContent(const Rectf& rect, const GUIContent& content, const GUIStyleState& state) const;

    // The size the content needs, padding included (the fixed sizes win).
    Vector2f CalcSize(const GUIContent& content) const;
    // The height the content needs at the width.
    float CalcHeight(const GUIContent& content, float width) const;
    // The narrowest and widest the content can be laid out; both left as given without text rendering.
    void CalcMinMaxWidth(const GUIContent& content, float& minWidth, float& maxWidth) const;
    float GetLineHeight() const;
    // Where the cursor in front of the character is drawn, in the content laid out in the rectangle.
    Vector2f GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int32_t cursorIndex) const;
    // The style's own font, else the default GUI font set by scripts, else the built-in default font.
    TextRendering::Font* GetCurrentFont() const;
    // The generated text of the content for the rectangle (padding removed); the colour defaults to the
    // normal state's text colour tinted as drawn. Null without text rendering or for wrapped text in
    // an image-only style.
    TextMeshCacheEntry* GetTextGenerator(const Rectf& rect, const GUIContent& content, const ColorRGBAf* color = nullptr) const;

    std::string m_Name;
    GUIStyleState m_Normal;
    GUIStyleState m_Hover;
    GUIStyleState m_Active;
    GUIStyleState m_Focused;
    GUIStyleState m_OnNormal;
    GUIStyleState m_OnHover;
    GUIStyleState m_OnActive;
    GUIStyleState m_OnFocused;
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    int32_t m_Font = 0; // instance ID of the font, 0 for the default
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{0.0f, 0.0f};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;
};
