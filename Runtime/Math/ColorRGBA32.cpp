#include "Runtime/Math/ColorRGBA32.h"

#include "Runtime/Math/ColorRGBAf.h"

namespace
{
uint8_t ColorRGBA32PackChannel(float value)
{
    // Written so that NaN lands on 0 instead of reaching the conversion.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return uint8_t(value * 255.0f + 0.5f);
}
} // namespace

ColorRGBA32 PackColorRGBA32(const ColorRGBAf& color)
{
    return ColorRGBA32(ColorRGBA32PackChannel(color.r), ColorRGBA32PackChannel(color.g), ColorRGBA32PackChannel(color.b),
                       ColorRGBA32PackChannel(color.a));
}
