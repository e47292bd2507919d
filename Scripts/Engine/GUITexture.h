#pragma once
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GUIElement.h"

namespace QuarnEngine
{
class Texture;

// A texture drawn flat on the screen, tinted by its colour and grown by its pixel inset.
class GUITexture : public GUIElement
{
public:
    void INTERNAL_get_color(Color& value);
    void INTERNAL_set_color(Color& value);
    Color get_color();
    void set_color(Color value);

    void set_texture(const scripting::Ref<Texture>& value);

    void INTERNAL_get_pixelInset(Rect& value);
    void INTERNAL_set_pixelInset(Rect& value);
    Rect get_pixelInset();
    void set_pixelInset(Rect value);
};
} // namespace QuarnEngine
