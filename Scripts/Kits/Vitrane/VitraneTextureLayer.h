#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Texture2D.h"

namespace VitraneToolkit
{
#define VITRANE_TEXTURE_LAYER_FIELDS(FIELD)                                                    \
    FIELD(public, QuarnEngine::Color, tint, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))      \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, texture, )

// One background or foreground image of a renderer with its tint.
class VitraneTextureLayer final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(VitraneTextureLayer, VITRANE_TEXTURE_LAYER_FIELDS);
    VitraneTextureLayer();
    ~VitraneTextureLayer() override;

    // The texture's pixel size; a missing texture raises NullReferenceException.
    int32_t Width();
    int32_t Height();
    // Present and not destroyed.
    bool HasTexture() const;
    // 37 x 13 XOR whether a texture is there: neither the tint nor which texture it is enter.
    int32_t LayerHash() const;
};
} // namespace VitraneToolkit
