#pragma once
#include <atomic>
#include <cstdint>

#include "Platform/SoundKit/SoundKit.h"

// What every audio file shares: reports of failed kit calls, the tagged user data on kit objects, the
// main-thread rule and the DSP state every engine unit reads.

// Logs a kit call that failed, as an error in the form "%s(%d) : Error executing %s (%s)" (source path
// from "Runtime/Audio" on without extension, line, the call's text, the kit's text for the code). True
// when the call succeeded.
bool AudioReportKitResult(SoundKit::Result result, const char* sourcePath, int line, const char* callText, int instanceID = 0);
#define AUDIO_REPORT(sourcePath, callText, call) AudioReportKitResult((call), (sourcePath), __LINE__, (callText))

// The record attached as user data to kit sounds and channels: a type tag (the CRC-32 of the text naming
// the owner's type), the owner and that text. Kit callbacks accept user data only when the tag matches.
struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* owner = nullptr;
    const char* typeName = nullptr;
};

// The tag of a type name text, computed by the caller once.
uint32_t SoundUserDataTagOf(const char* typeName);

// Stops the program with "Function %s may only be called from main thread!" when the caller is not on
// the main thread.
void AudioCheckMainThread(const char* signature);

// The process-wide record every engine DSP unit made through the effect wrapper receives: the DSP tick
// (advanced by the master unit on the mixing thread), the state bits (bit 0 set by every audio frame
// update, bit 1 while the player is paused) and the output rate. Shared without locks, word by word.
struct AudioDSPState
{
    std::atomic<uint64_t> dspTick{0};
    std::atomic<uint32_t> stateBits{0};
    std::atomic<uint32_t> sampleRate{0};
};
AudioDSPState& GetAudioDSPState();

// A list walk that has run for more than 15 seconds prints and logs "Stuck in loop at %s line %d" and
// ends the program with status 1.
class AudioLoopGuard
{
public:
    AudioLoopGuard(const char* file, int line);
    void Step();

private:
    double m_Start;
    const char* m_File;
    int m_Line;
};

// The 64-bit DSP tick of two kit words, and back.
inline uint64_t AudioTickFromWords(uint32_t high, uint32_t low) { return (static_cast<uint64_t>(high) << 32) | low; }
inline uint32_t Quarn_HiWord(uint64_t value) { return static_cast<uint32_t>(value >> 32); }
inline uint32_t Quarn_LoWord(uint64_t value) { return static_cast<uint32_t>(value & 0xFFFFFFFFu); }
