#pragma once
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"

class ImageView;
struct ColorRGBA32;
struct ColorRGBAf;

// CPU pixel reads and writes on raw image memory (rows GetRowBytes(width, format) apart, bottom row
// first), shared by the texture pixel operations and other image code. Colour arrays are packed row
// by row, the rectangle's lowest row first. The messages are errors without an object.

// A coordinate outside 0 .. size - 1 made valid: clamped to the edge, or wrapped (x mod size made
// non-negative; size 0 gives 0).
int FixImageCoordinate(int value, int size, bool clamp);

// Writes one pixel, fixing x and y when either lies outside the view. Alpha8, ARGB4444, RGB24, RGBA32,
// ARGB32, RGB565, RGBA4444 and the half and float formats are written; any other format is reported.
void SetImagePixel(const ImageView& view, int x, int y, bool clamp, const ColorRGBAf& color);
// One pixel with the coordinates fixed; compressed formats decode the block that holds it. Failures
// read (1, 1, 1, 1).
ColorRGBAf GetImagePixel(const uint8_t* pixels, int width, int height, TextureFormat format, bool clamp, int x, int y);
// Bilinear sample at (u x width, v x height) with no half-texel offset; taps outside the image are
// fixed per coordinate.
ColorRGBAf SampleImageBilinear(const uint8_t* pixels, int width, int height, TextureFormat format, bool clamp, float u, float v);

// Writes a w x h rectangle at (x, y) from count colours; false (reported) for a compressed format,
// an empty rectangle, too few colours, a rectangle not wholly inside, or a format without a
// rectangle writer (ARGB4444, RGBA4444, BGR24, BGRA32, ...).
bool SetImagePixels(uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int w, int h, int count,
                    const ColorRGBAf* colors);
// Reads a w x h rectangle at (x, y); false (reported) for an empty rectangle, one not wholly inside
// (the last failing bound is the one reported) or a format without a reader. Compressed formats are
// decoded; false when the decoder does not take the format.
bool GetImagePixels(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int w, int h, ColorRGBAf* colors);
bool GetImagePixels32(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int w, int h,
                      ColorRGBA32* colors);

// The decoded RGBA32 pixels of the whole blocks around a rectangle of a compressed image (PVRTC: of
// the whole image). The region's origin and its row length in pixels come back through the outputs.
// The buffer is released with FreeDecompressedImageRect; null when the decoder cannot decode it.
uint8_t* DecompressImageRect(const uint8_t* pixels, int width, int height, TextureFormat format, int x, int y, int w, int h,
                             int& regionX, int& regionY, int& rowPixels);
void FreeDecompressedImageRect(uint8_t* region);

// The first channelCount (1, 2 or 4) channels of the colour as halves, the mantissa truncated.
void FloatToHalfChannels(int channelCount, const ColorRGBAf& color, uint16_t* output);
