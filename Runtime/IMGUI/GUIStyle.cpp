/*
 * Turns a state or offset index into the matching style field through tables of member pointers,
 * whose order is the index order.
 */
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
constexpr GUIStyleState GUIStyle::*kStates[GUIStyle::kStateCount] = {
    &GUIStyle::m_Normal,   &GUIStyle::m_Hover,   &GUIStyle::m_Active,   &GUIStyle::m_Focused,
    &GUIStyle::m_OnNormal, &GUIStyle::m_OnHover, &GUIStyle::m_OnActive, &GUIStyle::m_OnFocused};
constexpr RectOffset GUIStyle::*kOffsets[GUIStyle::kOffsetCount] = {&GUIStyle::m_Border, &GUIStyle::m_Margin, &GUIStyle::m_Padding,
                                                                    &GUIStyle::m_Overflow};
}

GUIStyle::GUIStyle() = default;

// The index must be 0 to 7, as nothing checks it; 5 gives m_OnHover.
GUIStyleState& GUIStyle::GetState(int index) { return this->*kStates[index]; }

RectOffset& GUIStyle::GetOffset(int index) { return this->*kOffsets[index]; }
