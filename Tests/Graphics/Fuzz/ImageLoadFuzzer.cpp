// libFuzzer target over LoadImageIntoTexture: loads the input into a fresh texture, as a script's
// LoadImage or a web download does, and checks that the texture ends up with pixels that match its
// size. Build and run: see Tests/README.md.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "Runtime/Core/EngineCore.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageLoading.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();

namespace
{
std::vector<uint8_t> ImageFuzzGradient(int width, int height, int channels)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            for (int c = 0; c < channels; ++c)
                pixels.push_back(uint8_t(x * 16 + y * 8 + c * 50));
        }
    }
    return pixels;
}

// PNGs of every colour type, depth and interlacing the decoder expands, JPEGs in colour and gray, and
// whole JPEGs of the largest size over data that could never code it: a progressive one whose only
// scan comes before its DC scan, an arithmetic-coded one whose scan holds no byte, and a progressive
// one whose one scan is the DC of one chroma component. Then smaller JPEGs that ask for more work than
// their pictures take, cheap to run however the fuzzer grows them: every legal empty step of the
// progression, arithmetic-coded (gray with zeros after its end, and three components) and
// Huffman-coded (gray and three components); arithmetic-coded scans whose every block's band runs to
// its last coefficient; and the scan that holds no byte with zeros after its end.
void WriteImageFuzzSeeds(const char* folder)
{
    std::vector<std::vector<uint8_t>> seeds;
    PngFixture gray16(3, 2, 16, PNG_COLOR_TYPE_GRAY, false, ImageFuzzGradient(6, 2, 1));
    gray16.transparentGray = 0x1030;
    seeds.push_back(MakePng(gray16));
    PngFixture palette(4, 4, 2, PNG_COLOR_TYPE_PALETTE, true, ImageFuzzGradient(1, 4, 1));
    palette.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3};
    palette.paletteAlpha = {0, 128};
    seeds.push_back(MakePng(palette));
    PngFixture rgba(8, 8, 8, PNG_COLOR_TYPE_RGB_ALPHA, true, ImageFuzzGradient(8, 8, 4));
    rgba.gamma = 1.0;
    seeds.push_back(MakePng(rgba));
    seeds.push_back(MakePng(PngFixture(5, 3, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, ImageFuzzGradient(5, 3, 2))));
    seeds.push_back(MakePng(PngFixture(16, 2, 1, PNG_COLOR_TYPE_GRAY, false, ImageFuzzGradient(2, 2, 1))));
    seeds.push_back(MakeJpeg(ImageFuzzGradient(16, 16, 3), 16, 16, 3, 75));
    seeds.push_back(MakeJpeg(ImageFuzzGradient(9, 7, 1), 9, 7, 1, 40));
    seeds.push_back(MakeJpegWithoutDcScan());
    seeds.push_back(MakeArithmeticJpegWithEmptyScan());
    seeds.push_back(MakeJpegWithOneChromaDcScan());
    std::vector<uint8_t> everyStep = MakeProgressiveJpeg({256, 1, true, JpegScansOfEveryBit(1)});
    everyStep.resize(16384, 0);
    seeds.push_back(everyStep);
    seeds.push_back(MakeProgressiveJpeg({64, 3, true, JpegScansOfEveryBit(3)}));
    seeds.push_back(MakeProgressiveJpeg({128, 1, false, JpegScansOfEveryBit(1)}));
    seeds.push_back(MakeProgressiveJpeg({64, 3, false, JpegScansOfEveryBit(3)}));
    seeds.push_back(MakeJpegOfLastCoefficients(256, true, 12));
    std::vector<uint8_t> zerosAfter = MakeArithmeticJpegWithEmptyScan(1024);
    zerosAfter.resize(2048, 0);
    seeds.push_back(zerosAfter);
    int index = 0;
    for (const std::vector<uint8_t>& seed : seeds)
    {
        std::ofstream out(std::string(folder) + "/seed-" + std::to_string(index++), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEngineCore(*argc, *argv);
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_Texture,
                            &RegisterNativeClass_Texture2D});
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotSupport = 2;
    caps.maxTextureSize = 16384;
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        WriteImageFuzzSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    if (texture == nullptr)
        std::abort();
    // The last byte decides whether the texture starts out with pixels (and mips) of its own.
    if (size > 0 && (data[size - 1] & 1) != 0)
        texture->ResetSizeAndFormat(4, 4, kTexFormatARGB32, kTexture2DHasMips, 1);
    LoadImageIntoTexture(*texture, data, size, 0, false);
    // Decoded or not, the texture holds pixels of its own size: the image or the error image.
    const SharedTextureData* pixels = texture->GetTextureData();
    if (pixels == nullptr || pixels->GetWidth() != texture->GetSourceWidth() || pixels->GetHeight() != texture->GetSourceHeight() ||
        pixels->GetWidth() <= 0 || pixels->GetHeight() <= 0)
        std::abort();
    DestroyObjectNow(texture);
    return 0;
}
