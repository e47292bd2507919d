#pragma once
#include <cstdint>

#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
// How a texture is sampled between texels; the values are the native texture settings'.
enum class FilterMode : int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};

// How texture coordinates outside 0..1 are read; the values are the native texture settings'.
enum class TextureWrapMode : int32_t
{
    Repeat = 0,
    Clamp = 1,
};

// The base of every script-side texture. Its size is read through the native texture; a texture
// whose size cannot change (a 2D texture included) refuses the size setters with System.Exception.
class Texture : public Object
{
public:
    static int32_t Internal_GetWidth(const scripting::Ref<Texture>& texture);
    static int32_t Internal_GetHeight(const scripting::Ref<Texture>& texture);

    // In pixels, the size the texture was made or imported with.
    virtual int32_t get_width();
    virtual void set_width(int32_t value);
    virtual int32_t get_height();
    virtual void set_height(int32_t value);

    void set_filterMode(FilterMode value);
    void set_wrapMode(TextureWrapMode value);
};
} // namespace QuarnEngine
