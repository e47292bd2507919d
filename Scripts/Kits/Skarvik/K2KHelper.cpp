/*
 * Implements the number, matrix and alpha-image routines behind the kit's stamping and splitting.
 * Images are flat byte arrays with the width passed alongside, so callers must keep array and
 * dimensions in step. PrepareTempAlpha, CopyToTempAlpha, ReadTextureAlpha and BlurAlpha share one
 * scratch buffer, and each use may replace or overwrite what the last one left there. Float
 * results become integers through TruncateToInt, which keeps out-of-range values defined.
 */
#include "Scripts/Kits/Skarvik/K2KHelper.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Texture2D.h"

namespace Skarvik
{
namespace
{
// Handed out by reference so that a routine can swap in a buffer of another size and the others
// see it at once.
scripting::Ref<K2KByteArray>& HelperScratch()
{
    static scripting::Ref<K2KByteArray> s_Scratch;
    return s_Scratch;
}

// The scratch buffer at exactly the length, reused when it already has it.
K2KByteArray& HelperScratchOfLength(int32_t length)
{
    // A reused buffer keeps its old bytes, so the caller has to write each element.
    scripting::Ref<K2KByteArray>& scratch = HelperScratch();
    if (!scratch || scratch->Length() != length)
        scratch = K2KByteArray::New(length);
    return *scratch;
}

// Blends the two pixels of each row, then the two rows, truncating after each blend. Halfway
// between 0 and 255 a row gives 127, not 127.5, so results lean slightly downward.
template<class Read>
int32_t HelperBilinear(int32_t width, int32_t height, float u, float v, Read read)
{
    const float fx = static_cast<float>(width - 1) * u;
    const float fy = static_cast<float>(height - 1) * v;
    const int32_t x0 = QuarnEngine::Mathf::FloorAsInt(fx);
    const int32_t y0 = QuarnEngine::Mathf::FloorAsInt(fy);
    // All four neighbours are read even when their weight is 0. At u = 1, x0 is width - 1 and x0 +
    // 1 lies one past the row, so the reader must either clamp or be given u and v below 1.
    const float a = read(x0, y0);
    const float b = read(x0 + 1, y0);
    const float c = read(x0, y0 + 1);
    const float d = read(x0 + 1, y0 + 1);
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    const int32_t bottom = K2KHelper::TruncateToInt((1.0f - tx) * a + tx * b);
    const int32_t top = K2KHelper::TruncateToInt((1.0f - tx) * c + tx * d);
    return K2KHelper::TruncateToInt((1.0f - ty) * static_cast<float>(bottom) + ty * static_cast<float>(top));
}
} // namespace

uint8_t K2KHelper::AlphaToByte(float alpha)
{
    // Clamping comes first so that the result fits a byte: 0.5 becomes 127.5 and then 127, while
    // 1.5 becomes 255 rather than wrapping.
    return static_cast<uint8_t>(TruncateToInt(QuarnEngine::Mathf::ClampUnit(alpha) * 255.0f));
}

int32_t K2KHelper::TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // The bound is 2^31, because the largest 32-bit integer has no exact float. The next float
    // below it is 2147483520, which still converts.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float K2KHelper::Atan2(const QuarnEngine::Vector2& v)
{
    return QuarnEngine::Mathf::Atan2(v.x, v.y);
}

int32_t K2KHelper::Lerp(uint8_t a, uint8_t b, float t)
{
    // t is not clamped: 10 to 20 at 0.25 gives 12.5, truncated to 12, and at t = 2 gives 30.
    return TruncateToInt(static_cast<float>(b) * t + static_cast<float>(a) * (1.0f - t));
}

bool K2KHelper::AlphaIsValid(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height)
{
    // An array longer than the image is accepted. The product is taken in 64 bits so that large
    // dimensions cannot wrap to a small number and pass.
    return data && width > 0 && height > 0 && static_cast<int64_t>(data->Length()) >= static_cast<int64_t>(width) * height;
}

bool K2KHelper::AlphaIsValid(const scripting::Ref<K2KByteArray>& data, const K2KRect& rect)
{
    return data && rect.get_SizeX() != 0 && rect.get_SizeY() != 0 &&
           static_cast<int64_t>(data->Length()) >= static_cast<int64_t>(rect.get_SizeX()) * rect.get_SizeY();
}

QuarnEngine::Matrix4x4 K2KHelper::TranslationMatrix(float x, float y, float z)
{
    QuarnEngine::Matrix4x4 m = QuarnEngine::Matrix4x4::get_identity();
    // The offset goes in the fourth column, the one that is added to a point when the matrix
    // multiplies it from the left.
    m.e03 = x;
    m.e13 = y;
    m.e23 = z;
    return m;
}

QuarnEngine::Matrix4x4 K2KHelper::TranslationMatrix(const QuarnEngine::Vector3& offset)
{
    return TranslationMatrix(offset.x, offset.y, offset.z);
}

QuarnEngine::Matrix4x4 K2KHelper::ScalingMatrix(float scale)
{
    return ScalingMatrix(scale, scale, scale);
}

QuarnEngine::Matrix4x4 K2KHelper::ScalingMatrix(float x, float y, float z)
{
    QuarnEngine::Matrix4x4 m = QuarnEngine::Matrix4x4::get_identity();
    m.e00 = x;
    m.e11 = y;
    m.e22 = z;
    return m;
}

QuarnEngine::Matrix4x4 K2KHelper::ScalingMatrix(const QuarnEngine::Vector3& scale)
{
    return ScalingMatrix(scale.x, scale.y, scale.z);
}

QuarnEngine::Matrix4x4 K2KHelper::RotationMatrix(const QuarnEngine::Quaternion& rotation)
{
    return QuarnEngine::Matrix4x4::TRS(QuarnEngine::Vector3::get_zero(), rotation, QuarnEngine::Vector3::get_one());
}

float K2KHelper::DampenFactor(float dampening, float deltaTime)
{
    // The exponential makes the result independent of how time is sliced. Dampening 10 over 0.1 s
    // covers about 0.632 of the distance; two steps of 0.05 s leave 0.607 × 0.607 = 0.368 of it,
    // which is the same.
    return 1.0f - std::pow(2.7182817f, -dampening * deltaTime);
}

float K2KHelper::Dampen(float current, float target, float dampening, float deltaTime, float minStep)
{
    // The exponential part alone would only approach the target; the minStep part lets the motion
    // finish. From 0 to 10 with dampening 10, deltaTime 0.1 and minStep 1 the step is 0.1 + 6.32 =
    // 6.42. The distance is made positive because MoveTowards picks the direction itself.
    const float step = minStep * deltaTime + DampenFactor(dampening, deltaTime) * std::fabs(target - current);
    return QuarnEngine::Mathf::MoveTowards(current, target, step);
}

QuarnEngine::Vector2 K2KHelper::Dampen(const QuarnEngine::Vector2& current, const QuarnEngine::Vector2& target, float dampening,
                                       float deltaTime, float minStep)
{
    // One step length is taken along the straight line to the target, so both axes arrive together
    // instead of each easing on its own.
    const float step = minStep * deltaTime + DampenFactor(dampening, deltaTime) * (target - current).get_magnitude();
    return QuarnEngine::Vector2::MoveTowards(current, target, step);
}

const scripting::Ref<K2KByteArray>& K2KHelper::TempAlpha()
{
    // The reference is to the shared slot, not to one buffer: after a later filler has run it may
    // point to a different array.
    return HelperScratch();
}

void K2KHelper::PrepareTempAlpha(int32_t width, int32_t height)
{
    // The signs are tested before multiplying, since two negative sizes would give a positive
    // length.
    if (width <= 0 || height <= 0)
        throw System::ArgumentOutOfRangeException("The temporary alpha buffer needs a width and height above 0");
    const int64_t length = static_cast<int64_t>(width) * height;
    // Taken in 64 bits: width × height past the 32-bit range would overflow (undefined) and size the
    // buffer wrongly.
    if (length > std::numeric_limits<int32_t>::max())
        throw System::ArgumentOutOfRangeException("The temporary alpha buffer cannot hold that many pixels");
    scripting::Ref<K2KByteArray>& scratch = HelperScratch();
    // A buffer of the right length is wiped and kept, which spares an allocation when images of
    // one size follow each other.
    if (scratch && scratch->Length() == length)
        std::memset(scratch->Data(), 0, static_cast<size_t>(length));
    else
        scratch = K2KByteArray::New(static_cast<int32_t>(length));
}

void K2KHelper::CopyToTempAlpha(const scripting::Ref<K2KByteArray>& src, int32_t srcWidth, int32_t minX, int32_t maxX, int32_t minY,
                                int32_t maxY, int32_t dstX, int32_t dstY, int32_t dstWidth)
{
    // Both arrays must exist, so PrepareTempAlpha has to run first, with dstWidth as its width. A
    // source column x lands at dstX + (x - minX): with minX 4 and dstX 1, column 6 goes to column
    // 3. Pixels outside the copied block keep the zeros from the preparation.
    K2KByteArray& source = *src;
    K2KByteArray& scratch = *HelperScratch();
    for (int32_t y = minY; y < maxY; ++y)
        for (int32_t x = minX; x < maxX; ++x)
            scratch[(dstX + (x - minX)) + (dstY + (y - minY)) * dstWidth] = source[x + y * srcWidth];
}

bool K2KHelper::ReadTextureAlpha(const scripting::Ref<QuarnEngine::Texture2D>& texture, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(texture)) || x < 0 || y < 0)
        return false;
    const int32_t textureWidth = texture->get_width();
    const int32_t textureHeight = texture->get_height();
    // The sums are taken in 64 bits so that x + width cannot wrap. In a texture 64 wide, x = 60
    // with width 4 still fits and width 5 does not.
    if (static_cast<int64_t>(textureWidth) < static_cast<int64_t>(x) + width ||
        static_cast<int64_t>(textureHeight) < static_cast<int64_t>(y) + height)
        return false;
    const scripting::Ref<QuarnEngine::Color32Array> pixels = texture->GetPixels32(0);
    // Pixels the texture did not give are never read: the copy below would read past their end.
    if (!pixels || static_cast<int64_t>(pixels->Length()) < static_cast<int64_t>(textureWidth) * textureHeight)
        return false;
    // A size of 0 gives an empty buffer; a negative one (or two, whose product is too large for the
    // 32-bit length) raises the runtime's overflow error, as the buffer's length does.
    const int64_t length = static_cast<int64_t>(width) * height;
    if (length > std::numeric_limits<int32_t>::max())
        throw System::OverflowException("Arithmetic operation resulted in an overflow.");
    K2KByteArray& scratch = HelperScratchOfLength(static_cast<int32_t>(length));
    const QuarnEngine::Color32* source = pixels->Data();
    uint8_t* target = scratch.Data();
    // The strides differ: the source advances by the full texture width per row, the target by the
    // block's width.
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i)
            target[i + j * width] = source[(x + i) + static_cast<size_t>(y + j) * textureWidth].a;
    return true;
}

uint8_t K2KHelper::GetAlpha(const scripting::Ref<K2KByteArray>& data, int32_t x, int32_t y, int32_t width)
{
    return (*data)[x + y * width];
}

uint8_t K2KHelper::GetAlphaOrZero(const scripting::Ref<K2KByteArray>& data, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The column needs its own test: x = width is usually still inside the array, but it is the
    // first pixel of the next row.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return (*data)[x + y * width];
}

uint8_t K2KHelper::GetAlphaClamped(const scripting::Ref<K2KByteArray>& data, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Coordinates outside the image repeat the nearest edge pixel. Width and height must be at
    // least 1, or there is no edge pixel to fall back on.
    x = x < 0 ? 0 : (x > width - 1 ? width - 1 : x);
    y = y < 0 ? 0 : (y > height - 1 ? height - 1 : y);
    return (*data)[x + y * width];
}

int32_t K2KHelper::SampleAlpha(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, float u, float v)
{
    // GetAlpha does no bounds test of its own, so u and v must stay in 0 up to but not including
    // 1.
    return HelperBilinear(width, height, u, v, [&](int32_t x, int32_t y) { return static_cast<float>(GetAlpha(data, x, y, width)); });
}

int32_t K2KHelper::SampleAlphaClamped(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, float u, float v)
{
    return HelperBilinear(width, height, u, v,
                    [&](int32_t x, int32_t y) { return static_cast<float>(GetAlphaClamped(data, x, y, width, height)); });
}

void K2KHelper::HalveAlpha(scripting::Ref<K2KByteArray>& data, int32_t& width, int32_t& height)
{
    // The limit keeps each halved side at 1 or more; a side of 3 becomes 1, the case the sampling
    // below treats separately.
    if (!AlphaIsValid(data, width, height) || width <= 2 || height <= 2)
        return;
    const int32_t newWidth = width / 2;
    const int32_t newHeight = height / 2;
    scripting::Ref<K2KByteArray> halved = K2KByteArray::New(newWidth * newHeight);
    const float fw = static_cast<float>(width);
    const float fh = static_cast<float>(height);
    // A halved dimension of 1 has no spacing between samples; its one sample sits at the middle.
    for (int32_t j = 0; j < newHeight; ++j)
    {
        // Samples run evenly from 1/height to 1 - 1/height. For height 8 that is 0.125, 0.375,
        // 0.625 and 0.875, or rows 0.875 to 6.125 of 0 to 7. The row after the last sample is
        // therefore still inside the image, which the unclamped SampleAlpha relies on.
        const float v = newHeight == 1 ? 0.5f : 1.0f / fh + (1.0f - 2.0f / fh) / static_cast<float>(newHeight - 1) * static_cast<float>(j);
        for (int32_t i = 0; i < newWidth; ++i)
        {
            const float u =
                newWidth == 1 ? 0.5f : 1.0f / fw + (1.0f - 2.0f / fw) / static_cast<float>(newWidth - 1) * static_cast<float>(i);
            (*halved)[i + j * newWidth] = static_cast<uint8_t>(SampleAlpha(data, width, height, u, v));
        }
    }
    // The caller's reference and both dimensions change together, after the last sample is read.
    // Anyone else holding the old array keeps the full-size image.
    data = std::move(halved);
    width = newWidth;
    height = newHeight;
}

void K2KHelper::BlurAlpha(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height)
{
    // Taken in 64 bits: sizes from data could overflow 32, which is undefined. A size of 0 or less
    // blurs nothing.
    const int64_t wanted = static_cast<int64_t>(width) * height;
    if (!data || static_cast<int64_t>(data->Length()) < wanted)
        return;
    const int32_t length = static_cast<int32_t>(wanted);
    scripting::Ref<K2KByteArray>& scratch = HelperScratch();
    // A longer buffer is good enough here, so after a blur the scratch length need not match the
    // image.
    if (!scratch || scratch->Length() < length)
        scratch = K2KByteArray::New(length);
    // The first pass writes to the scratch so that no tap reads an already blurred neighbour. Sums
    // are formed as int and cannot overflow a byte: the row 0, 90, 255 becomes 30, 115, 115.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            (*scratch)[x + y * width] = static_cast<uint8_t>(
                (GetAlphaOrZero(data, x - 1, y, width, height) + (*data)[x + y * width] + GetAlphaOrZero(data, x + 1, y, width, height)) / 3);
    // The second pass reads the scratch and writes back into data. In a solid image of 2 × 2 or
    // more, a corner drops from 255 to 170 across and then to 113 down, so repeated blurs fade the
    // image's rim.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            (*data)[x + y * width] = static_cast<uint8_t>((GetAlphaOrZero(scratch, x, y - 1, width, height) + (*scratch)[x + y * width] +
                                                           GetAlphaOrZero(scratch, x, y + 1, width, height)) /
                                                          3);
}

bool K2KHelper::CalculateRect(QuarnEngine::Matrix4x4& matrix, K2KRect& rect, int32_t width, int32_t height)
{
    using QuarnEngine::Mathf;
    using QuarnEngine::Vector3;
    // All four corners are needed, since under rotation or skew any of them can be the outermost.
    const Vector3 a = matrix.TransformPointProjective(Vector3(0.0f, 0.0f, 0.0f));
    const Vector3 b = matrix.TransformPointProjective(Vector3(1.0f, 0.0f, 0.0f));
    const Vector3 c = matrix.TransformPointProjective(Vector3(0.0f, 1.0f, 0.0f));
    const Vector3 d = matrix.TransformPointProjective(Vector3(1.0f, 1.0f, 0.0f));
    const float minX = Mathf::Min(Mathf::Min(a.x, b.x), Mathf::Min(c.x, d.x));
    const float maxX = Mathf::Max(Mathf::Max(a.x, b.x), Mathf::Max(c.x, d.x));
    const float minY = Mathf::Min(Mathf::Min(a.y, b.y), Mathf::Min(c.y, d.y));
    const float maxY = Mathf::Max(Mathf::Max(a.y, b.y), Mathf::Max(c.y, d.y));
    // Written as negated comparisons so that a NaN bound is rejected as well as a collapsed
    // square.
    if (!(minX < maxX) || !(minY < maxY))
        return false;
    const float fw = static_cast<float>(width);
    const float fh = static_cast<float>(height);
    // Rounding goes outward so that partly covered pixels count: at width 100, 0.123 to 0.456
    // gives 12 to 46, the maximum being exclusive. A square wholly beside the image clamps to an
    // empty rect but still returns true, so the caller must cope with no pixels.
    rect.MinX = Mathf::Clamp(Mathf::FloorAsInt(fw * minX), 0, width);
    rect.MaxX = Mathf::Clamp(Mathf::CeilAsInt(fw * maxX), 0, width);
    rect.MinY = Mathf::Clamp(Mathf::FloorAsInt(fh * minY), 0, height);
    rect.MaxY = Mathf::Clamp(Mathf::CeilAsInt(fh * maxY), 0, height);
    // Inverted last, because the corners above need the forward mapping. From here the matrix
    // takes alpha UV back to the stamp's own square.
    matrix = QuarnEngine::Matrix4x4::Inverse(matrix);
    return true;
}
} // namespace Skarvik
