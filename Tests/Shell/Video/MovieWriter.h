#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writes the small movies the video tests play, at run time, with the same libraries that read them:
// Theora pictures (every frame a key frame) and optionally a Vorbis tone, in an Ogg file.
struct TestMovieRecipe
{
    int width = 64;
    int height = 48;
    int framesPerSecond = 10;
    std::vector<std::array<uint8_t, 3>> colors; // one solid RGB frame each
    double toneSeconds = 0.0;                  // > 0: a 440 Hz mono tone of that length
};
bool WriteTestMovie(const std::string& path, const TestMovieRecipe& recipe, std::string& error);

// Raw MPEG audio layer II frames of a tone with the channel count (1 or 2): files of different
// counts put one after the other make a stream whose frames change shape part way.
bool WriteTestLayer2Tone(const std::string& path, int channels, double seconds, std::string& error);
