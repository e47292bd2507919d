/*
 * Keeps one movie's time and sound in step. Movie time is a base plus what has run since the last
 * start: play starts the sound at the base, pause folds the elapsed time into the base and drops
 * the sound, and a seek replaces the base. While a sound object exists its position is the clock,
 * otherwise real time is. The two installed sources are shared by all playbacks.
 */
#include "Classes/Quarn/MoviePlayback.h"

#include <algorithm>

#include "Platform/Video/MovieSound.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Time/ElapsedTime.h"

namespace
{
double (*g_MovieClockSource)() = nullptr;
SoundKit::System* (*g_MovieSoundSystemSource)() = nullptr;

SoundKit::System* MovieDefaultSoundSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}
} // namespace

void MoviePlayback::SetClockSource(double (*clock)()) { g_MovieClockSource = clock; }
void MoviePlayback::SetSoundSystemSource(SoundKit::System* (*system)()) { g_MovieSoundSystemSource = system; }

MoviePlayback::MoviePlayback(std::string location, bool withAudio) : m_Location(std::move(location)), m_WithAudio(withAudio) {}

MoviePlayback::~MoviePlayback() { StopSound(); }

double MoviePlayback::RealTime() const { return g_MovieClockSource != nullptr ? g_MovieClockSource() : ElapsedTimeSeconds(); }

bool MoviePlayback::usesAudioClock() const { return m_Sound != nullptr; }

double MoviePlayback::currentTime() const
{
    if (!m_Playing)
        return m_Base;
    if (m_Sound != nullptr)
    {
        double seconds = 0.0;
        // Each good reading is kept with its real time as the point to go on from: 12.0 read at
        // real time 100.0 becomes 12.5 at 100.5 if no reading comes.
        if (m_Sound->Time(seconds))
        {
            m_LastAudioTime = seconds;
            m_LastAudioReal = RealTime();
            return seconds;
        }
        // The sound track ended before the picture: real time goes on from where the sound stopped.
        return m_LastAudioTime + std::max(0.0, RealTime() - m_LastAudioReal);
    }
    return m_Base + std::max(0.0, RealTime() - m_RealStart);
}

void MoviePlayback::play()
{
    if (m_Playing)
        return;
    m_Playing = true;
    m_RealStart = RealTime();
    StartSound(m_Base);
}

void MoviePlayback::pause()
{
    if (!m_Playing)
        return;
    // Must come before the flag and the sound go: a stopped movie answers the base alone, so the
    // elapsed time would be lost.
    m_Base = currentTime();
    m_Playing = false;
    // The sound starts again from the paused time, so the two clocks agree on resume.
    StopSound();
}

void MoviePlayback::seekTo(double seconds)
{
    m_Base = std::max(0.0, seconds);
    m_RealStart = RealTime();
    // A paused movie holds no sound, so only its base moves and play starts from there.
    if (m_Sound != nullptr)
    {
        StopSound();
        StartSound(m_Base);
    }
}

void MoviePlayback::setVolume(float volume)
{
    m_Volume = volume;
    if (m_Sound != nullptr)
        m_Sound->SetVolume(volume);
}

void MoviePlayback::StartSound(double at)
{
    if (!m_WithAudio)
        return;
    SoundKit::System* system = g_MovieSoundSystemSource != nullptr ? g_MovieSoundSystemSource() : MovieDefaultSoundSystem();
    m_Sound = MovieSound::Start(system, m_Location, at, m_Volume);
    // Seeds the fallback in currentTime, so a sound that gives no reading yet still counts on from
    // its start point.
    m_LastAudioTime = at;
    m_LastAudioReal = RealTime();
}

void MoviePlayback::StopSound() { m_Sound.reset(); }
