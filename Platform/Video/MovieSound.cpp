/*
 * Plays a movie's audio track by posing as a file for the sound kit. Start opens a MediaFile,
 * enters its feed in a name map and creates a stream sound under that name; the open callback
 * looks the name up and hands the feed out as the handle, through which the read and seek
 * callbacks then decode. The map is guarded by one mutex, while the feed itself belongs to the
 * MovieSound. The destructor therefore stops and releases the kit's objects before the feed goes.
 */
#include "Platform/Video/MovieSound.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "Platform/SoundKit/SoundKit.h"
#include "Platform/Video/MediaFile.h"

struct MovieSoundFeed
{
    std::unique_ptr<MediaFile> file;
    int channels = 0;
    int sampleRate = 0;
    double startTime = 0.0;
    std::string name;
};

namespace
{
// The kit's open callback finds the feed by the name the sound was created with.
std::mutex g_MovieSoundFeedsMutex;
std::map<std::string, MovieSoundFeed*> g_MovieSoundFeeds;
uint64_t g_MovieSoundSerial = 0;

SoundKit::Result MovieSoundOpen(const char* name, int, uint32_t* fileSize, void** handle, void** userData)
{
    std::lock_guard<std::mutex> lock(g_MovieSoundFeedsMutex);
    // A null name is looked up as the empty string, which no generated name equals, so it ends in
    // file not found.
    const auto found = g_MovieSoundFeeds.find(name != nullptr ? name : "");
    if (found == g_MovieSoundFeeds.end())
        return SoundKit::kErrFileNotFound;
    // The decoded length is not known ahead: the stream ends where the track does.
    *fileSize = 0xFFFFFFF0u;
    *handle = found->second;
    *userData = nullptr;
    return SoundKit::kOK;
}

// Nothing to free: the handle is the feed, which its MovieSound owns.
SoundKit::Result MovieSoundClose(void*, void*) { return SoundKit::kOK; }

SoundKit::Result MovieSoundRead(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void*)
{
    auto* feed = static_cast<MovieSoundFeed*>(handle);
    // Two bytes per channel: stereo has 4-byte frames, so a 4096-byte request decodes 1024 frames.
    const uint32_t frameBytes = static_cast<uint32_t>(feed->channels) * 2;
    const size_t got = feed->file->ReadAudio(static_cast<int16_t*>(buffer), size / frameBytes);
    *bytesRead = static_cast<uint32_t>(got * frameBytes);
    return got == 0 ? SoundKit::kErrFileEOF : SoundKit::kOK;
}

SoundKit::Result MovieSoundSeek(void* handle, uint32_t position, void*)
{
    auto* feed = static_cast<MovieSoundFeed*>(handle);
    // The position is a byte offset counted from the start time: at 44100 Hz stereo, 176400 bytes
    // are 1 second, so a sound started at 10 seeks the movie to 11.
    const double seconds = static_cast<double>(position) / (static_cast<double>(feed->channels) * 2.0 * feed->sampleRate);
    return feed->file->SeekTo(feed->startTime + seconds) ? SoundKit::kOK : SoundKit::kErrFileCouldNotSeek;
}
} // namespace

std::unique_ptr<MovieSound> MovieSound::Start(SoundKit::System* system, const std::string& location, double at, float volume)
{
    if (system == nullptr)
        return nullptr;
    std::string error;
    auto feed = std::make_unique<MovieSoundFeed>();
    feed->file = MediaFile::Open(location, error);
    if (feed->file == nullptr || !feed->file->Tracks().hasAudio)
        return nullptr;
    if (at > 0.0)
        feed->file->SeekTo(at);
    feed->channels = feed->file->Tracks().audioChannels;
    feed->sampleRate = feed->file->Tracks().audioSampleRate;
    feed->startTime = at;
    std::unique_ptr<MovieSound> sound(new MovieSound());
    {
        // The entry must exist before CreateSound, since the open callback finds the feed only
        // through it.
        std::lock_guard<std::mutex> lock(g_MovieSoundFeedsMutex);
        feed->name = "movie-sound-" + std::to_string(++g_MovieSoundSerial);
        g_MovieSoundFeeds[feed->name] = feed.get();
    }
    sound->m_Feed = std::move(feed);
    SoundKit::CreateSoundExInfo info;
    info.numchannels = sound->m_Feed->channels;
    info.defaultfrequency = sound->m_Feed->sampleRate;
    info.format = SoundKit::kSoundFormatPCM16;
    info.useropen = &MovieSoundOpen;
    info.userclose = &MovieSoundClose;
    info.userread = &MovieSoundRead;
    info.userseek = &MovieSoundSeek;
    const uint32_t mode = SoundKit::kModeOpenRaw | SoundKit::kModeCreateStream | SoundKit::kMode2D | SoundKit::kModeLoopOff |
                          SoundKit::kModeSoftware;
    if (system->CreateSound(sound->m_Feed->name.c_str(), mode, &info, &sound->m_Sound) != SoundKit::kOK ||
        sound->m_Sound == nullptr)
        return nullptr;
    // Started paused, so that the volume is set before anything is heard.
    if (system->PlaySound(-1, sound->m_Sound, true, &sound->m_Channel) != SoundKit::kOK || sound->m_Channel == nullptr)
    {
        // Keeps the destructor, which runs on this return, from stopping a channel after a failed
        // start.
        sound->m_Channel = nullptr;
        return nullptr;
    }
    sound->m_Channel->SetVolume(volume);
    sound->m_Start = at;
    sound->m_Rate = sound->m_Feed->sampleRate;
    sound->m_Channel->SetPaused(false);
    return sound;
}

MovieSound::~MovieSound()
{
    if (m_Channel != nullptr)
        m_Channel->Stop();
    if (m_Sound != nullptr)
        m_Sound->Release();
    if (m_Feed != nullptr)
    {
        std::lock_guard<std::mutex> lock(g_MovieSoundFeedsMutex);
        g_MovieSoundFeeds.erase(m_Feed->name);
    }
}

bool MovieSound::Time(double& seconds) const
{
    uint32_t position = 0;
    bool playing = false;
    if (m_Channel == nullptr || m_Rate <= 0 || m_Channel->IsPlaying(&playing) != SoundKit::kOK || !playing ||
        m_Channel->GetPosition(&position, SoundKit::kTimeUnitPCM) != SoundKit::kOK)
        return false;
    // A sound started at 10 and standing at sample 22050 of 44100 Hz answers 10.5.
    seconds = m_Start + static_cast<double>(position) / m_Rate;
    return true;
}

void MovieSound::SetVolume(float volume)
{
    if (m_Channel != nullptr)
        m_Channel->SetVolume(volume);
}
