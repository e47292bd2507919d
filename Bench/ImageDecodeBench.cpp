// LoadImageIntoTexture of a 1024 x 1024 PNG (RGBA) and of a 1024 x 1024 JPEG (quality 90), each timed
// beside the library's own read loop decoding the same bytes into a plain buffer: libpng's simplified
// reader to ARGB, and libjpeg's scanline loop to RGB. The texture already has the image's size and
// format, so the workload is the decode straight into its pixels plus the (null device) upload.
#include <cstdio>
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

void Png1024BesideLibpng(benchmark::State& state) { RunDecodeBesideLibrary(state, false); }
BENCHMARK(Png1024BesideLibpng)->Unit(benchmark::kMillisecond);

void Jpeg1024BesideLibjpeg(benchmark::State& state) { RunDecodeBesideLibrary(state, true); }
BENCHMARK(Jpeg1024BesideLibjpeg)->Unit(benchmark::kMillisecond);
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
