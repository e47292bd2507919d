/*
 * Paints the demo level's pictures in code and synthesises its coin chime, saves them to a folder
 * as PNG files and a WAV file, and loads such a picture back into a texture. A picture begins as a
 * blank Canvas of the size given in kImages; its Draw function paints layers in order, later ones
 * over earlier ones, and returns the bytes, which WriteDemoArt takes from DrawDemoImage and
 * encodes. Loading shares nothing with drawing but the file on disk, so a file must already stand
 * at the path, and a PNG or JPEG from elsewhere serves as well. Writing stops at the first failure
 * and explains it in the error string, while loading logs the failure and returns null.
 */
#include "Tools/DemoLevel/DemoLevelArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/ImageLoading.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageView.h"

namespace
{
// Rows are looked up by the enum's value, so they must stand in DemoImage's order. A row too many
// does not compile, but a row too few does, and leaves the last entry zeroed.
constexpr DemoImageInfo kImages[static_cast<int>(DemoImage::Count)] = {
    {"Ball.png", 64, 64},         {"Coin.png", 32, 32},          {"EnemyFace.png", 32, 32},    {"GroundTile.png", 16, 16},
    {"JoystickRing.png", 128, 128}, {"JoystickKnob.png", 64, 64}, {"ButtonUp.png", 64, 64},     {"ButtonDown.png", 64, 64},
    {"GridPanel.png", 64, 64},     {"FollowerMark.png", 32, 32},  {"PointMarker.png", 32, 32},
};

// The colour is kept unmultiplied by its alpha. Nothing limits the channels to 0..1 until
// Canvas::Bytes clamps them.
struct Rgba
{
    float r, g, b, a;
};

// A canvas of floating-point colours with the origin at the bottom left, drawn over with coverage
// (anti-aliased edges) and written out as 8-bit RGBA.
class Canvas
{
public:
    Canvas(int width, int height) : m_Width(width), m_Height(height), m_Pixels(static_cast<size_t>(width) * height, Rgba{0, 0, 0, 0}) {}
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Every pixel whose centre the shader gives a coverage above 0 gets its colour blended over.
    template<class Shader>
    void Paint(Shader shader)
    {
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                Rgba colour{0, 0, 0, 0};
                // The shader is asked at the pixel's centre, hence the halves. It may set a colour
                // even where it returns 0, and may return values outside 0..1.
                const float coverage = std::clamp(shader(x + 0.5f, y + 0.5f, colour), 0.0f, 1.0f);
                if (coverage <= 0.0f)
                    continue;
                Rgba& under = m_Pixels[static_cast<size_t>(y) * m_Width + x];
                const float a = colour.a * coverage;
                // Source-over blending for unmultiplied colours, so the sums are divided by the
                // resulting alpha. A rim pixel of alpha 0.5 over an empty one gives outA = 0.5 and
                // red = r * 0.5 / 0.5 = r: the edge keeps its full colour instead of darkening
                // towards the black underneath.
                const float outA = a + under.a * (1.0f - a);
                // A fully transparent colour over an empty pixel gives 0 here, which the divisions
                // below could not take.
                if (outA <= 0.0f)
                    continue;
                under.r = (colour.r * a + under.r * under.a * (1.0f - a)) / outA;
                under.g = (colour.g * a + under.g * under.a * (1.0f - a)) / outA;
                under.b = (colour.b * a + under.b * under.a * (1.0f - a)) / outA;
                under.a = outA;
            }
    }
    // Packs the pixels as R, G, B, A without padding, in the order they are stored: the bottom row
    // first, left to right.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> bytes;
        bytes.reserve(m_Pixels.size() * 4);
        auto channel = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        for (const Rgba& p : m_Pixels)
        {
            bytes.push_back(channel(p.r));
            bytes.push_back(channel(p.g));
            bytes.push_back(channel(p.b));
            bytes.push_back(channel(p.a));
        }
        return bytes;
    }

private:
    int m_Width;
    int m_Height;
    std::vector<Rgba> m_Pixels;
};

// Coverage of a disc (anti-aliased over one pixel) at the point.
float Disc(float x, float y, float cx, float cy, float radius)
{
    const float d = std::hypot(x - cx, y - cy);
    // The edge is spread over half a pixel either side of the radius: with radius 10, a distance
    // of 9.5 gives 1, 10 gives 0.5 and 10.5 gives 0.
    return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

// Takes the lesser of the outer disc and the inverse of the inner one, so both rims are softened.
// The inner radius has to be smaller than the outer, or little or nothing is left.
float Ring(float x, float y, float cx, float cy, float outer, float inner)
{
    return std::min(Disc(x, y, cx, cy, outer), 1.0f - Disc(x, y, cx, cy, inner));
}

// An upward arrow's coverage, centred on (cx, cy), size units tall.
float Arrow(float x, float y, float cx, float cy, float size)
{
    const float u = (x - cx) / size;
    const float v = (y - cy) / size;
    // In units of the arrow's height, the head is 1 wide at its base (v = 0) and closes to a point
    // at v = 0.5; the stem fills the lower half, 0.3 wide. Coverage is all or nothing here, with
    // no softened edge.
    const bool head = v >= 0.0f && v <= 0.5f && std::fabs(u) <= 0.5f - v;
    const bool stem = v >= -0.5f && v < 0.0f && std::fabs(u) <= 0.15f;
    return head || stem ? 1.0f : 0.0f;
}

std::vector<uint8_t> DrawBall(Canvas canvas)
{
    // One pixel of margin leaves room for the disc's soft edge: at 64 pixels c is 32 and the
    // radius 31, so coverage ends at 31.5. The centre serves both axes, so the picture must be
    // square.
    const float c = canvas.Width() / 2.0f, radius = c - 1.0f;
    canvas.Paint([&](float x, float y, Rgba& out) {
        // Lit from the upper left: bright near the highlight, darker towards the lower right rim.
        const float nx = (x - c) / radius, ny = (y - c) / radius;
        // The slope term lights one side and the root bulges the middle: the centre gets 0.55 +
        // 0.25 = 0.8. Pixels on the soft rim lie slightly beyond the radius, where the root's
        // argument would turn negative and give NaN without the max.
        const float light = std::clamp(0.55f + 0.45f * (-0.5f * nx + 0.6f * ny) + 0.25f * std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny)), 0.0f, 1.2f);
        out = {0.94f * light, 0.50f * light, 0.13f * light, 1.0f};
        return Disc(x, y, c, c, radius);
    });
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {1.0f, 0.93f, 0.80f, 0.85f};
        return Disc(x, y, c - radius * 0.35f, c + radius * 0.38f, radius * 0.18f);
    });
    return canvas.Bytes();
}

std::vector<uint8_t> DrawCoin(Canvas canvas)
{
    const float c = canvas.Width() / 2.0f, radius = c - 1.0f;
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {0.82f, 0.60f, 0.08f, 1.0f};
        return Disc(x, y, c, c, radius);
    });
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {0.98f, 0.84f, 0.16f, 1.0f};
        return Disc(x, y, c, c, radius * 0.78f);
    });
    // The bar stamped on the coin: at 32 pixels the radius is 15, so it reaches 1.8 and 6.75 from
    // the centre and covers 4 by 14 pixels.
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {0.86f, 0.66f, 0.10f, 1.0f};
        return std::fabs(x - c) <= radius * 0.12f && std::fabs(y - c) <= radius * 0.45f ? 1.0f : 0.0f;
    });
    return canvas.Bytes();
}

std::vector<uint8_t> DrawEnemyFace(Canvas canvas)
{
    const float c = canvas.Width() / 2.0f, radius = c - 1.0f;
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {0.78f, 0.16f, 0.24f, 1.0f};
        return Disc(x, y, c, c, radius);
    });
    for (float side : {-1.0f, 1.0f})
    {
        canvas.Paint([&](float x, float y, Rgba& out) {
            out = {1.0f, 1.0f, 1.0f, 1.0f};
            return Disc(x, y, c + side * radius * 0.38f, c + radius * 0.22f, radius * 0.22f);
        });
        // Painted after the white so that it lies on top, and set a little inwards and down from
        // the eye's centre, which makes the face squint.
        canvas.Paint([&](float x, float y, Rgba& out) {
            out = {0.05f, 0.05f, 0.05f, 1.0f};
            return Disc(x, y, c + side * radius * 0.32f, c + radius * 0.18f, radius * 0.1f);
        });
    }
    // A frown: the upper half of a ring below the eyes.
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {0.2f, 0.02f, 0.05f, 1.0f};
        // The ring's centre lies 0.75 radius below the face's, and the cut keeps only what is more
        // than 0.2 radius above that centre. The arc's top ends 0.3 radius below the middle, clear
        // of the eyes, whose lower edge is at the middle.
        return y > c - radius * 0.55f ? Ring(x, y, c, c - radius * 0.75f, radius * 0.45f, radius * 0.3f) : 0.0f;
    });
    return canvas.Bytes();
}

std::vector<uint8_t> DrawGroundTile(Canvas canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    canvas.Paint([&](float x, float y, Rgba& out) {
        // Two rows of bricks, the upper one shifted by half a brick, with darker mortar between.
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        const bool upper = py >= h / 2;
        const int shifted = (px + (upper ? w / 2 : 0)) % w;
        // Mortar runs along only one side of a brick, so tiles laid next to each other do not
        // double the line. At 16 pixels it fills rows 0 and 8, column 0 in the lower half and
        // column 8 in the upper, where (8 + 8) % 16 = 0.
        const bool mortar = py == 0 || py == h / 2 || shifted == 0;
        // A fixed pattern rather than random noise, so each run draws the same tile; the shade
        // goes from 0.92 to 1.0 in five steps.
        const float shade = 0.92f + 0.08f * static_cast<float>((px * 7 + py * 13) % 5) / 4.0f;
        out = mortar ? Rgba{0.30f, 0.22f, 0.16f, 1.0f} : Rgba{0.47f * shade, 0.34f * shade, 0.24f * shade, 1.0f};
        return 1.0f;
    });
    return canvas.Bytes();
}

std::vector<uint8_t> DrawJoystickRing(Canvas canvas)
{
    const float c = canvas.Width() / 2.0f, radius = c - 1.0f;
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {1.0f, 1.0f, 1.0f, kDemoJoystickRingFill};
        return Disc(x, y, c, c, radius);
    });
    // The opaque rim goes over the faint fill; in the other order the fill would be blended onto
    // the rim.
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {1.0f, 1.0f, 1.0f, 1.0f};
        return Ring(x, y, c, c, radius, radius * 0.9f);
    });
    return canvas.Bytes();
}

std::vector<uint8_t> DrawJoystickKnob(Canvas canvas)
{
    const float c = canvas.Width() / 2.0f, radius = c - 1.0f;
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {1.0f, 1.0f, 1.0f, 1.0f};
        return Disc(x, y, c, c, radius);
    });
    return canvas.Bytes();
}

std::vector<uint8_t> DrawButton(Canvas canvas, bool pressed)
{
    const float c = canvas.Width() / 2.0f, radius = c - 1.0f;
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {1.0f, 1.0f, 1.0f, 1.0f};
        return pressed ? Disc(x, y, c, c, radius) : Ring(x, y, c, c, radius, radius * 0.85f);
    });
    canvas.Paint([&](float x, float y, Rgba& out) {
        // The pressed arrow darkens the disc without making a hole in it: 0.55 black over opaque
        // white leaves alpha 1 and a grey of 0.45, which still takes a tint.
        out = pressed ? Rgba{0.0f, 0.0f, 0.0f, 0.55f} : Rgba{1.0f, 1.0f, 1.0f, 1.0f};
        return Arrow(x, y, c, c, radius);
    });
    return canvas.Bytes();
}

std::vector<uint8_t> DrawGridPanel(Canvas canvas)
{
    const float size = static_cast<float>(canvas.Width());
    // One less than the size, so that the first and last lines are centred on the outermost
    // texels. With 64 texels and three cells, a cell is 21 and the lines fall on texels 0, 21, 42
    // and 63.
    const float cell = (size - 1.0f) / static_cast<float>(kDemoGridCells);
    canvas.Paint([&](float x, float y, Rgba& out) {
        // Lines a texel and a half either side of each of the cells' edges, the outer ones included.
        const auto nearLine = [&](float v) {
            const float along = v - 0.5f;
            // Measures the distance to the nearest line. An inner line comes out three texels
            // wide, an outer one two, its third falling outside the picture.
            return std::fabs(along - std::round(along / cell) * cell) <= 1.5f;
        };
        out = nearLine(x) || nearLine(y) ? Rgba{0.72f, 0.82f, 1.0f, 1.0f} : Rgba{0.27f, 0.43f, 0.90f, 1.0f};
        return 1.0f;
    });
    return canvas.Bytes();
}

std::vector<uint8_t> DrawFollowerMark(Canvas canvas)
{
    const float w = static_cast<float>(canvas.Width()), h = static_cast<float>(canvas.Height());
    canvas.Paint([&](float x, float y, Rgba& out) {
        // A triangle with its point at the bottom middle, its top edge near the picture's top.
        out = {0.70f, 0.88f, 1.0f, 1.0f};
        const float top = h - 3.0f, bottom = 3.0f;
        if (y < bottom || y > top)
            return 0.0f;
        // Grows evenly from 0 at the bottom tip to two pixels short of the side at the top: at 32
        // pixels, y = 16 gives 14 * 13 / 26 = 7.
        const float halfWidth = (w * 0.5f - 2.0f) * (y - bottom) / (top - bottom);
        return std::clamp(halfWidth - std::fabs(x - w * 0.5f) + 0.5f, 0.0f, 1.0f);
    });
    return canvas.Bytes();
}

std::vector<uint8_t> DrawPointMarker(Canvas canvas)
{
    const float size = static_cast<float>(canvas.Width());
    canvas.Paint([&](float x, float y, Rgba& out) {
        out = {1.0f, 0.92f, 0.47f, 1.0f};
        // How far out along the disc's radius the texel is read: the mean of its two coordinates.
        const float t = (x + y) / (2.0f * size);
        // One texel's step along either axis changes t by just this much, so the dot's edge fades
        // over a single texel. In the picture itself the dot is a corner cut off diagonally at the
        // bottom left; it turns round only when read along a disc's radius.
        const float edge = 0.5f / size;
        return std::clamp((kDemoMarkerDot - t) / edge + 0.5f, 0.0f, 1.0f);
    });
    return canvas.Bytes();
}

bool WriteDemoFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // If the open failed, this writes nothing and the stream stays failed, so the result below
    // covers that case too.
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

// Appends the lowest count bytes, at most four, low byte first: 0x1234 with a count of 2 becomes
// 34 12. Higher bytes are dropped.
void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

// Takes a real picture only: Count would index one past the table.
const DemoImageInfo& GetDemoImageInfo(DemoImage image) { return kImages[static_cast<int>(image)]; }

std::vector<uint8_t> DrawDemoImage(DemoImage image)
{
    const DemoImageInfo& info = GetDemoImageInfo(image);
    Canvas canvas(info.width, info.height);
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a new picture that has no drawing yet.
    switch (image)
    {
        case DemoImage::Ball: return DrawBall(canvas);
        case DemoImage::Coin: return DrawCoin(canvas);
        case DemoImage::EnemyFace: return DrawEnemyFace(canvas);
        case DemoImage::GroundTile: return DrawGroundTile(canvas);
        case DemoImage::JoystickRing: return DrawJoystickRing(canvas);
        case DemoImage::JoystickKnob: return DrawJoystickKnob(canvas);
        case DemoImage::ButtonUp: return DrawButton(canvas, false);
        case DemoImage::ButtonDown: return DrawButton(canvas, true);
        case DemoImage::GridPanel: return DrawGridPanel(canvas);
        case DemoImage::FollowerMark: return DrawFollowerMark(canvas);
        case DemoImage::PointMarker: return DrawPointMarker(canvas);
        case DemoImage::Count: break;
    }
    return canvas.Bytes();
}

std::vector<uint8_t> MakeDemoCoinClip()
{
    // Two rising tones, each struck and decaying: the short chime of a picked-up coin.
    const int samples = static_cast<int>(kDemoCoinClipRate * kDemoCoinClipSeconds);
    std::vector<uint8_t> wav;
    const uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;
    wav.reserve(44 + dataBytes);
    auto tag = [&wav](const char* text) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<uint8_t>(text[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the header's 44 bytes.
    PutLittleEndian(wav, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2); // PCM
    PutLittleEndian(wav, 1, 2); // mono
    PutLittleEndian(wav, kDemoCoinClipRate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample: one channel of 16 bits
    // makes 2 bytes a frame. These must change together with the sample format.
    PutLittleEndian(wav, kDemoCoinClipRate * 2, 4);
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, 16, 2);
    tag("data");
    PutLittleEndian(wav, dataBytes, 4);
    const int second = samples / 3;
    for (int i = 0; i < samples; ++i)
    {
        const bool high = i >= second;
        // Time restarts with the second tone, so it too begins at full envelope and at the sine's
        // zero, without a jump of its own.
        const float t = static_cast<float>(high ? i - second : i) / kDemoCoinClipRate;
        const float frequency = high ? 1318.5f : 987.8f;
        const float envelope = std::exp(-t * (high ? 18.0f : 30.0f));
        const float value = 0.45f * envelope * std::sin(2.0f * 3.14159265f * frequency * t);
        // The peak is about 0.45 * 32767 = 14745, well inside 16 bits. Going through int16_t keeps
        // the sign's bit pattern: -2 is stored as FE FF.
        PutLittleEndian(wav, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767.0f))), 2);
    }
    return wav;
}

bool WriteDemoArt(const std::string& folder, std::string& error)
{
    std::error_code made;
    // A folder that already exists is no error, so the art can be written again over the old
    // files.
    std::filesystem::create_directories(folder, made);
    if (made)
    {
        error = "the art folder " + folder + " cannot be made";
        return false;
    }
    for (int i = 0; i < static_cast<int>(DemoImage::Count); ++i)
    {
        const DemoImageInfo& info = kImages[i];
        std::vector<uint8_t> pixels = DrawDemoImage(static_cast<DemoImage>(i));
        // The stride is exactly four bytes a pixel because Canvas::Bytes adds no padding: 256 for
        // a picture 64 wide.
        ImageView view(info.width, info.height, info.width * 4, kTexFormatRGBA32, pixels.data());
        const std::string path = JoinPath(folder, info.file);
        if (!WriteImageAsPNGFile(view, path.c_str()))
        {
            error = "the image " + path + " cannot be written";
            return false;
        }
    }
    const std::vector<uint8_t> clip = MakeDemoCoinClip();
    // Only the file's own name is kept from its place in the data folder, so the clip lands
    // directly in the art folder beside the images.
    const std::string clipPath = JoinPath(folder, LastPathComponent(kDemoCoinClipFile));
    if (!WriteDemoFile(clipPath, clip.data(), clip.size()))
    {
        error = "the clip " + clipPath + " cannot be written";
        return false;
    }
    return true;
}

Texture2D* ImportDemoImage(const std::string& path, const char* name)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reading from a file that did not open yields no bytes, so testing afterwards is enough; an
    // empty file is refused the same way.
    if (!file.is_open() || bytes.empty())
    {
        ErrorString("The demo image " + path + " cannot be read: the object is drawn without it");
        return nullptr;
    }
    auto* texture = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    if (!LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), 0, false))
    {
        // The texture was made before the bytes were known to decode, so it has to be destroyed
        // here, or it would outlive the failed import.
        DestroyObjectNow(texture);
        ErrorString("The demo image " + path + " is not a PNG or JPEG image: the object is drawn without it");
        return nullptr;
    }
    texture->GetSettings().m_FilterMode = 1;
    texture->GetSettings().m_WrapMode = 1;
    texture->SetName(name);
    return texture;
}
