#pragma once
#include <cstdint>

#include "Runtime/Math/Rectf.h"

class GUIStyle;
struct GUIContent;

// The three controls whose event handling is native; each works on the GUI state's current event, in
// the local coordinates of the current clip.

// The hint of the button's control ID.
constexpr int32_t kGUIButtonHint = 2001146706;

// Draws on repaint; sets the mouse tooltip when the mouse is over it inside the visible area.
void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// True in the event in which the button is clicked (press and release inside it, or space while it has
// keyboard focus); a click sets the GUI's changed flag.
bool DoButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// The button's handling for a control ID the caller took; a click gives the inverted value.
bool DoToggle(const Rectf& rect, int32_t controlID, bool value, const GUIContent& content, const GUIStyle& style);
