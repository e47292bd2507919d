#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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
    size_t compressedText = 0;         // when not 0, a zTXt chunk before the data: keyword "k", this many "a"s
    bool internationalText = false;    // the compressed text as an iTXt chunk instead
};

std::vector<uint8_t> MakePng(const PngFixture& fixture);
// The CRC a PNG chunk ends with, over the bytes given (its type and data).
uint32_t PngChunkCrc32(const uint8_t* bytes, size_t count);
// The file with its first chunk of the type repeated so that it appears copies times in a row.
std::vector<uint8_t> RepeatPngChunk(const std::vector<uint8_t>& file, const char* type, int copies);

// How a JPEG is coded (colour is 4:2:0 unless said): baseline with libjpeg's standard tables, as the
// engine's writer codes, or with tables optimised for the image; progressive in libjpeg's usual order
// of scans (the DC scans first at reduced precision, refined last), the same with the colour at full
// resolution (4:4:4: its scans pass over the most blocks), or with one DC scan at full precision
// followed by one AC scan for each component, the fewest bits a flat picture can take.
enum class JpegCoding
{
    kBaseline,
    kBaselineOptimised,
    kProgressive,
    kProgressiveFullColour,
    kProgressiveWholeDc,
};
// An RGB (components 3) or gray (components 1) JPEG of pixels stored top row first.
std::vector<uint8_t> MakeJpeg(const std::vector<uint8_t>& pixels, int width, int height, int components, int quality,
                              JpegCoding coding = JpegCoding::kBaseline);
// The same with each row (width x components bytes, top row first) made when it is written, for
// pictures too large to hold in the test.
std::vector<uint8_t> MakeJpegFromRows(int width, int height, int components, int quality, JpegCoding coding,
                                      const std::function<void(int y, uint8_t* row)>& makeRow);

// Complete JPEGs of 8192 x 8192 written marker by marker, whose data could never code such a picture:
// - 244 bytes, progressive (SOI, DQT, SOF2, DHT, SOS, EOI): its only scan is an AC band (coefficients 1
//   to 63) of the first of its three components (4:2:0), with no DC scan before it; end-of-band runs
//   cover every block of the band;
std::vector<uint8_t> MakeJpegWithoutDcScan();
// - 96 bytes, sequential and arithmetic-coded, gray (SOI, DQT, SOF9, SOS, EOI): its one scan holds no
//   byte (the side is given, for smaller ones: 96 bytes all the same);
std::vector<uint8_t> MakeArithmeticJpegWithEmptyScan(int side = 8192);
// - 8,316 bytes, progressive, three components with the first sampled 4 x 4 (SOI, DQT, SOF2, DHT, SOS,
//   EOI): its one scan is a whole DC scan of the second component (1 x 1, 256 x 256 blocks), one bit a
//   block; the other components have no scan at all.
std::vector<uint8_t> MakeJpegWithOneChromaDcScan();
// The file grown to the given size by comment segments after its start-of-image marker.
std::vector<uint8_t> PadJpegWithComments(std::vector<uint8_t> file, size_t size);

// One scan of a hand-made progressive JPEG: the components it codes (indices), its band of
// coefficients and its successive approximation.
struct JpegScanFixture
{
    std::vector<int> components;
    int Ss = 0, Se = 0, Ah = 0, Al = 0;
};
// A progressive JPEG of side x side pixels written scan by scan, gray (1 component) or three components
// at full resolution (4:4:4, read as YCbCr), whose scans are all empty steps of the progression: every
// coefficient stays 0. Arithmetic-coded, a scan holds no byte. Huffman-coded, a DC scan spends one bit
// on each of its blocks (a difference of 0, or a refinement bit of 0) and an AC scan covers its blocks
// with end-of-band runs of 16384 (15 bits each). SOI, DQT, SOF2 or SOF10, DHT (Huffman), the scans, EOI.
struct ProgressiveJpegFixture
{
    int side = 8;
    int components = 1;
    bool arithmetic = false;
    std::vector<JpegScanFixture> scans;
};
std::vector<uint8_t> MakeProgressiveJpeg(const ProgressiveJpegFixture& fixture);
// A gray progressive JPEG of side x side pixels written by libjpeg from its coefficients, arithmetic-
// or Huffman-coded (tables optimised): every block holds one coefficient, its last (the 63rd in zigzag
// order) at 1. A DC scan, then the scan of coefficients 1 to 63 as often as asked: a coefficient once
// complete may be coded again (the decoder takes each scan as a first one), and arithmetic-coded the
// scan is some 70 bytes however large the picture.
std::vector<uint8_t> MakeJpegOfLastCoefficients(int side, bool arithmetic, int acScans);
// Every legal step of the progression, one coefficient at a time: for each component its DC at every
// bit (a first scan at bit 13 and 13 refinements), then each of its 63 AC coefficients the same way,
// 896 scans a component.
std::vector<JpegScanFixture> JpegScansOfEveryBit(int components);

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
// The file with a chunk of the type holding the data (its length and CRC written) right after its IHDR.
std::vector<uint8_t> InsertPngChunk(const std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data);
// The data of an iCCP chunk naming the profile as given, byte for byte, whatever it holds: the name,
// a NUL, compression method 0 and the profile's bytes as a zlib stream of one stored block.
std::vector<uint8_t> PngIccpChunkData(const std::string& name, const std::vector<uint8_t>& profile);
