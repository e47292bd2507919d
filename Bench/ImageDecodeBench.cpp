// LoadImageIntoTexture of a 1024 x 1024 PNG (RGBA) and of a 1024 x 1024 JPEG (quality 90), each timed
// beside the library's own read loop decoding the same bytes into a plain buffer: libpng's simplified
// reader to ARGB, and libjpeg's scanline loop to RGB. The texture already has the image's size and
// format, so the workload is the decode straight into its pixels plus the (null device) upload.
//
// Then what a file may make the loader do: crafted files of the largest size, each loaded into a
// fresh texture beside an honest 8192 x 8192 colour progressive JPEG that libjpeg writes (a flat
// picture, the cheapest honest file of that size) loaded the same way, so that "ratio" is what the
// crafted file costs in honest files. Progressive JPEGs of every legal empty step of the progression,
// arithmetic- and Huffman-coded, gray and three components at full resolution, some grown by zeros
// after their end; arithmetic-coded scans whose every block's band runs to its last coefficient; the
// costliest files the loader still decodes; and PNGs: flat, interlaced, and a single pixel carrying
// compressed text.
#include <cstdio>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include "Bench/PairedTiming.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/ImageLoading.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageView.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();

namespace
{
constexpr int kDecodeBenchSide = 1024;

// Smooth gradients with some texture, so that both formats compress as photographs and UI art do.
std::vector<uint8_t> DecodeBenchPixels()
{
    std::vector<uint8_t> pixels(size_t(kDecodeBenchSide) * kDecodeBenchSide * 4);
    for (int y = 0; y < kDecodeBenchSide; ++y)
    {
        for (int x = 0; x < kDecodeBenchSide; ++x)
        {
            uint8_t* p = &pixels[(size_t(y) * kDecodeBenchSide + size_t(x)) * 4];
            p[0] = uint8_t(x / 4);
            p[1] = uint8_t(y / 4);
            p[2] = uint8_t((x * y) >> 10);
            p[3] = uint8_t(255 - ((x ^ y) & 31));
        }
    }
    return pixels;
}

std::vector<uint8_t> DecodeBenchFile(bool jpeg)
{
    std::vector<uint8_t> pixels = DecodeBenchPixels();
    const ImageView view(kDecodeBenchSide, kDecodeBenchSide, kDecodeBenchSide * 4, kTexFormatRGBA32, pixels.data());
    dynamic_array<uint8_t> file;
    if (jpeg)
        EncodeImageToJPG(view, file, 90);
    else
        EncodeImageToPNG(view, file);
    return std::vector<uint8_t>(file.begin(), file.end());
}

void LibpngReadLoop(const std::vector<uint8_t>& file, std::vector<uint8_t>& out)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    image.format = PNG_FORMAT_ARGB;
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    png_image_free(&image);
}

void LibjpegReadLoop(const std::vector<uint8_t>& file, std::vector<uint8_t>& out)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = out.data() + size_t(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

void RunDecodeBesideLibrary(benchmark::State& state, bool jpeg)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotSupport = 2;
    caps.maxTextureSize = 16384;
    NullGfxDevice device;
    SetGfxDevice(&device);
    const std::vector<uint8_t> file = DecodeBenchFile(jpeg);
    std::vector<uint8_t> plain(size_t(kDecodeBenchSide) * kDecodeBenchSide * 4);
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    LoadImageIntoTexture(*texture, file.data(), file.size(), 0, false);

    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] {
            if (!LoadImageIntoTexture(*texture, file.data(), file.size(), 0, false))
                state.SkipWithError("the image did not load");
        });
        timing.Baseline([&] {
            if (jpeg)
                LibjpegReadLoop(file, plain);
            else
                LibpngReadLoop(file, plain);
            benchmark::DoNotOptimize(plain.data());
            benchmark::ClobberMemory();
        });
        device.ClearCallLog();
    }
    timing.Report(state);
    state.counters["file_bytes"] = double(file.size());
    DestroyAllLiveObjects();
    SetGfxDevice(nullptr);
    caps.Reset();
}

constexpr int kCraftedSide = 8192;

std::vector<uint8_t> CraftedHonestFile()
{
    return MakeJpegFromRows(kCraftedSide, kCraftedSide, 3, 75, JpegCoding::kProgressive, [](int, uint8_t* row) {
        for (int x = 0; x < kCraftedSide * 3; ++x)
            row[x] = uint8_t(200 - 80 * (x % 3));
    });
}

std::vector<uint8_t> CraftedEveryBit(int components, bool arithmetic, size_t zerosTo)
{
    std::vector<uint8_t> file = MakeProgressiveJpeg({kCraftedSide, components, arithmetic, JpegScansOfEveryBit(components)});
    if (file.size() < zerosTo)
        file.resize(zerosTo, 0);
    return file;
}

// Ten DC scans over all three components at once and two AC scans: 32 blocks decoded for every 8 x 8
// pixels, which the loader still takes, grown by comments to the 64 KiB its pixels ask for.
std::vector<uint8_t> CraftedDcScansAtTheBound()
{
    std::vector<JpegScanFixture> scans = {{{0, 1, 2}, 0, 0, 0, 13}};
    for (int bit = 13; bit > 4; --bit)
        scans.push_back({{0, 1, 2}, 0, 0, bit, bit - 1});
    scans.push_back({{0}, 1, 63, 0, 0});
    scans.push_back({{1}, 1, 63, 0, 0});
    return PadJpegWithComments(MakeProgressiveJpeg({kCraftedSide, 3, true, scans}), 65536);
}

// Gray, every block's last coefficient its only one: arithmetic-coded, each scan of coefficients 1 to
// 63 is some 70 bytes however large the picture. Grown by comments to 64 KiB.
std::vector<uint8_t> CraftedLastCoefficients(int acScans)
{
    return PadJpegWithComments(MakeJpegOfLastCoefficients(kCraftedSide, true, acScans), 65536);
}

// The first ten scans of every step, grown by zeros after the end to 64 KiB.
std::vector<uint8_t> CraftedFewScansWithZerosAfter()
{
    std::vector<JpegScanFixture> scans = JpegScansOfEveryBit(1);
    scans.resize(10);
    std::vector<uint8_t> file = MakeProgressiveJpeg({kCraftedSide, 1, true, scans});
    file.resize(65536, 0);
    return file;
}

std::vector<uint8_t> CraftedFlatPng(bool interlaced)
{
    return MakePng({kCraftedSide, kCraftedSide, 8, PNG_COLOR_TYPE_RGB, interlaced, std::vector<uint8_t>(size_t(kCraftedSide) * kCraftedSide * 3, 90)});
}

// A 1 x 1 PNG with 100 copies of a zTXt chunk of 7.9 MB of text (libpng keeps up to 999 of them).
std::vector<uint8_t> CraftedPngWithTexts()
{
    PngFixture pixel{1, 1, 8, PNG_COLOR_TYPE_RGB, false, {1, 2, 3}};
    pixel.compressedText = 7900000;
    return RepeatPngChunk(MakePng(pixel), "zTXt", 100);
}

void RunCraftedBesideHonest(benchmark::State& state, const std::function<std::vector<uint8_t>()>& make)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotSupport = 2;
    caps.maxTextureSize = 16384;
    NullGfxDevice device;
    SetGfxDevice(&device);
    static const std::vector<uint8_t> honest = CraftedHonestFile();
    const std::vector<uint8_t> file = make();
    const auto load = [&state, &device](const std::vector<uint8_t>& bytes, int& side) {
        Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
        LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), 0, false);
        side = texture->GetSourceWidth();
        DestroyObjectNow(texture);
        device.ClearCallLog();
    };
    int craftedSide = 0, honestSide = 0;
    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] { load(file, craftedSide); });
        timing.Baseline([&] { load(honest, honestSide); });
    }
    if (honestSide != kCraftedSide)
        state.SkipWithError("the honest file did not load whole");
    timing.Report(state);
    state.counters["file_bytes"] = double(file.size());
    // The crafted file's texture: its picture, or 8 for the error image.
    state.counters["loaded_side"] = double(craftedSide);
    DestroyAllLiveObjects();
    SetGfxDevice(nullptr);
    caps.Reset();
}

void Png1024BesideLibpng(benchmark::State& state) { RunDecodeBesideLibrary(state, false); }
BENCHMARK(Png1024BesideLibpng)->Unit(benchmark::kMillisecond);

void Jpeg1024BesideLibjpeg(benchmark::State& state) { RunDecodeBesideLibrary(state, true); }
BENCHMARK(Jpeg1024BesideLibjpeg)->Unit(benchmark::kMillisecond);

// A crafted file may take a minute to load: one iteration each (--benchmark_repetitions for more).
#define QUARN_CRAFTED_BENCHMARK(name, make)                                                                                            \
    void name(benchmark::State& state) { RunCraftedBesideHonest(state, make); }                                                        \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)

QUARN_CRAFTED_BENCHMARK(CraftedArithmeticGrayEveryStepZerosTo64KiB, [] { return CraftedEveryBit(1, true, 65536); });
QUARN_CRAFTED_BENCHMARK(CraftedArithmeticGrayEveryStepZerosTo1MiB, [] { return CraftedEveryBit(1, true, 1048576); });
QUARN_CRAFTED_BENCHMARK(CraftedArithmeticFullColourEveryStepZerosTo256KiB, [] { return CraftedEveryBit(3, true, 262144); });
QUARN_CRAFTED_BENCHMARK(CraftedHuffmanGrayEveryStep, [] { return CraftedEveryBit(1, false, 0); });
QUARN_CRAFTED_BENCHMARK(CraftedHuffmanFullColourEveryStep, [] { return CraftedEveryBit(3, false, 0); });
QUARN_CRAFTED_BENCHMARK(CraftedArithmeticFewScansZerosTo64KiB, CraftedFewScansWithZerosAfter);
QUARN_CRAFTED_BENCHMARK(CraftedArithmeticDcScansAtTheBound, CraftedDcScansAtTheBound);
QUARN_CRAFTED_BENCHMARK(CraftedArithmeticLastCoefficient100Scans, [] { return CraftedLastCoefficients(100); });
// 7 scans of 63 coefficients and the DC scan: 442 coefficients for each 8 x 8 pixels, which the loader
// still takes.
QUARN_CRAFTED_BENCHMARK(CraftedArithmeticLastCoefficientAtTheBound, [] { return CraftedLastCoefficients(7); });
QUARN_CRAFTED_BENCHMARK(CraftedFlatPng, [] { return CraftedFlatPng(false); });
QUARN_CRAFTED_BENCHMARK(CraftedFlatInterlacedPng, [] { return CraftedFlatPng(true); });
QUARN_CRAFTED_BENCHMARK(CraftedOnePixelPngWithTexts, CraftedPngWithTexts);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_Texture,
                            &RegisterNativeClass_Texture2D});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
