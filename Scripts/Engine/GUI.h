#pragma once
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Rect.h"

namespace QuarnEngine
{
class GUIContent;
class GUIStyle;

// Immediate-mode GUI controls at given rectangles (GUI pixels from the top left), called from OnGUI.
// Controls without a style use the default style.
class GUI : public scripting::ScriptObject
{
public:
    static void INTERNAL_CALL_DoLabel(Rect& position, const scripting::Ref<GUIContent>& content, void* style);
    static void Label(Rect position, const std::string& text);
    // A null style is the default style.
    static void Label(Rect position, const scripting::Ref<GUIContent>& content, const scripting::Ref<GUIStyle>& style);
    static bool INTERNAL_CALL_DoButton(Rect& position, const scripting::Ref<GUIContent>& content, void* style);
    // True in the GUI event in which the button is clicked.
    static bool Button(Rect position, const std::string& text);
};
} // namespace QuarnEngine
