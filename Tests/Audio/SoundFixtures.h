#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Sound files made in code for the audio tests.
namespace sound_fixtures
{
// Interleaved float samples of a sine: amplitude, cycles per second, frames at the rate, channels (every
// channel carries the same wave).
std::vector<float> Sine(float amplitude, float frequency, int32_t rate, uint32_t frames, int32_t channels = 1);
// A constant level, the same in every channel.
std::vector<float> Constant(float level, uint32_t frames, int32_t channels = 1);

// 16-bit PCM WAV bytes of the samples (each clamped to -1..1).
std::vector<uint8_t> Wav16(const std::vector<float>& samples, int32_t channels, int32_t rate);
// Ogg Vorbis and MPEG layer III bytes of the samples, encoded through libsndfile.
std::vector<uint8_t> OggVorbis(const std::vector<float>& samples, int32_t channels, int32_t rate);
std::vector<uint8_t> Mp3(const std::vector<float>& samples, int32_t channels, int32_t rate);
// The Ogg Vorbis file paged anew (checksums included) under a stream serial number moved by
// serialOffset; with damage, the first codebook of its setup header has no dimensions.
std::vector<uint8_t> RepagedOggVorbis(const std::vector<uint8_t>& oggVorbis, int serialOffset, bool withoutCodebookDimensions);
// 16-bit FLAC bytes of the samples, encoded through libsndfile.
std::vector<uint8_t> Flac(const std::vector<float>& samples, int32_t channels, int32_t rate);
// A four-channel MOD with one pattern that plays one looping sample note on channel 1.
std::vector<uint8_t> TrackerModule();
// A 4-channel MOD of `positions` song positions, each playing one silent pattern at `speed` ticks a
// row and `tempo` beats a minute (2.5 s a tick at tempo 1 ... a row lasts speed x 2.5 / tempo s).
std::vector<uint8_t> LongTrackerModule(int positions, int speed, int tempo);
// The kit's sound bank holding the given files as subsounds.
std::vector<uint8_t> Bank(const std::vector<std::vector<uint8_t>>& subsounds);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
} // namespace sound_fixtures
