#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Utilities/dynamic_array.h"

class ImageView;

// Where encoders put their bytes: a sink and the function that appends count bytes to it.
using ByteSinkAppend = void (*)(void* sink, const void* data, size_t count);
// The append function of a byte sink that is a dynamic_array<uint8_t>: grows it to
// max(size + count, capacity + capacity / 2) when it is too small, then appends.
void AppendToByteSink(void* sink, const void* data, size_t count);

// Encode a view, whose rows are stored bottom first, so that the file starts with the image's top row.
// PNG keeps alpha (RGBA) when the view's format has it, else RGB; JPEG is always RGB. Other formats
// are converted first. True when the sink holds at least one byte afterwards.
bool EncodeImageToPNG(const ImageView& image, dynamic_array<uint8_t>& sink);
bool EncodeImageToJPG(const ImageView& image, dynamic_array<uint8_t>& sink, int quality);
// Encodes to PNG and writes the bytes to the file at the path; false when either step fails, with
// the reporting left to the caller.
bool WriteImageAsPNGFile(const ImageView& image, const char* path);

// The library-level writers: 8-bit RGB (format RGB24) or RGBA (any other format, whose pixels must
// be RGBA32) PNG at compression level 1, and baseline-free RGB JPEG of RGB24 pixels. Rows are written
// from the last to the first. False when the library reports an error. The library's messages are
// printed as the PNG decoder's are.
bool WritePNGImage(const void* pixels, int width, int height, int rowBytes, TextureFormat format, void* sink, ByteSinkAppend append);
bool WriteJPGImage(const void* pixels, int width, int height, int rowBytes, int quality, void* sink, ByteSinkAppend append);
