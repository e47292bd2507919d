#pragma once
// Writes one mip level of an output in a linker format code from its texels: RGBA floats, one texel
// after another, channels in the order of the output's channel map. The compressed formats hold one
// colour per block: the mean of the block's texels.
#include <cstdint>

namespace SubstanceKit
{
// Bytes of one level in a format; 0 for a format the kit does not write.
uint64_t LevelByteSize(uint32_t format, int32_t width, int32_t height);
void EncodeLevel(uint32_t format, const float* texels, int32_t width, int32_t height, uint8_t* out);
// One texel channel as a byte: clamped to [0, 1], rounded; NaN gives 0.
uint8_t ChannelToByte(float value);
} // namespace SubstanceKit
