#pragma once
#include <cstdint>

// The font styles without a font of their own draw with, as scripts set it
// (QuarnEngine.GUIStyle.SetDefaultFont); 0 for none, when the built-in default font is used.
void SetDefaultGUIStyleFont(int32_t fontInstanceID);
int32_t GetDefaultGUIStyleFont();
