#pragma once
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class GUIContent;

// How a GUI control looks and measures its content. handlePtr is the native style (null: the default
// style).
class GUIStyle : public ScriptingHandleObject
{
public:
    static void Internal_CalcSize(void* style, const scripting::Ref<GUIContent>& content, Vector2& size);
    // The width and height, in GUI pixels, the content needs in this style.
    Vector2 CalcSize(const scripting::Ref<GUIContent>& content);
};
} // namespace QuarnEngine
