#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
class Sprite;
}

namespace QuarnEngine::Sprites
{
// What the UI needs to build a sprite's mesh: its texture coordinates, padding and smallest size.
class DataUtility : public scripting::ScriptObject
{
public:
    // Texture coordinates inside the border (left, bottom, right, top).
    static Vector4 GetInnerUV(const scripting::Ref<Sprite>& sprite);
    // Texture coordinates of the whole sprite rectangle.
    static Vector4 GetOuterUV(const scripting::Ref<Sprite>& sprite);
    static Vector4 GetPadding(const scripting::Ref<Sprite>& sprite);
    static void Internal_GetMinSize(const scripting::Ref<Sprite>& sprite, Vector2& output);
    static Vector2 GetMinSize(const scripting::Ref<Sprite>& sprite);
};
} // namespace QuarnEngine::Sprites
