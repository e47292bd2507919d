#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Image files made in the test through libpng and libjpeg directly, and read back the same way, so
// that the engine's decoders and encoders meet files they did not write themselves.

// A PNG as the file stores it: rows top first, packed at the bit depth.
struct PngFixture
{
    PngFixture() = default;
    PngFixture(int w, int h, int depth, int type, bool interlace, std::vector<uint8_t> data)
        : width(w), height(h), bitDepth(depth), colorType(type), interlaced(interlace), rows(std::move(data))
    {
    }

    int width = 0;
    int height = 0;
    int bitDepth = 8;
    int colorType = 0;
    bool interlaced = false;
    std::vector<uint8_t> rows;
    std::vector<uint8_t> palette;      // RGB triples
    std::vector<uint8_t> paletteAlpha; // tRNS of a palette image
    int transparentGray = -1;          // tRNS key of a gray image
    double gamma = 0.0;                // gAMA when not 0
};

std::vector<uint8_t> MakePng(const PngFixture& fixture);
// An RGB (components 3) or gray (components 1) JPEG of pixels stored top row first: baseline, or
// progressive in libjpeg's usual order of scans (the DC scans first).
std::vector<uint8_t> MakeJpeg(const std::vector<uint8_t>& pixels, int width, int height, int components, int quality,
                              bool progressive = false);
// A complete 8192 x 8192 progressive JPEG of 244 bytes, written marker by marker (SOI, DQT, SOF2, DHT,
// SOS, EOI), whose only scan is an AC band (coefficients 1 to 63) of the first of its three components
// (4:2:0), with no DC scan before it: end-of-band runs cover every block of the band.
std::vector<uint8_t> MakeJpegWithoutDcScan();

// A PNG read with no transforms but 16-to-8 stripping; colorType 0 when the file did not read.
struct PngReadBack
{
    int width = 0;
    int height = 0;
    int colorType = 0;
    std::vector<uint8_t> rows; // top row first
};
PngReadBack ReadPngFile(const std::vector<uint8_t>& bytes);
// A JPEG decoded to RGB, top row first; empty when it did not read.
std::vector<uint8_t> ReadJpegFile(const std::vector<uint8_t>& bytes, int& width, int& height);

// The same bytes with the CRC of the first chunk of the type changed.
std::vector<uint8_t> CorruptPngChunkCrc(std::vector<uint8_t> bytes, const char* type);
