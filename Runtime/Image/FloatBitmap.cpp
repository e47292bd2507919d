/*
 * Converts pixels between integer, half and float layouts and scales 128-bit float images
 * bilinearly. BlitFloatBitmap is the dispatcher: it picks either a plain conversion over the
 * overlap or a scaled path, which filters in float after widening from integer or before narrowing
 * to it. The row loops find channels by turning layout masks into element or byte indices, with -1
 * for a missing channel. Integer layouts not made of whole bytes go through a temporary BGRA32
 * bitmap. Half values are decoded and encoded with two shared global tables, which
 * InitHalfFloatTables fills once.
 */
#include "Runtime/Image/FloatBitmap.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Image/Bitmap.h"

#include <algorithm>
#include <cfenv>
#include <cstring>
#include <mutex>

// All zero until InitHalfFloatTables has run, so a half decoded earlier would read as 0.0.
uint32_t HalfToFloatTable[65536];
// A zero entry sends FloatToHalf to FloatToHalfSlow, so an unfilled table costs speed and not
// correctness.
uint16_t HalfExponentTable[512];

namespace
{
// Rebases the exponent from bias 15 to bias 127, a difference of 112, and widens the mantissa from
// 10 to 23 bits. For 0x3C00 the exponent becomes 15 + 112 = 127, which gives 0x3F800000, or 1.0.
uint32_t HalfToFloatBits(uint32_t h)
{
    const uint32_t sign = (h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 31;
    uint32_t mantissa = h & 0x3FF;
    // Exponent 31 marks infinity and NaN. The mantissa is carried over, so a NaN stays a NaN.
    if (exponent == 31)
        return sign | 0x7F800000u | (mantissa << 13);
    if (exponent == 0)
    {
        // Zero has to leave here: the loop below waits for a set bit and would never end on an
        // empty mantissa.
        if (mantissa == 0)
            return sign;
        int e = 113; // exponent of the float 2^-14, the scale of half subnormals
        // Shifts a subnormal up until its leading one reaches the implicit bit position, lowering
        // the exponent once per shift. For h = 1 that takes ten shifts, so e = 113 - 10 = 103,
        // which is 2^-24.
        while ((mantissa & 0x400) == 0)
        {
            mantissa <<= 1;
            --e;
        }
        return sign | uint32_t(e) << 23 | (mantissa & 0x3FF) << 13;
    }
    return sign | (exponent + 112) << 23 | mantissa << 13;
}

struct HalfFloatTablesInitializer
{
    HalfFloatTablesInitializer() { InitHalfFloatTables(); }
};
// The order of static initialization across translation units is not fixed, so a static
// initializer elsewhere that decodes halves must call InitHalfFloatTables itself first.
const HalfFloatTablesInitializer g_HalfFloatTablesInitializer;

const char* const kOnlyRGBAFloat = "Bilinear floating-point blitter is only supported for RGBA float formats";
const char* const kDifferentFormats = "Bilinear floating-point blitter is not supported for different pixel formats";

void ReportFloatBlit(const char* message)
{
    ReportMessage(message, 0, "", __LINE__, kLogModeError, 0);
}

// Equal layouts mean the format itself is refused, and unequal ones that the pair is. A caller
// with one offending layout passes it twice to select the first message.
void ReportFloatBlitUnsupported(const PixelLayout& destination, const PixelLayout& source)
{
    ReportFloatBlit(destination == source ? kOnlyRGBAFloat : kDifferentFormats);
}

// Copying the bytes reinterprets the pattern without breaking the aliasing rules, as a pointer
// cast would.
float BitsToFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

uint32_t FloatToBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

bool IsFloatOrHalf(const PixelLayout& layout)
{
    return layout.IsFloat() || layout.IsHalf();
}

// The four layouts whose channels are whole bytes, read directly by the conversions.
bool IsByteChannelLayout(const PixelLayout& layout)
{
    // Built on the first call and then shared. A layout outside this table takes the BGRA32 detour
    // in the integer conversions, so an added entry must have masks that ByteIndex can turn into
    // whole byte positions.
    static const PixelLayout* const kLayouts = [] {
        static PixelLayout layouts[4];
        SetPixelLayoutMasks(layouts[0], 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelLayoutInteger);
        SetPixelLayoutMasks(layouts[1], 32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, kPixelLayoutInteger);
        SetPixelLayoutMasks(layouts[2], 24, 0xFF0000, 0xFF00, 0xFF, 0, kPixelLayoutInteger);
        SetPixelLayoutMasks(layouts[3], 24, 0xFF, 0xFF00, 0xFF0000, 0, kPixelLayoutInteger);
        return layouts;
    }();
    return std::find(kLayouts, kLayouts + 4, layout) != kLayouts + 4;
}

const PixelLayout& BGRA32Layout()
{
    static const PixelLayout layout = [] {
        PixelLayout made;
        SetPixelLayoutMasks(made, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelLayoutInteger);
        return made;
    }();
    return layout;
}

// Element index of a channel in a half or float pixel, or -1 when the layout lacks it.
int ElementIndex(uint32_t mask)
{
    // The highest set bit of the mask is the element number, so mask 4 gives element 2. Zero is
    // tested first because __builtin_clz is undefined for it.
    return mask == 0 ? -1 : 31 - __builtin_clz(mask);
}

// Byte index of a channel in a byte-channel pixel, or -1.
int ByteIndex(uint32_t mask)
{
    // The bit position divided by eight gives the byte offset from the start of the pixel:
    // 0xFF0000 has its top bit at 23, so it names byte 2.
    return mask == 0 ? -1 : (31 - __builtin_clz(mask)) / 8;
}

struct ChannelIndices
{
    int red, green, blue, alpha;
};

// For a luminance layout, red, green and blue all name the luminance element.
ChannelIndices FloatChannels(const PixelLayout& layout)
{
    // The luminance element is found through the blue mask, so code that handles a luminance
    // layout without this function must use blueMask as well.
    if (layout.IsLuminance())
    {
        const int luminance = ElementIndex(layout.blueMask);
        return {luminance, luminance, luminance, ElementIndex(layout.alphaMask)};
    }
    return {ElementIndex(layout.redMask), ElementIndex(layout.greenMask), ElementIndex(layout.blueMask),
            ElementIndex(layout.alphaMask)};
}

// The index must not be negative, since a missing channel would read in front of the pixel;
// callers test for that first. The copy through memcpy puts no alignment demand on pixel rows.
float ReadElement(const uint8_t* pixel, int index, bool half)
{
    if (half)
    {
        uint16_t h;
        std::memcpy(&h, pixel + index * 2, 2);
        return BitsToFloat(HalfToFloatTable[h]);
    }
    float f;
    std::memcpy(&f, pixel + index * 4, 4);
    return f;
}

void WriteElement(uint8_t* pixel, int index, bool half, float value)
{
    // A channel the layout lacks is dropped here, so callers can write all four without testing.
    if (index < 0)
        return;
    if (half)
    {
        const uint16_t h = FloatToHalf(FloatToBits(value));
        std::memcpy(pixel + index * 2, &h, 2);
    }
    else
        std::memcpy(pixel + index * 4, &value, 4);
}

// Clamps to 0..1 and rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes 255.5, cut
// to 255.
uint8_t FloatToByte(float v)
{
    if (v < 0.0f)
        return 0;
    if (v > 1.0f)
        return 255;
    return uint8_t(v * 255.0f + 0.5f);
}

// Direct byte -> half/float conversion; the source is a byte-channel layout.
void ConvertByteChannels(const Bitmap& destination, const Bitmap& source)
{
    const PixelLayout& d = destination.layout;
    const PixelLayout& s = source.layout;
    const bool half = d.IsHalf();
    const int sr = ByteIndex(s.redMask), sg = ByteIndex(s.greenMask), sb = ByteIndex(s.blueMask), sa = ByteIndex(s.alphaMask);
    const int dLuma = ElementIndex(d.blueMask), dAlpha = ElementIndex(d.alphaMask);
    const int dr = ElementIndex(d.redMask), dg = ElementIndex(d.greenMask), db = ElementIndex(d.blueMask);
    // Taking the smaller of both sizes keeps the loops inside both bitmaps; destination pixels
    // beyond the overlap are not touched.
    const uint64_t width = std::min(destination.width, source.width), height = std::min(destination.height, source.height);
    const uint64_t sourceStride = s.BytesPerPixel(), destinationStride = d.BytesPerPixel();
    for (uint64_t y = 0; y < height; ++y)
    {
        const uint8_t* from = source.pixels + int64_t(y) * source.rowBytes;
        uint8_t* to = destination.pixels + int64_t(y) * destination.rowBytes;
        for (uint64_t x = 0; x < width; ++x, from += sourceStride, to += destinationStride)
        {
            // A missing source channel counts as 255, so a 24-bit source produces an alpha of 1.
            const uint32_t r = sr < 0 ? 255 : from[sr], g = sg < 0 ? 255 : from[sg], b = sb < 0 ? 255 : from[sb];
            const uint32_t a = sa < 0 ? 255 : from[sa];
            if (d.IsLuminance())
            {
                // The weights add up to 1, so grey input keeps its level apart from float
                // rounding.
                const float luma = (float(r) / 255.0f) * 0.299f + ((float(g) / 255.0f) * 0.587f + (float(b) / 255.0f) * 0.114f);
                WriteElement(to, dLuma, half, luma);
                WriteElement(to, dAlpha, half, float(a) / 255.0f);
            }
            else
            {
                // Multiplying by a rounded 1/255 can differ in the last bit from the division used
                // for luminance, so merging the two forms would change some results.
                const float kScale = 0.003921569f;
                WriteElement(to, dr, half, float(r) * kScale);
                WriteElement(to, dg, half, float(g) * kScale);
                WriteElement(to, db, half, float(b) * kScale);
                WriteElement(to, dAlpha, half, float(a) * kScale);
            }
        }
    }
}

// Direct half/float -> byte conversion; the destination is a byte-channel layout.
void ConvertToByteChannels(const Bitmap& destination, const Bitmap& source)
{
    const PixelLayout& d = destination.layout;
    const PixelLayout& s = source.layout;
    const bool half = s.IsHalf();
    // For a luminance source the three colour indices are the same, so its grey value is spread
    // over red, green and blue.
    const ChannelIndices from = FloatChannels(s);
    const int dr = ByteIndex(d.redMask), dg = ByteIndex(d.greenMask), db = ByteIndex(d.blueMask), da = ByteIndex(d.alphaMask);
    const uint64_t width = std::min(destination.width, source.width), height = std::min(destination.height, source.height);
    const uint64_t sourceStride = s.BytesPerPixel(), destinationStride = d.BytesPerPixel();
    // A channel missing from the source becomes 255, which makes the result opaque when the source
    // has no alpha. The test also keeps a negative index away from ReadElement.
    auto byteOf = [half](const uint8_t* pixel, int index) -> uint8_t {
        return index < 0 ? 255 : FloatToByte(ReadElement(pixel, index, half));
    };
    for (uint64_t y = 0; y < height; ++y)
    {
        const uint8_t* in = source.pixels + int64_t(y) * source.rowBytes;
        uint8_t* out = destination.pixels + int64_t(y) * destination.rowBytes;
        for (uint64_t x = 0; x < width; ++x, in += sourceStride, out += destinationStride)
        {
            if (dr >= 0)
                out[dr] = byteOf(in, from.red);
            if (dg >= 0)
                out[dg] = byteOf(in, from.green);
            if (db >= 0)
                out[db] = byteOf(in, from.blue);
            if (da >= 0)
                out[da] = byteOf(in, from.alpha);
        }
    }
}

// Elements are handled as raw bit patterns, uint16_t for half and uint32_t for float, and the
// element size alone tells the two apart. The template arguments must therefore match the layouts,
// which ConvertFloatBitmaps sees to.
template <typename DestinationElement, typename SourceElement>
void ConvertFloatElements(const Bitmap& destination, const Bitmap& source)
{
    constexpr bool kSourceHalf = sizeof(SourceElement) == 2;
    constexpr bool kDestinationHalf = sizeof(DestinationElement) == 2;
    // The pattern of 1.0 in the source's own format, used for channels the source lacks.
    constexpr SourceElement kSourceOne = kSourceHalf ? SourceElement(0x3C00) : SourceElement(0x3F800000u);
    const PixelLayout& d = destination.layout;
    const PixelLayout& s = source.layout;
    const ChannelIndices in = FloatChannels(s);
    const ChannelIndices out = FloatChannels(d);
    // Only a colour source needs weighting. Between two luminance layouts the element is converted
    // directly, which avoids a needless trip through the weights.
    const bool toLuminance = d.IsLuminance() && !s.IsLuminance();
    const uint64_t width = std::min(destination.width, source.width), height = std::min(destination.height, source.height);
    const uint64_t sourceStride = s.BytesPerPixel(), destinationStride = d.BytesPerPixel();

    auto read = [](const uint8_t* pixel, int index) -> SourceElement {
        if (index < 0)
            return kSourceOne;
        SourceElement raw;
        std::memcpy(&raw, pixel + index * sizeof(SourceElement), sizeof(SourceElement));
        return raw;
    };
    auto toFloat = [](SourceElement raw) -> float {
        if constexpr (kSourceHalf)
            return BitsToFloat(HalfToFloatTable[raw]);
        else
            return BitsToFloat(raw);
    };
    // With equal element sizes the bits are copied as they are, so NaN patterns and the sign of
    // zero survive. Otherwise the value passes through float.
    auto convert = [&](SourceElement raw) -> DestinationElement {
        if constexpr (sizeof(SourceElement) == sizeof(DestinationElement))
            return DestinationElement(raw);
        else if constexpr (kDestinationHalf)
            return FloatToHalf(FloatToBits(toFloat(raw)));
        else
            return FloatToBits(toFloat(raw));
    };
    auto fromFloat = [](float value) -> DestinationElement {
        if constexpr (kDestinationHalf)
            return FloatToHalf(FloatToBits(value));
        else
            return FloatToBits(value);
    };
    auto write = [](uint8_t* pixel, int index, DestinationElement value) {
        if (index >= 0)
            std::memcpy(pixel + index * sizeof(DestinationElement), &value, sizeof(DestinationElement));
    };

    for (uint64_t y = 0; y < height; ++y)
    {
        const uint8_t* from = source.pixels + int64_t(y) * source.rowBytes;
        uint8_t* to = destination.pixels + int64_t(y) * destination.rowBytes;
        for (uint64_t x = 0; x < width; ++x, from += sourceStride, to += destinationStride)
        {
            if (toLuminance)
            {
                const float luma = toFloat(read(from, in.red)) * 0.299f +
                                   (toFloat(read(from, in.green)) * 0.587f + toFloat(read(from, in.blue)) * 0.114f);
                // A luminance layout stores its value in the element that blue names, so one write
                // is enough.
                write(to, out.blue, fromFloat(luma));
            }
            else if (d.IsLuminance())
                write(to, out.blue, convert(read(from, in.blue)));
            else
            {
                // A luminance source has the same index for red, green and blue, so these three
                // writes repeat its grey value.
                write(to, out.red, convert(read(from, in.red)));
                write(to, out.green, convert(read(from, in.green)));
                write(to, out.blue, convert(read(from, in.blue)));
            }
            // Alpha is never weighted, and it becomes 1 when the source has none.
            write(to, out.alpha, convert(read(from, in.alpha)));
        }
    }
}

// 16.16 start and step of one bilinear axis.
void BilinearFloatSteps(uint64_t sourceSize, uint64_t destinationSize, uint32_t& start, uint32_t& step)
{
    // Shrinking samples at pixel centres and enlarging maps the end pixels onto each other. Either
    // way the last position does not pass the last source pixel, and BlitBilinearFloat relies on
    // that to stay inside the row.
    if (destinationSize < sourceSize)
    {
        step = uint32_t((sourceSize * 65536) / destinationSize);
        // Half a step minus half a pixel centres the first sample. From 4 to 2 pixels the step is
        // 131072 and the start 32768, so the samples lie at 0.5 and 2.5. The step is at least
        // 65536 here, so the subtraction cannot wrap.
        start = step / 2 - 32768;
    }
    else
    {
        start = 0;
        // Divides the distance between the first and last pixels by the number of gaps. From 2 to
        // 3 pixels the step is 32768, so the samples lie at 0, 0.5 and 1. A destination of one
        // pixel has no gap, and the substitute divisor avoids dividing by zero.
        step = uint32_t((sourceSize * 65536 - 65536) / (destinationSize == 1 ? 1 : destinationSize - 1));
    }
}
} // namespace

void InitHalfFloatTables()
{
    static std::once_flag once;
    // Callers that arrive during the first fill wait for it to end, so none returns to half-filled
    // tables.
    std::call_once(once, [] {
        for (uint32_t h = 0; h < 65536; ++h)
            HalfToFloatTable[h] = HalfToFloatBits(h);
        for (uint32_t e = 0; e < 256; ++e)
        {
            // Float exponents 113 to 141 become half exponents 1 to 29; for 127 the entry is 15 <<
            // 10 = 0x3C00. Exponent 142 would fit as 30, but rounding can carry it into infinity,
            // so it is left to the slow path, which handles overflow.
            const uint16_t entry = (e >= 113 && e <= 141) ? uint16_t((e - 112) << 10) : 0;
            HalfExponentTable[e] = entry;
            // The upper 256 entries serve negative floats, whose sign bit is the ninth index bit.
            // A zero entry stays zero, so that it still means the slow path.
            HalfExponentTable[e + 256] = entry ? uint16_t(entry + 0x8000) : 0;
        }
    });
}

// Handles what the table leaves out: results that are subnormal in half, infinity, NaN, and values
// near or above the largest half. Here e is the exponent the half would have.
uint16_t FloatToHalfSlow(uint32_t f)
{
    const uint32_t s = (f >> 16) & 0x8000;
    int32_t e = int32_t((f >> 23) & 255) - 112;
    uint32_t m = f & 0x7FFFFF;
    if (e <= 0)
    {
        // Below 2^-25 a value is less than half of the smallest subnormal and rounds to zero.
        if (e < -10)
            return 0;
        // Restores the implicit one and shifts the value to subnormal scale. For 2^-25, e is -10,
        // so 0x800000 >> 11 = 0x1000; the rounding bit is set and the result is 1, or 2^-24. A
        // carry into bit 10 correctly forms the smallest normal half.
        m = (m | 0x800000) >> (1 - e);
        if (m & 0x1000)
            m += 0x2000;
        return uint16_t(s | (m >> 13));
    }
    // 143 is 255 - 112, the exponent of infinity and NaN. It must be caught before the overflow
    // test, which would raise an exception flag for it.
    if (e == 143)
        return uint16_t(s | 0x7C00 | (m >> 13));
    if (m & 0x1000)
    {
        m += 0x1000;
        // Rounding can carry out of the mantissa, which then becomes zero with the next higher
        // exponent.
        if (m & 0x800000)
        {
            m = 0;
            ++e;
        }
    }
    // Tested after rounding, because the carry can cause the overflow: 65520 has e = 30 and
    // mantissa 0x7FF000, rounds up to e = 31 and ends as infinity.
    if (e >= 31)
    {
        std::feraiseexcept(FE_OVERFLOW);
        return uint16_t(s | 0x7C00);
    }
    return uint16_t(s | uint32_t(e) << 10 | (m >> 13));
}

uint16_t FloatToHalf(uint32_t f)
{
    if ((f & 0x7FFFFFFF) == 0)
        return 0;
    const uint32_t e = HalfExponentTable[f >> 23];
    // Adding the rounded mantissa, not combining it with OR, lets a carry reach the exponent. For
    // 0x3FFFFFFF the rounded mantissa is 0x400, and 0x3C00 + 0x400 = 0x4000, which is 2.0.
    if (e != 0)
        return uint16_t(e + (((f & 0x7FFFFF) + 0x1000) >> 13));
    return FloatToHalfSlow(f);
}

void ConvertIntegerToFloatBitmap(const Bitmap& destination, const Bitmap& source)
{
    if (!IsFloatOrHalf(destination.layout))
        return;
    if (IsByteChannelLayout(source.layout))
    {
        ConvertByteChannels(destination, source);
        return;
    }
    // Other integer layouts are first blitted to BGRA32, which the byte loop can read. If the
    // buffer has no pixels, the destination stays unchanged.
    BitmapBuffer buffer(source.width, source.height, BGRA32Layout());
    if (buffer.pixels == nullptr)
        return;
    BlitBitmap(buffer, source, 0);
    ConvertByteChannels(destination, buffer);
}

void ConvertFloatToIntegerBitmap(const Bitmap& destination, const Bitmap& source)
{
    if (!IsFloatOrHalf(source.layout))
        return;
    if (IsByteChannelLayout(destination.layout))
    {
        ConvertToByteChannels(destination, source);
        return;
    }
    // The buffer covers only the overlap, so pixels the source does not reach stay unchanged.
    BitmapBuffer buffer(std::min(destination.width, source.width), std::min(destination.height, source.height), BGRA32Layout());
    if (buffer.pixels == nullptr)
        return;
    // The buffer must be filled before the final blit, which hands the packing into the
    // destination's layout to BlitBitmap.
    ConvertToByteChannels(buffer, source);
    BlitBitmap(destination, buffer, 0);
}

void ConvertFloatBitmaps(const Bitmap& destination, const Bitmap& source)
{
    // A layout that is not half is taken as 32-bit float, so neither side may be an integer
    // layout.
    const bool destinationHalf = destination.layout.IsHalf(), sourceHalf = source.layout.IsHalf();
    if (destinationHalf && sourceHalf)
        ConvertFloatElements<uint16_t, uint16_t>(destination, source);
    else if (destinationHalf)
        ConvertFloatElements<uint16_t, uint32_t>(destination, source);
    else if (sourceHalf)
        ConvertFloatElements<uint32_t, uint16_t>(destination, source);
    else
        ConvertFloatElements<uint32_t, uint32_t>(destination, source);
}

void BlitBilinearFloat(const Bitmap& destination, const Bitmap& source)
{
    if (destination.layout != source.layout)
    {
        ReportFloatBlit(kDifferentFormats);
        return;
    }
    // The layouts are equal at this point, so testing the source covers the destination too.
    if (source.layout.BitsPerPixel() != 128)
    {
        ReportFloatBlit(kOnlyRGBAFloat);
        return;
    }
    // Comes after the format checks, so a direct call with a refused format is reported even for
    // empty bitmaps. It also keeps zero sizes out of the step calculation.
    if (destination.width == 0 || destination.height == 0 || destination.pixels == nullptr || source.width == 0 ||
        source.height == 0 || source.pixels == nullptr)
        return;
    uint32_t xStart, xStep, yStart, yStep;
    BilinearFloatSteps(source.width, destination.width, xStart, xStep);
    BilinearFloatSteps(source.height, destination.height, yStart, yStep);
    const float kFraction = 1.0f / 65536.0f;
    for (uint64_t y = 0; y < destination.height; ++y)
    {
        const uint32_t yPosition = yStart + uint32_t(y) * yStep;
        const uint64_t row = yPosition >> 16;
        const uint8_t* top = source.pixels + int64_t(row) * source.rowBytes;
        // On the last row the lower neighbour is the row itself, so nothing is read below the
        // image.
        const uint8_t* bottom = row + 1 < source.height ? top + source.rowBytes : top;
        const float fy = float(yPosition & 65535) * kFraction;
        uint8_t* out = destination.pixels + int64_t(y) * destination.rowBytes;
        uint32_t xPosition = xStart;
        for (uint64_t x = 0; x < destination.width; ++x, xPosition += xStep, out += 16)
        {
            const uint64_t column = xPosition >> 16;
            const float fx = float(xPosition & 65535) * kFraction;
            float topLeft[4], topRight[4], bottomLeft[4], bottomRight[4], result[4];
            std::memcpy(topLeft, top + column * 16, 16);
            std::memcpy(bottomLeft, bottom + column * 16, 16);
            // The right neighbour is read only when it has weight. On the last column the fraction
            // is zero, so this test keeps the read inside the row.
            if (fx != 0.0f)
            {
                std::memcpy(topRight, top + (column + 1) * 16, 16);
                std::memcpy(bottomRight, bottom + (column + 1) * 16, 16);
            }
            else
            {
                std::memcpy(topRight, topLeft, 16);
                std::memcpy(bottomRight, bottomLeft, 16);
            }
            for (int c = 0; c < 4; ++c)
                result[c] = (1.0f - fy) * (topLeft[c] * (1.0f - fx) + topRight[c] * fx) +
                            fy * (bottomLeft[c] * (1.0f - fx) + bottomRight[c] * fx);
            std::memcpy(out, result, 16);
        }
    }
}

void BlitFloatBitmap(const Bitmap& destination, const Bitmap& source, int32_t mode)
{
    if (destination.width == 0 || destination.height == 0 || destination.pixels == nullptr || source.width == 0 ||
        source.height == 0 || source.pixels == nullptr)
        return;
    const PixelLayout& d = destination.layout;
    const PixelLayout& s = source.layout;
    // Modes other than 1 and 2 never scale: with differing sizes they convert the overlap only.
    const bool scale = (destination.width != source.width || destination.height != source.height) && (mode == 1 || mode == 2);

    if (s.IsInteger() && IsFloatOrHalf(d))
    {
        if (!scale)
        {
            ConvertIntegerToFloatBitmap(destination, source);
            return;
        }
        if (d.IsHalf() || d.BitsPerPixel() != 128)
        {
            ReportFloatBlitUnsupported(d, d);
            return;
        }
        // Widens at source size first, because BlitBilinearFloat needs equal layouts on both
        // sides.
        BitmapBuffer buffer(source.width, source.height, d);
        if (buffer.pixels == nullptr)
            return;
        ConvertIntegerToFloatBitmap(buffer, source);
        BlitBilinearFloat(destination, buffer);
        return;
    }
    if (d.IsInteger() && IsFloatOrHalf(s))
    {
        if (!scale)
        {
            ConvertFloatToIntegerBitmap(destination, source);
            return;
        }
        if (s.IsHalf() || s.BitsPerPixel() != 128)
        {
            ReportFloatBlitUnsupported(s, s);
            return;
        }
        // Scales in float at destination size and converts last, so rounding to bytes happens
        // once, after filtering.
        BitmapBuffer buffer(destination.width, destination.height, s);
        if (buffer.pixels == nullptr)
            return;
        BlitBilinearFloat(buffer, source);
        ConvertFloatToIntegerBitmap(destination, buffer);
        return;
    }
    if (IsFloatOrHalf(d) && IsFloatOrHalf(s))
    {
        // Half images are converted but never scaled. For two halves the message depends on
        // whether their layouts match; a mix of half and float is always reported as differing
        // formats.
        if (!scale)
            ConvertFloatBitmaps(destination, source);
        else if (d.IsHalf() && s.IsHalf())
            ReportFloatBlitUnsupported(d, s);
        else if (d.IsHalf() != s.IsHalf())
            ReportFloatBlit(kDifferentFormats);
        else
            BlitBilinearFloat(destination, source);
    }
}
