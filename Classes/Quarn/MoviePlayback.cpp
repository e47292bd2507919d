#include "Classes/Quarn/MoviePlayback.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include "Platform/SoundKit/SoundKit.h"
#include "Platform/Video/MediaFile.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Time/ElapsedTime.h"

// The movie's sound track as the kit reads it: a MediaFile of its own, read only inside the kit's
// file callbacks (under the kit's lock), made before the sound and destroyed after it.
struct MovieAudioFeed
{
    std::unique_ptr<MediaFile> file;
    int channels = 0;
    int sampleRate = 0;
    double startTime = 0.0;
    std::string name;
};

namespace
{
double (*g_MovieClockSource)() = nullptr;
SoundKit::System* (*g_MovieSoundSystemSource)() = nullptr;

// The kit's open callback finds the feed by the name the sound was created with.
std::mutex g_MovieFeedsMutex;
std::map<std::string, MovieAudioFeed*> g_MovieFeeds;
uint64_t g_MovieFeedSerial = 0;

SoundKit::System* MovieDefaultSoundSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

SoundKit::Result MovieFeedOpen(const char* name, int, uint32_t* fileSize, void** handle, void** userData)
{
    std::lock_guard<std::mutex> lock(g_MovieFeedsMutex);
    const auto found = g_MovieFeeds.find(name != nullptr ? name : "");
    if (found == g_MovieFeeds.end())
        return SoundKit::kErrFileNotFound;
    // The decoded length is not known ahead: the stream ends where the track does.
    *fileSize = 0xFFFFFFF0u;
    *handle = found->second;
    *userData = nullptr;
    return SoundKit::kOK;
}

SoundKit::Result MovieFeedClose(void*, void*) { return SoundKit::kOK; }

SoundKit::Result MovieFeedRead(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void*)
{
    auto* feed = static_cast<MovieAudioFeed*>(handle);
    const uint32_t frameBytes = static_cast<uint32_t>(feed->channels) * 2;
    const size_t frames = size / frameBytes;
    const size_t got = feed->file->ReadAudio(static_cast<int16_t*>(buffer), frames);
    *bytesRead = static_cast<uint32_t>(got * frameBytes);
    return got == 0 ? SoundKit::kErrFileEOF : SoundKit::kOK;
}

SoundKit::Result MovieFeedSeek(void* handle, uint32_t position, void*)
{
    auto* feed = static_cast<MovieAudioFeed*>(handle);
    const double seconds = static_cast<double>(position) / (static_cast<double>(feed->channels) * 2.0 * feed->sampleRate);
    return feed->file->SeekTo(feed->startTime + seconds) ? SoundKit::kOK : SoundKit::kErrFileCouldNotSeek;
}
} // namespace

void MoviePlayback::SetClockSource(double (*clock)()) { g_MovieClockSource = clock; }
void MoviePlayback::SetSoundSystemSource(SoundKit::System* (*system)()) { g_MovieSoundSystemSource = system; }

MoviePlayback::MoviePlayback(std::string location, bool withAudio) : m_Location(std::move(location)), m_WithAudio(withAudio) {}

MoviePlayback::~MoviePlayback() { StopSound(); }

double MoviePlayback::RealTime() const { return g_MovieClockSource != nullptr ? g_MovieClockSource() : ElapsedTimeSeconds(); }

bool MoviePlayback::usesAudioClock() const { return m_Channel != nullptr; }

double MoviePlayback::currentTime() const
{
    if (!m_Playing)
        return m_Base;
    if (m_Channel != nullptr && m_SoundRate > 0)
    {
        uint32_t position = 0;
        bool playing = false;
        if (m_Channel->IsPlaying(&playing) == SoundKit::kOK && playing &&
            m_Channel->GetPosition(&position, SoundKit::kTimeUnitPCM) == SoundKit::kOK)
        {
            m_LastAudioTime = m_SoundStart + static_cast<double>(position) / m_SoundRate;
            m_LastAudioReal = RealTime();
            return m_LastAudioTime;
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
    if (m_Channel != nullptr)
        m_Channel->SetPaused(false);
    else
        StartSound(m_Base);
}

void MoviePlayback::pause()
{
    if (!m_Playing)
        return;
    m_Base = currentTime();
    m_Playing = false;
    if (m_Channel != nullptr)
    {
        // The sound restarts from the paused time, so the two clocks agree again on resume.
        StopSound();
    }
}

void MoviePlayback::seekTo(double seconds)
{
    m_Base = std::max(0.0, seconds);
    m_RealStart = RealTime();
    if (m_Channel != nullptr)
    {
        StopSound();
        if (m_Playing)
            StartSound(m_Base);
    }
}

void MoviePlayback::setVolume(float volume)
{
    m_Volume = volume;
    if (m_Channel != nullptr)
        m_Channel->SetVolume(volume);
}

void MoviePlayback::StartSound(double at)
{
    if (!m_WithAudio)
        return;
    m_SoundSystem = g_MovieSoundSystemSource != nullptr ? g_MovieSoundSystemSource() : MovieDefaultSoundSystem();
    if (m_SoundSystem == nullptr)
        return;
    std::string error;
    auto feed = std::make_unique<MovieAudioFeed>();
    feed->file = MediaFile::Open(m_Location, error);
    if (feed->file == nullptr || !feed->file->Tracks().hasAudio)
        return;
    if (at > 0.0)
        feed->file->SeekTo(at);
    feed->channels = feed->file->Tracks().audioChannels;
    feed->sampleRate = feed->file->Tracks().audioSampleRate;
    feed->startTime = at;
    {
        std::lock_guard<std::mutex> lock(g_MovieFeedsMutex);
        feed->name = "movie-audio-" + std::to_string(++g_MovieFeedSerial);
        g_MovieFeeds[feed->name] = feed.get();
    }
    SoundKit::CreateSoundExInfo info;
    info.numchannels = feed->channels;
    info.defaultfrequency = feed->sampleRate;
    info.format = SoundKit::kSoundFormatPCM16;
    info.useropen = &MovieFeedOpen;
    info.userclose = &MovieFeedClose;
    info.userread = &MovieFeedRead;
    info.userseek = &MovieFeedSeek;
    SoundKit::Sound* sound = nullptr;
    const uint32_t mode = SoundKit::kModeOpenRaw | SoundKit::kModeCreateStream | SoundKit::kMode2D | SoundKit::kModeLoopOff |
                          SoundKit::kModeSoftware;
    m_Feed = std::move(feed);
    if (m_SoundSystem->CreateSound(m_Feed->name.c_str(), mode, &info, &sound) != SoundKit::kOK || sound == nullptr)
    {
        StopSound();
        return;
    }
    m_Sound = sound;
    SoundKit::Channel* channel = nullptr;
    if (m_SoundSystem->PlaySound(-1, m_Sound, true, &channel) != SoundKit::kOK || channel == nullptr)
    {
        StopSound();
        return;
    }
    m_Channel = channel;
    m_Channel->SetVolume(m_Volume);
    m_SoundStart = at;
    m_LastAudioTime = at;
    m_LastAudioReal = RealTime();
    m_SoundRate = m_Feed->sampleRate;
    m_Channel->SetPaused(false);
}

void MoviePlayback::StopSound()
{
    if (m_Channel != nullptr)
    {
        m_Channel->Stop();
        m_Channel = nullptr;
    }
    if (m_Sound != nullptr)
    {
        m_Sound->Release();
        m_Sound = nullptr;
    }
    if (m_Feed != nullptr)
    {
        std::lock_guard<std::mutex> lock(g_MovieFeedsMutex);
        g_MovieFeeds.erase(m_Feed->name);
    }
    m_Feed.reset();
    m_SoundRate = 0;
}
