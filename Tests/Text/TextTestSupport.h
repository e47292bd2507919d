#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Text/Font.h"

class Texture2D;

// One glyph upload the fonts made: where it went and its pixels, as the device was given them.
struct RecordedTextureUpload
{
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// A null device that keeps the region uploads.
class UploadRecordingDevice : public NullGfxDevice
{
public:
    void UpdateTexture2DRegion(TextureID texture, const uint8_t* data, int dataSize, int x, int y, int width, int height, int format,
                               int colorSpace) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    std::vector<RecordedTextureUpload> uploads;
    std::vector<Matrix4x4f> viewMatrices;
};

// The text classes over the object model as engine start-up registers them (FreeType started by the
// font class), an upload-recording null device and a window of 800 x 600. Everything a test made is
// destroyed afterwards.
class TextTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A static font of size 10 with line spacing 12 and ascent 8: codes 32 to 126, each advance 5 and
    // a quad (0, 0, 5, -10) except the space (no quad), at uv (code / 128, 0, 1 / 128, 1).
    TextRendering::Font& MakeStaticFont(int32_t asciiStartOffset = 0, int32_t convertCase = 0);
    // A dynamic font over the test font file (DejaVu Sans) at the size, with an empty 256 x 256
    // texture, post-loaded as a newly made font.
    TextRendering::Font& MakeDynamicFont(int32_t fontSize = 16, std::vector<std::string> names = {"Test Font"});
    Texture2D& MakeFontTexture();
    GameObject& MakeObject(const char* name);
    // Moves the time manager's frame counter on.
    void AdvanceFrames(int count);
    int32_t CurrentFrame() const;

    std::unique_ptr<UploadRecordingDevice> device;
    class TimeManager* time = nullptr;
};

// The font file the dynamic-font tests read.
const std::vector<char>& TestFontFileBytes();
std::u16string U16(const char* text);
