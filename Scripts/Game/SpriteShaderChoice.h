#pragma once
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::Game
{
#define SPRITE_SHADER_CHOICE_FIELDS(FIELD) FIELD(public, std::string, shaderName, )

// Draws the sprite GUI sprite on its own object with the shader of that name instead of the sprite
// GUI's own (which blends every sprite over what is behind it): the selection screen's background
// bands are opaque and fill the screen, and the demo's opaque sprite shader costs a software
// rasteriser much less there. The sprite gets it when this component wakes; its material is the
// panel's, made with the sprite's texture as the main texture. A name the shader map does not hold, or
// no sprite beside it, is reported once with the object, and the sprite keeps its own shader.
class SpriteShaderChoice final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(SpriteShaderChoice, SPRITE_SHADER_CHOICE_FIELDS);
    static constexpr const char* kNoShaderMessage = "SpriteShaderChoice: no shader is named \"";
    static constexpr const char* kNoShaderEnd = "\"; the sprite keeps the sprite GUI's own shader";
    static constexpr const char* kNoSpriteMessage = "SpriteShaderChoice: the object has no sprite GUI sprite to give the shader \"";

    SpriteShaderChoice() = default;
    ~SpriteShaderChoice() override;

    void Awake();
};
} // namespace Quarn::Game
