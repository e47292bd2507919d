#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
// The script side of the native clip stack and GUI matrix: controls push a clip rectangle with a scroll
// offset, pop it, and convert points between the screen and the innermost clip's space.
class GUIClip : public scripting::ScriptObject
{
public:
    static void INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset, bool resetOffset);
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    // The outermost clip stays.
    static void Pop();
    static void INTERNAL_CALL_Unclip_Vector2(Vector2& point);
    static void INTERNAL_CALL_Clip_Vector2(Vector2& point);
    // Clip-space point to screen, and screen point to the innermost clip's space.
    static Vector2 Unclip(Vector2 point);
    static Vector2 Clip(Vector2 point);
    static Matrix4x4 GetMatrix();
    static void INTERNAL_CALL_SetMatrix(Matrix4x4& matrix);
    // Only an invertible matrix takes effect.
    static void SetMatrix(Matrix4x4 matrix);
};
} // namespace QuarnEngine
