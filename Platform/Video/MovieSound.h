#pragma once
#include <memory>
#include <string>

namespace SoundKit
{
class Channel;
class Sound;
class System;
}
struct MovieSoundFeed;

// A movie's sound track played through the sound kit as a raw 16-bit PCM stream sound: the kit's file
// callbacks decode the track from a MediaFile of the sound's own. Made and released on the main
// thread; the kit's mixer reads it on its own thread, under the kit's lock.
class MovieSound
{
public:
    // Plays the track from the time on; null when the location has no sound track or the kit refuses.
    static std::unique_ptr<MovieSound> Start(SoundKit::System* system, const std::string& location, double at, float volume);
    ~MovieSound();
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    // The movie time of the sound's playing position; false once the sound has ended.
    bool Time(double& seconds) const;
    void SetVolume(float volume);
    SoundKit::Channel* Channel() const { return m_Channel; }

private:
    MovieSound() = default;

    std::unique_ptr<MovieSoundFeed> m_Feed;
    SoundKit::Sound* m_Sound = nullptr;
    SoundKit::Channel* m_Channel = nullptr;
    double m_Start = 0.0;
    int m_Rate = 0;
};
