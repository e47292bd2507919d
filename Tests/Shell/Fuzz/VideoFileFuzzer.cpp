// libFuzzer target over the movie reader: the input is a movie file, opened as a local file, with
// every video frame decoded to BGRA and the sound track decoded for the sound kit. With
// QUARN_FUZZ_SEEDS naming a folder, the program first writes its seeds there (small movies encoded
// with the libraries the tests use), so that no movie is kept in the source tree.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Video/MediaFile.h"
#include "Tests/Shell/Video/MovieWriter.h"

namespace
{
std::string g_VideoFuzzPath;

void VideoFuzzWriteSeeds(const std::string& folder)
{
    TestMovieRecipe pictures;
    pictures.width = 32;
    pictures.height = 16;
    pictures.colors = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    TestMovieRecipe withTone = pictures;
    withTone.toneSeconds = 0.2;
    std::string error;
    if (!WriteTestMovie(folder + "/seed-pictures.ogv", pictures, error) || !WriteTestMovie(folder + "/seed-tone.ogv", withTone, error))
        std::fprintf(stderr, "fuzz_video_file: seeds not written: %s\n", error.c_str());
    // Sound whose frames change from two channels to one.
    if (WriteTestLayer2Tone(folder + "/stereo.part", 2, 0.1, error) && WriteTestLayer2Tone(folder + "/mono.part", 1, 0.1, error))
    {
        std::FILE* both = std::fopen((folder + "/seed-sound.mp2").c_str(), "wb");
        for (const char* part : {"/stereo.part", "/mono.part"})
        {
            if (std::FILE* in = std::fopen((folder + part).c_str(), "rb"))
            {
                char buffer[4096];
                size_t got;
                while (both != nullptr && (got = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
                    std::fwrite(buffer, 1, got, both);
                std::fclose(in);
            }
            std::remove((folder + part).c_str());
        }
        if (both != nullptr)
            std::fclose(both);
    }
    // A raw picture stream: the demuxer takes its size from the header.
    std::string y4m = "YUV4MPEG2 W8 H8 F10:1 Ip A1:1 C420jpeg\n";
    for (int frame = 0; frame < 2; ++frame)
        y4m += "FRAME\n" + std::string(8 * 8 * 3 / 2, static_cast<char>(40 + frame * 80));
    if (std::FILE* file = std::fopen((folder + "/seed-raw.y4m").c_str(), "wb"))
    {
        std::fwrite(y4m.data(), 1, y4m.size(), file);
        std::fclose(file);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("QUARN_FUZZ_SEEDS"))
        VideoFuzzWriteSeeds(folder);
    const char* temporary = std::getenv("TMPDIR");
    g_VideoFuzzPath = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/quarn-fuzz-video-" +
                      std::to_string(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(g_VideoFuzzPath.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::string error;
    std::unique_ptr<MediaFile> movie = MediaFile::Open(g_VideoFuzzPath, error);
    if (movie != nullptr)
    {
        MediaFrame frame;
        for (int i = 0; i < 32 && movie->ReadVideoFrame(frame, error) == MediaReadResult::kFrame; ++i)
        {
            if (frame.pixels.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4)
                std::abort();
        }
        std::vector<int16_t> samples(4096 * 2);
        for (int i = 0; i < 16 && movie->ReadAudio(samples.data(), 4096) > 0; ++i)
        {
        }
    }
    std::remove(g_VideoFuzzPath.c_str());
    return 0;
}
