#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"

// The native records behind the script side's GUIStyle, GUIStyleState and RectOffset. A script object
// of those classes owns one record through its handle (or, for a state or offset, points into a style).
// Skins and script fields store them in the layout the script-field serializer gives; the records
// keep their fields in an order of their own.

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
    GUIStyle();

    // The eight states in index order 0 to 7, and the four offsets in index order 0 to 3.
    enum { kStateCount = 8, kOffsetCount = 4 };
    GUIStyleState& GetState(int index);
    const GUIStyleState& GetState(int index) const { return const_cast<GUIStyle*>(this)->GetState(index); }
    RectOffset& GetOffset(int index);
    const RectOffset& GetOffset(int index) const { return const_cast<GUIStyle*>(this)->GetOffset(index); }

    bool operator==(const GUIStyle&) const = default;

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
