#pragma once
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Renderer.h"

namespace QuarnEngine
{
class Sprite;

// The renderer that draws one sprite, tinted by its colour.
class SpriteRenderer : public Renderer
{
public:
    scripting::Ref<Sprite> GetSprite_INTERNAL();
    void SetSprite_INTERNAL(const scripting::Ref<Sprite>& sprite);
    scripting::Ref<Sprite> get_sprite();
    void set_sprite(const scripting::Ref<Sprite>& sprite);
    void INTERNAL_get_color(Color& value);
    void INTERNAL_set_color(Color& value);
    Color get_color();
    void set_color(Color value);
};
} // namespace QuarnEngine
