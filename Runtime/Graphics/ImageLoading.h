#pragma once
#include <cstddef>
#include <cstdint>

class Texture2D;

// The value LoadImageIntoTexture takes as a compression request for a texture whose current format is
// DXT1, DXT3 or DXT5; 0 asks for none.
constexpr int kLoadImageCompressRequest = 2;

// Decodes PNG (as ARGB32) or JPEG (as RGB24) bytes into the texture, resizing and reformatting it
// unless it already has the image's size and format (a texture without pixels counts as ARGB32), then
// rebuilds its mips and uploads it; with markNonReadable its pixel copy goes after the upload. Bytes
// that decode as neither leave the 8x8 error image (a red question mark on white) in the texture,
// uploaded, and return false. A request for compression on a device with DXT support returns false
// and changes nothing: there is no DXT compressor. Main thread.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compressionRequest, bool markNonReadable);

// The error image: 8x8 RGB24, stored bottom row first.
const uint8_t* GetImageLoadErrorPixels();
