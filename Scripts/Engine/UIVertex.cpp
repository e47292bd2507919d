/*
 * Defines the shared default values of UIVertex and registers its six fields with the script
 * runtime, in the order the struct declares them.
 */
#include "Scripts/Engine/UIVertex.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace QuarnEngine
{
const Color32 UIVertex::defaultColor = Color32(255, 255, 255, 255);
const Vector4 UIVertex::defaultTangent = Vector4(1.0f, 0.0f, 0.0f, -1.0f);
// Spells out white and the tangent again instead of naming defaultColor and defaultTangent, so a
// change to either constant must be repeated here.
const UIVertex UIVertex::defaultVertex = {Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, -1.0f), Color32(255, 255, 255, 255),
                                          Vector2(0.0f, 0.0f),       Vector2(0.0f, 0.0f),        Vector4(1.0f, 0.0f, 0.0f, -1.0f)};
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::UIVertex, "QuarnEngine.dll", "QuarnEngine", "UIVertex")
{
    using QuarnEngine::UIVertex;
    c.Field("position", &UIVertex::position).Field("normal", &UIVertex::normal).Field("color", &UIVertex::color);
    c.Field("uv0", &UIVertex::uv0).Field("uv1", &UIVertex::uv1).Field("tangent", &UIVertex::tangent);
}
