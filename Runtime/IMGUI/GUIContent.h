#pragma once
#include <cstdint>
#include <string>

// What a control shows, as the native GUI reads it from a script QuarnEngine.GUIContent: its text and
// tooltip in UTF-16 units, and its image as an instance ID (0: none).
struct GUIContent
{
    std::u16string text;
    std::u16string tooltip;
    int32_t image = 0;
};
