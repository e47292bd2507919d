#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"

// Decodes compressed texture data into RGBA bytes on the CPU: the four PVRTC formats are decoded
// here, the three ETC2 formats by the ETC2 decoders; every other format returns false and writes
// nothing. The destination is destWidth x destHeight pixels of 4 bytes, rows destWidth x 4 bytes
// apart, and nothing outside it is written. PVRTC fills only its top-left width x height part; the
// ETC2 decoders also fill the padding of the last blocks where the destination has room for it.
// The source must hold ComputeImageByteSize(width, height, format) bytes. The mip level is unused.
bool DecompressTextureData(TextureFormat format, int32_t width, int32_t height, int32_t mipLevel, const uint8_t* source,
                           int32_t destWidth, int32_t destHeight, uint8_t* dest);

// As above for a source of sourceBytes bytes: data shorter than the image needs is reported and
// decodes nothing.
bool DecompressTextureData(TextureFormat format, int32_t width, int32_t height, int32_t mipLevel, const uint8_t* source,
                           size_t sourceBytes, int32_t destWidth, int32_t destHeight, uint8_t* dest);
