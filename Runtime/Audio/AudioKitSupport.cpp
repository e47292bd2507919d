/*
 * Gives the audio code its error report, type tags, main-thread check, shared DSP state and loop
 * timeout. Reports go through ReportMessage as errors; a failed kit call returns false to the
 * caller, while an expired loop guard ends the process.
 */
#include "Runtime/Audio/AudioKitSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Time/ElapsedTime.h"

bool AudioReportKitResult(SoundKit::Result result, const char* sourcePath, int line, const char* callText, int instanceID)
{
    if (result == SoundKit::kOK)
        return true;
    const std::string message = FormatToString("%s(%d) : Error executing %s (%s)", sourcePath, line, callText, SoundKit::ErrorText(result));
    ReportMessage(message.c_str(), 0, sourcePath, line, kLogModeError, instanceID);
    return false;
}

uint32_t SoundUserDataTagOf(const char* typeName) { return ComputeCrc32(typeName, std::strlen(typeName)); }

void AudioCheckMainThread(const char* signature)
{
    if (IsMainThread())
        return;
    const std::string message = FormatToString("Function %s may only be called from main thread!", signature);
    ReportMessage(message.c_str(), 0, "", __LINE__, kLogModeError, 0);
    // When continuing is allowed, the function returns and the caller carries on off the main
    // thread.
    if (!MayContinueAfterFatalCheck())
        std::abort();
}

AudioDSPState& GetAudioDSPState()
{
    // Built on the first call, which C++ does once even when threads race for it.
    static AudioDSPState s_State;
    return s_State;
}

AudioLoopGuard::AudioLoopGuard(const char* file, int line) : m_Start(ElapsedTimeSeconds()), m_File(file), m_Line(line) {}

void AudioLoopGuard::Step()
{
    // Exactly 15.0 seconds still passes; the walk has to call Step on each turn for the limit to
    // work.
    if (ElapsedTimeSeconds() - m_Start <= 15.0)
        return;
    const std::string message = FormatToString("Stuck in loop at %s line %d", m_File, m_Line);
    PrintToStandardError("%s\n", message.c_str());
    ReportMessage(message.c_str(), 0, m_File, m_Line, kLogModeError, 0);
    std::exit(1);
}
